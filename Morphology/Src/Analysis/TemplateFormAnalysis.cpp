/*
 * Recognises words by template rules, where a rule is either a list of fixed words or a prefix, a
 * run of allowed symbols and a suffix. processWordRules matches the whole word, while
 * processPrefixRules looks for beginnings of it; both add template forms carrying the rule's
 * grammar value to the caller's results. They share m_length, which starts as the full text length
 * and is cut by processPrefixRules to the leading template symbols, so whole-word matching on the
 * same object has to come first. A template form and its lexeme can each be built from the other's
 * text and grammar value.
 */
#include "TemplateFormAnalysis.h"

#include "Assert.h"
#include "GrammarValue.h"
#include "LanguageModel.h"
#include "ModelClasses.h"
#include "ModelStorage.h"

namespace Morphology {

namespace {

#define TEMPLATE_ANALYSIS_SOURCE "Morphology/Src/Analysis/TemplateFormAnalysis"

}  // namespace

// Smallest length in the set greater than n, or -1. The set holds lengths 0 to 95, which is why
// the collecting methods skip strings of 96 or more.
int CTemplateFormMorphoAnalyser::CLengths::Above(int n) const {
  for (int i = n + 1; i < 96; ++i)
    if (Has(i)) return i;
  return -1;
}

// Largest length in the set that does not exceed n, or -1; a negative n finds nothing.
int CTemplateFormMorphoAnalyser::CLengths::AtMost(int n) const {
  for (int i = n < 95 ? n : 95; i >= 0; --i)
    if (Has(i)) return i;
  return -1;
}

// The two flag bits work in opposite senses: 0x80 switches a restriction on, while 0x400 lifts one
// that otherwise applies.
CTemplateFormMorphoAnalyser::CTemplateFormMorphoAnalyser(const CAnalysisWord& word, DWORD flags,
                                                         CInternalFormArray& results)
    : m_word(&word),
      m_text(word.GetText().GetText()),
      m_length(0),
      m_onlyFlag0Rules((flags & 0x80) ? 1 : 0),
      m_onlyFlag1Rules((flags & 0x400) ? 0 : 1),
      m_results(&results) {
  m_length = m_text.GetTextLength();
}

// Callers have made sure the processor has a model.
const CTemplateRuleTable& CTemplateFormMorphoAnalyser::rules() const {
  return m_word->GetProcessor()->GetModel()->GetTemplateRules();
}

// Both restrictions can hold at once. Request flags 0 need rule bit 2, 0x80 needs bits 1 and 2,
// 0x480 needs bit 1 alone, and 0x400 admits every rule.
bool CTemplateFormMorphoAnalyser::selected(const CTemplateRule& rule) const {
  if (m_onlyFlag0Rules && !(rule.flags & 1)) return false;
  if (m_onlyFlag1Rules && !(rule.flags & 2)) return false;
  return true;
}

// Letter case counts; characters compare on their low 16 bits.
bool CTemplateFormMorphoAnalyser::sameUnits(int start, const WORD* units, int count) const {
  // The bound is the full text, not m_length, so callers working on a shortened beginning must
  // limit the count themselves.
  if (start < 0 || start + count > m_text.GetTextLength()) return false;
  for (int i = 0; i < count; ++i)
    if (static_cast<WORD>(m_text[start + i] & 0xFFFF) != units[i]) return false;
  return true;
}

// Length of the run of template symbols that opens the text. The text is copied to 16-bit units
// because the model takes WORDs; an empty text gives 0 without asking the model.
int CTemplateFormMorphoAnalyser::prefixSymbolsLength() const {
  const CMorphologicalLanguageModel* model = m_word->GetProcessor()->GetModel();
  int n = m_text.GetTextLength();
  Zent::CArray<WORD> units;
  units.SetSize(n);
  for (int i = 0; i < n; ++i) units[i] = static_cast<WORD>(m_text[i] & 0xFFFF);
  return n == 0 ? 0 : model->GetPrefixSymbolsLength(units.GetData(), n);
}

// Collects the lengths of the rule's prefixes that really begin the text. A length is enough to
// stand for the string, since any two matching prefixes of equal length are the same characters.
CTemplateFormMorphoAnalyser::CLengths CTemplateFormMorphoAnalyser::getPrefixLengths(const CTemplateRule& rule) const {
  CLengths lengths;
  CGTemplateStringsList list(*m_word->GetProcessor()->GetModel(), rule.prefixList);
  for (int i = 0; i < list.Size(); ++i) {
    int n = list.GetLength(i);
    if (n <= m_length && n < 96 && sameUnits(0, list[i], n)) lengths.Set(n);
  }
  return lengths;
}

// Suffixes are compared so that they end at m_length, not at the end of the text.
CTemplateFormMorphoAnalyser::CLengths CTemplateFormMorphoAnalyser::getSuffixLengths(const CTemplateRule& rule) const {
  CLengths lengths;
  CGTemplateStringsList list(*m_word->GetProcessor()->GetModel(), rule.suffixList);
  for (int i = 0; i < list.Size(); ++i) {
    int n = list.GetLength(i);
    if (n <= m_length && n < 96 && sameUnits(m_length - n, list[i], n)) lengths.Set(n);
  }
  return lengths;
}

bool CTemplateFormMorphoAnalyser::isSymbol(wchar_t c, const WORD* symbols, int count) const {
  for (int i = 0; i < count; ++i)
    if (symbols[i] == static_cast<WORD>(c & 0xFFFF)) return true;
  return false;
}

void CTemplateFormMorphoAnalyser::processWordRules() {
  const CMorphologicalLanguageModel* model = m_word->GetProcessor()->GetModel();
  if (!model) return;
  // Only words made entirely of the model's template symbols are tried.
  if (m_length == 0 || prefixSymbolsLength() < m_length) return;
  const CTemplateRuleTable& table = rules();
  for (int i = 0; i < table.GetCount(); ++i) {
    CTemplateRule rule = table.GetRule(i);
    if (!selected(rule)) continue;
    bool applicable = rule.IsFixedForm() ? checkFixedFormRuleApplicability(rule) : checkRuleApplicability(rule);
    if (!applicable) continue;
    Zent::CUnicodeString text = m_word->GetText();
    // Each applicable rule adds its own form, so one word can get several forms that differ only
    // in grammar value.
    m_results->Add(Zent::CPtr<CInternalForm>(
        new CTemplateForm(m_word->GetProcessor(), text.GetText(), rule.grammarLow, rule.grammarHigh)));
  }
}

// A fixed-form rule keeps its complete words in the suffix list, and the word must equal one of
// them in full.
bool CTemplateFormMorphoAnalyser::checkFixedFormRuleApplicability(const CTemplateRule& rule) const {
  ZENT_ASSERT_AT(rule.IsFixedForm(), "checkFixedFormRuleApplicability", TEMPLATE_ANALYSIS_SOURCE, __LINE__);
  CGTemplateStringsList words(*m_word->GetProcessor()->GetModel(), rule.suffixList);
  for (int i = 0; i < words.Size(); ++i)
    if (words.GetLength(i) == m_length && sameUnits(0, words[i], m_length)) return true;
  return false;
}

// Tests whether the word splits into prefix, allowed symbols and suffix, with an empty middle
// permitted. With prefixes "" and "12-", digits as symbols and an empty suffix, 12-34 starts at p
// = 0, stops at the hyphen at 2, jumps to the prefix of length 3 and then scans to 5, where it
// succeeds.
bool CTemplateFormMorphoAnalyser::checkRuleApplicability(const CTemplateRule& rule) const {
  ZENT_ASSERT_AT(!rule.IsFixedForm(), "checkRuleApplicability", TEMPLATE_ANALYSIS_SOURCE, __LINE__);
  CGTemplateStringsList symbolList(*m_word->GetProcessor()->GetModel(), rule.symbolList);
  ZENT_ASSERT_AT(symbolList.Size() == 1, "checkRuleApplicability", TEMPLATE_ANALYSIS_SOURCE, __LINE__);
  const WORD* symbols = symbolList[0];
  int symbolCount = symbolList.GetLength(0);
  CLengths prefixes = getPrefixLengths(rule), suffixes = getSuffixLengths(rule);
  // Zero is asked for separately because Above(0) looks only past it; length 0 is in the set only
  // when the rule lists an empty prefix.
  int p = prefixes.Has(0) ? 0 : prefixes.Above(0);
  if (p < 0) return false;
  for (;;) {
    // Taking the longest suffix that fits loses nothing: a shorter one leaves a longer middle that
    // still contains any character which stops the scan. If none fits here, none will fit after a
    // longer prefix either.
    int s = suffixes.AtMost(m_length - p);
    if (s < 0) return false;
    int q = m_length - s;
    if (q <= p) return true;
    while (p < q && isSymbol(m_text[p], symbols, symbolCount)) ++p;
    if (p == q) return true;
    // Only a longer prefix that covers the character that stopped the scan.
    p = prefixes.Above(p);
    if (p < 0) return false;
  }
}

// Longest suffix string found at start that is at least minimum long and ends within m_length, or
// -1. An empty suffix counts as a match of length 0 when minimum is zero or less.
int CTemplateFormMorphoAnalyser::findMaxSuffixLength(const CTemplateRule& rule, int start, int minimum) const {
  ZENT_ASSERT_AT(start >= 0 && start <= m_length && minimum <= m_length, "findMaxSuffixLength", TEMPLATE_ANALYSIS_SOURCE, __LINE__);
  if (start + minimum > m_length) return -1;
  CGTemplateStringsList list(*m_word->GetProcessor()->GetModel(), rule.suffixList);
  int best = -1;
  for (int i = 0; i < list.Size(); ++i) {
    int n = list.GetLength(i);
    // Skipping lengths not above best avoids comparing strings that could not improve the result.
    if (n < minimum || n > m_length - start || n <= best) continue;
    if (sameUnits(start, list[i], n)) best = n;
  }
  return best;
}

void CTemplateFormMorphoAnalyser::processPrefixRules() {
  if (!m_word->GetProcessor()->GetModel()) return;
  int n = prefixSymbolsLength();
  if (n == 0) return;
  // From here on the matching methods see only this beginning, so no result reaches past the first
  // character that is not a template symbol.
  m_length = n;
  const CTemplateRuleTable& table = rules();
  for (int i = 0; i < table.GetCount(); ++i) {
    CTemplateRule rule = table.GetRule(i);
    if (!selected(rule)) continue;
    if (rule.IsFixedForm()) getFixedFormPrefixes(rule);
    else getPrefixes(rule);
  }
}

// Every listed word that begins the text gives a form, so one rule may add several, unlike
// getPrefixes, which adds at most the longest.
void CTemplateFormMorphoAnalyser::getFixedFormPrefixes(const CTemplateRule& rule) {
  ZENT_ASSERT_AT(rule.IsFixedForm(), "getFixedFormPrefixes", TEMPLATE_ANALYSIS_SOURCE, __LINE__);
  CGTemplateStringsList words(*m_word->GetProcessor()->GetModel(), rule.suffixList);
  for (int i = 0; i < words.Size(); ++i) {
    int n = words.GetLength(i);
    if (n <= m_length && sameUnits(0, words[i], n)) processPrefixResult(n, rule);
  }
}

// Finds the longest beginning that fits prefix, symbols and suffix. For 12th with an empty prefix,
// digits as symbols and suffixes "" and "th", covered becomes 2; at t = 2 the suffix of length 2
// makes best 4, and the earlier starts find nothing longer.
void CTemplateFormMorphoAnalyser::getPrefixes(const CTemplateRule& rule) {
  ZENT_ASSERT_AT(!rule.IsFixedForm(), "getPrefixes", TEMPLATE_ANALYSIS_SOURCE, __LINE__);
  CGTemplateStringsList symbolList(*m_word->GetProcessor()->GetModel(), rule.symbolList);
  ZENT_ASSERT_AT(symbolList.Size() == 1, "getPrefixes", TEMPLATE_ANALYSIS_SOURCE, __LINE__);
  const WORD* symbols = symbolList[0];
  int symbolCount = symbolList.GetLength(0);
  CLengths prefixes = getPrefixLengths(rule);
  int best = 0, covered = -1;
  for (int p = prefixes.Has(0) ? 0 : prefixes.Above(0); p >= 0; p = prefixes.Above(p)) {
    ZENT_ASSERT_AT(p <= m_length, "getPrefixes", TEMPLATE_ANALYSIS_SOURCE, __LINE__);
    // A prefix ending within the run already scanned would stop at the same character, so covered
    // is kept and the scan is not repeated.
    if (p > covered) {
      covered = p;
      while (covered < m_length && isSymbol(m_text[covered], symbols, symbolCount)) ++covered;
    }
    // The minimum may be negative: any suffix that ends past best will do.
    for (int t = covered; t >= p; --t) {
      int m = findMaxSuffixLength(rule, t, best - t);
      if (m == -1) continue;
      ZENT_ASSERT_AT(m >= best - t, "getPrefixes", TEMPLATE_ANALYSIS_SOURCE, __LINE__);
      best = t + m;
    }
  }
  // An empty beginning is not a form, and processPrefixResult asserts at least one character.
  if (best > 0) processPrefixResult(best, rule);
}

void CTemplateFormMorphoAnalyser::processPrefixResult(int length, const CTemplateRule& rule) {
  ZENT_ASSERT_AT(length >= 1 && length <= m_length, "processPrefixResult", TEMPLATE_ANALYSIS_SOURCE, __LINE__);
  CWideWord beginning(m_text.GetText(), length);
  m_results->Add(Zent::CPtr<CInternalForm>(
      new CTemplateForm(m_word->GetProcessor(), beginning.GetText(), rule.grammarLow, rule.grammarHigh)));
}

// ---------------------------------------------------------------------------

CTemplateLexeme::CTemplateLexeme(CLanguageData* processor, const wchar_t* text, const CGrammarValue* value)
    : CLexeme(processor), m_text(text) {
  // Without a value the lexeme gets a zero grammar value tied to the model's masks table, so the
  // processor must have a model.
  if (value) m_grammarValue = *value;
  else m_grammarValue = CGrammarValue(&processor->GetModel()->GetMasksTable(), 0, 0);
}

Zent::CPtr<IGrammarValue> CTemplateLexeme::GetClassifyingGrammarValue() {
  ensureFormsArray();
  return Zent::CPtr<IGrammarValue>(new CGrammarValueImpl(m_grammarValue));
}

// The cast makes a null lexeme or one of another class compare as different; after that both
// grammar halves and the text must agree.
bool CTemplateLexeme::IsSameLexeme(const Zent::CPtr<CLexeme>& other) {
  CTemplateLexeme* that = dynamic_cast<CTemplateLexeme*>(other.Get());
  return that && that->m_grammarValue.GetLow() == m_grammarValue.GetLow() &&
         that->m_grammarValue.GetHigh() == m_grammarValue.GetHigh() && that->m_text == m_text;
}

// A template lexeme has exactly one form, rebuilt from its own text and grammar value, so that
// form is also the primary one. Clearing first keeps the count at one if this runs again.
void CTemplateLexeme::InitializeFormsArray() {
  m_forms.RemoveAll();
  m_forms.Add(Zent::CPtr<CInternalForm>(new CTemplateForm(m_processor.Get(), m_text.GetText(),
                                                          m_grammarValue.GetLow(), m_grammarValue.GetHigh())));
  m_formsInitialized = 1;
  m_primaryFormIndex = 0;
}

// Template forms.

CTemplateForm::CTemplateForm(CLanguageData* processor, const wchar_t* text, DWORD grammarLow,
                             DWORD grammarHigh)
    : CInternalForm(FormKindTemplate, processor, 0, 0) {
  // The model is needed below for the masks table that the grammar value refers to.
  ZENT_ASSERT(processor != 0 && processor->GetModel() != 0);
  SetBody(text, m_language, false);
  // Lower-case letters of the written text stay lower.
  m_caseInfo.InitByWordText(text, false);
  SetGrammarValue(CGrammarValue(&processor->GetModel()->GetMasksTable(), grammarLow, grammarHigh));
}

// Builds a new lexeme on each call; two calls give separate objects that IsSameLexeme matches by
// content. The body has to be made ready before its text is read.
Zent::CPtr<ILexeme> CTemplateForm::GetLexeme() {
  const CGrammarValue& value = GetGrammarValue();
  makeBodyReady();
  return Zent::CPtr<ILexeme>(new CTemplateLexeme(m_processor.Get(), m_body.GetText(), &value));
}

DWORD CTemplateForm::GetProperties() { return CInternalForm::GetProperties() | FormPropertyTemplate; }

// The copy goes through the constructor, so its case information is worked out again from the body
// text and not carried over.
Zent::CPtr<CInternalForm> CTemplateForm::Clone() {
  const CGrammarValue& value = GetGrammarValue();
  makeBodyReady();
  return Zent::CPtr<CInternalForm>(
      new CTemplateForm(m_processor.Get(), m_body.GetText(), value.GetLow(), value.GetHigh()));
}

void CTemplateForm::GetBodyInDictionaryFormat(CDictWord& word) {
  makeBodyReady();
  ConvertToDictWord(m_body.GetText(), m_language, word);
}

// The constructor has already set the case information from the written text, so a call here
// breaks that rule and asserts.
void CTemplateForm::InitializeCaseInfo() { ZENT_ASSERT(!"InitializeCaseInfo"); }

}  // namespace Morphology
