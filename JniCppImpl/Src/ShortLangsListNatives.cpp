// Natives of CShortLangsList$IShortLangsListNative: the recently used
// language pairs and the short list offered for quick switching. The list
// is a borrowed handle of the engine root.
#include "IShortLangsList.h"
#include "NativeSupport.h"
#include "Refusal.h"

using namespace JniCppSupport;
using TavimoNamespace::IShortLangsList;

#define SHORT_LIST_NATIVE(type, name) ENGINE_NATIVE(type, CShortLangsList_00024IShortLangsListNative, name)

namespace {

// The list belongs to the engine root, and nothing here releases it. The root's Reset forgets
// borrowed handles, so Java must fetch this one again afterwards.
IShortLangsList* list(jlong handle) { return BorrowedFromHandle<IShortLangsList>(handle); }

// A place of the short list from Java: one outside it is refused here.
int shortIndex(const IShortLangsList* l, jint index) {
  // Checked against the count at the time of the call: with four pairs in the list, 0 to 3 pass,
  // and 4 or -1 is refused.
  RequireIndex(index, l->Count(), "the short list's languages");
  return static_cast<int>(index);
}

// The place that stands for the collection's current pair.
const int currentPair = -1;

}  // namespace

SHORT_LIST_NATIVE(void, SetLimits)(JNIEnv* env, jclass, jlong h, jint recent, jint shortLimit) {
  NativeBody<void>(env, [&] { list(h)->SetLimits(static_cast<int>(recent), static_cast<int>(shortLimit)); });
}
SHORT_LIST_NATIVE(jboolean, LoadConfiguration)(JNIEnv* env, jclass, jlong h) {
  return AskBool(env, h, list, [](IShortLangsList* l) { return l->LoadConfiguration(); });
}
SHORT_LIST_NATIVE(void, SaveConfiguration)(JNIEnv* env, jclass, jlong h) {
  NativeBody<void>(env, [&] { list(h)->SaveConfiguration(); });
}
SHORT_LIST_NATIVE(jint, Count)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jint>(env, [&] { return static_cast<jint>(list(h)->Count()); });
}
SHORT_LIST_NATIVE(jobject, LanguagePair)(JNIEnv* env, jclass, jlong h, jint index) {
  return NativeBody<jobject>(env, [&] {
    // The list is resolved once, so the index is checked against the same object that is then
    // read.
    IShortLangsList* l = list(h);
    return CTavimoEngineTypeConverter(env).ToSimpleLangPair(l->LanguagePair(shortIndex(l, index)));
  });
}
SHORT_LIST_NATIVE(jboolean, SetLanguagePair__J)(JNIEnv* env, jclass, jlong h) {
  return AskBool(env, h, list, [](IShortLangsList* l) { return l->SetLanguagePair(currentPair); });
}
SHORT_LIST_NATIVE(jboolean, SetLanguagePair__JI)(JNIEnv* env, jclass, jlong h, jint index) {
  // The index is passed on without shortIndex, which would refuse -1, the place of the current
  // pair; giving -1 here does the same as the overload without an index.
  return AskBool(env, h, list, [&](IShortLangsList* l) { return l->SetLanguagePair(static_cast<int>(index)); });
}
SHORT_LIST_NATIVE(jboolean, HasActiveAndEnabledDictionaries)(JNIEnv* env, jclass, jlong h, jint index) {
  // Here -1 does not stand for the current pair: shortIndex lets only places of the list through.
  return AskBool(env, h, list,
                 [&](IShortLangsList* l) { return l->HasActiveAndEnabledDictionaries(shortIndex(l, index)); });
}
SHORT_LIST_NATIVE(jboolean, HasActiveInvertedLanguagePair)(JNIEnv* env, jclass, jlong h) {
  return AskBool(env, h, list, [](IShortLangsList* l) { return l->HasActiveInvertedLanguagePair(); });
}
SHORT_LIST_NATIVE(jboolean, IsFull)(JNIEnv* env, jclass, jlong h) {
  return AskBool(env, h, list, [](IShortLangsList* l) { return l->IsFull(); });
}
SHORT_LIST_NATIVE(jboolean, Update)(JNIEnv* env, jclass, jlong h) {
  // The flag is fixed at false, so Java cannot choose it.
  return AskBool(env, h, list, [](IShortLangsList* l) { return l->Update(false); });
}
SHORT_LIST_NATIVE(jint, GetMostRecentlyUsedLanguagesCount)(JNIEnv* env, jclass, jlong h) {
  // Builds the whole list only to measure it, and the fill native builds it again. If the recent
  // pairs change between the two calls, the array made from this count no longer fits.
  return ListCount<CLanguagePair>(env, [&](CLanguagePairArray& pairs) { list(h)->GetMostRecentlyUsedLanguages(pairs); });
}
SHORT_LIST_NATIVE(void, GetMostRecentlyUsedLanguages)(JNIEnv* env, jclass, jlong h, jobjectArray out) {
  NativeBody<void>(env, [&] {
    // The pairs are collected before the Java array is touched. FillList is not used because the
    // operation has no boolean to return.
    CLanguagePairArray pairs;
    list(h)->GetMostRecentlyUsedLanguages(pairs);
    // The Java array must have the length that the count native gave.
    CTavimoEngineTypeConverter(env).FillSimpleLangPairArray(pairs, out);
  });
}
