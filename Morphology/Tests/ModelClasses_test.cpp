// Classes, inflexions, lists, composite rules, V-paradigms and questions of
// the classes model (ModelWriter's ClassesModel).
#include <gtest/gtest.h>

#include "AssertionProbe.h"
#include "GParadigmModel.h"
#include "ModelClasses.h"
#include "ModelTestUtil.h"
#include "ModelWriter.h"
#include "MorphologyMessages.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

// The model is built and loaded on the first call and kept in a function static, so the tests that
// read it share one instance. It is handed out const; a test that needs different sections builds
// its own with LoadModel.
const LoadedModel& classes() {
  static std::unique_ptr<LoadedModel> model = LoadModel(ClassesModel().Build());
  return *model;
}

const CMorphologicalLanguageModel& model() { return classes().model(); }

// Pulls out the ids for comparison and, on the way, checks the two constant fields of every
// reference: zero must be 0 and minusOne must be -1. EXPECT rather than ASSERT is used, because
// ASSERT needs a void function.
std::vector<DWORD> ids(const Zent::CArray<CInflexionReference>& references) {
  std::vector<DWORD> out;
  for (int i = 0; i < references.GetSize(); ++i) {
    out.push_back(references[i].id);
    EXPECT_EQ(0u, references[i].zero);
    EXPECT_EQ(-1, references[i].minusOne);
  }
  return out;
}

// Narrows symbols by a plain cast, so only texts whose symbols fit in a char compare correctly.
// The length is passed in because the symbols are counted, not read up to a terminator.
std::string text(const WORD* symbols, int length) {
  std::string out;
  for (int i = 0; i < length; ++i) out.push_back(static_cast<char>(symbols[i]));
  return out;
}

}  // namespace

TEST(ModelClasses, IdentifierDecoding) {
  // Bit 15 marks a list and bit 14 on top of it a complex one; the index is what remains. So
  // 0x8005 is list 5, 0xC010 is complex list 0x10, and 5 is G-class 5 itself.
  EXPECT_TRUE(IsGClassList(0x8005) && !IsComplexGClassList(0x8005));
  EXPECT_EQ(5u, GetGClassIndex(0x8005));
  EXPECT_TRUE(IsComplexGClassList(0xC010));
  EXPECT_EQ(0x10u, GetGClassIndex(0xC010));
  EXPECT_FALSE(IsGClassList(5));
  EXPECT_EQ(5u, GetGClassIndex(5));
  // The top nibble 7 makes an inflexion id complex, while bit 31 alone does not: 0x70000003 and
  // 0x80000003 both have index 3 but index different tables.
  EXPECT_TRUE(IsComplexInflexionId(0x70000003));
  EXPECT_EQ(3u, GetInflexionIndex(0x70000003));
  EXPECT_FALSE(IsComplexInflexionId(0x80000003));
  EXPECT_EQ(3u, GetInflexionIndex(0x80000003));
  // The invalid values are told apart before they could decode as lists.
  EXPECT_FALSE(IsValidInflexionId(0x7FFFFFFF));
  EXPECT_FALSE(IsValidInflexionId(0xFFFFFFFF));
  EXPECT_TRUE(IsValidInflexionId(0x70000000));
  // 0xFFFF has bits 15 and 14 set and would pass for a complex list, so validity has to be asked
  // before the list bits are looked at. 0xC000, complex list 0, stays valid.
  EXPECT_FALSE(IsValidGClassId(0xFFFF));
  EXPECT_FALSE(IsValidGClassId(0xFFFFFFFF));
  EXPECT_TRUE(IsValidGClassId(0xC000));
  // InvalidListId passes the offset test too, so that test alone does not prove that there is a
  // list to read.
  EXPECT_TRUE(IsTemplateListOffset(0xF0000010) && IsTemplateListOffset(InvalidListId));
  // An invalid id gives a list in which nothing is found, not an error. The second check turns
  // this round: looking for the invalid id in the list of A-class 0 must not match either.
  EXPECT_EQ(-1, CAClassesList(model(), InvalidListId).Find(0));
  EXPECT_EQ(-1, CAClassesList(model(), 0).Find(InvalidListId));
}

TEST(ModelClasses, InflexionsOfStemsAndLists) {
  Zent::CArray<CInflexionReference> inflexions;
  // A list: sorted, each id once.
  CStemGClassesList(model(), 0x8001).GetInflexions(inflexions);
  EXPECT_EQ((std::vector<DWORD>{0, 1, 2}), ids(inflexions));
  CStemGClassesList(model(), 0x8000).GetInflexions(inflexions);
  // Two G-classes of this list have inflexion 0, as the Noun and Verb values for it in the next
  // test show, yet the id comes out once. The array is not cleared between these calls, so
  // GetInflexions must replace its contents.
  EXPECT_EQ((std::vector<DWORD>{0, 1, 3, 4}), ids(inflexions));
  // A single G-class: form order and duplicates kept.
  CStemGClassesList(model(), 5).GetInflexions(inflexions);
  EXPECT_EQ((std::vector<DWORD>{1, 0}), ids(inflexions));
  // A complex inflexion stands for its members, bit 31 cleared.
  CStemGClassesList(model(), 7).GetInflexions(inflexions);
  EXPECT_EQ((std::vector<DWORD>{0, 1, 2}), ids(inflexions));
  // The text is asked for with bit 31 set and the length with the bare id 2; both must reach the
  // same inflexion, or the length would belong to another text.
  EXPECT_EQ("es", text(model().GetInflexionText(0x80000002), model().GetInflexionLength(2)));
  // Complex inflexion 0 has two members, so it supplies two of the three ids that G-class 7 gave
  // above.
  EXPECT_EQ(2, model().GetComplexInflexionCount(0x70000000));
  // The ids come from the model's own records: one naming no G-class refuses it.
  EXPECT_EQ(&ERR_MX_INVALID_MODEL_FILE, CheckErrorOf([] { CStemGClassesList(model(), 0xC000); }));
  // The constructor itself raises the error for both ids, before a method is called on the list.
  // 0xC000 is a well-formed complex id and 0xFFFF is the invalid one; they end the same way.
  EXPECT_EQ(&ERR_MX_INVALID_MODEL_FILE, CheckErrorOf([] { CStemGClassesList(model(), 0xFFFF); }));
}

TEST(ModelClasses, PrimaryFormsAndGrammarValues) {
  CStemGClassesList list(model(), 0x8000);
  EXPECT_EQ(2, list.Size());
  EXPECT_EQ(0, list.GetPrimaryFormGClassIndex());
  EXPECT_EQ(0u, list.GetPrimaryFormInflexion().id);
  // G-class 4 has no primary form. The three getters report that in three ways: index -1, a null
  // G-class and InvalidInflexionId. A caller has to test for the one belonging to the getter it
  // uses.
  EXPECT_EQ(-1, CStemGClassesList(model(), 4).GetPrimaryFormGClassIndex());
  EXPECT_EQ(nullptr, CStemGClassesList(model(), 4).GetPrimaryFormGClass());
  EXPECT_EQ(InvalidInflexionId, CStemGClassesList(model(), 4).GetPrimaryFormInflexion().id);

  // G1 merges its own value, its per-form value and the A-class entry.
  Zent::CArray<CGrammarValue> values;
  CStemGClassesList(model(), 1).GetGrammarValues(2, values);
  ASSERT_EQ(1, values.GetSize());
  EXPECT_EQ("Noun Plural", Narrow(GetGrammarValueText(values[0])));
  // A single G-class appends; a list starts afresh.
  CStemGClassesList(model(), 0).GetGrammarValues(0, values);
  // The one value from the call before is still there, so the new one lands at index 1. The list
  // call that follows drops both and puts in one value for each of its two G-classes, which makes
  // 2 again.
  ASSERT_EQ(2, values.GetSize());
  EXPECT_EQ("Noun Singular", Narrow(GetGrammarValueText(values[1])));
  CStemGClassesList(model(), 0x8000).GetGrammarValues(0, values);
  ASSERT_EQ(2, values.GetSize());
  EXPECT_EQ("Noun Singular", Narrow(GetGrammarValueText(values[0])));
  EXPECT_EQ("Verb Present", Narrow(GetGrammarValueText(values[1])));
  // Through a complex inflexion.
  values.SetSize(0);
  // G-class 7 is a single one and appends, so without emptying the array first the count below
  // would be 3.
  CStemGClassesList(model(), 7).GetGrammarValues(0x80000002, values);
  ASSERT_EQ(1, values.GetSize());
  EXPECT_EQ("Noun Plural", Narrow(GetGrammarValueText(values[0])));
  // Form 1 of G-class 0 adds no bits of its own: the result equals a value built from the masks
  // table alone.
  EXPECT_EQ(CGrammarValue(&classes().table()), model().getFormGrammarBits(model().GetGClass(0), 1));
  EXPECT_EQ("Invariable", Narrow(GetGrammarValueText(model().GetInvariableGrammarValue())));
}

TEST(ModelClasses, HasInflexionInBlocksOfThirtyTwo) {
  EXPECT_FALSE(model().IsSimpleFormat());
  // Inflexion 5's list holds 0, 2, ..., 138.
  std::unique_ptr<LoadedModel> wide = LoadModel(ClassesModel(ClassesWide).Build());
  // The list has 70 ids, id n standing at index n / 2, so blocks of 32 start at indexes 0, 32 and
  // 64. 62 and 64 lie on either side of the first border, 126 and 128 on either side of the
  // second, and 138 is the last id. 63 falls between two blocks; 139 and 200 lie past the end.
  struct Case {
    DWORD gClass;
    bool has;
  } cases[] = {{0, true}, {62, true}, {64, true}, {126, true}, {128, true}, {138, true},
               {63, false}, {1, false}, {139, false}, {200, false}};
  for (const Case& c : cases) EXPECT_EQ(c.has, wide->model().HasInflexion(c.gClass, 5)) << c.gClass;
  EXPECT_TRUE(model().HasInflexion(4, 2));
  EXPECT_FALSE(model().HasInflexion(3, 2));

  std::unique_ptr<LoadedModel> simple = LoadModel(ClassesModel(ClassesSimple).Build());
  EXPECT_TRUE(simple->model().IsSimpleFormat());
  // The G-class's own sorted inflexions; bit 31 of the query ignored.
  EXPECT_TRUE(simple->model().HasInflexion(2, 0x80000003));
  EXPECT_TRUE(simple->model().HasInflexion(2, 4));
  EXPECT_FALSE(simple->model().HasInflexion(2, 1));
  Zent::CArray<CGrammarValue> values;
  CStemGClassesList(simple->model(), 2).GetGrammarValues(3, values);
  ASSERT_EQ(1, values.GetSize());
  EXPECT_EQ("Verb", Narrow(GetGrammarValueText(values[0])));
  // In the simple format the query goes to one G-class's own inflexions, so a stem list id such as
  // 0x8000 is a caller's error and asserts instead of returning false.
  EXPECT_NE("", ZentTest::FailedAssertion([&] { simple->model().HasInflexion(0x8000, 0); }));

  // Bit 31 is ignored on both sides of the comparison. Query 0x80000005 finds 5 at index 2, and
  // query 1 finds the stored 0x80000001 at index 0. That last list is sorted by the id without the
  // bit; as raw numbers 0x80000001 would come after 7.
  struct Sorted {
    std::vector<uint32_t> ids;
    DWORD query;
    int index;
  } sorted[] = {{{1, 3, 5}, 3, 1}, {{1, 3, 5}, 0x80000005, 2}, {{1, 3, 5}, 4, -1}, {{}, 1, -1}, {{1}, 1, 0},
                {{0x80000001, 7}, 1, 0}};
  for (const Sorted& s : sorted) {
    // The string needs a name of its own: the search gets a pointer into its buffer, which must
    // live through the call.
    std::string words = WordList(s.ids);
    EXPECT_EQ(s.index, FindSortedInflexion(s.query, reinterpret_cast<const BYTE*>(words.data()),
                                           static_cast<int>(s.ids.size())));
  }
}

TEST(ModelClasses, SymbolsAndCompositeRules) {
  EXPECT_TRUE(model().IsCompoundSeparator('-'));
  EXPECT_FALSE(model().IsCompoundSeparator('+'));
  EXPECT_EQ(2, model().GetCompoundSeparatorsCount());
  // Counting stops at the first symbol that is no prefix, here the 'a' after two, or at the given
  // length when the symbols are prefixes to the end. Length 0 gives 0 without a symbol being
  // looked at.
  const WORD twoPrefixes[] = {'\'', '"', 'a'}, onlyPrefixes[] = {'"', '"'};
  EXPECT_EQ(2, model().GetPrefixSymbolsLength(twoPrefixes, 3));
  EXPECT_EQ(2, model().GetPrefixSymbolsLength(onlyPrefixes, 2));
  EXPECT_EQ(0, model().GetPrefixSymbolsLength(twoPrefixes, 0));

  Zent::CArray<int> rules;
  model().GetAllCompositeRules(rules);
  ASSERT_EQ(1, rules.GetSize());
  CCompositeRule rule(model(), rules[0]);
  EXPECT_EQ(2, rule.GetMajorPart());
  // -1 and 0 are different answers here, so a case type must be compared with -1 and not tested
  // for zero.
  EXPECT_EQ(-1, rule.GetFirstPartCaseType());
  EXPECT_EQ(0, rule.GetSecondPartCaseType());
  EXPECT_EQ(3, rule.GetResultCaseType());
  EXPECT_TRUE(rule.AllowsSeparatedParts());
  EXPECT_EQ(1, rule.ConfidenceRule());
  EXPECT_EQ(40u, rule.MajorGrammarValues());
  EXPECT_EQ(24u, rule.MinorGrammarValues());
  EXPECT_EQ("N+N", Narrow(model().GetCompositeRuleName(static_cast<int>(rule.GetNameKey()))));
  // Key -1 is accepted and gives an empty name, while key 8 asserts.
  EXPECT_EQ("", Narrow(model().GetCompositeRuleName(-1)));
  EXPECT_NE("", ZentTest::FailedAssertion([] { model().GetCompositeRuleName(8); }));
  const CGrammarCategoriesMasksTable* t = &classes().table();
  EXPECT_TRUE(rule.GetGrammarValuesList(CompositeFirstPart, CGrammarValue(t, kNoun | 2u << 10)));
  EXPECT_FALSE(rule.GetGrammarValuesList(CompositeMajorPart, CGrammarValue(t, kNoun)));
  EXPECT_TRUE(rule.GetGrammarValuesList(CompositeSecondPart, CGrammarValue(t, kVerb)));

  // Bits 14-15 of 3 are no confidence rule.
  ModelWriter w = ClassesModel();
  // 0xC001 sets bits 14 and 15, which read together as 3. The model still loads; the value is
  // checked when ConfidenceRule is called, so the assertion is expected there.
  w.sections[kCompositeRules] = Array(1, CompositeRuleRecord(24, 40, 0x0000C001, 7));
  std::unique_ptr<LoadedModel> bad = LoadModel(w.Build());
  EXPECT_NE("", ZentTest::FailedAssertion([&] { CCompositeRule(bad->model(), 0).ConfidenceRule(); }));
  EXPECT_NE("", ZentTest::FailedAssertion([&] {
    ModelWriter none = ClassesModel();
    // With flags of 0 no major part is chosen, so MajorGrammarValues cannot tell which part's
    // values to return and asserts.
    none.sections[kCompositeRules] = Array(1, CompositeRuleRecord(24, 40, 0, 7));
    std::unique_ptr<LoadedModel> m = LoadModel(none.Build());
    CCompositeRule(m->model(), 0).MajorGrammarValues();
  }));
}

TEST(ModelClasses, ListsOfTemplatesAndAClasses) {
  // An id without the list bit is a list of one whose element is the id itself: 2 is found at
  // index 0 and nothing else is. With bit 31 set, as in 0x80000000 below, the rest is where a
  // stored list starts.
  CAClassesList single(model(), 2);
  EXPECT_EQ(1, single.Size());
  EXPECT_EQ(0, single.Find(2));
  EXPECT_EQ(-1, single.Find(1));
  CAClassesList list(model(), 0x80000000);
  EXPECT_EQ(1, list.Size());
  EXPECT_EQ(0, list.Find(0));
  CGTemplatesList templates(model(), 0xF0000000);
  ASSERT_EQ(2, templates.Size());
  // The element is a pointer to the template's bytes, not a number, so its first word has to be
  // read through ReadU32.
  EXPECT_EQ(0x80000000u, ReadU32(templates[1]));
  CGTemplateStringsList strings(model(), 1);
  EXPECT_EQ(1, strings.Size());
  EXPECT_EQ(4, strings.GetLength(0));
  EXPECT_EQ(0xFFFD, strings[0][0]);
}

TEST(ModelClasses, VParadigmsAndQuestions) {
  const CGrammarCategoriesMasksTable* t = &classes().table();
  Zent::CArray<int> candidates;
  // One specific candidate hides the general one.
  model().FindVParadigmCandidates(CGrammarValue(t, kNoun | 1u << 10), 0, candidates);
  ASSERT_EQ(1, candidates.GetSize());
  EXPECT_EQ(1, candidates[0]);
  model().FindVParadigmCandidates(CGrammarValue(t, kNoun), 2, candidates);
  ASSERT_EQ(1, candidates.GetSize());
  EXPECT_EQ(0, candidates[0]);
  model().FindVParadigmCandidates(CGrammarValue(t, kVerb), 2, candidates);
  EXPECT_EQ(0, candidates.GetSize());
  EXPECT_EQ(-1, model().getVParadigmFromArray(candidates));
  EXPECT_EQ(1, model().FindVParadigmByGParadigm(CGrammarValue(t, kNoun), 0));
  struct Text {
    int index;
    bool alternative;
    const char* text;
  } texts[] = {{1, false, "Nouns"}, {1, true, "Sg/Pl"}, {0, true, "Sg/Pl"}, {0, false, "Sg/Pl"}};
  // V-paradigm 1 has two texts and the flag picks one. V-paradigm 0 answers with the same text
  // either way, so asking for the alternative needs no check beforehand.
  for (const Text& c : texts) {
    int length = 0;
    const WORD* symbols = model().GetVParadigmText(c.index, c.alternative, length);
    EXPECT_EQ(c.text, text(symbols, length)) << c.index << c.alternative;
  }
  // Both candidates carry the merged value: which one is meant is not known,
  // and the model's V-paradigms that leave it open are damaged.
  candidates.SetSize(0);
  candidates.Add(0);
  candidates.Add(1);
  EXPECT_EQ(&ERR_MX_INVALID_MODEL_FILE, CheckErrorOf([&] { model().getVParadigmFromArray(candidates); }));
  // N2's primary rule builds G3 (A-class 2, no specific V-paradigm); N1's builds G0.
  CGParadigm n2 = model().GetGParadigmModel().GetGParadigm(1);
  EXPECT_EQ(0, model().FindVParadigm(CGrammarValue(t, kNoun), n2));
  CGParadigm n1 = model().GetGParadigmModel().GetGParadigm(0);
  // The same Noun value gives another V-paradigm than for N2: the G-class built by the primary
  // rule decides, not the value alone.
  EXPECT_EQ(1, model().FindVParadigm(CGrammarValue(t, kNoun), n1));

  EXPECT_EQ("Is it a noun?", text(model().GetNewWordQuestionText(0), model().GetNewWordQuestionTextLength(0)));
  // Unlike a composite rule's name key, a question index of -1 is not taken as "none" but asserts.
  EXPECT_NE("", ZentTest::FailedAssertion([] { model().GetNewWordQuestionText(-1); }));
  EXPECT_EQ(1, model().GetGrammemesQuestionsCount());
  EXPECT_EQ(2u, ReadU32(model().GetGrammemesQuestion(0)));
}

TEST(ModelClasses, GParadigmsAndTheirRules) {
  const CGParadigmModel& g = model().GetGParadigmModel();
  EXPECT_EQ(2, g.GetGParadigmsCount());
  EXPECT_EQ(1, g.FindGParadigm("N2"));
  EXPECT_EQ(-1, g.FindGParadigm("N3"));
  EXPECT_EQ("N1", std::string(g.GetGParadigmId(0).GetText()));
  // Index 5 is past the two G-paradigms, and the id comes back empty. GetGParadigm is stricter and
  // asserts on an invalid index, so test the result of a failed FindGParadigm before passing it
  // on.
  EXPECT_EQ("", std::string(g.GetGParadigmId(5).GetText()));
  EXPECT_EQ("Noun", Narrow(GetGrammarValueText(g.GetGParadigmGrammarValue(1))));
  EXPECT_NE("", ZentTest::FailedAssertion([&] { g.GetGParadigm(InvalidGParadigmIndex); }));
  CGParadigm n2 = g.GetGParadigm(1);
  CGRulesList rules(model(), n2.GetGRulesListId());
  ASSERT_EQ(2, rules.Size());
  // These are the fields of GRuleRecord(1, 0xFFFFFFFF, 4, 2, 1), as it also stands in the damaged
  // cases below: function 1, G-class 4, case type 2, flag 1.
  EXPECT_EQ(1u, rules[1].GetGFunctionId());
  EXPECT_EQ(4u, rules[1].GetGClassId());
  EXPECT_EQ(2, rules[1].GetCaseType());
  EXPECT_EQ(1, rules[1].GetFlag());
  EXPECT_EQ(-1, rules[0].GetCaseType());
  // 2 has no list bit, so it is rule 2 alone and index 1 is out of range. InvalidListId is refused
  // by the constructor, where CAClassesList takes it as a list that finds nothing.
  CGRulesList one(model(), 2);
  EXPECT_EQ(1, one.Size());
  EXPECT_EQ(0u, one[0].GetGClassId());
  EXPECT_NE("", ZentTest::FailedAssertion([&] { one[1]; }));
  EXPECT_EQ(&ERR_MX_INVALID_MODEL_FILE, CheckErrorOf([&] { CGRulesList(model(), InvalidListId); }));
  EXPECT_EQ(0, g.GetGParadigm(0).GetPrimaryFormRuleIndex());
  EXPECT_EQ(0, n2.GetPrimaryFormRuleIndex());
  EXPECT_EQ(0u, model().GetGClassesParadigms(3));
  EXPECT_EQ(0xFFFFFFFFu, model().GetGClassesParadigms(0x8001));
  Zent::CArray<int> paradigms;
  // What GetGClassesParadigms returns is a reference to be expanded here, not a G-paradigm index:
  // for stem list 0x8000 it leads to two indexes.
  g.GetGParadigmsList(model().GetGClassesParadigms(0x8000), paradigms);
  ASSERT_EQ(2, paradigms.GetSize());
  EXPECT_EQ(1, paradigms[1]);
}

TEST(ModelClasses, DamagedRecordsAreRefusedAtLoad) {
  struct Case {
    const char* what;
    int section;
    // The bytes replace the whole section, so cases about references between records repeat the
    // sound neighbours. The bad ids are often the first one past the end: with G-classes 0 to 7 a
    // reference to 8 fails, and with stem lists 0x8000 and 0x8001 so does 0x8002.
    std::string bytes;
  } cases[] = {
      {"G-class with more forms than bytes", kGClasses, Storage({GClassRecord({0, 1}, kNoun, 0).substr(0, 28)})},
      {"G-class of a missing A-class", kGClasses, Storage({GClassRecord({0}, kNoun, 9)})},
      {"G-class with more forms than its A-class", kGClasses, Storage({GClassRecord({0, 1, 2, 3}, kNoun, 2)})},
      {"complex inflexion past its storage", kComplexInflexions, Storage({Bytes().u16(3).u16(0).u32(1).str()})},
      {"stem list past its storage", kStemLists, Storage({StemListRecord(0, {0, 2}).substr(0, 20)})},
      {"short A-class", kAClasses, Storage({Bytes().u32(1).str()})},
      {"unknown opcode", kGFunctions, Storage({FunctionOf({Instruction(19, 0, 0, 0, 0)}), "", ""})},
      {"value into no register", kGFunctions,
       Storage({FunctionOf({Instruction(14, 4106, 0, 0, 0)}), FunctionOf({}), FunctionOf({})})},
      {"string operand beyond the pool", kGFunctions,
       Storage({FunctionOf({Instruction(9, 0, 999, 0, 0)}), FunctionOf({}), FunctionOf({})})},
      {"instructions past the function", kGFunctions, Storage({Bytes().u16(2).u16(0).zeros(20).str()})},
      {"rule of a missing function", kGRules, Array(1, GRuleRecord(7, 0xFFFFFFFF, 0))},
      {"rule with eleven initial values", kGRules, Array(1, GRuleRecord(0, 0, 0))},
      {"no inflexion lists in the full format", kInflexionLists, Storage({})},
      {"fewer inflexion lists than inflexions", kInflexionLists,
       Storage({CountedList({0}), CountedList({0}), CountedList({1}), CountedList({2}), CountedList({2})})},
      // Loaded before; a stem or rule of these reached GetElementOffset, and a
      // primary G-class outside its list "primary G-class of the list".
      {"stem list naming a missing G-class", kStemLists, Storage({StemListRecord(0, {0, 2}), StemListRecord(5, {5, 8})})},
      {"stem list naming a stem list", kStemLists, Storage({StemListRecord(0, {0, 0x8001}), StemListRecord(5, {5, 6})})},
      {"stem list without its primary G-class", kStemLists,
       Storage({StemListRecord(3, {0, 2}), StemListRecord(5, {5, 6})})},
      {"rule of a missing G-class", kGRules,
       Array(3, GRuleRecord(0, 0xFFFFFFFF, 3) + GRuleRecord(1, 0xFFFFFFFF, 4, 2, 1) + GRuleRecord(0, 0xFFFFFFFF, 8))},
      // Loaded before; their forms reached GetElementOffset (an inflexion, a
      // complex one), GetGrammarValueList or GetPrimaryFormInflexion.
      {"G-class of a missing inflexion", kInflexions,
       Storage({TextElement(u""), TextElement(u"s"), TextElement(u"es"), TextElement(u"ed")})},
      {"G-class of a missing complex inflexion", kComplexInflexions, Storage({})},
      {"complex inflexion of a missing inflexion", kComplexInflexions, Storage({CountedList({1, 9})})},
      {"complex inflexion of a complex one", kComplexInflexions, Storage({CountedList({1, 0x70000000})})},
      {"G-class value list past the block", kGrammarValues, Block("")},
      {"G-class value list shorter than its forms", kGrammarValues,
       Block(GrammarValueList({{kNoun, 0}}) + std::string(8, '\0') + GrammarValueList({{kNoun, 0}}) +
             GrammarValueList({{kVerb, 0}}))},
      {"A-class primary form past a G-class's forms", kAClasses,
       Storage({AClassRecord(1, 0, {{kNoun | 1u << 10, 0}, {kNoun | 2u << 10, 0}}),
                AClassRecord(1, 0, {{kVerb | 1u << 10, 0}, {kVerb | 2u << 10, 0}, {kVerb, 0}}),
                AClassRecord(1, 1, {{kNoun | 1u << 10, 0}, {kNoun | 2u << 10, 0}}),
                AClassRecord(1, -1, {{kNoun | 2u << 10, 0}})})},
      {"inflexion list naming a missing G-class", kInflexionLists,
       Storage({CountedList({0, 1, 2, 3, 8}), CountedList({0}), CountedList({1, 4}), CountedList({2}),
                CountedList({2}), CountedList({0})})},
      {"inflexion list naming a missing stem list", kInflexionLists,
       Storage({CountedList({0, 1, 2, 3}), CountedList({0, 0x8002}), CountedList({1, 4}), CountedList({2}),
                CountedList({2}), CountedList({0})})},
  };
  for (const Case& c : cases) {
    // A fresh writer for each case keeps one case's damage out of the next, so a refusal can come
    // from the replaced section or from what refers to it.
    ModelWriter w = ClassesModel();
    w.sections[c.section] = c.bytes;
    // This case needs a second section: its rule points at operand list 0, which must hold eleven
    // values. It is picked out by its description, so changing that text in the table means
    // changing it here too.
    if (std::string(c.what) == "rule with eleven initial values") {
      w.sections[kGOperandLists] = Storage({CountedList(std::vector<uint32_t>(11, 0))});
    }
    std::string parameter;
    EXPECT_EQ(&ERR_MX_INVALID_MODEL_FILE, CheckErrorOf([&] { LoadModel(w.Build()); }, &parameter)) << c.what;
  }
  // The simple format finds inflexions through the G-classes alone.
  ModelWriter simple = ClassesModel(ClassesSimple);
  // The same empty section is refused in the full format above; here the model must load and still
  // answer both ways.
  simple.sections[kInflexionLists] = Storage({});
  std::unique_ptr<LoadedModel> loaded = LoadModel(simple.Build());
  EXPECT_TRUE(loaded->model().HasInflexion(0, 1));
  EXPECT_FALSE(loaded->model().HasInflexion(0, 2));
}

TEST(ModelClasses, AFormValueOfAnotherRowRefusesTheModel) {
  // G0 is a Noun of the Verb A-class: Noun | Verb is the Invariable's row,
  // neither's, so merging its forms' values asserted in Merge.
  ModelWriter w = ClassesModel();
  std::vector<std::string> gClasses = {GClassRecord({0, 1}, kNoun, 1)};
  // G-classes 1 to 7 are fillers. The stem lists and rules left in the model name ids in that
  // range, and without the fillers the load would be refused before the value of G-class 0 is
  // merged.
  for (int i = 1; i < 8; ++i) gClasses.push_back(GClassRecord({5}, kNoun, 2));
  w.sections[kGClasses] = Storage(gClasses);
  // Loading succeeds, as the call is not wrapped in CheckErrorOf. The refusal comes later, when
  // GetGrammarValues merges the values for inflexion 1.
  std::unique_ptr<LoadedModel> loaded = LoadModel(w.Build());
  Zent::CArray<CGrammarValue> values;
  std::string parameter;
  EXPECT_EQ(&ERR_MX_INVALID_MODEL_FILE,
            CheckErrorOf([&] { CStemGClassesList(loaded->model(), 0).GetGrammarValues(1, values); }, &parameter));
  EXPECT_NE("", parameter);
}

// An id list over a hand-laid block: the list bit, the count's two widths,
// and lists that do not fit, which refuse the file rather than read past it.
TEST(ModelClasses, IdListsByTheirListBit) {
  // D, then at 0: count 2 (high half word 0xFFFF), 7, 9; at 12: count -1.
  const DWORD words[] = {20, 0xFFFF0002, 7, 9, 0x0000FFFF, 0};
  // The first word, 20, is the size of what follows, and the offsets in the cases count from the
  // word after it: offset 0 is 0xFFFF0002, 12 is 0x0000FFFF and 16 is the closing 0. The whole
  // image is 4 + 20 = 24 bytes.
  CModelImage image(reinterpret_cast<const BYTE*>(words), sizeof words, 0, L"ids.zmm");
  CDataBlock block;
  block.Attach(image, 0);
  struct Case {
    DWORD id;
    // The width decides how the same bytes are read. At offset 0 a short count sees the low half,
    // 2, and a word count sees a negative number; at offset 12 the short count is -1 and the word
    // count 65,535.
    CModelIdList::CountWidth width;
    bool refused;
    std::vector<DWORD> ids;
  };
  const Case cases[] = {
      {5, CModelIdList::ShortCount, false, {5}},
      {ModelIdListOffset, CModelIdList::ShortCount, false, {ModelIdListOffset}},
      {ModelIdListBit | 0, CModelIdList::ShortCount, false, {7, 9}},
      {ModelIdListBit | 16, CModelIdList::WordCount, false, {}},  // an empty list, the block's last word
      {ModelIdListBit | 4, CModelIdList::ShortCount, true, {}},   // 7 words past the block
      {ModelIdListBit | 0, CModelIdList::WordCount, true, {}},    // 0xFFFF0002 is negative
      {ModelIdListBit | 12, CModelIdList::ShortCount, true, {}},  // -1
      {ModelIdListBit | 12, CModelIdList::WordCount, true, {}},   // 65,535 words
      {ModelIdListBit | 20, CModelIdList::ShortCount, true, {}},  // no room for the count
      {ModelIdListBit | 18, CModelIdList::ShortCount, true, {}},  // the block ends in the head
  };
  for (const Case& c : cases) {
    std::vector<DWORD> read;
    std::string parameter;
    const Zent::CMessageName* error = CheckErrorOf(
        [&] {
          // Construction and reading both stay inside the lambda, so an error from either is
          // caught, and for a sound list the ids are copied out before the list goes away.
          CModelIdList list(block, c.id, c.width);
          for (int i = 0; i < list.Size(); ++i) read.push_back(list[i]);
        },
        &parameter);
    if (c.refused) {
      EXPECT_EQ(&ERR_MX_INVALID_MODEL_FILE, error) << std::hex << c.id;
      // The parameter is the name given to the image, so the message can tell the user which file
      // was refused.
      EXPECT_EQ("ids.zmm", parameter);
    } else {
      EXPECT_EQ(nullptr, error) << std::hex << c.id;
      EXPECT_EQ(c.ids, read) << std::hex << c.id;
    }
  }
  // The empty list is made without a block or an id, for places that have no list to read.
  EXPECT_EQ(0, CModelIdList::Empty().Size());
}
