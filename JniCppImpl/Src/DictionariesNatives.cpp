// Natives of CDictionaries$IDictionariesNative: the engine's dictionary
// collection, a borrowed handle of the engine root.
#include "DictionariesCallbackJniBridge.h"
#include "IDictionaries.h"
#include "NativeSupport.h"
#include "Refusal.h"

using namespace JniCppSupport;
using TavimoNamespace::IDictionaries;

// Gives Java the engine's dictionary collection: its configuration, languages, groups,
// dictionaries and sound files. A native resolves the borrowed collection handle, converts names,
// pairs or language numbers, and passes the call on. Lists take two calls: a count native tells
// Java how large an array to make, then a fill native builds the list again and copies it into
// that array. Group and Dictionary differ from the rest in returning new handles that Java owns.
// Changes are reported through one process-wide bridge set by SetCallback.
#define COLLECTION_NATIVE(type, name) ENGINE_NATIVE(type, CDictionaries_00024IDictionariesNative, name)

namespace {

// The collection belongs to the engine root, so nothing here takes or releases a reference to it.
IDictionaries* collection(jlong handle) { return BorrowedFromHandle<IDictionaries>(handle); }

// Java has no unsigned 16-bit integer apart from char, so languages travel as jint and only the
// low 16 bits count: 0x0409 stays 0x0409, 0x10409 also becomes 0x0409, and -1 becomes 0xFFFF.
LANGID languageOf(jint language) { return static_cast<LANGID>(language & 0xFFFF); }

typedef Zent::CArray<Zent::CUnicodeString> CStrings;

// The fill natives: the caller sized the array with the count native.
template <class Fill>
jboolean fillStrings(JNIEnv* env, jobjectArray out, const Fill& fill) {
  // Gives FillList two steps: fill collects the strings in a native list and reports success, and
  // the lambda copies that list into the Java array.
  return FillList<Zent::CUnicodeString>(env, fill, [&](const CStrings& l) { CTypeConverter(env).FillJavaStringArray(l, out); });
}

// The same two steps for language pairs, which need the engine's own converter because the array
// elements are Java pair objects.
template <class Fill>
jboolean fillPairs(JNIEnv* env, jobjectArray out, const Fill& fill) {
  return FillList<CLanguagePair>(
      env, fill, [&](const CLanguagePairArray& l) { CTavimoEngineTypeConverter(env).FillSimpleLangPairArray(l, out); });
}

// Language identifiers, as many as the Java array holds (no more than the list).
template <class Fill>
jboolean fillLanguages(JNIEnv* env, jintArray out, const Fill& fill) {
  return FillList<LANGID>(env, fill, [&](const Zent::CArray<LANGID>& l) { CTypeConverter(env).FillJavaIntArray(l, out, 0); });
}

// Resolves the collection, converts the pair and turns the bool of test into a jboolean. It serves
// SetCurrentLanguagePair too, so test may change the collection and must run exactly once.
template <class Test>
jboolean testPair(JNIEnv* env, jlong h, jobject pair, const Test& test) {
  return NativeBody<jboolean>(env, [&] {
    IDictionaries* c = collection(h);
    return JavaBool(test(c, CTavimoEngineTypeConverter(env).ToNativeLangPair(pair)));
  });
}

}  // namespace

COLLECTION_NATIVE(void, SetCallback)(JNIEnv* env, jclass, jlong h, jobject callback) {
  NativeBody<void>(env, [&] {
    // Resolved before the bridge is touched. The bridge is shared by the whole process, so a bad
    // handle must not replace the callback in use.
    IDictionaries* c = collection(h);
    // The collection always holds the bridge; a null callback only silences it.
    CDictionariesCallbackJniBridge& bridge = CDictionariesCallbackJniBridge::GetInstance();
    // The Java object goes into the bridge before the collection gets the bridge, so a
    // notification sent from within SetCallback already reaches the new receiver. A later call
    // replaces the receiver for the whole process.
    bridge.SetJavaCallback(callback);
    c->SetCallback(&bridge);
  });
}

COLLECTION_NATIVE(void, LoadConfiguration)(JNIEnv* env, jclass, jlong h) {
  NativeBody<void>(env, [&] { collection(h)->LoadConfiguration(); });
}

COLLECTION_NATIVE(void, SaveConfiguration)(JNIEnv* env, jclass, jlong h) {
  NativeBody<void>(env, [&] { collection(h)->SaveConfiguration(); });
}

COLLECTION_NATIVE(void, LoadFromFolders)(JNIEnv* env, jclass, jlong h, jobjectArray folders) {
  NativeBody<void>(env, [&] {
    IDictionaries* c = collection(h);
    CStrings list;
    // The whole Java array becomes a native list before loading starts, so the collection never
    // works on a partly read list of folders.
    CTypeConverter(env).FillUnicodeStringArray(folders, list);
    c->LoadFromFolders(list);
  });
}

COLLECTION_NATIVE(void, EnableLanguage)(JNIEnv* env, jclass, jlong h, jint language, jboolean enable) {
  NativeBody<void>(env, [&] { collection(h)->EnableLanguage(languageOf(language), enable != 0); });
}

COLLECTION_NATIVE(jboolean, IsLanguageEnabled)(JNIEnv* env, jclass, jlong h, jint language) {
  return NativeBody<jboolean>(env, [&] { return JavaBool(collection(h)->IsLanguageEnabled(languageOf(language))); });
}

COLLECTION_NATIVE(jboolean, HasLanguagePair)(JNIEnv* env, jclass, jlong h, jobject pair) {
  return testPair(env, h, pair, [](IDictionaries* c, const CLanguagePair& p) { return c->HasLanguagePair(p); });
}

COLLECTION_NATIVE(jobject, GetCurrentLanguagePair)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jobject>(env, [&] {
    return CTavimoEngineTypeConverter(env).ToSimpleLangPair(collection(h)->GetCurrentLanguagePair());
  });
}

// A setter with an answer: the collection itself says whether it took the pair, and that bool goes
// back to Java unchanged.
COLLECTION_NATIVE(jboolean, SetCurrentLanguagePair)(JNIEnv* env, jclass, jlong h, jobject pair) {
  return testPair(env, h, pair, [](IDictionaries* c, const CLanguagePair& p) { return c->SetCurrentLanguagePair(p); });
}

COLLECTION_NATIVE(jboolean, SetDefaultActiveLanguagePair)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jboolean>(env, [&] { return JavaBool(collection(h)->SetDefaultActiveLanguagePair()); });
}

COLLECTION_NATIVE(jboolean, IsCurrentLanguageEnabled)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jboolean>(env, [&] { return JavaBool(collection(h)->IsCurrentLanguageEnabled()); });
}

// One converter serves both directions, Java pair to native and the engine's choice back to a Java
// object. Whatever pair the engine returns is converted, with no test here for a pair that stands
// for no match.
COLLECTION_NATIVE(jobject, GetBestEnabledLanguagePairByHeadingsLanguage)(JNIEnv* env, jclass, jlong h, jobject pair,
                                                                       jint language) {
  return NativeBody<jobject>(env, [&] {
    IDictionaries* c = collection(h);
    CTavimoEngineTypeConverter convert(env);
    return convert.ToSimpleLangPair(
        c->GetBestEnabledLanguagePairByHeadingsLanguage(convert.ToNativeLangPair(pair), languageOf(language)));
  });
}

// Differs from the headings version only in the engine method called. A change to how the pair or
// the language is converted belongs in both.
COLLECTION_NATIVE(jobject, GetBestEnabledLanguagePairByContentsLanguage)(JNIEnv* env, jclass, jlong h, jobject pair,
                                                                       jint language) {
  return NativeBody<jobject>(env, [&] {
    IDictionaries* c = collection(h);
    CTavimoEngineTypeConverter convert(env);
    return convert.ToSimpleLangPair(
        c->GetBestEnabledLanguagePairByContentsLanguage(convert.ToNativeLangPair(pair), languageOf(language)));
  });
}

// The collection handle is borrowed, but the result is stored as an owned handle, the kind the
// CDictionariesGroup natives read. It keeps the group for Java until Java gives it up.
COLLECTION_NATIVE(jlong, Group)(JNIEnv* env, jclass, jlong h, jobject pair) {
  return NativeBody<jlong>(env, [&] {
    IDictionaries* c = collection(h);
    return StoreHandle(c->Group(CTavimoEngineTypeConverter(env).ToNativeLangPair(pair)));
  });
}

// The J after the double underscore is the argument list of this overload, the handle alone. The
// suffix keeps it apart from the overload that takes a pair.
COLLECTION_NATIVE(jboolean, HasEnabledDictionaries__J)(JNIEnv* env, jclass, jlong h) {
  return NativeBody<jboolean>(env, [&] { return JavaBool(collection(h)->HasEnabledDictionaries()); });
}

// The suffix spells the handle and the full name of the Java pair class, with _ for each slash and
// _2 for the closing semicolon. Moving or renaming that class changes the name this function must
// have.
COLLECTION_NATIVE(jboolean, HasEnabledDictionaries__JLcom_zorim_mobile_android_tavimo_engine_internal_CSimpleLangPair_2)(
    JNIEnv* env, jclass, jlong h, jobject pair) {
  return testPair(env, h, pair, [](IDictionaries* c, const CLanguagePair& p) { return c->HasEnabledDictionaries(p); });
}

COLLECTION_NATIVE(jboolean, HasActiveAndEnabledDictionaries)(JNIEnv* env, jclass, jlong h, jobject pair) {
  return testPair(env, h, pair,
                  [](IDictionaries* c, const CLanguagePair& p) { return c->HasActiveAndEnabledDictionaries(p); });
}

COLLECTION_NATIVE(jboolean, HasDictionary)(JNIEnv* env, jclass, jlong h, jstring name) {
  return NativeBody<jboolean>(env, [&] {
    IDictionaries* c = collection(h);
    return JavaBool(c->HasDictionary(CTypeConverter(env).ToUnicodeString(name)));
  });
}

COLLECTION_NATIVE(jlong, Dictionary)(JNIEnv* env, jclass, jlong h, jstring name) {
  return NativeBody<jlong>(env, [&] {
    IDictionaries* c = collection(h);
    // Converted once, so the check, the error text and the lookup all use the same string.
    Zent::CUnicodeString n = CTypeConverter(env).ToUnicodeString(name);
    // A name the collection does not have is an error, not a handle 0.
    if (!c->HasDictionary(n)) Refuse(L"no dictionary named \"" + n + L"\" in the collection");
    // Reached only for a name the collection has just confirmed. The handle is owned by Java and
    // is read by the CDictionary natives.
    return StoreHandle(c->Dictionary(n));
  });
}

// Builds the full list only to count it. The number fits the array of the following
// GetDictionaryNames call only while the collection stays the same in between.
COLLECTION_NATIVE(jint, GetDictionaryNamesCount)(JNIEnv* env, jclass, jlong h) {
  return ListCount<Zent::CUnicodeString>(env, [&](CStrings& list) { collection(h)->GetDictionaryNames(list); });
}

COLLECTION_NATIVE(void, GetDictionaryNames)(JNIEnv* env, jclass, jlong h, jobjectArray out) {
  fillStrings(env, out, [&](CStrings& list) {
    collection(h)->GetDictionaryNames(list);
    // This engine call is treated as one that cannot report failure, so the lambda supplies the
    // bool that fillStrings needs. The native is void and drops the result.
    return true;
  });
}

COLLECTION_NATIVE(void, DeleteDictionaries)(JNIEnv* env, jclass, jlong h, jobjectArray names) {
  NativeBody<void>(env, [&] {
    IDictionaries* c = collection(h);
    CStrings list;
    // The names are copied out of Java before the first deletion, so an array that cannot be read
    // leaves the collection as it was.
    CTypeConverter(env).FillUnicodeStringArray(names, list);
    c->DeleteDictionaries(list);
  });
}

// Meant for names outside the collection, so there is no HasDictionary check here, in contrast to
// the Dictionary native.
COLLECTION_NATIVE(jstring, GetIconCommonNameForNonInstalledDictionary)(JNIEnv* env, jclass, jlong h, jstring name) {
  return NativeBody<jstring>(env, [&] {
    IDictionaries* c = collection(h);
    CTypeConverter convert(env);
    return convert.ToJavaString(c->GetIconCommonNameForNonInstalledDictionary(convert.ToUnicodeString(name)));
  });
}

// The engine's bool is dropped here and only the list size counts. Java learns about success from
// the fill native, which returns that bool.
COLLECTION_NATIVE(jint, GetUsedSoundFileNamesCount)(JNIEnv* env, jclass, jlong h) {
  return ListCount<Zent::CUnicodeString>(env, [&](CStrings& list) { collection(h)->GetUsedSoundFileNames(list); });
}

COLLECTION_NATIVE(jboolean, GetUsedSoundFileNames)(JNIEnv* env, jclass, jlong h, jobjectArray out) {
  return fillStrings(env, out, [&](CStrings& list) { return collection(h)->GetUsedSoundFileNames(list); });
}

// The sound name is converted again in the fill native, so Java must pass the same name to both
// calls or the count will not fit the list.
COLLECTION_NATIVE(jint, GetDictionariesBeingUsedSoundFileCount)(JNIEnv* env, jclass, jlong h, jstring sound) {
  return ListCount<Zent::CUnicodeString>(env, [&](CStrings& list) {
    IDictionaries* c = collection(h);
    c->GetDictionariesBeingUsedSoundFile(CTypeConverter(env).ToUnicodeString(sound), list);
  });
}

COLLECTION_NATIVE(jboolean, GetDictionariesBeingUsedSoundFile)(JNIEnv* env, jclass, jlong h, jstring sound,
                                                             jobjectArray out) {
  return fillStrings(env, out, [&](CStrings& list) {
    IDictionaries* c = collection(h);
    // The list is the engine's output argument and the bool its verdict. Both are needed: the list
    // fills the array and the bool becomes the result.
    return c->GetDictionariesBeingUsedSoundFile(CTypeConverter(env).ToUnicodeString(sound), list);
  });
}

COLLECTION_NATIVE(void, DeleteUnusedSoundFilesFromFolder)(JNIEnv* env, jclass, jlong h, jstring folder) {
  NativeBody<void>(env, [&] {
    IDictionaries* c = collection(h);
    c->DeleteUnusedSoundFilesFromFolder(CTypeConverter(env).ToUnicodeString(folder));
  });
}

// Counts pairs, not single languages, so the array made from this number must hold Java pair
// objects.
COLLECTION_NATIVE(jint, GetAllLanguagesCount)(JNIEnv* env, jclass, jlong h) {
  return ListCount<CLanguagePair>(env, [&](CLanguagePairArray& list) { collection(h)->GetAllLanguages(list); });
}

COLLECTION_NATIVE(jboolean, GetAllLanguages)(JNIEnv* env, jclass, jlong h, jobjectArray out) {
  return fillPairs(env, out, [&](CLanguagePairArray& list) { return collection(h)->GetAllLanguages(list); });
}

COLLECTION_NATIVE(jint, GetEnabledLanguagesCount)(JNIEnv* env, jclass, jlong h) {
  return ListCount<CLanguagePair>(env, [&](CLanguagePairArray& list) { collection(h)->GetEnabledLanguages(list); });
}

COLLECTION_NATIVE(jboolean, GetEnabledLanguages)(JNIEnv* env, jclass, jlong h, jobjectArray out) {
  return fillPairs(env, out, [&](CLanguagePairArray& list) { return collection(h)->GetEnabledLanguages(list); });
}

// The all, enabled and active natives share one shape and differ in the engine query. A count must
// be used only with the fill native of the same query, since the lists may differ in length.
COLLECTION_NATIVE(jint, GetActiveLanguagesCount)(JNIEnv* env, jclass, jlong h) {
  return ListCount<CLanguagePair>(env, [&](CLanguagePairArray& list) { collection(h)->GetActiveLanguages(list); });
}

COLLECTION_NATIVE(jboolean, GetActiveLanguages)(JNIEnv* env, jclass, jlong h, jobjectArray out) {
  return fillPairs(env, out, [&](CLanguagePairArray& list) { return collection(h)->GetActiveLanguages(list); });
}

// Headings languages are single identifiers, not pairs, so the matching fill native takes an int
// array.
COLLECTION_NATIVE(jint, GetEnabledHeadingsLanguagesCount)(JNIEnv* env, jclass, jlong h) {
  return ListCount<LANGID>(env, [&](Zent::CArray<LANGID>& list) { collection(h)->GetEnabledHeadingsLanguages(list); });
}

COLLECTION_NATIVE(jboolean, GetEnabledHeadingsLanguages)(JNIEnv* env, jclass, jlong h, jintArray out) {
  return fillLanguages(env, out,
                       [&](Zent::CArray<LANGID>& list) { return collection(h)->GetEnabledHeadingsLanguages(list); });
}

COLLECTION_NATIVE(jint, GetEnabledContentsLanguagesForHeadingsLanguageCount)(JNIEnv* env, jclass, jlong h,
                                                                           jint headings) {
  return ListCount<LANGID>(env, [&](Zent::CArray<LANGID>& list) {
    // The identifier is cut to 16 bits here and in the fill native alike, so both calls ask about
    // the same headings language.
    collection(h)->GetEnabledContentsLanguagesForHeadingsLanguage(languageOf(headings), list);
  });
}

COLLECTION_NATIVE(jboolean, GetEnabledContentsLanguagesForHeadingsLanguage)(JNIEnv* env, jclass, jlong h, jint headings,
                                                                          jintArray out) {
  return fillLanguages(env, out, [&](Zent::CArray<LANGID>& list) {
    return collection(h)->GetEnabledContentsLanguagesForHeadingsLanguage(languageOf(headings), list);
  });
}
