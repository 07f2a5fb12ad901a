// Natives of CSoundEngine$CSoundEngineNative: the process's one sound
// engine, made by the first call that needs it.
#include <jni.h>

#include "JniCppSupport.h"
#include "SoundEngine.h"
#include "TypeConverter.h"

using namespace JniCppSupport;
using TavimoNamespace::GetSoundEngine;

extern "C" {

JNIEXPORT void JNICALL Java_com_zorim_mobile_android_tavimo_engine_internal_CSoundEngine_00024CSoundEngineNative_SetSoundPathes(
    JNIEnv* env, jclass, jobjectArray folders) {
  NativeBody<void>(env, [&] {
    // Read whole before the engine sees any: a null element changes nothing.
    Zent::CArray<Zent::CUnicodeString> paths;
    CTypeConverter(env).FillUnicodeStringArray(folders, paths);
    GetSoundEngine().SetSoundPathes(paths);
  });
}

JNIEXPORT void JNICALL Java_com_zorim_mobile_android_tavimo_engine_internal_CSoundEngine_00024CSoundEngineNative_Reset(
    JNIEnv* env, jclass) {
  NativeBody<void>(env, [] { GetSoundEngine().Reset(); });
}

JNIEXPORT void JNICALL Java_com_zorim_mobile_android_tavimo_engine_internal_CSoundEngine_00024CSoundEngineNative_SaveWavFile(
    JNIEnv* env, jclass, jstring word, jstring archive, jstring path) {
  NativeBody<void>(env, [&] {
    CTypeConverter convert(env);
    Zent::CUnicodeString w = convert.ToUnicodeString(word);
    Zent::CUnicodeString a = convert.ToUnicodeString(archive);
    Zent::CUnicodeString p = convert.ToUnicodeString(path);
    GetSoundEngine().SaveWavFile(w, a, p);
  });
}

JNIEXPORT jbyteArray JNICALL Java_com_zorim_mobile_android_tavimo_engine_internal_CSoundEngine_00024CSoundEngineNative_GetWavFile(
    JNIEnv* env, jclass, jstring word, jstring archive) {
  return NativeBody<jbyteArray>(env, [&] {
    CTypeConverter convert(env);
    Zent::CUnicodeString w = convert.ToUnicodeString(word);
    Zent::CUnicodeString a = convert.ToUnicodeString(archive);
    const TavimoNamespace::CSoundEngine::CWavData& wav = GetSoundEngine().GetWavFile(w, a);
    jbyteArray out = env->NewByteArray(wav.GetSize());
    RaiseIfJavaException(env);
    ZENT_ASSERT(out != 0);
    convert.FillJavaByteArray(wav, out);
    return out;
  });
}

JNIEXPORT jboolean JNICALL Java_com_zorim_mobile_android_tavimo_engine_internal_CSoundEngine_00024CSoundEngineNative_HasSound(
    JNIEnv* env, jclass, jstring word, jstring archive) {
  return NativeBody<jboolean>(env, [&]() -> jboolean {
    CTypeConverter convert(env);
    Zent::CUnicodeString w = convert.ToUnicodeString(word);
    Zent::CUnicodeString a = convert.ToUnicodeString(archive);
    return GetSoundEngine().HasSound(w, a) ? JNI_TRUE : JNI_FALSE;
  });
}

JNIEXPORT jint JNICALL Java_com_zorim_mobile_android_tavimo_engine_internal_CSoundEngine_00024CSoundEngineNative_OpenSoundArchive(
    JNIEnv* env, jclass, jstring archive) {
  return NativeBody<jint>(env, [&] { return GetSoundEngine().OpenSoundArchive(CTypeConverter(env).ToUnicodeString(archive)); });
}

JNIEXPORT jboolean JNICALL
Java_com_zorim_mobile_android_tavimo_engine_internal_CSoundEngine_00024CSoundEngineNative_IsSoundArchiveOpened(
    JNIEnv* env, jclass, jstring archive) {
  return NativeBody<jboolean>(env, [&]() -> jboolean {
    return GetSoundEngine().IsSoundArchiveOpened(CTypeConverter(env).ToUnicodeString(archive)) ? JNI_TRUE : JNI_FALSE;
  });
}

JNIEXPORT jboolean JNICALL Java_com_zorim_mobile_android_tavimo_engine_internal_CSoundEngine_00024CSoundEngineNative_HasSoundArchive(
    JNIEnv* env, jclass, jstring archive) {
  return NativeBody<jboolean>(env, [&]() -> jboolean {
    return GetSoundEngine().HasSoundArchive(CTypeConverter(env).ToUnicodeString(archive)) ? JNI_TRUE : JNI_FALSE;
  });
}

}  // extern "C"
