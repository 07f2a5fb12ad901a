// The natives of com.vexadevices.veridian.EInk and .Utils. No state is kept
// between calls: each one finds its service, heap and buffers afresh.
#include <android/bitmap.h>
#include <binder/MemoryHeapBase.h>
#include <jni.h>

#include <vector>

#include "BitmapJni.h"
#include "GrayImage.h"
#include "IEInk.h"
#include "IVeridianUtils.h"
#include "VeridianLog.h"

using android::MemoryHeapBase;
using android::sp;
using namespace VeridianAPI;

namespace {

// What a native gives Java when its service is not published.
const jint kNoService = android::NAME_NOT_FOUND;

// Adds the error line that BpVeridianUtils::getService leaves out. The look-up can block for about
// 1.5 seconds when the service is missing.
sp<IVeridianUtils> utilsService() {
  sp<IVeridianUtils> utils = BpVeridianUtils::getService();
  if (!utils) VLOGE("Unable to get proxy for Utils service");
  return utils;
}

jint setActiveApplication(JNIEnv*, jobject, jint first, jint second) {
  sp<IVeridianUtils> utils = utilsService();
  return utils ? utils->setActiveApplication(first, second) : kNoService;
}

jint enableGestures(JNIEnv*, jobject, jint value) {
  sp<IVeridianUtils> utils = utilsService();
  return utils ? utils->enableGestures(value) : kNoService;
}

jint drawBitmap(JNIEnv* env, jobject, jint x, jint y, jobject bitmap, jint mode) {
  AndroidBitmapInfo info;
  sp<MemoryHeapBase> heap;
  // Packing comes before the look-up, so a bitmap that can't be packed returns 1 without waiting
  // for the service. On success, info and heap describe the same image.
  if (PackBitmapGray4(env, bitmap, &info, heap) != 0) return 1;
  sp<IEInk> eink = BpEInk::getService();
  if (!eink) return kNoService;
  // The call is two-way, so the local heap reference keeps the image alive until the service has
  // answered.
  return eink->drawBitmap(x, y, jint(info.width), jint(info.height), heap, mode);
}

// Dithers into a separate buffer and packs from there. Java can get DitherBitmap's own error code,
// 1 for an image that can't be packed or a failed heap, kNoService, or the service's reply.
jint drawBitmapDithered(JNIEnv* env, jobject thiz, jint x, jint y, jobject bitmap, jint mode,
                        jint ditherType) {
  if (ditherType == 0) return drawBitmap(env, thiz, x, y, bitmap, mode);
  AndroidBitmapInfo info;
  // One byte per pixel for a full screen, 360 x 640 = 230400 bytes; packing later halves that.
  std::vector<unsigned char> levels(size_t(kScreenWidth) * kScreenHeight);
  int result = DitherBitmap(env, bitmap, &info, levels.data(), ditherType);
  if (result != 0) return result;
  // Checked before the heap is sized, since the size below assumes dimensions that can be packed.
  if (CheckPackable(info) != 0) return 1;
  // Two pixels share a byte, so a 100 x 50 image needs 2500 bytes.
  const size_t size = (size_t(info.width) * info.height) / 2;
  sp<MemoryHeapBase> heap(new MemoryHeapBase(size, 0, "VeridianAPI"));
  // packLevels writes through the base address, so a heap that failed to map must stop here.
  if (size > 0 && !heap->getBase()) {
    VLOGE("Unable to create a heap of %u bytes", unsigned(size));
    return 1;
  }
  packLevels(levels.data(), info.width, info.height, static_cast<uint8_t*>(heap->getBase()));
  sp<IEInk> eink = BpEInk::getService();
  if (!eink) return kNoService;
  return eink->drawBitmap(x, y, jint(info.width), jint(info.height), heap, mode);
}

// The Java method returns void, so no status reaches the caller.
void ditherBitmap(JNIEnv* env, jobject, jobject bitmap, jint ditherType) {
  DitherBitmapInPlace(env, bitmap, ditherType);
}

// A failed info query returns its own negative code, while a sharpening failure is always reported
// as 1.
jint sharpenBitmap(JNIEnv* env, jobject, jobject bitmap, jfloat amount) {
  AndroidBitmapInfo info;
  int result = AndroidBitmap_getInfo(env, bitmap, &info);
  if (result < 0) {
    VLOGE("AndroidBitmap_getInfo() failed ! error=%d", result);
    return result;
  }
  if (SharpenBitmap(env, bitmap, &info, amount) != 0) {
    VLOGE("SharpenBitmap() failed! error=%d", 1);
    return 1;
  }
  return 0;
}

jint drawPIP(JNIEnv* env, jobject, jint x, jint y, jobject bitmap, jint) {
  // Here the look-up comes first, unlike in drawBitmap, so with no service the bitmap is never
  // packed and kNoService wins over a packing error.
  sp<IEInk> eink = BpEInk::getService();
  if (!eink) return kNoService;
  AndroidBitmapInfo info;
  sp<MemoryHeapBase> heap;
  if (PackBitmapGray4(env, bitmap, &info, heap) != 0) return 1;
  return eink->drawPIP(x, y, jint(info.width), jint(info.height), heap);
}

jint movePIP(JNIEnv*, jobject, jint x, jint y, jint) {
  sp<IEInk> eink = BpEInk::getService();
  return eink ? eink->movePIP(x, y) : kNoService;
}

jint removePIP(JNIEnv*, jobject, jint) {
  sp<IEInk> eink = BpEInk::getService();
  return eink ? eink->removePIP() : kNoService;
}

// A new 360 x 640 RGB_565 android.graphics.Bitmap, or null with the Java
// exception pending.
jobject newScreenBitmap(JNIEnv* env) {
  jclass configClass = env->FindClass("android/graphics/Bitmap$Config");
  if (!configClass) return nullptr;
  jmethodID valueOf = env->GetStaticMethodID(configClass, "valueOf",
                                             "(Ljava/lang/String;)Landroid/graphics/Bitmap$Config;");
  jobject config = nullptr;
  // A null method ID means an exception is pending, and further Java calls are not allowed in that
  // state. Only reference clean-up, which JNI permits then, runs before the return.
  if (valueOf) {
    jstring name = env->NewStringUTF("RGB_565");
    if (name) {
      config = env->CallStaticObjectMethod(configClass, valueOf, name);
      env->DeleteLocalRef(name);
    }
  }
  env->DeleteLocalRef(configClass);
  // valueOf may have thrown, and its result can't be relied on in that case, so the exception is
  // checked as well as the null.
  if (!config || env->ExceptionCheck()) return nullptr;
  jobject bitmap = nullptr;
  jclass bitmapClass = env->FindClass("android/graphics/Bitmap");
  if (bitmapClass) {
    jmethodID create = env->GetStaticMethodID(
        bitmapClass, "createBitmap", "(IILandroid/graphics/Bitmap$Config;)Landroid/graphics/Bitmap;");
    if (create)
      bitmap = env->CallStaticObjectMethod(bitmapClass, create, jint(kScreenWidth),
                                           jint(kScreenHeight), config);
    env->DeleteLocalRef(bitmapClass);
  }
  env->DeleteLocalRef(config);
  // createBitmap can throw, for instance when memory runs out; the exception stays pending for
  // Java to see.
  if (env->ExceptionCheck()) {
    if (bitmap) env->DeleteLocalRef(bitmap);
    return nullptr;
  }
  return bitmap;
}

// Lets the service fill a shared heap, then unpacks that heap into a new bitmap. The capture runs
// before the bitmap is made, so a failed one costs no Java allocation. Failures return null after
// logging.
jobject captureScreenshot(JNIEnv* env, jobject) {
  sp<IVeridianUtils> utils = utilsService();
  if (!utils) return nullptr;
  sp<MemoryHeapBase> heap(new MemoryHeapBase(kScreenPackedBytes, 0, "VeridianAPI"));
  if (!heap->getBase()) {
    VLOGE("Unable to create a heap of %u bytes", unsigned(kScreenPackedBytes));
    return nullptr;
  }
  // A failed capture leaves the heap as it was: showing it would pass off a
  // black or stale picture as the screen.
  int32_t status = utils->captureScreen(heap);
  // Any value other than 0 counts as failure, positive service replies included.
  if (status != 0) {
    VLOGE("captureScreen() failed ! error=%d", status);
    return nullptr;
  }
  jobject bitmap = newScreenBitmap(env);
  if (!bitmap) {
    VLOGE("Unable to create the screenshot bitmap");
    return nullptr;
  }
  AndroidBitmapInfo info;
  // unpackLevels needs the bitmap's actual layout, which is asked for here rather than assumed.
  int result = AndroidBitmap_getInfo(env, bitmap, &info);
  if (result < 0) {
    VLOGE("AndroidBitmap_getInfo() failed ! error=%d", result);
    env->DeleteLocalRef(bitmap);
    return nullptr;
  }
  void* pixels = nullptr;
  // The pixel address is valid only until the unlock, so unpacking must sit between the two calls.
  // The failure paths up to here hold no lock and only drop the bitmap reference.
  result = AndroidBitmap_lockPixels(env, bitmap, &pixels);
  if (result < 0) {
    VLOGE("AndroidBitmap_lockPixels() failed ! error=%d", result);
    env->DeleteLocalRef(bitmap);
    return nullptr;
  }
  unpackLevels(static_cast<const uint8_t*>(heap->getBase()), info, pixels);
  AndroidBitmap_unlockPixels(env, bitmap);
  return bitmap;
}

// The cast to void* removes all type checking, so the signature string must be matched to the
// function by hand. For example, "(IILandroid/graphics/Bitmap;II)I" fits drawBitmapDithered: x, y,
// the bitmap, mode and ditherType, returning an int.
#define NATIVE(name, signature, fn) \
  { const_cast<char*>(name), const_cast<char*>(signature), reinterpret_cast<void*>(fn) }

// The first two belong to Utils, the other eight to EInk.
const JNINativeMethod kMethods[] = {
    NATIVE("setActiveApplication", "(II)I", setActiveApplication),
    NATIVE("enableGestures", "(I)I", enableGestures),
    NATIVE("drawBitmap", "(IILandroid/graphics/Bitmap;I)I", drawBitmap),
    NATIVE("drawBitmap", "(IILandroid/graphics/Bitmap;II)I", drawBitmapDithered),
    NATIVE("ditherBitmap", "(Landroid/graphics/Bitmap;I)V", ditherBitmap),
    NATIVE("sharpenBitmap", "(Landroid/graphics/Bitmap;F)I", sharpenBitmap),
    NATIVE("drawPIP", "(IILandroid/graphics/Bitmap;I)I", drawPIP),
    NATIVE("movePIP", "(III)I", movePIP),
    NATIVE("removePIP", "(I)I", removePIP),
    NATIVE("captureScreenshot", "()Landroid/graphics/Bitmap;", captureScreenshot),
};
// Both groups are slices of one table by position: entries 0 and 1 here, entries 2 to 9 for EInk.
// Adding or moving an entry means adjusting the offset and counts too, or natives are registered
// on the wrong class.
const JNINativeMethod* const kUtilsMethods = kMethods;
const int kUtilsMethodCount = 2;
const JNINativeMethod* const kEInkMethods = kMethods + 2;
const int kEInkMethodCount = 8;

// Registers one slice on one class. A missing class also leaves FindClass's Java exception pending
// for the caller.
bool registerNativeMethods(JNIEnv* env, const char* className, const JNINativeMethod* methods,
                           int count) {
  jclass clazz = env->FindClass(className);
  if (!clazz) {
    VLOGE("Can't find class %s\n", className);
    return false;
  }
  bool ok = env->RegisterNatives(clazz, methods, count) >= 0;
  if (!ok) VLOGE("Failed registering methods for %s\n", className);
  env->DeleteLocalRef(clazz);
  return ok;
}

}  // namespace

// Runs when Java loads the library and binds the EInk natives, then the Utils ones. Returning -1,
// which is no valid JNI version, makes the load fail; EInk natives registered before a Utils
// failure are not undone here.
extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
  JNIEnv* env = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) != JNI_OK) {
    VLOGE("ERROR: GetEnv failed\n");
    return -1;
  }
  if (!registerNativeMethods(env, "com/vexadevices/veridian/EInk", kEInkMethods, kEInkMethodCount)) {
    VLOGE("ERROR: EInk native registration failed\n");
    return -1;
  }
  if (!registerNativeMethods(env, "com/vexadevices/veridian/Utils", kUtilsMethods,
                             kUtilsMethodCount)) {
    VLOGE("ERROR: Utils native registration failed\n");
    return -1;
  }
  return JNI_VERSION_1_4;
}
