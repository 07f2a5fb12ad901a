// Natives of backscreentest.Platform: let the Java tests publish fake
// services and read what the library logged, slept and sent. They reach the
// same stand-in instances as the library because both link them as one
// shared library.
#include <android/bitmap.h>
#include <binder/IInterface.h>
#include <dlfcn.h>
#include <jni.h>
#include <platform/clock.h>
#include <platform/fake_services.h>
#include <platform/log_capture.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Null until startLog runs; log() then gives an empty array rather than failing.
std::unique_ptr<platform::LogCapture> g_log;
// Null until startSleeps runs, which sleeps() also answers with an empty array.
std::unique_ptr<platform::SleepRecorder> g_sleeps;

// Copies the characters into a std::string so that the JNI buffer can be released before
// returning. When the VM cannot supply the characters the result is an empty string and there is
// nothing to release. s must not be null.
std::string toString(JNIEnv* env, jstring s) {
  const char* chars = env->GetStringUTFChars(s, nullptr);
  std::string out(chars ? chars : "");
  if (chars) env->ReleaseStringUTFChars(s, chars);
  return out;
}

// Builds a Java String[] with one element per line; an empty vector gives an array of length 0.
// Null comes back only when a JNI call has failed, and the pending Java exception then reaches the
// test instead of the null.
jobjectArray toArray(JNIEnv* env, const std::vector<std::string>& lines) {
  jclass stringClass = env->FindClass("java/lang/String");
  if (!stringClass) return nullptr;
  jobjectArray out = env->NewObjectArray(jsize(lines.size()), stringClass, nullptr);
  env->DeleteLocalRef(stringClass);
  for (size_t i = 0; out && i < lines.size(); ++i) {
    jstring s = env->NewStringUTF(lines[i].c_str());
    if (!s) return nullptr;
    env->SetObjectArrayElement(out, jsize(i), s);
    // Each string is already held by the array, so its local reference is dropped at once; a long
    // log would otherwise pile up one local reference per line until the native method returns.
    env->DeleteLocalRef(s);
  }
  return out;
}

// Finds a published service by name. The dynamic_cast gives null both for a null binder and for a
// binder that is not a FakeService, so callers need a single null test.
platform::FakeService* serviceNamed(JNIEnv* env, jstring name) {
  android::sp<android::IBinder> b = platform::FakeServiceManager::find(toString(env, name));
  return dynamic_cast<platform::FakeService*>(b.get());
}

// A function the deliverable exports, looked up by name in the loaded library.
void* exported(const char* name) {
  // RTLD_NOLOAD yields a handle only if the library is already in the process. The lookup
  // therefore reaches the copy the tests are running against and never loads one itself.
  void* lib = dlopen("libvexadevices_veridian_jni.so", RTLD_NOW | RTLD_NOLOAD);
  if (!lib) return nullptr;
  void* fn = dlsym(lib, name);
  // Gives back just the reference that dlopen added above. The earlier load still holds its own,
  // so fn stays valid after this.
  dlclose(lib);
  return fn;
}

}  // namespace

extern "C" {

// Runs the library's JNI_OnLoad once more (registering its natives again)
// and gives its result; -100 when it is not exported.
JNIEXPORT jint JNICALL Java_backscreentest_Platform_onLoadAgain(JNIEnv* env, jclass) {
  typedef jint (*OnLoad)(JavaVM*, void*);
  OnLoad onLoad = reinterpret_cast<OnLoad>(exported("JNI_OnLoad"));
  JavaVM* vm = nullptr;
  // -100 also stands for a failed GetJavaVM, so that result alone does not prove the export is
  // absent.
  if (!onLoad || env->GetJavaVM(&vm) != JNI_OK) return -100;
  return onLoad(vm, nullptr);
}

// The exported SharpenBitmap, with the info filled as its callers do; -100
// when the library does not export it.
JNIEXPORT jint JNICALL Java_backscreentest_Platform_sharpenExported(JNIEnv* env, jclass,
                                                                    jobject bitmap, jfloat amount) {
  // dlsym returns an untyped address, so the compiler cannot compare this signature with the real
  // one; it has to be changed together with the declaration in BitmapJni.h.
  typedef int (*Sharpen)(JNIEnv*, jobject, AndroidBitmapInfo*, float);
  Sharpen sharpen = reinterpret_cast<Sharpen>(exported("SharpenBitmap"));
  if (!sharpen) return -100;
  AndroidBitmapInfo info;
  // SharpenBitmap reads info without fetching it, so it must be filled before the call. -101 lies
  // outside the 0 to 3 that SharpenBitmap returns, which keeps the two kinds of failure apart.
  if (AndroidBitmap_getInfo(env, bitmap, &info) < 0) return -101;
  return sharpen(env, bitmap, &info, amount);
}

// The exported DitherBitmap into levels (room for 360 x 640); -100 when the
// library does not export it.
JNIEXPORT jint JNICALL Java_backscreentest_Platform_ditherExported(JNIEnv* env, jclass,
                                                                   jobject bitmap, jint type,
                                                                   jbyteArray levels) {
  typedef int (*Dither)(JNIEnv*, jobject, AndroidBitmapInfo*, unsigned char*, int);
  Dither dither = reinterpret_cast<Dither>(exported("DitherBitmap"));
  if (!dither) return -100;
  // Levels run from 0 to 15, so a byte that still reads 0xAA afterwards was not written by the
  // call.
  std::vector<unsigned char> buffer(360 * 640, 0xAA);
  // Left unset on purpose of the interface: DitherBitmap fills it itself.
  AndroidBitmapInfo info;
  jint result = dither(env, bitmap, &info, buffer.data(), type);
  jsize n = env->GetArrayLength(levels);
  // A shorter Java array receives the leading levels and a longer one keeps its own bytes past
  // 230400. The copy is made even when result reports a failure, so a test can see that the buffer
  // kept its 0xAA.
  if (size_t(n) > buffer.size()) n = jsize(buffer.size());
  env->SetByteArrayRegion(levels, 0, n, reinterpret_cast<const jbyte*>(buffer.data()));
  return result;
}

JNIEXPORT void JNICALL Java_backscreentest_Platform_startLog(JNIEnv*, jclass) {
  // The old capture is destroyed before the new one is constructed; with the second reset alone,
  // both would exist for a moment.
  g_log.reset();
  g_log.reset(new platform::LogCapture);
}

JNIEXPORT jobjectArray JNICALL Java_backscreentest_Platform_log(JNIEnv* env, jclass) {
  // One line per record: priority 4, tag T and text hi become "4 T: hi".
  std::vector<std::string> lines;
  if (g_log)
    for (const platform::LogRecord& r : g_log->records())
      lines.push_back(std::to_string(r.priority) + " " + r.tag + ": " + r.text);
  return toArray(env, lines);
}

JNIEXPORT void JNICALL Java_backscreentest_Platform_startSleeps(JNIEnv*, jclass) {
  // Same order as in startLog: the old recorder is gone before its successor is constructed.
  g_sleeps.reset();
  g_sleeps.reset(new platform::SleepRecorder);
}

JNIEXPORT jintArray JNICALL Java_backscreentest_Platform_sleeps(JNIEnv* env, jclass) {
  std::vector<unsigned> s = g_sleeps ? g_sleeps->sleeps() : std::vector<unsigned>();
  jintArray out = env->NewIntArray(jsize(s.size()));
  if (!out) return nullptr;
  // SetIntArrayRegion takes jint, so the unsigned values are converted into a second vector first.
  std::vector<jint> values(s.begin(), s.end());
  env->SetIntArrayRegion(out, 0, jsize(values.size()), values.data());
  return out;
}

JNIEXPORT void JNICALL Java_backscreentest_Platform_clearServices(JNIEnv*, jclass) {
  platform::FakeServiceManager::clear();
}

JNIEXPORT void JNICALL Java_backscreentest_Platform_publish(JNIEnv* env, jclass, jstring name,
                                                            jint reply, jint status, jint heapFill) {
  // Status and heap fill are set before publishing, so whoever finds the service by name finds it
  // fully configured.
  android::sp<platform::FakeService> service(new platform::FakeService(reply));
  service->setStatus(status);
  service->setHeapFill(heapFill);
  platform::FakeServiceManager::publish(toString(env, name), service);
}

JNIEXPORT jobjectArray JNICALL Java_backscreentest_Platform_transactions(JNIEnv* env, jclass,
                                                                         jstring name) {
  std::vector<std::string> lines;
  // An unknown name gives an empty array, the same answer as a service that has received no
  // transactions.
  if (platform::FakeService* service = serviceNamed(env, name))
    for (const platform::FakeService::Transaction& t : service->transactions())
      lines.push_back("code " + std::to_string(t.code) + " flags " + std::to_string(t.flags) +
                      ": " + t.values);
  return toArray(env, lines);
}

JNIEXPORT jbyteArray JNICALL Java_backscreentest_Platform_heap(JNIEnv* env, jclass, jstring name,
                                                               jint index) {
  platform::FakeService* service = serviceNamed(env, name);
  if (!service) return nullptr;
  // ts is a local copy of the list, so the heap reference taken from it below stays valid until
  // the method returns.
  std::vector<platform::FakeService::Transaction> ts = service->transactions();
  // Null means an unknown name or an index outside the list; a transaction whose heap is empty
  // gives an array of length 0 instead.
  if (index < 0 || size_t(index) >= ts.size()) return nullptr;
  const std::vector<uint8_t>& heap = ts[size_t(index)].heap;
  jbyteArray out = env->NewByteArray(jsize(heap.size()));
  if (!out) return nullptr;
  env->SetByteArrayRegion(out, 0, jsize(heap.size()), reinterpret_cast<const jbyte*>(heap.data()));
  return out;
}

JNIEXPORT jint JNICALL Java_backscreentest_Platform_lookups(JNIEnv* env, jclass, jstring name) {
  return platform::FakeServiceManager::lookups(toString(env, name));
}

}  // extern "C"
