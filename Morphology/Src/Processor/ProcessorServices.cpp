// The processor's services over forms: the forms and lexemes of a word, the
// lexemes whose normal form it is, lemmatisation and guessing, the compound
// forms of given parts, the dictionary information record, and the lookup
// of the extension stems behind a word that deletion needs.
#include <cwchar>

#include "Assert.h"
#include "CompoundAnalysis.h"
#include "DictionaryForm.h"
#include "DictionaryWalk.h"
#include "GParadigmApplication.h"
#include "GrammarValue.h"
#include "LanguageDictionaries.h"
#include "Lemmatization.h"
#include "Lexeme.h"
#include "MemoryManager.h"
#include "PseudoLemmatization.h"
#include "WordAnalysis.h"

// Assertions report the processor's own source.
#define SERVICES_SOURCE "Morphology/Src/Engine/LanguageDictionaries"

namespace Morphology {

namespace {

// Turns words into forms, lexemes and stems by running an analyser and filtering what it finds.
// Lexeme lookups start from GetWordForms and go through addLexemeOnce, which keeps out duplicates,
// while lemmatisation and guessing hand the word to a helper object made for the call. The
// compound methods check the joined length before they analyse. The last method goes the other
// way, from a word back to its extension stems, which DeleteLexemes collects for removal.
bool tooLong(const wchar_t* word) { return word == 0 || std::wcslen(word) > AnalysisMaxWordLength; }

// Gives null both for a null form and for a form of another class, so one test by the caller
// covers the two cases.
CInternalForm* internalForm(IForm* form) { return form ? dynamic_cast<CInternalForm*>(form) : 0; }

// Appends only; a caller that wants just the new forms empties the target first.
void copyForms(const CInternalFormArray& from, CFormArray& to) {
  for (int i = 0; i < from.GetSize(); ++i) to.Add(Zent::CPtr<IForm>(from[i].Get()));
}

// Appends the lexeme unless an entry of the output is the same lexeme;
// the entries already there are asked.
void addLexemeOnce(const Zent::CPtr<ILexeme>& lexeme, CLexemeArray& lexemes) {
  if (lexeme.IsNull()) return;
  // Null when the lexeme is not a CLexeme. Then only the pointer comparison below can recognise it
  // as a duplicate.
  Zent::CPtr<CLexeme> candidate(dynamic_cast<CLexeme*>(lexeme.Get()));
  for (int i = 0; i < lexemes.GetSize(); ++i) {
    if (lexemes[i].Get() == lexeme.Get()) return;
    CLexeme* entry = dynamic_cast<CLexeme*>(lexemes[i].Get());
    if (entry && !candidate.IsNull() && entry->IsSameLexeme(candidate)) return;
  }
  lexemes.Add(lexeme);
}

}  // namespace

void CLanguageDictionaries::GetWordForms(const wchar_t* word, DWORD flags, CFormArray& forms) {
  GetWordFormsOf(*this, word, flags, forms);
}

// Several forms of a word may share one lexeme, which is added once. The output is not emptied
// here, so lexemes the caller already collected stay and also count as duplicates.
void CLanguageDictionaries::GetWordLexemes(const wchar_t* word, DWORD flags, CLexemeArray& lexemes) {
  Zent::CMemoryManagerSwitcher heap(0);
  CFormArray forms;
  GetWordForms(word, flags, forms);
  for (int i = 0; i < forms.GetSize(); ++i) addLexemeOnce(forms[i]->GetLexeme(), lexemes);
}

void CLanguageDictionaries::GetLexemesOfNormalForm(const wchar_t* word, const IGrammarValue* filter, DWORD flags,
                                                   CLexemeArray& lexemes) {
  Zent::CMemoryManagerSwitcher heap(0);
  // A filter of another kind than the model's own values filters nothing.
  const CGrammarValueImpl* given = dynamic_cast<const CGrammarValueImpl*>(filter);
  CGrammarValue wanted = given ? given->GetValue() : CGrammarValue(GetModel() ? &masksTable() : 0);
  CFormArray forms;
  // No compounds; 0x2 is passed on for the analysers, which ignore it.
  GetWordForms(word, flags | AF_NoCompounds | 0x2, forms);
  for (int i = 0; i < forms.GetSize(); ++i) {
    CDictionaryForm* form = dynamic_cast<CDictionaryForm*>(forms[i].Get());
    // A word can also be an inflected form of some other lexeme. Such a form is skipped, because
    // the word is not the normal form there.
    if (!form || !form->IsPrimaryForm()) continue;
    Zent::CPtr<ILexeme> lexeme = form->GetLexeme();
    if (lexeme.IsNull()) continue;
    Zent::CPtr<IGrammarValue> classifying = lexeme->GetClassifyingGrammarValue();
    const CGrammarValueImpl* value = dynamic_cast<const CGrammarValueImpl*>(classifying.Get());
    // The filter is compared with the classifying value of the lexeme, not with the grammar value
    // of the form that was found.
    if (!value || !wanted.IsCompatible(value->GetValue())) continue;
    addLexemeOnce(lexeme, lexemes);
  }
}

void CLanguageDictionaries::GuessWordForms(const wchar_t* word, DWORD flags, CFormArray& forms) {
  Zent::CMemoryManagerSwitcher heap(0);
  // Emptied before the length test, so a refused word gives an empty result; Lemmatize and
  // GuessLexemes keep the same order.
  forms.RemoveAll();
  if (tooLong(word)) return;
  CPseudoLemmatization(this, flags).GetForms(CWideWord(word), forms, DT_NoPart);
}

void CLanguageDictionaries::Lemmatize(const wchar_t* word, DWORD flags, CLexemeArray& lexemes) {
  Zent::CMemoryManagerSwitcher heap(0);
  lexemes.RemoveAll();
  if (tooLong(word)) return;
  CLemmatization(this, flags).Lemmatize(CWideWord(word), lexemes);
}

void CLanguageDictionaries::GuessLexemes(const wchar_t* word, DWORD flags, CLexemeArray& lexemes) {
  Zent::CMemoryManagerSwitcher heap(0);
  lexemes.RemoveAll();
  if (tooLong(word)) return;
  CPseudoLemmatization(this, flags).GetLexemes(CWideWord(word), lexemes, DT_NoPart);
}

void CLanguageDictionaries::GetCompoundForms(IForm* first, IForm* second, DWORD unused, CFormArray& forms) {
  (void)unused;
  Zent::CMemoryManagerSwitcher heap(0);
  CInternalForm* a = internalForm(first);
  CInternalForm* b = internalForm(second);
  ZENT_ASSERT_AT(a != 0 && b != 0, "GetCompoundForms", SERVICES_SOURCE, __LINE__);
  Zent::CUnicodeString textA = a->GetText(CaseTypeNative);
  Zent::CUnicodeString textB = b->GetText(CaseTypeNative);
  // The extra 1 leaves room for a separator between the parts: lengths 10 and 12 are tested as 23.
  // A pair that is too long returns with forms untouched.
  if (textA.GetLength() + textB.GetLength() + 1 > AnalysisMaxWordLength) return;
  CInternalFormArray found;
  CCompoundFormMorphoAnalyser(this, a, b, 0, found, 0).Analyse();
  CFormArray result;
  copyForms(found, result);
  result.CopyTo(forms);
}

void CLanguageDictionaries::GetCompoundFormsOfPair(const CCompoundPartPair& pair, CFormArray& forms) {
  Zent::CMemoryManagerSwitcher heap(0);
  CInternalForm* a = internalForm(pair.First);
  CInternalForm* b = internalForm(pair.Second);
  ZENT_ASSERT_AT(a != 0 && b != 0, "GetCompoundFormsOfPair", SERVICES_SOURCE, __LINE__);
  // The joined text is built first and measured as it is, so no unit is reserved for a separator.
  // Parts of 4 and 5 units make 10 with a separator and 9 without.
  Zent::CUnicodeString text = a->GetText(CaseTypeNative);
  if (pair.Separator != 0) {
    // The second element is the terminating zero that appending a plain wchar_t string needs.
    wchar_t separator[2] = {static_cast<wchar_t>(pair.Separator), 0};
    text += separator;
  }
  text += b->GetText(CaseTypeNative);
  forms.RemoveAll();
  if (text.GetLength() > AnalysisMaxWordLength) return;
  CAnalysisWord word(this, text.GetText());
  CInternalFormArray found;
  CCompoundFormMorphoAnalyser(word, 0, 0, pair, found).Analyse();
  copyForms(found, forms);
}

void CLanguageDictionaries::GetDictionaryInfo(CDictionaryInfo& info) {
  Zent::CMemoryManagerSwitcher heap(0);
  info.Symbols = GetAlphabet();
  info.ExtensionStemCount = static_cast<DWORD>(CountStems(*this, DT_Extension));
  info.CompoundSeparatorCount = GetModel() ? static_cast<DWORD>(GetModel()->GetCompoundSeparatorsCount()) : 0;
  // The main dictionary's header is preferred, and the extension's is used when no main dictionary
  // is mapped. The read below takes bytes 12 to 15, so the header must hold at least 16.
  const BYTE* header = HasDictionaryMapping() ? GetDictionaryHeader() : GetExtensionHeader();
  info.HeaderWord12 = ReadU32(header + 12);
}

// Replaces the contents of stems for each word, so a caller going through several words must take
// them out between calls, as DeleteLexemes does.
void CLanguageDictionaries::getStemsFromExtensionDictionary(const CWideWord& word, Zent::CArray<CStem>& stems) {
  stems.RemoveAll();
  CAnalysisWord analysisWord(this, word.IsEmpty() ? L"" : word.GetText());
  if (analysisWord.GetWord().IsEmpty()) return;
  CInternalFormArray forms;
  CDictionaryFormMorphoAnalyser(analysisWord, forms, 0).AnalysePart(DT_Extension);
  const CMorphologicalLanguageModel* model = GetModel();
  for (int i = 0; i < forms.GetSize(); ++i) {
    CDictionaryForm* form = dynamic_cast<CDictionaryForm*>(forms[i].Get());
    // Only a form that reads the same as its primary form can name the entry; an inflected form of
    // the word must not lead to its removal.
    if (!form || !form->IsFormTextEqualToPrimaryForm()) continue;
    CWideWord body;
    bool written = form->GetBodyInCaseType(CaseTypeNative, body);
    ZENT_ASSERT_AT(written, "GetBodyInNativeCase", "Morphology/Src/Engine/InternalForm", __LINE__);
    // The analyser may return a form whose spelling differs from the word asked for. Comparing the
    // native-case text keeps only exact matches.
    if (!(body == word)) continue;
    const CStem& stem = form->GetStem();
    // Without a model there is no paradigm to expand, so the stem found is the whole entry.
    if (!model) {
      stems.Add(stem);
      continue;
    }
    // Must come before GetAttributes, whose result is also handed to BuildAllForms below.
    stem.DecodeAttributes();
    const CStemAttributes& attributes = stem.GetAttributes();
    CGParadigm paradigm = model->GetGParadigmModel().GetGParadigm(stem.GetGParadigmIndex());
    // With more than one rule, adding the word may have stored several stems. All of them have to
    // be rebuilt, or a deletion would leave some behind.
    if (CGRulesList(*model, paradigm.GetGRulesListId()).Size() <= 1) {
      stems.Add(stem);
      continue;
    }
    // The rules start from the full primary form, so the inflexion is put back on the stem: a stem
    // "tabl" with the inflexion "e" gives "table".
    CDictWord primary(stem.GetText().GetData(), stem.GetText().GetLength());
    DWORD inflexion = form->GetInflexion();
    if (!IsEmptyInflexionId(inflexion))
      primary.Append(model->GetInflexionText(inflexion), model->GetInflexionLength(inflexion));
    Zent::CArray<CStem> built;
    // The same expansion that addWordToSourceBuffer uses when a word is added, so the stems built
    // here correspond to those stored then.
    bool ok = BuildAllForms(paradigm, CGString(primary.GetText(), primary.GetTextLength()), attributes, built, -1);
    ZENT_ASSERT_AT(ok, "getStemsFromExtensionDictionary", SERVICES_SOURCE, __LINE__);
    for (int k = 0; k < built.GetSize(); ++k) stems.Add(built[k]);
  }
}

}  // namespace Morphology
