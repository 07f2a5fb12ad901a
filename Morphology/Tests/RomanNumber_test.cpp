// Numbers and Roman numerals: the numeral grammar against the standard
// pattern and a converter of its own, and the forms of each reading.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "FormsFixture.h"
#include "LexiconFixture.h"
#include "Languages.h"
#include "MorphoLanguages.h"
#include "RomanNumber.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

typedef Zent::CArray<Zent::CPtr<CLanguageData> > Processors;

// Asks the recogniser about the text alone, without processors or forms. Table 0 accepts capital
// numerals and table 1 lower-case ones.
bool IsRoman(const std::wstring& text, int table) {
  Processors none;
  CWideWord word(text.c_str());
  CInternalFormArray forms;
  return CRomanNumberRecognizer(none, word, forms).isRomanNumber(table);
}

// The usual greedy conversion, written apart from the recogniser's table.
std::wstring ToRoman(int n) {
  static const int values[] = {1000, 900, 500, 400, 100, 90, 50, 40, 10, 9, 5, 4, 1};
  static const wchar_t* names[] = {L"M", L"CM", L"D", L"CD", L"C", L"XC", L"L", L"XL", L"X", L"IX", L"V", L"IV", L"I"};
  std::wstring out;
  // The values fall and include the subtractive pairs, so the largest that still fits is right at
  // each step: 1994 gives M, CM, XC and IV, hence MCMXCIV.
  for (int i = 0; i < 13; ++i)
    while (n >= values[i]) out += names[i], n -= values[i];
  return out;
}

std::wstring Lower(std::wstring s) {
  for (auto& c : s) c = static_cast<wchar_t>(std::towlower(c));
  return s;
}

// Empties the array first, so the count belongs to this call alone. The forms stay in the array
// for the caller to examine.
int Forms(const Processors& processors, const wchar_t* text, CInternalFormArray& forms) {
  CWideWord word(text);
  forms.RemoveAll();
  CRomanNumberRecognizer(processors, word, forms).Process();
  return forms.GetSize();
}

// Finds the lowest symbol of the set that is neither a digit nor one to avoid, or 0 if there is
// none. A digit would turn the words built with it into plain numbers.
wchar_t FirstOf(const Zent::CUnicodeSet& set, wchar_t avoid1 = 0, wchar_t avoid2 = 0) {
  for (wchar_t c = 0x21; c < 0x3000; ++c)
    if (set.Has(c) && c != avoid1 && c != avoid2 && !std::iswdigit(c)) return c;
  return 0;
}

}  // namespace

TEST(Roman, MatchesTheStandardPattern) {
  // Each group may be empty, so the pattern also accepts the empty string; the loops start at
  // length 1 and do not meet that case.
  const std::wregex pattern(L"M{0,3}(CM|CD|D?C{0,3})(XC|XL|L?X{0,3})(IX|IV|V?I{0,3})");
  const wchar_t letters[] = L"MDCLXVI";
  // Every string of the seven letters up to five long.
  std::vector<std::wstring> level = {L""};
  int checked = 0;
  // Each round appends the seven letters to every string of the previous length, then makes the
  // result the starting point of the next round.
  for (int length = 1; length <= 5; ++length) {
    std::vector<std::wstring> next;
    for (const auto& s : level)
      for (int i = 0; i < 7; ++i) next.push_back(s + letters[i]);
    for (const auto& s : next) {
      bool expected = std::regex_match(s, pattern);
      ASSERT_EQ(expected, IsRoman(s, 0)) << std::string(s.begin(), s.end());
      ASSERT_EQ(expected, IsRoman(Lower(s), 1)) << std::string(s.begin(), s.end());
      ++checked;
    }
    level.swap(next);
  }
  // 7 + 49 + 343 + 2401 + 16807 strings, which proves that no length was left out.
  EXPECT_EQ(19607, checked);
  // Covers the numerals longer than five letters, such as 3888 with its fifteen, up to 3999, the
  // largest the pattern allows.
  for (int n = 1; n <= 3999; ++n) {
    std::wstring s = ToRoman(n);
    ASSERT_TRUE(IsRoman(s, 0)) << n;
    ASSERT_TRUE(IsRoman(Lower(s), 1)) << n;
    ASSERT_FALSE(IsRoman(Lower(s), 0)) << n;
  }
}

TEST(Roman, Forms) {
  Processors none;
  CInternalFormArray forms;
  // A valid numeral in one case gives two forms; mixed case, a broken numeral, a space or an empty
  // word gives none.
  struct Row {
    const wchar_t* word;
    int forms;
  } rows[] = {
      {L"XIV", 2},  {L"xiv", 2},  {L"Xiv", 0},  {L"MMMM", 0}, {L"IIII", 0},   {L"VV", 0},      {L"IC", 0},
      {L"XM", 0},   {L"VX", 0},   {L"IXX", 0},  {L"MMM", 2},  {L"XXXIX", 2},  {L"MCMXCIV", 2}, {L"", 0},
      {L"X IV", 0}, {L"ABC", 0},
  };
  for (const Row& row : rows)
    EXPECT_EQ(row.forms, Forms(none, row.word, forms)) << std::string(row.word, row.word + wcslen(row.word));
  ASSERT_EQ(2, Forms(none, L"xiv", forms));
  // Meant in capitals, then as written; always English.
  const int codes[] = {CaseCodeCapital, CaseCodeLowerOnly};
  for (int i = 0; i < 2; ++i) {
    CInternalForm* form = forms[i].Get();
    EXPECT_EQ(EnglishLanguageId, form->GetLanguage());
    EXPECT_EQ(L"xiv", std::wstring(form->GetBody().GetText()));
    EXPECT_EQ(ConvertCaseType(codes[i]), form->GetCaseInfo().GetCaseType()) << i;
    EXPECT_TRUE(form->GetProperties() & FormPropertyNumber);
  }
}

TEST(Numbers, Forms) {
  Lexicon lexicon;
  CLanguageDictionaries* p = lexicon.Load();
  Processors english;
  english.Add(Zent::CPtr<CLanguageDictionaries>(p));
  const LANGID language = p->GetLanguageId();
  // The separators come from the language's own set. If they were a comma and a full stop, the
  // words below would be 1,000.5 as a valid number, 1,,0 with a doubled separator and 12, with one
  // at the end.
  wchar_t a = FirstOf(LangInfo::GetNumberSeparators(language));
  wchar_t b = FirstOf(LangInfo::GetNumberSeparators(language), a);
  ASSERT_NE(0, a);
  // A language with a single separator uses it in both places.
  if (!b) b = a;
  std::wstring one = std::wstring(L"1") + a + L"000" + b + L"5";
  std::wstring doubled = std::wstring(L"1") + a + a + L"0";
  std::wstring ends = std::wstring(L"12") + a;
  CInternalFormArray forms;
  struct Row {
    std::wstring word;
    int forms;
  } rows[] = {
      {L"2024", 1}, {L"7", 1}, {one, 1}, {doubled, 0}, {ends, 0}, {L"2O24", 0},
  };
  for (const Row& row : rows)
    EXPECT_EQ(row.forms, Forms(english, row.word.c_str(), forms)) << std::string(row.word.begin(), row.word.end());
  ASSERT_EQ(1, Forms(english, L"2024", forms));
  EXPECT_EQ(ConvertCaseType(CaseCodeNone), forms[0]->GetCaseInfo().GetCaseType());
  EXPECT_EQ(language, forms[0]->GetLanguage());

  wchar_t prefix = FirstOf(LangInfo::GetNumberPrefixes(language));
  wchar_t suffix = FirstOf(LangInfo::GetNumberSuffixes(language));
  // A language may have no prefixes or suffixes; the checks that need one are then passed over.
  if (prefix) {
    EXPECT_EQ(1, Forms(english, (std::wstring(1, prefix) + L"12").c_str(), forms));
  }
  if (suffix) {
    EXPECT_EQ(1, Forms(english, (std::wstring(L"12") + suffix).c_str(), forms));
  }
  // Only one of them is stripped.
  if (prefix && suffix) {
    EXPECT_EQ(0, Forms(english, (std::wstring(1, prefix) + L"12" + suffix).c_str(), forms));
  }

  // Without processors no character is a digit; the numerals are still read.
  Processors none;
  EXPECT_EQ(0, Forms(none, L"2024", forms));
  EXPECT_EQ(2, Forms(none, L"MMXXIV", forms));
}
