// The fuzzy prefix search: prefix masks of the bit-parallel matcher against
// the textbook alignment table, the text's length bound, and the forms of a
// dictionary with their masks against every word the dictionary holds.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "FormsFixture.h"
#include "FuzzyPrefixChecker.h"
#include "FuzzyTestUtil.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

// Copies unit by unit because char16_t and wchar_t are distinct types, so the UTF-16 text cannot
// be passed as a wide string directly.
CWideWord wideWord(const std::u16string& text) {
  std::wstring w(text.begin(), text.end());
  return CWideWord(w.c_str());
}

// The filter stepped over a word: its prefix mask, 0 once a step is dead.
ULONGLONG prefixMask(const std::u16string& text, const std::u16string& word, int k) {
  // The filter is handed the pattern's address, so the pattern is declared first and outlives it.
  CFuzzyTextPattern pattern(1033, wideWord(text));
  CFuzzyPrefixFilter filter(0, &pattern, k, 0, 0);
  for (char16_t c : word) {
    // A dead filter is not stepped again. Returning 0 here makes it compare equal to an expected
    // mask without matches.
    if (!filter.Step(c)) return 0;
  }
  return filter.GetPrefixMask();
}

// Bit n when the word is within min((length + 1) / 2, k) of the first n
// characters of the text.
ULONGLONG expectedMask(const std::u16string& text, const std::u16string& word, int k) {
  // The empty word gets (0 + 1) / 2 = 0 edits even when k is 1. From one letter on the first term
  // is at least 1, so for k up to 1 only k limits the word.
  int allowed = std::min(static_cast<int>(word.size() + 1) / 2, k);
  ULONGLONG mask = 0;
  // Runs from the empty prefix to the whole text, so a text of length L uses bits 0 to L and must
  // stay below 64 characters for the shift.
  for (size_t n = 0; n <= text.size(); ++n) {
    if (OsaDistance(word, text.substr(0, n)) <= allowed) mask |= 1ull << n;
  }
  return mask;
}

TEST(FuzzyPrefixMatcher, MaskTable) {
  struct Row {
    const char16_t* text;
    const char16_t* word;
    int k;
    ULONGLONG mask;
  };
  // For "ba", "a" and k 1 the prefixes "", "b" and "ba" are each one edit away, giving bits 0 to
  // 2, or 0x7. In "catdog" the prefixes "ca", "cat" and "catd" give bits 2 to 4, or 0x1C. The last
  // row expects a capital in the text to match a small letter in the word.
  const Row rows[] = {
      {u"catalog", u"cat", 0, 0x8},  {u"catalog", u"catalog", 0, 0x80}, {u"catalog", u"cut", 0, 0},
      {u"ba", u"a", 1, 0x7},         {u"bc", u"a", 1, 0x3},             {u"catdog", u"cat", 1, 0x1C},
      {u"Catalog", u"cat", 0, 0x8},
  };
  for (const Row& r : rows) {
    std::u16string text(r.text), word(r.word);
    EXPECT_EQ(r.mask, prefixMask(text, word, r.k)) << std::string(text.begin(), text.end()) << " "
                                                   << std::string(word.begin(), word.end()) << " k " << r.k;
  }
}

TEST(FuzzyPrefixMatcher, AgreesWithTheAlignmentTableOnRandomCases) {
  std::mt19937 random(4321);
  int nonZero = 0;
  for (int n = 0; n < 20000; ++n) {
    // Three or four letters make chance matches, repeats and swapped neighbours frequent in such
    // short strings.
    int letters = n % 2 ? 3 : 4;
    std::u16string text(std::uniform_int_distribution<int>(0, 12)(random), u'a');
    std::uniform_int_distribution<int> letter(0, letters - 1);
    for (char16_t& c : text) c = static_cast<char16_t>(u'a' + letter(random));
    std::u16string word(std::uniform_int_distribution<int>(0, 8)(random), u'a');
    for (char16_t& c : word) c = static_cast<char16_t>(u'a' + letter(random));
    int k = n % 3 == 0 ? 0 : 1;
    ULONGLONG expected = expectedMask(text, word, k);
    ASSERT_EQ(expected, prefixMask(text, word, k))
        << std::string(text.begin(), text.end()) << " / " << std::string(word.begin(), word.end()) << " k " << k;
    nonZero += expected != 0;
  }
  // Guards against a run that agrees merely because nearly every mask is 0.
  EXPECT_GT(nonZero, 2000);
}

TEST(FuzzyTextPattern, SixtyTwoCharactersAreAcceptedAndSixtyThreeAreAnInternalError) {
  // Mask bits stand for prefix lengths 0 to 62 here, 63 bits of the 64 available.
  EXPECT_EQ("", FailedIn([] { CFuzzyTextPattern pattern(1033, CWideWord(L'a', 62)); }));
  EXPECT_EQ("CFuzzyTextPattern", FailedIn([] { CFuzzyTextPattern pattern(1033, CWideWord(L'a', 63)); }));
}

// Form text -> the union of its masks.
std::map<std::u16string, ULONGLONG> found(CLanguageDictionaries& processor, const std::u16string& text, int k) {
  CInternalFormArray forms;
  Zent::CArray<ULONGLONG> masks;
  FindFuzzyPrefixForms(processor, wideWord(text), k, forms, masks);
  // The loop below reads both arrays by one index. EXPECT is used because ASSERT needs a function
  // returning void.
  EXPECT_EQ(forms.GetSize(), masks.GetSize());
  std::map<std::u16string, ULONGLONG> result;
  for (int i = 0; i < forms.GetSize(); ++i) {
    const CWideWord& body = forms[i]->GetBody();
    // Several forms may share one text, so their masks are joined. A new key starts at 0.
    result[std::u16string(body.GetText(), body.GetText() + body.GetTextLength())] |= masks[i];
  }
  return result;
}

TEST(FindFuzzyPrefixForms, FormsWithTheirMasksAreEveryMatchingWord) {
  // "zebra" goes into the periphery part, so the expected words come from two parts.
  FuzzyLexicon lexicon(DefaultFuzzyStems(), {{u"zebra", LG0}});
  const char16_t* texts[] = {u"catsdog", u"walkingcat", u"ctadog", u"housecarry", u"zebrastalked", u"x", u"nato",
                             u"cabs", u"doggedly"};
  for (int k = 0; k <= 1; ++k) {
    for (const char16_t* t : texts) {
      std::map<std::u16string, ULONGLONG> expected;
      for (const std::u16string& w : lexicon.Words()) {
        ULONGLONG mask = expectedMask(t, w, k);
        // Words without a match are left out, since map equality also compares keys. A returned
        // form that is not in the word list, such as "cab" for the text "cabs", fails the
        // comparison.
        if (mask) expected[w] = mask;
      }
      EXPECT_EQ(expected, found(*lexicon, t, k))
          << std::string(t, t + std::char_traits<char16_t>::length(t)) << " k " << k;
    }
  }
}

TEST(FindFuzzyPrefixForms, WithoutAnInflexionSectionStemsMatchOnTheirOwn) {
  FuzzyLexiconOptions options;
  // With the section present "cats" would match "catswalk" as well. Without it only "cat" remains,
  // with bit 3 (0x8), and likewise "walk" with bit 4 (0x10).
  options.directInflexions = false;
  FuzzyLexicon lexicon(DefaultFuzzyStems(), {}, options);
  std::map<std::u16string, ULONGLONG> cat = {{u"cat", 0x8}}, walk = {{u"walk", 0x10}};
  EXPECT_EQ(cat, found(*lexicon, u"catswalk", 0));
  EXPECT_EQ(walk, found(*lexicon, u"walkscat", 0));
}

TEST(FindFuzzyPrefixForms, AnInflexionLeafOfTwoEndingsGivesEachEnding) {
  // "s" is inflexion 1 and, in the second section, inflexion 5 too: G5
  // takes both, G0 only the first.
  const std::vector<FuzzyStem> stems = {{u"cat", LG0}, {u"gnu", LG5}};
  // The number of forms expected to cover the whole four-letter text, with and without the second
  // "s".
  struct Row {
    bool doubleS;
    const char16_t* text;
    int forms;
  } rows[] = {{false, u"gnus", 1}, {true, u"gnus", 2}, {false, u"cats", 1}, {true, u"cats", 1}};
  for (const Row& row : rows) {
    FuzzyLexiconOptions options;
    options.doubleS = row.doubleS;
    FuzzyLexicon lexicon(stems, {}, options);
    CInternalFormArray forms;
    Zent::CArray<ULONGLONG> masks;
    EXPECT_EQ("", FailedIn([&] { FindFuzzyPrefixForms(*lexicon, wideWord(row.text), 0, forms, masks); }));
    int whole = 0;
    for (int i = 0; i < forms.GetSize(); ++i) {
      // Bit 4 alone means that exactly the whole text matched. The length test leaves out the bare
      // stems "gnu" and "cat", which end at bit 3.
      if (forms[i]->GetBody().GetTextLength() == 4 && masks[i] == 1u << 4) ++whole;
    }
    EXPECT_EQ(row.forms, whole) << std::string(row.text, row.text + 4) << (row.doubleS ? " with" : " without")
                                << " the second s";
  }
}

}  // namespace
