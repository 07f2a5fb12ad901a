/*
 * Runs the rules of a paradigm over strings: forward, to make forms and their attributes from a
 * stem, and in reverse, to find the stems a form may come from. A rule names a function, which is
 * a list of instructions, and a list of operands loaded into registers before the first
 * instruction. Forward, the text is edited in place along a single path; in reverse an instruction
 * may give several candidates, so the run branches by recursion and gathers the strings that reach
 * the end. A function with a decoded form is handed to RunDecodedGFunction, in reverse only if it
 * is also straight. The other reverse runs work in lists kept by the thread, one set for each
 * instruction index.
 */
#include "GParadigmApplication.h"

#include "Exception.h"
#include "LanguageModel.h"
#include "MessageTexts.h"
#include "ModelClasses.h"
#include "Templates.h"

namespace Morphology {

ZENT_MESSAGE(ERR_MX_GOPERATOR_APPLY_ERROR, 1);
ZENT_MESSAGE(ERR_MX_GOPERATOR_REVERSE_APPLY_ERROR, 1);
ZENT_MESSAGE(ERR_MX_LAST_GOPERATOR_RETURN_VALUE, 0);
ZENT_MESSAGE(ERR_MX_LAST_REVERSE_GOPERATOR_RETURN_VALUE, 0);
ZENT_MESSAGE(MSG_MX_GOPERATOR_APPLY_ERROR_PARAMETERS, 2);

namespace {

// One id may serve two tables: it sets the number, the text or both of register i, by which table
// it falls within. With 5 number operands and 2 string operands, id 3 sets the number only and id
// 1 sets both.
void initialRegisters(const CGParadigm& paradigm, DWORD operands, CGRunRegisters& run) {
  if (operands == InvalidListId) return;
  const CGParadigmModel& g = paradigm.GetModel().GetGParadigmModel();
  int count;
  const BYTE* ids = g.GetGOperandsList(operands, count);
  // Lists of rules are checked at load to fit the registers.
  ZENT_ASSERT(count <= GRegisterCount);
  if (count <= 0) return;
  // Write is asked for only once there is something to store; a rule without operands leaves the
  // run's registers as they were.
  CGRegisters& registers = run.Write();
  for (int i = 0; i < count; ++i) {
    DWORD id = ReadU32(ids + 4 * i);
    if (id < static_cast<DWORD>(g.GetNumberGOperandsCount())) registers.values[i].number = g.GetNumberGOperand(id);
    if (id < static_cast<DWORD>(g.GetStringGOperandsCount())) {
      int length;
      const WORD* text = g.GetStringGOperand(id, length);
      registers.values[i].text.Assign(text, length);
    }
  }
}

// The lists of the reverse runs for each of the first instructions, kept
// by the thread from one run to the next so that a run seldom allocates.
// A thread runs one reverse function at a time; each level has its own.
enum { KeptReverseLevels = 16, KeptCandidates = 64 };

// The working lists of one instruction: what its operator gives for one input string, and in next
// the candidates gathered from the whole set.
struct CReverseLevel {
  CGResultList results;
  CGCandidateList candidates;
  CGCandidateList next;
};

CReverseLevel* keptLevels() {
  static thread_local CReverseLevel levels[KeptReverseLevels];
  return levels;
}

// A level's lists: the kept ones, or past them its own for the call.
class CLevelLists {
 public:
  // Levels 0 to 15 borrow the kept lists and m_own stays null; from level 16 on the object
  // allocates its own and the destructor frees them, also when an error is raised.
  CLevelLists(CReverseLevel* kept, int i) : m_own(i < KeptReverseLevels ? 0 : new CReverseLevel) {
    m_level = m_own ? m_own : &kept[i];
  }
  ~CLevelLists() { delete m_own; }
  CReverseLevel& operator*() const { return *m_level; }

 private:
  CLevelLists(const CLevelLists&);
  CLevelLists& operator=(const CLevelLists&);
  CReverseLevel* m_own;
  CReverseLevel* m_level;
};

[[noreturn]] void raiseOperatorError(const Zent::CMessageName& error, const CGOperatorImplementation& op) {
  Zent::RaiseCheckError(error, Zent::FormatMessageText(MSG_MX_GOPERATOR_APPLY_ERROR_PARAMETERS,
                                                       Zent::CUnicodeString(), op.GetKeyword()));
}

// 0 goes on, 1 ends quietly; 2 is the model's fault.
bool checkResult(int code, const Zent::CMessageName& error, const CGOperatorImplementation& op) {
  if (code == GApplied) return true;
  if (code == GDoesNotApply) return false;
  if (code == GCannotApply) raiseOperatorError(error, op);
  ZENT_ASSERT(!"result code");
  return false;
}

// Runs instructions i on in reverse over the strings set[0, count), adding
// what comes through to survivors; false when nothing does.
bool reverseFrom(const CGFunction& f, int i, const CGString* set, int count, const CGRegisters& registers,
                 const CGParadigm& paradigm, CGCandidateList& survivors, CReverseLevel* kept) {
  // Past the last instruction the strings still in the set are the result, so a function of no
  // instructions gives back its input.
  if (i >= f.count) {
    for (int c = 0; c < count; ++c) survivors.Add(set[c]);
    return count > 0;
  }
  const CMorphologicalLanguageModel& model = paradigm.GetModel();
  CGInstruction in(f.instructions + i * GInstructionSize);
  const CGOperatorImplementation& op = GetGOperator(in.GetOpcode());
  bool last = i == f.count - 1;
  int kind = op.GetKind(0);
  // A value made by the last instruction would have no later instruction to use it, so such a
  // program is refused before its operator runs.
  if (last && kind != ActsOnString) Zent::RaiseCheckError(ERR_MX_LAST_REVERSE_GOPERATOR_RETURN_VALUE);
  // All branches add to the same survivors list, so a branch tells its own success by growth from
  // this size, not by the list being non-empty.
  const int before = survivors.GetSize();
  // Lists are chosen by instruction index and recursion always goes to i + 1, so a deeper call
  // never overwrites the lists this one is still reading.
  const CLevelLists lists(kept, i);
  CReverseLevel& level = *lists;
  CGResultList& results = level.results;
  CGCandidateList& candidates = level.candidates;
  if (kind == ActsOnString) {
    CGCandidateList& next = level.next;
    // The kept list may still hold the strings of an earlier run.
    if (!next.IsEmpty()) next.SetSize(0);
    // After the last instruction there is nothing more to run, so its candidates go straight to
    // survivors.
    CGCandidateList& gathered = last ? survivors : next;
    for (int c = 0; c < count; ++c) {
      int code = op.ReverseApply(in, set[c], results, registers, model, candidates, &paradigm);
      // An input the operator does not apply to drops out alone; the other strings of the set go
      // on.
      if (!checkResult(code, ERR_MX_GOPERATOR_REVERSE_APPLY_ERROR, op)) continue;
      // One string in: the rest runs on its candidates where they lie.
      if (count == 1 && !last) {
        if (candidates.IsEmpty()) return false;
        return reverseFrom(f, i + 1, candidates.GetData(), candidates.GetSize(), registers, paradigm, survivors, kept);
      }
      // The first to reach an empty list take its place instead of a copy.
      if (gathered.IsEmpty()) {
        gathered.Swap(candidates);
      } else {
        gathered.Add(candidates);
      }
    }
    if (last) return survivors.GetSize() > before;
    if (next.IsEmpty()) return false;
    return reverseFrom(f, i + 1, next.GetData(), next.GetSize(), registers, paradigm, survivors, kept);
  }
  for (int c = 0; c < count; ++c) {
    int code = op.ReverseApply(in, set[c], results, registers, model, candidates, &paradigm);
    if (!checkResult(code, ERR_MX_GOPERATOR_REVERSE_APPLY_ERROR, op)) continue;
    // Each value runs the rest of the program on its own candidate; the copy
    // keeps what the earlier runs wrote.
    CGRegisters copy = registers;
    for (int k = 0; k < results.GetSize(); ++k) {
      // Only the target register changes from one value to the next. Deeper calls take the
      // registers by const reference and copy them before writing.
      copy.values[in.GetOperand(0) - GRegisterBase] = results[k];
      // An operator that only produces values has one candidate for all of them; otherwise value k
      // belongs to candidate k. With 3 values and 2 candidates, the first kind runs three times on
      // candidate 0, the second runs twice and skips the third value.
      int index = kind == ProducesValue ? 0 : k;
      if (index >= candidates.GetSize()) continue;
      reverseFrom(f, i + 1, &candidates[index], 1, copy, paradigm, survivors, kept);
    }
  }
  return survivors.GetSize() > before;
}

// flags[1] says whether the pair holds a value; without it the pair is not read and the value is
// empty.
CGrammarValue pairValue(const CGParadigm& paradigm, const CStemAttributes& a) {
  const CGrammarCategoriesMasksTable* table = &paradigm.GetModel().GetMasksTable();
  return a.flags[1] ? CGrammarValue(table, a.pair.first, a.pair.second) : CGrammarValue(table);
}

// Keeps flags[1] in step with the pair, as pairValue relies on it.
void setValue(CStemAttributes& a, const CGrammarValue& value) {
  a.pair.first = value.GetLow();
  a.pair.second = value.GetHigh();
  a.flags[1] = !value.IsEmpty();
}

// The value another rule starts from, given the stem's (its primary form's).
CGrammarValue startingValue(const CGParadigm& paradigm, const CStemAttributes& a) {
  CGrammarValue stem = pairValue(paradigm, a);
  // With no value on the stem, or below none on the primary form's rule, there is nothing to take
  // out and the stem's value is used unchanged.
  if (stem.IsEmpty()) return stem;
  CGrammarValue primary = GetGRuleGrammarValue(paradigm, paradigm.GetPrimaryFormRuleIndex());
  if (primary.IsEmpty()) return stem;
  CGrammarValue v = stem;
  v.Merge(primary);
  v.Exclude(primary, paradigm.GetGrammarValue());
  // A result equal to the paradigm's own value says nothing particular to the stem, so the start
  // becomes empty.
  return v == paradigm.GetGrammarValue() ? CGrammarValue(stem.GetTable()) : v;
}

// Attributes are written only after the function has applied, but text may already be changed when
// this returns false; callers therefore pass copies. The rule's value is merged into the one
// already in a, so the starting value must be set before the call.
bool applyRule(const CGParadigm& paradigm, int ruleIndex, CGString& text, CStemAttributes& a, int extract) {
  CGRulesList rules(paradigm.GetModel(), paradigm.GetGRulesListId());
  CGRule rule = rules[ruleIndex];
  CGFunction f = paradigm.GetModel().GetGParadigmModel().GetGFunction(rule.GetGFunctionId());
  if (!Apply(f, text, rule.GetOperandsListId(), paradigm, extract)) return false;
  a.gClass = rule.GetGClassId();
  // A case type of -1 leaves the stem's own; any other replaces it and clears the triple with it.
  if (rule.GetCaseType() != -1) {
    a.recordForm = static_cast<DWORD>(rule.GetCaseType());
    a.triple[0] = a.triple[1] = a.triple[2] = 0;
  }
  a.flags[5] = rule.GetFlag() != 0;
  a.recordValue = static_cast<DWORD>(paradigm.GetIndex());
  CGrammarValue value = pairValue(paradigm, a);
  value.Merge(GetGRuleGrammarValue(paradigm, ruleIndex));
  setValue(a, value);
  return true;
}

// Whether a composite rule takes word (of the stem's case type) as a part.
bool compoundPart(const CMorphologicalLanguageModel& model, const CCompositeRule& rule, CompositePart part,
                  const WORD* word, int length, int caseType, const CGrammarValue& value) {
  // Each condition is optional: -1 accepts any case type, and InvalidListId switches off the test
  // of values or templates.
  int required = part == CompositeFirstPart ? rule.GetFirstPartCaseType() : rule.GetSecondPartCaseType();
  if (required != -1 && required != caseType) return false;
  DWORD values = part == CompositeFirstPart ? rule.GetWord(0) : rule.GetWord(1);
  if (values != InvalidListId && !rule.GetGrammarValuesList(part, value)) return false;
  DWORD templates = part == CompositeFirstPart ? rule.GetFirstPartTemplates() : rule.GetSecondPartTemplates();
  // An empty word is refused before the template test as soon as the rule has templates for this
  // part.
  if (templates != InvalidListId && (length == 0 || !IsFormAllowedByTemplate(CGTemplatesList(model, templates), word, length))) {
    return false;
  }
  // The required grammar value binds only the part the rule names as its major one.
  if (rule.GetMajorPart() == part && !value.IsCompatible(rule.GetRequiredGrammarValue())) return false;
  return true;
}

// Tries each form of the stem, its text plus an inflexion, as the first or second part of each
// composite rule, and stops at the first that fits. A model of the simple format passes at once; a
// stem without flags[4], or whose G-class is invalid or a complex list, fails at once.
bool passesCompoundCheck(const CGParadigm& paradigm, const CStem& stem) {
  const CMorphologicalLanguageModel& model = paradigm.GetModel();
  if (model.IsSimpleFormat()) return true;
  const CStemAttributes& a = stem.GetAttributes();
  if (!a.flags[4] || !IsValidGClassId(a.gClass) || IsComplexGClassList(a.gClass)) return false;
  Zent::CArray<int> rules;
  model.GetAllCompositeRules(rules);
  CStemGClassesList gClasses(model, a.gClass);
  const CGrammarCategoriesMasksTable* table = &model.GetMasksTable();
  for (int g = 0; g < gClasses.Size(); ++g) {
    const BYTE* gClass = gClasses[g];
    // The record starts with its number of forms; inflexion ids lie from byte 24, four bytes each,
    // so form 2 has its id at byte 32. The A-class record has 12 bytes for each form, with the
    // value of form 2 at bytes 40 and 44.
    DWORD forms = ReadU32(gClass);
    const BYTE* aClass = model.GetAClass(ReadU32(gClass + 16));
    for (DWORD f = 0; f < forms; ++f) {
      DWORD id = ReadU32(gClass + 24 + 4 * f);
      Zent::CArray<DWORD> ids;
      // A complex id stands for several inflexions, each tried as a word of its own; the top bit
      // is masked off the ids before their text is looked up. An invalid id leaves ids empty, so
      // the form gives no word.
      if (IsValidInflexionId(id) && IsComplexInflexionId(id)) {
        const BYTE* members = model.GetComplexInflexion(id);
        for (int k = 0; k < model.GetComplexInflexionCount(id); ++k) ids.Add(ReadU32(members + 4 + 4 * k) & 0x7FFFFFFF);
      } else if (IsValidInflexionId(id)) {
        ids.Add(id & 0x7FFFFFFF);
      }
      // The value depends on the form but not on the inflexion, so it is built once here from the
      // paradigm, the stem, the G-class and the form, and shared by all the words below.
      CGrammarValue value = paradigm.GetGrammarValue();
      value.Merge(pairValue(paradigm, a));
      value.Merge(CGrammarValue(table, ReadU32(gClass + 8), ReadU32(gClass + 12)));
      value.Merge(model.getFormGrammarBits(gClass, static_cast<int>(f)));
      value.Merge(CGrammarValue(table, ReadU32(aClass + 16 + 12 * f), ReadU32(aClass + 20 + 12 * f)));
      for (int k = 0; k < ids.GetSize(); ++k) {
        CGString word = stem.GetText();
        word.Append(model.GetInflexionText(ids[k]), model.GetInflexionLength(ids[k]));
        for (int r = 0; r < rules.GetSize(); ++r) {
          CCompositeRule rule(model, rules[r]);
          if (rule.GetNameKey() == 0 && a.flags[3]) continue;
          int caseType = static_cast<int>(a.recordForm);
          if (compoundPart(model, rule, CompositeFirstPart, word.GetData(), word.GetLength(), caseType, value) ||
              compoundPart(model, rule, CompositeSecondPart, word.GetData(), word.GetLength(), caseType, value)) {
            return true;
          }
        }
      }
    }
  }
  return false;
}

}  // namespace

// Returns false when an instruction does not apply or the text ends up empty; a fault of the model
// is raised as an error. On false the text may be left partly edited.
bool Apply(const CGFunction& f, CGString& text, DWORD operands, const CGParadigm& paradigm, int extract) {
  CGRunRegisters registers;
  initialRegisters(paradigm, operands, registers);
  const CMorphologicalLanguageModel& model = paradigm.GetModel();
  if (f.decoded) {
    int failed = 0;
    int code = RunDecodedGFunction(f.decoded, f.count, text, registers, model, extract, false, failed);
    if (code == GApplied) return !text.IsEmpty();
    if (code == GLastGivesValue) Zent::RaiseCheckError(ERR_MX_LAST_GOPERATOR_RETURN_VALUE);
    // failed is the index of the instruction that stopped the run, used here to name its operator
    // in the message.
    return checkResult(code, ERR_MX_GOPERATOR_APPLY_ERROR, GetGOperator(f.decoded[failed].opcode));
  }
  CGResultList results;
  for (int i = 0; i < f.count; ++i) {
    CGInstruction in(f.instructions + i * GInstructionSize);
    const CGOperatorImplementation& op = GetGOperator(in.GetOpcode());
    if (!results.IsEmpty()) results.SetSize(0);
    // The value of this instruction comes from the caller's extract argument; its operator is not
    // run.
    if (in.GetOpcode() == GExtract) {
      results.Add(CGRegisterValue(CGString(), extract));
    } else if (!checkResult(op.Apply(in, text, results, registers.Read(), model), ERR_MX_GOPERATOR_APPLY_ERROR, op)) {
      return false;
    }
    if (op.GetKind(0) == ActsOnString) continue;
    if (i == f.count - 1) Zent::RaiseCheckError(ERR_MX_LAST_GOPERATOR_RETURN_VALUE);
    ZENT_ASSERT(!results.IsEmpty());
    // Register operands are numbered from GRegisterBase, so GRegisterBase + 2 writes values[2].
    // Forward, only the first result is kept.
    registers.Write().values[in.GetOperand(0) - GRegisterBase] = results[0];
  }
  return !text.IsEmpty();
}

// Replaces whatever survivors held, so text must not be an element of that list. An empty string
// can survive here, unlike in Apply; ReverseApply drops it.
bool ReverseApplyFunction(const CGFunction& f, const CGString& text, DWORD operands, const CGParadigm& paradigm,
                          CGCandidateList& survivors) {
  CGRunRegisters registers;
  initialRegisters(paradigm, operands, registers);
  if (f.decoded && f.straight) {
    // One string in, one out at every step: the run edits the survivor
    // itself, in the place the list has from the run before when it has one.
    if (survivors.IsEmpty()) {
      survivors.Add(text);
    } else {
      survivors.SetSize(1);
      survivors[0] = text;
    }
    int failed = 0;
    int code = RunDecodedGFunction(f.decoded, f.count, survivors.GetLast(), registers, paradigm.GetModel(), -1,
                                   true, failed);
    if (code == GApplied) return true;
    // The survivor was edited in place, so it is removed before any error is raised and no
    // half-made string reaches the caller.
    survivors.SetSize(0);
    if (code == GLastGivesValue) Zent::RaiseCheckError(ERR_MX_LAST_REVERSE_GOPERATOR_RETURN_VALUE);
    return checkResult(code, ERR_MX_GOPERATOR_REVERSE_APPLY_ERROR, GetGOperator(f.decoded[failed].opcode));
  }
  survivors.SetSize(0);
  CReverseLevel* kept = keptLevels();
  const bool survived = reverseFrom(f, 0, &text, 1, registers.Read(), paradigm, survivors, kept);
  // What an unusually wide run made the kept lists grow to goes back.
  for (int i = 0; i < f.count && i < KeptReverseLevels; ++i) {
    CReverseLevel& level = kept[i];
    // A capacity of 64 is kept and 65 is freed, so one wide run does not hold its memory for the
    // life of the thread.
    if (level.candidates.GetCapacity() > KeptCandidates) level.candidates.FreeBuffer();
    if (level.next.GetCapacity() > KeptCandidates) level.next.FreeBuffer();
    if (level.results.GetCapacity() > KeptCandidates) level.results.FreeBuffer();
  }
  return survived;
}

// The list of values runs parallel to the list of rules, one value for each at the same index; a
// paradigm without such a list gives an empty value.
CGrammarValue GetGRuleGrammarValue(const CGParadigm& paradigm, int rule) {
  const CMorphologicalLanguageModel& model = paradigm.GetModel();
  DWORD list = paradigm.GetGrammarValuesListId();
  if (list == InvalidListId) return CGrammarValue(&model.GetMasksTable());
  CGrammarValueList values = model.GetGrammarValueList(list);
  CGRulesList rules(model, paradigm.GetGRulesListId());
  ZENT_ASSERT(values.count == rules.Size() && rule >= 0 && rule < values.count);
  return CGrammarValue(&model.GetMasksTable(), values.GetLow(rule), values.GetHigh(rule));
}

// out is assigned only on success.
bool ApplyRule(const CGParadigm& paradigm, int rule, const CGString& stem, const CStemAttributes& attributes,
               CStem& out) {
  CGString text = stem;
  CStemAttributes a = attributes;
  setValue(a, startingValue(paradigm, attributes));
  if (!applyRule(paradigm, rule, text, a, -1)) return false;
  out = CStem(text, a);
  return true;
}

// All or nothing: if one rule fails, out is emptied and the result is false. On success out[r] is
// the form made by rule r.
bool BuildAllForms(const CGParadigm& paradigm, const CGString& stem, const CStemAttributes& attributes,
                   Zent::CArray<CStem>& out, int extract) {
  CGrammarValue start = startingValue(paradigm, attributes);
  CGRulesList rules(paradigm.GetModel(), paradigm.GetGRulesListId());
  out.SetSize(0);
  for (int r = 0; r < rules.Size(); ++r) {
    // Each rule starts from the original stem, attributes and starting value, not from what the
    // rule before it left.
    CGString text = stem;
    CStemAttributes a = attributes;
    setValue(a, start);
    if (!applyRule(paradigm, r, text, a, extract)) {
      out.SetSize(0);
      return false;
    }
    out.Add(CStem(text, a));
  }
  bool passed = false;
  // One passing form is enough for all of them: if the third of four passes, the loop ends there
  // and each form keeps its flags[4]. The flag is cleared, on every form, only when none passes.
  for (int i = 0; i < out.GetSize() && !passed; ++i) passed = passesCompoundCheck(paradigm, out[i]);
  if (!passed) {
    for (int i = 0; i < out.GetSize(); ++i) {
      CStemAttributes a = out[i].GetAttributes();
      a.flags[4] = false;
      out[i] = CStem(out[i].GetText(), a);
    }
  }
  return true;
}

// Starts from fresh attributes with only the case type set, so no starting value is worked out;
// caseType lasts only if the rule has none of its own.
bool BuildPrimaryForm(const CGParadigm& paradigm, const CGString& stem, int caseType, CStem& out) {
  CStemAttributes a;
  a.recordForm = static_cast<DWORD>(caseType);
  CGString text = stem;
  if (!applyRule(paradigm, paradigm.GetPrimaryFormRuleIndex(), text, a, -1)) return false;
  out = CStem(text, a);
  return true;
}

// Each candidate carries the index of the rule that gave it, so a stem reached through two rules
// is listed twice.
void ReverseApply(const CGParadigm& paradigm, const CGString& form, DWORD gClassId,
                  Zent::CArray<CReverseCandidate>& out, int minimumLength) {
  out.SetSize(0);
  const CMorphologicalLanguageModel& model = paradigm.GetModel();
  CGRulesList rules(model, paradigm.GetGRulesListId());
  for (int r = 0; r < rules.Size(); ++r) {
    CGRule rule = rules[r];
    if (rule.GetGClassId() != gClassId) continue;
    // The reverse function is found under the same id as the forward one.
    CGFunction f = model.GetGParadigmModel().GetReverseGFunction(rule.GetGFunctionId());
    CGCandidateList survivors;
    if (!ReverseApplyFunction(f, form, rule.GetOperandsListId(), paradigm, survivors)) continue;
    for (int i = 0; i < survivors.GetSize(); ++i) {
      const CGString& c = survivors[i];
      // Duplicates within one rule go; the first occurrence stays.
      bool repeated = false;
      // The search looks at this rule's survivors, not at out, which also holds those of earlier
      // rules. Of survivors x, y, x the third is dropped.
      for (int j = 0; j < i && !repeated; ++j) repeated = survivors[j] == c;
      if (repeated || c.IsEmpty() || c.GetLength() < minimumLength) continue;
      if (paradigm.GetTemplateListId() != InvalidListId &&
          !IsFormAllowedByTemplate(CGTemplatesList(model, paradigm.GetTemplateListId()), c.GetData(), c.GetLength())) {
        continue;
      }
      CReverseCandidate candidate = {c, r};
      out.Add(candidate);
    }
  }
}

// True only for a word equal to a whole string of one of the paradigm's templates; a paradigm
// without templates matches nothing.
bool MatchesTemplateStrings(const CGParadigm& paradigm, const WORD* word, int length) {
  const CMorphologicalLanguageModel& model = paradigm.GetModel();
  if (paradigm.GetTemplateListId() == InvalidListId) return false;
  CGTemplatesList templates(model, paradigm.GetTemplateListId());
  for (int t = 0; t < templates.Size(); ++t) {
    DWORD second = ReadU32(templates[t] + 4);
    if (second == InvalidListId) continue;
    CGTemplateStringsList strings(model, second);
    for (int s = 0; s < strings.Size(); ++s) {
      if (strings.GetLength(s) != length) continue;
      // Two empty strings are equal, and must be caught here because DoCompareStrings requires at
      // least one symbol.
      if (length == 0 || DoCompareStrings(strings[s], word, length) == 0) return true;
    }
  }
  return false;
}

// Orders by the numeric value of the 16-bit symbols: 5 2 against 5 9 gives -1. A zero at the same
// place in both ends the comparison as equal, so 5 0 7 and 5 0 9 compare as 0 with n = 3.
int DoCompareStrings(const WORD* a, const WORD* b, int n) {
  ZENT_ASSERT(n >= 1);
  for (int i = 0; i < n; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    if (a[i] == 0) return 0;
  }
  return 0;
}

}  // namespace Morphology
