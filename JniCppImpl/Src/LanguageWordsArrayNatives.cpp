// Natives of CLanguageWordsArray$ILanguageWordsArrayNative: a query text
// word by word with each word's language, read and changed from Java. The
// arrays are owned handles made by the engine root and kept by the store.
#include "ILanguageWordsArray.h"
#include "NativeSupport.h"
#include "Refusal.h"

using namespace JniCppSupport;
using TavimoNamespace::CLanguageWord;
using TavimoNamespace::ILanguageWordsArray;

#define WORDS_NATIVE(type, name) ENGINE_NATIVE(type, CLanguageWordsArray_00024ILanguageWordsArrayNative, name)

namespace {

// The resolver that CallOn, AskBool and AskText are given. Each native looks its handle up anew
// and keeps no pointer between calls.
ILanguageWordsArray* words(jlong handle) { return OwnedFromHandle<ILanguageWordsArray>(handle); }

// Keeps the low 16 bits of Java's int, so a sign or any higher bits are dropped: -1 becomes
// 0xFFFF.
LANGID languageOf(jint language) { return static_cast<LANGID>(language & 0xFFFF); }

// Indexes come from Java: one outside the words is refused here, before
// any engine operation reads or writes the place.
int wordIndex(const ILanguageWordsArray* array, jint index) {
  // The size is read at the time of the call, so an index that was good before DeleteAll or
  // DeleteEmptyWords may be refused after it. With three words, 0 to 2 pass; with none, even 0 is
  // refused.
  RequireIndex(index, array->Size(), "the array's words");
  return static_cast<int>(index);
}

jobject wordAt(JNIEnv* env, jlong handle, jint index) {
  return NativeBody<jobject>(env, [&] {
    ILanguageWordsArray* array = words(handle);
    // The result of GetAt is dereferenced at once, so the index has to be checked first; as an
    // argument, wordIndex runs before GetAt is entered.
    return CTavimoEngineTypeConverter(env).ToSimpleLanguageWord(*array->GetAt(wordIndex(array, index)));
  });
}

template <class Get>
jbooleanArray languageSet(JNIEnv* env, jlong handle, const Get& get) {
  return NativeBody<jbooleanArray>(env, [&] {
    // The set is held as a local value, so the conversion to a Java array does not depend on what
    // the getter worked with.
    const TavimoNamespace::CLanguageSet set = get(words(handle));
    return CTypeConverter(env).CreateJavaBoolArray(set, 0);
  });
}

}  // namespace

WORDS_NATIVE(jint, Size)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jint>(env, [&] { return static_cast<jint>(words(h)->Size()); });
}
WORDS_NATIVE(jboolean, SetText)(JNIEnv* env, jclass, jlong h, jstring text, jobject pair) {
  // Text and pair are both converted before the array is asked to change, so a conversion that
  // throws leaves the words as they were.
  return AskBool(env, h, words, [&](ILanguageWordsArray* array) {
    CTavimoEngineTypeConverter convert(env);
    Zent::CUnicodeString value = convert.ToUnicodeString(text);
    return array->SetText(value, convert.ToNativeLangPair(pair));
  });
}
WORDS_NATIVE(void, SetWordLanguage)(JNIEnv* env, jclass, jlong h, jint index, jint language) {
  CallOn(env, h, words,
         [&](ILanguageWordsArray* array) { array->SetWordLanguage(wordIndex(array, index), languageOf(language)); });
}
WORDS_NATIVE(jobject, GetAt)(JNIEnv* env, jclass, jlong h, jint index) { return wordAt(env, h, index); }
// The same as GetAt with index 0, which means that an empty array is refused here rather than
// answered with null.
WORDS_NATIVE(jobject, First)(JNIEnv* env, jclass, jlong h) { return wordAt(env, h, 0); }
// CallOn resolves the target and the lambda resolves the source, both before Copy starts, so a
// refused source handle leaves the target unchanged.
WORDS_NATIVE(void, Copy)(JNIEnv* env, jclass, jlong h, jlong source) {
  // The source too only as an array the store holds.
  CallOn(env, h, words, [&](ILanguageWordsArray* array) { array->Copy(*words(source)); });
}
WORDS_NATIVE(void, Add)(JNIEnv* env, jclass, jlong h, jobject word, jboolean space) {
  CallOn(env, h, words, [&](ILanguageWordsArray* array) {
    array->Add(CTavimoEngineTypeConverter(env).ToNativeLanguageWord(word), space != JNI_FALSE);
  });
}
WORDS_NATIVE(void, DeleteAll)(JNIEnv* env, jclass, jlong h) {
  CallOn(env, h, words, [](ILanguageWordsArray* array) { array->DeleteAll(); });
}
WORDS_NATIVE(void, DeleteEmptyWords)(JNIEnv* env, jclass, jlong h) {
  CallOn(env, h, words, [](ILanguageWordsArray* array) { array->DeleteEmptyWords(); });
}
WORDS_NATIVE(void, SetWord)(JNIEnv* env, jclass, jlong h, jint index, jobject word) {
  CallOn(env, h, words, [&](ILanguageWordsArray* array) {
    // The index is checked in a statement of its own so that a bad one is refused before the word
    // is converted. Within a single argument list, C++ would leave the order of the two open.
    const int at = wordIndex(array, index);
    array->SetWord(at, CTavimoEngineTypeConverter(env).ToNativeLanguageWord(word));
  });
}
WORDS_NATIVE(jstring, GetText)(JNIEnv* env, jclass, jlong h, jint language) {
  // The language goes through the same 16-bit mask as in SetWordLanguage, so one Java value
  // selects the same language in both.
  return AskText(env, h, words, [&](ILanguageWordsArray* array) { return array->GetText(languageOf(language)); });
}
WORDS_NATIVE(jobject, GetMainLanguage)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jobject>(env, [&] { return CTavimoEngineTypeConverter(env).ToSimpleLangPair(words(h)->GetMainLanguage()); });
}
WORDS_NATIVE(void, SetMainLanguage)(JNIEnv* env, jclass, jlong h, jobject pair) {
  CallOn(env, h, words, [&](ILanguageWordsArray* array) {
    array->SetMainLanguage(CTavimoEngineTypeConverter(env).ToNativeLangPair(pair));
  });
}
// Beyond the recorded words there is no space: false, not an error.
WORDS_NATIVE(jboolean, HasSpace)(JNIEnv* env, jclass, jlong h, jint index) {
  return AskBool(env, h, words, [&](ILanguageWordsArray* array) {
    // The order of the tests matters: && stops at the first false, so the engine is asked only
    // about places inside the array. With three words, 2 is passed on, while -1 and 3 give false
    // without reaching HasSpace. For that reason wordIndex, which refuses, is not used.
    return index >= 0 && index < array->Size() && array->HasSpace(static_cast<int>(index));
  });
}
WORDS_NATIVE(jbooleanArray, GetLanguagesUnion)(JNIEnv* env, jclass, jlong h) {
  return languageSet(env, h, [](ILanguageWordsArray* array) { return array->GetLanguagesUnion(); });
}
WORDS_NATIVE(jbooleanArray, GetBestLanguages)(JNIEnv* env, jclass, jlong h) {
  return languageSet(env, h, [](ILanguageWordsArray* array) { return array->GetBestLanguages(); });
}
