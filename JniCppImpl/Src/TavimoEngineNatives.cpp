// Natives of CTavimoEngine$ITavimoEngineNative: start and stop, the engine
// root and its sub-objects, configuration and the content manager.
#include <jni.h>

#include "ICardDocument.h"
#include "IDictionaries.h"
#include "IDictionariesWordList.h"
#include "IHistory.h"
#include "ILanguageWordsArray.h"
#include "IShortLangsList.h"
#include "ITavimoEngine.h"
#include "ITranslator.h"
#include "JniCPtrStorage.h"
#include "JniCppSupport.h"
#include "NativeSupport.h"
#include "TavimoEngineInitializer.h"
#include "TypeConverter.h"
#include "ViewHandles.h"

using namespace JniCppSupport;
using TavimoNamespace::ITavimoEngine;

#define TAVIMO_ENGINE_NATIVE(type, name) ENGINE_NATIVE(type, CTavimoEngine_00024ITavimoEngineNative, name)

namespace {

// Resolves the root's handle for the natives below. The root is borrowed, so none of them deletes
// it.
ITavimoEngine* engineOf(jlong handle) { return BorrowedFromHandle<ITavimoEngine>(handle); }

}  // namespace

TAVIMO_ENGINE_NATIVE(jlong, GetEngineObject)(JNIEnv* env, jobject) {
  // Java's starting point: the other natives that take an engine handle expect the one given here.
  return NativeBody<jlong>(env, [] { return BorrowedHandle(TavimoNamespace::GetEngineObject()); });
}

TAVIMO_ENGINE_NATIVE(void, Reset)(JNIEnv* env, jobject, jlong engine) {
  NativeBody<void>(env, [&] {
    // The root must be resolved before the store forgets its borrowed handles, as the same lookup
    // would be refused afterwards.
    ITavimoEngine* root = engineOf(engine);
    // Every object reached through the root is rebuilt: the handles Java
    // has of them are refused from now on. The root itself stays.
    CJniCPtrStorage::GetInstance().ForgetBorrowed();
    // View handles are kept in a separate store, which ForgetBorrowed does not stand in for, so
    // they are cleared here, before the engine rebuilds what they refer to.
    CViewHandles::GetInstance().Clear();
    // Forgetting took the root's entry along with the rest, so it is recorded again. The return
    // value is not needed, since Java goes on using the handle it has. Done before Reset, this
    // keeps the root reachable even if Reset throws.
    BorrowedHandle(root);
    root->Reset();
  });
}

TAVIMO_ENGINE_NATIVE(void, SaveConfiguration)(JNIEnv* env, jobject, jlong engine) {
  NativeBody<void>(env, [&] { engineOf(engine)->SaveConfiguration(); });
}

TAVIMO_ENGINE_NATIVE(void, LoadConfiguration)(JNIEnv* env, jobject, jlong engine) {
  NativeBody<void>(env, [&] { engineOf(engine)->LoadConfiguration(); });
}

TAVIMO_ENGINE_NATIVE(jlong, Dictionaries)(JNIEnv* env, jobject, jlong engine) {
  // The object stays the engine's, and the handle lasts only until the next Reset; Java then has
  // to ask the root again. The same holds for the other sub-objects handed out as borrowed below.
  return NativeBody<jlong>(env, [&] { return BorrowedHandle(engineOf(engine)->Dictionaries()); });
}

TAVIMO_ENGINE_NATIVE(jlong, Translator)(JNIEnv* env, jobject, jlong engine) {
  return NativeBody<jlong>(env, [&] { return BorrowedHandle(engineOf(engine)->Translator()); });
}

TAVIMO_ENGINE_NATIVE(jlong, WindowWordList)(JNIEnv* env, jobject, jlong engine) {
  return NativeBody<jlong>(env, [&] { return BorrowedHandle(engineOf(engine)->WindowWordList()); });
}

TAVIMO_ENGINE_NATIVE(jlong, History)(JNIEnv* env, jobject, jlong engine) {
  return NativeBody<jlong>(env, [&] { return BorrowedHandle(engineOf(engine)->History()); });
}

TAVIMO_ENGINE_NATIVE(jlong, ShortLangsList)(JNIEnv* env, jobject, jlong engine) {
  return NativeBody<jlong>(env, [&] { return BorrowedHandle(engineOf(engine)->ShortLangsList()); });
}

TAVIMO_ENGINE_NATIVE(jlong, SharedCardDocument)(JNIEnv* env, jobject, jlong engine) {
  return NativeBody<jlong>(env, [&] { return BorrowedHandle(engineOf(engine)->SharedCardDocument()); });
}

TAVIMO_ENGINE_NATIVE(jlong, CreateCardDocument)(JNIEnv* env, jobject, jlong engine) {
  // A newly created document goes into the store as an owned handle, unlike the shared one above,
  // which remains the engine's and is only borrowed.
  return NativeBody<jlong>(env, [&] { return StoreHandle(engineOf(engine)->CreateCardDocument()); });
}

TAVIMO_ENGINE_NATIVE(jlong, CreateLanguageWords)(JNIEnv* env, jobject, jlong engine) {
  // Has to be stored as owned because the word array natives look their handles up with
  // OwnedFromHandle.
  return NativeBody<jlong>(env, [&] { return StoreHandle(engineOf(engine)->CreateLanguageWords()); });
}

TAVIMO_ENGINE_NATIVE(jboolean, Initialize)(JNIEnv* env, jobject, jobject object, jstring first, jstring second) {
  return NativeBody<jboolean>(env, [&]() -> jboolean {
    // Both strings are checked before anything is touched.
    CTypeConverter convert(env);
    // Converted although the initializer ignores it, so a first string that fails conversion still
    // stops the start.
    Zent::CUnicodeString unused = convert.ToUnicodeString(first);
    Zent::CUnicodeString folder = convert.ToUnicodeString(second);
    // False has two meanings. After a missing folder nothing is kept, and a second call with a
    // good one does the work. After a failed start, further calls return false whatever folder
    // they name, until Deinitialize is called.
    return CTavimoEngineInitializer::InitializeTavimoEngine(env, object, unused, folder) ? JNI_TRUE : JNI_FALSE;
  });
}

TAVIMO_ENGINE_NATIVE(void, Deinitialize)(JNIEnv* env, jobject) {
  // Does nothing when no start was attempted. After an attempt, even a failed one, it lets the
  // next Initialize do the work again.
  NativeBody<void>(env, [] { CTavimoEngineInitializer::DeinitializeTavimoEngine(); });
}

// The content manager comes from outside the engine; only a handle the
// store holds as one (or 0 for none) is taken, never a bare address.
TAVIMO_ENGINE_NATIVE(void, SetContentManager)(JNIEnv* env, jobject, jlong engine, jlong contentManager) {
  NativeBody<void>(env, [&] {
    ITavimoEngine* root = engineOf(engine);
    // Stays empty when the handle is 0, and passing it on empty takes the engine's manager away.
    // Both handles are resolved before SetContentManager, so a refused one leaves the present
    // manager in place.
    Zent::CPtr<ContentManager::IContentManager> manager;
    if (contentManager != 0) manager = OwnedFromHandle<ContentManager::IContentManager>(contentManager);
    root->SetContentManager(manager);
  });
}

TAVIMO_ENGINE_NATIVE(jlong, GetContentManager)(JNIEnv* env, jobject, jlong engine) {
  // Stored as owned so that the handle can be given back to SetContentManager, which accepts only
  // owned ones.
  return NativeBody<jlong>(env, [&] { return StoreHandle(engineOf(engine)->GetContentManager()); });
}
