// What the three callback bridges share: the Java object that a bridge
// forwards to, held as a global reference.
#ifndef JNICPPIMPL_JAVACALLBACKBRIDGE_H
#define JNICPPIMPL_JAVACALLBACKBRIDGE_H

#include <jni.h>

// Both operations use the environment of the calling thread's innermost
// native call, so they must run inside one (asserted).
class CJavaCallbackBridge {
 public:
  // Replaces the Java callback; null makes the bridge silent.
  void SetJavaCallback(jobject callback);
  // The current callback, 0 when none is set.
  jobject GetJavaCallback() const { return javaCallback; }

 protected:
  CJavaCallbackBridge() : javaCallback(0) {}
  // Bridges live until the process ends.
  ~CJavaCallbackBridge() {}
  void release();

  jobject javaCallback;

 private:
  CJavaCallbackBridge(const CJavaCallbackBridge&);
  CJavaCallbackBridge& operator=(const CJavaCallbackBridge&);
};

// The environment a forwarding operation calls Java with: that of the
// calling thread's innermost native call. The engine never attaches a
// thread, so a callback from a thread outside every native call is an
// assertion failure inside the engine operation that raised it.
JNIEnv* CallbackEnv();

#endif
