// The G-paradigm model: G-rules, G-paradigms, G-functions and their
// operands, the identifiers of the paradigms, and the G-rule lists.
#ifndef MORPHOLOGY_GPARADIGMMODEL_H
#define MORPHOLOGY_GPARADIGMMODEL_H

#include "Array.h"
#include "GOperators.h"
#include "GrammarValue.h"
#include "Map.h"
#include "ModelClasses.h"
#include "ModelStorage.h"
#include "ZentString.h"

namespace Morphology {

class CMorphologicalLanguageModel;

enum { InvalidGParadigmIndex = 32767 };

// A 16-byte G-rule: G-function id, operand list id, G-class id, i16 case
// type, u8 flag, one byte.
struct CGRule {
  explicit CGRule(const BYTE* record) : m_record(record) {}
  DWORD GetGFunctionId() const { return ReadU32(m_record); }
  DWORD GetOperandsListId() const { return ReadU32(m_record + 4); }
  DWORD GetGClassId() const { return ReadU32(m_record + 8); }
  int GetCaseType() const { return ReadI16(m_record + 12); }
  BYTE GetFlag() const { return m_record[14]; }
  const BYTE* m_record;
};

// A G-paradigm record: value {low, high}, -, G-rules list id, template list
// id, and in word 5 the byte offset of the per-rule grammar-value list in
// the grammar-value block (-1 for none).
class CGParadigm {
 public:
  CGParadigm(const CMorphologicalLanguageModel* model, int index, const BYTE* record);

  const CMorphologicalLanguageModel& GetModel() const { return *m_model; }
  int GetIndex() const { return m_index; }
  DWORD GetWord(int i) const { return m_words[i]; }
  CGrammarValue GetGrammarValue() const;
  DWORD GetGRulesListId() const { return m_words[3]; }
  DWORD GetTemplateListId() const { return m_words[4]; }
  DWORD GetGrammarValuesListId() const { return m_words[5]; }
  // The index, in the rules list, of the rule that builds the primary form.
  int GetPrimaryFormRuleIndex() const;
  CGRule GetPrimaryFormRule() const;

 private:
  const CMorphologicalLanguageModel* m_model;
  int m_index;
  DWORD m_words[6];
};

// The rules of a paradigm: a list in the rule-list block (bit 31) or one rule.
class CGRulesList {
 public:
  CGRulesList(const CMorphologicalLanguageModel& model, DWORD id);
  int Size() const { return m_indexes.Size(); }
  CGRule operator[](int i) const;
  int GetRuleIndex(int i) const { return static_cast<int>(m_indexes[i]); }

 private:
  const CMorphologicalLanguageModel& m_model;
  CModelIdList m_indexes;
};

// An instruction list: its count and its first 20-byte instruction, and
// the same instructions decoded at load (none: the interpreters read the
// records), and whether its reverse runs along one string.
struct CGFunction {
  CGFunction() : instructions(0), count(0), decoded(0), straight(false) {}
  const BYTE* instructions;
  int count;
  const CGDecodedInstruction* decoded;
  bool straight;
};

class CGParadigmModel {
 public:
  explicit CGParadigmModel(const CMorphologicalLanguageModel* model);
  ~CGParadigmModel();

  // Sections 104-132, then the identifiers through their own file and archive.
  void Attach(const CModelImage& image, CMorphologicalLanguageModel& model);

  const CMorphologicalLanguageModel* GetModel() const { return m_model; }
  int GetGParadigmsCount() const;
  CGParadigm GetGParadigm(int index) const;
  CGrammarValue GetGParadigmGrammarValue(int index) const;
  int GetIdentifiersCount() const { return m_ids.GetCount(); }
  // The index of an identifier, or -1.
  int FindGParadigm(const Zent::CString& id) const;
  // The identifier of an index, empty when it has none.
  Zent::CString GetGParadigmId(int index) const;
  // The G-paradigm indexes of a list in the G-paradigm list block.
  void GetGParadigmsList(DWORD listId, Zent::CArray<int>& indexes) const;

  CGRule GetGRule(int index) const;
  int GetGRulesCount() const;
  CGFunction GetGFunction(DWORD id) const;
  CGFunction GetReverseGFunction(DWORD id) const;
  // An operand list: its i16 count and the u32 operand ids after the head.
  const BYTE* GetGOperandsList(DWORD id, int& count) const;
  int GetGOperandsListsCount() const;
  const WORD* GetStringGOperand(DWORD id) const;
  // The text and its length in one look-up.
  const WORD* GetStringGOperand(DWORD id, int& length) const {
    if (id >= static_cast<DWORD>(m_strings.GetSize())) refuseStringGOperand();
    length = m_strings[static_cast<int>(id)].length;
    return m_strings[static_cast<int>(id)].text;
  }
  int GetStringGOperandLength(DWORD id) const;
  int GetStringGOperandsCount() const;
  int GetNumberGOperand(DWORD id) const;
  int GetNumberGOperandsCount() const;

 private:
  CGParadigmModel(const CGParadigmModel&);
  CGParadigmModel& operator=(const CGParadigmModel&);
  void readIdentifiers(const CModelImage& image);
  void checkFunctions(const CModelImage& image) const;
  void decodeFunctions();
  CGFunction function(int section, DWORD id) const;
  [[noreturn]] void refuseStringGOperand() const;

  // Where each string operand lies and how long it is, read once at load:
  // the interpreters ask for them at every step.
  struct CStringGOperand {
    const WORD* text;
    int length;
  };

  const CMorphologicalLanguageModel* m_model;
  Zent::CMap<Zent::CString, int> m_ids;
  Zent::CArray<CStringGOperand> m_strings;
  // Every function's instructions decoded, forward [0] and reverse [1]: the
  // first of each function and whether it reverses along one string.
  struct CDecodedFunction {
    int first;
    bool straight;
  };
  Zent::CArray<CGDecodedInstruction> m_decoded[2];
  Zent::CArray<CDecodedFunction> m_decodedFunctions[2];
};

}  // namespace Morphology

#endif
