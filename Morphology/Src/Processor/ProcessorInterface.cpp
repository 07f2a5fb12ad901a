// The small operations of the processor interface: dictionary type,
// capabilities, grammar categories and values, and the hand-over to the
// word-form, suggestion and phrase services.
#include <cwchar>

#include "DictionaryIterator.h"
#include "EngineMessages.h"
#include "Exception.h"
#include "GrammarValue.h"
#include "LanguageDictionaries.h"
#include "MemoryManager.h"
#include "WordAnalysis.h"
#include "WordServices.h"

namespace Morphology {

namespace {

// Words longer than this give empty results.
enum { MaximumWordLength = 80 };

// A null word counts as too long, so callers that test this first need no null check of their own.
// A word of exactly 80 units passes and one of 81 does not.
bool tooLong(const wchar_t* word) { return word == 0 || std::wcslen(word) > MaximumWordLength; }

}  // namespace

void CLanguageDictionaries::GetDictionaryType(CDictionaryTypeInfo& info) {
  Zent::CMemoryManagerSwitcher heap(0);
  info.Type = getDictionaryType();
  info.Language = GetLanguageId();
}

// The class qualifier is needed: a plain GetCapabilities() would find this method again and
// recurse without end. FindGrammemeByName below depends on its qualifier in the same way.
DWORD CLanguageDictionaries::GetCapabilities() { return CLanguageData::GetCapabilities(); }

void CLanguageDictionaries::GetGrammarCategoriesNames(CStringArray& names) {
  Zent::CMemoryManagerSwitcher heap(0);
  masksTable().GetGrammarCategoriesNames(names);
}

Zent::CUnicodeString CLanguageDictionaries::GetGrammarCategoryName(int category) {
  return masksTable().GetCategoryName(category);
}

void CLanguageDictionaries::GetGrammemeNames(int category, CStringArray& names) {
  Zent::CMemoryManagerSwitcher heap(0);
  masksTable().GetGrammemeNamesOfCategory(category, names);
}

Zent::CUnicodeString CLanguageDictionaries::GetGrammemeName(int category, int value) {
  return masksTable().GetGrammemeName(category, value);
}

Zent::CUnicodeString CLanguageDictionaries::GetGrammemeDisplayName(int category, int value) {
  return masksTable().GetGrammemeDisplayName(category, value);
}

int CLanguageDictionaries::GetGrammarCategoriesCount() { return masksTable().GetCategoriesCount(); }

int CLanguageDictionaries::GetGrammemesCount(int category) { return masksTable().GetGrammemesCount(category); }

int CLanguageDictionaries::FindGrammarCategory(const Zent::CUnicodeString& name) {
  return masksTable().FindGrammarCategory(name);
}

// The result is the same number that goes into value. It is an index within a category, so a
// caller must read category too before using it.
int CLanguageDictionaries::GetGrammemeByName(const Zent::CUnicodeString& name, int& category, int& value) {
  const CGrammarCategoriesMasksTable& table = masksTable();
  category = table.GetGrammemeCategory(name);
  value = table.GetGrammemeIndex(name);
  return value;
}

bool CLanguageDictionaries::FindGrammemeByName(const Zent::CUnicodeString& name, int& category, int& value) {
  return CLanguageData::FindGrammemeByName(name, category, value);
}

bool CLanguageDictionaries::IsValidGrammarCategory(int category, int partOfSpeech, int grammaticalType) {
  Zent::CMemoryManagerSwitcher heap(0);
  ZENT_ASSERT(GetModel() != 0);
  const CGrammarCategoriesMasksTable& table = masksTable();
  // Categories start at 2 here because places 0 and 1 belong to the part of speech and the
  // grammatical type, which arrive as arguments of their own.
  ZENT_ASSERT(category >= 2 && category < table.GetCategoriesCount());
  return table.IsValidGrammarCategory(category, partOfSpeech, grammaticalType);
}

bool CLanguageDictionaries::IsValidPartOfSpeech(int partOfSpeech, int grammaticalType) {
  // Public: a pair outside the index is refused, never read past it (and
  // p >= 32 would alias another pair's entry).
  if (!GetModel()) return false;
  // Fetched only after a model is known to exist; GetLexemesOfNormalForm keeps the same order.
  const CGrammarCategoriesMasksTable& table = masksTable();
  if (partOfSpeech < 0 || partOfSpeech >= 32 || grammaticalType < 0) return false;
  // The number of categories is tested first, so that the size of a category the table does not
  // have is never asked for. With 4 grammatical types, 0 to 3 pass and 4 is refused.
  if (table.GetCategoriesCount() < 2 || grammaticalType >= table.GetGrammemesCount(GrammaticalTypeCategory))
    return false;
  return table.IsValidPartOfSpeechKey(partOfSpeech, grammaticalType);
}

// Values out of range are a caller's mistake and are asserted. A pair that is in range but that
// the table does not allow gives a null pointer, so callers must test the result.
Zent::CPtr<IGrammarValue> CLanguageDictionaries::CreateGrammarValue(int partOfSpeech, int grammaticalType) {
  Zent::CMemoryManagerSwitcher heap(0);
  ZENT_ASSERT(0 < partOfSpeech && partOfSpeech < GetGrammemesCount(PartOfSpeechCategory) && grammaticalType >= 0 &&
              grammaticalType < GetGrammemesCount(GrammaticalTypeCategory));
  if (!IsValidPartOfSpeech(partOfSpeech, grammaticalType)) return Zent::CPtr<IGrammarValue>();
  return Zent::CPtr<IGrammarValue>(new CGrammarValueImpl(&masksTable(), partOfSpeech, grammaticalType));
}

// values[i] is the value for category i: the part of speech comes first, then the grammatical
// type, then the rest in table order.
Zent::CPtr<IGrammarValue> CLanguageDictionaries::CreateGrammarValue(const int* values, int count) {
  Zent::CMemoryManagerSwitcher heap(0);
  ZENT_ASSERT(values != 0 && count >= 1);
  // A single value has no grammatical type beside it, so {3} becomes the pair (3, 0). Returning
  // here also keeps values[1] below from being read past the end of a one-element array.
  if (count == 1) return CreateGrammarValue(values[0], 0);
  ZENT_ASSERT(count <= GetGrammarCategoriesCount());
  for (int i = 0; i < count; ++i) ZENT_ASSERT(values[i] >= 0 && values[i] < GetGrammemesCount(i));
  // The range check above lets a part of speech of 0 through, and so does the range test in
  // IsValidPartOfSpeech. It is refused here with a null pointer, where the two-argument overload
  // asserts.
  if (values[0] == 0 || !IsValidPartOfSpeech(values[0], values[1])) return Zent::CPtr<IGrammarValue>();
  // Gets one entry per category of the table: with 5 categories and the values {2, 1, 3} it
  // becomes 2, 1, 3, 0, 0.
  Zent::CArray<int> indexes;
  // Categories past the given ones stay undefined.
  for (int i = 0; i < GetGrammarCategoriesCount(); ++i) indexes.Add(i < count ? values[i] : 0);
  return Zent::CPtr<IGrammarValue>(new CGrammarValueImpl(CGrammarValue(&masksTable(), indexes)));
}

void CLanguageDictionaries::Suggest(const wchar_t* word, DWORD flags, int maximum, CStringArray& texts,
                                    Zent::CArray<int>* weights) {
  Zent::CMemoryManagerSwitcher heap(0);
  // Emptied before any test, so a refused word or an absent service leaves no texts of an earlier
  // call behind.
  texts.SetSize(0);
  if (tooLong(word)) return;
  // The services are a set of function pointers. Both the set and a single entry may be null, and
  // either case means that the operation gives nothing.
  const CWordServices* services = m_wordServices;
  if (!services || !services->suggest) return;
  // The service takes the weights by reference, so a caller who passed no array still needs one to
  // be filled; this one is dropped on return.
  Zent::CArray<int> localWeights;
  services->suggest(*this, word, flags, maximum, texts, weights ? *weights : localWeights);
}

// Unlike Suggest, the service returns text and weight together in one record, and the loop below
// splits them into the two outputs.
void CLanguageDictionaries::SuggestExp(const wchar_t* word, DWORD flags, int maximum, CStringArray& texts,
                                       Zent::CArray<int>* weights) {
  Zent::CMemoryManagerSwitcher heap(0);
  texts.SetSize(0);
  // A count below 1 has no readings (and no room for any).
  if (tooLong(word) || maximum < 1) return;
  const CWordServices* services = m_wordServices;
  if (!services || !services->suggestExp) return;
  Zent::CArray<CSuggestResult> results;
  services->suggestExp(*this, word, flags, maximum, results);
  ZENT_ASSERT(results.GetSize() <= maximum);
  for (int i = 0; i < results.GetSize(); ++i) {
    texts.Add(results[i].text);
    // Weights are appended, while texts was emptied above. texts[i] and (*weights)[i] therefore
    // belong together only if the caller passes an empty weights array.
    if (weights) weights->Add(results[i].weight);
  }
}

// This method does not empty phrases itself. Without a service, or with a null text, the array
// stays as the caller passed it.
void CLanguageDictionaries::FindPhrases(const wchar_t* text, int unused, CStringArray& phrases) {
  (void)unused;
  Zent::CMemoryManagerSwitcher heap(0);
  const CWordServices* services = m_wordServices;
  if (services && services->findPhrases && text) services->findPhrases(*this, text, phrases);
}

Zent::CPtr<IParadigmBuilder> CLanguageDictionaries::CreateParadigmBuilder(const wchar_t* word) {
  // The short form is the full one with no preset grammar value and a primary form of 0.
  return CreateParadigmBuilder(word, 0, 0);
}

Zent::CPtr<IParadigmBuilder> CLanguageDictionaries::CreateParadigmBuilder(const wchar_t* word,
                                                                          const IGrammarValue* preset,
                                                                          BYTE primaryForm) {
  Zent::CMemoryManagerSwitcher heap(0);
  const CWordServices* services = m_wordServices;
  if (!services || !services->createParadigmBuilder) return Zent::CPtr<IParadigmBuilder>();
  return services->createParadigmBuilder(*this, word, preset, primaryForm);
}

// Two bits of options are read here. Bit 0 demands a processor without a dictionary, and bit 1 is
// handed to the service as a flag. With options 3, a processor that has a dictionary raises the
// error, while one without goes on and passes true.
Zent::CPtr<IMachine> CLanguageDictionaries::CreateMachine(DWORD argument, DWORD options) {
  // Checked before the services are looked at, so the error is raised even where no machine
  // service exists and the result would have been null.
  if ((options & 1) && !HasNoDictionary()) Zent::RaiseCheckError(ERR_MX_CANT_CREATE_MACHINE);
  const CWordServices* services = m_wordServices;
  if (!services || !services->createMachine) return Zent::CPtr<IMachine>();
  return services->createMachine(*this, argument, (options & 2) != 0);
}

void CLanguageDictionaries::GenerateTrigrams(ITrigramReceiver* receiver) {
  const CWordServices* services = m_wordServices;
  // Without the service the receiver is not called at all, and the caller gets no other sign of
  // it.
  if (services && services->generateTrigrams) services->generateTrigrams(*this, receiver);
}

void CLanguageDictionaries::AnalyseWord(const wchar_t* word, CAnalysisResult& result) {
  Zent::CMemoryManagerSwitcher heap(0);
  // A null word is a caller's mistake here, not an empty result as in Suggest.
  ZENT_ASSERT(word != 0);
  AnalyseWordOf(*this, word, result, false, false);
}

Zent::CPtr<IEnumWordForms> CLanguageDictionaries::EnumExtensionWordForms() {
  Zent::CMemoryManagerSwitcher heap(0);
  // The iterator works on this processor, which it gets as a plain pointer, and the mask limits it
  // to the extension part.
  return Zent::CPtr<IEnumWordForms>(new CDictionaryIterator(this, ExtensionPartMask));
}

}  // namespace Morphology
