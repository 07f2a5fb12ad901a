// Single-word suggestions: the collection's weights and order, each
// strategy over a toy dictionary, the limits and the request flags, and the
// typed word of a processor whose bonuses pass 100.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "FormsFixture.h"
#include "FuzzyTestUtil.h"
#include "SuggestGenerator.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

typedef std::vector<std::pair<std::wstring, int>> Results;

// Through the processor's operation.
Results suggest(CLanguageDictionaries& processor, const std::wstring& word, DWORD flags = 0, int maximum = 20) {
  CStringArray texts;
  Zent::CArray<int> weights;
  processor.Suggest(word.c_str(), flags, maximum, texts, &weights);
  EXPECT_EQ(texts.GetSize(), weights.GetSize());
  Results results;
  for (int i = 0; i < texts.GetSize(); ++i) results.push_back({Wide(texts[i]), weights[i]});
  return results;
}

int weightOf(const Results& results, const std::wstring& text) {
  for (const auto& r : results) {
    if (r.first == text) return r.second;
  }
  return -1;
}

bool has(const Results& results, const std::wstring& text) { return weightOf(results, text) >= 0; }

// The level a weight was given at (-1 for none).
int levelOf(int weight) { return weight < 0 ? -2 : weight / 100 - 1; }

std::vector<FuzzyStem> stems() {
  std::vector<FuzzyStem> s = DefaultFuzzyStems();
  for (const char16_t* t :
       {u"do", u"gcat", u"x-yz", u"xy-z", u"ab-cd", u"ab", u"cd", u"fox", u"box", u"fox\u00acbox"})
    s.push_back({t, LG2});
  FuzzyStem rare = {u"cow", LG0};
  rare.confidence = 2;  // bonus 50
  s.push_back(rare);
  return s;
}

class Suggestions : public ::testing::Test {
 protected:
  Suggestions() : lexicon(stems()) {}
  FuzzyLexicon lexicon;
};

TEST(SuggestVariants, WeightsAndOrder) {
  CSuggestVariants variants(10);
  variants.AddVariant(CWideWord(L"abc"), 1, 100);  // 200
  variants.AddVariant(CWideWord(L"ab"), 1, 100);   // 200: before its extension
  variants.AddVariant(CWideWord(L"b"), 0, 60);     // 140
  variants.AddVariant(CWideWord(L"b"), 1, 100);    // 200: not smaller, kept 140
  variants.AddVariant(CWideWord(L"c"), 2, 50);     // 350
  variants.AddVariant(CWideWord(L"c"), 1, 0);      // 300: smaller, taken
  variants.AddVariant(CWideWord(L"\u00e9"), 1, 100);  // 200: after "ab" and "abc" by code unit
  variants.AddVariant(CWideWord(L"self"), -1, 100);   // 0
  CStringArray texts;
  Zent::CArray<int> weights;
  variants.GetResult(texts, weights);
  Results expected = {{L"self", 0}, {L"b", 140}, {L"ab", 200}, {L"abc", 200}, {L"\u00e9", 200}, {L"c", 300}};
  Results got;
  for (int i = 0; i < texts.GetSize(); ++i) got.push_back({Wide(texts[i]), weights[i]});
  EXPECT_EQ(expected, got);
}

TEST(SuggestVariants, ScoresOutsideZeroToAHundredCountAsTheirBound) {
  CSuggestVariants variants(5);
  variants.AddVariant(CWideWord(L"a"), -1, 200);
  variants.AddVariant(CWideWord(L"b"), 1, -30);
  CStringArray texts;
  Zent::CArray<int> weights;
  variants.GetResult(texts, weights);
  ASSERT_EQ(2, texts.GetSize());
  EXPECT_EQ(0, weights[0]);
  EXPECT_EQ(300, weights[1]);
  EXPECT_EQ("addVariant", FailedIn([] { CSuggestVariants(1).addVariant(CWideWord(L"x"), -1); }));
}

TEST(SuggestVariants, AtMostTheMaximumCount) {
  CSuggestVariants none(0), two(2);
  for (const wchar_t* t : {L"a", L"b", L"c"}) {
    none.AddVariant(CWideWord(t), 1, 100);
    two.AddVariant(CWideWord(t), 1, 100);
  }
  CStringArray texts;
  Zent::CArray<int> weights;
  none.GetResult(texts, weights);
  EXPECT_EQ(0, texts.GetSize());
  two.GetResult(texts, weights);
  EXPECT_EQ(2, texts.GetSize());
}

TEST_F(Suggestions, AKnownWordComesFirstThenItsOtherLetterCases) {
  Results r = suggest(*lexicon, L"house");
  ASSERT_GE(r.size(), 3u);
  EXPECT_EQ(std::make_pair(std::wstring(L"house"), 0), r[0]);
  EXPECT_EQ(std::make_pair(std::wstring(L"HOUSE"), 100), r[1]);
  EXPECT_EQ(std::make_pair(std::wstring(L"House"), 100), r[2]);
  EXPECT_EQ(200, weightOf(r, L"houses"));
  // A smaller bonus weighs more at the same level.
  EXPECT_EQ(250, weightOf(suggest(*lexicon, L"cowx"), L"cow"));
}

TEST_F(Suggestions, MisspellingsWithinTheLimitInTheTypedLetterCase) {
  Results r = suggest(*lexicon, L"hosue");
  EXPECT_EQ(200, weightOf(r, L"house"));
  EXPECT_FALSE(has(r, L"houses")) << "two errors in five letters";
  EXPECT_EQ(200, weightOf(suggest(*lexicon, L"Hosue"), L"House"));
  // The stem without bit 27 is never proposed.
  EXPECT_FALSE(has(suggest(*lexicon, L"cabs"), L"cab"));
  EXPECT_TRUE(has(suggest(*lexicon, L"cabs"), L"cats"));
}

TEST_F(Suggestions, TwoWordsWrittenTogether) {
  EXPECT_EQ(200, weightOf(suggest(*lexicon, L"catdog"), L"cat dog"));
  // Six letters: only 3 + 3; five letters: never.
  EXPECT_TRUE(has(suggest(*lexicon, L"dogcat"), L"dog cat"));
  EXPECT_FALSE(has(suggest(*lexicon, L"dogcat"), L"do gcat"));
  EXPECT_FALSE(has(suggest(*lexicon, L"catdo"), L"cat do"));
}

TEST_F(Suggestions, Hyphens) {
  Results r = suggest(*lexicon, L"cat-dog");
  EXPECT_EQ(200, weightOf(r, L"cat dog"));
  EXPECT_EQ(200, weightOf(r, L"cat \u2014 dog"));
  Results doubled = suggest(*lexicon, L"cat--dog");
  EXPECT_EQ(300 + 100 - 200 / 3, weightOf(doubled, L"cat dog"));
  // A hyphen at the end: the piece with the separator after it, and the
  // word without the hyphen.
  Results trailing = suggest(*lexicon, L"dog-");
  EXPECT_EQ(200 + 100 - 100 / 2, weightOf(trailing, L"dog "));
  EXPECT_EQ(200, weightOf(trailing, L"dog"));
  // Inserted (the fuzzy search off, which finds them too): the first part
  // keeps a letter, the second two; one more level than hyphens removed.
  EXPECT_EQ(200, weightOf(suggest(*lexicon, L"xyz", SF_NoFuzzy), L"x-yz"));
  EXPECT_FALSE(has(suggest(*lexicon, L"xyz", SF_NoFuzzy), L"xy-z"));
  EXPECT_EQ(200, weightOf(suggest(*lexicon, L"abcd", SF_NoFuzzy), L"ab-cd"));
  EXPECT_EQ(300, weightOf(suggest(*lexicon, L"a-bcd", SF_NoFuzzy), L"ab-cd"));
}

TEST_F(Suggestions, Punctuation) {
  EXPECT_EQ(200, weightOf(suggest(*lexicon, L"cat,dog"), L"cat, dog"));
  EXPECT_EQ(200 + 100 - (100 - 1) / 2, weightOf(suggest(*lexicon, L",dog"), L", dog"));
  EXPECT_EQ(200, weightOf(suggest(*lexicon, L"cat?dog"), L"cat? dog"));
}

TEST_F(Suggestions, LimitsAndFlags) {
  EXPECT_TRUE(suggest(*lexicon, L"house", 0, 0).empty());
  EXPECT_TRUE(suggest(*lexicon, std::wstring(81, L'a')).empty());
  EXPECT_TRUE(has(suggest(*lexicon, L"hosue"), L"house"));
  EXPECT_TRUE(suggest(*lexicon, L"hosue", SF_NoFuzzy).empty());
  EXPECT_TRUE(suggest(*lexicon, L"house", SF_NoFuzzy).empty());
  EXPECT_FALSE(has(suggest(*lexicon, L"catdog", SF_NoSplit), L"cat dog"));
  EXPECT_FALSE(has(suggest(*lexicon, L"cat-dog", SF_NoHyphenToSpace), L"cat dog"));
  EXPECT_FALSE(has(suggest(*lexicon, L"cat-dog", SF_NoHyphenToDash), L"cat \u2014 dog"));
  EXPECT_FALSE(has(suggest(*lexicon, L"xyz", SF_NoHyphens | SF_NoFuzzy), L"x-yz"));
  EXPECT_FALSE(has(suggest(*lexicon, L"cat,dog", SF_NoPunctuation), L"cat, dog"));
  // Fuzzy results stop once the collection holds more than asked.
  EXPECT_EQ(2u, suggest(*lexicon, L"cat", 0, 2).size());
}

// More matches than asked for: those of one distance enter by bonus, so a
// common word late in the dictionary is not crowded out by rare ones.
TEST(SuggestionsBeyondTheMaximum, EqualDistancesEnterMostTrustedFirst) {
  std::vector<FuzzyStem> stems = {{u"bog", LG2}, {u"cot", LG2}, {u"dog", LG2}, {u"cogs", LG2}};
  stems[0].confidence = stems[1].confidence = 3;  // bonus 30
  stems[3].confidence = 1;                        // 70
  FuzzyLexicon lexicon(stems);
  // One asked for: the fuzzy strategy stops at two texts.
  EXPECT_EQ((Results{{L"dog", 200}}), suggest(*lexicon, L"cog", SF_NoSplit, 1));
  EXPECT_EQ((Results{{L"dog", 200}, {L"cogs", 230}}), suggest(*lexicon, L"cog", SF_NoSplit, 2));
  // All of them when they fit, in weight order whatever the bonus order.
  EXPECT_EQ((Results{{L"dog", 200}, {L"cogs", 230}, {L"bog", 270}, {L"cot", 270}}),
            suggest(*lexicon, L"cog", SF_NoSplit, 20));
}

TEST_F(Suggestions, HalvesAroundASeparatorWhenTheWholeWordHasNoMatch) {
  // The level is the errors of both halves; the score the two-part form's bonus.
  EXPECT_EQ(1, levelOf(weightOf(suggest(*lexicon, L"cat/dgo"), L"cat/dog")));
  EXPECT_EQ(2, levelOf(weightOf(suggest(*lexicon, L"cta/dgo"), L"cat/dog")));
  // A number on one side: the characters it leaves out count as errors.
  EXPECT_EQ(1, levelOf(weightOf(suggest(*lexicon, L"12/dgo"), L"12/dog")));
  EXPECT_EQ(1, levelOf(weightOf(suggest(*lexicon, L"dgo'12"), L"dog'12")));
  EXPECT_EQ(2, levelOf(weightOf(suggest(*lexicon, L"dgo'1x2"), L"dog'12")));
  EXPECT_FALSE(has(suggest(*lexicon, L"dgo'1xxxx2"), L"dog'12")) << "more than three left out";
  // The slash is looked for before the blank, the hyphen and the apostrophe.
  EXPECT_FALSE(has(suggest(*lexicon, L"cat/dgo", SF_NoSeparatorSplit), L"cat/dog"));
}

TEST_F(Suggestions, LineBreakHyphens) {
  // The dictionary spells the word broken at the line's end with "CARRY".
  const std::wstring word = L"fox-\u2028box";
  Results r = suggest(*lexicon, word);
  for (const auto& s : r) {
    if (s.first.find(L'\u2028') != std::wstring::npos) {
      EXPECT_EQ(L"fox\u00ac\u2028box", s.first);
    }
  }
  EXPECT_EQ(200, weightOf(r, L"fox\u00ac\u2028box"));
  EXPECT_FALSE(has(suggest(*lexicon, word, SF_NoCarry), L"fox\u00ac\u2028box"));
  // For the other strategies the hyphen is an ordinary one.
  EXPECT_EQ(200, weightOf(r, L"fox box"));
}

TEST(SuggestionsOfABuiltProcessor, NoHyphenStrategiesAndTheTypedWordAtWeightZero) {
  FuzzyLexiconOptions options;
  options.built = true;
  FuzzyLexicon lexicon(stems(), {}, options);
  // Its bonuses come from table B: 200 for the first class.
  Results r = suggest(*lexicon, L"house");
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(std::make_pair(std::wstring(L"house"), 0), r[0]);
  EXPECT_FALSE(has(suggest(*lexicon, L"cat-dog"), L"cat dog"));
  EXPECT_FALSE(has(suggest(*lexicon, L"cat-dog"), L"cat \u2014 dog"));
  EXPECT_FALSE(has(suggest(*lexicon, L"xyz", SF_NoFuzzy), L"x-yz"));
  EXPECT_FALSE(has(suggest(*lexicon, L"cat/dgo"), L"cat/dog"));
  EXPECT_TRUE(has(suggest(*lexicon, L"catdog"), L"cat dog"));
}

}  // namespace
