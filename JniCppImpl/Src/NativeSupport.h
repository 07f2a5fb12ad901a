// Small helpers of the native tables: the borrowed engine object behind a
// handle, Java booleans, and list natives that come as a Count and a fill.
#ifndef JNICPPIMPL_NATIVESUPPORT_H
#define JNICPPIMPL_NATIVESUPPORT_H

#include <jni.h>

#include "JniCPtrStorage.h"
#include "JniCppSupport.h"
#include "TavimoEngineTypeConverter.h"

inline jboolean JavaBool(bool value) { return value ? JNI_TRUE : JNI_FALSE; }

// The count native of a list: the length of the list that fill builds.
template <class T, class Fill>
jint ListCount(JNIEnv* env, const Fill& fill) {
  return JniCppSupport::NativeBody<jint>(env, [&] {
    Zent::CArray<T> list;
    fill(list);
    return static_cast<jint>(list.GetSize());
  });
}

// A boolean or a text asked of the engine object that resolve finds behind
// a handle.
template <class Resolve, class Test>
jboolean AskBool(JNIEnv* env, jlong handle, const Resolve& resolve, const Test& test) {
  return JniCppSupport::NativeBody<jboolean>(env, [&] { return JavaBool(test(resolve(handle))); });
}
template <class Resolve, class Get>
jstring AskText(JNIEnv* env, jlong handle, const Resolve& resolve, const Get& get) {
  return JniCppSupport::NativeBody<jstring>(
      env, [&] { return JniCppSupport::CTypeConverter(env).ToJavaString(get(resolve(handle))); });
}

// The fill native of a list: the list made by fill, written into the
// caller's array by write; the operation's result.
template <class T, class Fill, class Write>
jboolean FillList(JNIEnv* env, const Fill& fill, const Write& write) {
  return JniCppSupport::NativeBody<jboolean>(env, [&] {
    Zent::CArray<T> list;
    bool result = fill(list);
    write(list);
    return JavaBool(result);
  });
}

#endif
