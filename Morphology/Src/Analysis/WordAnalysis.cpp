/*
 * Finds the readings of one written word and judges them. The analysers run in a fixed order,
 * dictionary forms, template rules, then compounds, and append to one shared result array; the
 * flags decide which of them run and whether the first results end the search. The dictionary
 * search collects the possible inflexions first, matches stems against them part by part, and ends
 * with whole words of the Universal dictionary. On top of this, one entry point reduces the forms
 * to a status, properties and a bonus, with Roman numerals as the last resort, and another hands
 * out the forms themselves.
 */
#include "WordAnalysis.h"

#include <cwchar>

#include "AnalysisStages.h"
#include "Assert.h"
#include "Lemmatization.h"
#include "MemoryManager.h"
#include "MorphoLanguages.h"
#include "RomanNumber.h"
#include "TemplateFormAnalysis.h"
#include "TemplateMatcher.h"

namespace Morphology {

namespace {

// The order matters under AF_StopAtFirst: a part that succeeds keeps the later ones from being
// searched.
const int kStemParts[] = {DT_Core1, DT_Core2, DT_Periphery, DT_Mixed, DT_Extension};

// This is what the dictionary searches count as success. Forms of other stems are still added to
// the results, but they do not stop the search.
bool isLowerCaseStem(const CStem& stem) { return stem.GetAttributes().recordForm == CaseTypeNative; }

void appendForms(CInternalFormArray& from, CInternalFormArray& to) {
  for (int i = 0; i < from.GetSize(); ++i) to.Add(from[i]);
}

int countCompoundSeparators(const CDictWord& word) {
  int count = 0;
  for (int i = 0; i < word.GetTextLength(); ++i) {
    wchar_t c = word[i];
    if (c == HyphenSymbol || c == DashSymbol || c == ApostropheSymbol || c == SlashSymbol) ++count;
  }
  return count;
}

// Deleting shifts the later forms down, so callers walk from the last index to the first.
void releaseFrom(CInternalFormArray& forms, int index) { forms.DeleteAt(index); }

}  // namespace

// ---------------------------------------------------------------------------
// Dictionary forms.

CDictionaryFormMorphoAnalyser::CDictionaryFormMorphoAnalyser(const CAnalysisWord& word, CInternalFormArray& results,
                                                             DWORD flags)
    : m_word(&word),
      m_processor(word.GetProcessor()),
      m_universalProcessor(CLanguageData::GetUniversalData()),
      m_inflexions(30),
      m_flags(flags),
      m_results(&results),
      m_allowCompositePartOnly((flags & AF_CompositePartOnly) ? 1 : 0) {
  ZENT_ASSERT(m_processor.Get() != 0);
}

// The symbols that may stand at each position from start: the word's own
// with exact symbols, else the written letters with their accent variants.
void CDictionaryFormMorphoAnalyser::symbolLists(int start, CSymbolVariants& lists) const {
  // The start position is applied to the dictionary word in one branch and to the written text in
  // the other. If the variants cannot be built the list is emptied, which callers take as nothing
  // to search.
  const CDictWord& word = m_word->GetWord();
  if (m_flags & AF_ExactSymbols) {
    InitSymbolVariantsByWord(lists, start == 0 ? word : word.Mid(start));
    return;
  }
  Zent::CUnicodeString written = m_word->GetText();
  if (!InitLowerCaseSymbolVariants(lists, Zent::CUnicodeString(written.GetText() + start),
                                   m_processor->GetLanguageId(), true))
    lists.RemoveAll();
}

// Fills the member that analysePart reads, so it has to run before the first part is searched; one
// filling serves all the parts.
void CDictionaryFormMorphoAnalyser::findInflexions() {
  if (m_flags & AF_ExactSymbols) {
    findWordInflexions(*m_processor, m_word->GetWord(), m_inflexions);
  } else {
    Zent::CUnicodeString written = m_word->GetText();
    findWordInflexionVariants(*m_processor, CWideWord(written.GetText()), m_inflexions);
  }
}

void CDictionaryFormMorphoAnalyser::Analyse() {
  if (m_word->GetWord().IsEmpty()) return;
  findInflexions();
  for (int kind : kStemParts) {
    if (!m_processor->GetPart(kind)) continue;
    // Both conditions are needed: a part that gave only stems of another case type does not end
    // the search, even when the caller wants the first result.
    if (analysePart(kind) && (m_flags & AF_StopAtFirst)) return;
  }
  if (universalUsable()) analyseUniversal();
}

// Searches one part alone, with neither the stop flag nor the Universal dictionary taking a hand.
void CDictionaryFormMorphoAnalyser::AnalysePart(int kind) {
  if (m_word->GetWord().IsEmpty() || !m_processor->GetPart(kind)) return;
  findInflexions();
  analysePart(kind);
}

bool CDictionaryFormMorphoAnalyser::addForms(CLanguageData* processor, const CStem& stem,
                                             const CInflexionTriple& inflexion) {
  // The kind comes from the part the stem was found in; a stem without a part counts as DT_Core1.
  int kind = stem.GetPart() ? stem.GetPart()->GetKind() : DT_Core1;
  CInternalFormArray forms;
  CDictionaryFormFactory(processor, stem, inflexion, kind, m_allowCompositePartOnly != 0, -1).CreateForms(forms);
  appendForms(forms, *m_results);
  // Tells whether the stem is a lower-case one, not whether any form was created.
  return isLowerCaseStem(stem);
}

bool CDictionaryFormMorphoAnalyser::analysePart(int kind) {
  CSymbolVariants lists;
  symbolLists(0, lists);
  if (lists.GetSize() == 0) return false;
  Zent::CArray<CStemInflexion> found;
  m_processor->GetPart(kind)->FindAllStems(lists, m_inflexions, found);
  bool success = false;
  for (int i = 0; i < found.GetSize(); ++i) {
    CInternalFormArray forms;
    CDictionaryFormFactory(m_processor.Get(), found[i].stem, found[i].inflexion, kind, m_allowCompositePartOnly != 0,
                           -1)
        .CreateForms(forms);
    appendForms(forms, *m_results);
    if (isLowerCaseStem(found[i].stem)) success = true;
  }
  return success;
}

// The Universal dictionary is left out for a processor without a dictionary of its own, even when
// the flag asks for it.
bool CDictionaryFormMorphoAnalyser::universalUsable() const {
  return (m_flags & AF_Universal) && m_universalProcessor.Get() != 0 &&
         m_universalProcessor->GetPart(DT_Core1) != 0 && !m_processor->HasNoDictionary();
}

bool CDictionaryFormMorphoAnalyser::universalSharesLetters() const {
  return shareLetters(UniversalLetters, m_processor->GetAlphabet());
}

bool CDictionaryFormMorphoAnalyser::analyseUniversal() {
  if (!universalSharesLetters()) return false;
  CSymbolVariants lists;
  // The lists are built from the word itself, without accent variants, whatever AF_ExactSymbols
  // says; the stems found take the empty inflexion because the whole word has to match.
  InitSymbolVariantsByWord(lists, m_word->GetWord());
  CPrefixSearchResult result;
  if (!m_universalProcessor->GetPart(DT_Core1)->FindDictionaryWord(lists, result)) return false;
  bool success = false;
  for (int i = 0; i < result.GetStemCount(); ++i) {
    if (addForms(m_universalProcessor.Get(), result.GetStem(i), EmptyInflexion())) success = true;
  }
  return success;
}

void CDictionaryFormMorphoAnalyser::FindPrefixes() {
  // The setting stays for the life of the object, so forms created after this call are made with
  // it too, whatever the flags were.
  m_allowCompositePartOnly = 1;
  if (m_word->GetWord().IsEmpty()) return;
  // Here the inflexions depend on where each prefix ends, so formsOfPrefix works them out anew for
  // every hit.
  m_inflexions.DeleteAll();
  for (int kind : kStemParts) {
    if (!m_processor->GetPart(kind)) continue;
    if (prefixesInPart(kind) && (m_flags & AF_StopAtFirst)) return;
  }
  if (universalUsable()) universalPrefixes();
}

bool CDictionaryFormMorphoAnalyser::prefixesInPart(int kind) {
  CSymbolVariants lists;
  symbolLists(0, lists);
  if (lists.GetSize() == 0) return false;
  Zent::CArray<CPrefixSearchResult> found;
  m_processor->GetPart(kind)->FindDictionaryPrefixes(lists, found);
  bool success = false;
  // Walks the hits from last to first, so the forms enter the results in the reverse of the search
  // order.
  for (int i = found.GetSize() - 1; i >= 0; --i) {
    if (formsOfPrefix(found[i])) success = true;
  }
  return success;
}

bool CDictionaryFormMorphoAnalyser::formsOfPrefix(const CPrefixSearchResult& result) {
  // Lengths here count the terminator.
  int matched = result.GetText().GetLength() + 1;
  // In a word of 4 symbols, whose length here is 5, a hit of 3 symbols gives 4 and the inflexions
  // are looked up from position 3. A hit on the whole word gives 5, still admitted, and leaves
  // room for the empty inflexion only.
  if (matched > m_word->GetWord().GetLength()) return false;
  inflexionsAfter(matched - 1);
  if (m_inflexions.GetCount() == 0) return false;
  const CMorphologicalLanguageModel* model = m_processor->GetModel();
  bool success = false;
  for (int i = 0; i < result.GetStemCount(); ++i) {
    CStem stem = result.GetStem(i);
    if (m_flags & AF_PrefixStemsOnly) {
      // The attributes are decoded before the flag is read, on a local copy of the stem.
      stem.DecodeAttributes();
      if (!stem.GetAttributes().flags[4]) continue;
    }
    for (int at = m_inflexions.GetFirst(); at >= 0; at = m_inflexions.GetNext(at)) {
      const CInflexionTriple inflexion = m_inflexions.GetValueAt(at);
      // Without a language model this check is passed over, and every inflexion is paired with the
      // stem.
      if (model && !stem.HasInflexion(*model, inflexion.id0)) continue;
      if (addForms(m_processor.Get(), stem, inflexion)) success = true;
    }
  }
  return success;
}

void CDictionaryFormMorphoAnalyser::inflexionsAfter(int position) {
  m_inflexions.DeleteAll();
  // The empty inflexion is entered before any early return, so a prefix can stand as a bare stem.
  // Others are added only when the position is inside the word and the processor has a part of
  // direct inflexions.
  m_inflexions.Add(0, EmptyInflexion());
  const CDictionaryPart* direct = m_processor->GetPart(DT_DirectInflexions);
  if (position == 0 || position == m_word->GetWord().GetTextLength() || !direct) return;
  CSymbolVariants lists;
  symbolLists(position, lists);
  if (lists.GetSize() == 0) return;
  direct->FindInflexions(lists, m_inflexions);
}

bool CDictionaryFormMorphoAnalyser::universalPrefixes() {
  if (!universalSharesLetters()) return false;
  CSymbolVariants lists;
  InitSymbolVariantsByWord(lists, m_word->GetWord());
  Zent::CArray<CPrefixSearchResult> found;
  m_universalProcessor->GetPart(DT_Core1)->FindDictionaryPrefixes(lists, found);
  bool success = false;
  for (int r = 0; r < found.GetSize(); ++r) {
    for (int i = 0; i < found[r].GetStemCount(); ++i) {
      if (addForms(m_universalProcessor.Get(), found[r].GetStem(i), EmptyInflexion())) success = true;
    }
  }
  return success;
}

// ---------------------------------------------------------------------------
// The order of the analysers.

void CLanguageMorphoAnalyser::Analyse() {
  // With AF_CompoundsOnly everything up to the compounds stage is passed over, including the
  // separator limit.
  if (!(m_flags & AF_CompoundsOnly)) {
    CDictionaryFormMorphoAnalyser(*m_word, *m_results, m_flags).Analyse();
    // Any form in the array ends the search here, also one whose stem is not lower-case and did
    // not stop the dictionary search itself.
    if (m_results->GetSize() > 0 && (m_flags & AF_StopAtFirst)) return;
    if (m_word->GetProcessor()->HasNoDictionary()) return;
    if (!(m_flags & AF_NoTemplates)) {
      CTemplateFormMorphoAnalyser(*m_word, m_flags, *m_results).processWordRules();
      if (m_results->GetSize() > 0 && (m_flags & AF_StopAtFirst)) return;
    }
    if (m_flags & AF_NoCompounds) return;
    const CDictWord& word = m_word->GetWord();
    // A word with 6 separators still goes on to the compounds; one with 7 stops here.
    if (!word.IsEmpty() && countCompoundSeparators(word) > CompoundSeparatorsMax) return;
  }
  const CLanguageData* processor = m_word->GetProcessor();
  const CAnalysisStages* stages = processor ? processor->GetAnalysisStages() : 0;
  if (stages && stages->wordCompounds) stages->wordCompounds(*m_word, m_flags, *m_results);
}

void CLanguageMorphoAnalyser::GetPrefixes() {
  // The stages that these flags govern have no part in a prefix search, so the caller must have
  // set them to match.
  ZENT_ASSERT((m_flags & AF_NoCompounds) != 0);
  ZENT_ASSERT((m_flags & AF_CompoundsOnly) == 0);
  ZENT_ASSERT((m_flags & AF_StopAtFirst) == 0);
  CDictionaryFormMorphoAnalyser(*m_word, *m_results, m_flags).FindPrefixes();
  if (m_word->GetProcessor()->HasNoDictionary() || (m_flags & AF_NoTemplates)) return;
  CTemplateFormMorphoAnalyser(*m_word, m_flags, *m_results).processPrefixRules();
}

// ---------------------------------------------------------------------------
// The result of one word.

DWORD getBestFormProperties(CInternalFormArray& forms, int& bonus) {
  if (forms.GetSize() == 0) return 0;
  DWORD p = forms[0]->GetProperties();
  bonus = forms[0]->GetBonus();
  for (int i = 1; i < forms.GetSize(); ++i) {
    DWORD q = forms[i]->GetProperties();
    int b = forms[i]->GetBonus();
    DWORD rankedP = p & FormPropertiesRanked, rankedQ = q & FormPropertiesRanked;
    // The lower ranked value wins, and on a tie the higher bonus. Ranked bits 0x41 lose to 0x2,
    // while a bit outside the mask, such as 0x4, has no weight. When both are equal the earlier
    // form stays.
    if (rankedP > rankedQ || (rankedP == rankedQ && b > bonus)) {
      p = q;
      bonus = b;
    }
  }
  return p;
}

// An empty written text removes every form, since a fit needs at least one symbol.
void removeFormsNotMatchingInscription(CInternalFormArray& forms, const wchar_t* written) {
  // One case-type value serves the whole walk.
  int caseType = 6;
  int writtenLength = 0;
  while (written[writtenLength]) ++writtenLength;
  for (int i = forms.GetSize() - 1; i >= 0; --i) {
    CInternalForm* form = forms[i].Get();
    // The case information is read just below, so it has to be set up first.
    form->ensureCaseInfoInitialized();
    const CWideWord& body = form->GetBody();
    const CFormCase& info = form->GetCaseInfo();
    // The case check needs a body of the written length.
    bool fits = body.GetTextLength() == writtenLength && writtenLength > 0 &&
                info.GetLength() == writtenLength &&
                info.GetInscriptionCaseType(form->GetLanguage(), written, body.GetText(), caseType,
                                            form->GetLanguageFlag() != 0, form->GetLanguage() == RussianLanguageId);
    if (!fits) releaseFrom(forms, i);
  }
}

// Status 0 means that a form fits the written case, 2 that forms exist but none fits, and 3 that
// nothing was found or the word is too long.
void AnalyseWordOf(CLanguageData& processor, const wchar_t* word, CAnalysisResult& result, bool noCompounds,
                   bool dropFilteredForms) {
  int length = 0;
  while (word[length]) ++length;
  if (length > AnalysisMaxWordLength) {
    result.Status = 3;
    result.Properties = 0;
    return;
  }
  CAnalysisWord analysisWord(&processor, word);
  CInternalFormArray forms;
  CLanguageMorphoAnalyser(noCompounds ? AF_Universal | AF_FromWordAnalysis | AF_NoCompounds
                                      : AF_Universal | AF_FromWordAnalysis,
                          analysisWord, forms)
      .Analyse();
  // Runs before the ranking, so a dropped form cannot lend its properties or bonus to the result.
  if (dropFilteredForms) {
    for (int i = forms.GetSize() - 1; i >= 0; --i) {
      if (forms[i]->GetProperties() & FormPropertiesDropped) releaseFrom(forms, i);
    }
  }
  if (forms.GetSize() > 0) {
    result.Status = 2;
    // Taken from all forms before the case check, so that status 2 still carries properties and a
    // bonus; if forms survive the check, both are worked out again from those alone.
    result.Properties = getBestFormProperties(forms, result.Bonus);
    removeFormsNotMatchingInscription(forms, word);
    if (forms.GetSize() > 0) {
      result.Status = 0;
      result.Properties = getBestFormProperties(forms, result.Bonus);
    }
    return;
  }
  result.Status = 3;
  result.Properties = 0;
  // Stands as the answer unless the numeral recognizer leaves a form, as the bonus is set again
  // only then.
  result.Bonus = -1;
  Zent::CArray<Zent::CPtr<CLanguageData> > processors;
  processors.Add(Zent::CPtr<CLanguageData>(&processor));
  CWideWord wide(word);
  CRomanNumberRecognizer(processors, wide, forms).Process();
  removeFormsNotMatchingInscription(forms, word);
  if (forms.GetSize() > 0) {
    result.Status = 0;
    result.Properties = getBestFormProperties(forms, result.Bonus);
  }
}

void GetWordFormsOf(CLanguageData& processor, const wchar_t* word, DWORD flags, CFormArray& forms) {
  Zent::CMemoryManagerSwitcher heap(0);
  // The list is emptied before the word is looked at, so a null or overlong word gives no forms
  // rather than those of an earlier call.
  forms.RemoveAll();
  if (word == 0 || std::wcslen(word) > AnalysisMaxWordLength) return;
  CAnalysisWord analysisWord(&processor, word);
  CInternalFormArray found;
  if (!analysisWord.GetWord().IsEmpty()) CLanguageMorphoAnalyser(flags, analysisWord, found).Analyse();
  // The case check depends on the flag here, whereas AnalyseWordOf applies it without asking.
  if (flags & AF_WrittenCaseMustFit) removeFormsNotMatchingInscription(found, word);
  for (int i = 0; i < found.GetSize(); ++i) forms.Add(Zent::CPtr<IForm>(found[i].Get()));
}

}  // namespace Morphology
