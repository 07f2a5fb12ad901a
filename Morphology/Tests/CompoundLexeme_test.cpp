// Compound lexemes: how the forms of the two parts are paired, which pair
// is primary (with and without building the pairs), paradigm flags, the
// classifying value, equality, and the bound on compounds of compounds.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "CompoundFixture.h"
#include "CompoundLexeme.h"
#include "DictionaryLexeme.h"
#include "DoubleForm.h"
#include "Exception.h"
#include "LexiconFixture.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

typedef std::vector<std::pair<std::wstring, uint32_t>> FormList;

enum Rules {
  kPlain,           // no major part
  kFirstMajor,      // the first part is major
  kSecondMajor,     // the second part is major
  kAgreeNumber,     // first major, the parts agree in Number
  kFirstPlural,     // first major over plural nouns only
  kFirstNoun,       // first major over nouns only
  kPlainFirstSg,    // no major part, the first part singular only
  kPlainSecondSg,   // no major part, the second part singular only
  kMajorThree,      // a major part the rules do not know
  kRuleCount
};

FormsModelOptions LexemeModel() {
  std::vector<CompoundRule> rules(kRuleCount);
  rules[kFirstMajor].major = 1;
  rules[kSecondMajor].major = 2;
  rules[kAgreeNumber].major = 1;
  rules[kAgreeNumber].agreement = 1u << kCategoryNumber;
  rules[kFirstPlural].major = 1;
  rules[kFirstPlural].firstList = kListNounPl;
  rules[kFirstNoun].major = 1;
  rules[kFirstNoun].firstList = kListNoun;
  rules[kPlainFirstSg].firstList = kListNounSg;
  rules[kPlainSecondSg].secondList = kListNounSg;
  rules[kMajorThree].major = 3;
  return CompoundModelOptions(rules);
}

class CompoundLexemeTest : public ::testing::Test {
 protected:
  CompoundLexemeTest() : processor(LexemeModel()) {}

  Zent::CPtr<StubLexeme> Stub(const FormList& forms, int primary, int paradigm = NoGParadigmIndex, DWORD flags = 0) {
    return Zent::CPtr<StubLexeme>(new StubLexeme(processor.Get(), forms, primary, paradigm, flags));
  }
  Zent::CPtr<CCompoundLexeme> Compound(CLexeme* first, CLexeme* second, int rule) {
    return Zent::CPtr<CCompoundLexeme>(new CCompoundLexeme(processor.Get(), first, second, rule));
  }
  static std::vector<std::wstring> Forms(CLexeme* lexeme) {
    CInternalFormArray forms;
    lexeme->GetForms(forms);
    return Texts(forms);
  }
  // The primary form of the forms array, not of the shortcut.
  static std::wstring ArrayPrimary(CCompoundLexeme* lexeme) {
    Zent::CPtr<IForm> form = lexeme->CLexeme::GetPrimaryForm();
    return form.IsNull() ? L"(none)" : Wide(form->GetText(CaseTypeAsStored));
  }

  FormsProcessor processor;
};

}  // namespace

TEST_F(CompoundLexemeTest, PairsWithoutMajorPart) {
  Zent::CPtr<StubLexeme> a = Stub({{L"a0", kNoun}, {L"a1", kNoun}}, 1), b = Stub({{L"b0", kNoun}, {L"b1", kNoun}, {L"b2", kNoun}}, 2);
  Zent::CPtr<CCompoundLexeme> lexeme = Compound(a, b, kPlain);
  EXPECT_EQ((std::vector<std::wstring>{L"a0b0", L"a0b1", L"a0b2", L"a1b0", L"a1b1", L"a1b2"}), Forms(lexeme));
  EXPECT_EQ(L"a0b0", ArrayPrimary(lexeme)) << "the first pair is primary";
  EXPECT_EQ(L"a0b0", Wide(lexeme->GetPrimaryFormText(CaseTypeAsStored)));
  EXPECT_EQ(2, lexeme->GetFirstFormCount());
  EXPECT_EQ(3, lexeme->GetSecondFormCount());
  EXPECT_EQ(LexemeByAnalysis, lexeme->GetLexemeType());
  EXPECT_EQ(NoGParadigmIndex, lexeme->GetParadigmIndex());
  EXPECT_EQ(L"", Wide(lexeme->GetParadigmId()));
  EXPECT_EQ(0, lexeme->GetParadigmNumber());

  // One part without a form of the rule's list: no pair, and no primary form.
  Zent::CPtr<CCompoundLexeme> empty = Compound(Stub({{L"v", kVerb}}, 0), b, kPlainFirstSg);
  EXPECT_TRUE(Forms(empty).empty());
  EXPECT_TRUE(empty->GetPrimaryForm().IsNull());
}

TEST_F(CompoundLexemeTest, PairsWithMajorPart) {
  FormList major = {{L"m0", kNoun}, {L"m1", kNoun}, {L"m2", kNoun}}, minor = {{L"n0", kNoun}, {L"n1", kNoun}};
  Zent::CPtr<CCompoundLexeme> first = Compound(Stub(major, 1), Stub(minor, 0), kFirstMajor);
  EXPECT_EQ((std::vector<std::wstring>{L"m0n0", L"m0n1", L"m1n0", L"m1n1", L"m2n0", L"m2n1"}), Forms(first));
  EXPECT_EQ(L"m1n0", ArrayPrimary(first)) << "pair 1 x 2 + 0";
  // With the second part major the major forms still run outermost, and each
  // pair is written in word order.
  Zent::CPtr<CCompoundLexeme> second = Compound(Stub(minor, 0), Stub(major, 1), kSecondMajor);
  EXPECT_EQ((std::vector<std::wstring>{L"n0m0", L"n1m0", L"n0m1", L"n1m1", L"n0m2", L"n1m2"}), Forms(second));
  EXPECT_EQ(L"n0m1", ArrayPrimary(second));
  EXPECT_EQ(3, second->GetSecondFormCount());
  EXPECT_EQ(2, second->GetFirstFormCount());
}

TEST_F(CompoundLexemeTest, PairsThatAgree) {
  FormList numbers = {{L"sg", kNounSg}, {L"pl", kNounPl}}, minor = {{L"xs", kNounSg}, {L"xp", kNounPl}};
  Zent::CPtr<CCompoundLexeme> lexeme = Compound(Stub(numbers, 0), Stub(minor, 0), kAgreeNumber);
  EXPECT_EQ((std::vector<std::wstring>{L"sgxs", L"plxp"}), Forms(lexeme));
  EXPECT_EQ(L"sgxs", ArrayPrimary(lexeme));
  // The minor primary form pairs with no candidate: the one pair of a
  // candidate is primary.
  Zent::CPtr<CCompoundLexeme> plural = Compound(Stub(numbers, 1), Stub(minor, 0), kAgreeNumber);
  EXPECT_EQ(L"plxp", ArrayPrimary(plural));
  // A verb's Number agrees with a noun's: the categories, not the bits.
  Zent::CPtr<CCompoundLexeme> verb = Compound(Stub({{L"v", kVerbPl}}, 0), Stub(minor, 0), kAgreeNumber);
  EXPECT_EQ((std::vector<std::wstring>{L"vxp"}), Forms(verb));
  Zent::CPtr<CCompoundLexeme> none = Compound(Stub({{L"sg", kNounSg}}, 0), Stub({{L"xp", kNounPl}}, 0), kAgreeNumber);
  EXPECT_EQ("initFormsArrayWithCoreWithAgreeCat", FailedIn([&] { Forms(none); }));
}

TEST_F(CompoundLexemeTest, PrimaryCandidatesOfAComponent) {
  FormList minor = {{L"x", kNoun}};
  // The primary form is no plural: of two plurals of one value only the
  // first is a candidate.
  Zent::CPtr<CCompoundLexeme> equal =
      Compound(Stub({{L"s", kNounSg}, {L"p1", kNounPl}, {L"p2", kNounPl}}, 0), Stub(minor, 0), kFirstPlural);
  EXPECT_EQ((std::vector<std::wstring>{L"p1x", L"p2x"}), Forms(equal));
  EXPECT_EQ(L"p1x", ArrayPrimary(equal));
  // The more specific value wins over the one it includes.
  Zent::CPtr<CCompoundLexeme> specific =
      Compound(Stub({{L"v", kVerb}, {L"n", kNoun}, {L"np", kNounPl}}, 0), Stub(minor, 0), kFirstNoun);
  EXPECT_EQ(L"npx", ArrayPrimary(specific));
  // Two values neither includes: the one compatible with the component's
  // own primary form (a plural verb) outside the list's value.
  Zent::CPtr<CCompoundLexeme> narrowed =
      Compound(Stub({{L"vp", kVerbPl}, {L"ns", kNounSg}, {L"np", kNounPl}}, 0), Stub(minor, 0), kFirstNoun);
  EXPECT_EQ(L"npx", ArrayPrimary(narrowed));
  Zent::CPtr<CCompoundLexeme> first =
      Compound(Stub({{L"v", kVerb}, {L"ns", kNounSg}, {L"np", kNounPl}}, 0), Stub(minor, 0), kFirstNoun);
  EXPECT_EQ(L"nsx", ArrayPrimary(first)) << "both stay: the first";
  Zent::CPtr<CCompoundLexeme> nothing = Compound(Stub({{L"v", kVerb}}, 0), Stub(minor, 0), kFirstNoun);
  EXPECT_EQ("getComponentForms", FailedIn([&] { Forms(nothing); }));
}

TEST_F(CompoundLexemeTest, PrimaryFormWithoutThePairs) {
  Zent::CPtr<StubLexeme> major = Stub({{L"m0", kNoun}, {L"m1", kNoun}, {L"m2", kNoun}}, 1);
  Zent::CPtr<StubLexeme> minor = Stub({{L"n0", kNoun}, {L"n1", kNoun}}, 1);
  Zent::CPtr<CCompoundLexeme> lexeme = Compound(major, minor, kFirstMajor);
  EXPECT_EQ(L"m1n1", Wide(lexeme->GetPrimaryFormText(CaseTypeAsStored)));
  EXPECT_FALSE(lexeme->HasFormsArray()) << "the normal form builds no paradigm";
  Zent::CPtr<IForm> shortcut = lexeme->GetPrimaryForm();
  EXPECT_EQ(FormPropertyTwoPart, shortcut->GetProperties());
  // Still the shortcut once the pairs exist; its form is none of them.
  CInternalFormArray forms;
  lexeme->GetForms(forms);
  Zent::CPtr<IForm> again = lexeme->GetPrimaryForm();
  EXPECT_EQ(L"m1n1", Wide(again->GetText(CaseTypeAsStored)));
  for (int i = 0; i < forms.GetSize(); ++i) EXPECT_NE(static_cast<IForm*>(forms[i].Get()), again.Get());

  // A minor part without a primary form but with a single form pairs with it.
  Zent::CPtr<CCompoundLexeme> single = Compound(major, Stub({{L"x", kNoun}}, -1), kFirstMajor);
  EXPECT_EQ(L"m1x", Wide(single->GetPrimaryFormText(CaseTypeAsStored)));
  EXPECT_FALSE(single->HasFormsArray());
  // A major primary form outside the rule's list: the pairs decide.
  Zent::CPtr<CCompoundLexeme> outside =
      Compound(Stub({{L"s", kNounSg}, {L"p", kNounPl}}, 0), Stub({{L"x", kNoun}}, 0), kFirstPlural);
  EXPECT_EQ(L"px", Wide(outside->GetPrimaryFormText(CaseTypeAsStored)));
  EXPECT_TRUE(outside->HasFormsArray());
  // Parts that must agree and do not: the pairs decide too.
  Zent::CPtr<CCompoundLexeme> disagree =
      Compound(Stub({{L"sg", kNounSg}, {L"pl", kNounPl}}, 0), Stub({{L"xp", kNounPl}, {L"xs", kNounSg}}, 0), kAgreeNumber);
  EXPECT_EQ(L"sgxs", Wide(disagree->GetPrimaryFormText(CaseTypeAsStored)));
  EXPECT_TRUE(disagree->HasFormsArray());
}

TEST_F(CompoundLexemeTest, ParadigmFlags) {
  FormList numbers = {{L"s", kNounSg}, {L"p", kNounPl}};
  struct Row {
    const char* name;
    int rule;
    DWORD secondFlags;
    DWORD flags;
  } rows[] = {
      {"one first form, every second form", kPlainFirstSg, 0, 0},
      {"the second component's own flags", kPlainFirstSg, 0x10, 0x10},
      {"two first forms", kPlain, 0, 2},
      {"part of the second paradigm", kPlainSecondSg, 0, 2 | 1},
  };
  for (const Row& row : rows) {
    Zent::CPtr<StubLexeme> second = Stub(numbers, 0, NoGParadigmIndex, row.secondFlags);
    EXPECT_EQ(row.flags, Compound(Stub(numbers, 0), second, row.rule)->GetParadigmFlags()) << row.name;
  }
  // Every call builds the pairs anew; forms taken before stay valid.
  Zent::CPtr<CCompoundLexeme> lexeme = Compound(Stub(numbers, 0), Stub(numbers, 0), kPlain);
  CInternalFormArray before, after;
  lexeme->GetForms(before);
  lexeme->GetParadigmFlags();
  lexeme->GetForms(after);
  ASSERT_EQ(4, after.GetSize());
  EXPECT_NE(before[0].Get(), after[0].Get());
  EXPECT_EQ(L"ss", Wide(before[0]->GetText(CaseTypeAsStored)));
}

TEST_F(CompoundLexemeTest, Sameness) {
  Zent::CPtr<StubLexeme> a = Stub({{L"a", kNoun}}, 0), b = Stub({{L"b", kNoun}}, 0), c = Stub({{L"b", kNoun}}, 0);
  Zent::CPtr<CCompoundLexeme> ab = Compound(a, b, kPlain);
  EXPECT_TRUE(ab->IsSameLexeme(Compound(a, b, kPlain).Get()));
  EXPECT_FALSE(ab->IsSameLexeme(Compound(a, b, kFirstMajor).Get())) << "another rule";
  EXPECT_FALSE(ab->IsSameLexeme(Compound(a, c, kPlain).Get())) << "another second component";
  EXPECT_FALSE(ab->IsSameLexeme(Compound(c, b, kPlain).Get())) << "another first component";
  EXPECT_FALSE(ab->IsSameLexeme(a.Get())) << "not a compound";
  EXPECT_FALSE(ab->IsSameLexeme(Zent::CPtr<CLexeme>()));
  // Components that are compounds compare by their own sameness.
  EXPECT_TRUE(Compound(ab, a, kPlain)->IsSameLexeme(Compound(Compound(a, b, kPlain), a, kPlain).Get()));
}

TEST_F(CompoundLexemeTest, ClassifyingGrammarValue) {
  auto value = [](CLexeme* lexeme) {
    Zent::CPtr<IGrammarValue> v = lexeme->GetClassifyingGrammarValue();
    const CGrammarValue& g = static_cast<CGrammarValueImpl*>(v.Get())->GetValue();
    return std::make_pair(g.GetLow(), g.GetHigh());
  };
  FormList minor = {{L"x", kNoun}};
  typedef std::pair<DWORD, DWORD> Words;
  EXPECT_EQ(Words(kNoun, 0), value(Compound(Stub({{L"s", kNounSg}, {L"p", kNounPl}}, 0), Stub(minor, 0), kFirstMajor)))
      << "the grammemes all forms share";
  EXPECT_EQ(Words(0, 0), value(Compound(Stub({{L"s", kNounSg}, {L"v", kVerbPast}}, 0), Stub(minor, 0), kFirstMajor)))
      << "nothing shared, no G-paradigm";
  // Nothing shared: the major component's G-paradigm classifies (N2: Noun).
  EXPECT_EQ(Words(kNoun, 0),
            value(Compound(Stub({{L"s", kNounSg}, {L"v", kVerbPast}}, 0, 1), Stub(minor, 0), kFirstMajor)));
  // No forms at all: no value rather than the "not computed" mark.
  Zent::CPtr<CCompoundLexeme> empty = Compound(Stub({{L"v", kVerb}}, 0), Stub(minor, 0), kPlainFirstSg);
  EXPECT_EQ(Words(0, 0), value(empty));
  EXPECT_EQ(Words(0, 0), value(empty));
}

TEST_F(CompoundLexemeTest, ParadigmOfTheMajorPart) {
  FormList forms = {{L"a", kNoun}};
  Zent::CPtr<CCompoundLexeme> first = Compound(Stub(forms, 0, 1), Stub(forms, 0, 0), kFirstMajor);
  EXPECT_EQ(1, first->GetParadigmIndex());
  EXPECT_EQ(L"N2", Wide(first->GetParadigmId()));
  EXPECT_EQ(0, first->GetParadigmNumber());
  Zent::CPtr<CCompoundLexeme> second = Compound(Stub(forms, 0, 1), Stub(forms, 0, 0), kSecondMajor);
  EXPECT_EQ(0, second->GetParadigmIndex());
  EXPECT_EQ(L"N1", Wide(second->GetParadigmId()));
  EXPECT_EQ(NoGParadigmIndex, Compound(Stub(forms, 0, 1), Stub(forms, 0, 0), kPlain)->GetParadigmIndex());
  EXPECT_EQ(L"<h3>aa</h3><h3>noun</h3>Sg/Pl", Wide(first->GetParadigmAsHtml(1))) << "the page of the major part's";
}

TEST_F(CompoundLexemeTest, Errors) {
  FormList forms = {{L"a", kNoun}};
  Zent::CPtr<CCompoundLexeme> three = Compound(Stub(forms, 0), Stub(forms, 0), kMajorThree);
  EXPECT_EQ("InitializeFormsArray", FailedIn([&] { Forms(three); }));
  EXPECT_EQ("major", FailedIn([&] { three->GetPrimaryForm(); }));
  EXPECT_EQ("major", FailedIn([&] { three->GetParadigmIndex(); }));
  // A component that is no CLexeme is kept as null.
  Zent::CPtr<CCompoundLexeme> null = Compound(Stub(forms, 0), 0, kPlain);
  EXPECT_EQ(nullptr, null->GetSecondComponent());
  EXPECT_EQ("operator->", FailedIn([&] { Forms(null); }));
  // A major component without any form has no primary position.
  Zent::CPtr<CCompoundLexeme> formless = Compound(Stub({}, -1), Stub(forms, 0), kFirstMajor);
  EXPECT_EQ("getComponentForms", FailedIn([&] { Forms(formless); }));
}

TEST_F(CompoundLexemeTest, CompoundsOfCompoundsStayBounded) {
  FormList eight;
  for (int i = 0; i < 8; ++i) eight.push_back({std::wstring(1, static_cast<wchar_t>(L'a' + i)), kNoun});
  Zent::CPtr<StubLexeme> word = Stub(eight, 0);
  // 8, 64, 512, 4,096 and 4,096 x 4,096 pairs without the bound.
  Zent::CPtr<CCompoundLexeme> two = Compound(word, word, kPlain);
  Zent::CPtr<CCompoundLexeme> three = Compound(two, word, kPlain);
  Zent::CPtr<CCompoundLexeme> four = Compound(three, word, kPlain);
  Zent::CPtr<CCompoundLexeme> eightParts = Compound(four, four, kPlain);
  EXPECT_EQ(64u, Forms(two).size());
  EXPECT_EQ(512u, Forms(three).size());
  EXPECT_EQ(static_cast<size_t>(CompoundLexemeFormsLimit), Forms(four).size());
  EXPECT_EQ(static_cast<size_t>(CompoundLexemeFormsLimit), Forms(eightParts).size());
  EXPECT_EQ(L"aaaaaaaa", Wide(eightParts->GetPrimaryFormText(CaseTypeAsStored)));
  EXPECT_EQ(2u, eightParts->GetParadigmFlags() & 2u);

  // A primary pair beyond the bound is kept.
  FormList many;
  for (int i = 0; i < 2 * CompoundLexemeFormsLimit; ++i) many.push_back({L"m" + std::to_wstring(i), kNoun});
  Zent::CPtr<CCompoundLexeme> far =
      Compound(Stub(many, 2 * CompoundLexemeFormsLimit - 1), Stub({{L"x", kNoun}}, 0), kFirstMajor);
  EXPECT_EQ(static_cast<size_t>(CompoundLexemeFormsLimit) + 1, Forms(far).size());
  EXPECT_EQ(L"m" + std::to_wstring(2 * CompoundLexemeFormsLimit - 1) + L"x", ArrayPrimary(far));
}

TEST(CompoundLexeme, OverDictionaryLexemes) {
  // The head comes last: a singular first part and every form of the second.
  Lexicon lexicon;
  lexicon.editModel = [](ModelWriter& w) {
    w.sections[kGrammarValues] = Block(GrammarValueList({{kVerbPast, 0}}) + GrammarValueList({{kVerb, 0}}) +
                                       GrammarValueList({{kNounSg, 0}}));
    CompoundRule rule;
    rule.major = 2;
    rule.firstList = 32;
    w.sections[kCompositeRules] = Array(1, CompositeRuleRecord(rule.Words()));
    w.sections[kRuleNames] = NameMap({{0, u"N+N"}});
  };
  CLanguageDictionaries* p = lexicon.Load();
  Zent::CPtr<CDictionaryLexeme> cat(new CDictionaryLexeme(p, MakeStem(u"cat", LG0, 0, 0, LPN), DT_Core1));
  Zent::CPtr<CDictionaryLexeme> dog(new CDictionaryLexeme(p, MakeStem(u"dog", LG0, 0, 0, LPN), DT_Core1));
  Zent::CPtr<CCompoundLexeme> lexeme(new CCompoundLexeme(p, cat.Get(), dog.Get(), 0));
  EXPECT_EQ(L"catdog", Wide(lexeme->GetPrimaryFormText(CaseTypeNative)));
  EXPECT_FALSE(lexeme->HasFormsArray());
  CInternalFormArray forms;
  lexeme->GetForms(forms);
  EXPECT_EQ((std::vector<std::wstring>{L"catdog", L"catdogs"}), Texts(forms));
  EXPECT_EQ(0u, lexeme->GetParadigmFlags());
  EXPECT_EQ(static_cast<int>(LPN), lexeme->GetParadigmIndex());
  EXPECT_EQ(L"N", Wide(lexeme->GetParadigmId()));
  Zent::CPtr<IGrammarValue> value = lexeme->GetClassifyingGrammarValue();
  EXPECT_EQ(static_cast<DWORD>(kNoun), static_cast<CGrammarValueImpl*>(value.Get())->GetValue().GetLow());
  // A compound form's own lexeme is the same lexeme.
  ASSERT_EQ(2, forms.GetSize());
  EXPECT_EQ(kNounPl, forms[1]->GetGrammarValue().GetLow());
  Zent::CPtr<ILexeme> again = forms[1]->GetLexeme();
  EXPECT_TRUE(lexeme->IsSameLexeme(dynamic_cast<CLexeme*>(again.Get())));
  EXPECT_EQ(L"catdog", Wide(forms[1]->GetNormalFormText()));
  EXPECT_EQ(L"N+N/0", Wide(forms[1]->GetRuleName()));
}

namespace {

// False when the library refused body with one of its exceptions.
bool Survives(const std::function<void()>& body) {
  try {
    body();
    return true;
  } catch (Zent::CException* error) {
    error->Delete();
    return false;
  }
}

}  // namespace

TEST(CompoundLexeme, DamagedRulesAreRefusedCleanly) {
  // Rules of a damaged model: any flags, agreement sets, values, percentages
  // and list offsets (good ones, -1, or anywhere). Whatever a compound of
  // them does, it finishes or raises the library's error; the sanitizer
  // build reads every step.
  std::mt19937 random(20261219);
  const uint32_t lists[] = {kListAll, kListNoun, kListVerb, kListNounOrVerb, kListNounSg, kListNounPl, 4, 57, 1000,
                            0x7FFFFFF0};
  auto list = [&] { return lists[random() % (sizeof lists / sizeof lists[0])]; };
  std::vector<CompoundRule> rules(48);
  for (CompoundRule& rule : rules) {
    rule.firstList = list();
    rule.secondList = list();
    rule.value = random() % 4 == 0 ? static_cast<uint32_t>(random()) : static_cast<uint32_t>(kNoun);
    rule.firstPrimary = random() % 3 == 0 ? static_cast<uint32_t>(kNounPl) : 0;
    rule.secondPrimary = random() % 3 == 0 ? static_cast<uint32_t>(kNounSg) : 0;
    rule.agreement = random() % 2 ? (static_cast<uint64_t>(random()) << 32 | random()) : 1u << kCategoryNumber;
    rule.major = static_cast<int>(random() % 4);
    rule.resultCase = static_cast<int>(random() % 5) - 1;
    rule.confidenceRule = static_cast<int>(random() % 4);
    rule.percentage = random() % 2 ? static_cast<uint32_t>(random()) : 100;
    rule.separator = random() % 2 ? static_cast<uint32_t>(random() % 0x3000) : '-';
  }
  AssertionLog log;
  FormsProcessor processor(CompoundModelOptions(rules));
  FormList forms = {{L"ns", kNounSg}, {L"np", kNounPl}, {L"v", kVerbPl}};
  Zent::CPtr<StubLexeme> first(new StubLexeme(processor.Get(), forms, 1, 0));
  Zent::CPtr<StubLexeme> second(new StubLexeme(processor.Get(), forms, 0, 1));
  int finished = 0, refused = 0;
  for (int r = 0; r < static_cast<int>(rules.size()); ++r) {
    auto count = [&](bool survived) { ++(survived ? finished : refused); };
    count(Survives([&] {
      Zent::CPtr<CCompoundForm> form(new CCompoundForm(processor.Get(), first->Form(0), second->Form(2), r));
      form->GetText(CaseTypeNative);
      form->GetProperties();
      form->GetRuleName();
      CRecognitionVariantWithParts parts;
      form->GetRecognitionVariantWithParts(parts);
      form->GetLexeme()->GetPrimaryForm();
    }));
    Zent::CPtr<CCompoundLexeme> lexeme(new CCompoundLexeme(processor.Get(), first.Get(), second.Get(), r));
    count(Survives([&] { lexeme->GetPrimaryForm(); }));
    count(Survives([&] {
      CInternalFormArray all;
      lexeme->GetForms(all);
      for (int i = 0; i < all.GetSize(); ++i) all[i]->GetText(CaseTypeNative);
    }));
    count(Survives([&] { lexeme->GetClassifyingGrammarValue(); }));
    count(Survives([&] { lexeme->GetParadigmFlags(); }));
    count(Survives([&] { lexeme->GetParadigmId(); }));
  }
  EXPECT_GT(finished, 0);
  EXPECT_GT(refused, 0);
}
