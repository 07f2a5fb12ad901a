// Natives of CTranslator$ITranslatorNative: every lookup the application
// starts, suggestions, short translations, mini cards, paradigms and the
// morphology start. The translator is a borrowed handle of the engine root;
// what it finds reaches Java through the translation callback bridge.
#include "ILanguageWordsArray.h"
#include "ITranslator.h"
#include "NativeSupport.h"
#include "TranslatorCallbackJniBridge.h"

using namespace JniCppSupport;
using TavimoNamespace::CCardEntry;
using TavimoNamespace::CHistoryEntry;
using TavimoNamespace::ILanguageWordsArray;
using TavimoNamespace::ITranslator;

// JNI links a Java native method to C++ by its symbol name, so the class part and the method name
// must match the Java side letter for letter; _00024 is JNI's escape for the dollar sign of a
// nested class. An overloaded method also carries two underscores and its argument types: J for
// long, Z for boolean, _2 for the semicolon that ends a class name.
#define TRANSLATOR_NATIVE(type, name) ENGINE_NATIVE(type, CTranslator_00024ITranslatorNative, name)

namespace {

typedef Zent::CArray<Zent::CUnicodeString> CStrings;

// Passed by name to AskBool, AskInt, AskText and CallOn, whose lambdas then work on the pointer it
// yields. SetCallback and GetMinicard run under NativeBody and call it themselves.
ITranslator* translator(jlong handle) { return BorrowedFromHandle<ITranslator>(handle); }

// Java ints carry a LANGID in their low 16 bits.
LANGID languageOf(jint language) { return static_cast<LANGID>(language & 0xFFFF); }

// The pair whose two identifiers are 0: the translator takes the
// collection's current pair for it.
const CLanguagePair noPair(0, 0);

}  // namespace

TRANSLATOR_NATIVE(void, SetCallback)(JNIEnv* env, jclass, jlong h, jobject callback) {
  NativeBody<void>(env, [&] {
    // A bad handle changes nothing: the bridge is process-wide.
    ITranslator* t = translator(h);
    CTranslatorCallbackJniBridge& bridge = CTranslatorCallbackJniBridge::GetInstance();
    // The Java object goes into the bridge before the translator is given the bridge. The
    // translator is only told the bridge's address, so a null callback takes the same path: the
    // bridge receives the null and stays attached.
    bridge.SetJavaCallback(callback);
    t->SetCallback(&bridge, 0);
  });
}

// Takes no text from Java: the translator works on the edit line it knows itself, and only a yes
// or no crosses back.
TRANSLATOR_NATIVE(jboolean, TranslateEditLine)(JNIEnv* env, jclass, jlong h) {
  return AskBool(env, h, translator, [](ITranslator* t) { return t->TranslateEditLine(); });
}
TRANSLATOR_NATIVE(jboolean, CanTranslateEditLine)(JNIEnv* env, jclass, jlong h) {
  return AskBool(env, h, translator, [](ITranslator* t) { return t->CanTranslateEditLine(); });
}
TRANSLATOR_NATIVE(void, TranslateSelectedWord)(JNIEnv* env, jclass, jlong h) {
  CallOn(env, h, translator, [](ITranslator* t) { t->TranslateSelectedWord(); });
}
TRANSLATOR_NATIVE(void, TranslateTextFromWordList)(JNIEnv* env, jclass, jlong h) {
  CallOn(env, h, translator, [](ITranslator* t) { t->TranslateTextFromWordList(); });
}
// The two handles differ in ownership: h is borrowed from the engine, while words names an array
// held for Java. The array is passed by reference and is not released here.
TRANSLATOR_NATIVE(void, TranslateTextFromCard)(JNIEnv* env, jclass, jlong h, jlong words) {
  CallOn(env, h, translator, [&](ITranslator* t) {
    // Only an array the store holds, never a bare address.
    t->TranslateTextFromCard(*OwnedFromHandle<ILanguageWordsArray>(words));
  });
}
TRANSLATOR_NATIVE(void, TranslateWordFromCard)(JNIEnv* env, jclass, jlong h, jobject word, jobject pair) {
  CallOn(env, h, translator, [&](ITranslator* t) {
    CTavimoEngineTypeConverter convert(env);
    // Converted in a statement of its own, so the word is read before the pair. C++ leaves the
    // order open when both conversions stand as arguments of one call.
    TavimoNamespace::CLanguageWord native = convert.ToNativeLanguageWord(word);
    t->TranslateWordFromCard(native, convert.ToNativeLangPair(pair));
  });
}

// The overload without a pair. Its suffix spells long, String, String, and it differs from the
// next one only in passing noPair, so the current direction of the collection decides.
TRANSLATOR_NATIVE(jboolean, TranslateReference__JLjava_lang_String_2Ljava_lang_String_2)(
    JNIEnv* env, jclass, jlong h, jstring word, jstring dictionary) {
  return AskBool(env, h, translator, [&](ITranslator* t) {
    CTypeConverter convert(env);
    Zent::CUnicodeString heading = convert.ToUnicodeString(word);
    return t->TranslateReference(heading, convert.ToUnicodeString(dictionary), noPair);
  });
}
// The overload with an explicit pair needs the engine's converter, because CSimpleLangPair is an
// engine type; the plain CTypeConverter is used where only strings and string arrays cross.
TRANSLATOR_NATIVE(
    jboolean,
    TranslateReference__JLjava_lang_String_2Ljava_lang_String_2Lcom_zorim_mobile_android_tavimo_engine_internal_CSimpleLangPair_2)(
    JNIEnv* env, jclass, jlong h, jstring word, jstring dictionary, jobject pair) {
  return AskBool(env, h, translator, [&](ITranslator* t) {
    CTavimoEngineTypeConverter convert(env);
    Zent::CUnicodeString heading = convert.ToUnicodeString(word);
    Zent::CUnicodeString name = convert.ToUnicodeString(dictionary);
    return t->TranslateReference(heading, name, convert.ToNativeLangPair(pair));
  });
}

TRANSLATOR_NATIVE(jstring, TranslateAbbreviation)(JNIEnv* env, jclass, jlong h, jstring text, jstring dictionary) {
  return AskText(env, h, translator, [&](ITranslator* t) {
    CTypeConverter convert(env);
    Zent::CUnicodeString abbreviation = convert.ToUnicodeString(text);
    Zent::CUnicodeString name = convert.ToUnicodeString(dictionary);
    // Java sees only the text: empty when nothing was found.
    Zent::CUnicodeString article;
    // The text comes back through the third argument, so article must be declared before the call
    // and outlive it. It starts empty, which is what Java gets if the translator leaves it alone.
    t->TranslateAbbreviation(abbreviation, name, article);
    return article;
  });
}

TRANSLATOR_NATIVE(jboolean, TranslateHistoryEntryFromCard)(JNIEnv* env, jclass, jlong h) {
  return AskBool(env, h, translator, [](ITranslator* t) { return t->TranslateHistoryEntryFromCard(); });
}
TRANSLATOR_NATIVE(jboolean, TranslateHistoryEntry)(JNIEnv* env, jclass, jlong h, jobject entry) {
  return AskBool(env, h, translator, [&](ITranslator* t) {
    // The converter is a temporary that lives to the end of this full statement, so it outlasts
    // the translator call that uses its result. Splitting the line needs a named converter.
    return t->TranslateHistoryEntry(CTavimoEngineTypeConverter(env).ToNativeHistoryEntry(entry));
  });
}
TRANSLATOR_NATIVE(jboolean, TranslateCardEntry)(JNIEnv* env, jclass, jlong h, jobject entry) {
  return AskBool(env, h, translator, [&](ITranslator* t) {
    return t->TranslateCardEntry(CTavimoEngineTypeConverter(env).ToNativeCardEntry(entry));
  });
}
// A suggestion crosses as a card entry, with the same conversion as TranslateCardEntry; only the
// translator's method differs.
TRANSLATOR_NATIVE(jboolean, TranslateSuggestion)(JNIEnv* env, jclass, jlong h, jobject entry) {
  return AskBool(env, h, translator, [&](ITranslator* t) {
    return t->TranslateSuggestion(CTavimoEngineTypeConverter(env).ToNativeCardEntry(entry));
  });
}

namespace {

// Common body of both ShowSuggest overloads, which differ only in where flag comes from. The
// translator's number is returned unchanged, without being read as a count or an error here.
jint showSuggest(JNIEnv* env, jlong h, jstring word, jobject pair, bool flag) {
  return AskInt(env, h, translator, [&](ITranslator* t) {
    CTavimoEngineTypeConverter convert(env);
    Zent::CUnicodeString text = convert.ToUnicodeString(word);
    return t->ShowSuggest(text, convert.ToNativeLangPair(pair), flag);
  });
}

}  // namespace

TRANSLATOR_NATIVE(jint,
                  ShowSuggest__JLjava_lang_String_2Lcom_zorim_mobile_android_tavimo_engine_internal_CSimpleLangPair_2)(
    JNIEnv* env, jclass, jlong h, jstring word, jobject pair) {
  // Java callers that give no flag get false.
  return showSuggest(env, h, word, pair, false);
}
TRANSLATOR_NATIVE(jint,
                  ShowSuggest__JLjava_lang_String_2Lcom_zorim_mobile_android_tavimo_engine_internal_CSimpleLangPair_2Z)(
    JNIEnv* env, jclass, jlong h, jstring word, jobject pair, jboolean flag) {
  // A jboolean is an unsigned byte, so the comparison turns every nonzero value into true instead
  // of relying on exactly 1.
  return showSuggest(env, h, word, pair, flag != JNI_FALSE);
}
// Takes no flag, so the answer cannot depend on which ShowSuggest overload is called afterwards.
TRANSLATOR_NATIVE(jboolean, CanShowSuggest)(JNIEnv* env, jclass, jlong h, jstring word, jobject pair) {
  return AskBool(env, h, translator, [&](ITranslator* t) {
    CTavimoEngineTypeConverter convert(env);
    Zent::CUnicodeString text = convert.ToUnicodeString(word);
    return t->CanShowSuggest(text, convert.ToNativeLangPair(pair));
  });
}
TRANSLATOR_NATIVE(jint, ShowSuggestEditLine)(JNIEnv* env, jclass, jlong h) {
  return AskInt(env, h, translator, [](ITranslator* t) { return t->ShowSuggestEditLine(); });
}
TRANSLATOR_NATIVE(jboolean, CanShowSuggestEditLine)(JNIEnv* env, jclass, jlong h) {
  return AskBool(env, h, translator, [](ITranslator* t) { return t->CanShowSuggestEditLine(); });
}
TRANSLATOR_NATIVE(void, GetSuggestResults)(JNIEnv* env, jclass, jlong h, jstring word, jobject pair, jobject results) {
  CallOn(env, h, translator, [&](ITranslator* t) {
    CTavimoEngineTypeConverter convert(env);
    Zent::CUnicodeString text = convert.ToUnicodeString(word);
    // Suggestions are gathered natively first and copied to the Java list only after the
    // translator has returned. If it throws, results has not been touched.
    CStrings suggestions;
    t->GetSuggestResults(text, convert.ToNativeLangPair(pair), suggestions);
    convert.FillJavaStringList(suggestions, results);
  });
}

// The suffix __J means that the handle is the only argument. It is needed because the method is
// overloaded, and noPair stands in for the missing direction.
TRANSLATOR_NATIVE(jstring, GetNoDictionariesMessage__J)(JNIEnv* env, jclass, jlong h) {
  return AskText(env, h, translator, [](ITranslator* t) { return t->GetNoDictionariesMessage(noPair); });
}
TRANSLATOR_NATIVE(jstring, GetNoDictionariesMessage__JLcom_zorim_mobile_android_tavimo_engine_internal_CSimpleLangPair_2)(
    JNIEnv* env, jclass, jlong h, jobject pair) {
  return AskText(env, h, translator, [&](ITranslator* t) {
    return t->GetNoDictionariesMessage(CTavimoEngineTypeConverter(env).ToNativeLangPair(pair));
  });
}
TRANSLATOR_NATIVE(jboolean, SetBestDirectionForEditLine)(JNIEnv* env, jclass, jlong h) {
  return AskBool(env, h, translator, [](ITranslator* t) { return t->SetBestDirectionForEditLine(); });
}

TRANSLATOR_NATIVE(jstring, GetShortTranslation)(JNIEnv* env, jclass, jlong h, jobject entry) {
  return AskText(env, h, translator, [&](ITranslator* t) {
    return t->GetShortTranslation(CTavimoEngineTypeConverter(env).ToNativeHistoryEntry(entry));
  });
}
TRANSLATOR_NATIVE(jboolean, GetShortTranslations)(JNIEnv* env, jclass, jlong h, jobjectArray entries, jobject results) {
  return AskBool(env, h, translator, [&](ITranslator* t) {
    CTavimoEngineTypeConverter convert(env);
    Zent::CArray<CCardEntry> native;
    convert.FillNativeCardEntryArray(entries, native);
    CStrings translations;
    // The answer is kept until the list has been filled, so Java receives whatever translations
    // were gathered even when it is false. GetParadigmsAsHtml behaves differently and leaves its
    // lists alone on false.
    bool found = t->GetShortTranslations(native, translations);
    convert.FillJavaStringList(translations, results);
    return found;
  });
}
TRANSLATOR_NATIVE(jboolean, GetShortCard)(JNIEnv* env, jclass, jlong h, jobject entry, jobject card) {
  return AskBool(env, h, translator, [&](ITranslator* t) {
    CTavimoEngineTypeConverter convert(env);
    TavimoNamespace::CShortCard shortCard;
    bool found = t->GetShortCard(convert.ToNativeHistoryEntry(entry), shortCard);
    // Also on false: Java then reads empty texts and the pair 0/0.
    convert.FillJavaShortCard(shortCard, card);
    return found;
  });
}
TRANSLATOR_NATIVE(jint, GetCards)(JNIEnv* env, jclass, jlong h, jstring text, jobject pair, jobject parameters,
                                  jobject cards) {
  return AskInt(env, h, translator, [&](ITranslator* t) {
    CTavimoEngineTypeConverter convert(env);
    Zent::CUnicodeString query = convert.ToUnicodeString(text);
    CLanguagePair direction = convert.ToNativeLangPair(pair);
    TavimoNamespace::CCardsParameters options = convert.ToNativeCardsParameters(parameters);
    Zent::CArray<CCardEntry> entries;
    // The entries are an output and stand before the options in the translator's call, unlike the
    // Java order, where the list comes last.
    int code = t->GetCards(query, direction, entries, options);
    // The old contents go only after GetCards has returned, so an exception there keeps them. From
    // here on the list mirrors entries whatever the code says: with no entries, Java is left with
    // an empty list.
    convert.ClearJavaList(cards);
    for (int i = 0; i < entries.GetSize(); ++i) {
      // A JNI local reference otherwise lasts until the native method returns. Holding it in a
      // guard inside the loop keeps one entry's reference at a time, so a long result does not
      // fill the local reference table.
      CLocalRef element(env, convert.ToCardEntry(entries[i]));
      convert.AddToJavaList(cards, element.Get());
    }
    // This is the translator's code, not the number of cards; Java learns the number from the
    // list's size.
    return code;
  });
}
// Returns an object, so it runs directly under NativeBody. The handle is resolved before anything
// is converted, so a bad one is refused before the Java arguments are read.
TRANSLATOR_NATIVE(jobject, GetMinicard)(JNIEnv* env, jclass, jlong h, jobject entry, jobject parameters) {
  return NativeBody<jobject>(env, [&] {
    ITranslator* t = translator(h);
    CTavimoEngineTypeConverter convert(env);
    CHistoryEntry word = convert.ToNativeHistoryEntry(entry);
    TavimoNamespace::CMinicard minicard;
    t->GetMinicard(word, convert.ToNativeMinicardParameters(parameters), minicard);
    // No result of GetMinicard is looked at: the Java object is made from minicard as the
    // translator left it, filled or still as constructed.
    return convert.ToJavaMinicard(minicard);
  });
}
// Converts the entry and parameters as GetMinicard does, but returns finished text. A null text is
// replaced by an empty string here and never reaches the converter.
TRANSLATOR_NATIVE(jstring, GetMinicardAsHtml)(JNIEnv* env, jclass, jlong h, jobject entry, jobject parameters,
                                              jstring text) {
  return AskText(env, h, translator, [&](ITranslator* t) {
    CTavimoEngineTypeConverter convert(env);
    CHistoryEntry word = convert.ToNativeHistoryEntry(entry);
    TavimoNamespace::CMinicardParameters options = convert.ToNativeMinicardParameters(parameters);
    // The text shown without a translation is optional.
    Zent::CUnicodeString noTranslation = text ? convert.ToUnicodeString(text) : Zent::CUnicodeString();
    return t->GetMinicardAsHtml(word, options, noTranslation);
  });
}

TRANSLATOR_NATIVE(jboolean, HasParadigms)(JNIEnv* env, jclass, jlong h, jstring word, jint language) {
  return AskBool(env, h, translator, [&](ITranslator* t) {
    // languageOf drops the upper half of the int: 0x10409 reaches the translator as 0x0409, and -1
    // as 0xFFFF.
    return t->HasParadigms(CTypeConverter(env).ToUnicodeString(word), languageOf(language));
  });
}
TRANSLATOR_NATIVE(jboolean, GetParadigmsAsHtml)(JNIEnv* env, jclass, jlong h, jstring word, jint language,
                                                jobject names, jobject pages) {
  return AskBool(env, h, translator, [&](ITranslator* t) {
    CTypeConverter convert(env);
    CStrings html;
    CStrings titles;
    // The translator fills pages first and titles second, while the Java signature has names
    // before pages. Both arrays have the same type, so a swap would compile and go unnoticed. On
    // false the method leaves before either Java list is touched.
    if (!t->GetParadigmsAsHtml(convert.ToUnicodeString(word), languageOf(language), html, titles)) return false;
    convert.FillJavaStringList(titles, names);
    convert.FillJavaStringList(html, pages);
    return true;
  });
}
// The folder names are copied into a native array that lives only for this call. Nothing is
// returned, so Java gets no result value that tells whether the start worked.
TRANSLATOR_NATIVE(void, InitMorphologyEngine)(JNIEnv* env, jclass, jlong h, jobjectArray folders) {
  CallOn(env, h, translator, [&](ITranslator* t) {
    CStrings paths;
    CTypeConverter(env).FillUnicodeStringArray(folders, paths);
    t->InitMorphologyEngine(paths);
  });
}
// The language is cut to its low 16 bits as in HasParadigms, so both methods ask about the same
// language for the same Java int.
TRANSLATOR_NATIVE(jstring, GetMorphologyDictionaryFileName)(JNIEnv* env, jclass, jlong h, jint language) {
  return AskText(env, h, translator,
                 [&](ITranslator* t) { return t->GetMorphologyDictionaryFileName(languageOf(language)); });
}
