// Natives of jnitest.TranslatorShims: the translator's morphology session
// replaced by the scripted one of the translator tests, so that Java sees
// lookups that find suggestions, and the messages the engine shows
// recorded instead of printed.
#include <jni.h>

#include <string>

#include "Assert.h"
#include "FakeMorphology.h"
#include "JniCppSupport.h"
#include "MessageHandlers.h"
#include "MessageRecorder.h"
#include "TavimoEngine.h"
#include "Translator.h"
#include "TypeConverter.h"

using namespace JniCppSupport;

namespace {

MorphologyEngineHolder& holder() { return TavimoNamespace::GetTavimoEngine()->GetTranslator()->MorphologyHolder(); }

// The session the translator had before the first replacement.
Zent::CPtr<Morphology::IEngine>& saved() {
  static Zent::CPtr<Morphology::IEngine>* session = new Zent::CPtr<Morphology::IEngine>;
  return *session;
}

std::wstring wide(const Zent::CUnicodeString& text) { return std::wstring(text.GetText()); }

// A session whose processors cannot be made for an internal fault: the
// engine error that no lookup catches.
class CBrokenMorphology : public EngineTest::FakeMorphology {
 public:
  Zent::CPtr<Morphology::ILanguageProcessor> CreateLanguageProcessor(LANGID) override {
    ZENT_ASSERT_FAIL_AT("CreateLanguageProcessor", "JniCppImpl/javatest/TranslatorShims", 1);
    return Zent::CPtr<Morphology::ILanguageProcessor>();
  }
};

CMessageRecorder& recorder() {
  static CMessageRecorder* r = new CMessageRecorder;
  return *r;
}
Zent::CMessageHandlerSwitcher*& installed() {
  static Zent::CMessageHandlerSwitcher* s = 0;
  return s;
}

}  // namespace

extern "C" {

// English at the level that suggests and lemmatises; its processor corrects
// every word to the given ones, or cannot be made at all when failing.
JNIEXPORT void JNICALL Java_jnitest_TranslatorShims_useSuggestingEnglish(JNIEnv* env, jclass, jobjectArray corrections,
                                                                          jboolean failing) {
  NativeBody<void>(env, [&] {
    Zent::CArray<Zent::CUnicodeString> words;
    CTypeConverter(env).FillUnicodeStringArray(corrections, words);
    Zent::CPtr<EngineTest::FakeMorphology> session(failing ? new CBrokenMorphology : new EngineTest::FakeMorphology);
    EngineTest::FakeProcessor& english = session->Serve(1033, 4);
    for (int i = 0; i < words.GetSize(); ++i) english.corrections.push_back(wide(words[i]));
    if (!saved()) saved() = holder().GetEngine();
    holder().Replace(Zent::CPtr<Morphology::IEngine>(session.Get()));
  });
}

JNIEXPORT void JNICALL Java_jnitest_TranslatorShims_restoreMorphology(JNIEnv* env, jclass) {
  NativeBody<void>(env, [] {
    if (!saved()) return;
    holder().Replace(saved());
    saved() = Zent::CPtr<Morphology::IEngine>();
  });
}

JNIEXPORT void JNICALL Java_jnitest_TranslatorShims_recordMessages(JNIEnv* env, jclass, jboolean on) {
  NativeBody<void>(env, [&] {
    delete installed();
    installed() = 0;
    recorder().shown.RemoveAll();
    if (on) installed() = new Zent::CMessageHandlerSwitcher(&recorder());
  });
}

// The messages shown since the last call, oldest first.
JNIEXPORT jobjectArray JNICALL Java_jnitest_TranslatorShims_messages(JNIEnv* env, jclass) {
  return NativeBody<jobjectArray>(env, [&] {
    jclass string = env->FindClass("java/lang/String");
    RaiseIfJavaException(env);
    jobjectArray out = env->NewObjectArray(recorder().shown.GetSize(), string, 0);
    env->DeleteLocalRef(string);
    RaiseIfJavaException(env);
    CTypeConverter(env).FillJavaStringArray(recorder().shown, out);
    recorder().shown.RemoveAll();
    return out;
  });
}

}  // extern "C"
