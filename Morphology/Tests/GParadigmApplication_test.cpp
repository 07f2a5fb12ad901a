// Applying the classes model's paradigms: N2 = [r0 (F0 empty, G3), r1 (F1 y
// to i, G4, case type 2, flag)] with template T1 (four symbols ending in y)
// and one value per rule; N1 = [r2 (F0, G0)] with T0 (everything).
#include <gtest/gtest.h>

#include "GParadigmApplication.h"
#include "ModelClasses.h"
#include "ModelTestUtil.h"
#include "ModelWriter.h"
#include "MorphologyMessages.h"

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
