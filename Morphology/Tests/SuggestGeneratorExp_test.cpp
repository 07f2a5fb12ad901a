// Multi-word suggestions through the processor: one word, two words run
// together or joined by a dash or punctuation, the order of equal costs, the
// limits on cost, errors and words, and typed text of any length and
// characters.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AssertionProbe.h"
#include "FuzzyTestUtil.h"
#include "ModelWriter.h"
#include "SuggestGeneratorExp.h"
#include "TemplateFormAnalysis.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

struct Reading {
  std::u32string text;
  int weight;
  bool operator==(const Reading& o) const { return text == o.text && weight == o.weight; }
};

std::string narrow(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) out += static_cast<char>(c);
    else out += "<U+" + std::to_string(static_cast<unsigned>(c)) + ">";
  }
  return out;
}

std::ostream& operator<<(std::ostream& os, const Reading& r) { return os << narrow(r.text) << " " << r.weight; }

std::u32string wide(const wchar_t* text) {
  std::u32string s;
  for (; *text; ++text) s += static_cast<char32_t>(*text);
  return s;
}

class SuggestExp : public ::testing::Test {
 protected:
  static std::vector<FuzzyStem> Stems() {
    return {{u"cat", LG0}, {u"dog", LG0}, {u"fox", LG2}, {u"box", LG2}, {u"walk", LG1}, {u"nato", LG2, true, 2}};
  }
  std::vector<Reading> Suggest(const std::wstring& text, int maximum) {
    CStringArray texts;
    Zent::CArray<int> weights;
    texts.Add(L"stale");
    m_lexicon.Get()->SuggestExp(text.c_str(), 0, maximum, texts, &weights);
    EXPECT_EQ(texts.GetSize(), weights.GetSize());
    std::vector<Reading> readings;
    for (int i = 0; i < texts.GetSize(); ++i) readings.push_back({wide(texts[i].GetText()), weights[i]});
    return readings;
  }

  FuzzyLexicon m_lexicon{Stems()};
};

TEST_F(SuggestExp, OneWordOrTwoWithTheSeparatorBetweenThem) {
  const struct {
    const wchar_t* text;
    std::vector<Reading> first;  // the cheapest readings, in order
  } cases[] = {
      {L"cat", {{U"cat", 0}}},
      {L"catdog", {{U"cat dog", 60}}},
      // The dash taken as a line break, a spaced dash, a blank; a plural
      // with its last letter missing (45) before or after the line break
      // comes between them, equal costs in code-unit order.
      {L"cat-dog", {{U"cat\u00ACdog", 25}, {U"cat \u2013 dog", 60}, {U"cats\u00ACdog", 70}, {U"cat\u00ACdogs", 70},
                   {U"cat dog", 75}}},
      {L"cat\u2014dog", {{U"cat\u00ACdog", 25}, {U"cat \u2013 dog", 60}, {U"cats\u00ACdog", 70}, {U"cat\u00ACdogs", 70},
                   {U"cat dog", 75}}},
      {L"cat_dog", {{U"cat\u00ACdog", 25}, {U"cat \u2013 dog", 60}, {U"cats\u00ACdog", 70}, {U"cat\u00ACdogs", 70},
                   {U"cat dog", 75}}},
      {L"cat,dog", {{U"cat, dog", 60}}},
      {L"cat?!dog", {{U"cat?! dog", 60}}},
      // The second word with its last two letters swapped (25).
      {L"catdgo", {{U"cat dog", 85}}},
      // Its last letter missing: a deletion at A's last letter (45).
      {L"catdo", {{U"cat dog", 105}}},
      // A capital kept from the dictionary costs its case penalty: every
      // letter mismatched from the first on, no run.
      {L"natodog", {{U"NATO dog", 64}}},
      // A control character typed before the second word: an extra letter.
      {L"cat\x01" L"dog", {{U"cat dog", 100}}},
  };
  for (const auto& c : cases) {
    std::vector<Reading> got = Suggest(c.text, 20);
    SCOPED_TRACE(narrow(wide(c.text)));
    ASSERT_GE(got.size(), c.first.size());
    for (size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(c.first[i], got[i]) << i;
  }
}

TEST_F(SuggestExp, EqualCostsInCodeUnitOrderCutToTheMaximum) {
  // A wrong first letter: box and fox at 50 each.
  std::vector<Reading> two = Suggest(L"gox", 2);
  ASSERT_EQ(2u, two.size());
  EXPECT_EQ((Reading{U"box", 50}), two[0]);
  EXPECT_EQ((Reading{U"fox", 50}), two[1]);
  std::vector<Reading> one = Suggest(L"gox", 1);
  ASSERT_EQ(1u, one.size());
  EXPECT_EQ((Reading{U"box", 50}), one[0]);
}

TEST_F(SuggestExp, CountsAndLengthsOutsideTheLimitsGiveNothing) {
  EXPECT_TRUE(Suggest(L"catdog", 0).empty());
  EXPECT_TRUE(Suggest(L"catdog", -5).empty());
  EXPECT_TRUE(Suggest(L"", 20).empty());
  std::wstring glued;
  while (glued.size() < 62) glued += L"catdog";
  glued.resize(62);
  Suggest(glued, 20);  // the longest text read: an answer, whatever it is
  for (size_t n : {63u, 70u, 80u, 81u, 100000u}) {
    std::wstring text(glued);
    while (text.size() < n) text += L"dog";
    text.resize(n);
    EXPECT_TRUE(Suggest(text, 20).empty()) << n;
  }
  std::wstring line(100000, L'\u2028');
  EXPECT_TRUE(Suggest(line, 20).empty());
}

TEST_F(SuggestExp, AnyTypedCharactersGiveAnAnswer) {
  const wchar_t* texts[] = {
      L"\xD800" L"cat",  L"cat\xDFFF" L"dog", L"\x1F600\x1F600", L"\t\r\n\x7F", L"----", L".,:;!?'",
      L"cat-",           L"-cat",            L"cat.",          L"\xFFFD\xFFFF", L"\x10FFFF" L"dog", L"\x7FFFFFFF",
  };
  for (const wchar_t* text : texts) {
    std::vector<Reading> got = Suggest(text, 20);
    for (const Reading& r : got) EXPECT_LE(r.weight, 140) << narrow(wide(text));
  }
}

// Splits a reading at its one separator, if any; false for more than one.
// A separator may end the reading: the dash and punctuation variants are
// made whether or not a word follows.
bool words(const std::u32string& text, std::vector<std::u32string>& parts) {
  static const std::u32string separators[] = {U" \u2013 ", U"\u00AC", U" "};
  parts.clear();
  std::u32string rest = text;
  size_t p = std::u32string::npos;
  size_t width = 0;
  for (const std::u32string& s : separators) {
    p = rest.find(s);
    if (p != std::u32string::npos) {
      width = s.size();
      break;
    }
  }
  if (p == std::u32string::npos) {
    parts.push_back(rest);
    return true;
  }
  std::u32string first = rest.substr(0, p);
  // Punctuation taken into the first word stands before the blank.
  while (!first.empty() && std::u32string(U".,:;!?'").find(first.back()) != std::u32string::npos) first.pop_back();
  parts.push_back(first);
  std::u32string second = rest.substr(p + width);
  if (!second.empty()) parts.push_back(second);
  return second.find_first_of(U" \u00AC\u2013") == std::u32string::npos;
}

TEST_F(SuggestExp, ReadingsNeverExceedTheLimits) {
  const std::u16string pieces[] = {u"cat", u"dog", u"fox", u"walk", u"box", u"-", u",", u"x", u"ca", u"og", u"."};
  std::set<std::u32string> known;
  for (const std::u16string& w : m_lexicon.Words()) known.insert(std::u32string(w.begin(), w.end()));
  known.insert(U"NATO");
  std::mt19937 random(52);
  for (int round = 0; round < 150; ++round) {
    std::wstring text;
    int count = 1 + random() % 3;
    for (int i = 0; i < count; ++i) {
      const std::u16string& piece = pieces[random() % (sizeof pieces / sizeof pieces[0])];
      text.append(piece.begin(), piece.end());
    }
    // Now and then one typing error.
    if (random() % 2 && !text.empty()) text[random() % text.size()] = L"abcdefgko-"[random() % 10];
    std::vector<Reading> got = Suggest(text, 5);
    SCOPED_TRACE(narrow(wide(text.c_str())));
    EXPECT_LE(got.size(), 5u);
    for (size_t i = 0; i < got.size(); ++i) {
      const Reading& r = got[i];
      EXPECT_LE(r.weight, 140) << r;
      if (i > 0) {
        EXPECT_TRUE(got[i - 1].weight < r.weight || (got[i - 1].weight == r.weight && got[i - 1].text < r.text))
            << got[i - 1] << " before " << r;
      }
      std::vector<std::u32string> parts;
      EXPECT_TRUE(words(r.text, parts)) << "three words: " << r;
      for (const std::u32string& w : parts) {
        std::u32string lower;
        for (char32_t c : w) lower += c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c;
        EXPECT_TRUE(known.count(lower)) << "not a dictionary word, or two glued together: " << r;
      }
    }
  }
}

TEST(SuggestExpErrors, OneErrorInEachWordIsNeverRead) {
  // "caat" and "dgo" make the positions after them allow an error, each
  // through an arc without one; "cat" and "dog" carry one each.
  FuzzyLexicon lexicon({{u"cat", LG2}, {u"caat", LG2}, {u"dog", LG2}, {u"dgo", LG2}});
  CStringArray texts;
  Zent::CArray<int> weights;
  lexicon.Get()->SuggestExp(L"caatdgo", 0, 20, texts, &weights);
  std::vector<Reading> got;
  for (int i = 0; i < texts.GetSize(); ++i) got.push_back({wide(texts[i].GetText()), weights[i]});
  const std::vector<Reading> expected = {{U"caat dgo", 60}, {U"cat dgo", 74}, {U"caat dog", 85}};
  EXPECT_EQ(expected, got) << "cat dog (99) has two errors";
}

TEST(SuggestExpTemplates, AWordOfTheTemplateRulesBeginsAReading) {
  Lexicon lexicon;
  lexicon.editModel = [](ModelWriter& w) {
    w.sections[kTemplateStrings] = Storage({TextElement(u""), TextElement(u"\uFFFD\uFFFD\uFFFDy"),
                                            TextElement(u"st"), TextElement(u"0123456789")});
    w.sections[kTemplateStringLists] = Block(CountedList({0}));
    // Digits and "st" (an ordinal): strings 2 "st" and 3 the digits.
    w.sections[kTemplateRules] = Array(1, TemplateRuleRecord(0x11, 0x111, 0, 2, 3, 3));
    std::u16string symbols = u"0123456789st";
    Bytes b;
    for (char16_t c : symbols) b.u16(c);
    w.sections[kPrefixes] = Array(static_cast<uint32_t>(symbols.size()), b.str());
  };
  CStringArray texts;
  Zent::CArray<int> weights;
  lexicon.Load()->SuggestExp(L"21stdog", 0, 20, texts, &weights);
  ASSERT_GE(texts.GetSize(), 1);
  EXPECT_EQ(U"21st dog", wide(texts[0].GetText()));
  EXPECT_EQ(60, weights[0]);
}

TEST_F(SuggestExp, TheGraphKeepsOnlyArcsOfReadings) {
  CWideWord text(L"cat-dog");
  Zent::CArray<CSuggestResult> results;
  CSuggestGeneratorExp generator(*m_lexicon.Get(), text, 0, results);
  generator.Generate(20);
  const CSuggestGraph& graph = generator.GetGraph();
  int arcs = 0;
  for (int p = 0; p <= 7; ++p) {
    CSuggestGraph::Node* node = graph.GetNode(p);
    for (int k = 0; node && k < node->GetOutgoingCount(); ++k) {
      const CSuggestArc& a = *node->GetOutgoing(k);
      ++arcs;
      EXPECT_FALSE(a.joined);
      EXPECT_FALSE(a.compositePart);
      EXPECT_LE(a.errors, 1);
      EXPECT_LE(a.cost, 140);
      EXPECT_TRUE(a.start == 0 || a.end == 7) << a.start << "-" << a.end;
    }
  }
  EXPECT_GE(arcs, 5) << "cat to each of its three ends, dog from each";
}

TEST_F(SuggestExp, InternalLimitsOfTheGenerator) {
  Zent::CArray<CSuggestResult> results;
  CWideWord tooLong(L'a', SuggestExpMaxLength + 1);
  EXPECT_EQ(0u, ZentTest::FailedAssertion([&] {
                  CSuggestGeneratorExp generator(*m_lexicon.Get(), tooLong, 0, results);
                }).find("CSuggestGeneratorExp"));
  CWideWord text(L"catdog");
  CSuggestGeneratorExp generator(*m_lexicon.Get(), text, 0, results);
  EXPECT_EQ(0u, ZentTest::FailedAssertion([&] { generator.Generate(0); }).find("generateVariants"));
}

}  // namespace
