/*
 * Keeps a bridge's Java object alive through a JNI global reference; the old reference is deleted
 * before a new one is taken, so a failed replacement leaves none.
 */
#include "JavaCallbackBridge.h"

#include "JniCppSupport.h"

void CJavaCallbackBridge::SetJavaCallback(jobject callback) {
  JNIEnv* env = CallbackEnv();
  release();
  if (callback) {
    javaCallback = env->NewGlobalRef(callback);
    JniCppSupport::RaiseIfJavaException(env);
    ZENT_ASSERT(javaCallback != 0);
  }
}

void CJavaCallbackBridge::release() {
  if (!javaCallback) return;
  CallbackEnv()->DeleteGlobalRef(javaCallback);
  javaCallback = 0;
}

JNIEnv* CallbackEnv() { return JniCppSupport::CJniEnv::GetEnv()->env; }
