// Natives of CSoundEngine$CSoundEngineNative: the process's one sound
// engine, made by the first call that needs it.
#include <jni.h>

#include "JniCppSupport.h"
#include "NativeSupport.h"
#include "SoundEngine.h"
#include "TypeConverter.h"

using namespace JniCppSupport;
using TavimoNamespace::GetSoundEngine;

#define SOUND_ENGINE_NATIVE(type, name) ENGINE_NATIVE(type, CSoundEngine_00024CSoundEngineNative, name)

SOUND_ENGINE_NATIVE(void, SetSoundPathes)(JNIEnv* env, jclass, jobjectArray folders) {
  NativeBody<void>(env, [&] {
    // Read whole before the engine sees any: a null element changes nothing.
    Zent::CArray<Zent::CUnicodeString> paths;
    CTypeConverter(env).FillUnicodeStringArray(folders, paths);
    // Sound natives take no handle: each reaches the one engine through GetSoundEngine, so there
    // is nothing for Java to keep or release.
    GetSoundEngine().SetSoundPathes(paths);
  });
}

SOUND_ENGINE_NATIVE(void, Reset)(JNIEnv* env, jclass) {
  NativeBody<void>(env, [] { GetSoundEngine().Reset(); });
}

SOUND_ENGINE_NATIVE(void, SaveWavFile)(JNIEnv* env, jclass, jstring word, jstring archive, jstring path) {
  NativeBody<void>(env, [&] {
    CTypeConverter convert(env);
    Zent::CUnicodeString w = convert.ToUnicodeString(word);
    Zent::CUnicodeString a = convert.ToUnicodeString(archive);
    Zent::CUnicodeString p = convert.ToUnicodeString(path);
    // The strings are converted into locals first, so if one of them fails, the call ends before
    // the sound engine is asked for or any file is written.
    GetSoundEngine().SaveWavFile(w, a, p);
  });
}

SOUND_ENGINE_NATIVE(jbyteArray, GetWavFile)(JNIEnv* env, jclass, jstring word, jstring archive) {
  return NativeBody<jbyteArray>(env, [&] {
    CTypeConverter convert(env);
    Zent::CUnicodeString w = convert.ToUnicodeString(word);
    Zent::CUnicodeString a = convert.ToUnicodeString(archive);
    // Bound by reference, so no copy is made here. The bytes are copied into the Java array before
    // the native returns, with no other engine call in between.
    const TavimoNamespace::CSoundEngine::CWavData& wav = GetSoundEngine().GetWavFile(w, a);
    // Sized from the data, so empty data gives a Java array of length 0, not null.
    jbyteArray out = env->NewByteArray(wav.GetSize());
    // NewByteArray returns null with a Java exception pending when memory runs out. Checking for
    // the exception first lets that error be the one reported; the assertion then covers a null
    // without one.
    RaiseIfJavaException(env);
    ZENT_ASSERT(out != 0);
    convert.FillJavaByteArray(wav, out);
    return out;
  });
}

SOUND_ENGINE_NATIVE(jboolean, HasSound)(JNIEnv* env, jclass, jstring word, jstring archive) {
  // AskBool does not fit here because it resolves a handle, so the boolean is converted by hand,
  // with the return type stated since the JNI constants are plain ints.
  return NativeBody<jboolean>(env, [&]() -> jboolean {
    CTypeConverter convert(env);
    Zent::CUnicodeString w = convert.ToUnicodeString(word);
    Zent::CUnicodeString a = convert.ToUnicodeString(archive);
    return GetSoundEngine().HasSound(w, a) ? JNI_TRUE : JNI_FALSE;
  });
}

SOUND_ENGINE_NATIVE(jint, OpenSoundArchive)(JNIEnv* env, jclass, jstring archive) {
  // The engine's number goes to Java unchanged, with no reading of it as success or failure here.
  return NativeBody<jint>(env, [&] { return GetSoundEngine().OpenSoundArchive(CTypeConverter(env).ToUnicodeString(archive)); });
}

SOUND_ENGINE_NATIVE(jboolean, IsSoundArchiveOpened)(JNIEnv* env, jclass, jstring archive) {
  return NativeBody<jboolean>(env, [&]() -> jboolean {
    return GetSoundEngine().IsSoundArchiveOpened(CTypeConverter(env).ToUnicodeString(archive)) ? JNI_TRUE : JNI_FALSE;
  });
}

SOUND_ENGINE_NATIVE(jboolean, HasSoundArchive)(JNIEnv* env, jclass, jstring archive) {
  return NativeBody<jboolean>(env, [&]() -> jboolean {
    return GetSoundEngine().HasSoundArchive(CTypeConverter(env).ToUnicodeString(archive)) ? JNI_TRUE : JNI_FALSE;
  });
}
