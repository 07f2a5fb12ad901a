// Positions of the dictionary machine over hand-assembled sections: how
// each kind advances, when a stem counts as completed, the bound on the
// number of positions, their order and their dump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DictionaryMachine.h"
#include "Exception.h"
#include "ModelTestUtil.h"
#include "WordFormsFixture.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

// "cat", "catch" and "co" under an index node of two-symbol labels, "dog"
// in a small node, and "xa", "xab", "xac", "xad" under a run of labels
// that share their first symbol. Small nodes carry a non-zero block number.
std::string StemSection(uint32_t* limitNode = 0) {
  PartAssembler core;
  uint32_t tails = core.SmallNode(1, {{StemWord(1), 0, u""}, {StemWord(1), 0, u"ch"}});
  core.Root('c', core.IndexNode(2, 1, {{u"at", tails}, {u"o", StemWord(1)}}));
  core.Root('d', core.SmallNode(2, {{StemWord(1), 0, u"og"}}));
  core.Root('x', core.IndexNode(2, 1, {{u"a", StemWord(1)}, {u"ab", StemWord(1)}, {u"ac", StemWord(1)},
                                        {u"ad", StemWord(1)}}));
  // A node for the records of the bound: an empty label that completes a
  // stem at once, then a label that does not.
  uint32_t node = core.IndexNode(2, 1, {{u"", StemWord(1)}, {u"q", StemWord(1)}});
  if (limitNode) *limitNode = node;
  core.Root('z', node);
  return core.Build();
}

CSymbolSet Step(const char16_t* symbols, bool listForm = true) {
  CSymbolSet set(listForm);
  for (const char16_t* s = symbols; *s; ++s) set.Add(*s);
  return set;
}

struct Counts {
  int index, smallNodes, smallItems;
  bool completed;
};

Counts CountsOf(const CDictionaryMachine& r) {
  return {r.IndexNodes().GetSize(), r.SmallNodes().GetSize(), r.SmallItems().GetSize(),
          (r.GetFlags() & PositionStemCompleted) != 0};
}

// The record after reading the word one symbol a step.
void Read(const CDictionaryPart* part, const std::u16string& word, CDictionaryMachine& out) {
  CDictionaryMachine current(0);
  CDictionaryMachine::AdvanceRoot(part, current, Step(word.substr(0, 1).c_str()));
  for (size_t i = 1; i < word.size(); ++i) {
    CDictionaryMachine next(0);
    current.AdvanceAll(next, Step(word.substr(i, 1).c_str()));
    current.CopyFrom(next);
  }
  out.CopyFrom(current);
}

}  // namespace

TEST(DictionaryMachine, WordsReadSymbolBySymbol) {
  SectionProcessor p({{DT_Core1, StemSection()}});
  const struct {
    const char16_t* word;
    Counts expected;
  } cases[] = {
      {u"c", {1, 0, 0, false}},     {u"ca", {1, 0, 0, false}},   {u"co", {1, 0, 0, true}},
      {u"cat", {0, 1, 0, true}},    {u"catc", {0, 0, 1, false}}, {u"catch", {0, 0, 1, true}},
      {u"catx", {0, 0, 0, false}},  {u"cats", {0, 0, 0, false}}, {u"d", {0, 1, 0, false}},
      {u"do", {0, 0, 1, false}},    {u"dog", {0, 0, 1, true}},   {u"dogs", {0, 0, 0, false}},
      {u"x", {1, 0, 0, false}},     {u"xa", {1, 0, 0, true}},    {u"xac", {1, 0, 0, true}},
      {u"xaa", {0, 0, 0, false}},   {u"q", {0, 0, 0, false}},    {u"z", {1, 0, 0, true}},
  };
  for (const auto& c : cases) {
    CDictionaryMachine r(0);
    Read(p.Part(DT_Core1), c.word, r);
    Counts got = CountsOf(r);
    std::string name(c.word, c.word + std::char_traits<char16_t>::length(c.word));
    EXPECT_EQ(c.expected.index, got.index) << name;
    EXPECT_EQ(c.expected.smallNodes, got.smallNodes) << name;
    EXPECT_EQ(c.expected.smallItems, got.smallItems) << name;
    EXPECT_EQ(c.expected.completed, got.completed) << name;
  }
}

TEST(DictionaryMachine, SecondSymbolsOfARunAreReadAfterTheFirst) {
  SectionProcessor p({{DT_Core1, StemSection()}});
  CDictionaryMachine xa(0);
  Read(p.Part(DT_Core1), u"xa", xa);
  ASSERT_EQ(1, xa.IndexNodes().GetSize());
  const CIndexNodeState& run = xa.IndexNodes()[0];
  EXPECT_EQ(0, run.first);
  EXPECT_EQ(4, run.end);
  EXPECT_EQ(1, run.k);
  // Only the second symbols b, c, d go on; an a no longer does.
  CDictionaryMachine onA(0), onC(0), onBD(0);
  CDictionaryMachine::Advance(run, onA, Step(u"a"));
  CDictionaryMachine::Advance(run, onC, Step(u"c"));
  CDictionaryMachine::Advance(run, onBD, Step(u"bd"));
  EXPECT_EQ(0, onA.GetPositionCount());
  ASSERT_EQ(1, onC.IndexNodes().GetSize());
  EXPECT_EQ(2, onC.IndexNodes()[0].first);
  EXPECT_EQ(3, onC.IndexNodes()[0].end);
  EXPECT_EQ(2, onC.IndexNodes()[0].k);
  // Two children apart: two positions.
  EXPECT_EQ(2, onBD.IndexNodes().GetSize());
}

TEST(DictionaryMachine, ChildrenAreReadInTheOrderTheyStand) {
  // Under 'a' labels out of order; under 'b' in order, read through a run
  // of two first symbols; under 'c' in order with one symbol each.
  PartAssembler core;
  core.Root('a', core.IndexNode(1, 1, {{u"b", StemWord(1)}, {u"c", StemWord(1)}, {u"b", StemWord(1)}}));
  core.Root('b', core.IndexNode(2, 1, {{u"bx", StemWord(1)}, {u"by", StemWord(1)}, {u"cx", StemWord(1)}}));
  core.Root('c', core.IndexNode(2, 1, {{u"", StemWord(1)}, {u"a", StemWord(1)}, {u"ax", StemWord(1)},
                                        {u"bx", StemWord(1)}, {u"by", StemWord(1)}}));
  SectionProcessor p({{DT_Core1, core.Build()}});
  struct Run {
    int first, end, k;
  };
  const struct {
    std::vector<const char16_t*> steps;
    std::vector<Run> runs;
  } cases[] = {
      // Each b of the unordered node is a run of its own.
      {{u"a", u"b"}, {{0, 1, 1}, {2, 3, 1}}},
      {{u"a", u"c"}, {{1, 2, 1}}},
      // b and c together make one run; its x children are apart.
      {{u"b", u"bc"}, {{0, 3, 1}}},
      {{u"b", u"bc", u"x"}, {{0, 1, 2}, {2, 3, 2}}},
      {{u"b", u"b", u"x"}, {{0, 1, 2}}},
      {{u"b", u"c", u"x"}, {{2, 3, 2}}},
      {{u"c", u"a"}, {{1, 3, 1}}},
      {{u"c", u"a", u"x"}, {{2, 3, 2}}},
      {{u"c", u"b", u"y"}, {{4, 5, 2}}},
      {{u"c", u"d"}, {}},
  };
  for (const auto& c : cases) {
    CDictionaryMachine current(0);
    CDictionaryMachine::AdvanceRoot(p.Part(DT_Core1), current, Step(c.steps[0]));
    for (size_t i = 1; i < c.steps.size(); ++i) {
      CDictionaryMachine next(0);
      current.AdvanceAll(next, Step(c.steps[i]));
      current.CopyFrom(next);
    }
    std::string name;
    for (const char16_t* step : c.steps) name += std::string(step, step + std::char_traits<char16_t>::length(step)) + "/";
    ASSERT_EQ(c.runs.size(), static_cast<size_t>(current.IndexNodes().GetSize())) << name;
    for (size_t i = 0; i < c.runs.size(); ++i) {
      EXPECT_EQ(c.runs[i].first, current.IndexNodes()[i].first) << name;
      EXPECT_EQ(c.runs[i].end, current.IndexNodes()[i].end) << name;
      EXPECT_EQ(c.runs[i].k, current.IndexNodes()[i].k) << name;
    }
  }
}

TEST(DictionaryMachine, RootFollowsOnlyOfferedSymbolsInBothForms) {
  SectionProcessor p({{DT_Core1, StemSection()}});
  // Sixteen alternatives are held in pages; 'd', 'x' and 'z' are not among them.
  const char16_t* many = u"abcefghijklmnopr";
  const struct {
    CSymbolSet input;
    Counts expected;
  } cases[] = {
      {Step(many, true), {1, 0, 0, false}},
      {Step(u"c", false), {1, 0, 0, false}},
      {Step(u"cd"), {1, 1, 0, false}},
      {Step(u"cdxz", false), {3, 1, 0, true}},
      {Step(u"-"), {0, 0, 0, false}},
  };
  ASSERT_FALSE(cases[0].input.IsListForm());
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    CDictionaryMachine r(0);
    CDictionaryMachine::AdvanceRoot(p.Part(DT_Core1), r, cases[i].input);
    Counts got = CountsOf(r);
    EXPECT_EQ(cases[i].expected.index, got.index) << i;
    EXPECT_EQ(cases[i].expected.smallNodes, got.smallNodes) << i;
    EXPECT_EQ(cases[i].expected.completed, got.completed) << i;
  }
}

TEST(DictionaryMachine, RootSmallNodeWithAnEmptyFirstTailIsCompleted) {
  PartAssembler section;
  section.Root('a', section.SmallNode(3, {{StemWord(1), 0, u""}, {StemWord(1), 0, u"n"}}));
  SectionProcessor p({{DT_Core1, section.Build()}});
  CDictionaryMachine r(0);
  CDictionaryMachine::AdvanceRoot(p.Part(DT_Core1), r, Step(u"a"));
  ASSERT_EQ(1, r.SmallNodes().GetSize());
  EXPECT_EQ(DWORD(PositionStemCompleted), r.SmallNodes()[0].flags);
  CDictionaryMachine n(0);
  r.AdvanceAll(n, Step(u"n"));
  ASSERT_EQ(1, n.SmallItems().GetSize());
  EXPECT_EQ(DWORD(PositionStemCompleted), n.SmallItems()[0].flags);
}

TEST(DictionaryMachine, LongTailsAndFrontCodedTails) {
  // Tails past the 20 inline symbols, and tails that share a prefix.
  std::u16string longTail = u"abcdefghijklmnopqrstuvwxy";
  PartAssembler section;
  section.Root('l', section.SmallNode(1, {{StemWord(1), 0, longTail}, {StemWord(1), 24, u"z"}}));
  SectionProcessor p({{DT_Core1, section.Build()}});
  CDictionaryMachine whole(0), sharing(0);
  Read(p.Part(DT_Core1), u"l" + longTail, whole);
  Read(p.Part(DT_Core1), u"l" + longTail.substr(0, 24) + u"z", sharing);
  EXPECT_TRUE(CountsOf(whole).completed);
  EXPECT_TRUE(CountsOf(sharing).completed);
  ASSERT_EQ(1, whole.SmallItems().GetSize());
  EXPECT_EQ(25, whole.SmallItems()[0].tail.GetLength());
  EXPECT_LT(CDictionaryMachine::Compare(whole, sharing), 0) << "y before z at the last symbol";
}

TEST(DictionaryMachine, DamagedSectionsAreCheckErrors) {
  const struct {
    const char* name;
    std::string (*section)();
    const char16_t* word;
  } cases[] = {
      {"a leaf at the root",
       [] {
         PartAssembler s;
         s.Root('a', StemWord(1));
         return s.Build();
       },
       u"a"},
      {"a node under a label read to its end",
       [] {
         PartAssembler s;
         uint32_t below = s.SmallNode(1, {{StemWord(1), 0, u"b"}});
         s.Root('a', s.IndexNode(2, 1, {{u"", below}}));
         return s.Build();
       },
       u"ab"},
      {"a tail sharing more than its predecessor",
       [] {
         PartAssembler s;
         s.Root('a', s.SmallNode(1, {{StemWord(1), 0, u"b"}, {StemWord(1), 5, u"c"}}));
         return s.Build();
       },
       u"ab"},
      {"a node past the zone",
       [] {
         PartAssembler s;
         s.Root('a', 0x10000);
         return s.Build();
       },
       u"a"},
      {"a label width of 3",
       [] {
         PartAssembler s;
         s.Root('a', s.IndexNode(3, 1, {{u"bcd", StemWord(1)}}));
         return s.Build();
       },
       u"a"},
  };
  for (const auto& c : cases) {
    SectionProcessor p({{DT_Core1, c.section()}});
    const Zent::CMessageName* error = CheckErrorOf([&] {
      CDictionaryMachine r(0);
      Read(p.Part(DT_Core1), c.word, r);
    });
    EXPECT_TRUE(error != 0) << c.name;
  }
}

TEST(DictionaryMachine, LimitKeepsOrDropsAsTheCountsSay) {
  uint32_t node = 0;
  std::string section = StemSection(&node);
  SectionProcessor p({{DT_Core1, section}});
  const CDictionaryPart* part = p.Part(DT_Core1);
  const struct {
    int initial, completedIndex, openIndex, smallNodes;
    bool kept;
    int initialAfter, indexAfter;
  } cases[] = {
      // The completed index positions fill the bound: they go, with the initial ones.
      {0, 64, 6, 0, true, 0, 6},
      {2, 64, 6, 0, true, 0, 6},
      {0, 0, 60, 10, true, 0, 54},
      // Room for every index position, or not for the initial ones: dropped.
      {5, 0, 50, 10, false, 0, 0},
      {5, 0, 10, 60, false, 0, 0},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    const auto& c = cases[i];
    CDictionaryMachine r(0);
    for (int n = 0; n < c.initial; ++n) r.AddInitial(part);
    for (int n = 0; n < c.completedIndex; ++n) r.AddIndexNode(part, node, 0, 2, 0);
    for (int n = 0; n < c.openIndex; ++n) r.AddIndexNode(part, node, 1, 2, 0);
    for (int n = 0; n < c.smallNodes; ++n) r.AddSmallNode(part, 0);
    ASSERT_GT(r.GetPositionCount(), 64) << i;
    EXPECT_EQ(c.kept, CDictionaryMachine::Limit(r, 64)) << i;
    if (!c.kept) continue;
    EXPECT_EQ(c.initialAfter, r.Initials().GetSize()) << i;
    EXPECT_EQ(c.indexAfter, r.IndexNodes().GetSize()) << i;
    EXPECT_EQ(c.smallNodes, r.SmallNodes().GetSize()) << i;
  }
  // The first case keeps exactly the positions that were not completed.
  CDictionaryMachine r(0);
  for (int n = 0; n < 64; ++n) r.AddIndexNode(part, node, 0, 2, 0);
  for (int n = 0; n < 6; ++n) r.AddIndexNode(part, node, 1, 2, 0);
  ASSERT_TRUE(CDictionaryMachine::Limit(r, 64));
  EXPECT_EQ(0u, r.GetFlags());
}

TEST(DictionaryMachine, RecordsCompareByCountThenPositionsInOrder) {
  SectionProcessor p({{DT_Core1, StemSection()}});
  const CDictionaryPart* part = p.Part(DT_Core1);
  CDictionaryMachine a(0), b(0), c(0), d(0);
  Read(part, u"cat", a);
  Read(part, u"cat", b);
  Read(part, u"ca", c);
  EXPECT_EQ(0, CDictionaryMachine::Compare(a, b));
  // Index node positions come before small node ones, list by list.
  EXPECT_LT(CDictionaryMachine::Compare(a, c), 0);
  EXPECT_GT(CDictionaryMachine::Compare(c, a), 0);
  // Tails: a prefix first, then by symbol.
  CGString ab(reinterpret_cast<const WORD*>(u"ab"), 2), abc(reinterpret_cast<const WORD*>(u"abc"), 3),
      ac(reinterpret_cast<const WORD*>(u"ac"), 2);
  CDictionaryMachine t1(0), t2(0), t3(0);
  t1.AddSmallItem(part, 0, ab, 1);
  t2.AddSmallItem(part, 0, abc, 1);
  t3.AddSmallItem(part, 0, ac, 1);
  EXPECT_LT(CDictionaryMachine::Compare(t1, t2), 0);
  EXPECT_LT(CDictionaryMachine::Compare(t2, t3), 0);
  d.AddSmallItem(part, 0, ab, 1);
  d.AddSmallItem(part, 0, ab, 1);
  EXPECT_GT(CDictionaryMachine::Compare(d, t3), 0) << "more positions";
}

TEST(DictionaryMachine, DumpNamesEachPositionAndItsFlags) {
  SectionProcessor p({{DT_Core1, StemSection()}});
  const CDictionaryPart* part = p.Part(DT_Core1);
  CDictionaryMachine r(0);
  Read(part, u"xa", r);
  r.AddInitial(part);
  CDictionaryMachine dog(0);
  Read(part, u"dog", dog);
  r.AddSmallItem(part, 0, dog.SmallItems()[0].tail, 2);
  r.AddSmallNode(part, dog.SmallItems()[0].node);
  EXPECT_EQ(std::string("\tInitial state, StemLength = 0\r\n\t\tTrmRsn = 0\r\n"
                        "\tIndex node state, StemLength = 1\r\n\t\tTrmRsn = 2, Stem completed\r\n"
                        "\tSmall index node state\r\n\t\tTrmRsn = 0\r\n"
                        "\tSmall index item state\r\n\t\tTrmRsn = 2, Stem completed\r\n"),
            DumpText([&](Zent::CTextStream& s) { r.Dump(s); }));
}
