// The 19 G-operators of the G-function machine: what each does to the
// working string and the registers forward, and how it is reversed.
#ifndef MORPHOLOGY_GOPERATORS_H
#define MORPHOLOGY_GOPERATORS_H

#include "Array.h"
#include "GString.h"
#include "ModelStorage.h"

namespace Morphology {

class CMorphologicalLanguageModel;
class CGParadigm;

enum { GRegisterCount = 10, GRegisterBase = 4096, GInstructionSize = 20, GOperatorCount = 19 };

// Operand kinds, and what op0's kind says of the operator.
enum { OperandUnused = 0, OperandString = 1, OperandNumber = 2, OperandStringList = 3, OperandOptionalNumber = 4 };
enum { ProducesValue = 0, ActsOnString = 1, ProducesExtract = 2 };
// Result codes of every operator call.
enum { GApplied = 0, GDoesNotApply = 1, GCannotApply = 2 };

enum GOpcode {
  GSeekForwards, GSeekBackwards, GSubstitute, GExtract, GInsert, GCutStringForwards, GCutStringBackwards,
  GCutForwards, GCutBackwards, GAffix, GAppend, GAssignPositionBackwards, GMovePositionForwards,
  GMovePositionBackwards, GGetSymbol, GInsertOneOf, GDelete, GSubtract, GGetString
};

struct CGRegisterValue {
  CGRegisterValue() : number(-1) {}
  CGRegisterValue(const CGString& t, int n) : text(t), number(n) {}
  CGString text;
  int number;
};

struct CGRegisters {
  CGRegisterValue values[GRegisterCount];
};

// One 20-byte instruction: opcode, op0 to op3.
struct CGInstruction {
  explicit CGInstruction(const BYTE* record) : m_record(record) {}
  DWORD GetOpcode() const { return ReadU32(m_record); }
  DWORD GetOperand(int i) const { return ReadU32(m_record + 4 + i * 4); }
  const BYTE* m_record;
};

typedef Zent::CArray<CGRegisterValue> CGResultList;
typedef Zent::CArray<CGString> CGCandidateList;

class CGOperatorImplementation {
 public:
  CGOperatorImplementation(const wchar_t* keyword, int kind0, int kind1, int kind2, int kind3);
  virtual ~CGOperatorImplementation() {}

  virtual int Apply(const CGInstruction& instruction, CGString& text, CGResultList& results,
                    const CGRegisters& registers, const CMorphologicalLanguageModel& model) const = 0;
  virtual int ReverseApply(const CGInstruction& instruction, const CGString& text, CGResultList& results,
                           const CGRegisters& registers, const CMorphologicalLanguageModel& model,
                           CGCandidateList& candidates, const CGParadigm* paradigm) const = 0;
  virtual void CheckOperands(const CMorphologicalLanguageModel& model, const DWORD operands[4]) const;

  const wchar_t* GetKeyword() const { return m_keyword; }
  int GetKind(int operand) const { return m_kinds[operand]; }

 private:
  const wchar_t* m_keyword;
  int m_kinds[4];
};

// The operator of an opcode; opcodes come from the model and are checked at load.
const CGOperatorImplementation& GetGOperator(DWORD opcode);

// The refusal of a G-function whose instructions name what the model does
// not hold; run on every G-function when the model is loaded.
bool IsValidGFunction(const CMorphologicalLanguageModel& model, const BYTE* function, DWORD space);

}  // namespace Morphology

#endif
