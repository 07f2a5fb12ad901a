// The frame every native method runs in: a per-thread stack of the JNI
// environments of the active native calls, and the mapping of engine
// exceptions to the Java exception CNativeErrorException.
#ifndef JNICPPSUPPORT_JNIENV_H
#define JNICPPSUPPORT_JNIENV_H

#include <jni.h>

#include "Exception.h"
#include "Sync.h"
#include "UnicodeString.h"

namespace JniCppSupport {

// Scope object on the stack of every native method. Creation and
// destruction are strictly nested per thread.
class CJniEnv {
 public:
  explicit CJniEnv(JNIEnv* env);
  ~CJniEnv();

  // The calling thread's innermost frame; asserts that there is one.
  static CJniEnv* GetEnv();
  // The same, or null while no native method runs on the thread.
  static CJniEnv* GetEnvOrNull();

  // Makes a CNativeErrorException with the message pending. An exception
  // that is already pending (a missing class or member, a Java callback
  // that threw) is left as it is: it tells more than the engine's text.
  void throwNewException(const Zent::CUnicodeString& message);

  JNIEnv* const env;
  CJniEnv* const previous;

 private:
  CJniEnv(const CJniEnv&);
  CJniEnv& operator=(const CJniEnv&);
};

// The per-thread record: the innermost frame, null while none is active.
struct CJniEnvData {
  CJniEnv* current;
};

// One record per thread. Never destroyed: the class references ask it
// whether a native call is active while the library's statics go away.
Zent::CThreadObject<CJniEnvData>& ThreadJniEnvData();

// Raised when a JNI call failed and left a Java exception pending; the
// native body then returns without another JNI call and Java sees the VM's
// own exception.
class CPendingJavaException : public Zent::CException {
 public:
  ~CPendingJavaException() override;
  Zent::CUnicodeString GetErrorText() const override;
};

// Raises CPendingJavaException when env has an exception pending.
void RaiseIfJavaException(JNIEnv* env);

// The VM recorded by JNI_OnLoad (asserted to be set) and the calling
// thread's environment from it.
JavaVM* GetJavaVM();
JNIEnv* GetJniEnv();

// Text of the Java exception for a native failure that is not an engine
// exception.
extern const wchar_t* const UnexpectedNativeErrorText;

}  // namespace JniCppSupport

#endif
