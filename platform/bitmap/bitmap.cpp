// Reads the fields of the project's android.graphics.Bitmap: its pixels are a
// direct ByteBuffer, so the address stays valid while the bitmap is locked.
#include "android/bitmap.h"

namespace {

// Frees a local reference when it goes out of scope.
class LocalRef {
 public:
  LocalRef(JNIEnv* env, jobject obj) : env_(env), obj_(obj) {}
  // A null reference is accepted, so a failed lookup can be wrapped without a check first.
  ~LocalRef() { if (obj_) env_->DeleteLocalRef(obj_); }
  // A copy would delete the same local reference twice.
  LocalRef(const LocalRef&) = delete;
  LocalRef& operator=(const LocalRef&) = delete;
  jobject get() const { return obj_; }

 private:
  JNIEnv* env_;
  jobject obj_;
};

// Clears the pending exception as well as reporting it. JNI allows few calls while one is pending,
// so the helpers below call this before they go on.
bool failed(JNIEnv* env) {
  if (!env->ExceptionCheck()) return false;
  env->ExceptionClear();
  return true;
}

// Reads an int field; false when the field is missing.
bool intField(JNIEnv* env, jobject obj, const char* name, jint* out) {
  LocalRef cls(env, env->GetObjectClass(obj));
  jfieldID id = env->GetFieldID(static_cast<jclass>(cls.get()), name, "I");
  // failed() is evaluated first so that the exception GetFieldID raises for a missing field is
  // cleared even though id is null.
  if (failed(env) || !id) return false;
  *out = env->GetIntField(obj, id);
  return !failed(env);
}

bool setIntField(JNIEnv* env, jobject obj, const char* name, jint value) {
  LocalRef cls(env, env->GetObjectClass(obj));
  jfieldID id = env->GetFieldID(static_cast<jclass>(cls.get()), name, "I");
  if (failed(env) || !id) return false;
  env->SetIntField(obj, id, value);
  return !failed(env);
}

// Returns a new local reference that the caller must free, which the callers here do with
// LocalRef. Null can mean a missing field, a cleared exception or a field that holds null.
jobject objectField(JNIEnv* env, jobject obj, const char* name, const char* sig) {
  LocalRef cls(env, env->GetObjectClass(obj));
  jfieldID id = env->GetFieldID(static_cast<jclass>(cls.get()), name, sig);
  if (failed(env) || !id) return nullptr;
  jobject value = env->GetObjectField(obj, id);
  return failed(env) ? nullptr : value;
}

}  // namespace

// Reads the whole set of values before writing to info, so a failed call leaves the caller's
// struct untouched. A null info is allowed and just checks that the fields can be read.
extern "C" int AndroidBitmap_getInfo(JNIEnv* env, jobject jbitmap, AndroidBitmapInfo* info) {
  if (!env || !jbitmap) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
  jint width, height, stride, format;
  if (!intField(env, jbitmap, "mWidth", &width) || !intField(env, jbitmap, "mHeight", &height) ||
      !intField(env, jbitmap, "mStride", &stride))
    return ANDROID_BITMAP_RESULT_JNI_EXCEPTION;
  // The pixel format is an int on the Config object, not on the bitmap, so it takes two steps to
  // reach.
  LocalRef config(env, objectField(env, jbitmap, "mConfig", "Landroid/graphics/Bitmap$Config;"));
  if (!config.get() || !intField(env, config.get(), "nativeFormat", &format))
    return ANDROID_BITMAP_RESULT_JNI_EXCEPTION;
  if (info) {
    info->width = static_cast<uint32_t>(width);
    info->height = static_cast<uint32_t>(height);
    info->stride = static_cast<uint32_t>(stride);
    info->format = format;
    info->flags = 0;
  }
  return ANDROID_BITMAP_RESULT_SUCCESS;
}

// Reports the address of the bitmap's direct buffer and raises mLockCount by one. Each successful
// call needs its own unlockPixels.
extern "C" int AndroidBitmap_lockPixels(JNIEnv* env, jobject jbitmap, void** addrPtr) {
  if (!env || !jbitmap) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
  jint lockError, lockCount;
  if (!intField(env, jbitmap, "mLockError", &lockError) ||
      !intField(env, jbitmap, "mLockCount", &lockCount))
    return ANDROID_BITMAP_RESULT_JNI_EXCEPTION;
  // A non-zero mLockError is handed back unchanged as the result, and the count stays as it was.
  if (lockError != 0) return lockError;
  LocalRef buffer(env, objectField(env, jbitmap, "mBuffer", "Ljava/nio/ByteBuffer;"));
  void* addr = buffer.get() ? env->GetDirectBufferAddress(buffer.get()) : nullptr;
  if (!addr) return ANDROID_BITMAP_RESULT_ALLOCATION_FAILED;
  // The count goes up only once an address is in hand, so a failed lock needs no matching unlock.
  // Two locks in a row take it from 0 to 2.
  if (!setIntField(env, jbitmap, "mLockCount", lockCount + 1))
    return ANDROID_BITMAP_RESULT_JNI_EXCEPTION;
  if (addrPtr) *addrPtr = addr;
  return ANDROID_BITMAP_RESULT_SUCCESS;
}

extern "C" int AndroidBitmap_unlockPixels(JNIEnv* env, jobject jbitmap) {
  if (!env || !jbitmap) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
  jint lockCount;
  if (!intField(env, jbitmap, "mLockCount", &lockCount)) return ANDROID_BITMAP_RESULT_JNI_EXCEPTION;
  // An unlock without a lock is refused, which keeps this function from taking the count below
  // zero.
  if (lockCount <= 0) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
  if (!setIntField(env, jbitmap, "mLockCount", lockCount - 1))
    return ANDROID_BITMAP_RESULT_JNI_EXCEPTION;
  return ANDROID_BITMAP_RESULT_SUCCESS;
}
