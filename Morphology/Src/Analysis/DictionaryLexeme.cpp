/*
 * Builds the whole paradigm of a dictionary word from its stems and answers questions about its
 * forms. Work is put off until needed: a lexeme made from one stem first rebuilds the other stems
 * by applying the G-paradigm's rules to the primary form, and then the forms array is filled stem
 * by stem, G-class by G-class, position by position. The primary form and its text can be had
 * without either step. The searches at the end build the array first and look only at forms whose
 * A-class flag is set.
 */
#include "DictionaryLexeme.h"

#include "Assert.h"
#include "ClassRecords.h"
#include "DictionaryBuilder.h"
#include "GParadigmApplication.h"
#include "ModelClasses.h"

namespace Morphology {

namespace {

using namespace ClassRecords;

// A lexeme cannot exist without a model, unlike a single form, so both constructors get their
// paradigm through this check.
CGParadigm paradigmOf(CLanguageData* processor, const CStem& stem) {
  ZENT_ASSERT(processor != 0 && processor->GetModel() != 0);
  return processor->GetModel()->GetGParadigmModel().GetGParadigm(stem.GetGParadigmIndex());
}

// The G-paradigm is taken from the first stem and stands for the whole array, so the array must
// not be empty.
const CStem& firstStem(const Zent::CArray<CStem>& stems) {
  ZENT_ASSERT(stems.GetSize() > 0);
  return stems[0];
}

// The unchecked cast holds because InitializeFormsArray puts nothing but CDictionaryForm objects
// into the array.
CDictionaryForm* dictionaryForm(const Zent::CPtr<CInternalForm>& form) {
  return static_cast<CDictionaryForm*>(form.Get());
}

}  // namespace

// The given stem is taken as the primary one, at index 0. The others are built on first need by
// initializeStems.
CDictionaryLexeme::CDictionaryLexeme(CLanguageData* processor, const CStem& stem, int dictionaryKind)
    : CLexeme(processor),
      m_gParadigm(paradigmOf(processor, stem)),
      m_primaryStemIndex(0),
      m_stemsInitialized(0),
      m_dictionaryKind(dictionaryKind),
      m_classifyingGrammarValue(&processor->GetModel()->GetMasksTable()) {
  stem.DecodeAttributes();
  m_stems.Add(stem);
}

// The array is taken as the complete set of stems, so no rules are applied later. The primary stem
// may be anywhere in it and is searched for.
CDictionaryLexeme::CDictionaryLexeme(CLanguageData* processor, const Zent::CArray<CStem>& stems,
                                     int dictionaryKind)
    : CLexeme(processor),
      m_gParadigm(paradigmOf(processor, firstStem(stems))),
      m_primaryStemIndex(0),
      m_stemsInitialized(1),
      m_dictionaryKind(dictionaryKind),
      m_classifyingGrammarValue(&processor->GetModel()->GetMasksTable()) {
  stems.CopyTo(m_stems);
  m_primaryStemIndex = findPrimaryStem();
}

const CMorphologicalLanguageModel& CDictionaryLexeme::model() const { return m_gParadigm.GetModel(); }

// The primary stem is the first one whose G-classes include a primary form.
int CDictionaryLexeme::findPrimaryStem() const {
  for (int i = 0; i < m_stems.GetSize(); ++i) {
    if (CStemGClassesList(model(), m_stems[i].GetGClass()).GetPrimaryFormGClass() != 0) return i;
  }
  // The G-paradigm's classes of the model give no stem a primary form.
  model().Refuse();
}

// Gives the text that the G-paradigm's rules start from. An invalid or empty inflexion leaves the
// stem by itself, as in BuildStemFormText.
CDictWord CDictionaryLexeme::getPrimaryFormDictWord() const {
  const CStem& primary = m_stems[m_primaryStemIndex];
  CDictWord text(primary.GetText().GetData(), primary.GetText().GetLength());
  DWORD inflexion = CStemGClassesList(model(), primary.GetGClass()).GetPrimaryFormInflexion().id;
  if (IsValidInflexionId(inflexion) && !IsEmptyInflexionId(inflexion))
    text.Append(model().GetInflexionText(inflexion), model().GetInflexionLength(inflexion));
  return text;
}

void CDictionaryLexeme::initializeStems() {
  // A copy, not a reference: BuildAllForms writes its stems into m_stems, while attributes still
  // points into this one. The primary form's text is taken beforehand for the same reason.
  CStem primary = m_stems[m_primaryStemIndex];
  CDictWord form = getPrimaryFormDictWord();
  const CStemAttributes& attributes = primary.GetAttributes();
  bool built = BuildAllForms(m_gParadigm, CGString(form.GetText(), form.GetTextLength()), attributes, m_stems, -1);
  ZENT_ASSERT(built);
  m_stemsInitialized = 1;
  // The rebuilt array follows the order of the rules, so the old index may no longer point at the
  // primary stem.
  m_primaryStemIndex = findPrimaryStem();
}

// The number refers to the complete set of stems, so the set is built before the range is checked.
const CStem& CDictionaryLexeme::Stem(int n) {
  if (!m_stemsInitialized) initializeStems();
  ZENT_ASSERT(n >= 0 && n < m_stems.GetSize());
  return m_stems[n];
}

// Merges the value of position i from the general to the particular: G-paradigm, stem, G-class,
// A-class and finally the position itself. GetPrimaryForm and the forms array both go through
// here, which keeps their values equal.
CGrammarValue CDictionaryLexeme::formValue(const CStem& stem, const BYTE* gClass, const BYTE* aClass, int i,
                                           bool withAClass) const {
  const CMorphologicalLanguageModel& m = model();
  CGrammarValue value = m.GetGParadigmModel().GetGParadigmGrammarValue(stem.GetGParadigmIndex());
  stem.MergeOwnGrammarValue(value);
  stem.MergeChecked(value, GClassValue(m, gClass));
  if (withAClass) stem.MergeChecked(value, AClassValue(m, aClass));
  // An A-class without values per form gives all its positions the same value.
  if (HasPerFormValues(aClass)) {
    stem.MergeChecked(value, m.getFormGrammarBits(gClass, i));
    stem.MergeChecked(value, EntryValue(m, aClass, i));
  }
  return value;
}

void CDictionaryLexeme::InitializeFormsArray() {
  m_forms.RemoveAll();
  if (!m_stemsInitialized) initializeStems();
  const CMorphologicalLanguageModel& m = model();
  CLanguageData* processor = m_processor.Get();
  int primary = -1;
  // The shared value starts with the first form; once no grammeme is
  // shared it stays empty, and the paradigm's value stands in for it.
  bool started = false;
  CGrammarValue shared(&m.GetMasksTable());
  for (int s = 0; s < m_stems.GetSize(); ++s) {
    const CStem& stem = m_stems[s];
    CStemGClassesList list(m, stem.GetGClass());
    for (int g = 0; g < list.Size(); ++g) {
      const BYTE* gClass = list[g];
      const BYTE* aClass = m.GetAClass(Word(gClass, GClassAClass));
      const int gClassId = static_cast<int>(list.GetGClassId(g) & 0xFFFF);
      const int count = static_cast<int>(Word(gClass, GClassForms));
      const int primaryPosition = static_cast<int>(Word(aClass, AClassPrimary));
      for (int i = 0; i < count; ++i) {
        DWORD w = Word(gClass, GClassInflexions + i);
        // An unfilled slot gives no form, but i still advances, so a form's position remains the
        // column of the class and not a running number.
        if (!IsValidInflexionId(w)) continue;
        CGrammarValue value = formValue(stem, gClass, aClass, i, true);
        if (!started) {
          shared = value;
          started = true;
        } else {
          // Only what all forms have in common remains: singular nominative and plural nominative
          // leave nominative.
          shared.Intersect(value);
        }
        const DWORD id = w & 0x7FFFFFFF;
        const BYTE flag = EntryFlag(aClass, i);
        if (IsComplexInflexionId(id)) {
          const BYTE* members = m.GetComplexInflexion(id);
          int parts = m.GetComplexInflexionCount(id);
          // A complex slot becomes one form per member: three members give three forms with the
          // same position and grammar value, each with its own inflexion and mark.
          for (int k = 0; k < parts; ++k) {
            DWORD member = Word(members, 1 + k);
            m_forms.Add(Zent::CPtr<CInternalForm>(new CDictionaryForm(processor, stem, member & 0x7FFFFFFF, gClassId, i,
                                                                      k, value, flag, (member & 0x80000000) != 0,
                                                                      m_dictionaryKind, -1)));
          }
        } else {
          m_forms.Add(Zent::CPtr<CInternalForm>(new CDictionaryForm(
              processor, stem, id, gClassId, i, g, value, flag, (w & 0x80000000) != 0, m_dictionaryKind, -1)));
        }
        // The index kept is that in m_forms, not i, since earlier stems, classes and complex slots
        // shift it. Only one slot in the whole lexeme may be primary, and it must be simple so
        // that it stands for exactly one form.
        if (i == primaryPosition) {
          ZENT_ASSERT(!IsComplexInflexionId(id) && primary == -1);
          primary = m_forms.GetSize() - 1;
        }
      }
    }
  }
  m_classifyingGrammarValue = shared;
  // This also covers a lexeme in which no slot was valid, as the shared value then never received
  // anything.
  if (shared.IsEmpty()) m_classifyingGrammarValue = m_gParadigm.GetGrammarValue();
  m_primaryFormIndex = primary;
  m_formsInitialized = 1;
}

// Before the forms array exists, the form is built directly from the primary stem, which is known
// even when the other stems are not. Each such call returns a new object. The result is null if no
// G-class has a primary form, the position lies outside the class or its slot is invalid.
Zent::CPtr<IForm> CDictionaryLexeme::GetPrimaryForm() {
  if (m_formsInitialized) return CLexeme::GetPrimaryForm();
  const CMorphologicalLanguageModel& m = model();
  const CStem& stem = m_stems[m_primaryStemIndex];
  CStemGClassesList list(m, stem.GetGClass());
  int g = list.GetPrimaryFormGClassIndex();
  if (g < 0) return Zent::CPtr<IForm>();
  const BYTE* gClass = list[g];
  const BYTE* aClass = m.GetAClass(Word(gClass, GClassAClass));
  int i = static_cast<int>(Word(aClass, AClassPrimary));
  if (i < 0 || i >= static_cast<int>(Word(gClass, GClassForms))) return Zent::CPtr<IForm>();
  DWORD w = Word(gClass, GClassInflexions + i);
  if (!IsValidInflexionId(w)) return Zent::CPtr<IForm>();
  ZENT_ASSERT(!IsComplexInflexionId(w));
  // The A-class's own value too, so that this form and the array's
  // primary form carry the same value.
  CGrammarValue value = formValue(stem, gClass, aClass, i, true);
  return Zent::CPtr<IForm>(new CDictionaryForm(m_processor.Get(), stem, w & 0x7FFFFFFF,
                                               static_cast<int>(list.GetGClassId(g) & 0xFFFF), i, g, value,
                                               EntryFlag(aClass, i),
                                               (w & 0x80000000) != 0, m_dictionaryKind, -1));
}

// Spells the primary form without creating a form object, through the same two functions a form
// uses for its body and case, so the results agree.
Zent::CUnicodeString CDictionaryLexeme::GetPrimaryFormText(int caseType) {
  if (m_formsInitialized) return CLexeme::GetPrimaryFormText(caseType);
  const CStem& stem = m_stems[m_primaryStemIndex];
  DWORD inflexion = CStemGClassesList(model(), stem.GetGClass()).GetPrimaryFormInflexion().id;
  CWideWord text;
  BuildStemFormText(&model(), stem, inflexion, text);
  // The stored spelling needs no case information, so it is returned before any is computed.
  if (caseType == CaseTypeAsStored) return Zent::CUnicodeString(text.GetText());
  CFormCase info;
  InitStemFormCase(info, &model(), m_processor->GetLanguageId(), stem, inflexion, text);
  CWideWord written;
  bool converted =
      info.ConvertBodyToCaseType(m_processor->GetLanguageId(), caseType, text.GetText(), written, false, false);
  ZENT_ASSERT(converted);
  return Zent::CUnicodeString(written.GetText());
}

Zent::CPtr<IGrammarValue> CDictionaryLexeme::GetClassifyingGrammarValue() {
  // The value is a by-product of filling the forms array and holds nothing useful before that.
  ensureFormsArray();
  return Zent::CPtr<IGrammarValue>(new CGrammarValueImpl(m_classifyingGrammarValue));
}

int CDictionaryLexeme::GetLexemeType() {
  return m_dictionaryKind == DT_Extension ? LexemeExtensionDictionary : LexemeMainDictionary;
}

Zent::CUnicodeString CDictionaryLexeme::GetParadigmId() {
  // A paradigm the model gives no name to has the empty name.
  return model().GetGParadigmModel().GetGParadigmId(m_gParadigm.GetIndex()).ToUnicode(0);
}

int CDictionaryLexeme::GetParadigmNumber() { return static_cast<int>(m_gParadigm.GetWord(2)); }

Zent::CUnicodeString CDictionaryLexeme::GetParadigmAsHtml(int option) { return GetParadigmPage(*this, option); }

// Two lexemes are the same if they come from the same kind of dictionary and their primary stems
// compare equal; their forms are not compared. A null or a lexeme of another class gives false.
bool CDictionaryLexeme::IsSameLexeme(const Zent::CPtr<CLexeme>& other) {
  CDictionaryLexeme* that = dynamic_cast<CDictionaryLexeme*>(other.Get());
  if (!that || that->m_dictionaryKind != m_dictionaryKind) return false;
  return CDictionaryBuilder::Compare(GetPrimaryStem(), that->GetPrimaryStem()) == 0;
}

void CDictionaryLexeme::SetCaseType(int caseType) {
  // The stems are completed first so that the new case type reaches all of them, not only the
  // primary one.
  if (!m_stemsInitialized) initializeStems();
  m_stems[m_primaryStemIndex].SetCaseType(static_cast<DWORD>(caseType));
  for (int i = 0; i < m_stems.GetSize(); ++i) m_stems[i].SetCaseType(static_cast<DWORD>(caseType));
  // Forms already built hold their own copies of the stems, so they have to be changed separately.
  SetFormsCaseType(caseType);
}

// Intersects the values of the flagged forms. The first one replaces the initial value instead of
// being intersected with it; if no form is flagged, that initial value is returned.
CGrammarValue CDictionaryLexeme::getPrimaryFormsGrammarValue() {
  ensureFormsArray();
  CGrammarValue result(0, 0xFFFFFFFF, 0xFFFFFFFF);
  bool first = true;
  for (int i = 0; i < m_forms.GetSize(); ++i) {
    CDictionaryForm* form = dictionaryForm(m_forms[i]);
    if (!form->GetAClassFlag()) continue;
    if (first) {
      result = form->GetGrammarValue();
      first = false;
    } else {
      result.Intersect(form->GetGrammarValue());
    }
  }
  return result;
}

// Forms without the A-class flag are passed over, so a text that only they have is not found.
bool CDictionaryLexeme::hasFormText(const Zent::CUnicodeString& text, bool ignoreCase) {
  ensureFormsArray();
  for (int i = 0; i < m_forms.GetSize(); ++i) {
    CDictionaryForm* form = dictionaryForm(m_forms[i]);
    if (!form->GetAClassFlag()) continue;
    Zent::CUnicodeString own = form->GetText(CaseTypeNative);
    if (ignoreCase ? own.CompareNoCase(text) == 0 : own.Compare(text) == 0) return true;
  }
  return false;
}

bool CDictionaryLexeme::hasCompatibleFormWithText(const Zent::CUnicodeString& text, const CGrammarValue& value) {
  ensureFormsArray();
  for (int i = 0; i < m_forms.GetSize(); ++i) {
    CDictionaryForm* form = dictionaryForm(m_forms[i]);
    // The grammar test comes first, so the text is produced only for forms that could match. The
    // text comparison below respects letter case.
    if (!form->GetAClassFlag() || !form->GetGrammarValue().IsCompatible(value)) continue;
    if (form->GetText(CaseTypeNative).Compare(text) == 0) return true;
  }
  return false;
}

// Looks for a form of this lexeme whose text also occurs in other with a compatible grammar value.
// The first match in array order wins, and the value reported is this lexeme's own. value is left
// untouched when nothing is found.
bool CDictionaryLexeme::findFormGrammarValue(CDictionaryLexeme& other, CGrammarValue& value) {
  ensureFormsArray();
  for (int i = 0; i < m_forms.GetSize(); ++i) {
    CDictionaryForm* form = dictionaryForm(m_forms[i]);
    if (!form->GetAClassFlag()) continue;
    const CGrammarValue& own = form->GetGrammarValue();
    // A value with nothing to display would tell the caller nothing, so such a form is skipped
    // even if its text matches.
    if (GetGrammarValueDisplayText(own).IsEmpty()) continue;
    if (other.hasCompatibleFormWithText(form->GetText(CaseTypeNative), own)) {
      value = own;
      return true;
    }
  }
  return false;
}

}  // namespace Morphology
