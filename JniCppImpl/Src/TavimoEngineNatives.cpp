// Natives of CTavimoEngine$ITavimoEngineNative: start and stop, the engine
// root and its sub-objects, configuration and the content manager.
#include <jni.h>

#include "JniCPtrStorage.h"
#include "JniCppSupport.h"
#include "TavimoEngine.h"
#include "TavimoEngineInitializer.h"
#include "TypeConverter.h"
#include "ViewHandles.h"

using namespace JniCppSupport;
using TavimoNamespace::ITavimoEngine;

namespace {

ITavimoEngine* engineOf(jlong handle) { return BorrowedFromHandle<ITavimoEngine>(handle); }

}  // namespace

extern "C" {

JNIEXPORT jlong JNICALL Java_com_zorim_mobile_android_tavimo_engine_internal_CTavimoEngine_00024ITavimoEngineNative_GetEngineObject(
    JNIEnv* env, jobject) {
  return NativeBody<jlong>(env, [] { return BorrowedHandle(TavimoNamespace::GetEngineObject()); });
}

JNIEXPORT void JNICALL Java_com_zorim_mobile_android_tavimo_engine_internal_CTavimoEngine_00024ITavimoEngineNative_Reset(
    JNIEnv* env, jobject, jlong engine) {
  NativeBody<void>(env, [&] {
    ITavimoEngine* root = engineOf(engine);
    // Every object reached through the root is rebuilt: the handles Java
    // has of them are refused from now on. The root itself stays.
    CJniCPtrStorage::GetInstance().ForgetBorrowed();
    CViewHandles::GetInstance().Clear();
    BorrowedHandle(root);
    root->Reset();
  });
}

JNIEXPORT void JNICALL Java_com_zorim_mobile_android_tavimo_engine_internal_CTavimoEngine_00024ITavimoEngineNative_SaveConfiguration(
    JNIEnv* env, jobject, jlong engine) {
  NativeBody<void>(env, [&] { engineOf(engine)->SaveConfiguration(); });
}

JNIEXPORT void JNICALL Java_com_zorim_mobile_android_tavimo_engine_internal_CTavimoEngine_00024ITavimoEngineNative_LoadConfiguration(
    JNIEnv* env, jobject, jlong engine) {
  NativeBody<void>(env, [&] { engineOf(engine)->LoadConfiguration(); });
}

JNIEXPORT jlong JNICALL Java_com_zorim_mobile_android_tavimo_engine_internal_CTavimoEngine_00024ITavimoEngineNative_Dictionaries(
    JNIEnv* env, jobject, jlong engine) {
  return NativeBody<jlong>(env, [&] { return BorrowedHandle(engineOf(engine)->Dictionaries()); });
}

JNIEXPORT jlong JNICALL Java_com_zorim_mobile_android_tavimo_engine_internal_CTavimoEngine_00024ITavimoEngineNative_Translator(
    JNIEnv* env, jobject, jlong engine) {
  return NativeBody<jlong>(env, [&] { return BorrowedHandle(engineOf(engine)->Translator()); });
}

JNIEXPORT jlong JNICALL Java_com_zorim_mobile_android_tavimo_engine_internal_CTavimoEngine_00024ITavimoEngineNative_WindowWordList(
    JNIEnv* env, jobject, jlong engine) {
  return NativeBody<jlong>(env, [&] { return BorrowedHandle(engineOf(engine)->WindowWordList()); });
}

JNIEXPORT jlong JNICALL Java_com_zorim_mobile_android_tavimo_engine_internal_CTavimoEngine_00024ITavimoEngineNative_History(
    JNIEnv* env, jobject, jlong engine) {
  return NativeBody<jlong>(env, [&] { return BorrowedHandle(engineOf(engine)->History()); });
}

JNIEXPORT jlong JNICALL Java_com_zorim_mobile_android_tavimo_engine_internal_CTavimoEngine_00024ITavimoEngineNative_ShortLangsList(
    JNIEnv* env, jobject, jlong engine) {
  return NativeBody<jlong>(env, [&] { return BorrowedHandle(engineOf(engine)->ShortLangsList()); });
}

JNIEXPORT jlong JNICALL Java_com_zorim_mobile_android_tavimo_engine_internal_CTavimoEngine_00024ITavimoEngineNative_SharedCardDocument(
    JNIEnv* env, jobject, jlong engine) {
  return NativeBody<jlong>(env, [&] { return BorrowedHandle(engineOf(engine)->SharedCardDocument()); });
}

JNIEXPORT jlong JNICALL Java_com_zorim_mobile_android_tavimo_engine_internal_CTavimoEngine_00024ITavimoEngineNative_CreateCardDocument(
    JNIEnv* env, jobject, jlong engine) {
  return NativeBody<jlong>(env, [&] { return StoreHandle(engineOf(engine)->CreateCardDocument()); });
}

JNIEXPORT jlong JNICALL Java_com_zorim_mobile_android_tavimo_engine_internal_CTavimoEngine_00024ITavimoEngineNative_CreateLanguageWords(
    JNIEnv* env, jobject, jlong engine) {
  return NativeBody<jlong>(env, [&] { return StoreHandle(engineOf(engine)->CreateLanguageWords()); });
}

JNIEXPORT jboolean JNICALL Java_com_zorim_mobile_android_tavimo_engine_internal_CTavimoEngine_00024ITavimoEngineNative_Initialize(
    JNIEnv* env, jobject, jobject object, jstring first, jstring second) {
  return NativeBody<jboolean>(env, [&]() -> jboolean {
    // Both strings are checked before anything is touched.
    CTypeConverter convert(env);
    Zent::CUnicodeString unused = convert.ToUnicodeString(first);
    Zent::CUnicodeString folder = convert.ToUnicodeString(second);
    return CTavimoEngineInitializer::InitializeTavimoEngine(env, object, unused, folder) ? JNI_TRUE : JNI_FALSE;
  });
}

JNIEXPORT void JNICALL Java_com_zorim_mobile_android_tavimo_engine_internal_CTavimoEngine_00024ITavimoEngineNative_Deinitialize(
    JNIEnv* env, jobject) {
  NativeBody<void>(env, [] { CTavimoEngineInitializer::DeinitializeTavimoEngine(); });
}

// The content manager comes from outside the engine; only a handle the
// store holds as one (or 0 for none) is taken, never a bare address.
JNIEXPORT void JNICALL Java_com_zorim_mobile_android_tavimo_engine_internal_CTavimoEngine_00024ITavimoEngineNative_SetContentManager(
    JNIEnv* env, jobject, jlong engine, jlong contentManager) {
  NativeBody<void>(env, [&] {
    ITavimoEngine* root = engineOf(engine);
    Zent::CPtr<ContentManager::IContentManager> manager;
    if (contentManager != 0) manager = OwnedFromHandle<ContentManager::IContentManager>(contentManager);
    root->SetContentManager(manager);
  });
}

JNIEXPORT jlong JNICALL Java_com_zorim_mobile_android_tavimo_engine_internal_CTavimoEngine_00024ITavimoEngineNative_GetContentManager(
    JNIEnv* env, jobject, jlong engine) {
  return NativeBody<jlong>(env, [&] { return StoreHandle(engineOf(engine)->GetContentManager()); });
}

}  // extern "C"
