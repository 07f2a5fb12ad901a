/*
 * Implements the operators of G-functions, short instruction sequences that edit a string and pass
 * numbers and texts through registers, forwards or in reverse. Each operator's forward rule is a
 * template over a step, which supplies operands and receives values: Apply and ReverseApply use a
 * step over the raw instruction, RunDecodedGFunction one over operands that DecodeGInstruction has
 * resolved. The operators keep only their keyword and operand kinds, while string, registers and
 * results belong to the caller. Functions should pass IsValidGFunction before they are decoded or
 * run, because the steps merely assert operand ranges or rely on them.
 */
#include "GOperators.h"

#include <cstdlib>

#include "GParadigmModel.h"
#include "LanguageModel.h"
#include "ModelClasses.h"

namespace Morphology {

ZENT_MESSAGE(ERR_MX_DIFFERENT_STRING_LISTS, 0);

namespace {

// The reverse append never builds a form longer than this.
const int kMaxReverseAppendLength = 80;
// This value also lies above GRegisterBase, so code that accepts an absent operand has to test for
// it before asking isRegister.
const DWORD kAbsent = 0xFFFFFFFF;

// Tells a register from a constant by the lower bound alone; the upper bound is left to registerOf
// and validRegister.
bool isRegister(DWORD value) { return value >= GRegisterBase; }

const CGRegisterValue& registerOf(const CGRegisters& registers, DWORD value) {
  // Register operands are checked when the model is loaded.
  ZENT_ASSERT(value >= GRegisterBase && value < GRegisterBase + GRegisterCount);
  return registers.values[value - GRegisterBase];
}

// A string operand where it lies, in the model or in a register: read in
// place, never copied.
struct CGText {
  // Borrowed, and valid only while the model or register it points into stays unchanged. The
  // length travels beside it, so no terminator is relied on.
  const WORD* data;
  int length;
};

// List operands: room for 20 before an allocation.
class CGTextList {
 public:
  enum { InlineItems = 20 };
  CGTextList() : m_items(m_inline), m_count(0), m_capacity(InlineItems) {}
  ~CGTextList() {
    if (m_items != m_inline) std::free(m_items);
  }
  int GetSize() const { return m_count; }
  bool IsEmpty() const { return m_count == 0; }
  const CGText& operator[](int i) const { return m_items[i]; }
  void Add(const CGText& text) {
    if (m_count == m_capacity) grow();
    m_items[m_count++] = text;
  }

 private:
  // Copying is barred because m_items may point at the object's own inline array or at a heap
  // block that two destructors would then free.
  CGTextList(const CGTextList&);
  CGTextList& operator=(const CGTextList&);
  void grow() {
    // Room doubles from 20 to 40 to 80. The new block is obtained before the old one is released,
    // so a failed allocation leaves the list as it was; memcpy suffices because an item is just a
    // pointer and an int.
    int capacity = m_capacity * 2;
    CGText* grown = static_cast<CGText*>(std::malloc(sizeof(CGText) * capacity));
    if (!grown) Zent::ThrowMemoryException();
    std::memcpy(grown, m_items, sizeof(CGText) * m_count);
    if (m_items != m_inline) std::free(m_items);
    m_items = grown;
    m_capacity = capacity;
  }
  CGText m_inline[InlineItems];
  CGText* m_items;
  int m_count;
  int m_capacity;
};

// One instruction's operands, resolved as they are asked for (constants of
// the G-paradigm model below 4096, registers from 4096 on), and the values
// it gives back.
class CGStep {
 public:
  CGStep(const CGInstruction& in, const CMorphologicalLanguageModel& model, const CGRegisters& registers,
         CGResultList& results)
      : m_in(in), m_model(model), m_registers(registers), m_results(results) {}

  const CMorphologicalLanguageModel& Model() const { return m_model; }
  CGText String(int operand) const { return string(m_in.GetOperand(operand)); }
  int Number(int operand) const {
    // A constant operand is an index into the model's number table, not the number itself; a
    // register operand yields the number half of that register.
    DWORD value = m_in.GetOperand(operand);
    if (isRegister(value)) return registerOf(m_registers, value).number;
    const CGParadigmModel& g = m_model.GetGParadigmModel();
    ZENT_ASSERT(value < static_cast<DWORD>(g.GetNumberGOperandsCount()));
    return g.GetNumberGOperand(value);
  }
  // False when the operand is absent.
  bool OptionalNumber(int operand, int& number) const {
    if (m_in.GetOperand(operand) == kAbsent) return false;
    number = Number(operand);
    return true;
  }
  void StringList(int operand, CGTextList& list) const {
    // A register stands for a list of one string. Otherwise the operand names a list in the model,
    // whose entries are four-byte string operands resolved one at a time.
    DWORD value = m_in.GetOperand(operand);
    if (isRegister(value)) {
      list.Add(string(value));
      return;
    }
    int count;
    const BYTE* ids = m_model.GetGParadigmModel().GetGOperandsList(value, count);
    for (int i = 0; i < count; ++i) list.Add(string(ReadU32(ids + i * 4)));
  }
  // A number goes out with an empty text, and a text with the number -1. An operator that reads a
  // text's register as a position therefore sees -1, which substitute, insert, delete and
  // insertoneof take as unset.
  void GiveNumber(int number) const { m_results.Add(CGRegisterValue(CGString(), number)); }
  void GiveText(const WORD* text, int length) const { m_results.Add(CGRegisterValue(CGString(text, length), -1)); }
  bool GaveNothing() const { return m_results.IsEmpty(); }

 private:
  CGText string(DWORD value) const {
    CGText t;
    if (isRegister(value)) {
      const CGString& text = registerOf(m_registers, value).text;
      t.data = text.GetData();
      t.length = text.GetLength();
    } else {
      t.data = m_model.GetGParadigmModel().GetStringGOperand(value, t.length);
    }
    return t;
  }

  const CGInstruction& m_in;
  const CMorphologicalLanguageModel& m_model;
  const CGRegisters& m_registers;
  CGResultList& m_results;
};

// The same for a decoded instruction: operands read where decoding found
// them, and the one value an operator gives forward kept for its register.
class CGDecodedStep {
 public:
  CGDecodedStep(const CGDecodedInstruction& in, const CMorphologicalLanguageModel& model, const CGRegisters& registers)
      : m_in(in), m_model(model), m_registers(registers) {}

  const CMorphologicalLanguageModel& Model() const { return m_model; }
  CGText String(int operand) const {
    // The value field has two meanings: for a register operand it is the register's index, for a
    // string constant it is the length of the text beside it.
    const CGDecodedOperand& o = m_in.Operand(operand);
    if (m_in.IsRegister(operand)) return registerText(o.value);
    CGText t = {o.text, o.value};
    return t;
  }
  int Number(int operand) const {
    const CGDecodedOperand& o = m_in.Operand(operand);
    return m_in.IsRegister(operand) ? m_registers.values[o.value].number : o.value;
  }
  bool OptionalNumber(int operand, int& number) const {
    // Bit k of the mask belongs to operand k, so operand 2 is tested with bit 2; number is left
    // untouched when the operand is absent.
    if ((m_in.absent >> operand) & 1) return false;
    number = Number(operand);
    return true;
  }
  void StringList(int operand, CGTextList& list) const {
    const CGDecodedOperand& o = m_in.Operand(operand);
    if (m_in.IsRegister(operand)) {
      list.Add(registerText(o.value));
      return;
    }
    const CGParadigmModel& g = m_model.GetGParadigmModel();
    int count;
    const BYTE* ids = g.GetGOperandsList(static_cast<DWORD>(o.value), count);
    for (int i = 0; i < count; ++i) {
      CGText t;
      t.data = g.GetStringGOperand(ReadU32(ids + i * 4), t.length);
      list.Add(t);
    }
  }
  // Every operator that gives a value forward gives one when it applies.
  void GiveNumber(int number) const {
    m_number = number;
    // The null text is what tells Store that a number was given.
    m_text = 0;
  }
  void GiveText(const WORD* text, int length) const {
    m_number = -1;
    // Only the pointer is kept. It may lead into the string being edited, so Store has to run
    // before the next instruction changes that string.
    m_text = text;
    m_length = length;
  }
  // The value given into its register (an empty text with a number).
  void Store(CGRegisterValue& value) const {
    // Call this only after GiveNumber or GiveText on the same step, since the constructor leaves
    // the three value members unset. Both halves of the register are written, so nothing of its
    // earlier value survives.
    value.number = m_number;
    if (m_text) {
      value.text.Assign(m_text, m_length);
    } else {
      value.text.Truncate(0);
    }
  }

 private:
  CGText registerText(int index) const {
    const CGString& text = m_registers.values[index].text;
    CGText t = {text.GetData(), text.GetLength()};
    return t;
  }

  const CGDecodedInstruction& m_in;
  const CMorphologicalLanguageModel& m_model;
  const CGRegisters& m_registers;
  mutable int m_number;
  mutable const WORD* m_text;
  mutable int m_length;
};

bool occursAt(const CGString& text, int p, const CGText& s) {
  // Subtracting from the length also rejects a p past the end, where the room becomes negative. An
  // empty string occurs at any p from 0 to the length, the end included.
  if (p < 0 || s.length > text.GetLength() - p) return false;
  // A symbol or two as a rule: a loop, not a library call.
  const WORD* at = text.GetData() + p;
  for (int i = 0; i < s.length; ++i) {
    if (at[i] != s.data[i]) return false;
  }
  return true;
}

bool endsAt(const CGString& text, int e, const CGText& s) {
  // Here e is the position after the last symbol: "ed" ends at 6 in "walked", so the comparison
  // starts at 4. The first test keeps that start from going negative.
  return s.length <= e && e <= text.GetLength() && occursAt(text, e - s.length, s);
}

// The smallest p >= start where a listed string occurs, or -1.
int seekForward(const CGString& text, const CGTextList& list, int start) {
  if (start < 0) start = 0;
  // The nearest position wins, whatever the order of the list. Since p stays below the length, an
  // empty listed string is not found at the very end, nor in an empty text.
  for (int p = start; p < text.GetLength(); ++p) {
    for (int i = 0; i < list.GetSize(); ++i) {
      if (occursAt(text, p, list[i])) return p;
    }
  }
  return -1;
}

// From e = start down to 1, the first listed string (in list order) that
// ends at e gives its start; -1 when none.
int seekBackward(const CGString& text, const CGTextList& list, int start) {
  if (start < 1) return -1;
  if (start > text.GetLength()) start = text.GetLength();
  // In "banana" with "an" listed, a search from 6 fails at 6, matches at 5 and returns 3.
  // Searching again from 3 returns 1.
  for (int e = start; e >= 1; --e) {
    for (int i = 0; i < list.GetSize(); ++i) {
      if (endsAt(text, e, list[i])) return e - list[i].length;
    }
  }
  return -1;
}

// What every operator does around its own rule: the result list (and in
// reverse the candidates) emptied first, the operands resolved on demand.
// Op gives forward(step, text); one that does not reverse by running
// forward on a copy gives backward(step, text, candidates, paradigm) too.
template <class Op>
class CGOperator : public CGOperatorImplementation {
 public:
  // The first kind says whether the operator changes the string or gives a value; the others say
  // how operands 1 to 3 are read. IsValidGFunction and DecodeGInstruction act on these kinds, so
  // they must agree with what forward asks of its step.
  CGOperator(const wchar_t* keyword, int kind0, int kind1, int kind2, int kind3)
      : CGOperatorImplementation(keyword, kind0, kind1, kind2, kind3) {}

  int Apply(const CGInstruction& in, CGString& text, CGResultList& results, const CGRegisters& registers,
            const CMorphologicalLanguageModel& model) const final {
    // Emptying an empty list would still cost a call.
    if (!results.IsEmpty()) results.SetSize(0);
    // The cast picks the derived class's rule at compile time, so Op must be the class that
    // derives from this template. The temporary step lives until forward returns.
    return static_cast<const Op*>(this)->forward(CGStep(in, model, registers, results), text);
  }
  int ReverseApply(const CGInstruction& in, const CGString& text, CGResultList& results,
                   const CGRegisters& registers, const CMorphologicalLanguageModel& model,
                   CGCandidateList& candidates, const CGParadigm* paradigm) const final {
    if (!results.IsEmpty()) results.SetSize(0);
    // Some backward rules test whether candidates or results are still empty to learn if they
    // found something, so leftovers from an earlier instruction would mislead them.
    if (!candidates.IsEmpty()) candidates.SetSize(0);
    return static_cast<const Op*>(this)->backward(CGStep(in, model, registers, results), text, candidates, paradigm);
  }

  // Forward on a copy; the changed copy is the single candidate. The copy
  // is made in the list, so it is not copied again.
  int backward(const CGStep& step, const CGString& text, CGCandidateList& candidates, const CGParadigm*) const {
    // The caller's string stays untouched, as forward edits the list's own element. If the rule
    // does not apply, that element is taken off again and the code is passed on. A value forward
    // gives still reaches the results.
    candidates.Add(text);
    int code = static_cast<const Op*>(this)->forward(step, candidates.GetLast());
    if (code != GApplied) candidates.SetSize(candidates.GetSize() - 1);
    return code;
  }
};

// Forward gives the first hit at or after the start position. In reverse it gives each hit, with
// the unchanged string as the single candidate, since a search edits nothing.
class CSeekForwardsGOperator : public CGOperator<CSeekForwardsGOperator> {
 public:
  CSeekForwardsGOperator() : CGOperator(L"seekforwards", 0, 3, 4, 0) {}
  template <class Step>
  int forward(const Step& step, CGString& text) const {
    CGTextList list;
    step.StringList(1, list);
    int p = seekForward(text, list, start(step));
    if (p < 0) return GDoesNotApply;
    step.GiveNumber(p);
    return GApplied;
  }
  int backward(const CGStep& step, const CGString& text, CGCandidateList& candidates, const CGParadigm*) const {
    CGTextList list;
    step.StringList(1, list);
    // The next search begins one symbol after the last hit, so overlapping hits count too: "aa" in
    // "aaa" gives 0 and 1. Because p grows each time, the loop ends.
    for (int p = seekForward(text, list, start(step)); p >= 0; p = seekForward(text, list, p + 1)) step.GiveNumber(p);
    if (step.GaveNothing()) return GDoesNotApply;
    candidates.Add(text);
    return GApplied;
  }

 private:
  template <class Step>
  static int start(const Step& step) {
    int start;
    // Without a start operand the search covers the whole string.
    return step.OptionalNumber(2, start) ? start : 0;
  }
};

// Searches from the right: the start operand is the position where a hit may end at the latest,
// while the number given is where the hit begins.
class CSeekBackwardsGOperator : public CGOperator<CSeekBackwardsGOperator> {
 public:
  CSeekBackwardsGOperator() : CGOperator(L"seekbackwards", 0, 3, 4, 0) {}
  template <class Step>
  int forward(const Step& step, CGString& text) const {
    CGTextList list;
    step.StringList(1, list);
    int p = seekBackward(text, list, start(step, text));
    if (p < 0) return GDoesNotApply;
    step.GiveNumber(p);
    return GApplied;
  }
  int backward(const CGStep& step, const CGString& text, CGCandidateList& candidates, const CGParadigm*) const {
    CGTextList list;
    step.StringList(1, list);
    int previous = -1;
    // The next search ends where this hit began, so hits do not overlap: "aa" in "aaaa" gives 2,
    // then 0.
    for (int p = seekBackward(text, list, start(step, text)); p >= 0; p = seekBackward(text, list, p)) {
      // An empty listed string ends where the previous hit began: found
      // once, not again and again.
      if (p == previous) break;
      step.GiveNumber(p);
      previous = p;
    }
    if (step.GaveNothing()) return GDoesNotApply;
    candidates.Add(text);
    return GApplied;
  }

 private:
  template <class Step>
  static int start(const Step& step, const CGString& text) {
    int start;
    // Without a start operand the search begins at the end of the string.
    return step.OptionalNumber(2, start) ? start : text.GetLength();
  }
};

class CSubstituteGOperator : public CGOperator<CSubstituteGOperator> {
 public:
  CSubstituteGOperator() : CGOperator(L"substitute", 1, 3, 3, 2) {}
  template <class Step>
  int forward(const Step& step, CGString& text) const {
    int p = step.Number(3);
    // An unset position succeeds without a change, unlike any other position outside the string.
    // The lists are not even read then.
    if (p == -1) return GApplied;
    if (p < 0 || p > text.GetLength()) return GDoesNotApply;
    CGTextList a, b;
    step.StringList(1, a);
    step.StringList(2, b);
    // The lists are parallel: entry i of the first is replaced by entry i of the second, so
    // unequal sizes would index past the shorter one.
    if (a.GetSize() != b.GetSize()) return GCannotApply;
    // The first listed string found at p wins, so with "a" listed before "ab" the longer one is
    // never reached. Finding none still counts as applied and leaves the string as it is.
    for (int i = 0; i < a.GetSize(); ++i) {
      if (occursAt(text, p, a[i])) {
        text.Replace(p, a[i].length, b[i].data, b[i].length);
        break;
      }
    }
    return GApplied;
  }
  int backward(const CGStep& step, const CGString& text, CGCandidateList& candidates, const CGParadigm*) const {
    int p = step.Number(3);
    if (p == -1) {
      candidates.Add(text);
      return GApplied;
    }
    if (p < 0 || p > text.GetLength()) return GDoesNotApply;
    CGTextList a, b;
    step.StringList(1, a);
    step.StringList(2, b);
    if (a.GetSize() != b.GetSize()) return GCannotApply;
    // Looks from p rightwards and stops after the first position with a match. The emptiness test
    // runs between positions only, so several listed strings matching at one q each add a
    // candidate.
    for (int q = p; q < text.GetLength() && candidates.IsEmpty(); ++q) {
      for (int i = 0; i < a.GetSize(); ++i) {
        if (!occursAt(text, q, a[i])) continue;
        CGString candidate = text;
        candidate.Replace(q, a[i].length, b[i].data, b[i].length);
        candidates.Add(candidate);
      }
    }
    // The unchanged string always comes last, so reversal has at least one candidate even when
    // nothing matched.
    candidates.Add(text);
    return GApplied;
  }
  void CheckOperands(const CMorphologicalLanguageModel& model, const DWORD operands[4]) const override {
    // A register's content is known only at run time, where forward and backward compare the sizes
    // again. Here only two constant lists can be compared.
    if (isRegister(operands[1]) || isRegister(operands[2])) return;
    int a, b;
    model.GetGParadigmModel().GetGOperandsList(operands[1], a);
    model.GetGParadigmModel().GetGOperandsList(operands[2], b);
    if (a != b) Zent::RaiseCheckError(ERR_MX_DIFFERENT_STRING_LISTS);
  }
};

// Gives a number and leaves the string alone. The zero serves Apply; RunDecodedGFunction does not
// call this rule but gives its own extract argument instead.
class CExtractGOperator : public CGOperator<CExtractGOperator> {
 public:
  CExtractGOperator() : CGOperator(L"extract", 2, 1, 0, 0) {}
  template <class Step>
  int forward(const Step& step, CGString&) const {
    step.GiveNumber(0);
    return GApplied;
  }
  // Has no reverse, so a function containing this operator cannot be reversed through
  // ReverseApply.
  int backward(const CGStep&, const CGString&, CGCandidateList&, const CGParadigm*) const { return GCannotApply; }
};

class CInsertGOperator : public CGOperator<CInsertGOperator> {
 public:
  CInsertGOperator() : CGOperator(L"insert", 1, 1, 2, 0) {}
  // In reverse, too, an unset position keeps the string, as forward.
  template <class Step>
  int forward(const Step& step, CGString& text) const {
    int p = step.Number(2);
    if (p == -1) return GApplied;
    // A position equal to the length is allowed and puts the text at the end.
    if (p < 0 || p > text.GetLength()) return GDoesNotApply;
    CGText s = step.String(1);
    text.Insert(p, s.data, s.length);
    return GApplied;
  }
};

class CCutStringForwardsGOperator : public CGOperator<CCutStringForwardsGOperator> {
 public:
  CCutStringForwardsGOperator() : CGOperator(L"cutstringforwards", 1, 1, 0, 0) {}
  template <class Step>
  int forward(const Step& step, CGString& text) const {
    CGText s = step.String(1);
    // The string must begin with exactly this text: "un" turns "unhappy" into "happy" and does not
    // apply to "happy". An empty text applies and removes nothing.
    if (!occursAt(text, 0, s)) return GDoesNotApply;
    text.Delete(0, s.length);
    return GApplied;
  }
};

class CCutStringBackwardsGOperator : public CGOperator<CCutStringBackwardsGOperator> {
 public:
  CCutStringBackwardsGOperator() : CGOperator(L"cutstringbackwards", 1, 1, 0, 0) {}
  template <class Step>
  int forward(const Step& step, CGString& text) const {
    CGText s = step.String(1);
    if (!endsAt(text, text.GetLength(), s)) return GDoesNotApply;
    // "ing" is cut from the seven symbols of "walking" at 7 - 3 = 4. The length can be subtracted
    // because endsAt has shown the text fits.
    text.Delete(text.GetLength() - s.length, s.length);
    return GApplied;
  }
};

class CCutForwardsGOperator : public CGOperator<CCutForwardsGOperator> {
 public:
  CCutForwardsGOperator() : CGOperator(L"cutforwards", 1, 2, 0, 0) {}
  template <class Step>
  int forward(const Step& step, CGString& text) const {
    int n = step.Number(1);
    // Cutting the whole string is allowed and leaves it empty; only a negative count or one beyond
    // the length is refused.
    if (n < 0 || n > text.GetLength()) return GDoesNotApply;
    text.Delete(0, n);
    return GApplied;
  }
};

class CCutBackwardsGOperator : public CGOperator<CCutBackwardsGOperator> {
 public:
  CCutBackwardsGOperator() : CGOperator(L"cutbackwards", 1, 2, 0, 0) {}
  template <class Step>
  int forward(const Step& step, CGString& text) const {
    int n = step.Number(1);
    if (n < 0 || n > text.GetLength()) return GDoesNotApply;
    // Two symbols cut from a string of six are deleted from position 4.
    text.Delete(text.GetLength() - n, n);
    return GApplied;
  }
};

class CAffixGOperator : public CGOperator<CAffixGOperator> {
 public:
  CAffixGOperator() : CGOperator(L"affix", 1, 1, 0, 0) {}
  template <class Step>
  int forward(const Step& step, CGString& text) const {
    CGText s = step.String(1);
    // Adds the text at the end whatever the string holds, so this operator applies to every
    // string, the empty one included.
    text.Append(s.data, s.length);
    return GApplied;
  }
};

// Works in reverse only: given how many symbols to add, it takes possible endings of that length
// from the strings of the paradigm's templates and offers one candidate per ending.
class CAppendGOperator : public CGOperator<CAppendGOperator> {
 public:
  CAppendGOperator() : CGOperator(L"append", 1, 2, 0, 0) {}
  template <class Step>
  int forward(const Step&, CGString&) const { return GCannotApply; }
  int backward(const CGStep& step, const CGString& text, CGCandidateList& candidates,
               const CGParadigm* paradigm) const {
    int n = step.Number(1);
    // Compared as remaining room, which keeps a huge n from overflowing a sum: a string of 70
    // symbols can take 10 more, while 11 does not apply.
    if (n < 0 || n > kMaxReverseAppendLength - text.GetLength()) return GDoesNotApply;
    if (n == 0) {
      candidates.Add(text);
      return GApplied;
    }
    // The endings come only from the paradigm's templates, so without a paradigm or a template
    // list there is nothing to add. A count of 0 has been answered above because it needs neither.
    if (!paradigm || paradigm->GetTemplateListId() == InvalidListId) return GDoesNotApply;
    const CMorphologicalLanguageModel& model = step.Model();
    CGTemplatesList templates(model, paradigm->GetTemplateListId());
    Zent::CArray<CGString> endings;
    for (int t = 0; t < templates.Size(); ++t) {
      // The second four-byte field of a template record names its list of strings; a template
      // without such a list is passed over.
      DWORD second = ReadU32(templates[t] + 4);
      if (second == InvalidListId) continue;
      CGTemplateStringsList strings(model, second);
      for (int i = 0; i < strings.Size(); ++i) {
        int length = strings.GetLength(i);
        // A string shorter than n has no ending of that length. From one of 7 symbols with n = 3,
        // the ending is taken at offset 4.
        if (length < n) continue;
        CGString ending(strings[i] + length - n, n);
        // Compares with the last ending kept only, which drops repeats that follow one another,
        // even across templates. The same ending met again after a different one gives a second
        // candidate.
        if (!endings.IsEmpty() && endings.GetLast() == ending) continue;
        endings.Add(ending);
      }
    }
    if (endings.IsEmpty()) return GDoesNotApply;
    // Candidates follow the order of templates and of strings within them, each built on a fresh
    // copy so that endings do not pile up.
    for (int i = 0; i < endings.GetSize(); ++i) {
      CGString candidate = text;
      candidate.Append(endings[i].GetData(), endings[i].GetLength());
      candidates.Add(candidate);
    }
    return GApplied;
  }
};

class CAssignPositionBackwardsGOperator : public CGOperator<CAssignPositionBackwardsGOperator> {
 public:
  CAssignPositionBackwardsGOperator() : CGOperator(L"assignpositionbackwards", 0, 2, 0, 0) {}
  template <class Step>
  int forward(const Step& step, CGString& text) const {
    int p = step.Number(1);
    if (p < 0 || p > text.GetLength()) return GDoesNotApply;
    // Turns a position into its distance from the end: position 2 in a string of 6 gives 4, and
    // position 6 gives 0.
    step.GiveNumber(text.GetLength() - p);
    return GApplied;
  }
};

// p + d forward (direction 1) or p - d backward (-1), inside the string.
template <class Step>
int movePosition(const Step& step, const CGString& text, int direction) {
  int p = step.Number(1);
  // Computed in 64 bits, since two large 32-bit operands could overflow an int before the bounds
  // are tested.
  long long moved = static_cast<long long>(p) + direction * static_cast<long long>(step.Number(2));
  if (p < 0 || p > text.GetLength()) return GDoesNotApply;
  // In a string of 6, moving forward from 4 by 2 gives 6, the end, while moving by 3 does not
  // apply. Moving back from 4 may reach 0 but not pass it.
  if (direction > 0 ? moved > text.GetLength() : moved < 0) return GDoesNotApply;
  // Beyond 32 bits the number cannot be kept.
  if (moved < -0x7FFFFFFFll || moved > 0x7FFFFFFFll) return GDoesNotApply;
  step.GiveNumber(static_cast<int>(moved));
  return GApplied;
}

class CMovePositionForwardsGOperator : public CGOperator<CMovePositionForwardsGOperator> {
 public:
  CMovePositionForwardsGOperator() : CGOperator(L"movepositionforwards", 0, 2, 2, 0) {}
  template <class Step>
  int forward(const Step& step, CGString& text) const { return movePosition(step, text, 1); }
};

class CMovePositionBackwardsGOperator : public CGOperator<CMovePositionBackwardsGOperator> {
 public:
  CMovePositionBackwardsGOperator() : CGOperator(L"movepositionbackwards", 0, 2, 2, 0) {}
  template <class Step>
  int forward(const Step& step, CGString& text) const { return movePosition(step, text, -1); }
};

class CGetSymbolGOperator : public CGOperator<CGetSymbolGOperator> {
 public:
  CGetSymbolGOperator() : CGOperator(L"getsymbol", 0, 2, 0, 0) {}
  template <class Step>
  int forward(const Step& step, CGString& text) const {
    int p = step.Number(1);
    // Unlike an insertion, the end itself is refused, as no symbol stands there.
    if (p < 0 || p >= text.GetLength()) return GDoesNotApply;
    // Points at the symbol inside the string, so the text given lasts only until the string is
    // edited or the step has stored it.
    step.GiveText(text.GetData() + p, 1);
    return GApplied;
  }
};

// Works in reverse only, offering a copy of the string for each listed text that may stand at the
// position.
class CInsertOneOfGOperator : public CGOperator<CInsertOneOfGOperator> {
 public:
  CInsertOneOfGOperator() : CGOperator(L"insertoneof", 1, 3, 2, 0) {}
  template <class Step>
  int forward(const Step&, CGString&) const { return GCannotApply; }
  int backward(const CGStep& step, const CGString& text, CGCandidateList& candidates, const CGParadigm*) const {
    int p = step.Number(2);
    if (p == -1) {
      candidates.Add(text);
      return GApplied;
    }
    if (p < 0 || p > text.GetLength()) return GDoesNotApply;
    CGTextList list;
    step.StringList(1, list);
    // An empty list is a fault of the function rather than a mismatch with this string, hence the
    // different code.
    if (list.IsEmpty()) return GCannotApply;
    for (int i = 0; i < list.GetSize(); ++i) {
      CGString candidate = text;
      candidate.Insert(p, list[i].data, list[i].length);
      candidates.Add(candidate);
    }
    // The string without an insertion is offered last, so a list of three texts gives four
    // candidates.
    candidates.Add(text);
    return GApplied;
  }
};

class CDeleteGOperator : public CGOperator<CDeleteGOperator> {
 public:
  CDeleteGOperator() : CGOperator(L"delete", 1, 2, 2, 0) {}
  // In reverse, too, an unset position keeps the string, as forward.
  template <class Step>
  int forward(const Step& step, CGString& text) const {
    int p = step.Number(1);
    // An unset position is settled before the count is read, so the count does not matter then.
    if (p == -1) return GApplied;
    int n = step.Number(2);
    // The sum is taken in 64 bits, so a large count cannot wrap round and pass the test. In a
    // string of 6, position 4 with count 2 passes and count 3 does not.
    if (p < 0 || n < 0 || static_cast<long long>(p) + n > text.GetLength()) return GDoesNotApply;
    text.Delete(p, n);
    return GApplied;
  }
};

class CSubtractGOperator : public CGOperator<CSubtractGOperator> {
 public:
  CSubtractGOperator() : CGOperator(L"subtract", 0, 2, 2, 0) {}
  template <class Step>
  int forward(const Step& step, CGString&) const {
    // Two's complement wrap-around, as the machine's 32-bit numbers do.
    step.GiveNumber(static_cast<int>(static_cast<DWORD>(step.Number(1)) - static_cast<DWORD>(step.Number(2))));
    return GApplied;
  }
};

class CGetStringGOperator : public CGOperator<CGetStringGOperator> {
 public:
  CGetStringGOperator() : CGOperator(L"getstring", 0, 2, 2, 0) {}
  template <class Step>
  int forward(const Step& step, CGString& text) const {
    int p = step.Number(1);
    int n = step.Number(2);
    // An empty piece is valid, even at the end: in a string of 6, position 6 with count 0 gives an
    // empty text.
    if (p < 0 || p > text.GetLength() || n < 0 || static_cast<long long>(p) + n > text.GetLength()) {
      return GDoesNotApply;
    }
    step.GiveText(text.GetData() + p, n);
    return GApplied;
  }
};

// One shared constant object per operator is enough, because a run keeps its state in the step and
// not in the operator.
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
const CMovePositionForwardsGOperator kMovePositionForwards;
const CMovePositionBackwardsGOperator kMovePositionBackwards;
const CGetSymbolGOperator kGetSymbol;
const CInsertOneOfGOperator kInsertOneOf;
const CDeleteGOperator kDelete;
const CSubtractGOperator kSubtract;
const CGetStringGOperator kGetString;

// Indexed by opcode, so the order must be that of the opcode values. An entry out of place would
// have instructions checked and decoded by another operator's kinds.
const CGOperatorImplementation* const kOperators[GOperatorCount] = {
    &kSeekForwards, &kSeekBackwards, &kSubstitute, &kExtract, &kInsert, &kCutStringForwards,
    &kCutStringBackwards, &kCutForwards, &kCutBackwards, &kAffix, &kAppend, &kAssignPositionBackwards,
    &kMovePositionForwards, &kMovePositionBackwards, &kGetSymbol, &kInsertOneOf, &kDelete, &kSubtract,
    &kGetString,
};

template <class Step>
int forwardOf(DWORD opcode, const Step& step, CGString& text) {
  // Names each operator object directly, so the rule is compiled for the given step type and run
  // without a virtual call. A new operator needs a case here as well as its entry in kOperators.
  switch (opcode) {
    case GSeekForwards: return kSeekForwards.forward(step, text);
    case GSeekBackwards: return kSeekBackwards.forward(step, text);
    case GSubstitute: return kSubstitute.forward(step, text);
    case GExtract: return kExtract.forward(step, text);
    case GInsert: return kInsert.forward(step, text);
    case GCutStringForwards: return kCutStringForwards.forward(step, text);
    case GCutStringBackwards: return kCutStringBackwards.forward(step, text);
    case GCutForwards: return kCutForwards.forward(step, text);
    case GCutBackwards: return kCutBackwards.forward(step, text);
    case GAffix: return kAffix.forward(step, text);
    case GAppend: return kAppend.forward(step, text);
    case GAssignPositionBackwards: return kAssignPositionBackwards.forward(step, text);
    case GMovePositionForwards: return kMovePositionForwards.forward(step, text);
    case GMovePositionBackwards: return kMovePositionBackwards.forward(step, text);
    case GGetSymbol: return kGetSymbol.forward(step, text);
    case GInsertOneOf: return kInsertOneOf.forward(step, text);
    case GDelete: return kDelete.forward(step, text);
    case GSubtract: return kSubtract.forward(step, text);
    case GGetString: return kGetString.forward(step, text);
  }
  ZENT_ASSERT(!"opcode");
  // Reached for an unknown opcode only, where asserts do not stop the program.
  return GCannotApply;
}

}  // namespace

// Runs the instructions in order on text, in place. When an instruction does not apply, failed
// receives its index and the edits made before it remain, so a caller who needs the old string
// must keep a copy. The other return paths leave failed alone. An empty function applies and
// changes nothing.
int RunDecodedGFunction(const CGDecodedInstruction* code, int count, CGString& text, CGRunRegisters& registers,
                        const CMorphologicalLanguageModel& model, int extract, bool reverse, int& failed) {
  for (int i = 0; i < count; ++i) {
    const CGDecodedInstruction& in = code[i];
    const bool givesValue = in.GivesValue();
    const bool last = i == count - 1;
    // In reverse, a last instruction that gives a value is refused before it runs; forwards, the
    // same case is refused only after it has run and applied.
    if (reverse && last && givesValue) return GLastGivesValue;
    CGDecodedStep step(in, model, registers.Read());
    if (in.opcode == GExtract) {
      // The extract number comes from the caller, so the operator's own rule, which gives 0, is
      // bypassed.
      step.GiveNumber(extract);
    } else {
      int result = forwardOf(in.opcode, step, text);
      if (result != GApplied) {
        failed = i;
        return result;
      }
    }
    if (!givesValue) continue;
    if (last) return GLastGivesValue;
    // Stored before the next instruction starts: the value may still point into text, and later
    // operands may read this register.
    step.Store(registers.Write().values[in.target]);
  }
  return GApplied;
}

// Resolves each operand once, so that a run needs no table lookup for numbers and single strings.
// The record has to be checked beforehand, as register indexes are formed here without a range
// test. Pointers into the model are kept, so the model must outlive the decoded instruction.
void DecodeGInstruction(const CMorphologicalLanguageModel& model, const BYTE* record, CGDecodedInstruction& out) {
  CGInstruction in(record);
  const CGParadigmModel& g = model.GetGParadigmModel();
  const CGOperatorImplementation& op = GetGOperator(in.GetOpcode());
  out.opcode = static_cast<BYTE>(in.GetOpcode());
  out.target = op.GetKind(0) == ActsOnString ? 0 : static_cast<BYTE>(in.GetOperand(0) - GRegisterBase);
  // Bit 0 marks an instruction that gives a value; bits 1 to 3 are added below for the operands
  // that are registers.
  out.registers = op.GetKind(0) == ActsOnString ? 0 : 1;
  out.absent = 0;
  for (int k = 1; k < 4; ++k) {
    DWORD value = in.GetOperand(k);
    CGDecodedOperand& o = out.operands[k - 1];
    o.text = 0;
    // The raw operand stays in place for a string list, whose id is looked up when the list is
    // read.
    o.value = static_cast<int>(value);
    int kind = op.GetKind(k);
    if (kind == OperandUnused) continue;
    // Has to come before the register test, which the absent mark would pass as well.
    if (kind == OperandOptionalNumber && value == kAbsent) {
      out.absent |= 1 << k;
    } else if (isRegister(value)) {
      out.registers |= 1 << k;
      // Stored as an index from 0, so that the step can use it on the register array directly.
      o.value = static_cast<int>(value - GRegisterBase);
    } else if (kind == OperandString) {
      // The call also writes the text's length into the value field, replacing the operand id.
      o.text = g.GetStringGOperand(value, o.value);
    } else if (kind == OperandNumber || kind == OperandOptionalNumber) {
      o.value = g.GetNumberGOperand(value);
    }
  }
}

// Must mirror the classes above: the six listed opcodes have a backward rule of their own, the
// remaining operators inherit the one that runs forward on a copy. Giving an operator its own
// backward means adding it here. An opcode out of range yields false.
bool ReversesByRunningForward(DWORD opcode) {
  switch (opcode) {
    case GSeekForwards:
    case GSeekBackwards:
    case GSubstitute:
    case GExtract:
    case GAppend:
    case GInsertOneOf:
      return false;
  }
  return opcode < GOperatorCount;
}

CGOperatorImplementation::CGOperatorImplementation(const wchar_t* keyword, int kind0, int kind1, int kind2,
                                                   int kind3)
    : m_keyword(keyword) {
  m_kinds[0] = kind0;
  m_kinds[1] = kind1;
  m_kinds[2] = kind2;
  m_kinds[3] = kind3;
}

// By default an operator has no rule linking its operands; substitute overrides this to compare
// its two lists.
void CGOperatorImplementation::CheckOperands(const CMorphologicalLanguageModel&, const DWORD[4]) const {}

const CGOperatorImplementation& GetGOperator(DWORD opcode) {
  ZENT_ASSERT(opcode < GOperatorCount);
  return *kOperators[opcode];
}

namespace {

// Tests both bounds, so an operand that isRegister accepts may still be refused here, the absent
// mark among them.
bool validRegister(DWORD value) { return value >= GRegisterBase && value < GRegisterBase + GRegisterCount; }

bool validOperand(const CGParadigmModel& g, int kind, DWORD value) {
  switch (kind) {
    case OperandUnused: return true;
    case OperandString:
      return validRegister(value) || value < static_cast<DWORD>(g.GetStringGOperandsCount());
    case OperandOptionalNumber:
      // Only the optional kind accepts the absent mark; for a plain number the same value falls
      // outside both registers and constants.
      if (value == kAbsent) return true;
      // fall through
    case OperandNumber:
      return validRegister(value) || value < static_cast<DWORD>(g.GetNumberGOperandsCount());
    case OperandStringList: {
      if (validRegister(value)) return true;
      // The list id is checked before the list is read, and then every member as a string operand.
      // Members cannot be lists themselves, so the recursion goes one level deep.
      if (value >= static_cast<DWORD>(g.GetGOperandsListsCount())) return false;
      int count;
      const BYTE* ids = g.GetGOperandsList(value, count);
      for (int i = 0; i < count; ++i) {
        if (!validOperand(g, OperandString, ReadU32(ids + i * 4))) return false;
      }
      return true;
    }
  }
  // An operand kind not handled above makes the function invalid.
  return false;
}

}  // namespace

// Checks a stored function of at most space bytes: a four-byte head that begins with the 16-bit
// instruction count, then the instructions. The size test comes first, so no instruction is read
// beyond the space given.
bool IsValidGFunction(const CMorphologicalLanguageModel& model, const BYTE* function, DWORD space) {
  if (space < 4) return false;
  int count = ReadI16(function);
  if (count < 0 || 4 + static_cast<DWORD>(count) * GInstructionSize > space) return false;
  const CGParadigmModel& g = model.GetGParadigmModel();
  for (int i = 0; i < count; ++i) {
    CGInstruction in(function + 4 + i * GInstructionSize);
    // Must precede GetGOperator, which only asserts the range before indexing its table.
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
