/*
 * Builds the paradigm of a compound word out of the forms of its two components and the composite
 * rule that joins them. The rule's major part steers the work: without one, all forms the rule
 * admits are paired; with one, the major component supplies the paradigm index and its forms are
 * paired with the minor's, filtered by agreement where the rule asks for it. Filling the forms
 * array also sets the primary index and the two component form counts, which the paradigm flags
 * read later. The classifying grammar value is derived from the finished array on first request.
 * Where a component names no primary form itself, a shared set of helpers narrows its forms down
 * to candidates.
 */
#include "CompoundLexeme.h"

#include "Assert.h"
#include "DictionaryLexeme.h"
#include "DoubleForm.h"
#include "GParadigmModel.h"
#include "LanguageModel.h"

#define COMPOUND_LEXEME_SOURCE "Morphology/Src/Engine/CompoundLexeme"
// Used where an assert reports under the model's source name instead of this one.
#define LANGUAGE_MODEL_SOURCE "Morphology/SRC/Model/MorphologicalLanguageModel"

namespace Morphology {

namespace {

// Fills both halves of the classifying value until it has been worked out.
const DWORD kNotComputed = 0xFFFFFFFF;

// One half equal to the mark is enough for the value to count as not computed.
bool isComputed(const CGrammarValue& value) {
  return value.GetLow() != kNotComputed && value.GetHigh() != kNotComputed;
}

// Relies on the form handing out a CGrammarValueImpl, as the cast is unchecked. The value is
// returned by copy because the object it comes from may go when the local pointer does.
CGrammarValue valueOf(IForm* form) {
  Zent::CPtr<IGrammarValue> value = form->GrammarValue();
  return static_cast<const CGrammarValueImpl*>(value.Get())->GetValue();
}

// The search starts at -1 and a negative result ends it, the convention of the other loops over
// position sets here.
int countOf(const CPositionSet& set) {
  int n = 0;
  for (int j = set.FindNextElement(-1); j >= 0; j = set.FindNextElement(j)) ++n;
  return n;
}

}  // namespace

CCompoundLexeme::CCompoundLexeme(CLanguageData* processor, const Zent::CPtr<ILexeme>& first,
                                 const Zent::CPtr<ILexeme>& second, int ruleIndex)
    : CLexeme(processor),
      m_firstComponent(dynamic_cast<CLexeme*>(first.Get())),
      m_secondComponent(dynamic_cast<CLexeme*>(second.Get())),
      m_ruleIndex(ruleIndex),
      m_classifyingGrammarValue(processor && processor->GetModel() ? &processor->GetModel()->GetMasksTable() : 0,
                                kNotComputed, kNotComputed),
      m_firstFormCount(0),
      m_secondFormCount(0) {}

CCompoundLexeme::~CCompoundLexeme() {
  m_secondComponent.Release();
  m_firstComponent.Release();
}

const CMorphologicalLanguageModel& CCompoundLexeme::model() const {
  ZENT_ASSERT(!m_processor.IsNull() && m_processor->GetModel() != 0);
  return *m_processor->GetModel();
}

// The rule is read anew from the model by its index; the lexeme stores the index alone.
CCompositeRule CCompoundLexeme::getRule() const { return CCompositeRule(model(), m_ruleIndex); }

// Valid just for a rule whose major part is the first or the second. Callers deal with
// CompositeMajorPart, the case of no major component, before they come here.
Zent::CPtr<CLexeme> CCompoundLexeme::major() const {
  int part = getRule().GetMajorPart();
  if (part == CompositeFirstPart) return m_firstComponent;
  ZENT_ASSERT_AT(part == CompositeSecondPart, "major", COMPOUND_LEXEME_SOURCE, __LINE__);
  return m_secondComponent;
}

Zent::CPtr<CLexeme> CCompoundLexeme::minor() const {
  int part = getRule().GetMajorPart();
  if (part == CompositeFirstPart) return m_secondComponent;
  ZENT_ASSERT_AT(part == CompositeSecondPart, "minor", COMPOUND_LEXEME_SOURCE, __LINE__);
  return m_firstComponent;
}

// The counts are kept by place in the word, not by role: when the second part is major, its count
// goes to m_secondFormCount. GetParadigmFlags depends on that.
void CCompoundLexeme::setMajorFormCount(int count) {
  int part = getRule().GetMajorPart();
  ZENT_ASSERT_AT(part == CompositeFirstPart || part == CompositeSecondPart, "setMajorFormCount",
                 COMPOUND_LEXEME_SOURCE, __LINE__);
  (part == CompositeFirstPart ? m_firstFormCount : m_secondFormCount) = count;
}

void CCompoundLexeme::setMinorFormCount(int count) {
  int part = getRule().GetMajorPart();
  ZENT_ASSERT_AT(part == CompositeFirstPart || part == CompositeSecondPart, "setMinorFormCount",
                 COMPOUND_LEXEME_SOURCE, __LINE__);
  (part == CompositeFirstPart ? m_secondFormCount : m_firstFormCount) = count;
}

// Turns the roles back into word order. With the second part major, the minor form comes first in
// the compound.
Zent::CPtr<CInternalForm> CCompoundLexeme::makeCompoundForm(CInternalForm* majorForm, CInternalForm* minorForm) const {
  if (getRule().GetMajorPart() == CompositeFirstPart)
    return Zent::CPtr<CInternalForm>(new CCompoundForm(m_processor.Get(), majorForm, minorForm, m_ruleIndex));
  return Zent::CPtr<CInternalForm>(new CCompoundForm(m_processor.Get(), minorForm, majorForm, m_ruleIndex));
}

// The forms array.

void CCompoundLexeme::InitializeFormsArray() {
  // Starting from an empty array lets the method run repeatedly, as GetParadigmFlags makes it do,
  // without doubling the forms.
  m_forms.RemoveAll();
  m_primaryFormIndex = -1;
  CCompositeRule rule = getRule();
  switch (rule.GetMajorPart()) {
    case CompositeMajorPart:
      initFormsArrayWithoutCore();
      break;
    case CompositeFirstPart:
    case CompositeSecondPart:
      // Without agreement categories each pair is formed and the primary index can be calculated;
      // with them pairs are skipped and it has to be tracked.
      if (rule.GetAgreementCategories() == 0)
        initFormsArrayWithCore();
      else
        initFormsArrayWithCoreWithAgreeCat();
      break;
    default:
      ZENT_ASSERT_FAIL_AT("InitializeFormsArray", COMPOUND_LEXEME_SOURCE, __LINE__);
  }
  m_formsInitialized = 1;
}

void CCompoundLexeme::initFormsArrayWithoutCore() {
  CCompositeRule rule = getRule();
  CInternalFormArray a, b;
  int primaryA = -1, primaryB = -1;
  // Words 0 and 1 of the rule serve here as the list ids for the first and the second component.
  m_firstComponent->GetFormsByGrammarValuesList(rule.GetWord(0), a, primaryA);
  m_firstFormCount = a.GetSize();
  m_secondComponent->GetFormsByGrammarValuesList(rule.GetWord(1), b, primaryB);
  m_secondFormCount = b.GetSize();
  // Pairs run through the second component's forms fastest, so index 0 joins the first admitted
  // form of each component. The limit is tested in both loops, as either may reach it.
  for (int i = 0; i < a.GetSize() && !formsFull(); ++i) {
    for (int j = 0; j < b.GetSize() && !formsFull(); ++j)
      m_forms.Add(Zent::CPtr<CInternalForm>(new CCompoundForm(m_processor.Get(), a[i], b[j], m_ruleIndex)));
  }
  // With no pair at all this points at nothing; the base then gives no form.
  m_primaryFormIndex = 0;
}

void CCompoundLexeme::initFormsArrayWithCore() {
  CCompositeRule rule = getRule();
  Zent::CPtr<CLexeme> majorComponent = major(), minorComponent = minor();
  CInternalFormArray majorForms, minorForms;
  int majorPrimary = -1, minorPrimary = -1;
  getComponentForms(rule.MajorGrammarValues(), rule.MajorPrimaryFormGrammarValue(), majorComponent.Get(), majorForms,
                    majorPrimary);
  // Counts the component's admitted forms, not the pairs made from them, so the limit on the array
  // does not affect it.
  setMajorFormCount(majorForms.GetSize());
  getComponentForms(rule.MinorGrammarValues(), rule.MinorPrimaryFormGrammarValue(), minorComponent.Get(),
                    minorForms, minorPrimary);
  setMinorFormCount(minorForms.GetSize());
  // The major form has to stay the outer loop whichever part comes first in the word, because the
  // primary index below is calculated from this order.
  for (int i = 0; i < majorForms.GetSize() && !formsFull(); ++i) {
    for (int j = 0; j < minorForms.GetSize() && !formsFull(); ++j) m_forms.Add(makeCompoundForm(majorForms[i], minorForms[j]));
  }
  if (majorPrimary == -1 || minorPrimary == -1) {
    m_primaryFormIndex = -1;
    return;
  }
  // Each major form takes up a row of minorForms.GetSize() entries. With major primary 2, four
  // minor forms and minor primary 1, the index is 2 * 4 + 1 = 9. If the loops had stopped at 8
  // forms, that pair would be added below at index 8.
  m_primaryFormIndex = majorPrimary * minorForms.GetSize() + minorPrimary;
  if (m_primaryFormIndex >= m_forms.GetSize()) {
    // Cut off by the limit: the primary pair still belongs to the paradigm.
    m_primaryFormIndex = m_forms.GetSize();
    m_forms.Add(makeCompoundForm(majorForms[majorPrimary], minorForms[minorPrimary]));
  }
}

void CCompoundLexeme::initFormsArrayWithCoreWithAgreeCat() {
  CCompositeRule rule = getRule();
  Zent::CPtr<CLexeme> majorComponent = major(), minorComponent = minor();
  CInternalFormArray majorForms, minorForms;
  CPositionSet candidates;
  // A set of major candidates is kept instead of a single form, since agreement may leave some of
  // them without a partner.
  getComponentFormCandidates(rule.MajorGrammarValues(), rule.MajorPrimaryFormGrammarValue(), majorComponent.Get(),
                             majorForms, candidates);
  setMajorFormCount(majorForms.GetSize());
  int minorPrimary = -1;
  minorComponent->GetFormsByGrammarValuesList(rule.MinorGrammarValues(), minorForms, minorPrimary);
  setMinorFormCount(minorForms.GetSize());

  CPositionMap positions(31);
  for (int i = 0; i < majorForms.GetSize() && !formsFull(); ++i) {
    const CGrammarValue& majorValue = majorForms[i]->GetGrammarValue();
    for (int j = 0; j < minorForms.GetSize() && !formsFull(); ++j) {
      if (!agreeInCategories(majorValue, minorForms[j]->GetGrammarValue())) continue;
      // Maps a minor form's index to the place of its pair in m_forms, for candidate major forms.
      // It must run before the Add, while the size is still the index the new form will get. If
      // major 0 agrees with minor 0 alone, major 1 with minor 1 alone, and 1 is the candidate, the
      // map holds 1 -> 1.
      if (candidates.Has(i)) positions.Set(j, m_forms.GetSize());
      m_forms.Add(makeCompoundForm(majorForms[i], minorForms[j]));
    }
  }
  // At least one candidate major form must have found an agreeing minor form; without one there is
  // no primary form to choose.
  ZENT_ASSERT_AT(positions.GetCount() > 0, "initFormsArrayWithCoreWithAgreeCat", COMPOUND_LEXEME_SOURCE, __LINE__);
  int index = -1;
  // The minor component's own primary form wins if it agreed with a candidate; otherwise the
  // choice is made among the minor forms in the map.
  if (minorPrimary != -1 && positions.Lookup(minorPrimary, index)) {
    m_primaryFormIndex = index;
    return;
  }
  m_primaryFormIndex = getResultPrimaryFormIndex(positions, minorForms);
}

bool CCompoundLexeme::agreeInCategories(const CGrammarValue& a, const CGrammarValue& b) const {
  ULONGLONG categories = getRule().GetAgreementCategories();
  // An empty mask agrees with anything, so GetPrimaryForm can call this for rules without
  // agreement too.
  if (categories == 0) return true;
  int count = model().GetMasksTable().GetCategoriesCount();
  // Bits of the mask beyond 64 categories do not exist, and a longer shift would be undefined.
  for (int c = 0; c < 64 && c < count; ++c) {
    if ((categories >> c & 1) == 0) continue;
    if (a.GetGrammeme(c) != b.GetGrammeme(c)) return false;
  }
  // A category the model does not have cannot disagree.
  return true;
}

// Primary positions among a component's forms.

void CCompoundLexeme::getComponentForms(DWORD listId, const CGrammarValue& primaryValue, CLexeme* component,
                                        CInternalFormArray& forms, int& position) const {
  ZENT_ASSERT(component != 0);
  // The position the component reports has priority; -1 means it named none, and the candidates
  // decide.
  component->GetFormsByGrammarValuesList(listId, forms, position);
  if (position != -1) return;
  CPositionSet candidates;
  getPrimaryFormCandidates(listId, primaryValue, forms, component, candidates);
  // Of several candidates left, the one with the lowest index is taken.
  position = candidates.FindNextElement(-1);
  ZENT_ASSERT_AT(position >= 0, "getComponentForms", COMPOUND_LEXEME_SOURCE, __LINE__);
}

void CCompoundLexeme::getComponentFormCandidates(DWORD listId, const CGrammarValue& primaryValue, CLexeme* component,
                                                 CInternalFormArray& forms, CPositionSet& candidates) const {
  ZENT_ASSERT(component != 0);
  int position = -1;
  component->GetFormsByGrammarValuesList(listId, forms, position);
  // A position named by the component becomes the sole candidate and skips the narrowing.
  if (position != -1) {
    candidates.Include(position);
    return;
  }
  getPrimaryFormCandidates(listId, primaryValue, forms, component, candidates);
}

void CCompoundLexeme::getPrimaryFormCandidates(DWORD listId, const CGrammarValue& primaryValue,
                                               const CInternalFormArray& forms, CLexeme* component,
                                               CPositionSet& candidates) const {
  // The first choice is among forms whose value includes the rule's primary value. When that value
  // is empty or no form includes it, the next step considers all forms.
  if (!primaryValue.IsEmpty()) {
    for (int k = 0; k < forms.GetSize(); ++k)
      if (forms[k]->GetGrammarValue().Includes(primaryValue)) addMostSpecificForm(candidates, forms, k);
  }
  if (candidates.FindNextElement(-1) < 0) {
    for (int k = 0; k < forms.GetSize(); ++k) addMostSpecificForm(candidates, forms, k);
  }
  // No form at all leaves nothing to narrow.
  if (countOf(candidates) <= 1) return;
  // Reached with two or more candidates; a single one stands without being compared with the
  // component's primary form.
  narrowCandidates(candidates, forms, listId, primaryValue, component);
}

void CCompoundLexeme::narrowCandidates(CPositionSet& candidates, const CInternalFormArray& forms,
                                       DWORD listId, const CGrammarValue& primaryValue, CLexeme* component) const {
  // The reference marks the categories the rule itself settles. The component's own primary form
  // is asked about the others.
  CGrammarValue reference = referenceValue(listId, primaryValue);
  Zent::CPtr<IForm> primary = component->GetPrimaryForm();
  CGrammarValue own = valueOf(primary.operator->());
  // Excluding j inside the loop is harmless, as the search for the next element goes on from j.
  for (int j = candidates.FindNextElement(-1); j >= 0; j = candidates.FindNextElement(j)) {
    if (!isCompatibleOutside(forms[j]->GetGrammarValue(), reference, own)) candidates.Exclude(j);
  }
}

// Uses the rule's primary value if it has one, else the first entry of the grammar value list. The
// list id must be valid in the second case, while a non-empty primary value makes it irrelevant.
CGrammarValue CCompoundLexeme::referenceValue(DWORD listId, const CGrammarValue& primaryValue) const {
  if (!primaryValue.IsEmpty()) return primaryValue;
  ZENT_ASSERT_AT(listId != InvalidListId, "GetGrammarValuesList", LANGUAGE_MODEL_SOURCE, __LINE__);
  CGrammarValueList list = model().GetGrammarValueList(listId);
  const CGrammarCategoriesMasksTable* table = &model().GetMasksTable();
  // An empty list gives an empty reference: nothing is skipped.
  if (list.count == 0) return CGrammarValue(table);
  return CGrammarValue(table, list.GetLow(0), list.GetHigh(0));
}

void CCompoundLexeme::addMostSpecificForm(CPositionSet& set, const CInternalFormArray& forms, int k) {
  const CGrammarValue& value = forms[k]->GetGrammarValue();
  // A member whose value the new form's value includes gives way to the new form. Of forms with
  // equal values the one added first stays, so the order in which callers add them matters.
  for (int j = set.FindNextElement(-1); j >= 0; j = set.FindNextElement(j)) {
    const CGrammarValue& member = forms[j]->GetGrammarValue();
    if (member == value) return;
    if (value.Includes(member)) set.Exclude(j);
  }
  set.Include(k);
}

bool CCompoundLexeme::isCompatibleOutside(const CGrammarValue& a, const CGrammarValue& q,
                                          const CGrammarValue& g) const {
  int count = model().GetMasksTable().GetCategoriesCount();
  bool withReference = !q.IsEmpty();
  for (int c = 0; c < count; ++c) {
    // Categories filled in the reference are left out of the comparison. If it fills category 2,
    // fields 3 and 1 there do no harm, whereas the same two fields in an unfilled category 4 make
    // the values incompatible.
    if (withReference && q.GetField(c) != 0) continue;
    DWORD own = g.GetField(c), other = a.GetField(c);
    // Zero means the category is unset, and an unset field conflicts with nothing.
    if (own != 0 && other != 0 && own != other) return false;
  }
  return true;
}

// Picks among minor form indexes but returns an index into m_forms. It follows the steps of
// getPrimaryFormCandidates, limited to minor forms that the map holds, because the others have no
// pair with a candidate major form.
int CCompoundLexeme::getResultPrimaryFormIndex(const CPositionMap& positions,
                                               const CInternalFormArray& minorForms) const {
  // With a single entry its value is already the answer, whatever the grammar values say.
  if (positions.GetCount() == 1) return positions.GetValueAt(positions.GetFirst());
  CCompositeRule rule = getRule();
  CGrammarValue primaryValue = rule.MinorPrimaryFormGrammarValue();
  CPositionSet candidates;
  // Positions held in the map, in ascending order.
  if (!primaryValue.IsEmpty()) {
    for (int j = 0; j < minorForms.GetSize(); ++j)
      if (positions.Has(j) && minorForms[j]->GetGrammarValue().Includes(primaryValue))
        addMostSpecificForm(candidates, minorForms, j);
  }
  if (candidates.FindNextElement(-1) < 0) {
    for (int j = 0; j < minorForms.GetSize(); ++j)
      if (positions.Has(j)) addMostSpecificForm(candidates, minorForms, j);
  }
  if (countOf(candidates) > 1) {
    Zent::CPtr<CLexeme> minorComponent = minor();
    narrowCandidates(candidates, minorForms, rule.MinorGrammarValues(), primaryValue, minorComponent.Get());
  }
  int j = candidates.FindNextElement(-1);
  ZENT_ASSERT_AT(j >= 0, "getResultPrimaryFormIndex", COMPOUND_LEXEME_SOURCE, __LINE__);
  // Translates the chosen minor index into the place of its compound form.
  return positions.Get(j);
}

// The primary form.

Zent::CPtr<IForm> CCompoundLexeme::GetPrimaryForm() {
  CCompositeRule rule = getRule();
  // Without a major component there is nothing to start from, so the base class gives the form.
  if (rule.GetMajorPart() == CompositeMajorPart) return CLexeme::GetPrimaryForm();
  Zent::CPtr<CLexeme> majorComponent = major(), minorComponent = minor();
  ZENT_ASSERT(!majorComponent.IsNull() && !minorComponent.IsNull());
  Zent::CPtr<IForm> primary = majorComponent->GetPrimaryForm();
  // Tries to join the components' primary forms directly, without filling the forms array. The
  // result is then a new form object and not an element of m_forms. A primary form that is null or
  // no CInternalForm leaves the matter to the base class.
  CInternalForm* majorForm = dynamic_cast<CInternalForm*>(primary.Get());
  if (majorForm) {
    const CGrammarValue& value = majorForm->GetGrammarValue();
    DWORD listId = rule.MajorGrammarValues();
    // InvalidListId means the rule does not restrict the major forms. Otherwise the primary form's
    // value must include one of the listed values, or the shortcut is not taken.
    if (listId == InvalidListId || value.IncludesAnyOf(model().GetGrammarValueList(listId))) {
      CInternalFormArray minorForms;
      int minorPrimary = -1;
      minorComponent->GetFormsByGrammarValuesList(rule.MinorGrammarValues(), minorForms, minorPrimary);
      if (minorPrimary != -1 && agreeInCategories(value, minorForms[minorPrimary]->GetGrammarValue()))
        return Zent::CPtr<IForm>(makeCompoundForm(majorForm, minorForms[minorPrimary]).Get());
      // A sole minor form can stand in for a primary one, provided it agrees with the major form.
      if (minorForms.GetSize() == 1 && agreeInCategories(value, minorForms[0]->GetGrammarValue()))
        return Zent::CPtr<IForm>(makeCompoundForm(majorForm, minorForms[0]).Get());
    }
  }
  return CLexeme::GetPrimaryForm();
}

// Grammar value and paradigm.

void CCompoundLexeme::calculateClassifyingGrammarValue() {
  // Keeps what the forms have in common: the first value replaces the mark and each later one is
  // intersected with it. If forms differ in one category alone, the fields of the others remain.
  for (int i = 0; i < m_forms.GetSize(); ++i) {
    const CGrammarValue& value = m_forms[i]->GetGrammarValue();
    if (!isComputed(m_classifyingGrammarValue))
      m_classifyingGrammarValue = value;
    else
      m_classifyingGrammarValue.Intersect(value);
  }
  // Forms that share nothing leave an empty value, which the paradigm's grammar value replaces if
  // there is a paradigm.
  int index = GetParadigmIndex();
  if (m_classifyingGrammarValue.IsEmpty() && index != NoGParadigmIndex)
    m_classifyingGrammarValue = model().GetGParadigmModel().GetGParadigmGrammarValue(index);
}

Zent::CPtr<IGrammarValue> CCompoundLexeme::GetClassifyingGrammarValue() {
  // The array has to be filled before the calculation, which reads m_forms as it finds it.
  ensureFormsArray();
  if (!isComputed(m_classifyingGrammarValue)) calculateClassifyingGrammarValue();
  // The fallback below changes this copy; the member keeps its mark, so a later call tries the
  // calculation again.
  CGrammarValue value = m_classifyingGrammarValue;
  if (!isComputed(value)) {
    // No forms: the "not computed" mark is no grammar value to hand out.
    int index = GetParadigmIndex();
    value = index != NoGParadigmIndex ? model().GetGParadigmModel().GetGParadigmGrammarValue(index)
                                      : CGrammarValue(&model().GetMasksTable());
  }
  return Zent::CPtr<IGrammarValue>(new CGrammarValueImpl(value));
}

// A compound inflects by its major component. If that is itself a compound, the question passes
// down to its own major component.
int CCompoundLexeme::GetParadigmIndex() {
  if (getRule().GetMajorPart() == CompositeMajorPart) return NoGParadigmIndex;
  Zent::CPtr<CLexeme> majorComponent = major();
  return majorComponent->GetParadigmIndex();
}

Zent::CUnicodeString CCompoundLexeme::GetParadigmId() {
  int index = GetParadigmIndex();
  if (index == NoGParadigmIndex) return Zent::CUnicodeString();
  return model().GetGParadigmModel().GetGParadigmId(index).ToUnicode(0);
}

int CCompoundLexeme::GetParadigmNumber() {
  int index = GetParadigmIndex();
  // Zero stands for no paradigm; otherwise the number is word 2 of the paradigm's record.
  if (index == NoGParadigmIndex) return 0;
  return static_cast<int>(model().GetGParadigmModel().GetGParadigm(index).GetWord(2));
}

Zent::CUnicodeString CCompoundLexeme::GetParadigmAsHtml(int option) { return GetParadigmPage(*this, option); }

DWORD CCompoundLexeme::GetParadigmFlags() {
  // Refilled on each call, even if the forms exist, since it sets the two counts tested below.
  InitializeFormsArray();
  DWORD flags = 0;
  // Bit 2 says that the first component contributes more than one form.
  if (m_firstFormCount > 1) flags |= 2;
  ZENT_ASSERT(!m_secondComponent.IsNull());
  CInternalFormArray all;
  m_secondComponent->GetForms(all);
  // Bit 1 says that the rule admits just some of the second component's forms: 6 of 12 sets it, 12
  // of 12 does not. The second component's own flags are added to these.
  if (m_secondFormCount < all.GetSize()) flags |= 1;
  return flags | m_secondComponent->GetParadigmFlags();
}

bool CCompoundLexeme::IsSameLexeme(const Zent::CPtr<CLexeme>& other) {
  CCompoundLexeme* that = dynamic_cast<CCompoundLexeme*>(other.Get());
  // Two compounds made by different rules differ even if their components are the same.
  if (!that || that->m_ruleIndex != m_ruleIndex) return false;
  // If this lexeme lacks a component, the pointers are compared, because there is no object to
  // ask.
  if (m_firstComponent.IsNull() || m_secondComponent.IsNull())
    return m_firstComponent == that->m_firstComponent && m_secondComponent == that->m_secondComponent;
  // Components are compared place by place, so the same two in reverse order do not make the same
  // lexeme.
  if (!m_firstComponent->IsSameLexeme(that->m_firstComponent)) return false;
  return m_secondComponent->IsSameLexeme(that->m_secondComponent);
}

}  // namespace Morphology
