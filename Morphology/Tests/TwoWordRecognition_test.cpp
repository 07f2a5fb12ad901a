// Two-word recognition over the toy lexicon in one and in two languages:
// the one-word matches of either matcher, the pairs split at a joining
// character, the joined words and their bonus, and the pairs never joined.
#include <gtest/gtest.h>

#include <set>

#include "FixtureKit.h"
#include "FormsFixture.h"
#include "LexiconFixture.h"
#include "MorphoLanguages.h"
#include "RecognitionRequestProcessor.h"
#include "RecognitionTestUtil.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

typedef std::vector<std::wstring> Texts;

// Runs two-word recognition over an English and a German lexicon. Recognize returns just the texts
// for comparison and leaves the full records in last, where a test reads the bonus, flags and
// components; the next call overwrites them.
class TwoWords : public ::testing::Test {
 protected:
  TwoWords() : processor(new CRecognitionRequestProcessor(true)), german(1031) {
    english.extraSymbols = u"-'/";
    // This word goes into the mixed part of the English lexicon alone, so a test can tell which
    // parts a matcher reads.
    english.Part(DT_Mixed) = {{u"paris", LG0, LPN}};
    english.Load();
    german.extraSymbols = u"-'/";
    german.Load();
  }
  Texts Recognize(const Request& request) {
    RecordingResult result;
    processor->RecognizeTwoWords(&request.request, &result);
    // The result object dies with this call, so its records are copied out first.
    last = result.records;
    return result.Texts();
  }
  Zent::CPtr<CRecognitionRequestProcessor> processor;
  Lexicon english;
  Lexicon german;
  std::vector<CRecognitionVariant> last;
};

}  // namespace

TEST(JoinedBonus, AThirdOfTheSmallerWithinOneToThirty) {
  // The smaller value is divided by three, then held within 1 to 30: 45 and 60 give 15, 100 and 95
  // would give 31 and are cut to 30, and -9 and 50 are raised to 1.
  const int rows[][3] = {{2, 90, 1}, {100, 95, 30}, {45, 60, 15}, {0, 50, 1}, {-9, 50, 1}, {300, 200, 30}, {6, 6, 2}};
  for (const auto& row : rows) EXPECT_EQ(row[2], JoinedVariantBonus(row[0], row[1])) << row[0] << " " << row[1];
}

TEST_F(TwoWords, OneWordMatchesOfEitherMatcher) {
  FakeLanguage language(english.Get(), L"");
  {
    Request request({&language}, {Word(L"cats"), Word(L"paris")});
    EXPECT_EQ((Texts{L"cats", L"paris"}), Recognize(request));
    for (const CRecognitionVariant& r : last) EXPECT_EQ(0, r.cacheMark);
  }
  // The plain matcher reads only the mixed and extension parts.
  Request request({&language}, {Word(L"cats"), Word(L"paris")}, RecognitionFlagExactOnly);
  EXPECT_EQ(Texts{L"paris"}, Recognize(request));
  // The index is the word's place in the request, so it stays 1 although "cats" before it found no
  // match.
  EXPECT_EQ(1, last[0].variantIndex);
}

TEST_F(TwoWords, JoinedWordsOfTwoLanguages) {
  FakeLanguage en(english.Get(), L""), de(german.Get(), L"");
  Request request({&en, &de}, {Word(L"cat-dog")});
  EXPECT_EQ(Texts{L"cat-dog"}, Recognize(request)) << "two joinings of one text reported once";
  ASSERT_EQ(1u, last.size());
  const CRecognitionVariant& r = last[0];
  EXPECT_EQ(0, r.variantIndex);
  EXPECT_EQ(0, r.kind);
  EXPECT_EQ(1u, r.flags);
  EXPECT_EQ(0, r.cacheMark);
  EXPECT_GE(r.bonus, 1);
  EXPECT_LE(r.bonus, 30);
  ASSERT_EQ(1, r.components.GetSize());
  EXPECT_EQ(1u, r.components[0].kind);
  // "cat" fills positions 0 to 2, which puts the one-character joining at 3.
  EXPECT_EQ(3u, r.components[0].position);
  EXPECT_EQ(1u, r.components[0].length);

  // One variant per joining character of the position.
  Positions three = Word(L"cat-dog");
  // Position 3 held the hyphen; now it offers three alternatives, while the letters around it stay
  // the same.
  three[3] = L"-'/";
  Request joinings({&en, &de}, {three});
  std::vector<std::wstring> texts = Recognize(joinings);
  EXPECT_EQ((std::set<std::wstring>{L"cat-dog", L"cat'dog", L"cat/dog"}),
            std::set<std::wstring>(texts.begin(), texts.end()));
  // The set above would hide a repeated text, so the count shows that each joining was reported
  // once.
  EXPECT_EQ(3u, texts.size());
}

TEST_F(TwoWords, PairsNeverJoined) {
  FakeLanguage en(english.Get(), L""), de(german.Get(), L"");
  // Each row keeps the word that joins in the test above and changes the languages or the flags.
  struct Row {
    std::vector<IRecognitionLanguage*> languages;
    DWORD flags;
    const char* why;
  };
  const Row rows[] = {
      {{&en}, 0, "one language without capability 4"},
      {{&en, &en}, 0, "the same processor twice"},
      {{&en, &de}, RecognitionFlagExactOnly, "no bi-normal matching with flag bit 0"},
  };
  for (const Row& row : rows) {
    Request request(row.languages, {Word(L"cat-dog")}, row.flags);
    EXPECT_EQ(Texts{}, Recognize(request)) << row.why;
  }
}

TEST_F(TwoWords, NumbersOfAProcessorWithoutDictionary) {
  FormsProcessor numbers(FormsModelOptions(), true, true);
  ASSERT_TRUE(numbers.Get()->GetCapabilities() & CapabilityNoDictionary);
  FakeLanguage language(numbers.Get(), L"");
  // Here a single language is enough for a joining, unlike the lone English one above.
  Request request({&language}, {Word(L"12-34")}, RecognitionFlagNumbers);
  Texts texts = Recognize(request);
  // Stops the test on a mismatch, before last[0] is read from what may be an empty list.
  ASSERT_EQ(Texts{L"12-34"}, texts);
  EXPECT_EQ(JoinedVariantBonus(50, 50), last[0].bonus);
  // The hyphen follows the two digits of "12", at positions 0 and 1.
  EXPECT_EQ(2u, last[0].components[0].position);
}
