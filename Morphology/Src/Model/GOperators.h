// The 19 G-operators of the G-function machine: what each does to the
// working string and the registers forward, and how it is reversed.
#ifndef MORPHOLOGY_GOPERATORS_H
#define MORPHOLOGY_GOPERATORS_H

#include <new>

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
// Result codes of every operator call; a whole decoded run may also end
// with the last instruction giving a value instead of a string.
enum { GApplied = 0, GDoesNotApply = 1, GCannotApply = 2, GLastGivesValue = 3 };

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

// The registers of one run, made only when something is written to them:
// most functions never set one, and until then every read sees the empty set.
class CGRunRegisters {
 public:
  CGRunRegisters() : m_made(0), m_read(&empty()) {}
  ~CGRunRegisters() {
    if (m_made) m_made->~CGRegisters();
  }
  const CGRegisters& Read() const { return *m_read; }
  CGRegisters& Write() {
    if (!m_made) m_read = m_made = new (static_cast<void*>(m_space)) CGRegisters;
    return *m_made;
  }

 private:
  CGRunRegisters(const CGRunRegisters&);
  CGRunRegisters& operator=(const CGRunRegisters&);
  static const CGRegisters& empty() {
    static const CGRegisters registers;
    return registers;
  }
  alignas(CGRegisters) unsigned char m_space[sizeof(CGRegisters)];
  CGRegisters* m_made;
  const CGRegisters* m_read;
};

// An instruction read once, after the model's check: its opcode, the
// register its value goes to, and operands 1 to 3 where they lie. A
// register operand keeps its index in value; a string operand of the model
// its text and length; a number its value; a list its id.
struct CGDecodedOperand {
  const WORD* text;
  int value;
};

struct CGDecodedInstruction {
  BYTE opcode;
  BYTE target;
  BYTE registers;  // bit k: operand k is a register; bit 0: a value goes to one
  BYTE absent;     // bit k: optional operand k is not given
  CGDecodedOperand operands[3];
  const CGDecodedOperand& Operand(int k) const { return operands[k - 1]; }
  bool IsRegister(int k) const { return (registers >> k) & 1; }
  bool GivesValue() const { return registers & 1; }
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

// Reads a checked instruction of the model into its decoded form.
void DecodeGInstruction(const CMorphologicalLanguageModel& model, const BYTE* record, CGDecodedInstruction& out);
// Whether the operator's reverse is its forward run on a copy of the
// string, one candidate in, one out: a function of only such operators
// reverses along one string.
bool ReversesByRunningForward(DWORD opcode);
// Runs count decoded instructions forward on text, values into registers
// (extract gives extract). GApplied when all ran; GDoesNotApply when one
// did not apply; GCannotApply, with the instruction in failed, when one
// cannot; GLastGivesValue when the last gives a value (in reverse found
// before the last runs, forward after it ran).
int RunDecodedGFunction(const CGDecodedInstruction* code, int count, CGString& text, CGRunRegisters& registers,
                        const CMorphologicalLanguageModel& model, int extract, bool reverse, int& failed);

// The refusal of a G-function whose instructions name what the model does
// not hold; run on every G-function when the model is loaded.
bool IsValidGFunction(const CMorphologicalLanguageModel& model, const BYTE* function, DWORD space);

}  // namespace Morphology

#endif
