// Small helpers of the native tables: their exported names, the engine
// object behind a handle asked for a value, Java booleans, and list natives
// that come as a Count and a fill.
#ifndef JNICPPIMPL_NATIVESUPPORT_H
#define JNICPPIMPL_NATIVESUPPORT_H

#include <jni.h>

#include "JniCPtrStorage.h"
#include "JniCppSupport.h"
#include "TavimoEngineTypeConverter.h"

// The exported name the VM binds a native by: JAVA_NATIVE for a class of
// the engine's package (its JNI-mangled name and the method's), ENGINE_NATIVE
// for one of its internal package, which is where nearly all natives are;
// $ is _00024. Each natives file names its classes once, for example
//   #define DICTIONARY_NATIVE(type, name) ENGINE_NATIVE(type, CDictionary_00024IDictionaryNative, name)
#define JAVA_NATIVE(type, name) extern "C" JNIEXPORT type JNICALL Java_com_zorim_mobile_android_tavimo_engine_##name
#define ENGINE_NATIVE(type, owner, name) JAVA_NATIVE(type, internal_##owner##_##name)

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

// A boolean, a text or a number asked of the engine object that resolve
// finds behind a handle.
template <class Resolve, class Test>
jboolean AskBool(JNIEnv* env, jlong handle, const Resolve& resolve, const Test& test) {
  return JniCppSupport::NativeBody<jboolean>(env, [&] { return JavaBool(test(resolve(handle))); });
}
template <class Resolve, class Get>
jstring AskText(JNIEnv* env, jlong handle, const Resolve& resolve, const Get& get) {
  return JniCppSupport::NativeBody<jstring>(
      env, [&] { return JniCppSupport::CTypeConverter(env).ToJavaString(get(resolve(handle))); });
}
template <class Resolve, class Get>
jint AskInt(JNIEnv* env, jlong handle, const Resolve& resolve, const Get& get) {
  return JniCppSupport::NativeBody<jint>(env, [&] { return static_cast<jint>(get(resolve(handle))); });
}

// An operation on the engine object behind a handle, with no result.
template <class Resolve, class Do>
void CallOn(JNIEnv* env, jlong handle, const Resolve& resolve, const Do& work) {
  JniCppSupport::NativeBody<void>(env, [&] { work(resolve(handle)); });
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
