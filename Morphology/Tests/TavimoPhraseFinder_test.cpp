// Phrase search over the toy lexicon with small phrase grammars: the slots
// of a text, the structures the chart parser recognises, the phrases each
// yields and the bounds on long and ambiguous texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Languages.h"
#include "MemoryManager.h"
#include "PhraseFixture.h"
#include "TavimoPhraseFinder.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

const uint32_t kNounValue = kNoun;
const uint64_t kNumberCategory = kNumberCategorySet;

typedef std::vector<std::wstring> Texts;

Texts Phrases(CLanguageDictionaries* p, const std::wstring& text) {
  CStringArray out;
  p->FindPhrases(text.c_str(), 0, out);
  Texts texts;
  for (int i = 0; i < out.GetSize(); ++i) texts.push_back(out[i].GetText());
  return texts;
}

// The toy lexicon with a phrase grammar whose top-level nodes are all given.
class GrammarLexicon {
 public:
  explicit GrammarLexicon(const std::vector<PhraseNodeLayout>& nodes, uint16_t language = 1033)
      : m_lexicon(language) {
    UsePhraseGrammar(m_lexicon, nodes);
  }
  Lexicon& lexicon() { return m_lexicon; }
  CLanguageDictionaries* Load() { return m_lexicon.Load(); }

 private:
  Lexicon m_lexicon;
};

}  // namespace

TEST(PhraseFinder, TextsWithoutPhrases) {
  GrammarLexicon g({NounNode(0, 0, false, NounChild(0))});
  CLanguageDictionaries* p = g.Load();
  for (const wchar_t* text : {L"", L"   ", L"\t\x2028", L"qqq zzz", L"walked", L"!?"})
    EXPECT_EQ(Texts(), Phrases(p, text)) << testing::PrintToString(std::wstring(text));
}

TEST(PhraseFinder, PunctuationSlotsSeparateWords) {
  GrammarLexicon g({NounNode(0, 0, false, NounChild(0))});
  CLanguageDictionaries* p = g.Load();
  CPhraseFinder finder{Zent::CPtr<CLanguageDictionaries>(p)};
  CStringArray out;
  // An English comma is attachable punctuation: a slot of its own, between
  // the nouns, which no rule of this grammar accepts.
  finder.Find(L"cats , dogs", out);
  ASSERT_EQ(3, finder.GetSlotCount());
  EXPECT_TRUE(finder.GetSlot(1).punctuation);
  EXPECT_FALSE(finder.GetSlot(0).punctuation);
  EXPECT_EQ((Texts{L"cat", L"dog"}), Phrases(p, L"cats , dogs"));
  EXPECT_EQ((Texts{L"cat", L"cat dog", L"dog"}), Phrases(p, L"cats dogs,"));
}

TEST(PhraseFinder, AgreeingChildInTheLemmasForm) {
  struct Row {
    const char* what;
    PhraseNodeLayout node;
    std::wstring text;
    Texts phrases;
  } rows[] = {
      // The lemma of the head; the child agrees with it in number.
      {"agreeing", NounNode(0, 0, false, NounChild(0)), L"cats dogs", {L"cat", L"cat dog", L"dog"}},
      {"required child", NounNode(0, 0, true, NounChild(0)), L"cats dogs", {L"cat dog"}},
      // The child as its own node gives it: a reading core, as written.
      {"as written", NounNode(0, 0, true, NounChild(2)), L"cats dogs", {L"cats dog"}},
      // Its own value less the free number: every noun form of its lexeme.
      {"own value", NounNode(0, 0, true, [] {
         PhraseConditionLayout c = NounChild(1, 0);
         c.freeSet = kNumberCategory;
         return c;
       }()),
       L"cats dogs", {L"cat dog", L"cats dog"}},
      // Either side, in both orders.
      {"either side", NounNode(0, 2, false, NounChild(0)), L"cats dogs", {L"cat", L"cat dog", L"dog", L"dog cat"}},
      // Only after the head.
      {"after", NounNode(0, 1, true, NounChild(0)), L"cats dogs", {L"cat dog"}},
      // An omitted child adds no words: the two-word core gives one word.
      {"omitted", NounNode(0, 0, true, [] {
         PhraseConditionLayout c = NounChild(0);
         c.omitted = true;
         return c;
       }()),
       L"cats dogs", {L"dog"}},
      // The head's kinds on a single word: lemma, lemma value forms, as written.
      {"lemma", NounNode(0, 0, false, NounChild(0)), L"cats", {L"cat"}},
      {"lemma value forms", [] {
         PhraseNodeLayout n = NounNode(1, 0, false, NounChild(0));
         n.freeSet = kNumberCategory;
         return n;
       }(),
       L"cats", {L"cat", L"cats"}},
      {"head as written", NounNode(2, 0, false, NounChild(0)), L"cats", {L"cats"}},
  };
  for (const Row& r : rows) {
    GrammarLexicon g({r.node});
    EXPECT_EQ(r.phrases, Phrases(g.Load(), r.text)) << r.what;
  }
}

TEST(PhraseFinder, TwoRequiredRulesNeedThreeWords) {
  PhraseNodeLayout node = NounNode(0, 0, true, NounChild(0));
  node.groups.push_back({NounChild(0)});
  node.groupHeads.push_back(PhraseGroupHead());
  node.groupHeads[1].direction = 1;
  node.required = 3;
  GrammarLexicon g({node});
  CLanguageDictionaries* p = g.Load();
  EXPECT_EQ(Texts(), Phrases(p, L"cats dogs"));
  EXPECT_EQ(Texts{L"cat dog zebra"}, Phrases(p, L"cats dogs zebras"));
}

TEST(PhraseFinder, FrenchElisionGivesBothReadings) {
  GrammarLexicon g({NounNode(0, 0, false, NounChild(0))}, LangInfo::GetId("FrenchStandard"));
  Lexicon& lexicon = g.lexicon();
  lexicon.extraSymbols = u"'";
  lexicon.Part(3).push_back({u"l", LG0, LPN});
  lexicon.Part(3).push_back({u"homme", LG0, LPN});
  lexicon.Part(3).push_back({u"l'homme", LG0, LPN});
  CLanguageDictionaries* p = lexicon.Load();
  CPhraseFinder finder{Zent::CPtr<CLanguageDictionaries>(p)};
  CStringArray out;
  finder.Find(L"l'homme", out);
  ASSERT_EQ(3, finder.GetSlotCount());
  struct {
    const wchar_t* text;
    int start, end;
  } slots[] = {{L"l", 0, 0}, {L"homme", 0, 1}, {L"l'homme", -2, 0}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(std::wstring(slots[i].text), finder.GetSlot(i).text.GetText());
    EXPECT_EQ(slots[i].start, finder.GetSlot(i).startOffset);
    EXPECT_EQ(slots[i].end, finder.GetSlot(i).endOffset);
  }
  Texts texts;
  for (int i = 0; i < out.GetSize(); ++i) texts.push_back(out[i].GetText());
  EXPECT_EQ((Texts{L"homme", L"l", L"l homme", L"l'homme"}), texts);
}

TEST(PhraseFinder, LongTextsStaySortedAndBounded) {
  // Any noun takes a noun phrase on its left, over and over. The node may be
  // embedded and keeps its head as written, so its readings are consumed:
  // children are always cores of the node.
  PhraseNodeLayout node = NounNode(2, 0, false, NounChild(2, 0));
  node.embedded = true;
  GrammarLexicon g({node});
  CLanguageDictionaries* p = g.Load();
  std::wstring text;
  const wchar_t* words[] = {L"cat", L"zebras", L"cats", L"zebra"};
  for (int i = 0; i < 15; ++i) text += std::wstring(words[i % 4]) + L" ";
  Texts phrases = Phrases(p, text);
  Texts sorted = phrases;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  EXPECT_EQ(sorted, phrases);
  size_t longest = 0;
  for (const std::wstring& phrase : phrases)
    longest = std::max<size_t>(longest, std::count(phrase.begin(), phrase.end(), L' ') + 1);
  EXPECT_EQ(10u, longest);
  EXPECT_NE(phrases.end(),
            std::find(phrases.begin(), phrases.end(), L"zebras cats zebra cat zebras cats zebra cat zebras cats"));
  // The cached children's phrases come from the arena, well within its limit.
  CPhraseFinder finder{Zent::CPtr<CLanguageDictionaries>(p)};
  CStringArray out;
  finder.Find(text.c_str(), out);
  EXPECT_EQ(static_cast<int>(phrases.size()), out.GetSize());
  EXPECT_GT(finder.GetArenaTotal(), 0);
  EXPECT_LE(finder.GetArenaTotal(), PhraseArenaLimit);
}

TEST(PhraseFinder, CoreBudgetBoundsManyWords) {
  // A repeatable rule takes noun after noun on the left, each step adding
  // the core with its old child too; the required verb never comes, so
  // nothing is complete and only the parsing works.
  PhraseConditionLayout noun = NounChild(0, 0);
  noun.boolByte = 1;
  PhraseNodeLayout node = NounNode(0, 0, false, noun);
  PhraseConditionLayout verb;
  verb.includes = {kVerb, 0};
  node.groups.push_back({verb});
  node.groupHeads.push_back(PhraseGroupHead());
  node.groupHeads[1].direction = 1;
  node.required = 2;
  GrammarLexicon g({node});
  CLanguageDictionaries* p = g.Load();
  std::wstring many;
  for (int i = 0; i < 300; ++i) many += i % 2 ? L"cats " : L"zebra ";
  CPhraseFinder finder{Zent::CPtr<CLanguageDictionaries>(p)};
  CStringArray out;
  finder.Find(many.c_str(), out);
  EXPECT_EQ(0, out.GetSize());
  // 300 readings, then each pass stops once it has made 1,500 cores (a
  // repeatable rule may add two at its last step).
  EXPECT_GE(finder.GetCoreCount(), 300 + PhraseCoresPerPass);
  EXPECT_LE(finder.GetCoreCount(), 300 + 2 * (PhraseCoresPerPass + 2));
}

TEST(PhraseFinder, AnyTypedTextGivesAnAnswer) {
  PhraseNodeLayout node = NounNode(0, 2, false, NounChild(0));
  node.embedded = true;
  GrammarLexicon g({node});
  CLanguageDictionaries* p = g.Load();
  const std::wstring frequent = L"catdogsfox '-.,!?\xAB\xBB\x2028\t\xAC/0123MDCLXVI\xFFFD";
  std::mt19937 random(53);
  for (int round = 0; round < 100; ++round) {
    std::wstring text;
    int length = static_cast<int>(random() % 120);
    for (int i = 0; i < length; ++i)
      text.push_back(random() % 4 ? frequent[random() % frequent.size()] : static_cast<wchar_t>(1 + random() % 0x10FFFF));
    Texts phrases = Phrases(p, text);
    EXPECT_TRUE(std::is_sorted(phrases.begin(), phrases.end())) << round;
  }
  // A line of 100,000 characters.
  std::wstring line;
  while (line.size() < 100000) line += L"cats dogs ";
  EXPECT_FALSE(Phrases(p, line).empty());
}

TEST(PhraseFinder, OtherThreadsKeepTheirMemoryManager) {
  GrammarLexicon g({NounNode(0, 0, false, NounChild(0))});
  CLanguageDictionaries* p = g.Load();
  static Zent::IMemoryManager* inside;
  static Zent::IMemoryManager* other;
  inside = other = reinterpret_cast<Zent::IMemoryManager*>(1);
  struct Spy {
    static void forms(CLanguageData& processor, const wchar_t* text, DWORD flags, CFormArray& out) {
      inside = Zent::GetCurrentMemoryManager();
      std::thread([] { other = Zent::GetCurrentMemoryManager(); }).join();
      AnalysedForms(processor, text, flags, out);
    }
  };
  CAnalysisStages spies = {};
  spies.lexicalForms = &Spy::forms;
  StageSpies spy({p}, spies);
  CPhraseFinder finder{Zent::CPtr<CLanguageDictionaries>(p)};
  CStringArray out;
  finder.Find(L"cats", out);
  EXPECT_EQ(static_cast<Zent::IMemoryManager*>(&finder), inside);
  EXPECT_EQ(nullptr, other);
  EXPECT_EQ(nullptr, Zent::GetCurrentMemoryManager());
}

TEST(PhraseFinder, WordPoolIsSharedSafely) {
  std::atomic<int> mismatches(0);
  std::vector<std::thread> threads;
  const Zent::CUnicodeString* first = PoolPhraseWord(Zent::CUnicodeString(L"pooled-0"));
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&mismatches, first, t] {
      for (int i = 0; i < 2000; ++i) {
        wchar_t text[32];
        swprintf(text, 32, L"pooled-%d", (i * (t + 1)) % 500);
        const Zent::CUnicodeString* word = PoolPhraseWord(Zent::CUnicodeString(text));
        if (*word != Zent::CUnicodeString(text)) ++mismatches;
        if (PoolPhraseWord(Zent::CUnicodeString(L"pooled-0")) != first) ++mismatches;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(0, mismatches.load());
}
