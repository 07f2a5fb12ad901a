#include "JniEnv.h"

#include <new>

#include "JniCppSupport.h"
#include "MessageHandlers.h"
#include "TypeConverter.h"

namespace JniCppSupport {

namespace {

JavaVM* g_vm = 0;

}  // namespace

const wchar_t* const UnexpectedNativeErrorText = L"Unexpected error in the native engine";

Zent::CThreadObject<CJniEnvData>& ThreadJniEnvData() {
  // Built in place and left standing at exit (see the header).
  alignas(Zent::CThreadObject<CJniEnvData>) static unsigned char storage[sizeof(Zent::CThreadObject<CJniEnvData>)];
  static Zent::CThreadObject<CJniEnvData>* data = new (storage) Zent::CThreadObject<CJniEnvData>();
  return *data;
}

CJniEnv::CJniEnv(JNIEnv* e) : env(e), previous(ThreadJniEnvData().GetData().current) {
  ZENT_ASSERT(e != 0);
  ThreadJniEnvData().GetData().current = this;
}

CJniEnv::~CJniEnv() { ThreadJniEnvData().GetData().current = previous; }

CJniEnv* CJniEnv::GetEnv() {
  CJniEnv* current = GetEnvOrNull();
  ZENT_ASSERT(current != 0);
  return current;
}

CJniEnv* CJniEnv::GetEnvOrNull() { return ThreadJniEnvData().GetData().current; }

void CJniEnv::throwNewException(const Zent::CUnicodeString& message) {
  if (env->ExceptionCheck()) return;
  jclass exceptionClass = env->FindClass(JavaClassNames::NativeExceptionJavaClassName);
  if (!exceptionClass) return;
  // The message goes as UTF-16 through the String constructor: ThrowNew
  // would want modified UTF-8 and a code page would lose most languages.
  jmethodID constructor = env->GetMethodID(exceptionClass, JavaSignatures::ConstructorName,
                                           "(Ljava/lang/String;)V");
  if (constructor) {
    jstring text = NewJavaString(env, message);
    if (text) {
      jobject exception = env->NewObject(exceptionClass, constructor, text);
      if (exception) {
        env->Throw(static_cast<jthrowable>(exception));
        env->DeleteLocalRef(exception);
      }
      env->DeleteLocalRef(text);
    }
  }
  env->DeleteLocalRef(exceptionClass);
}

CPendingJavaException::~CPendingJavaException() {}

Zent::CUnicodeString CPendingJavaException::GetErrorText() const {
  return Zent::CUnicodeString(L"Java exception pending");
}

void RaiseIfJavaException(JNIEnv* env) {
  if (env->ExceptionCheck()) throw new CPendingJavaException();
}

JavaVM* GetJavaVM() {
  JavaVM* vm = __atomic_load_n(&g_vm, __ATOMIC_ACQUIRE);
  ZENT_ASSERT(vm != 0);
  return vm;
}

JNIEnv* GetJniEnv() {
  void* env = 0;
  jint result = GetJavaVM()->GetEnv(&env, JNI_VERSION_1_6);
  ZENT_ASSERT(result == JNI_OK && env != 0);
  return static_cast<JNIEnv*>(env);
}

}  // namespace JniCppSupport

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  __atomic_store_n(&JniCppSupport::g_vm, vm, __ATOMIC_RELEASE);
  // Nobody reads a Java application's standard output: messages that no
  // handler of the application's shows go to the log. Never uninstalled.
  static Zent::CMessageHandlerSwitcher* toLog = new Zent::CMessageHandlerSwitcher(&Zent::GetLogMessageHandler());
  (void)toLog;
  return JNI_VERSION_1_6;
}

extern "C" JNIEXPORT void JNICALL JNI_OnUnload(JavaVM*, void*) {}
