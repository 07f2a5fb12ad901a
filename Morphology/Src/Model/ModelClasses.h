// Identifiers of the model's records and lists, and the list classes over
// them: the G-classes of a stem, A-class lists, template lists and template
// string lists, and composite rules.
#ifndef MORPHOLOGY_MODELCLASSES_H
#define MORPHOLOGY_MODELCLASSES_H

#include "Array.h"
#include "GrammarValue.h"
#include "ModelStorage.h"

namespace Morphology {

class CMorphologicalLanguageModel;

// Inflexion ids: bits 0-30 select, bit 31 is a flag lookups ignore.
const DWORD InvalidInflexionId = 0x7FFFFFFF;
inline bool IsValidInflexionId(DWORD id) { return (id & 0x7FFFFFFF) != InvalidInflexionId; }
inline bool IsComplexInflexionId(DWORD id) { return (id & 0x70000000) == 0x70000000; }
inline DWORD GetInflexionIndex(DWORD id) { return IsComplexInflexionId(id) ? id & 0x0FFFFFFF : id & 0x7FFFFFFF; }

// G-class ids are 16 bits: a single G-class, a stem list (bit 15) or a
// complex list at a byte offset (bits 15 and 14).
const DWORD InvalidGClassId = 0xFFFF;
inline bool IsValidGClassId(DWORD id) { return (id & 0xFFFF) != InvalidGClassId; }
inline bool IsGClassList(DWORD id) { return (id & 0x8000) != 0; }
inline bool IsComplexGClassList(DWORD id) { return (id & 0xC000) == 0xC000; }
inline DWORD GetGClassIndex(DWORD id) {
  id &= 0xFFFF;
  return IsComplexGClassList(id) ? id & ~0xC000u : id & ~0x8000u;
}

// Whether a 16-bit id names one of `singles` G-classes or of `lists` stem
// lists (neither -1 nor a complex list); a larger id names none.
inline bool NamesGClass(DWORD id, DWORD singles, DWORD lists) {
  return id < (singles < 0x8000 ? singles : 0x8000) || id - 0x8000 < (lists < 0x4000 ? lists : 0x4000);
}

const DWORD InvalidListId = 0xFFFFFFFF;

// Rule, A-class and template string ids: one with the list bit set names a
// list at that byte offset of its block (a count, then the ids); any other
// stands for itself, a list of one.
const DWORD ModelIdListBit = 0x80000000;
const DWORD ModelIdListOffset = 0x7FFFFFFF;
class CModelIdList {
 public:
  // How wide the list's count is: its low half word, or all of the word.
  enum CountWidth { ShortCount, WordCount };
  CModelIdList(const CDataBlock& block, DWORD id, CountWidth width);
  // For an id that is never a list.
  explicit CModelIdList(DWORD id) : m_id(id), m_ids(0), m_count(1) {}
  static CModelIdList Empty() {
    CModelIdList none(InvalidListId);
    none.m_count = 0;
    return none;
  }
  int Size() const { return m_count; }
  DWORD operator[](int i) const;

 private:
  DWORD m_id;
  const BYTE* m_ids;  // null for a single id
  int m_count;
};
// Template lists: top four bits set name a list at a byte offset.
inline bool IsTemplateListOffset(DWORD id) { return (id & 0xF0000000) == 0xF0000000; }
// The first string list of a template that has none.
const DWORD NoTemplateStringList = 0x80000000;

// {inflexion id, 0, -1}, as the lists hand inflexions out.
struct CInflexionReference {
  DWORD id;
  DWORD zero;
  int minusOne;
  static CInflexionReference Make(DWORD id) {
    CInflexionReference r = {id & 0x7FFFFFFF, 0, -1};
    return r;
  }
  static CInflexionReference Invalid() { return Make(InvalidInflexionId); }
};

// The first index of id (bits 0-30) in an ascending array of ids, or -1.
int FindSortedInflexion(DWORD id, const BYTE* ids, int count);

class CStemGClassesList {
 public:
  CStemGClassesList(const CMorphologicalLanguageModel& model, DWORD gClassId);

  int Size() const { return m_count; }
  const BYTE* operator[](int i) const;
  DWORD GetGClassId(int i) const;
  int GetPrimaryFormGClassIndex() const;
  const BYTE* GetPrimaryFormGClass() const;
  CInflexionReference GetPrimaryFormInflexion() const;
  void GetInflexions(Zent::CArray<CInflexionReference>& inflexions) const;
  void GetGrammarValues(DWORD inflexionId, Zent::CArray<CGrammarValue>& values) const;

 private:
  const CMorphologicalLanguageModel& m_model;
  DWORD m_id;
  bool m_single;
  const BYTE* m_record;  // the G-class, or the stem list
  int m_count;
};

class CAClassesList {
 public:
  CAClassesList(const CMorphologicalLanguageModel& model, DWORD id);
  int Size() const { return m_ids.Size(); }
  DWORD operator[](int i) const { return m_ids[i]; }
  int Find(DWORD aClassId) const;

 private:
  CModelIdList m_ids;
};

class CGTemplatesList {
 public:
  CGTemplatesList(const CMorphologicalLanguageModel& model, DWORD id);
  int Size() const { return m_count; }
  const CMorphologicalLanguageModel& GetModel() const { return m_model; }
  // The 8-byte template: first and second string list ids.
  const BYTE* operator[](int i) const;

 private:
  const CMorphologicalLanguageModel& m_model;
  DWORD m_id;
  const BYTE* m_indexes;
  int m_count;
};

class CGTemplateStringsList {
 public:
  CGTemplateStringsList(const CMorphologicalLanguageModel& model, DWORD id);
  int Size() const { return m_indexes.Size(); }
  const WORD* operator[](int i) const;
  int GetLength(int i) const;

 private:
  const CMorphologicalLanguageModel& m_model;
  CModelIdList m_indexes;
};

enum CompositePart { CompositeMajorPart = 0, CompositeFirstPart = 1, CompositeSecondPart = 2 };

class CCompositeRule {
 public:
  CCompositeRule(const CMorphologicalLanguageModel& model, int index);

  DWORD GetWord(int i) const { return ReadU32(m_record + i * 4); }
  int GetMajorPart() const { return static_cast<int>(flags() & 3); }
  DWORD MajorGrammarValues() const;
  DWORD MinorGrammarValues() const;
  CGrammarValue MajorPrimaryFormGrammarValue() const;
  CGrammarValue MinorPrimaryFormGrammarValue() const;
  CGrammarValue GetRequiredGrammarValue() const;
  DWORD GetFirstPartTemplates() const { return GetWord(8); }
  DWORD GetSecondPartTemplates() const { return GetWord(9); }
  int GetFirstPartCaseType() const { return caseType(4); }
  int GetSecondPartCaseType() const { return caseType(7); }
  int GetResultCaseType() const { return caseType(10); }
  bool AllowsSeparatedParts() const { return (flags() >> 13 & 1) != 0; }
  int ConfidenceRule() const;
  DWORD GetNameKey() const { return GetWord(14); }
  // The character between the parts, 0 when they are written together
  // (the word the name key shares).
  DWORD GetSeparator() const { return GetWord(14); }
  // Percentage of the parts' bonus that the compound keeps.
  int GetBonusPercentage() const { return static_cast<int>(GetWord(13)); }
  // Bit c set: the parts must have the same grammeme in category c.
  ULONGLONG GetAgreementCategories() const {
    return static_cast<ULONGLONG>(GetWord(11)) << 32 | GetWord(10);
  }
  // Whether value includes one of the values of the part's list.
  bool GetGrammarValuesList(CompositePart part, const CGrammarValue& value) const;

 private:
  DWORD flags() const { return GetWord(12); }
  int caseType(int shift) const;
  const CMorphologicalLanguageModel& m_model;
  const BYTE* m_record;
};

}  // namespace Morphology

#endif
