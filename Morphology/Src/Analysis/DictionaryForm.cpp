/*
 * Turns one stem and one inflexion into dictionary forms and derives what such a form can tell
 * about itself. The factory walks the stem's G-classes, merges grammar values from paradigm to
 * stem, A-class, G-class and position, and creates a form for each match. A form owns a copy of
 * its stem and an inflexion id without its top bit; body, letter case, bonus, lexeme and frequency
 * are worked out from these and the model on request. The body has to exist before the case
 * information. Forms also work without a model, but then they have only the stem's text and no
 * grammar value.
 */
#include "DictionaryForm.h"

#include "AnalysisStages.h"
#include "Assert.h"
#include "ClassRecords.h"
#include "DictionaryBuilder.h"
#include "GParadigmApplication.h"
#include "GParadigmModel.h"
#include "ModelClasses.h"
#include "MorphoLanguages.h"
#include "PseudoLemmatization.h"

namespace Morphology {

namespace {

using namespace ClassRecords;

// The empty inflexion is a valid id with nothing to append, so validity alone is not enough here.
bool hasText(DWORD inflexion) { return IsValidInflexionId(inflexion) && !IsEmptyInflexionId(inflexion); }

// The classifying value of the stem's G-paradigm with the stem's own value;
// a stem without a G-paradigm (extension stems carry 32767) starts empty.
CGrammarValue stemGrammarValue(const CMorphologicalLanguageModel& model, const CStem& stem) {
  const CStemAttributes& attributes = stem.GetAttributes();
  CGrammarValue value(&model.GetMasksTable());
  // recordValue also serves as the index of the G-paradigm, so it is tested before the lookup. The
  // assignment replaces the whole value, which is why the stem's own value is merged after it.
  if (attributes.recordValue != InvalidGParadigmIndex)
    value = model.GetGParadigmModel().GetGParadigmGrammarValue(stem.GetGParadigmIndex());
  stem.MergeOwnGrammarValue(value);
  return value;
}

// Tells whether a complex inflexion, a set of simple ones, contains id. The members start at word
// 1 of the record. The top bit is a mark and not part of the id, so it is masked on both sides: a
// member stored as 0x80000005 matches id 5.
bool complexHas(const CMorphologicalLanguageModel& model, DWORD complexId, DWORD id) {
  const BYTE* members = model.GetComplexInflexion(complexId);
  int count = model.GetComplexInflexionCount(complexId);
  for (int k = 0; k < count; ++k)
    if ((Word(members, 1 + k) & 0x7FFFFFFF) == (id & 0x7FFFFFFF)) return true;
  return false;
}

}  // namespace

// Whatever text held before is dropped. Without a model, or with an invalid or empty inflexion,
// the result is the stem alone.
void BuildStemFormText(const CMorphologicalLanguageModel* model, const CStem& stem, DWORD inflexion,
                       CWideWord& text) {
  text.Assign(0, 0);
  AppendUnits(text, stem.GetText().GetData(), stem.GetText().GetLength());
  if (model && hasText(inflexion))
    AppendUnits(text, model->GetInflexionText(inflexion), model->GetInflexionLength(inflexion));
}

// Both indexes are -1, meaning unset, and the form stays unmarked whatever the stem's flags say.
CDictionaryForm::CDictionaryForm(CLanguageData* processor, const CStem& stem, DWORD inflexion, int gClassId,
                                 int formPosition, int dictionaryKind)
    : CInternalForm(FormKindDictionary, processor, 0, 0),
      m_stem(stem),
      m_inflexion(inflexion & 0x7FFFFFFF),
      m_gClassId(gClassId),
      m_formPosition(formPosition),
      m_gClassIndex(-1),
      m_aClassFlag(0),
      m_markedForm(0),
      m_dictionaryKind(dictionaryKind),
      m_resultIndex(-1) {}

// The top bit of inflexion is cut off here, so a caller that knows the mark has to pass it
// separately as markBit.
CDictionaryForm::CDictionaryForm(CLanguageData* processor, const CStem& stem, DWORD inflexion, int gClassId,
                                 int formPosition, int gClassIndex, const CGrammarValue& value, BYTE aClassFlag,
                                 bool markBit, int dictionaryKind, int resultIndex)
    : CInternalForm(FormKindDictionary, processor, 0, 0),
      m_stem(stem),
      m_inflexion(inflexion & 0x7FFFFFFF),
      m_gClassId(gClassId),
      m_formPosition(formPosition),
      m_gClassIndex(gClassIndex),
      m_aClassFlag(aClassFlag),
      m_markedForm(0),
      m_dictionaryKind(dictionaryKind),
      m_resultIndex(resultIndex) {
  // The mark comes from the stem or from the inflexion slot. Clone passes the combined result back
  // as markBit, so a mark that came from the slot alone survives copying.
  m_markedForm = (m_stem.GetAttributes().flags[5] || markBit) ? 1 : 0;
  SetGrammarValue(value);
}

bool CDictionaryForm::hasInflexionText() const { return model() != 0 && hasText(m_inflexion); }

DWORD CDictionaryForm::GetProperties() {
  DWORD properties = CInternalForm::GetProperties();
  const CStemAttributes& attributes = m_stem.GetAttributes();
  if (m_markedForm) properties |= FormPropertyMarked;
  if (!attributes.flags[0]) properties |= FormPropertyNoFlagA;
  if (attributes.flags[3]) properties |= FormPropertyFlagB;
  return properties;
}

// Forms of a real dictionary part find their lexeme from the stem alone. Forms of kind DT_NoPart
// also need the inflexion and the result index, because no stored stem stands behind them.
Zent::CPtr<ILexeme> CDictionaryForm::GetLexeme() {
  if (m_dictionaryKind == DT_NoPart) {
    // A guessed form: its paradigm is guessed again from the form.
    CInflexionTriple inflexion = {m_inflexion, 0, 0xFFFFFFFF};
    return Zent::CPtr<ILexeme>(CPseudoLemmatization(m_processor.Get(), LF_ShortStems | LF_NoGrammarCheck)
                                   .Process(m_stem, inflexion, m_resultIndex, m_dictionaryKind)
                                   .Get());
  }
  return Zent::CPtr<ILexeme>(CLemmatization(m_processor.Get(), 0).Process(m_stem, m_dictionaryKind).Get());
}

void CDictionaryForm::GetComponents(DWORD flags, CFormComponentArray& components) {
  components.RemoveAll();
  const CGrammarValue& value = GetGrammarValue();
  // Its components are those of its text read as a compound.
  const CAnalysisStages* stages = m_processor.Get() ? m_processor->GetAnalysisStages() : 0;
  // The compound stage is optional; without it the form reports no components.
  if (!stages || !stages->formCompounds) return;
  Zent::CUnicodeString text = GetText(CaseTypeNative);
  CInternalFormArray forms;
  stages->formCompounds(*m_processor, text, value, flags, forms);
  CFormComponentArray parts;
  for (int i = 0; i < forms.GetSize(); ++i) {
    // parts is reused for every form, so this relies on GetComponents emptying its array first, as
    // this class does. Otherwise two forms with one component each would give three entries
    // instead of two.
    forms[i]->GetComponents(flags, parts);
    for (int k = 0; k < parts.GetSize(); ++k) components.Add(parts[k]);
  }
}

Zent::CUnicodeString CDictionaryForm::GetRuleName() { return Zent::CUnicodeString(); }

// A form with the primary inflexion is its own normal form, so its text is returned directly. That
// includes every form without a model, for which the test below answers true.
Zent::CUnicodeString CDictionaryForm::GetNormalFormText() {
  if (IsFormTextEqualToPrimaryForm()) return GetText(CaseTypeNative);
  return CInternalForm::GetNormalFormText();
}

double CDictionaryForm::GetRelativeFrequency() {
  // Without tables the frequency is unknown: no table file is the normal
  // case, and the form's lexeme need not be built to learn it.
  if (!m_processor->HasParadigmFrequencies()) return -1.0;
  CDictionaryFormFullInfo info;
  // A form that cannot be traced to a rule of its G-paradigm has no key, so it gets the same -1.0
  // as a missing table.
  if (!GetFormInfo(info)) return -1.0;
  CDictionaryFormInfo key;
  key.paradigmName = Zent::CString::CreateFromUnicode(info.paradigmName.GetText(), info.paradigmName.GetLength(), 0);
  key.variant = info.variant;
  key.gClass = static_cast<DWORD>(info.gClassId);
  // A form of a simple-format model has position -1, which becomes column 0xFFFFFFFF here.
  key.column = static_cast<DWORD>(info.formPosition);
  return m_processor->GetRelativeFrequency(key);
}

// Finds the variant by working backwards: each rule of the G-paradigm is applied to the normal
// form, and a rule that yields this very stem is the one looked for. The normal form text and
// paradigm name are written before the search, so info may be partly changed even when the result
// is false.
bool CDictionaryForm::GetFormInfo(CDictionaryFormFullInfo& info) {
  const CMorphologicalLanguageModel* m = model();
  const CStemAttributes& attributes = m_stem.GetAttributes();
  if (!m || attributes.recordValue == InvalidGParadigmIndex) return false;
  const CGParadigmModel& paradigms = m->GetGParadigmModel();
  int index = static_cast<int>(attributes.recordValue);
  // The index comes from the stem's record and may lie beyond the paradigms of this model.
  if (index >= paradigms.GetGParadigmsCount()) return false;
  info.normalFormText = GetNormalFormText();
  info.paradigmName = paradigms.GetGParadigmId(index).ToUnicode(0);
  CGParadigm paradigm = paradigms.GetGParadigm(index);
  CDictWord normal = CreateDictWord(info.normalFormText.GetText());
  CGString normalText(normal.GetText(), normal.GetTextLength());
  int variant = -1;
  // The loop does not stop at a match, so the last matching rule wins: if rules 1 and 3 both give
  // the stem, variant is 3.
  for (int r = 0; r < CGRulesList(*m, paradigm.GetGRulesListId()).Size(); ++r) {
    CStem made;
    if (ApplyRule(paradigm, r, normalText, attributes, made) && CDictionaryBuilder::Compare(made, m_stem) == 0)
      variant = r;
  }
  if (variant < 0) return false;
  info.variant = variant;
  const CGString& stemText = m_stem.GetText();
  info.stemText = Zent::Utf16ToUnicodeString(stemText.GetData(), stemText.GetLength());
  info.stemId = static_cast<int>(m_stem.GetPositionId());
  info.gClassIndex = m_gClassIndex;
  info.formPosition = m_formPosition;
  info.gClassId = m_gClassId;
  return true;
}

// The long constructor needs a grammar value, which exists only with a model. The short one resets
// both indexes to -1, the values the factory's forms without a model have anyway.
Zent::CPtr<CInternalForm> CDictionaryForm::Clone() {
  CDictionaryForm* copy;
  if (model()) {
    copy = new CDictionaryForm(m_processor.Get(), m_stem, m_inflexion, m_gClassId, m_formPosition, m_gClassIndex,
                               GetGrammarValue(), m_aClassFlag, m_markedForm != 0, m_dictionaryKind, m_resultIndex);
  } else {
    copy = new CDictionaryForm(m_processor.Get(), m_stem, m_inflexion, m_gClassId, m_formPosition, m_dictionaryKind);
  }
  return Zent::CPtr<CInternalForm>(copy);
}

int CDictionaryForm::GetBodyLength() {
  // The built body counts one unit more than its text. Both ways must agree: a stem of 4 units
  // with an ending of 2 gives 6, whether or not the body has been built.
  if (bodyReady()) return m_body.GetLength() - 1;
  int length = m_stem.GetText().GetLength();
  if (hasInflexionText()) length += model()->GetInflexionLength(m_inflexion);
  return length;
}

void CDictionaryForm::GetBodyInDictionaryFormat(CDictWord& word) {
  const CGString& text = m_stem.GetText();
  word.Assign(text.GetData(), text.GetLength());
  if (hasInflexionText()) word.Append(model()->GetInflexionText(m_inflexion), model()->GetInflexionLength(m_inflexion));
}

// With a confidence scale below 1 the bonus follows from the stem's confidence class, 0 to 3.
// Otherwise it is looked up by stem id, G-class id and position.
int CDictionaryForm::GetBonus() {
  const CStemAttributes& attributes = m_stem.GetAttributes();
  if (m_processor->GetConfidenceScale() < 1) {
    int c = attributes.confidenceClass;
    ZENT_ASSERT(c >= 0 && c <= 3);
    return GetConfidenceByClass(c, m_processor->HasNoDictionary());
  }
  return m_processor->GetExternalConfidence(m_stem.GetPositionId(), static_cast<DWORD>(m_gClassId),
                                            static_cast<DWORD>(m_formPosition));
}

void CDictionaryForm::InitializeBody() {
  CWideWord text;
  BuildStemFormText(model(), m_stem, m_inflexion, text);
  // The dictionary's spelling: not lower-cased again.
  SetBody(text.GetText(), m_language, true);
}

bool InitStemFormCase(CFormCase& info, const CMorphologicalLanguageModel* model, LANGID language, const CStem& stem,
                      DWORD inflexion, const CWideWord& text) {
  const CStemAttributes& attributes = stem.GetAttributes();
  int t = static_cast<int>(attributes.recordForm);
  // An all-capitals stem without an ending needs no mask of its own and takes the ordinary path
  // below.
  if (t == CaseTypeAllCapitals && model && hasText(inflexion) && language != GreekLanguageId) {
    // Capital stem, small inflexion.
    DWORD mask[AnalysisMaskWords] = {0, 0, 0};
    int stemLength = stem.GetText().GetLength();
    // One bit is set per stem letter, and the ending's bits stay 0. A stem of 3 letters gives
    // mask[0] = 7; letter 33, counted from 0, would be bit 1 of mask[1].
    for (int i = 0; i < stemLength && i < AnalysisWordMaxLength; ++i) mask[i / 32] |= 1u << (i % 32);
    info.InitByStemCaseMask(text.GetText(), text.GetTextLength(), CaseTypeMixed, mask);
    return false;
  }
  info.InitByStemCaseMask(text.GetText(), text.GetTextLength(), t, attributes.triple);
  return t == CaseTypeNative;
}

void CDictionaryForm::InitializeCaseInfo() {
  // The case is computed over m_body, so the body has to be built first.
  makeBodyReady();
  m_lowerCaseStem = InitStemFormCase(m_caseInfo, model(), m_language, m_stem, m_inflexion, m_body) ? 1 : 0;
}

// Compares inflexion ids, not letters: the form's id against the one in the primary slot of the
// stem's G-classes. Two different ids with the same spelling therefore count as different. Without
// a model the answer is true, since the stem is all the text there is.
bool CDictionaryForm::IsFormTextEqualToPrimaryForm() {
  const CMorphologicalLanguageModel* m = model();
  if (!m) return true;
  CStemGClassesList list(*m, m_stem.GetGClass());
  const BYTE* gClass = list.GetPrimaryFormGClass();
  if (!gClass) return false;
  int position = static_cast<int>(Word(m->GetAClass(Word(gClass, GClassAClass)), AClassPrimary));
  // The primary position belongs to the A-class, while the number of slots belongs to the G-class,
  // so it is checked before the slot is read.
  if (position < 0 || position >= static_cast<int>(Word(gClass, GClassForms))) return false;
  DWORD id = Word(gClass, GClassInflexions + position);
  if (!IsValidInflexionId(id)) return false;
  // A complex id names a set and could never equal the single id a form holds.
  ZENT_ASSERT(!IsComplexInflexionId(id));
  return (id & 0x7FFFFFFF) == m_inflexion;
}

// Equal text is not enough, because one inflexion can fill several positions of a G-class. The
// form's grammar value must also include that of the A-class's primary entry.
bool CDictionaryForm::IsPrimaryForm() {
  if (!IsFormTextEqualToPrimaryForm()) return false;
  const CMorphologicalLanguageModel* m = model();
  // Needed although the text test passed: that test answers true without a model, and here the
  // answer must be false.
  if (!m) return false;
  CStemGClassesList list(*m, m_stem.GetGClass());
  const BYTE* gClass = list.GetPrimaryFormGClass();
  if (!gClass) return false;
  const BYTE* aClass = m->GetAClass(Word(gClass, GClassAClass));
  int primary = static_cast<int>(Word(aClass, AClassPrimary));
  return GetGrammarValue().Includes(EntryValue(*m, aClass, primary));
}

CDictionaryFormFactory::CDictionaryFormFactory(CLanguageData* processor, const CStem& stem,
                                               const CInflexionTriple& inflexion, int dictionaryKind,
                                               bool allowCompositePartOnly, int resultIndex)
    : m_processor(processor),
      m_stem(stem),
      m_inflexion(inflexion),
      m_dictionaryKind(dictionaryKind),
      m_allowCompositePartOnly(allowCompositePartOnly ? 1 : 0),
      m_resultIndex(resultIndex) {}

void CDictionaryFormFactory::CreateForms(CInternalFormArray& forms) {
  forms.RemoveAll();
  ZENT_ASSERT(!m_processor.IsNull());
  CLanguageData* processor = m_processor.Get();
  // Only the first id of the triple selects forms. Its top bit is dropped so that it compares with
  // masked slot ids.
  const DWORD id = m_inflexion.id0 & 0x7FFFFFFF;
  const CMorphologicalLanguageModel* m = processor->GetModel();
  if (!m) {
    // Without a model there are no G-classes to walk, so exactly one form is made, with G-class id
    // 0 and position -1.
    forms.Add(Zent::CPtr<CInternalForm>(new CDictionaryForm(processor, m_stem, id, 0, -1, m_dictionaryKind)));
    return;
  }
  CGrammarValue v = stemGrammarValue(*m, m_stem);
  CStemGClassesList list(*m, m_stem.GetGClass());
  const bool simple = m->IsSimpleFormat();
  for (int g = 0; g < list.Size(); ++g) {
    const BYTE* gClass = list[g];
    const int gClassId = static_cast<int>(list.GetGClassId(g) & 0xFFFF);
    const BYTE* aClass = m->GetAClass(Word(gClass, GClassAClass));
    // Each G-class starts from a fresh copy of the stem's value, so nothing merged for one class
    // leaks into the next.
    CGrammarValue v1 = v;
    m_stem.MergeChecked(v1, AClassValue(*m, aClass));
    m_stem.MergeChecked(v1, GClassValue(*m, gClass));
    const int count = static_cast<int>(Word(gClass, GClassForms));
    if (simple) {
      // In the simple format the class is only asked whether it holds the id at all, so it yields
      // at most one form, with no position, entry flag or mark. The table begins 4 *
      // GClassInflexions bytes into the record because the offset counts four-byte words.
      if (FindSortedInflexion(id, gClass + 4 * GClassInflexions, count) != -1 &&
          (m_allowCompositePartOnly || !v1.IsCompositePartOnly())) {
        forms.Add(Zent::CPtr<CInternalForm>(new CDictionaryForm(processor, m_stem, id, gClassId, -1, g, v1, 0, false,
                                                                m_dictionaryKind, m_resultIndex)));
      }
      continue;
    }
    for (int i = 0; i < count; ++i) {
      DWORD w = Word(gClass, GClassInflexions + i);
      // A slot matches by its own id or, if complex, by one of its members. The form keeps the
      // simple id in both cases. An id found at positions 0 and 3 gives two forms that differ in
      // position and possibly in value.
      bool matches = (w & 0x7FFFFFFF) == id ||
                     (IsValidInflexionId(w) && IsComplexInflexionId(w) && complexHas(*m, w, id));
      if (!matches) continue;
      CGrammarValue v2 = v1;
      m_stem.MergeChecked(v2, m->getFormGrammarBits(gClass, i));
      m_stem.MergeChecked(v2, EntryValue(*m, aClass, i));
      // Tested only after the last merge, because the value of a single position can be what
      // restricts the form to compounds.
      if (!m_allowCompositePartOnly && v2.IsCompositePartOnly()) continue;
      forms.Add(Zent::CPtr<CInternalForm>(new CDictionaryForm(processor, m_stem, id, gClassId, i, g, v2,
                                                              EntryFlag(aClass, i), (w & 0x80000000) != 0,
                                                              m_dictionaryKind, m_resultIndex)));
    }
  }
}

}  // namespace Morphology
