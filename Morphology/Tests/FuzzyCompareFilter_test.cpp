// The whole-word fuzzy search: the error limit by pattern length, the
// distance of the bit-parallel matcher against the textbook alignment
// table, and the forms found in a dictionary against every word the
// dictionary holds.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FormsFixture.h"
#include "FuzzyCompareFilter.h"
#include "FuzzyTestUtil.h"
#include "ModelTestUtil.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

Zent::CUnicodeString wide(const std::u16string& text) {
  return Zent::CUnicodeString(std::wstring(text.begin(), text.end()).c_str());
}

// The matcher stepped over a word: its distance, -1 for no match.
int matchDistance(const std::u16string& pattern, const std::u16string& word) {
  CFuzzyComparePattern compare(static_cast<int>(pattern.size()));
  compare.Add(wide(pattern));
  CFuzzyMatchState state;
  state.Init();
  for (char16_t c : word) {
    if (!state.Step(compare, c)) return -1;
  }
  return state.Distance(compare);
}

int maxErrors(int length) { return CFuzzyComparePattern(length).GetMaxErrors(); }

std::u16string randomWord(std::mt19937& random, int maxLength, int letters) {
  std::u16string w(std::uniform_int_distribution<int>(0, maxLength)(random), u'a');
  for (char16_t& c : w) c = static_cast<char16_t>(u'a' + std::uniform_int_distribution<int>(0, letters - 1)(random));
  return w;
}

TEST(FuzzyComparePattern, ErrorLimitByLength) {
  const std::pair<int, int> rows[] = {{0, 0}, {1, 1}, {5, 1}, {6, 2}, {10, 2}, {11, 3}, {63, 3}};
  for (const auto& r : rows) EXPECT_EQ(r.second, maxErrors(r.first)) << r.first;
}

TEST(FuzzyComparePattern, LengthOutsideTheTableAndTextOfAnotherLengthAreInternalErrors) {
  // The report is the logged line "Assertion false in function ..." read back.
  EXPECT_EQ("CFuzzyComparePattern", FailedIn([] { CFuzzyComparePattern pattern(64); }));
  EXPECT_EQ("CFuzzyComparePattern", FailedIn([] { CFuzzyComparePattern pattern(-1); }));
  EXPECT_EQ("Add", FailedIn([] {
              CFuzzyComparePattern pattern(5);
              pattern.Add(L"abcd");
            }));
}

TEST(FuzzyCompareMatcher, DistanceTable) {
  struct Row {
    const char16_t* pattern;
    const char16_t* word;
    int distance;
  };
  const Row rows[] = {
      {u"abcdef", u"abcdef", 0},   {u"abcdef", u"abdcef", 1},     {u"abcdef", u"abcdf", 1},
      {u"abcdef", u"abcdefg", 1},  {u"abcdef", u"abcdefgh", 2},   {u"abcdef", u"axcxef", 2},
      {u"abcdef", u"xxxdef", -1},  {u"abcdef", u"bacdef", 1},     {u"abcdef", u"abcdfe", 1},
      {u"xxxxxxxxxca", u"xxxxxxxxxabc", 3},  // a swapped pair is not edited again
      {u"abc", u"", -1},           {u"a", u"", 1},                {u"", u"", 0},
      {u"", u"a", -1},             {u"abcde", u"abcdefghij", -1},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.distance, matchDistance(r.pattern, r.word))
        << "pattern " << Narrow(wide(r.pattern)) << " word " << Narrow(wide(r.word));
  }
}

TEST(FuzzyCompareMatcher, AgreesWithTheAlignmentTableOnRandomPairs) {
  std::mt19937 random(1234);
  int compared = 0, matched = 0;
  for (int n = 0; n < 12000; ++n) {
    // Few letters, so that swaps and repeats are common.
    std::u16string pattern = randomWord(random, 14, n % 2 ? 3 : 5);
    std::u16string word = randomWord(random, 16, n % 2 ? 3 : 5);
    if (n % 3 == 0) {
      word = pattern;
      for (int e = std::uniform_int_distribution<int>(0, 3)(random); e > 0 && !word.empty(); --e) {
        size_t at = std::uniform_int_distribution<size_t>(0, word.size() - 1)(random);
        switch (std::uniform_int_distribution<int>(0, 3)(random)) {
          case 0: word.erase(at, 1); break;
          case 1: word.insert(at, 1, u'c'); break;
          case 2: word[at] = u'e'; break;
          default: if (at + 1 < word.size()) std::swap(word[at], word[at + 1]);
        }
      }
    }
    int osa = OsaDistance(pattern, word);
    int expected = osa <= maxErrors(static_cast<int>(pattern.size())) ? osa : -1;
    ASSERT_EQ(expected, matchDistance(pattern, word)) << Narrow(wide(pattern)) << " / " << Narrow(wide(word));
    ++compared;
    matched += expected >= 0;
  }
  EXPECT_GT(matched, compared / 5);
}

// The walks step each arc's state from its node's into a scratch state,
// either from the state itself or through the steps made once for all the
// node's arcs; a symbol of no pattern position may end the step before it
// writes. Either way the verdict and the levels are those of the plain step
// of a copy, on patterns of every limit and words of letters in and out of
// the pattern.
TEST(FuzzyCompareMatcher, StepsFromAStateAreTheStepOfItsCopy) {
  std::mt19937 random(99);
  int steps = 0, endedEarly = 0, livedOnAStranger = 0;
  for (int n = 0; n < 4000; ++n) {
    std::u16string pattern = randomWord(random, 14, 4);
    std::u16string word = randomWord(random, 16, 6);
    const std::string where = Narrow(wide(pattern)) + " / " + Narrow(wide(word));
    CFuzzyComparePattern compare(static_cast<int>(pattern.size()));
    compare.Add(wide(pattern));
    CFuzzyMatchState state, scratch, arc;
    state.Init();
    // Levels above the limit are never stepped: a scratch keeps the start's.
    scratch.Init();
    arc.Init();
    for (size_t k = 0; k < word.size(); ++k) {
      const char16_t c = word[k];
      CFuzzyMatchState copy = state;
      bool alive = copy.Step(compare, c);
      ASSERT_EQ(alive, scratch.StepFrom(state, compare, c)) << where << " at " << k;
      ASSERT_EQ(alive, CFuzzyMatchSteps(state, compare).Step(arc, c)) << where << " at " << k;
      ++steps;
      bool stranger = compare.GetMask(c) == 0;
      if (!alive) {
        endedEarly += stranger;
        break;
      }
      livedOnAStranger += stranger;
      for (int i = 0; i < FuzzyLevels; ++i) {
        ASSERT_EQ(copy.r[i], scratch.r[i]) << where << " at " << k << " level " << i;
        ASSERT_EQ(copy.t[i], scratch.t[i]) << where << " at " << k << " level " << i;
        ASSERT_EQ(copy.r[i], arc.r[i]) << where << " at " << k << " level " << i;
        ASSERT_EQ(copy.t[i], arc.t[i]) << where << " at " << k << " level " << i;
      }
      state = k % 2 ? scratch : arc;
    }
  }
  EXPECT_GT(endedEarly, steps / 50);
  EXPECT_GT(livedOnAStranger, steps / 50);
}

// The memo keeps a list per state, whatever word of the state tells two
// apart, through as many states as a long search meets (its table grows
// many times over); a state not added is not found.
TEST(FuzzyInflexionMemo, EveryStateKeepsItsOwnEndingsAsTheTableGrows) {
  std::vector<CFuzzyMatchState> states;
  CFuzzyMatchState start;
  start.Init();
  states.push_back(start);
  // Neighbours of the start, each a single bit away in a single word.
  for (int word = 0; word < 2 * FuzzyLevels; ++word) {
    for (int bit = 0; bit < 64; bit += 7) {
      CFuzzyMatchState s = start;
      ULONGLONG& w = word < FuzzyLevels ? s.r[word] : s.t[word - FuzzyLevels];
      w ^= 1ull << bit;
      states.push_back(s);
    }
  }
  std::mt19937_64 random(7);
  while (states.size() < 5000) {
    CFuzzyMatchState s;
    for (int i = 0; i < FuzzyLevels; ++i) {
      s.r[i] = random() & random();
      s.t[i] = random() & random() & random();
    }
    states.push_back(s);
  }
  CFuzzyInflexionMemo memo;
  for (size_t k = 0; k < states.size(); ++k) {
    ASSERT_EQ(nullptr, memo.Find(states[k])) << k;
    CFuzzyInflexionMemo::Ending ending = {{static_cast<DWORD>(k), 0, 0}, static_cast<int>(k % 4)};
    memo.Add(states[k]).push_back(ending);
    // A state added again is the same list.
    ASSERT_EQ(1u, memo.Add(states[k]).size()) << k;
  }
  for (size_t k = 0; k < states.size(); ++k) {
    const CFuzzyInflexionMemo::Endings* endings = memo.Find(states[k]);
    ASSERT_NE(nullptr, endings) << k;
    ASSERT_EQ(1u, endings->size()) << k;
    EXPECT_EQ(static_cast<DWORD>(k), (*endings)[0].inflexion.id0) << k;
    EXPECT_EQ(static_cast<int>(k % 4), (*endings)[0].distance) << k;
  }
  CFuzzyMatchState unseen = start;
  unseen.t[FuzzyLevels - 1] = 3;
  EXPECT_EQ(nullptr, memo.Find(unseen));
}

// The texts and distances of the forms found.
std::set<std::pair<std::u16string, int>> found(CLanguageDictionaries& processor, const std::u16string& pattern) {
  CFuzzyFormArray matches;
  FindFuzzyForms(processor, reinterpret_cast<const WORD*>(pattern.data()), static_cast<int>(pattern.size()), matches);
  std::set<std::pair<std::u16string, int>> texts;
  for (int i = 0; i < matches.GetSize(); ++i) {
    const CWideWord& body = matches[i].form->GetBody();
    texts.insert({std::u16string(body.GetText(), body.GetText() + body.GetTextLength()), matches[i].distance});
  }
  return texts;
}

std::set<std::pair<std::u16string, int>> bruteForce(const std::set<std::u16string>& words,
                                                    const std::u16string& pattern) {
  std::set<std::pair<std::u16string, int>> texts;
  for (const std::u16string& w : words) {
    int d = OsaDistance(pattern, w);
    if (d <= maxErrors(static_cast<int>(pattern.size()))) texts.insert({w, d});
  }
  return texts;
}

TEST(FindFuzzyForms, FormsOfStemAndEndingAreEveryWordWithinTheLimit) {
  FuzzyLexicon lexicon(DefaultFuzzyStems(), {{u"zebra", LG0}});
  // The words themselves, misspellings of them and words of no stem.
  std::vector<std::u16string> patterns;
  for (const std::u16string& w : lexicon.Words()) patterns.push_back(w);
  const char16_t* typed[] = {u"cta", u"cats", u"catss", u"dgo", u"walkde", u"talking", u"tlaking", u"carrys",
                             u"crad", u"cared", u"caer", u"hous", u"houses", u"zebar", u"zebras", u"nato",
                             u"cab", u"cabs", u"cating", u"walkeding", u"x", u"q", u"wakling"};
  for (const char16_t* t : typed) patterns.push_back(t);
  for (const std::u16string& p : patterns) {
    std::set<std::pair<std::u16string, int>> expected = bruteForce(lexicon.Words(), p);
    EXPECT_EQ(expected, found(*lexicon, p)) << Narrow(wide(p));
  }
  // The stem without bit 27 and an ending its class refuses give nothing.
  for (const auto& f : found(*lexicon, u"cab")) EXPECT_NE(u"cab", f.first);
  EXPECT_EQ(0u, found(*lexicon, u"walkeding").count({u"walkeding", 0}));
}

TEST(FindFuzzyForms, StemsEndingInOneStateEachGetTheirEndingsInTheWalksOrder) {
  // Read against xalked, talk and walk end in one matcher state, and so
  // does walk again in the second section: each gets its ending, core's
  // stems in the trie's order first.
  FuzzyLexicon lexicon(DefaultFuzzyStems(), {{u"walk", LG1}});
  const std::u16string pattern = u"xalked";
  CFuzzyFormArray matches;
  FindFuzzyForms(*lexicon, reinterpret_cast<const WORD*>(pattern.data()), static_cast<int>(pattern.size()), matches);
  std::vector<std::pair<std::u16string, int>> got;
  for (int i = 0; i < matches.GetSize(); ++i) {
    const CWideWord& body = matches[i].form->GetBody();
    got.push_back({std::u16string(body.GetText(), body.GetText() + body.GetTextLength()), matches[i].distance});
  }
  const std::vector<std::pair<std::u16string, int>> expected = {{u"talked", 1}, {u"walked", 1}, {u"walked", 1}};
  EXPECT_EQ(expected, got);
}

// Rhyming stems leave the same matcher state for their endings: each one
// still gets its own forms, in the walk's order (stems in trie order, each
// bare stem before its endings in theirs), whichever stem reached a state
// first. Before "baitng" bass and cat match alike and differ only in the
// swap they leave open (cating is 2 edits, bassing none within the limit).
// The periphery's stems come after the core's.
TEST(FindFuzzyForms, RhymingStemsInWalkOrderAgainstTheAlignmentTable) {
  const std::vector<std::u16string> core = {u"bass", u"bat", u"cat", u"hat", u"mat", u"rat", u"tab"};
  const std::vector<std::u16string> periphery = {u"gat", u"pat"};
  std::vector<FuzzyStem> coreStems, peripheryStems;
  for (const std::u16string& s : core) coreStems.push_back({s, LG1});
  for (const std::u16string& s : periphery) peripheryStems.push_back({s, LG1});
  FuzzyLexicon lexicon(coreStems, peripheryStems);
  std::vector<std::u16string> rhymes = core;
  rhymes.insert(rhymes.end(), periphery.begin(), periphery.end());
  const char16_t* patterns[] = {u"xating", u"cating", u"ats", u"mtaing", u"rated", u"bta", u"hatsx", u"zats",
                                u"tabed", u"abts", u"atbing", u"baitng"};
  for (const char16_t* p : patterns) {
    std::vector<std::pair<std::u16string, int>> expected;
    for (const std::u16string& stem : rhymes) {
      for (const std::u16string& ending : FuzzyEndings(LG1)) {
        int d = OsaDistance(p, stem + ending);
        if (d <= maxErrors(static_cast<int>(std::u16string(p).size()))) expected.push_back({stem + ending, d});
      }
    }
    CFuzzyFormArray matches;
    FindFuzzyForms(*lexicon, reinterpret_cast<const WORD*>(p), static_cast<int>(std::u16string(p).size()), matches);
    std::vector<std::pair<std::u16string, int>> walked;
    for (int i = 0; i < matches.GetSize(); ++i) {
      const CWideWord& body = matches[i].form->GetBody();
      walked.push_back({std::u16string(body.GetText(), body.GetText() + body.GetTextLength()), matches[i].distance});
    }
    EXPECT_EQ(expected, walked) << Narrow(wide(p));
  }
}

TEST(FindFuzzyForms, WithoutAnInflexionSectionOnlyWholeStemsMatch) {
  FuzzyLexiconOptions options;
  options.directInflexions = false;
  FuzzyLexicon lexicon(DefaultFuzzyStems(), {}, options);
  std::set<std::pair<std::u16string, int>> cats = {{u"cat", 1}}, walked = {{u"walk", 2}};
  EXPECT_EQ(cats, found(*lexicon, u"cats"));
  EXPECT_EQ(walked, found(*lexicon, u"walked"));
}

}  // namespace
