// V-paradigms, questions and the G-paradigm lists of G-classes.
#include "Exception.h"
#include "GParadigmModel.h"
#include "LanguageModel.h"
#include "ModelClasses.h"

namespace Morphology {

namespace {

// V-paradigm record: -, -, value {low, high}, A-class list id, text, alternative text.
enum { VParadigmLow = 2, VParadigmHigh = 3, VParadigmAClasses = 4, VParadigmText = 5, VParadigmAlternative = 6 };

// Here i counts 32-bit fields, not bytes: field 5 is read at byte 20.
inline DWORD word(const BYTE* record, int i) { return ReadU32(record + i * 4); }

}  // namespace

CGrammarValue CMorphologicalLanguageModel::GetVParadigmGrammarValue(int index) const {
  const BYTE* record = Storage(SectionVParadigms).GetElement(index);
  return CGrammarValue(m_masksTable, word(record, VParadigmLow), word(record, VParadigmHigh));
}

// Records that name the A-class win over those with no A-class list, which serve only when no
// specific one fits. If records 3 and 7 both fit the value, 3 has no list and 7 lists the class,
// only 7 is returned; if 7 lists other classes, the result is 3.
void CMorphologicalLanguageModel::FindVParadigmCandidates(const CGrammarValue& value, DWORD aClassId,
                                                          Zent::CArray<int>& candidates) const {
  candidates.SetSize(0);
  Zent::CArray<int> general;
  const CDataStorage& vParadigms = Storage(SectionVParadigms);
  for (int i = 0; i < vParadigms.GetCount(); ++i) {
    if (!value.Includes(GetVParadigmGrammarValue(i))) continue;
    DWORD list = word(vParadigms.GetElement(i), VParadigmAClasses);
    if (list == InvalidListId) {
      general.Add(i);
    } else if (CAClassesList(*this, list).Find(aClassId) != -1) {
      candidates.Add(i);
    }
  }
  if (candidates.IsEmpty()) candidates = general;
}

// Merges the values of all candidates and looks for the one equal to the result. Candidates {a},
// {b} and {a, b} merge to {a, b}, so the third is chosen; {a} and {b} alone leave no match, and
// the model is refused. An empty array is no damage and gives -1.
int CMorphologicalLanguageModel::getVParadigmFromArray(const Zent::CArray<int>& candidates) const {
  if (candidates.IsEmpty()) return -1;
  CGrammarValue merged(m_masksTable);
  for (int i = 0; i < candidates.GetSize(); ++i) merged.Merge(GetVParadigmGrammarValue(candidates[i]));
  int found = -1;
  for (int i = 0; i < candidates.GetSize(); ++i) {
    if (GetVParadigmGrammarValue(candidates[i]) != merged) continue;
    // One candidate carries all the others' grammemes; the model's
    // V-paradigms that leave it open are damaged.
    if (found != -1) Refuse();
    found = candidates[i];
  }
  if (found == -1) Refuse();
  return found;
}

int CMorphologicalLanguageModel::FindVParadigmByGParadigm(const CGrammarValue& value, DWORD aClassId) const {
  Zent::CArray<int> candidates;
  FindVParadigmCandidates(value, aClassId, candidates);
  return getVParadigmFromArray(candidates);
}

// Takes the A-class from the paradigm's primary form: its rule gives the G-class id, and field 4
// of the primary form's G-class record is the A-class id. The paradigm must therefore have a valid
// G-class with a primary form.
int CMorphologicalLanguageModel::FindVParadigm(const CGrammarValue& value, const CGParadigm& paradigm) const {
  DWORD gClassId = paradigm.GetPrimaryFormRule().GetGClassId();
  ZENT_ASSERT(IsValidGClassId(gClassId));
  const BYTE* gClass = CStemGClassesList(*this, gClassId).GetPrimaryFormGClass();
  ZENT_ASSERT(gClass != 0);
  return FindVParadigmByGParadigm(value, word(gClass, 4));
}

const WORD* CMorphologicalLanguageModel::GetVParadigmText(int index, bool alternative, int& length) const {
  const BYTE* record = Storage(SectionVParadigms).GetElement(index);
  DWORD text = word(record, VParadigmText);
  // A record without an alternative text falls back to its ordinary one, so asking for the
  // alternative needs no check by the caller.
  if (alternative && word(record, VParadigmAlternative) != InvalidListId) text = word(record, VParadigmAlternative);
  const CDataStorage& texts = Storage(SectionVParadigmTexts);
  length = texts.GetTextLength(static_cast<int>(text));
  return texts.GetText(static_cast<int>(text));
}

const WORD* CMorphologicalLanguageModel::GetNewWordQuestionText(int i) const {
  ZENT_ASSERT(i != -1);
  return Storage(SectionNewWordQuestions).GetText(i);
}

int CMorphologicalLanguageModel::GetNewWordQuestionTextLength(int i) const {
  ZENT_ASSERT(i != -1);
  return Storage(SectionNewWordQuestions).GetTextLength(i);
}

const BYTE* CMorphologicalLanguageModel::GetGrammemesQuestion(int i) const {
  return Storage(SectionGrammemeQuestions).GetElement(i);
}

int CMorphologicalLanguageModel::GetGrammemesQuestionsCount() const {
  return Storage(SectionGrammemeQuestions).GetCount();
}

DWORD CMorphologicalLanguageModel::GetGClassesParadigms(DWORD gClassId) const {
  ZENT_ASSERT(IsValidGClassId(gClassId));
  // List ids and plain ids are numbered separately, each with its own array.
  const CMappedArray& items = Array(IsGClassList(gClassId) ? SectionGClassListParadigms : SectionGClassParadigms);
  // For a plain id only the low 16 bits select the element: one ending in 0x0012 reads element 18,
  // whatever its upper half.
  const DWORD index = IsGClassList(gClassId) ? GetGClassIndex(gClassId) : gClassId & 0xFFFF;
  // The index comes from an id and may exceed the array, so it is checked before the read.
  if (index >= static_cast<DWORD>(items.GetCount())) Refuse();
  return items.GetWord(static_cast<int>(index));
}

}  // namespace Morphology
