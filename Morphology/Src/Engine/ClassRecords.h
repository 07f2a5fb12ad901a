// The G-class and A-class records of a model as forms and lexemes read
// them: a G-class holds its forms' inflexion words, an A-class the grammar
// value and flag of each form position and the primary position.
#ifndef MORPHOLOGY_CLASSRECORDS_H
#define MORPHOLOGY_CLASSRECORDS_H

#include "GrammarValue.h"
#include "LanguageModel.h"
#include "ModelStorage.h"

namespace Morphology {
namespace ClassRecords {

// G-class: forms count, -, value {low, high}, A-class id, value list, the
// inflexion words. A-class: per-form flag, value {low, high}, primary
// position, then 12-byte entries {low, high, flag byte, -}.
enum { GClassForms = 0, GClassLow = 2, GClassHigh = 3, GClassAClass = 4, GClassInflexions = 6 };
enum { AClassPerForm = 0, AClassLow = 1, AClassHigh = 2, AClassPrimary = 3, AClassEntries = 16, AClassEntrySize = 12 };

inline DWORD Word(const BYTE* record, int i) { return ReadU32(record + 4 * i); }
inline int FormCount(const BYTE* gClass) { return static_cast<int>(Word(gClass, GClassForms)); }
inline DWORD InflexionWord(const BYTE* gClass, int i) { return Word(gClass, GClassInflexions + i); }
inline const BYTE* AClassOf(const CMorphologicalLanguageModel& model, const BYTE* gClass) {
  return model.GetAClass(Word(gClass, GClassAClass));
}
inline int PrimaryPosition(const BYTE* aClass) { return static_cast<int>(Word(aClass, AClassPrimary)); }
inline bool HasPerFormValues(const BYTE* aClass) { return Word(aClass, AClassPerForm) != 0; }
inline CGrammarValue GClassValue(const CMorphologicalLanguageModel& model, const BYTE* gClass) {
  return CGrammarValue(&model.GetMasksTable(), Word(gClass, GClassLow), Word(gClass, GClassHigh));
}
inline CGrammarValue AClassValue(const CMorphologicalLanguageModel& model, const BYTE* aClass) {
  return CGrammarValue(&model.GetMasksTable(), Word(aClass, AClassLow), Word(aClass, AClassHigh));
}
inline CGrammarValue EntryValue(const CMorphologicalLanguageModel& model, const BYTE* aClass, int i) {
  const BYTE* entry = aClass + AClassEntries + i * AClassEntrySize;
  return CGrammarValue(&model.GetMasksTable(), ReadU32(entry), ReadU32(entry + 4));
}
inline BYTE EntryFlag(const BYTE* aClass, int i) { return aClass[AClassEntries + i * AClassEntrySize + 8]; }

}  // namespace ClassRecords
}  // namespace Morphology

#endif
