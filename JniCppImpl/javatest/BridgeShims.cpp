// Natives of jnitest.BridgeShims: engine events raised through the three
// callback bridges as the engine raises them, from inside a native call,
// and the content manager the application would bring.
#include <jni.h>
#include <pthread.h>

#include "DictionariesCallbackJniBridge.h"
#include "DictionariesGroup.h"
#include "ErrorBoundary.h"
#include "HistoryCallbackJniBridge.h"
#include "JniCPtrStorage.h"
#include "JniCppSupport.h"
#include "MessageHandlers.h"
#include "MessageRecorder.h"
#include "NamedDictionary.h"
#include "TavimoEngine.h"
#include "TavimoEngineTypeConverter.h"
#include "TranslatorCallbackJniBridge.h"

using namespace JniCppSupport;

namespace {

int g_managersAlive = 0;

class CTestContentManager : public ContentManager::IContentManager {
 public:
  CTestContentManager() { ++g_managersAlive; }
  ~CTestContentManager() override { --g_managersAlive; }
};

// The group handed to Java; its reference count tells how many the store keeps.
Zent::CPtr<TavimoNamespace::IDictionariesGroup>& group() {
  static Zent::CPtr<TavimoNamespace::IDictionariesGroup>* g =
      new Zent::CPtr<TavimoNamespace::IDictionariesGroup>(new TavimoNamespace::CDictionariesGroup(CLanguagePair(1033, 1049)));
  return *g;
}

Zent::CArray<Zent::CUnicodeString> strings(JNIEnv* env, jobjectArray items) {
  Zent::CArray<Zent::CUnicodeString> out;
  CTypeConverter(env).FillUnicodeStringArray(items, out);
  return out;
}

CLanguagePair pairOf(jint headings, jint contents) {
  return CLanguagePair(static_cast<WORD>(headings), static_cast<WORD>(contents));
}

jboolean javaBool(bool b) { return b ? JNI_TRUE : JNI_FALSE; }

CTranslatorCallbackJniBridge& translator() { return CTranslatorCallbackJniBridge::GetInstance(); }

// Outside every native call: what the history bridge does there.
void* historyChangeOnNativeThread(void* out) {
  int& result = *static_cast<int*>(out);
  result = 0;
  Zent::CatchErrorsWith([] { CHistoryCallbackJniBridge::GetInstance().OnHistoryChange(); },
                        [&](Zent::CException& error) { result = dynamic_cast<Zent::CInternalError*>(&error) ? 1 : 2; });
  return 0;
}

Zent::CArray<Zent::CUnicodeString>& lastMessages() {
  static Zent::CArray<Zent::CUnicodeString>* messages = new Zent::CArray<Zent::CUnicodeString>;
  return *messages;
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_jnitest_BridgeShims_setTranslationCallback(JNIEnv* env, jclass, jobject callback) {
  NativeBody<void>(env, [&] { translator().SetJavaCallback(callback); });
}
JNIEXPORT void JNICALL Java_jnitest_BridgeShims_setDictionariesCallback(JNIEnv* env, jclass, jobject callback) {
  NativeBody<void>(env, [&] { CDictionariesCallbackJniBridge::GetInstance().SetJavaCallback(callback); });
}
JNIEXPORT void JNICALL Java_jnitest_BridgeShims_setHistoryCallback(JNIEnv* env, jclass, jobject callback) {
  NativeBody<void>(env, [&] { CHistoryCallbackJniBridge::GetInstance().SetJavaCallback(callback); });
}

// Translator callback, one native per operation.
JNIEXPORT jboolean JNICALL Java_jnitest_BridgeShims_createCard(JNIEnv* env, jclass, jstring word, jint headings,
                                                              jint contents, jstring dictionary, jboolean flag) {
  return NativeBody<jboolean>(env, [&] {
    CTypeConverter c(env);
    return javaBool(translator().CreateCard(c.ToUnicodeString(word), pairOf(headings, contents),
                                            c.ToUnicodeString(dictionary), flag != 0));
  });
}
JNIEXPORT void JNICALL Java_jnitest_BridgeShims_closeCard(JNIEnv* env, jclass, jboolean flag) {
  NativeBody<void>(env, [&] { translator().CloseCard(flag != 0); });
}
JNIEXPORT jboolean JNICALL Java_jnitest_BridgeShims_isCardOpen(JNIEnv* env, jclass) {
  return NativeBody<jboolean>(env, [&] { return javaBool(translator().IsCardOpen()); });
}
JNIEXPORT void JNICALL Java_jnitest_BridgeShims_selectEditText(JNIEnv* env, jclass, jboolean flag) {
  NativeBody<void>(env, [&] { translator().SelectEditText(flag != 0); });
}
// Entries with the given headings, all in one pair.
JNIEXPORT void JNICALL Java_jnitest_BridgeShims_showTranslationResults(JNIEnv* env, jclass, jobjectArray headings,
                                                                      jint h, jint c, jstring text, jboolean flag) {
  NativeBody<void>(env, [&] {
    Zent::CArray<TavimoNamespace::CCardEntry> entries;
    Zent::CArray<Zent::CUnicodeString> words = strings(env, headings);
    for (int i = 0; i < words.GetSize(); ++i) {
      TavimoNamespace::CCardEntry entry;
      entry.Heading = words[i];
      entry.Language = pairOf(h, c);
      entries.Add(entry);
    }
    translator().ShowTranslationResults(entries, pairOf(h, c), CTypeConverter(env).ToUnicodeString(text), flag != 0);
  });
}
JNIEXPORT void JNICALL Java_jnitest_BridgeShims_showSuggestResults(JNIEnv* env, jclass, jobjectArray words, jint h,
                                                                  jint c, jstring text) {
  NativeBody<void>(env, [&] {
    translator().ShowSuggestResults(strings(env, words), pairOf(h, c), CTypeConverter(env).ToUnicodeString(text));
  });
}
JNIEXPORT void JNICALL Java_jnitest_BridgeShims_closeResultDialogs(JNIEnv* env, jclass) {
  NativeBody<void>(env, [&] { translator().CloseResultDialogs(); });
}
JNIEXPORT jboolean JNICALL Java_jnitest_BridgeShims_hasResultDialogs(JNIEnv* env, jclass) {
  return NativeBody<jboolean>(env, [&] { return javaBool(translator().HasResultDialogs()); });
}
// An engine operation that asks the interface twice: a Java exception in
// the first ends it before the second.
JNIEXPORT jint JNICALL Java_jnitest_BridgeShims_selectThenClose(JNIEnv* env, jclass) {
  return NativeBody<jint>(env, [&] {
    translator().SelectEditText(true);
    translator().CloseResultDialogs();
    return 7;
  });
}

// Dictionaries callback.
JNIEXPORT void JNICALL Java_jnitest_BridgeShims_currentLanguageChange(JNIEnv* env, jclass) {
  NativeBody<void>(env, [&] { CDictionariesCallbackJniBridge::GetInstance().OnCurrentLanguageChange(); });
}
JNIEXPORT void JNICALL Java_jnitest_BridgeShims_groupChange(JNIEnv* env, jclass) {
  NativeBody<void>(env, [&] { CDictionariesCallbackJniBridge::GetInstance().OnDictionariesGroupChange(group()); });
}
// References to the group besides the shim's own.
JNIEXPORT jint JNICALL Java_jnitest_BridgeShims_groupReferences(JNIEnv*, jclass) {
  return static_cast<jint>(group()->GetRefCount()) - 1;
}
JNIEXPORT jlong JNICALL Java_jnitest_BridgeShims_groupAddress(JNIEnv*, jclass) { return HandleOf(group().Get()); }
JNIEXPORT void JNICALL Java_jnitest_BridgeShims_installationResults(JNIEnv* env, jclass, jobjectArray names,
                                                                   jobjectArray failed) {
  NativeBody<void>(env, [&] {
    Zent::CArray<Zent::CPtr<TavimoNamespace::IDictionary> > dictionaries;
    Zent::CArray<Zent::CUnicodeString> n = strings(env, names);
    for (int i = 0; i < n.GetSize(); ++i) dictionaries.Add(Zent::CPtr<TavimoNamespace::IDictionary>(new CNamedDictionary(n[i])));
    CDictionariesCallbackJniBridge::GetInstance().ShowInstallationResults(dictionaries, strings(env, failed));
  });
}
JNIEXPORT jstring JNICALL Java_jnitest_BridgeShims_dictionaryName(JNIEnv* env, jclass, jlong handle) {
  return NativeBody<jstring>(env, [&] {
    return CTypeConverter(env).ToJavaString(OwnedFromHandle<TavimoNamespace::IDictionary>(handle)->Name());
  });
}

// History callback.
JNIEXPORT void JNICALL Java_jnitest_BridgeShims_historyChange(JNIEnv* env, jclass) {
  NativeBody<void>(env, [&] { CHistoryCallbackJniBridge::GetInstance().OnHistoryChange(); });
}
// 1 when the bridge raised an internal error on a thread outside every
// native call, 0 when it went on, 2 for another engine error.
JNIEXPORT jint JNICALL Java_jnitest_BridgeShims_historyChangeOnNativeThread(JNIEnv* env, jclass) {
  return NativeBody<jint>(env, [&] {
    int result = -1;
    pthread_t thread;
    if (pthread_create(&thread, 0, historyChangeOnNativeThread, &result) != 0) return -2;
    pthread_join(thread, 0);
    return result;
  });
}
// The engine's history with the bridge installed, as its SetCallback
// native does; then an entry appended.
JNIEXPORT jboolean JNICALL Java_jnitest_BridgeShims_appendToEngineHistory(JNIEnv* env, jclass, jstring heading) {
  return NativeBody<jboolean>(env, [&] {
    TavimoNamespace::IHistory* history = TavimoNamespace::GetEngineObject()->History();
    history->SetCallback(&CHistoryCallbackJniBridge::GetInstance());
    TavimoNamespace::CHistoryEntry entry;
    entry.Heading = CTypeConverter(env).ToUnicodeString(heading);
    entry.Language = CLanguagePair(1033, 1049);
    entry.DictName = L"Shim";
    return javaBool(history->Append(entry));
  });
}

// The engine's translator with the bridge installed, as its SetCallback
// native does (no busy indicator).
JNIEXPORT void JNICALL Java_jnitest_BridgeShims_setTranslatorCallback(JNIEnv* env, jclass, jobject callback) {
  NativeBody<void>(env, [&] {
    TavimoNamespace::ITranslator* engineTranslator = TavimoNamespace::GetEngineObject()->Translator();
    translator().SetJavaCallback(callback);
    engineTranslator->SetCallback(&translator(), 0);
  });
}
// The window word list's search string looked up, as TranslateEditLine's
// native does; the messages shown meanwhile are kept for lastMessages.
JNIEXPORT jboolean JNICALL Java_jnitest_BridgeShims_translateEditLine(JNIEnv* env, jclass, jstring search) {
  return NativeBody<jboolean>(env, [&] {
    TavimoNamespace::ITavimoEngine* engine = TavimoNamespace::GetEngineObject();
    engine->WindowWordList()->SetSearchString(CTypeConverter(env).ToUnicodeString(search));
    CMessageRecorder recorder;
    Zent::CMessageHandlerSwitcher installed(&recorder);
    bool found = engine->Translator()->TranslateEditLine();
    lastMessages() = recorder.shown;
    return javaBool(found);
  });
}
JNIEXPORT jobjectArray JNICALL Java_jnitest_BridgeShims_lastMessages(JNIEnv* env, jclass) {
  return NativeBody<jobjectArray>(env, [&] {
    jclass string = env->FindClass("java/lang/String");
    RaiseIfJavaException(env);
    jobjectArray out = env->NewObjectArray(lastMessages().GetSize(), string, 0);
    env->DeleteLocalRef(string);
    RaiseIfJavaException(env);
    CTypeConverter(env).FillJavaStringArray(lastMessages(), out);
    return out;
  });
}

// Content managers, made as the application's own library would and handed
// over as owned handles.
JNIEXPORT jlong JNICALL Java_jnitest_BridgeShims_newContentManager(JNIEnv* env, jclass) {
  return NativeBody<jlong>(env, [] {
    return StoreHandle(Zent::CPtr<ContentManager::IContentManager>(new CTestContentManager));
  });
}
JNIEXPORT jint JNICALL Java_jnitest_BridgeShims_contentManagersAlive(JNIEnv*, jclass) { return g_managersAlive; }

}  // extern "C"
