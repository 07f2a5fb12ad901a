// The G-operators one by one, forward and in reverse, over instructions
// assembled into a model.
#include <gtest/gtest.h>

#include "AssertionProbe.h"
#include "GOperators.h"
#include "GParadigmModel.h"
#include "ModelTestUtil.h"
#include "ModelWriter.h"
#include "Templates.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

// Template strings 0 "ing" 1 "ed" 2 "ted" 3 "\uFFFDa" 4 "un" 5 ""; list
// [0, 1, 2] at offset 0. Templates: 0 no first list + that list; 1 no first
// list + [3]; 2 [4] + [1]; 3 [5] + [5]. Paradigm 0 uses template 0.
ModelWriter operatorsModel(GAssembler& a, const std::vector<std::string>& programs) {
  // Starts from the toy model and replaces the sections the operators read. A program's position
  // in the list becomes its function number, which the tests use as an index.
  ModelWriter w = ToyModel();
  std::vector<std::string> functions;
  for (const std::string& p : programs) functions.push_back(a.Function(p));
  // The same functions serve both directions, so one function number can be run forward or in
  // reverse.
  w.sections[kGFunctions] = Storage(functions);
  w.sections[kReverseGFunctions] = Storage(functions);
  // The operand sections are taken from the assembler after all programs have gone through it.
  w.sections[kStringGOperands] = a.StringsSection();
  w.sections[kGOperandLists] = a.ListsSection();
  w.sections[kNumberGOperands] = a.NumbersSection();
  w.sections[kTemplateStrings] = Storage({TextElement(u"ing"), TextElement(u"ed"), TextElement(u"ted"),
                                          TextElement(u"\uFFFDa"), TextElement(u"un"), TextElement(u"")});
  w.sections[kTemplateStringLists] = Block(CountedList({0, 1, 2}));
  // Two words per template. In the first word 0x80000000 stands for no first list, in the second
  // for the list at offset 0. The small numbers name single template strings, so 4, 1 is "un" with
  // "ed".
  w.sections[kGTemplates] = Array(4, WordList({0x80000000u, 0x80000000u, 0x80000000u, 3, 4, 1, 5, 5}));
  w.sections[kGParadigms] = Array(1, GParadigmRecord(kNoun, 0, 0));
  return w;
}

// Takes the length from the string itself and not from a terminator.
std::u16string str(const CGString& s) { return std::u16string(reinterpret_cast<const char16_t*>(s.GetData()), s.GetLength()); }
CGString gs(const std::u16string& s) { return CGString(reinterpret_cast<const WORD*>(s.data()), static_cast<int>(s.size())); }

// What one operator call left behind. In the tables below code 0 means done and 1 that the
// operator does not fit the input, such as a position past the end. Code 2 appears for
// substitution lists of unequal length and for operators not available in that direction. The
// vectors numbers and texts run in parallel, one entry per result.
struct Outcome {
  int code;
  std::u16string text;                  // forward: the string after; reverse: unused
  std::vector<std::u16string> candidates;
  std::vector<int> numbers;
  std::vector<std::u16string> texts;
};

// Owns a loaded model and runs single instructions from it. Each call starts with fresh result
// lists, so one case cannot influence the next.
class Machine {
 public:
  explicit Machine(const std::vector<std::string>& programs) {
    GAssembler a;
    m_loaded = LoadModel(operatorsModel(a, programs).Build());
  }
  const CMorphologicalLanguageModel& model() const { return m_loaded->model(); }
  Outcome forward(int function, const std::u16string& input, const CGRegisters& registers = CGRegisters()) const {
    CGInstruction in(instruction(function));
    CGString text = gs(input);
    CGResultList results;
    Outcome r;
    // Apply edits text in place, so the string is read back after the call whatever the code.
    r.code = GetGOperator(in.GetOpcode()).Apply(in, text, results, registers, model());
    r.text = str(text);
    collect(results, r);
    return r;
  }
  Outcome reverse(int function, const std::u16string& input, const CGRegisters& registers = CGRegisters()) const {
    CGInstruction in(instruction(function));
    CGResultList results;
    CGCandidateList candidates;
    // Reverse append takes its endings from the templates of this paradigm, which uses template 0
    // with "ing", "ed" and "ted".
    CGParadigm paradigm = model().GetGParadigmModel().GetGParadigm(0);
    Outcome r;
    // The input is passed as a temporary. Changed strings come back through the candidates, values
    // through the results.
    r.code = GetGOperator(in.GetOpcode()).ReverseApply(in, gs(input), results, registers, model(), candidates, &paradigm);
    for (int i = 0; i < candidates.GetSize(); ++i) r.candidates.push_back(str(candidates[i]));
    collect(results, r);
    return r;
  }

 private:
  const BYTE* instruction(int function) const {
    CGFunction f = model().GetGParadigmModel().GetGFunction(static_cast<DWORD>(function));
    // Only the first instruction is run, so each program must assemble to exactly one. EXPECT is
    // used because this function returns a value.
    EXPECT_EQ(1, f.count);
    return f.instructions;
  }
  static void collect(const CGResultList& results, Outcome& r) {
    for (int i = 0; i < results.GetSize(); ++i) {
      r.numbers.push_back(results[i].number);
      r.texts.push_back(str(results[i].text));
    }
  }
  std::unique_ptr<LoadedModel> m_loaded;
};

// Keeps only the low byte of each unit, which is enough for the ASCII strings compared and printed
// here.
std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

}  // namespace

// The rows sit on the limits of each operator. In "abc" position 3 is a valid place to insert or
// to take an empty string, but getsymbol fails there as no symbol follows. Moving forward by 2
// from 1 reaches the end, 3, while from 2 it would reach 4 and gives code 1. Where several listed
// strings match at one place the earlier entry wins: "b" and "bc" at 1 turn "abc" into "axc".
// Subtraction may go below zero, 5 - 7 giving -2.
TEST(GOperators, Forward) {
  struct Case {
    const char* program;
    const char16_t* input;
    int code;
    const char16_t* output;        // the string after (unchanged when the code is not 0)
    // Text values carry the number -1, so an expected {-1} means one text result and {} means no
    // result at all.
    std::vector<int> numbers;      // the value results
    const char16_t* valueText;     // text of the first value, when there is one
  } cases[] = {
      {"cutforwards 3", u"abc", 0, u"", {}, 0},
      {"cutforwards 4", u"abc", 1, u"abc", {}, 0},
      {"cutbackwards 3", u"abc", 0, u"", {}, 0},
      {"cutbackwards 4", u"abc", 1, u"abc", {}, 0},
      {"cutbackwards 1", u"abc", 0, u"ab", {}, 0},
      {"insert \"x\" 3", u"abc", 0, u"abcx", {}, 0},
      {"insert \"x\" 1", u"abc", 0, u"axbc", {}, 0},
      {"insert \"x\" 4", u"abc", 1, u"abc", {}, 0},
      {"getsymbol 3", u"abc", 1, u"abc", {}, 0},
      {"getsymbol 1", u"abc", 0, u"abc", {-1}, u"b"},
      {"getstring 3 0", u"abc", 0, u"abc", {-1}, u""},
      {"getstring 1 2", u"abc", 0, u"abc", {-1}, u"bc"},
      {"getstring 2 2", u"abc", 1, u"abc", {}, 0},
      {"seekforwards [\"a\"] 3", u"abc", 1, u"abc", {}, 0},
      {"seekforwards [\"c\", \"b\"] -", u"abc", 0, u"abc", {1}, u""},
      {"seekforwards [\"a\"] 1", u"banana", 0, u"banana", {1}, u""},
      {"seekforwards r2 -", u"banana", 0, u"banana", {2}, u""},
      {"seekbackwards [\"a\"] -", u"banana", 0, u"banana", {5}, u""},
      {"seekbackwards [\"an\", \"a\"] 4", u"banana", 0, u"banana", {3}, u""},
      {"seekbackwards [\"a\"] 0", u"banana", 1, u"banana", {}, 0},
      {"substitute [\"a\", \"b\"] [\"x\"] 0", u"abc", 2, u"abc", {}, 0},
      {"substitute [\"b\", \"bc\"] [\"x\", \"y\"] 1", u"abc", 0, u"axc", {}, 0},
      {"substitute [\"q\"] [\"x\"] 1", u"abc", 0, u"abc", {}, 0},
      {"substitute [\"b\"] [\"x\"] 4", u"abc", 1, u"abc", {}, 0},
      {"append 2", u"abc", 2, u"abc", {}, 0},
      {"insertoneof [\"a\"] 0", u"abc", 2, u"abc", {}, 0},
      // An unset register (-1) as the position: nothing done.
      {"delete r1 1", u"abc", 0, u"abc", {}, 0},
      {"insert \"x\" r1", u"abc", 0, u"abc", {}, 0},
      {"substitute [\"a\"] [\"b\"] r1", u"abc", 0, u"abc", {}, 0},
      {"delete 1 2", u"abcd", 0, u"ad", {}, 0},
      {"delete 3 2", u"abcd", 1, u"abcd", {}, 0},
      {"extract \"x\"", u"abc", 0, u"abc", {0}, u""},
      // Lists longer than the 20 kept without an allocation.
      {"seekforwards [\"d\", \"e\", \"f\", \"g\", \"h\", \"i\", \"j\", \"k\", \"l\", \"m\", \"n\", \"o\", "
       "\"p\", \"q\", \"r\", \"s\", \"t\", \"u\", \"v\", \"w\", \"x\", \"y\", \"z\", \"b\"] -",
       u"abc", 0, u"abc", {1}, u""},
      {"substitute [\"d\", \"e\", \"f\", \"g\", \"h\", \"i\", \"j\", \"k\", \"l\", \"m\", \"n\", \"o\", "
       "\"p\", \"q\", \"r\", \"s\", \"t\", \"u\", \"v\", \"w\", \"x\", \"y\", \"z\", \"b\"] "
       "[\"D\", \"E\", \"F\", \"G\", \"H\", \"I\", \"J\", \"K\", \"L\", \"M\", \"N\", \"O\", "
       "\"P\", \"Q\", \"R\", \"S\", \"T\", \"U\", \"V\", \"W\", \"X\", \"Y\", \"Z\", \"X\"] 1",
       u"abc", 0, u"aXc", {}, 0},
      {"cutstringbackwards \"y\"", u"happy", 0, u"happ", {}, 0},
      {"cutstringbackwards \"y\"", u"hap", 1, u"hap", {}, 0},
      {"cutstringbackwards \"\"", u"hap", 0, u"hap", {}, 0},
      {"cutstringforwards \"un\"", u"undo", 0, u"do", {}, 0},
      {"cutstringforwards \"un\"", u"u", 1, u"u", {}, 0},
      {"affix \"s\"", u"cat", 0, u"cats", {}, 0},
      {"assignpositionbackwards 1", u"abc", 0, u"abc", {2}, u""},
      {"assignpositionbackwards 4", u"abc", 1, u"abc", {}, 0},
      {"movepositionforwards 1 2", u"abc", 0, u"abc", {3}, u""},
      {"movepositionforwards 2 2", u"abc", 1, u"abc", {}, 0},
      {"movepositionbackwards 2 2", u"abc", 0, u"abc", {0}, u""},
      {"movepositionbackwards 1 2", u"abc", 1, u"abc", {}, 0},
      {"subtract 5 7", u"", 0, u"", {-2}, u""},
  };
  std::vector<std::string> programs;
  for (const Case& c : cases) programs.push_back(c.program);
  Machine m(programs);
  CGRegisters registers;
  // Register 2 holds "n" for the row that seeks r2 and finds it at 2 in "banana". Register 1 must
  // stay unset, because the rows with r1 rely on it.
  registers.values[2].text = gs(u"n");
  for (size_t i = 0; i < programs.size(); ++i) {
    const Case& c = cases[i];
    // The row index doubles as the function number, since the programs were gathered in table
    // order.
    Outcome r = m.forward(static_cast<int>(i), c.input, registers);
    EXPECT_EQ(c.code, r.code) << c.program;
    EXPECT_EQ(narrow(c.output), narrow(r.text)) << c.program;
    // Comparing whole vectors checks the number of results as well as their values.
    EXPECT_EQ(c.numbers, r.numbers) << c.program;
    if (c.valueText) {
      // Stops the test before texts[0] is read from an empty vector.
      ASSERT_FALSE(r.texts.empty()) << c.program;
      EXPECT_EQ(narrow(c.valueText), narrow(r.texts[0])) << c.program;
    }
  }
}

// Reverse runs collect alternatives where forward runs settle on one. Seeking "a" in "banana"
// gives 1, 3 and 5 instead of just 1. Substitution from position 1 in "abab" finds both "ab" and
// "a" at 2, giving "abx" and "abyb", with the unchanged string last. Append n adds the last n
// characters of each template ending: for 2, "ing" gives "ng", "ed" gives "ed", and "ted" gives
// "ed" again, which is skipped. For 3, "ed" is too short and drops out, and for 4 no ending is
// left.
TEST(GOperators, Reverse) {
  struct Case {
    const char* program;
    const char16_t* input;
    int code;
    // The order counts, since the vectors are compared element by element.
    std::vector<std::u16string> candidates;
    std::vector<int> numbers;
  } cases[] = {
      {"substitute [\"ab\"] [\"x\"] 0", u"abab", 0, {u"xab", u"abab"}, {}},
      {"substitute [\"ab\", \"a\"] [\"x\", \"y\"] 1", u"abab", 0, {u"abx", u"abyb", u"abab"}, {}},
      {"substitute [\"q\"] [\"x\"] 0", u"abab", 0, {u"abab"}, {}},
      {"substitute [\"q\"] [\"x\"] r1", u"abab", 0, {u"abab"}, {}},
      {"substitute [\"q\", \"r\"] [\"x\"] 0", u"abab", 2, {}, {}},
      {"seekforwards [\"a\"] -", u"banana", 0, {u"banana"}, {1, 3, 5}},
      {"seekforwards [\"a\"] 2", u"banana", 0, {u"banana"}, {3, 5}},
      {"seekforwards [\"z\"] -", u"banana", 1, {}, {}},
      {"seekbackwards [\"a\"] -", u"banana", 0, {u"banana"}, {5, 3, 1}},
      // An empty listed string is found once where it is found again.
      {"seekbackwards [\"\"] -", u"banana", 0, {u"banana"}, {6}},
      {"seekbackwards [\"a\", \"\"] -", u"banana", 0, {u"banana"}, {5}},
      // Endings of the paradigm's templates, adjacent repeats skipped.
      {"append 2", u"x", 0, {u"xng", u"xed"}, {}},
      {"append 3", u"x", 0, {u"xing", u"xted"}, {}},
      {"append 4", u"x", 1, {}, {}},
      {"append 0", u"x", 0, {u"x"}, {}},
      {"append 80", u"x", 1, {}, {}},
      {"extract \"x\"", u"abc", 2, {}, {}},
      {"insert \"x\" 1", u"abc", 0, {u"axbc"}, {}},
      {"delete 1 1", u"abc", 0, {u"ac"}, {}},
      // An unset position keeps the string, as forward.
      {"insert \"x\" r1", u"abc", 0, {u"abc"}, {}},
      {"delete r1 1", u"abc", 0, {u"abc"}, {}},
      {"insertoneof [\"a\"] r1", u"abc", 0, {u"abc"}, {}},
      {"insertoneof [\"a\", \"b\"] 1", u"xy", 0, {u"xay", u"xby", u"xy"}, {}},
      {"insertoneof [\"a\"] 3", u"xy", 1, {}, {}},
      // The others run forward on a copy.
      {"cutstringbackwards \"i\"", u"happi", 0, {u"happ"}, {}},
      {"cutstringbackwards \"i\"", u"happy", 1, {}, {}},
      {"affix \"y\"", u"happ", 0, {u"happy"}, {}},
      {"getsymbol 0", u"abc", 0, {u"abc"}, {-1}},
  };
  std::vector<std::string> programs;
  for (const Case& c : cases) programs.push_back(c.program);
  Machine m(programs);
  for (size_t i = 0; i < programs.size(); ++i) {
    const Case& c = cases[i];
    // Runs with default registers, so r1 is unset in the rows that name it.
    Outcome r = m.reverse(static_cast<int>(i), c.input);
    EXPECT_EQ(c.code, r.code) << c.program;
    // Both lists are narrowed so that a mismatch prints as readable strings.
    std::vector<std::string> expected, actual;
    for (const auto& s : c.candidates) expected.push_back(narrow(s));
    for (const auto& s : r.candidates) actual.push_back(narrow(s));
    EXPECT_EQ(expected, actual) << c.program;
    EXPECT_EQ(c.numbers, r.numbers) << c.program;
  }
  // The longest form a reverse append may build.
  Outcome longest = m.reverse(11, std::u16string(78, u'a'));
  // Function 11 is the row "append 2", so this number has to follow any change in the order of the
  // table. 78 + 2 characters reach the limit of 80, and 79 + 2 = 81 is refused with code 1.
  EXPECT_EQ(0, longest.code);
  EXPECT_EQ(80u, longest.candidates[0].size());
  EXPECT_EQ(1, m.reverse(11, std::u16string(79, u'a')).code);
}

TEST(GOperators, KeywordsKindsAndOperandChecks) {
  // Listed in opcode order. The loop is bounded by GOperatorCount and not by the array, so a new
  // operator needs its keyword here too.
  const char* keywords[] = {"seekforwards", "seekbackwards", "substitute", "extract", "insert",
                            "cutstringforwards", "cutstringbackwards", "cutforwards", "cutbackwards", "affix",
                            "append", "assignpositionbackwards", "movepositionforwards", "movepositionbackwards",
                            "getsymbol", "insertoneof", "delete", "subtract", "getstring"};
  for (DWORD op = 0; op < GOperatorCount; ++op) {
    EXPECT_EQ(keywords[op], Narrow(GetGOperator(op).GetKeyword()));
  }
  // Index 0 asks what the operator produces. Index 2 is the second operand, for a seek the
  // position that programs may write as "-".
  EXPECT_EQ(ProducesExtract, GetGOperator(GExtract).GetKind(0));
  EXPECT_EQ(OperandOptionalNumber, GetGOperator(GSeekBackwards).GetKind(2));
  // The opcodes run from 0 to 18, so 19 is the first one out of range.
  EXPECT_NE("", ZentTest::FailedAssertion([] { GetGOperator(19); }));
  Machine m({"substitute [\"a\", \"b\"] [\"x\"] 0"});
  // The two operand sets differ only in their second word, and that alone decides whether
  // substitute reports an error. Affix accepts the very words that substitute rejects, so the
  // check depends on the operator.
  DWORD mismatched[4] = {0, 0, 1, 0};
  DWORD fromRegister[4] = {0, 4096, 1, 0};
  EXPECT_NE(nullptr, CheckErrorOf([&] { GetGOperator(GSubstitute).CheckOperands(m.model(), mismatched); }));
  EXPECT_EQ(nullptr, CheckErrorOf([&] { GetGOperator(GSubstitute).CheckOperands(m.model(), fromRegister); }));
  EXPECT_EQ(nullptr, CheckErrorOf([&] { GetGOperator(GAffix).CheckOperands(m.model(), mismatched); }));
}

// Without a first list the ending must cover the whole word: "red" ends in "ed" but has three
// letters, and neither "ing" nor "ted" fits it. With both lists the word must be at least as long
// as the two strings together, so "uned" passes at 2 + 2 and "une" is too short. Two empty strings
// allow any of the words tried.
TEST(GTemplates, FormsAllowedByTemplates) {
  // The program is only there to get a model loaded; the checks use its templates.
  Machine m({"affix \"s\""});
  struct Case {
    int templateIndex;
    const char16_t* word;
    bool allowed;
  } cases[] = {
      // No first list: the length of a second-list string, U+FFFD any symbol.
      {1, u"ba", true}, {1, u"a", false}, {1, u"bba", false}, {1, u"bb", false},
      {0, u"ted", true}, {0, u"ed", true}, {0, u"red", false},
      // Prefix and ending may meet, not overlap.
      {2, u"unted", true}, {2, u"uned", true}, {2, u"une", false}, {2, u"aned", false},
      {3, u"x", true}, {3, u"anything", true},
  };
  for (const Case& c : cases) {
    CGTemplatesList list(m.model(), static_cast<DWORD>(c.templateIndex));
    // The copy provides the length and keeps the characters alive while their address is in use.
    std::u16string w = c.word;
    EXPECT_EQ(c.allowed, IsFormAllowedByTemplate(list, reinterpret_cast<const WORD*>(w.data()), static_cast<int>(w.size())))
        << c.templateIndex << " " << narrow(w);
  }
  // An empty word is a breach of the precondition and fails an assertion, rather than being
  // answered with false.
  EXPECT_NE("", ZentTest::FailedAssertion([&] {
    IsFormAllowedByTemplate(CGTemplatesList(m.model(), 0), reinterpret_cast<const WORD*>(u""), 0);
  }));
}

// A program starts at the first occurrence of the anchor and walks the word step by step. In the
// first row it starts at 2, moves to 3, stores it in slot 0, moves back by 0xFFFFFFFF, that is -1,
// and inserts the stored 3 before 2, giving 1 3 2 3. An inserted item becomes the current one,
// which is why a compare with 9 succeeds right after 9 is inserted.
TEST(Modifiers, ProgramsAroundTheAnchor) {
  // The values are the modifier numbers written into the program, so their order must match the
  // keywords checked at the end. The name erase stands for "delete", which is reserved in C++.
  enum { move, store, compare, erase, insert };
  // The meaning of the operands depends on the modifier. Move takes a distance and erase a count
  // in first. For store, compare and insert, first is a slot and a nonzero second is the value
  // itself; with 0, store takes the current item and the other two use the slot.
  struct Step {
    uint32_t modifier, first, second;
  };
  struct Case {
    const char* what;
    std::vector<uint32_t> word;
    uint32_t anchor;
    std::vector<Step> steps;
    bool result;
    std::vector<uint32_t> after;
  } cases[] = {
      {"move, store, move back, insert", {1, 2, 3}, 2, {{move, 1, 0}, {store, 0, 0}, {move, 0xFFFFFFFF, 0}, {insert, 0, 0}},
       true, {1, 3, 2, 3}},
      {"insert before any store", {1, 2, 3}, 2, {{insert, 0, 0}}, false, {1, 2, 3}},
      {"missing anchor", {1, 2, 3}, 9, {}, false, {1, 2, 3}},
      {"no steps", {1, 2, 3}, 3, {}, true, {1, 2, 3}},
      {"empty word", {}, 0, {}, false, {}},
      {"move by 0", {1, 2, 3}, 3, {{move, 0, 0}}, true, {1, 2, 3}},
      {"move past the last item", {1, 2, 3}, 3, {{move, 1, 0}}, false, {1, 2, 3}},
      {"move sentinel", {1, 2, 3}, 1, {{move, 0x7FFFFFFF, 0}}, false, {1, 2, 3}},
      {"first occurrence of the anchor", {5, 1, 5}, 5, {{insert, 0, 7}}, true, {7, 5, 1, 5}},
      {"compare with a value", {1, 2, 3}, 2, {{compare, 0, 2}, {erase, 1, 0}}, true, {1, 3}},
      {"compare with the stored", {1, 2, 3}, 2, {{store, 0, 3}, {compare, 0, 0}}, false, {1, 2, 3}},
      {"delete to the end", {1, 2, 3}, 2, {{erase, 2, 0}}, true, {1}},
      {"delete past the end", {1, 2, 3}, 2, {{erase, 3, 0}}, false, {1, 2, 3}},
      {"delete a huge count", {1, 2, 3}, 2, {{erase, 0xFFFFFFF0, 0}}, false, {1, 2, 3}},
      {"delete sentinel", {1, 2, 3}, 2, {{erase, 0x7FFFFFFF, 0}}, false, {1, 2, 3}},
      {"insert names the new item", {1, 2}, 2, {{insert, 0, 9}, {compare, 0, 9}}, true, {1, 9, 2}},
  };
  for (const Case& c : cases) {
    Bytes program;
    // The header gives the number of steps first and the anchor after it. Each step follows as
    // three 32-bit words.
    program.u16(static_cast<unsigned>(c.steps.size())).u16(0).u32(c.anchor).u16(0x1234).u16(0);
    for (const Step& s : c.steps) program.u32(s.modifier).u32(s.first).u32(s.second);
    Zent::CArray<DWORD> word;
    for (uint32_t w : c.word) word.Add(w);
    // The word is edited in place, so every case builds its own copy from the table.
    EXPECT_EQ(c.result, ApplyModifiers(reinterpret_cast<const BYTE*>(program.str().data()), word)) << c.what;
    std::vector<uint32_t> after(word.GetData(), word.GetData() + word.GetSize());
    // Checked for failing programs too: a refused move, compare, delete or insert has to leave the
    // word as it was.
    EXPECT_EQ(c.after, after) << c.what;
  }
  const char* keywords[] = {"move", "store", "compare", "delete", "insert"};
  for (DWORD i = 0; i < ModifierCount; ++i) EXPECT_EQ(keywords[i], Narrow(GetModifier(i).GetKeyword()));
}
