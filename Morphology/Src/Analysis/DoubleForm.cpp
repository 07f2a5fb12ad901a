/*
 * Joins two forms into one and derives what the joined form reports from its parts: body text,
 * case, properties, bonus and structure text. The constructor fixes the processor, the part count
 * and the depth, while body and case info are built separately by the Initialize methods.
 * describeStructure is the one recursive walk over the tree, and the recognition records and the
 * case info both take their join positions from it. The compound kind finds its composite rule by
 * index in the model of its rule processor, and settles its grammar value and bonus once, at
 * construction.
 */
#include "DoubleForm.h"

#include "Assert.h"
#include "CompoundLexeme.h"
#include "LanguageModel.h"
#include "MorphoLanguages.h"

#define COMPOUND_FORM_SOURCE "Morphology/Src/Engine/CompoundForm"

namespace Morphology {

namespace {

// Bonus of a two-part form read as two separate words.
const int kSeparateWordsBonus = 30;

// Lets the constructor check both parts inside its initializer list, before getPrimaryForm
// dereferences them to find the processor for the base class.
CInternalForm* requirePrimary(CInternalForm* first, CInternalForm* second) {
  ZENT_ASSERT_AT(first != 0 && second != 0, "CDoubleForm", COMPOUND_FORM_SOURCE, __LINE__);
  return CDoubleForm::getPrimaryForm(first, second);
}

// Accepts null because the constructor's base arguments may be evaluated in any order, so this can
// run before requirePrimary has checked the parts.
LANGID languageOf(const CInternalForm* form) { return form ? form->GetLanguage() : 0; }

// The kind tag stands in for a dynamic cast. Compound forms pass through the CDoubleForm
// constructor and carry the same kind, so they are matched too; a class outside that family must
// not use FormKindDouble.
CDoubleForm* asDoubleForm(CInternalForm* form) {
  return form->GetKind() == FormKindDouble ? static_cast<CDoubleForm*>(form) : 0;
}

int partCountOf(CInternalForm* form) {
  CDoubleForm* node = asDoubleForm(form);
  return node ? node->GetPartCount() : 1;
}

int depthOf(CInternalForm* form) {
  CDoubleForm* node = asDoubleForm(form);
  return node ? node->GetDepth() : 0;
}

const CMorphologicalLanguageModel& modelOf(const CLanguageData* processor) {
  ZENT_ASSERT(processor != 0 && processor->GetModel() != 0);
  return *processor->GetModel();
}

}  // namespace

// An unset UniversalLanguageId (0) matches no processor, not even one whose own language is 0.
bool IsUniversalProcessor(const CLanguageData* processor) {
  return processor != 0 && UniversalLanguageId != 0 && processor->GetLanguageId() == UniversalLanguageId;
}

// For a dictionary form, language is written even when the answer is false; for other kinds it is
// left untouched, so callers should initialize it.
bool isFormOfAutomaticDictionary(CInternalForm* form, LANGID& language) {
  ZENT_ASSERT(form != 0);
  if (form->GetKind() != FormKindDictionary) return false;
  CLanguageData* processor = form->GetProcessor();
  language = processor->GetLanguageId();
  return processor->getDictionaryType() == AutomaticDictionaryType;
}

// Two-part forms.

CInternalForm* CDoubleForm::getPrimaryForm(CInternalForm* a, CInternalForm* b) {
  // A part with no processor gives way just as a Universal one does. If both parts are of that
  // sort, b is returned, so the result's processor can still be null or Universal. Two ordinary
  // parts must share the very same processor object, and then a is returned.
  CLanguageData* pa = a->GetProcessor();
  CLanguageData* pb = b->GetProcessor();
  if (pa == 0 || IsUniversalProcessor(pa)) return b;
  if (pb == 0 || IsUniversalProcessor(pb)) return a;
  ZENT_ASSERT_AT(pa == pb, "getPrimaryForm", COMPOUND_FORM_SOURCE, __LINE__);
  return a;
}

// The language comes from the first part even when the processor comes from the second. Counts add
// up and depth takes the deeper side: a part of 2 simple forms joined to a single one gives 3
// parts and depth 2. A subtree used on both sides is counted twice, which is what bounds the
// recursive walks.
CDoubleForm::CDoubleForm(CInternalForm* first, CInternalForm* second, DWORD separator, int caseType)
    : CInternalForm(FormKindDouble, requirePrimary(first, second)->GetProcessor(), languageOf(first), 0),
      m_firstPart(first),
      m_secondPart(second),
      m_separator(separator),
      m_caseType(caseType),
      m_partCount(partCountOf(first) + partCountOf(second)),
      m_depth(1 + (depthOf(first) > depthOf(second) ? depthOf(first) : depthOf(second))) {
  ZENT_ASSERT_AT(m_partCount <= DoubleFormMaxParts, "CDoubleForm", COMPOUND_FORM_SOURCE, __LINE__);
}

void CDoubleForm::GetRecognitionVariant(CRecognitionVariant& variant) {
  CInternalForm::GetRecognitionVariant(variant);
  describeStructure(0, &variant.components, 0, 0);
}

void CDoubleForm::GetRecognitionVariantWithParts(CRecognitionVariantWithParts& variant) {
  variant.bonus = GetBonus();
  variant.variantIndex = m_variantIndex;
  variant.kind = 0;
  // The arrays are emptied first because describeStructure only appends to them.
  variant.components.SetSize(0);
  variant.joinNames.RemoveAll();
  variant.leafNames.RemoveAll();
  variant.structure = describeStructure(0, &variant.components, &variant.joinNames, &variant.leafNames);
}

DWORD CDoubleForm::GetProperties() {
  // Only the marks of the parts' words carry over: bits 5-9.
  DWORD properties = ((m_firstPart->GetProperties() | m_secondPart->GetProperties()) & 0x3E0) |
                     FormPropertyTwoPart | FormPropertyNotCompound;
  // Must come before the lines below, which read m_caseInfo directly.
  ensureCaseInfoInitialized();
  if (m_caseInfo.GetLength() > 0 && m_caseInfo.GetCode(0) == CaseCodeCapital) properties |= FormPropertyCapital;
  if (m_firstPart->GetLanguage() != m_secondPart->GetLanguage()) properties |= FormPropertyMixedLanguages;
  return properties;
}

// A plain two-part form has no lexeme, so callers get a null pointer; CCompoundForm overrides
// this.
Zent::CPtr<ILexeme> CDoubleForm::GetLexeme() { return Zent::CPtr<ILexeme>(); }

// Gives the top join only: nested parts are not expanded, and the flags are ignored.
void CDoubleForm::GetComponents(DWORD, CFormComponentArray& components) {
  components.RemoveAll();
  CFormComponent component;
  component.first = m_firstPart.Get();
  component.second = m_secondPart.Get();
  component.value0 = 0;
  component.value1 = static_cast<int>(m_separator);
  components.Add(component);
}

// The copy holds the same two part objects instead of cloning them, so parts can be shared between
// trees.
Zent::CPtr<CInternalForm> CDoubleForm::Clone() {
  return Zent::CPtr<CInternalForm>(new CDoubleForm(m_firstPart.Get(), m_secondPart.Get(), m_separator, m_caseType));
}

void CDoubleForm::GetBodyInDictionaryFormat(CDictWord& word) {
  m_firstPart->GetBodyInDictionaryFormat(word);
  if (m_separator != 0) {
    WORD unit = static_cast<WORD>(m_separator);
    word.Append(&unit, 1);
  }
  CDictWord second;
  m_secondPart->GetBodyInDictionaryFormat(second);
  word.Append(second.GetText(), second.GetTextLength());
}

int CDoubleForm::GetBonus() {
  LANGID firstLanguage = 0, secondLanguage = 0;
  // The second test runs only when the first succeeds, so both languages are filled in before they
  // are compared.
  if (isFormOfAutomaticDictionary(m_firstPart.Get(), firstLanguage) &&
      isFormOfAutomaticDictionary(m_secondPart.Get(), secondLanguage) && firstLanguage == secondLanguage)
    return kSeparateWordsBonus;
  // Only parts joined by a slash or backslash are scored from their own bonuses: a third of the
  // weaker one, at least 1. Bonuses 50 and 20 give 20 / 3 = 6, and 2 and 9 give 0, raised to 1.
  if (m_separator != '/' && m_separator != '\\') return kSeparateWordsBonus;
  int first = m_firstPart->GetBonus(), second = m_secondPart->GetBonus();
  int bonus = (first < second ? first : second) / 3;
  return bonus < 1 ? 1 : bonus;
}

void CDoubleForm::InitializeBody() {
  CWideWord text(m_firstPart->GetBody());
  if (m_separator != 0) {
    wchar_t separator = static_cast<wchar_t>(m_separator);
    text.Append(&separator, 1);
  }
  const CWideWord& second = m_secondPart->GetBody();
  text.Append(second.GetText(), second.GetTextLength());
  SetBody(text.GetText(), m_language, true);
}

void CDoubleForm::InitializeCaseInfo() {
  // With case type -1 both parts stay native. Native type changes only the first part, and
  // first-capital type leaves the second as stored so that its own capitals survive.
  int firstType = CaseTypeNative, secondType = CaseTypeNative;
  switch (m_caseType) {
    case -1:
      break;
    case CaseTypeNative: {
      // A first part with an inherent capital keeps it.
      const CFormCase& info = m_firstPart->GetCaseInfo();
      if (info.GetLength() > 0 && info.GetCode(0) == CaseCodeCapital && info.GetCaseType() != CaseTypeAllCapitals)
        firstType = CaseTypeAsStored;
      break;
    }
    case CaseTypeFirstCapital:
      firstType = CaseTypeFirstCapital;
      secondType = CaseTypeAsStored;
      break;
    case CaseTypeAllCapitals:
      firstType = secondType = CaseTypeAllCapitals;
      break;
    default:
      ZENT_ASSERT_FAIL_AT("InitializeCaseInfo", COMPOUND_FORM_SOURCE, __LINE__);
  }
  CWideWord text, part;
  // A part that cannot be written in its case type is taken as stored.
  if (!m_firstPart->GetBodyInCaseType(firstType, part)) m_firstPart->GetBodyInCaseType(CaseTypeAsStored, part);
  // Copied out here because part is reused for the second half.
  text = part;
  if (m_separator != 0) {
    wchar_t separator = static_cast<wchar_t>(m_separator);
    text.Append(&separator, 1);
  }
  if (!m_secondPart->GetBodyInCaseType(secondType, part)) m_secondPart->GetBodyInCaseType(CaseTypeAsStored, part);
  text.Append(part.GetText(), part.GetTextLength());

  // No name arrays are passed, so this walk collects only the joins of the whole tree, nested ones
  // included.
  Zent::CFastArray<CSeparatorComponent, 1> joins;
  describeStructure(0, &joins, 0, 0);
  Zent::CArray<int> dashes;
  for (int j = 0; j < joins.GetSize(); ++j) {
    // Joins without a separator have kind 0 and add no dash. For "ab" and "cd" joined by a hyphen
    // the join is at position 2 with length 1, so dashes receives 2.
    if (joins[j].kind != 1) continue;
    for (DWORD p = joins[j].position; p < joins[j].position + joins[j].length; ++p) {
      bool seen = false;
      for (int d = 0; d < dashes.GetSize() && !seen; ++d) seen = dashes[d] == static_cast<int>(p);
      if (!seen) dashes.Add(static_cast<int>(p));
    }
  }
  m_caseInfo.InitByWord(text.GetText(), dashes, true);
}

// Visits the left subtree, then this join, then the right subtree, so the arrays fill in text
// order. With "ab-cd" as first part and "ef" written directly after it, the text is "(ab+cd)+ef",
// and the joins are at 2 with length 1 and at 5 with length 0. A leaf gets the rule name of the
// form directly above it.
Zent::CUnicodeString CDoubleForm::describeStructure(DWORD offset, Zent::CFastArray<CSeparatorComponent, 1>* components,
                                                    Zent::CArray<Zent::CUnicodeString>* joinNames,
                                                    Zent::CArray<Zent::CUnicodeString>* leafNames) {
  Zent::CUnicodeString text;
  if (CDoubleForm* left = asDoubleForm(m_firstPart.Get())) {
    text = L"(" + left->describeStructure(offset, components, joinNames, leafNames) + L")+";
  } else {
    text = m_firstPart->GetText(CaseTypeNative) + L"+";
    if (leafNames) leafNames->Add(GetRuleName());
  }
  DWORD length = static_cast<DWORD>(m_firstPart->GetBodyLength());
  DWORD separated = m_separator != 0 ? 1 : 0;
  if (joinNames) joinNames->Add(GetRuleName());
  if (components) {
    CSeparatorComponent join = {separated, offset + length, separated};
    components->Add(join);
  }
  if (CDoubleForm* right = asDoubleForm(m_secondPart.Get())) {
    // The right subtree starts after the first part's body and the separator, if there is one, so
    // its offset moves by both.
    text += L"(" + right->describeStructure(offset + length + separated, components, joinNames, leafNames) + L")";
  } else {
    text += m_secondPart->GetText(CaseTypeNative);
    if (leafNames) leafNames->Add(GetRuleName());
  }
  return text;
}

int GetDoubleFormDepth(CInternalForm* form) { return form ? depthOf(form) : 0; }

// Compound forms.

namespace {

// Takes the processor as an argument because the base class is constructed before m_ruleProcessor
// is set.
CCompositeRule ruleOf(const CLanguageData* processor, int ruleIndex) {
  return CCompositeRule(modelOf(processor), ruleIndex);
}

}  // namespace

CCompoundForm::CCompoundForm(CLanguageData* processor, CInternalForm* first, CInternalForm* second,
                             int ruleIndex)
    : CDoubleForm(first, second, ruleOf(processor, ruleIndex).GetSeparator(),
                  ruleOf(processor, ruleIndex).GetResultCaseType()),
      m_ruleProcessor(processor),
      m_ruleIndex(ruleIndex),
      m_bonus(0) {
  setGrammarValue();
  calculateBonus();
}

const CMorphologicalLanguageModel& CCompoundForm::model() const { return modelOf(m_ruleProcessor.Get()); }

CCompositeRule CCompoundForm::GetRule() const { return CCompositeRule(model(), m_ruleIndex); }

// The major part supplies the grammar value and the rule's required value is merged into it; with
// CompositeMajorPart the parts are ignored and the rule's value stands alone.
void CCompoundForm::setGrammarValue() {
  CCompositeRule rule = GetRule();
  CGrammarValue value;
  switch (rule.GetMajorPart()) {
    case CompositeFirstPart:
      value = m_firstPart->GetGrammarValue();
      value.Merge(rule.GetRequiredGrammarValue());
      break;
    case CompositeSecondPart:
      value = m_secondPart->GetGrammarValue();
      value.Merge(rule.GetRequiredGrammarValue());
      break;
    case CompositeMajorPart:
      value = rule.GetRequiredGrammarValue();
      break;
    default:
      ZENT_ASSERT_FAIL_AT("setGrammarValue", COMPOUND_FORM_SOURCE, __LINE__);
  }
  SetGrammarValue(value);
}

void CCompoundForm::calculateBonus() {
  CCompositeRule rule = GetRule();
  // 64-bit: the percentage is a word of the model file.
  long long percentage = static_cast<DWORD>(rule.GetBonusPercentage());
  long long first = m_firstPart->GetBonus(), second = m_secondPart->GetBonus();
  long long bonus = 0;
  // With 80 percent and part bonuses 50 and 30, rule 0 scales the weaker part to 24, rule 1 scales
  // the average to 32, and rule 2 scales the second part alone to 24.
  switch (rule.ConfidenceRule()) {
    case 0:
      bonus = percentage * (first < second ? first : second) / 100;
      break;
    case 1:
      bonus = percentage * (first + second) / 200;
      break;
    case 2:
      bonus = percentage * second / 100;
      break;
    default:
      ZENT_ASSERT_FAIL_AT("calculateBonus", COMPOUND_FORM_SOURCE, __LINE__);
  }
  // Keeps the bonus at 1 or more, since integer division can give 0, and within int before the
  // narrowing cast.
  if (bonus < 1) bonus = 1;
  if (bonus > 0x7FFFFFFF) bonus = 0x7FFFFFFF;
  m_bonus = static_cast<int>(bonus);
}

// The base class sets the not-compound mark for every two-part form, so it is cleared here.
DWORD CCompoundForm::GetProperties() { return CDoubleForm::GetProperties() & ~static_cast<DWORD>(FormPropertyNotCompound); }

// Builds a new lexeme on each call, so two calls return different objects.
Zent::CPtr<ILexeme> CCompoundForm::GetLexeme() {
  return Zent::CPtr<ILexeme>(new CCompoundLexeme(m_ruleProcessor.Get(), m_firstPart->GetLexeme(),
                                                 m_secondPart->GetLexeme(), m_ruleIndex));
}

Zent::CUnicodeString CCompoundForm::GetRuleName() {
  // A rule the model gives no name keeps its number.
  Zent::CUnicodeString name;
  model().GetCompositeRuleNames().Lookup(m_ruleIndex, name);
  return name + L"/" + Zent::IntToString(m_ruleIndex);
}

Zent::CPtr<CInternalForm> CCompoundForm::Clone() {
  return Zent::CPtr<CInternalForm>(
      new CCompoundForm(m_ruleProcessor.Get(), m_firstPart.Get(), m_secondPart.Get(), m_ruleIndex));
}

bool CCompoundForm::isRuleValuePartOnly() const {
  CGrammarValue value = GetRule().GetRequiredGrammarValue();
  // An empty rule value restricts nothing, so it is answered before the grammemes are examined.
  // The value tested is the rule's own, not the merged one stored in the form.
  if (value.IsEmpty()) return false;
  return value.IsCompositePartOnly();
}

}  // namespace Morphology
