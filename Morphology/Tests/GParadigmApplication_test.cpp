// Applying the classes model's paradigms: N2 = [r0 (F0 empty, G3), r1 (F1 y
// to i, G4, case type 2, flag)] with template T1 (four symbols ending in y)
// and one value per rule; N1 = [r2 (F0, G0)] with T0 (everything).
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <set>
#include <tuple>

#include "GParadigmApplication.h"
#include "LanguageModel.h"
#include "MiniMorph.h"
#include "ModelClasses.h"
#include "ModelTestUtil.h"
#include "ModelWriter.h"
#include "MorphologyMessages.h"
#include "ZentString.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

CGString gs(const std::u16string& s) { return CGString(reinterpret_cast<const WORD*>(s.data()), static_cast<int>(s.size())); }
std::string narrow(const CGString& s) { return std::string(s.GetData(), s.GetData() + s.GetLength()); }

ModelWriter withPrograms(const std::vector<std::string>& forward, const std::vector<std::string>& reverse) {
  ModelWriter w = ClassesModel();
  GAssembler a;
  std::vector<std::string> f, r;
  for (const std::string& p : forward) f.push_back(a.Function(p));
  for (const std::string& p : reverse) r.push_back(a.Function(p));
  w.sections[kGFunctions] = Storage(f);
  w.sections[kReverseGFunctions] = Storage(r);
  w.sections[kStringGOperands] = a.StringsSection();
  w.sections[kGOperandLists] = a.ListsSection();
  w.sections[kNumberGOperands] = a.NumbersSection();
  return w;
}

}  // namespace

TEST(GParadigmApplication, RulesForwardAndBack) {
  std::unique_ptr<LoadedModel> loaded = LoadModel(ClassesModel().Build());
  const CMorphologicalLanguageModel& model = loaded->model();
  CGParadigm n2 = model.GetGParadigmModel().GetGParadigm(1);
  CStemAttributes defaults;
  CStem out;
  ASSERT_TRUE(ApplyRule(n2, 1, gs(u"baby"), defaults, out));
  EXPECT_EQ("babi", narrow(out.GetText()));
  EXPECT_EQ(4u, out.GetAttributes().gClass);
  EXPECT_EQ(2u, out.GetAttributes().recordForm);
  EXPECT_TRUE(out.GetAttributes().flags[5]);
  EXPECT_EQ(1u, out.GetAttributes().recordValue);
  EXPECT_FALSE(ApplyRule(n2, 1, gs(u"cat"), defaults, out));

  Zent::CArray<CStem> forms;
  ASSERT_TRUE(BuildAllForms(n2, gs(u"baby"), defaults, forms, -1));
  ASSERT_EQ(2, forms.GetSize());
  EXPECT_EQ("baby", narrow(forms[0].GetText()));
  EXPECT_EQ(3u, forms[0].GetAttributes().gClass);
  // The composite rule takes "baby" (Noun Singular) as its first part: flag 4 stays.
  EXPECT_TRUE(forms[0].GetAttributes().flags[4]);
  // The second rule does not apply to "cat": no forms at all.
  EXPECT_FALSE(BuildAllForms(n2, gs(u"cat"), defaults, forms, -1));
  EXPECT_EQ(0, forms.GetSize());

  ASSERT_TRUE(BuildPrimaryForm(n2, gs(u"cat"), 0, out));
  EXPECT_EQ("cat", narrow(out.GetText()));
  EXPECT_EQ(3u, out.GetAttributes().gClass);

  Zent::CArray<CReverseCandidate> candidates;
  ReverseApply(n2, gs(u"babi"), 4, candidates, 1);
  ASSERT_EQ(1, candidates.GetSize());
  EXPECT_EQ("baby", narrow(candidates[0].text));
  EXPECT_EQ(1, candidates[0].rule);
  // The template wants four symbols: "happy" is not a stem of N2.
  ReverseApply(n2, gs(u"happi"), 4, candidates, 1);
  EXPECT_EQ(0, candidates.GetSize());
  ReverseApply(n2, gs(u"babi"), 9, candidates, 1);
  EXPECT_EQ(0, candidates.GetSize());
  ReverseApply(n2, gs(u"babi"), 4, candidates, 5);
  EXPECT_EQ(0, candidates.GetSize());

  const WORD word[] = {'x', 'x', 'x', 'y'}, other[] = {'x', 'x', 'x', 'z'};
  EXPECT_FALSE(MatchesTemplateStrings(n2, word, 4));  // no wildcard here
  const WORD fffd[] = {0xFFFD, 0xFFFD, 0xFFFD, 'y'};
  EXPECT_TRUE(MatchesTemplateStrings(n2, fffd, 4));
  CGParadigm n1 = model.GetGParadigmModel().GetGParadigm(0);
  EXPECT_TRUE(MatchesTemplateStrings(n1, other, 0));
  const WORD endsEarly[] = {'x', 0, 'a'}, endsEarlyToo[] = {'x', 0, 'b'};
  EXPECT_EQ(-1, DoCompareStrings(word, other, 4));
  EXPECT_EQ(1, DoCompareStrings(other, word, 4));
  EXPECT_EQ(0, DoCompareStrings(word, word, 4));
  EXPECT_EQ(0, DoCompareStrings(word, other, 3));
  EXPECT_EQ(0, DoCompareStrings(endsEarly, endsEarlyToo, 3));
}

TEST(GParadigmApplication, Interpreters) {
  std::unique_ptr<LoadedModel> loaded = LoadModel(
      withPrograms({"", "cutstringbackwards \"y\"; affix \"i\"", "seekbackwards [\"y\"] -> r0; delete r0 1",
                    "seekforwards [\"a\"] -> r0", "cutforwards 9", "extract \"x\" -> r3; insert \"q\" r3",
                    "append 1", "affix \"s\"; cutbackwards 2"},
                   {"", "cutstringbackwards \"i\"; affix \"y\"", "seekbackwards [\"a\"] -> r0; insert \"n\" r0",
                    "extract \"x\" -> r0; affix \"s\"", "seekforwards [\"a\"] -> r0", "", "", ""})
          .Build());
  const CMorphologicalLanguageModel& model = loaded->model();
  CGParadigm n2 = model.GetGParadigmModel().GetGParadigm(1);
  const CGParadigmModel& g = model.GetGParadigmModel();
  struct Case {
    int function;
    const char16_t* input;
    bool result;
    const char* output;
  } cases[] = {
      {1, u"baby", true, "babi"},
      {2, u"baby", true, "bab"},
      {4, u"abc", false, "abc"},     // cutforwards beyond the string: no form
      {7, u"a", false, ""},          // every operator applied, nothing left
      {0, u"x", true, "x"},
      {5, u"ab", true, "ab"},        // extract gives -1: insert at -1 does nothing
  };
  for (const Case& c : cases) {
    CGString text = gs(c.input);
    EXPECT_EQ(c.result, Apply(g.GetGFunction(c.function), text, InvalidListId, n2, -1)) << c.function;
    EXPECT_EQ(c.output, narrow(text)) << c.function;
  }
  CGString text = gs(u"banana");
  std::string parameter;
  EXPECT_EQ("ERR_MX_LAST_GOPERATOR_RETURN_VALUE",
            Narrow(CheckErrorOf([&] { Apply(g.GetGFunction(3), text, InvalidListId, n2, -1); })->GetName()));
  const Zent::CMessageName* error =
      CheckErrorOf([&] { Apply(g.GetGFunction(6), text, InvalidListId, n2, -1); }, &parameter);
  ASSERT_NE(nullptr, error);
  EXPECT_EQ("ERR_MX_GOPERATOR_APPLY_ERROR", Narrow(error->GetName()));
  EXPECT_NE(std::string::npos, parameter.find("append")) << parameter;

  // Reverse: one run per value of seekbackwards, each with its register.
  CGCandidateList survivors;
  ASSERT_TRUE(ReverseApplyFunction(g.GetReverseGFunction(2), gs(u"banana"), InvalidListId, n2, survivors));
  std::vector<std::string> got;
  for (int i = 0; i < survivors.GetSize(); ++i) got.push_back(narrow(survivors[i]));
  EXPECT_EQ((std::vector<std::string>{"bananna", "bannana", "bnanana"}), got);
  ASSERT_TRUE(ReverseApplyFunction(g.GetReverseGFunction(1), gs(u"happi"), InvalidListId, n2, survivors));
  EXPECT_EQ("happy", narrow(survivors[0]));
  EXPECT_FALSE(ReverseApplyFunction(g.GetReverseGFunction(1), gs(u"happy"), InvalidListId, n2, survivors));
  EXPECT_EQ("ERR_MX_GOPERATOR_REVERSE_APPLY_ERROR",
            Narrow(CheckErrorOf([&] { ReverseApplyFunction(g.GetReverseGFunction(3), gs(u"x"), InvalidListId, n2, survivors); })
                       ->GetName()));
  EXPECT_EQ("ERR_MX_LAST_REVERSE_GOPERATOR_RETURN_VALUE",
            Narrow(CheckErrorOf([&] { ReverseApplyFunction(g.GetReverseGFunction(4), gs(u"a"), InvalidListId, n2, survivors); })
                       ->GetName()));
}

TEST(GParadigmApplication, RuleGrammarValuesAndStartingValues) {
  ModelWriter w = ClassesModel();
  // N2's per-rule values at offset 0 of the grammar-value block: rule 0 Singular, rule 1 Plural.
  w.sections[kGrammarValues] = Block(GrammarValueList({{1u << 10, 0}, {2u << 10, 0}}) + GrammarValueList({{kNoun, 0}}) +
                                     GrammarValueList({{kVerb, 0}}));
  w.sections[kGClasses] = Storage({GClassRecord({0, 1}, kNoun, 0), GClassRecord({0, 2}, kNoun, 0, 0),
                                   GClassRecord({0, 3, 4}, kVerb, 1), GClassRecord({0}, kNoun, 2),
                                   GClassRecord({2}, kNoun, 3), GClassRecord({1, 0}, kNoun, 0),
                                   GClassRecord({2, 1}, kNoun, 0), GClassRecord({0, 0x70000000}, kNoun, 0)});
  // A composite rule whose parts must have case type 5: it takes nothing built here.
  w.sections[kCompositeRules] = Array(1, CompositeRuleRecord(0xFFFFFFFF, 0xFFFFFFFF, 0x000002D1, 7));
  std::unique_ptr<LoadedModel> loaded = LoadModel(w.Build());
  const CMorphologicalLanguageModel& model = loaded->model();
  CGParadigm n2 = model.GetGParadigmModel().GetGParadigm(1);
  EXPECT_EQ("Singular", Narrow(GetGrammarValueText(GetGRuleGrammarValue(n2, 0))));
  EXPECT_EQ("Plural", Narrow(GetGrammarValueText(GetGRuleGrammarValue(n2, 1))));
  CGParadigm n1 = model.GetGParadigmModel().GetGParadigm(0);
  EXPECT_TRUE(GetGRuleGrammarValue(n1, 0).IsEmpty());

  // A stem whose value is its primary form's (Noun Singular) starts the
  // other rules from nothing: rule 1 then gives just Plural.
  CStemAttributes a;
  a.flags[1] = true;
  a.pair = CStemPair{kNoun | 1u << 10, 0};
  CStem out;
  ASSERT_TRUE(ApplyRule(n2, 1, gs(u"baby"), a, out));
  EXPECT_TRUE(out.GetAttributes().flags[1]);
  EXPECT_EQ(2u << 10, out.GetAttributes().pair.first);
  // No composite rule takes a built stem: flag 4 goes from all of them.
  Zent::CArray<CStem> forms;
  ASSERT_TRUE(BuildAllForms(n2, gs(u"baby"), CStemAttributes(), forms, -1));
  ASSERT_EQ(2, forms.GetSize());
  EXPECT_FALSE(forms[0].GetAttributes().flags[4]);
  EXPECT_FALSE(forms[1].GetAttributes().flags[4]);
}

TEST(GParadigmApplication, ReverseRunsKeepNothingOfTheRunsBefore) {
  // The reverse interpreter keeps its lists from run to run: runs after a
  // refused one, after a wide one and past the lists it keeps give what a
  // first run would.
  std::string twenty;
  for (int i = 0; i < 20; ++i) twenty += std::string(i ? "; " : "") + "affix \"a\"";
  std::unique_ptr<LoadedModel> loaded = LoadModel(
      withPrograms({"", "", "", "", "", ""},
                   {"", "cutstringbackwards \"i\"; affix \"y\"", "affix \"s\"; extract \"x\" -> r0; affix \"t\"",
                    "seekbackwards [\"a\"] -> r0; insert \"n\" r0", twenty,
                    "insertoneof [\"a\", \"b\"] 0; affix \"z\""})
          .Build());
  const CMorphologicalLanguageModel& model = loaded->model();
  CGParadigm n2 = model.GetGParadigmModel().GetGParadigm(1);
  const CGParadigmModel& g = model.GetGParadigmModel();
  CGCandidateList survivors;
  auto run = [&](int function, const std::u16string& input) {
    std::vector<std::string> got;
    if (!ReverseApplyFunction(g.GetReverseGFunction(function), gs(input), InvalidListId, n2, survivors)) return got;
    for (int i = 0; i < survivors.GetSize(); ++i) got.push_back(narrow(survivors[i]));
    return got;
  };
  const std::vector<std::string> happy{"happy"};
  EXPECT_EQ(happy, run(1, u"happi"));
  // Refused on its second instruction, the first one's candidate made.
  EXPECT_EQ("ERR_MX_GOPERATOR_REVERSE_APPLY_ERROR",
            Narrow(CheckErrorOf([&] { run(2, u"happi"); })->GetName()));
  EXPECT_EQ(happy, run(1, u"happi"));
  // One survivor for each of 100 places.
  std::vector<std::string> wide = run(3, std::u16string(100, u'a'));
  ASSERT_EQ(100u, wide.size());
  EXPECT_EQ(std::string(99, 'a') + "na", wide.front());
  EXPECT_EQ("n" + std::string(100, 'a'), wide.back());
  EXPECT_EQ(happy, run(1, u"happi"));
  // Twenty instructions, longer than a string's own room.
  EXPECT_EQ((std::vector<std::string>{"happi" + std::string(20, 'a')}), run(4, u"happi"));
  EXPECT_EQ(happy, run(1, u"happi"));
  // Three candidates into the last instruction, gathered in their order.
  EXPECT_EQ((std::vector<std::string>{"axz", "bxz", "xz"}), run(5, u"x"));
  EXPECT_EQ(happy, run(1, u"happi"));
  EXPECT_TRUE(run(1, u"happy").empty());
  EXPECT_EQ(0, survivors.GetSize());
}

namespace {

// What a run ended in, to set the interpreters of decoded functions beside
// those that read the records: the answer, the string or the survivors,
// or the check error with its text.
template <class Run>
std::string answerOf(Run run) {
  try {
    return run();
  } catch (Zent::CCheckException* error) {
    std::string answer = "error " + Narrow(error->GetMessage().GetName()) + ": " + Narrow(error->GetErrorText());
    error->Delete();
    return answer;
  }
}

std::string forwardAnswer(const CGFunction& f, const CGString& word, DWORD operands, const CGParadigm& paradigm,
                          int extract, CGString& out) {
  return answerOf([&] {
    out = word;
    bool done = Apply(f, out, operands, paradigm, extract);
    return std::string(done ? "+" : "-") + narrow(out);
  });
}

std::string reverseAnswer(const CGFunction& f, const CGString& word, DWORD operands, const CGParadigm& paradigm) {
  return answerOf([&] {
    CGCandidateList survivors;
    bool survived = ReverseApplyFunction(f, word, operands, paradigm, survivors);
    std::string answer = survived ? "+" : "-";
    for (int i = 0; i < survivors.GetSize(); ++i) answer += " " + narrow(survivors[i]);
    return answer;
  });
}

// Every rule of every paradigm and every function by itself (no operand
// list, the first paradigm) over words of the model's own symbols, forward
// and, from the words and the forms forward made, in reverse: the decoded
// functions must answer as the records do. Counts the runs compared.
int compareInterpreters(const CMorphologicalLanguageModel& model, int randomWords, unsigned seed) {
  const CGParadigmModel& g = model.GetGParadigmModel();
  std::u16string symbols = u"aeiyns";
  for (int i = 0; i < g.GetStringGOperandsCount(); ++i) {
    int length;
    const WORD* text = g.GetStringGOperand(static_cast<DWORD>(i), length);
    for (int k = 0; k < length; ++k) {
      if (symbols.find(static_cast<char16_t>(text[k])) == std::u16string::npos) symbols += static_cast<char16_t>(text[k]);
    }
  }
  std::mt19937 random(seed);
  std::vector<CGString> words{gs(u""), gs(u"a"), gs(u"happy"), gs(u"happi"), gs(u"unbaked"), gs(std::u16string(25, u'a'))};
  for (int i = 0; i < randomWords; ++i) {
    std::u16string word(random() % 10, u' ');
    for (char16_t& c : word) c = symbols[random() % symbols.size()];
    words.push_back(gs(word));
  }
  struct Use {
    DWORD function, operands;
    int paradigm;
    bool operator<(const Use& o) const {
      return std::tie(function, operands, paradigm) < std::tie(o.function, o.operands, o.paradigm);
    }
  };
  std::set<Use> uses;
  std::set<DWORD> templates;
  for (int p = 0; p < g.GetGParadigmsCount(); ++p) {
    CGParadigm paradigm = g.GetGParadigm(p);
    // One paradigm of each template list is enough: the rest of it the runs do not read.
    if (!templates.insert(paradigm.GetTemplateListId()).second && p != 0) continue;
    CGRulesList rules(model, paradigm.GetGRulesListId());
    for (int r = 0; r < rules.Size(); ++r) uses.insert({rules[r].GetGFunctionId(), rules[r].GetOperandsListId(), p});
  }
  for (int i = 0; i < model.Storage(SectionGFunctions).GetCount(); ++i) uses.insert({static_cast<DWORD>(i), InvalidListId, 0});
  int compared = 0;
  for (const Use& use : uses) {
    CGParadigm paradigm = g.GetGParadigm(use.paradigm);
    CGFunction forward = g.GetGFunction(use.function), reverse = g.GetReverseGFunction(use.function);
    CGFunction forwardRecords = forward, reverseRecords = reverse;
    forwardRecords.decoded = reverseRecords.decoded = 0;
    EXPECT_TRUE(forward.count == 0 || forward.decoded);
    for (const CGString& word : words) {
      for (int extract : {-1, 2}) {
        CGString decodedOut, recordsOut;
        EXPECT_EQ(forwardAnswer(forwardRecords, word, use.operands, paradigm, extract, recordsOut),
                  forwardAnswer(forward, word, use.operands, paradigm, extract, decodedOut))
            << "forward function " << use.function << " of " << narrow(word);
        ++compared;
        for (const CGString* in : {&word, static_cast<const CGString*>(&recordsOut)}) {
          EXPECT_EQ(reverseAnswer(reverseRecords, *in, use.operands, paradigm),
                    reverseAnswer(reverse, *in, use.operands, paradigm))
              << "reverse function " << use.function << " of " << narrow(*in);
          ++compared;
        }
      }
    }
  }
  return compared;
}

}  // namespace

TEST(GParadigmApplication, DecodedFunctionsAnswerAsTheirRecords) {
  // Every operator, registers as operands, values, the refusals at run time.
  const std::vector<std::string> programs{
      "",
      "cutstringbackwards \"y\"; affix \"i\"",
      "cutstringforwards \"un\"; insert \"x\" 0",
      "cutforwards 1; cutbackwards 2",
      "getsymbol 0 -> r0; affix r0; insert r0 1",
      "getstring 1 2 -> r1; cutstringbackwards r1; affix r1; affix r1",
      "assignpositionbackwards 1 -> r2; delete r2 1",
      "movepositionforwards 1 2 -> r3; insert \"m\" r3",
      "movepositionbackwards 3 1 -> r3; delete r3 2",
      "subtract 5 2 -> r4; cutbackwards r4",
      "seekforwards [\"a\", \"e\"] - -> r0; substitute [\"a\", \"e\"] [\"o\", \"i\"] r0",
      "seekbackwards [\"b\"] 4 -> r1; delete r1 1",
      "insertoneof [\"a\", \"b\"] 0; affix \"z\"",
      "append 2",
      "append 0; affix \"q\"",
      "extract \"x\" -> r0; insert \"s\" r0",
      "affix \"s\"; getsymbol 0 -> r5",
      "getsymbol 9 -> r0; affix r0",
      "delete 0 0; insert \"\" 0; delete -1 3",
      "substitute [\"ab\", \"b\"] [\"x\", \"\"] 0",
      "getsymbol 0 -> r0; seekbackwards r0 - -> r1; delete r1 1",
      "insert r0 r1; affix r2",
      "movepositionforwards 0 r9 -> r0; affix \"q\"; insert \"w\" r0",
      "seekforwards [\"\"] 0 -> r2; insert \"e\" r2",
      "affix \"aaaaaaaaaaaaaaaaaaaa\"; cutstringforwards \"a\"; getstring 0 21 -> r6; affix r6",
  };
  std::unique_ptr<LoadedModel> loaded = LoadModel(withPrograms(programs, programs).Build());
  const CMorphologicalLanguageModel& model = loaded->model();
  EXPECT_LT(0, compareInterpreters(model, 60, 1));
  // The operand lists as the rules' initial registers.
  const CGParadigmModel& g = model.GetGParadigmModel();
  CGParadigm paradigm = g.GetGParadigm(1);
  for (DWORD list = 0; list < static_cast<DWORD>(g.GetGOperandsListsCount()); ++list) {
    for (DWORD function = 0; function < programs.size(); ++function) {
      CGFunction forward = g.GetGFunction(function), records = forward;
      records.decoded = 0;
      for (const char16_t* word : {u"happy", u"ab", u"unbaked"}) {
        CGString a, b;
        EXPECT_EQ(forwardAnswer(records, gs(word), list, paradigm, -1, a), forwardAnswer(forward, gs(word), list, paradigm, -1, b));
        CGFunction reverse = g.GetReverseGFunction(function), reverseRecords = reverse;
        reverseRecords.decoded = 0;
        EXPECT_EQ(reverseAnswer(reverseRecords, gs(word), list, paradigm), reverseAnswer(reverse, gs(word), list, paradigm));
      }
    }
  }
}

TEST(GParadigmApplication, DecodedFunctionsOfTheKitAndConvertedModels) {
  for (const std::string& kit : {KitDescription("toy-en.txt") + KitDescription("ordinals-en.txt"),
                                 KitDescription("paradigms-en.txt")}) {
    std::unique_ptr<LoadedModel> loaded = LoadModel(MiniMorphModel(kit));
    EXPECT_LT(0, compareInterpreters(loaded->model(), 40, 2));
  }
#ifdef ZENT_MODELS_DIR
  // The models the host build converts from hunspell, where it made them.
  const struct {
    const char* path;
    LANGID language;
  } converted[] = {{"/en/English.zmm", 1033}, {"/de/German.zmm", 1031}, {"/ru/Russian.zmm", 1049}};
  for (const auto& c : converted) {
    const std::string path = std::string(ZENT_MODELS_DIR) + c.path;
    if (!std::ifstream(path)) continue;
    CModelFile file;
    file.Load(Zent::Utf8ToUnicode(path.c_str()), c.language);
    EXPECT_LT(0, compareInterpreters(file.GetModel(), 12, 3)) << path;
  }
#endif
}
