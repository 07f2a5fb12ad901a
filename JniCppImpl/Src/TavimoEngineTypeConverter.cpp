/*
 * Converts the engine's value records to and from their Java counterparts through JNI. The
 * file-level holders describe Java classes, fields and constructors, and the methods share them
 * together with the environment pointer m_env. Going to Java, the inner strings and language pairs
 * are made first as owned local references and handed to a constructor, which yields the finished
 * object. Coming back, each object is checked for null, its fields are read, and native values are
 * built from them. Array forms repeat the single-record conversion per element, so a change to one
 * record's layout belongs in its single converter.
 */
#include "TavimoEngineTypeConverter.h"

#include "JniCPtrStorage.h"
#include "JniCppSupport.h"

namespace JniCppSupport {

namespace {

using namespace JavaClassNames;
using namespace JavaSignatures;

// Each class holder is defined before the fields and constructors that take it as an argument,
// because initialisers within one source file run in order of definition. Moving a field above its
// class would hand it an object that is not yet constructed.
CJavaClass g_simpleLangPair(CSimpleLangPairName);
CJavaField<int> g_pairHeadings(g_simpleLangPair, SimpleLangPairHeadingsFieldName, IntegerTypeSignature);
CJavaField<int> g_pairContents(g_simpleLangPair, SimpleLangPairContentsFieldName, IntegerTypeSignature);
CJavaConstructor g_simpleLangPairConstructor(g_simpleLangPair, SimpleLanguagePairConstructorSignature);

// Has a constructor but no field holders: pairs of this class are read through g_pairHeadings and
// g_pairContents, which belong to its base class CSimpleLangPair.
CJavaClass g_languagePair(CLanguagePairName);
CJavaConstructor g_languagePairConstructor(g_languagePair, LanguagePairConstructorSignature);

// Used for creation alone. Reading a history record goes through the fields of
// g_simpleHistoryEntry below.
CJavaClass g_historyEntry(CHistoryEntryName);
CJavaConstructor g_historyEntryConstructor(g_historyEntry, HistoryEntryConstructorSignature);

CJavaClass g_simpleHistoryEntry(CSimpleHistoryEntryName);
CJavaField<jstring> g_historyHeading(g_simpleHistoryEntry, SimpleHistoryHeadingField, StringTypeSignature);
CJavaField<jstring> g_historyDictName(g_simpleHistoryEntry, SimpleHistoryDictNameField, StringTypeSignature);
// Declared with the simple pair's signature, as JNI finds a field by its name together with its
// declared type. The object found there may still be of the subclass, and ToNativeLangPair reads
// both.
CJavaField<jobject> g_historyLanguage(g_simpleHistoryEntry, SimpleHistoryLanguageField, SimpleLangPairTypeSignature);
CJavaConstructor g_simpleHistoryEntryConstructor(g_simpleHistoryEntry, SimpleHistoryEntryConstructorSignature);

// The reading side of a card entry, with no constructor here. New entries are made through
// g_cardEntry.
CJavaClass g_simpleCardEntry(CSimpleCardEntryName);
CJavaField<jstring> g_cardEntryHeading(g_simpleCardEntry, SimpleCardEntryHeadingsField, StringTypeSignature);
CJavaField<jobject> g_cardEntryLanguage(g_simpleCardEntry, SimpleCardEntryLanguageField, SimpleLangPairTypeSignature);

// Besides creating entries, this class gives the element type of the variants array in
// ToJavaMinicard.
CJavaClass g_cardEntry(CCardEntryName);
CJavaConstructor g_cardEntryConstructor(g_cardEntry, CardEntryConstructorSignature);

CJavaClass g_simpleLanguageWord(CSimpleLanguageWordName);
CJavaField<jstring> g_wordText(g_simpleLanguageWord, SimpleLanguageWordTextField, StringTypeSignature);
CJavaField<int> g_wordLangId(g_simpleLanguageWord, SimpleLanguageWordLangIdField, IntegerTypeSignature);
CJavaConstructor g_simpleLanguageWordConstructor(g_simpleLanguageWord, SimpleLanguageWordConstructorSignature);

CJavaClass g_simpleCardParameters(CSimpleCardParametersName);
CJavaField<jstring> g_parametersName(g_simpleCardParameters, CSimpleCardParametersNameField, StringTypeSignature);
CJavaField<int> g_parametersFrom(g_simpleCardParameters, CSimpleCardParametersFromLangField, IntegerTypeSignature);
CJavaField<int> g_parametersTo(g_simpleCardParameters, CSimpleCardParametersToLangField, IntegerTypeSignature);
CJavaField<jstring> g_parametersDictionary(g_simpleCardParameters, CSimpleCardParametersDicNameField,
                                           StringTypeSignature);
// A Java boolean crosses JNI as an unsigned 8-bit value, hence unsigned char here. Readers compare
// it with zero instead of casting it.
CJavaField<unsigned char> g_parametersFullView(g_simpleCardParameters, CSimpleCardParametersIsFullField,
                                               BooleanTypeSignature);
CJavaField<int> g_parametersMaxLength(g_simpleCardParameters, CSimpleCardParametersMaxLengthField,
                                      IntegerTypeSignature);
CJavaConstructor g_simpleCardParametersConstructor(g_simpleCardParameters, SimpleCardParametersConstructorSignature);

CJavaClass g_shortCard(CShortCardName);
CJavaField<jstring> g_shortCardDictionaryName(g_shortCard, ShortCardDictionaryNameField, StringTypeSignature);
// Unlike the history and card entry fields, this one is declared as CLanguagePair, so whatever is
// written to it must come from ToLanguagePair. An object from ToSimpleLangPair would be of the
// base class and not fit the field.
CJavaField<jobject> g_shortCardLanguages(g_shortCard, ShortCardLanguagesField, CLanguagePairTypeSignature);
CJavaField<jstring> g_shortCardName(g_shortCard, ShortCardNameField, StringTypeSignature);
CJavaField<jstring> g_shortCardDslHeading(g_shortCard, ShortCardDslHeadingField, StringTypeSignature);
CJavaField<jstring> g_shortCardTranslation(g_shortCard, ShortCardTranslationField, StringTypeSignature);
CJavaField<jstring> g_shortCardSoundArchive(g_shortCard, ShortCardSoundArchiveField, StringTypeSignature);
CJavaField<jstring> g_shortCardSoundName(g_shortCard, ShortCardSoundNameField, StringTypeSignature);
CJavaConstructor g_shortCardConstructor(g_shortCard, ShortCardConstructorSignature);

CJavaClass g_minicard(CMinicardName);
CJavaConstructor g_minicardConstructor(g_minicard, MinicardConstructorSignature);

CJavaClass g_cardsParameters(CCardsParametersName);
CJavaField<unsigned char> g_enableLemmasAlways(g_cardsParameters, CardsParametersEnableLemmasAlwaysField, BooleanTypeSignature);
CJavaField<unsigned char> g_enablePrefixVariants(g_cardsParameters, CardsParametersEnablePrefixVariantsForLastWordField,
                                                 BooleanTypeSignature);
CJavaField<unsigned char> g_enableSuggestions(g_cardsParameters, CardsParametersEnableSuggestionsField, BooleanTypeSignature);
CJavaField<unsigned char> g_detectLanguageDirection(g_cardsParameters, CardsParametersDetectLanguageDirectionField,
                                                    BooleanTypeSignature);

CJavaClass g_minicardParameters(CMinicardParametersName);
// A nested object: ToNativeMinicardParameters fetches it and passes it to ToNativeCardsParameters.
CJavaField<jobject> g_minicardCardsParameters(g_minicardParameters, MinicardParametersCardsParametersField,
                                              CardsParametersTypeSignature);
CJavaField<unsigned char> g_translateVariants(g_minicardParameters, MinicardParametersTranslateVariantsField,
                                              BooleanTypeSignature);
CJavaField<unsigned char> g_translateSuggestions(g_minicardParameters, MinicardParametersTranslateSuggestionsField,
                                                 BooleanTypeSignature);

}  // namespace

// Packs both ids into one 32-bit value, contents in the high half and headings in the low half.
// For headings 1033 (0x0409) and contents 1049 (0x0419) the value is 0x04190409.
CLanguagePair CTavimoEngineTypeConverter::ToNativeLangPair(jobject pair) const {
  requireObject(pair, "CSimpleLangPair");
  // The casts to unsigned come before the shift, so that a negative Java int is handled as a plain
  // bit pattern.
  unsigned int headings = static_cast<unsigned int>(g_pairHeadings.Get(pair));
  unsigned int contents = static_cast<unsigned int>(g_pairContents.Get(pair));
  // The mask keeps the upper bits of headings out of the contents half: a headings value of -1
  // contributes 0xFFFF and leaves contents intact. The upper bits of contents need no mask, since
  // the shift drops them.
  return CLanguagePair::FromValue((contents << 16) | (headings & 0xFFFF));
}

// The result is a new local reference that the caller has to release. FillSimpleLangPairArray does
// so by passing it to setElement.
jobject CTavimoEngineTypeConverter::ToSimpleLangPair(const CLanguagePair& pair) const {
  return g_simpleLangPairConstructor.New(Junk, jint(pair.HeadingsLanguage), jint(pair.ContentsLanguage));
}

// Same arguments in the same order as ToSimpleLangPair, but the object is of the subclass. The
// entry and short card converters use this form for their pairs.
jobject CTavimoEngineTypeConverter::ToLanguagePair(const CLanguagePair& pair) const {
  return g_languagePairConstructor.New(Junk, jint(pair.HeadingsLanguage), jint(pair.ContentsLanguage));
}

void CTavimoEngineTypeConverter::FillSimpleLangPairArray(const Zent::CArray<CLanguagePair>& pairs,
                                                         jobjectArray out) const {
  // The array is checked against the number of pairs before the first element is made, so a bad
  // array is caught while it is still untouched.
  checkArray(out, pairs.GetSize());
  for (int i = 0; i < pairs.GetSize(); ++i) setElement(out, i, ToSimpleLangPair(pairs[i]));
}

// The loop over the array lives in readElements; the lambda supplies the conversion of one
// element, including its null check.
void CTavimoEngineTypeConverter::FillNativeLangPairArray(jobjectArray pairs, Zent::CArray<CLanguagePair>& out) const {
  readElements(pairs, out, [this](jobject pair) { return ToNativeLangPair(pair); });
}

// Checks the object, reads the field and turns the Java string into a native one. The result is
// built before the local reference goes out of scope, so the string is still reachable during the
// conversion.
Zent::CUnicodeString CTavimoEngineTypeConverter::stringField(jobject object, const CJavaField<jstring>& field) const {
  requireObject(object);
  CLocalRef text(m_env, field.Get(object));
  // Comes before the conversion because most JNI calls must not be made while a Java exception is
  // pending.
  raiseIfPending();
  return ToUnicodeString(static_cast<jstring>(text.Get()));
}

// Follows the same steps as stringField. A null pair inside the record is caught by the check in
// ToNativeLangPair, a null record by the one here.
CLanguagePair CTavimoEngineTypeConverter::pairField(jobject object, const CJavaField<jobject>& field) const {
  requireObject(object);
  CLocalRef pair(m_env, field.Get(object));
  raiseIfPending();
  return ToNativeLangPair(pair.Get());
}

// The three references stay owned until the constructor has run and are dropped on return; the new
// entry then keeps its heading, pair and name reachable by itself. The arguments must follow the
// order in the constructor signature, because JNI does not check them against it.
jobject CTavimoEngineTypeConverter::ToHistoryEntry(const TavimoNamespace::CHistoryEntry& entry) const {
  CLocalRef heading(m_env, ToJavaString(entry.Heading));
  CLocalRef pair(m_env, ToLanguagePair(entry.Language));
  CLocalRef dictName(m_env, ToJavaString(entry.DictName));
  return g_historyEntryConstructor.New(Junk, heading.Get(), pair.Get(), dictName.Get());
}

void CTavimoEngineTypeConverter::FillHistoryEntryList(const Zent::CArray<TavimoNamespace::CHistoryEntry>& entries,
                                                      jobject list) const {
  // Clearing first makes the list mirror the native array instead of growing on each call. With no
  // entries the list ends up empty.
  ClearJavaList(list);
  for (int i = 0; i < entries.GetSize(); ++i) {
    // Scoped to the loop body, so the reference is released before the next entry is made. A
    // thousand entries therefore do not need a thousand references at once.
    CLocalRef element(m_env, ToHistoryEntry(entries[i]));
    AddToJavaList(list, element.Get());
  }
}

// Expects the simple history class, whose field holders it uses. A null entry is stopped by the
// check in the first stringField call.
TavimoNamespace::CHistoryEntry CTavimoEngineTypeConverter::ToNativeHistoryEntry(jobject entry) const {
  TavimoNamespace::CHistoryEntry out;
  out.Heading = stringField(entry, g_historyHeading);
  out.Language = pairField(entry, g_historyLanguage);
  out.DictName = stringField(entry, g_historyDictName);
  return out;
}

jobject CTavimoEngineTypeConverter::ToSimpleHistoryEntry(const TavimoNamespace::CHistoryEntry& entry) const {
  CLocalRef heading(m_env, ToJavaString(entry.Heading));
  CLocalRef dictName(m_env, ToJavaString(entry.DictName));
  // The languages go as two ints, headings before contents, so unlike ToHistoryEntry no pair
  // object is created here.
  return g_simpleHistoryEntryConstructor.New(Junk, heading.Get(), dictName.Get(), jint(entry.Language.HeadingsLanguage),
                                             jint(entry.Language.ContentsLanguage));
}

void CTavimoEngineTypeConverter::FillSimpleHistoryEntryArray(const Zent::CArray<TavimoNamespace::CHistoryEntry>& entries,
                                                             jobjectArray out) const {
  checkArray(out, entries.GetSize());
  for (int i = 0; i < entries.GetSize(); ++i) setElement(out, i, ToSimpleHistoryEntry(entries[i]));
}

// Reads through the CSimpleCardEntry fields, while ToCardEntry creates a CCardEntry.
TavimoNamespace::CCardEntry CTavimoEngineTypeConverter::ToNativeCardEntry(jobject entry) const {
  TavimoNamespace::CCardEntry out;
  out.Heading = stringField(entry, g_cardEntryHeading);
  out.Language = pairField(entry, g_cardEntryLanguage);
  return out;
}

jobject CTavimoEngineTypeConverter::ToCardEntry(const TavimoNamespace::CCardEntry& entry) const {
  CLocalRef heading(m_env, ToJavaString(entry.Heading));
  CLocalRef pair(m_env, ToLanguagePair(entry.Language));
  return g_cardEntryConstructor.New(Junk, heading.Get(), pair.Get());
}

void CTavimoEngineTypeConverter::FillJavaCardEntryArray(const Zent::CArray<TavimoNamespace::CCardEntry>& entries,
                                                        jobjectArray out) const {
  checkArray(out, entries.GetSize());
  for (int i = 0; i < entries.GetSize(); ++i) setElement(out, i, ToCardEntry(entries[i]));
}

// Null elements reach ToNativeCardEntry and fail the check in its first field read.
void CTavimoEngineTypeConverter::FillNativeCardEntryArray(jobjectArray entries,
                                                          Zent::CArray<TavimoNamespace::CCardEntry>& out) const {
  readElements(entries, out, [this](jobject entry) { return ToNativeCardEntry(entry); });
}

TavimoNamespace::CLanguageWord CTavimoEngineTypeConverter::ToNativeLanguageWord(jobject word) const {
  TavimoNamespace::CLanguageWord out;
  // Must stay ahead of the id read: stringField checks word for null, and the direct Get on the
  // next line has no check of its own.
  out.Text = stringField(word, g_wordText);
  // Keeps the low 16 bits, the width of a LANGID. 1033 stays 1033, and -1 becomes 65535.
  out.LangId = static_cast<LANGID>(g_wordLangId.Get(word) & 0xFFFF);
  return out;
}

jobject CTavimoEngineTypeConverter::ToSimpleLanguageWord(const TavimoNamespace::CLanguageWord& word) const {
  CLocalRef text(m_env, ToJavaString(word.Text));
  return g_simpleLanguageWordConstructor.New(Junk, text.Get(), jint(word.LangId));
}

// Reading the name first also serves as the null check for the direct field reads that follow.
TavimoNamespace::CCardParameters CTavimoEngineTypeConverter::ToNativeCardParams(jobject parameters) const {
  TavimoNamespace::CCardParameters out;
  out.Name = stringField(parameters, g_parametersName);
  // The from language goes first, as headings, and the to language second, as contents. Swapping
  // them would reverse the translation direction without any error.
  out.Direction = CLanguagePair(static_cast<WORD>(g_parametersFrom.Get(parameters) & 0xFFFF),
                                static_cast<WORD>(g_parametersTo.Get(parameters) & 0xFFFF));
  out.DictionaryName = stringField(parameters, g_parametersDictionary);
  out.IsFullView = g_parametersFullView.Get(parameters) != 0;
  out.MaxCardTextLength = g_parametersMaxLength.Get(parameters);
  return out;
}

jobject CTavimoEngineTypeConverter::NativeCardParamsToSimpleCardParams(
    const TavimoNamespace::CCardParameters& parameters) const {
  CLocalRef name(m_env, ToJavaString(parameters.Name));
  CLocalRef dictionary(m_env, ToJavaString(parameters.DictionaryName));
  // The order is name, from, to, dictionary, full view, maximum length, which mirrors the fields
  // read in ToNativeCardParams. A new parameter has to be added in both methods and in the
  // constructor signature.
  return g_simpleCardParametersConstructor.New(Junk, name.Get(), jint(parameters.Direction.HeadingsLanguage),
                                               jint(parameters.Direction.ContentsLanguage), dictionary.Get(),
                                               jboolean(parameters.IsFullView ? JNI_TRUE : JNI_FALSE),
                                               jint(parameters.MaxCardTextLength));
}

// Creates a new Java card, in contrast to FillJavaShortCard, which writes into one that exists.
// Seven local references are held at the same time until the constructor returns, and
// FillJavaShortCardArray repeats this per element without letting them add up.
jobject CTavimoEngineTypeConverter::ToJavaShortCard(const TavimoNamespace::CShortCard& card) const {
  CLocalRef dictionaryName(m_env, ToJavaString(card.DictionaryName));
  CLocalRef languages(m_env, ToLanguagePair(card.Languages));
  CLocalRef name(m_env, ToJavaString(card.Name));
  CLocalRef dslHeading(m_env, ToJavaString(card.DslHeading));
  CLocalRef translation(m_env, ToJavaString(card.Translation));
  CLocalRef soundArchive(m_env, ToJavaString(card.SoundArchive));
  CLocalRef soundName(m_env, ToJavaString(card.SoundName));
  return g_shortCardConstructor.New(Junk, dictionaryName.Get(), languages.Get(), name.Get(), dslHeading.Get(),
                                    translation.Get(), soundArchive.Get(), soundName.Get());
}

// Overwrites each field it reads in the caller's record. The languages field may hold a
// CLanguagePair because pairField reads through the base class fields.
void CTavimoEngineTypeConverter::FillNativeShortCard(jobject card, TavimoNamespace::CShortCard& out) const {
  out.DictionaryName = stringField(card, g_shortCardDictionaryName);
  out.Languages = pairField(card, g_shortCardLanguages);
  out.Name = stringField(card, g_shortCardName);
  out.DslHeading = stringField(card, g_shortCardDslHeading);
  out.Translation = stringField(card, g_shortCardTranslation);
  out.SoundArchive = stringField(card, g_shortCardSoundArchive);
  out.SoundName = stringField(card, g_shortCardSoundName);
}

void CTavimoEngineTypeConverter::FillJavaShortCard(const TavimoNamespace::CShortCard& card, jobject out) const {
  // Checked once up front, since setStringField does not check the object it writes to.
  requireObject(out, "CShortCard");
  setStringField(out, g_shortCardDictionaryName, card.DictionaryName);
  {
    // The block ends the life of the pair's reference as soon as the field holds the object,
    // before the remaining strings are made.
    CLocalRef languages(m_env, ToLanguagePair(card.Languages));
    g_shortCardLanguages.Set(out, languages.Get());
  }
  setStringField(out, g_shortCardName, card.Name);
  setStringField(out, g_shortCardDslHeading, card.DslHeading);
  setStringField(out, g_shortCardTranslation, card.Translation);
  setStringField(out, g_shortCardSoundArchive, card.SoundArchive);
  setStringField(out, g_shortCardSoundName, card.SoundName);
}

void CTavimoEngineTypeConverter::FillJavaShortCardArray(const Zent::CArray<TavimoNamespace::CShortCard>& cards,
                                                        jobjectArray out) const {
  checkArray(out, cards.GetSize());
  for (int i = 0; i < cards.GetSize(); ++i) setElement(out, i, ToJavaShortCard(cards[i]));
}

void CTavimoEngineTypeConverter::FillNativeShortCardArray(jobjectArray cards,
                                                          Zent::CArray<TavimoNamespace::CShortCard>& out) const {
  // Adapts the out-parameter form of FillNativeShortCard to the form readElements takes, where the
  // lambda returns one element by value. A fresh card per element means nothing carries over from
  // the one before.
  readElements(cards, out, [this](jobject element) {
    TavimoNamespace::CShortCard card;
    FillNativeShortCard(element, card);
    return card;
  });
}

// Builds both arrays, then the entry, then the minicard itself. The arrays are sized from the same
// native arrays that fill them, which is what the length check in the Fill methods asks for. Empty
// native arrays become Java arrays of length 0, not null.
jobject CTavimoEngineTypeConverter::ToJavaMinicard(const TavimoNamespace::CMinicard& minicard) const {
  CLocalRef cards(m_env, m_env->NewObjectArray(minicard.ShortCards.GetSize(), g_shortCard.GetClassId(), 0));
  // A failed allocation leaves a Java exception pending, so that is raised first and the assertion
  // on null comes after it.
  raiseIfPending();
  ZENT_ASSERT(cards.Get() != 0);
  FillJavaShortCardArray(minicard.ShortCards, static_cast<jobjectArray>(cards.Get()));
  CLocalRef variants(m_env, m_env->NewObjectArray(minicard.Variants.GetSize(), g_cardEntry.GetClassId(), 0));
  raiseIfPending();
  ZENT_ASSERT(variants.Get() != 0);
  FillJavaCardEntryArray(minicard.Variants, static_cast<jobjectArray>(variants.Get()));
  CLocalRef entry(m_env, ToCardEntry(minicard.Entry));
  // The && binds tighter than the ?:, so the whole condition picks the value. With the flag set
  // and 2 variants Java gets true; with the flag set and 0 variants it gets false.
  jboolean suggestions = minicard.VariantsAreSuggestions && !minicard.Variants.IsEmpty() ? JNI_TRUE : JNI_FALSE;
  return g_minicardConstructor.New(Junk, entry.Get(), cards.Get(), variants.Get(), suggestions);
}

// The check covers the four direct reads below. Any nonzero Java boolean counts as true.
TavimoNamespace::CCardsParameters CTavimoEngineTypeConverter::ToNativeCardsParameters(jobject parameters) const {
  requireObject(parameters, "CCardsParameters");
  TavimoNamespace::CCardsParameters out;
  out.EnableLemmasAlways = g_enableLemmasAlways.Get(parameters) != 0;
  out.EnablePrefixVariantsForLastWord = g_enablePrefixVariants.Get(parameters) != 0;
  out.EnableSuggestions = g_enableSuggestions.Get(parameters) != 0;
  out.DetectLanguageDirection = g_detectLanguageDirection.Get(parameters) != 0;
  return out;
}

TavimoNamespace::CMinicardParameters CTavimoEngineTypeConverter::ToNativeMinicardParameters(jobject parameters) const {
  requireObject(parameters, "CMinicardParameters");
  TavimoNamespace::CMinicardParameters out;
  {
    // The block releases the nested object once its flags are copied out. If the field is null,
    // the check in ToNativeCardsParameters catches it under that class's name.
    CLocalRef cards(m_env, g_minicardCardsParameters.Get(parameters));
    raiseIfPending();
    out.CardsParameters = ToNativeCardsParameters(cards.Get());
  }
  out.TranslateVariants = g_translateVariants.Get(parameters) != 0;
  out.TranslateSuggestions = g_translateSuggestions.Get(parameters) != 0;
  return out;
}

// Writes one string and releases its local reference on return; the Java object keeps the string
// alive from then on. The caller must have checked object already.
void CTavimoEngineTypeConverter::setStringField(jobject object, const CJavaField<jstring>& field,
                                                const Zent::CUnicodeString& text) const {
  CLocalRef value(m_env, ToJavaString(text));
  field.Set(object, static_cast<jstring>(value.Get()));
  raiseIfPending();
}

void CTavimoEngineTypeConverter::setElement(jobjectArray array, int index, jobject element) const {
  // Takes ownership before the store, so the reference is released on every way out of the method.
  // Callers must pass a reference they own and not use it afterwards; the array keeps the object
  // alive.
  CLocalRef held(m_env, element);
  m_env->SetObjectArrayElement(array, index, element);
  // Reports a failed store, such as an index outside the array or an element of the wrong class,
  // before the next JNI call is made.
  raiseIfPending();
}

void CTavimoEngineTypeConverter::FillJavaLongArray(
    const Zent::CArray<Zent::CPtr<TavimoNamespace::IDictionary> >& dictionaries, jlongArray out) const {
  // Has to precede the StoreHandle calls: handles stored for an array that cannot take them would
  // never reach Java, which is the side that releases them.
  checkArray(out, dictionaries.GetSize());
  // With nothing to store there is no buffer to fill or copy, yet the array has been checked all
  // the same.
  if (dictionaries.IsEmpty()) return;
  Zent::CArray<jlong> handles;
  handles.SetSize(dictionaries.GetSize());
  // Handles are gathered in a native buffer and copied in one JNI call, instead of one call per
  // element. SetSize above makes the indexes valid.
  for (int i = 0; i < dictionaries.GetSize(); ++i) handles[i] = StoreHandle(dictionaries[i]);
  m_env->SetLongArrayRegion(out, 0, handles.GetSize(), handles.GetData());
  raiseIfPending();
}

}  // namespace JniCppSupport
