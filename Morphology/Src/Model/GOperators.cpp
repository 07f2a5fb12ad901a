#include "GOperators.h"

#include "GParadigmModel.h"
#include "LanguageModel.h"
#include "ModelClasses.h"

namespace Morphology {

ZENT_MESSAGE(ERR_MX_DIFFERENT_STRING_LISTS, 0);

namespace {

// The reverse append never builds a form longer than this.
const int kMaxReverseAppendLength = 80;
const DWORD kAbsent = 0xFFFFFFFF;

bool isRegister(DWORD value) { return value >= GRegisterBase; }

const CGRegisterValue& registerOf(const CGRegisters& registers, DWORD value) {
  // Register operands are checked when the model is loaded.
  ZENT_ASSERT(value >= GRegisterBase && value < GRegisterBase + GRegisterCount);
  return registers.values[value - GRegisterBase];
}

bool occursAt(const CGString& text, int p, const CGString& s) {
  if (p < 0 || s.GetLength() > text.GetLength() - p) return false;
  return std::memcmp(text.GetData() + p, s.GetData(), s.GetLength() * 2) == 0;
}

bool endsAt(const CGString& text, int e, const CGString& s) {
  return s.GetLength() <= e && e <= text.GetLength() && occursAt(text, e - s.GetLength(), s);
}

// The smallest p >= start where a listed string occurs, or -1.
int seekForward(const CGString& text, const Zent::CArray<CGString>& list, int start) {
  if (start < 0) start = 0;
  for (int p = start; p < text.GetLength(); ++p) {
    for (int i = 0; i < list.GetSize(); ++i) {
      if (occursAt(text, p, list[i])) return p;
    }
  }
  return -1;
}

// From e = start down to 1, the first listed string (in list order) that
// ends at e gives its start; -1 when none.
int seekBackward(const CGString& text, const Zent::CArray<CGString>& list, int start) {
  if (start < 1) return -1;
  if (start > text.GetLength()) start = text.GetLength();
  for (int e = start; e >= 1; --e) {
    for (int i = 0; i < list.GetSize(); ++i) {
      if (endsAt(text, e, list[i])) return e - list[i].GetLength();
    }
  }
  return -1;
}

void addNumber(CGResultList& results, int number) { results.Add(CGRegisterValue(CGString(), number)); }

class CSeekForwardsGOperator : public CGOperatorImplementation {
 public:
  CSeekForwardsGOperator() : CGOperatorImplementation(L"seekforwards", 0, 3, 4, 0) {}
  int Apply(const CGInstruction& in, CGString& text, CGResultList& results, const CGRegisters& registers,
            const CMorphologicalLanguageModel& model) const override {
    results.SetSize(0);
    CGOperands operands(model, registers);
    Zent::CArray<CGString> list;
    operands.StringList(in.GetOperand(1), list);
    int start;
    if (!operands.OptionalNumber(in.GetOperand(2), start)) start = 0;
    int p = seekForward(text, list, start);
    if (p < 0) return GDoesNotApply;
    addNumber(results, p);
    return GApplied;
  }
  int ReverseApply(const CGInstruction& in, const CGString& text, CGResultList& results,
                   const CGRegisters& registers, const CMorphologicalLanguageModel& model,
                   CGCandidateList& candidates, const CGParadigm*) const override {
    results.SetSize(0);
    candidates.SetSize(0);
    CGOperands operands(model, registers);
    Zent::CArray<CGString> list;
    operands.StringList(in.GetOperand(1), list);
    int start;
    if (!operands.OptionalNumber(in.GetOperand(2), start)) start = 0;
    for (int p = seekForward(text, list, start); p >= 0; p = seekForward(text, list, p + 1)) addNumber(results, p);
    if (results.IsEmpty()) return GDoesNotApply;
    candidates.Add(text);
    return GApplied;
  }
};

class CSeekBackwardsGOperator : public CGOperatorImplementation {
 public:
  CSeekBackwardsGOperator() : CGOperatorImplementation(L"seekbackwards", 0, 3, 4, 0) {}
  int Apply(const CGInstruction& in, CGString& text, CGResultList& results, const CGRegisters& registers,
            const CMorphologicalLanguageModel& model) const override {
    results.SetSize(0);
    CGOperands operands(model, registers);
    Zent::CArray<CGString> list;
    operands.StringList(in.GetOperand(1), list);
    int start;
    if (!operands.OptionalNumber(in.GetOperand(2), start)) start = text.GetLength();
    int p = seekBackward(text, list, start);
    if (p < 0) return GDoesNotApply;
    addNumber(results, p);
    return GApplied;
  }
  int ReverseApply(const CGInstruction& in, const CGString& text, CGResultList& results,
                   const CGRegisters& registers, const CMorphologicalLanguageModel& model,
                   CGCandidateList& candidates, const CGParadigm*) const override {
    results.SetSize(0);
    candidates.SetSize(0);
    CGOperands operands(model, registers);
    Zent::CArray<CGString> list;
    operands.StringList(in.GetOperand(1), list);
    int start;
    if (!operands.OptionalNumber(in.GetOperand(2), start)) start = text.GetLength();
    int previous = -1;
    for (int p = seekBackward(text, list, start); p >= 0; p = seekBackward(text, list, p)) {
      // An empty listed string ends where the previous hit began: found
      // once, not again and again.
      if (p == previous) break;
      addNumber(results, p);
      previous = p;
    }
    if (results.IsEmpty()) return GDoesNotApply;
    candidates.Add(text);
    return GApplied;
  }
};

class CSubstituteGOperator : public CGOperatorImplementation {
 public:
  CSubstituteGOperator() : CGOperatorImplementation(L"substitute", 1, 3, 3, 2) {}
  int Apply(const CGInstruction& in, CGString& text, CGResultList& results, const CGRegisters& registers,
            const CMorphologicalLanguageModel& model) const override {
    results.SetSize(0);
    CGOperands operands(model, registers);
    int p = operands.Number(in.GetOperand(3));
    if (p == -1) return GApplied;
    if (p < 0 || p > text.GetLength()) return GDoesNotApply;
    Zent::CArray<CGString> a, b;
    operands.StringList(in.GetOperand(1), a);
    operands.StringList(in.GetOperand(2), b);
    if (a.GetSize() != b.GetSize()) return GCannotApply;
    for (int i = 0; i < a.GetSize(); ++i) {
      if (occursAt(text, p, a[i])) {
        text.Replace(p, a[i].GetLength(), b[i].GetData(), b[i].GetLength());
        break;
      }
    }
    return GApplied;
  }
  int ReverseApply(const CGInstruction& in, const CGString& text, CGResultList& results,
                   const CGRegisters& registers, const CMorphologicalLanguageModel& model,
                   CGCandidateList& candidates, const CGParadigm*) const override {
    results.SetSize(0);
    candidates.SetSize(0);
    CGOperands operands(model, registers);
    int p = operands.Number(in.GetOperand(3));
    if (p == -1) {
      candidates.Add(text);
      return GApplied;
    }
    if (p < 0 || p > text.GetLength()) return GDoesNotApply;
    Zent::CArray<CGString> a, b;
    operands.StringList(in.GetOperand(1), a);
    operands.StringList(in.GetOperand(2), b);
    if (a.GetSize() != b.GetSize()) return GCannotApply;
    for (int q = p; q < text.GetLength() && candidates.IsEmpty(); ++q) {
      for (int i = 0; i < a.GetSize(); ++i) {
        if (!occursAt(text, q, a[i])) continue;
        CGString candidate = text;
        candidate.Replace(q, a[i].GetLength(), b[i].GetData(), b[i].GetLength());
        candidates.Add(candidate);
      }
    }
    candidates.Add(text);
    return GApplied;
  }
  void CheckOperands(const CMorphologicalLanguageModel& model, const DWORD operands[4]) const override {
    if (isRegister(operands[1]) || isRegister(operands[2])) return;
    int a, b;
    model.GetGParadigmModel().GetGOperandsList(operands[1], a);
    model.GetGParadigmModel().GetGOperandsList(operands[2], b);
    if (a != b) Zent::RaiseCheckError(ERR_MX_DIFFERENT_STRING_LISTS);
  }
};

class CExtractGOperator : public CGOperatorImplementation {
 public:
  CExtractGOperator() : CGOperatorImplementation(L"extract", 2, 1, 0, 0) {}
  int Apply(const CGInstruction&, CGString&, CGResultList& results, const CGRegisters&,
            const CMorphologicalLanguageModel&) const override {
    results.SetSize(0);
    addNumber(results, 0);
    return GApplied;
  }
  int ReverseApply(const CGInstruction&, const CGString&, CGResultList& results, const CGRegisters&,
                   const CMorphologicalLanguageModel&, CGCandidateList& candidates,
                   const CGParadigm*) const override {
    results.SetSize(0);
    candidates.SetSize(0);
    return GCannotApply;
  }
};

class CInsertGOperator : public CGOperatorImplementation {
 public:
  CInsertGOperator() : CGOperatorImplementation(L"insert", 1, 1, 2, 0) {}
  int Apply(const CGInstruction& in, CGString& text, CGResultList& results, const CGRegisters& registers,
            const CMorphologicalLanguageModel& model) const override {
    results.SetSize(0);
    return insert(in, text, registers, model);
  }
  int ReverseApply(const CGInstruction& in, const CGString& text, CGResultList& results,
                   const CGRegisters& registers, const CMorphologicalLanguageModel& model,
                   CGCandidateList& candidates, const CGParadigm*) const override {
    results.SetSize(0);
    candidates.SetSize(0);
    // With an unset position the string is kept, as forward.
    CGString candidate = text;
    int code = insert(in, candidate, registers, model);
    if (code == GApplied) candidates.Add(candidate);
    return code;
  }

 private:
  static int insert(const CGInstruction& in, CGString& text, const CGRegisters& registers,
                    const CMorphologicalLanguageModel& model) {
    CGOperands operands(model, registers);
    int p = operands.Number(in.GetOperand(2));
    if (p == -1) return GApplied;
    if (p < 0 || p > text.GetLength()) return GDoesNotApply;
    CGString s = operands.String(in.GetOperand(1));
    text.Insert(p, s.GetData(), s.GetLength());
    return GApplied;
  }
};

class CCutStringForwardsGOperator : public CGOperatorImplementation {
 public:
  CCutStringForwardsGOperator() : CGOperatorImplementation(L"cutstringforwards", 1, 1, 0, 0) {}
  int Apply(const CGInstruction& in, CGString& text, CGResultList& results, const CGRegisters& registers,
            const CMorphologicalLanguageModel& model) const override {
    results.SetSize(0);
    CGString s = CGOperands(model, registers).String(in.GetOperand(1));
    if (!occursAt(text, 0, s)) return GDoesNotApply;
    text.Delete(0, s.GetLength());
    return GApplied;
  }
};

class CCutStringBackwardsGOperator : public CGOperatorImplementation {
 public:
  CCutStringBackwardsGOperator() : CGOperatorImplementation(L"cutstringbackwards", 1, 1, 0, 0) {}
  int Apply(const CGInstruction& in, CGString& text, CGResultList& results, const CGRegisters& registers,
            const CMorphologicalLanguageModel& model) const override {
    results.SetSize(0);
    CGString s = CGOperands(model, registers).String(in.GetOperand(1));
    if (!endsAt(text, text.GetLength(), s)) return GDoesNotApply;
    text.Delete(text.GetLength() - s.GetLength(), s.GetLength());
    return GApplied;
  }
};

class CCutForwardsGOperator : public CGOperatorImplementation {
 public:
  CCutForwardsGOperator() : CGOperatorImplementation(L"cutforwards", 1, 2, 0, 0) {}
  int Apply(const CGInstruction& in, CGString& text, CGResultList& results, const CGRegisters& registers,
            const CMorphologicalLanguageModel& model) const override {
    results.SetSize(0);
    int n = CGOperands(model, registers).Number(in.GetOperand(1));
    if (n < 0 || n > text.GetLength()) return GDoesNotApply;
    text.Delete(0, n);
    return GApplied;
  }
};

class CCutBackwardsGOperator : public CGOperatorImplementation {
 public:
  CCutBackwardsGOperator() : CGOperatorImplementation(L"cutbackwards", 1, 2, 0, 0) {}
  int Apply(const CGInstruction& in, CGString& text, CGResultList& results, const CGRegisters& registers,
            const CMorphologicalLanguageModel& model) const override {
    results.SetSize(0);
    int n = CGOperands(model, registers).Number(in.GetOperand(1));
    if (n < 0 || n > text.GetLength()) return GDoesNotApply;
    text.Delete(text.GetLength() - n, n);
    return GApplied;
  }
};

class CAffixGOperator : public CGOperatorImplementation {
 public:
  CAffixGOperator() : CGOperatorImplementation(L"affix", 1, 1, 0, 0) {}
  int Apply(const CGInstruction& in, CGString& text, CGResultList& results, const CGRegisters& registers,
            const CMorphologicalLanguageModel& model) const override {
    results.SetSize(0);
    CGString s = CGOperands(model, registers).String(in.GetOperand(1));
    text.Append(s.GetData(), s.GetLength());
    return GApplied;
  }
};

class CAppendGOperator : public CGOperatorImplementation {
 public:
  CAppendGOperator() : CGOperatorImplementation(L"append", 1, 2, 0, 0) {}
  int Apply(const CGInstruction&, CGString&, CGResultList& results, const CGRegisters&,
            const CMorphologicalLanguageModel&) const override {
    results.SetSize(0);
    return GCannotApply;
  }
  int ReverseApply(const CGInstruction& in, const CGString& text, CGResultList& results,
                   const CGRegisters& registers, const CMorphologicalLanguageModel& model,
                   CGCandidateList& candidates, const CGParadigm* paradigm) const override {
    results.SetSize(0);
    candidates.SetSize(0);
    int n = CGOperands(model, registers).Number(in.GetOperand(1));
    if (n < 0 || n > kMaxReverseAppendLength - text.GetLength()) return GDoesNotApply;
    if (n == 0) {
      candidates.Add(text);
      return GApplied;
    }
    if (!paradigm || paradigm->GetTemplateListId() == InvalidListId) return GDoesNotApply;
    CGTemplatesList templates(model, paradigm->GetTemplateListId());
    Zent::CArray<CGString> endings;
    for (int t = 0; t < templates.Size(); ++t) {
      DWORD second = ReadU32(templates[t] + 4);
      if (second == InvalidListId) continue;
      CGTemplateStringsList strings(model, second);
      for (int i = 0; i < strings.Size(); ++i) {
        int length = strings.GetLength(i);
        if (length < n) continue;
        CGString ending(strings[i] + length - n, n);
        if (!endings.IsEmpty() && endings.GetLast() == ending) continue;
        endings.Add(ending);
      }
    }
    if (endings.IsEmpty()) return GDoesNotApply;
    for (int i = 0; i < endings.GetSize(); ++i) {
      CGString candidate = text;
      candidate.Append(endings[i].GetData(), endings[i].GetLength());
      candidates.Add(candidate);
    }
    return GApplied;
  }
};

class CAssignPositionBackwardsGOperator : public CGOperatorImplementation {
 public:
  CAssignPositionBackwardsGOperator() : CGOperatorImplementation(L"assignpositionbackwards", 0, 2, 0, 0) {}
  int Apply(const CGInstruction& in, CGString& text, CGResultList& results, const CGRegisters& registers,
            const CMorphologicalLanguageModel& model) const override {
    results.SetSize(0);
    int p = CGOperands(model, registers).Number(in.GetOperand(1));
    if (p < 0 || p > text.GetLength()) return GDoesNotApply;
    addNumber(results, text.GetLength() - p);
    return GApplied;
  }
};

class CMovePositionGOperator : public CGOperatorImplementation {
 public:
  CMovePositionGOperator(const wchar_t* keyword, int direction)
      : CGOperatorImplementation(keyword, 0, 2, 2, 0), m_direction(direction) {}
  int Apply(const CGInstruction& in, CGString& text, CGResultList& results, const CGRegisters& registers,
            const CMorphologicalLanguageModel& model) const override {
    results.SetSize(0);
    CGOperands operands(model, registers);
    int p = operands.Number(in.GetOperand(1));
    long long moved = static_cast<long long>(p) + m_direction * static_cast<long long>(operands.Number(in.GetOperand(2)));
    if (p < 0 || p > text.GetLength()) return GDoesNotApply;
    if (m_direction > 0 ? moved > text.GetLength() : moved < 0) return GDoesNotApply;
    // Beyond 32 bits the number cannot be kept.
    if (moved < -0x7FFFFFFFll || moved > 0x7FFFFFFFll) return GDoesNotApply;
    addNumber(results, static_cast<int>(moved));
    return GApplied;
  }

 private:
  int m_direction;
};

class CGetSymbolGOperator : public CGOperatorImplementation {
 public:
  CGetSymbolGOperator() : CGOperatorImplementation(L"getsymbol", 0, 2, 0, 0) {}
  int Apply(const CGInstruction& in, CGString& text, CGResultList& results, const CGRegisters& registers,
            const CMorphologicalLanguageModel& model) const override {
    results.SetSize(0);
    int p = CGOperands(model, registers).Number(in.GetOperand(1));
    if (p < 0 || p >= text.GetLength()) return GDoesNotApply;
    results.Add(CGRegisterValue(CGString(text.GetData() + p, 1), -1));
    return GApplied;
  }
};

class CInsertOneOfGOperator : public CGOperatorImplementation {
 public:
  CInsertOneOfGOperator() : CGOperatorImplementation(L"insertoneof", 1, 3, 2, 0) {}
  int Apply(const CGInstruction&, CGString&, CGResultList& results, const CGRegisters&,
            const CMorphologicalLanguageModel&) const override {
    results.SetSize(0);
    return GCannotApply;
  }
  int ReverseApply(const CGInstruction& in, const CGString& text, CGResultList& results,
                   const CGRegisters& registers, const CMorphologicalLanguageModel& model,
                   CGCandidateList& candidates, const CGParadigm*) const override {
    results.SetSize(0);
    candidates.SetSize(0);
    CGOperands operands(model, registers);
    int p = operands.Number(in.GetOperand(2));
    if (p == -1) {
      candidates.Add(text);
      return GApplied;
    }
    if (p < 0 || p > text.GetLength()) return GDoesNotApply;
    Zent::CArray<CGString> list;
    operands.StringList(in.GetOperand(1), list);
    if (list.IsEmpty()) return GCannotApply;
    for (int i = 0; i < list.GetSize(); ++i) {
      CGString candidate = text;
      candidate.Insert(p, list[i].GetData(), list[i].GetLength());
      candidates.Add(candidate);
    }
    candidates.Add(text);
    return GApplied;
  }
};

class CDeleteGOperator : public CGOperatorImplementation {
 public:
  CDeleteGOperator() : CGOperatorImplementation(L"delete", 1, 2, 2, 0) {}
  int Apply(const CGInstruction& in, CGString& text, CGResultList& results, const CGRegisters& registers,
            const CMorphologicalLanguageModel& model) const override {
    results.SetSize(0);
    return remove(in, text, registers, model);
  }
  int ReverseApply(const CGInstruction& in, const CGString& text, CGResultList& results,
                   const CGRegisters& registers, const CMorphologicalLanguageModel& model,
                   CGCandidateList& candidates, const CGParadigm*) const override {
    results.SetSize(0);
    candidates.SetSize(0);
    CGString candidate = text;
    int code = remove(in, candidate, registers, model);
    if (code == GApplied) candidates.Add(candidate);
    return code;
  }

 private:
  static int remove(const CGInstruction& in, CGString& text, const CGRegisters& registers,
                    const CMorphologicalLanguageModel& model) {
    CGOperands operands(model, registers);
    int p = operands.Number(in.GetOperand(1));
    if (p == -1) return GApplied;
    int n = operands.Number(in.GetOperand(2));
    if (p < 0 || n < 0 || static_cast<long long>(p) + n > text.GetLength()) return GDoesNotApply;
    text.Delete(p, n);
    return GApplied;
  }
};

class CSubtractGOperator : public CGOperatorImplementation {
 public:
  CSubtractGOperator() : CGOperatorImplementation(L"subtract", 0, 2, 2, 0) {}
  int Apply(const CGInstruction& in, CGString&, CGResultList& results, const CGRegisters& registers,
            const CMorphologicalLanguageModel& model) const override {
    results.SetSize(0);
    CGOperands operands(model, registers);
    // Two's complement wrap-around, as the machine's 32-bit numbers do.
    addNumber(results, static_cast<int>(static_cast<DWORD>(operands.Number(in.GetOperand(1))) -
                                        static_cast<DWORD>(operands.Number(in.GetOperand(2)))));
    return GApplied;
  }
};

class CGetStringGOperator : public CGOperatorImplementation {
 public:
  CGetStringGOperator() : CGOperatorImplementation(L"getstring", 0, 2, 2, 0) {}
  int Apply(const CGInstruction& in, CGString& text, CGResultList& results, const CGRegisters& registers,
            const CMorphologicalLanguageModel& model) const override {
    results.SetSize(0);
    CGOperands operands(model, registers);
    int p = operands.Number(in.GetOperand(1));
    int n = operands.Number(in.GetOperand(2));
    if (p < 0 || p > text.GetLength() || n < 0 || static_cast<long long>(p) + n > text.GetLength()) {
      return GDoesNotApply;
    }
    results.Add(CGRegisterValue(CGString(text.GetData() + p, n), -1));
    return GApplied;
  }
};

const CSeekForwardsGOperator kSeekForwards;
const CSeekBackwardsGOperator kSeekBackwards;
const CSubstituteGOperator kSubstitute;
const CExtractGOperator kExtract;
const CInsertGOperator kInsert;
const CCutStringForwardsGOperator kCutStringForwards;
const CCutStringBackwardsGOperator kCutStringBackwards;
const CCutForwardsGOperator kCutForwards;
const CCutBackwardsGOperator kCutBackwards;
const CAffixGOperator kAffix;
const CAppendGOperator kAppend;
const CAssignPositionBackwardsGOperator kAssignPositionBackwards;
const CMovePositionGOperator kMovePositionForwards(L"movepositionforwards", 1);
const CMovePositionGOperator kMovePositionBackwards(L"movepositionbackwards", -1);
const CGetSymbolGOperator kGetSymbol;
const CInsertOneOfGOperator kInsertOneOf;
const CDeleteGOperator kDelete;
const CSubtractGOperator kSubtract;
const CGetStringGOperator kGetString;

const CGOperatorImplementation* const kOperators[GOperatorCount] = {
    &kSeekForwards, &kSeekBackwards, &kSubstitute, &kExtract, &kInsert, &kCutStringForwards,
    &kCutStringBackwards, &kCutForwards, &kCutBackwards, &kAffix, &kAppend, &kAssignPositionBackwards,
    &kMovePositionForwards, &kMovePositionBackwards, &kGetSymbol, &kInsertOneOf, &kDelete, &kSubtract,
    &kGetString,
};

}  // namespace

CGOperatorImplementation::CGOperatorImplementation(const wchar_t* keyword, int kind0, int kind1, int kind2,
                                                   int kind3)
    : m_keyword(keyword) {
  m_kinds[0] = kind0;
  m_kinds[1] = kind1;
  m_kinds[2] = kind2;
  m_kinds[3] = kind3;
}

int CGOperatorImplementation::ReverseApply(const CGInstruction& instruction, const CGString& text,
                                           CGResultList& results, const CGRegisters& registers,
                                           const CMorphologicalLanguageModel& model, CGCandidateList& candidates,
                                           const CGParadigm*) const {
  candidates.SetSize(0);
  CGString copy = text;
  int code = Apply(instruction, copy, results, registers, model);
  if (code == GApplied) candidates.Add(copy);
  return code;
}

void CGOperatorImplementation::CheckOperands(const CMorphologicalLanguageModel&, const DWORD[4]) const {}

const CGOperatorImplementation& GetGOperator(DWORD opcode) {
  ZENT_ASSERT(opcode < GOperatorCount);
  return *kOperators[opcode];
}

CGString CGOperands::String(DWORD value) const {
  if (isRegister(value)) return registerOf(m_registers, value).text;
  const CGParadigmModel& g = m_model.GetGParadigmModel();
  return CGString(g.GetStringGOperand(value), g.GetStringGOperandLength(value));
}

int CGOperands::Number(DWORD value) const {
  if (isRegister(value)) return registerOf(m_registers, value).number;
  const CGParadigmModel& g = m_model.GetGParadigmModel();
  ZENT_ASSERT(value < static_cast<DWORD>(g.GetNumberGOperandsCount()));
  return g.GetNumberGOperand(value);
}

bool CGOperands::OptionalNumber(DWORD value, int& number) const {
  if (value == kAbsent) return false;
  number = Number(value);
  return true;
}

void CGOperands::StringList(DWORD value, Zent::CArray<CGString>& list) const {
  list.SetSize(0);
  if (isRegister(value)) {
    list.Add(registerOf(m_registers, value).text);
    return;
  }
  int count;
  const BYTE* ids = m_model.GetGParadigmModel().GetGOperandsList(value, count);
  for (int i = 0; i < count; ++i) list.Add(String(ReadU32(ids + i * 4)));
}

namespace {

bool validRegister(DWORD value) { return value >= GRegisterBase && value < GRegisterBase + GRegisterCount; }

bool validOperand(const CGParadigmModel& g, int kind, DWORD value) {
  switch (kind) {
    case OperandUnused: return true;
    case OperandString:
      return validRegister(value) || value < static_cast<DWORD>(g.GetStringGOperandsCount());
    case OperandOptionalNumber:
      if (value == kAbsent) return true;
      // fall through
    case OperandNumber:
      return validRegister(value) || value < static_cast<DWORD>(g.GetNumberGOperandsCount());
    case OperandStringList: {
      if (validRegister(value)) return true;
      if (value >= static_cast<DWORD>(g.GetGOperandsListsCount())) return false;
      int count;
      const BYTE* ids = g.GetGOperandsList(value, count);
      for (int i = 0; i < count; ++i) {
        if (!validOperand(g, OperandString, ReadU32(ids + i * 4))) return false;
      }
      return true;
    }
  }
  return false;
}

}  // namespace

bool IsValidGFunction(const CMorphologicalLanguageModel& model, const BYTE* function, DWORD space) {
  if (space < 4) return false;
  int count = ReadI16(function);
  if (count < 0 || 4 + static_cast<DWORD>(count) * GInstructionSize > space) return false;
  const CGParadigmModel& g = model.GetGParadigmModel();
  for (int i = 0; i < count; ++i) {
    CGInstruction in(function + 4 + i * GInstructionSize);
    if (in.GetOpcode() >= GOperatorCount) return false;
    const CGOperatorImplementation& op = GetGOperator(in.GetOpcode());
    // A value goes to a register.
    if (op.GetKind(0) != ActsOnString && !validRegister(in.GetOperand(0))) return false;
    for (int k = 1; k < 4; ++k) {
      if (!validOperand(g, op.GetKind(k), in.GetOperand(k))) return false;
    }
  }
  return true;
}

}  // namespace Morphology
