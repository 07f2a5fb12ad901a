// The category and case sets, the notation into strings and the string forms
// of the case maps.
#include <gtest/gtest.h>

#include <string>

#include "AssertionProbe.h"
#include "UnicodeSets.h"
#include "UnicodeTables.h"

namespace {

// Tests the set objects and string functions built on the character tables. The sets are compared
// with the per-character functions and with the category ranges over the whole BMP, so both views
// must change together. The string tests cover expanding the notation, with its two different
// assertions, and the case maps, whose results depend on language and mode.
const wchar_t* kUnicode = L"LangInfo/SRC/Unicode";

unsigned countMembers(const Zent::CUnicodeSet& set) {
  unsigned n = 0;
  for (unsigned c = 0; c < 0x10000; ++c)
    if (set.Has(static_cast<wchar_t>(c))) ++n;
  return n;
}

// Takes the length from the string, so characters after an embedded zero would be compared too.
std::wstring text(const Zent::CUnicodeString& s) { return std::wstring(s.GetText(), s.GetLength()); }

TEST(UnicodeSets, CaseSetsAgreeWithTheCaseValues) {
  // Indexed by kind, with 0 for the large set of letters, so the order differs from the list of
  // cases 1 to 3.
  const unsigned sizes[] = {13519, 806, 688, 31};
  for (int kind = 0; kind <= 3; ++kind) EXPECT_EQ(sizes[kind], countMembers(GetCharacterSetByKind(kind))) << kind;
  // A kind without a set of its own returns the very same object as kind 0.
  EXPECT_EQ(&GetCharacterSetByKind(0), &GetCharacterSetByKind(9));
  for (unsigned c = 0; c < 0x10000; ++c) {
    wchar_t w = static_cast<wchar_t>(c);
    for (int kind = 0; kind <= 3; ++kind)
      ASSERT_EQ(IsInCharacterSetByKind(kind, w), GetCharacterSetByKind(kind).Has(w)) << kind << " " << c;
  }
}

TEST(UnicodeSets, CategorySets) {
  struct Size {
    const char* name;
    unsigned count;
  } sizes[] = {{"Lu", 704}, {"Ll", 824}, {"Lo", 44033}, {"Pd", 18}, {"Cn", 6811}, {"Cs", 2048}, {"ArabicVowels", 8}};
  for (const Size& s : sizes) {
    const Zent::CUnicodeSet* set = GetCategorySet(s.name);
    ASSERT_TRUE(set) << s.name;
    EXPECT_EQ(s.count, countMembers(*set)) << s.name;
  }
  EXPECT_FALSE(GetCategorySet("Cc"));
  EXPECT_TRUE(DashPunctuationSet().Has(0x2014));
  EXPECT_TRUE(DashPunctuationSet().Has(L'-'));
  // The minus sign 2212 is a mathematical symbol, not a dash.
  EXPECT_FALSE(DashPunctuationSet().Has(0x2212));
  EXPECT_TRUE(GetCategorySet("ArabicVowels")->Has(0x0652));
  EXPECT_FALSE(GetCategorySet("ArabicVowels")->Has(0x0653));
  // The sets come from constant pages: each holds exactly its ranges.
  for (unsigned i = 0; i < LangInfo::kCategoryCount; ++i) {
    const LangInfo::CCategoryRanges& category = LangInfo::kCategoryRanges[i];
    const Zent::CUnicodeSet& set = *GetCategorySet(category.Name);
    // One cursor is enough for the whole walk, because the codes and the sorted ranges both
    // ascend; it moves on once c has passed a range's last code.
    unsigned r = 0;
    for (unsigned c = 0; c < 0x10000; ++c) {
      while (r < category.Count && category.Ranges[r].Last < c) ++r;
      const bool inRanges = r < category.Count && category.Ranges[r].First <= c;
      ASSERT_EQ(inRanges, set.Has(static_cast<wchar_t>(c))) << category.Name << " " << c;
    }
  }
}

TEST(UnicodeSets, NotationIntoStrings) {
  EXPECT_EQ(std::wstring(L"Aa\u00C9ABC"), text(CreateStringFromNames("A a\tE/\n(0x41;0x43)", true)));
  // Ranges are off by default, so this call and the explicit false below end in the same
  // assertion. Malformed text with ranges allowed ends in another.
  EXPECT_ASSERTION_AT(CreateStringFromNames("A a E/ (0x41;0x43)"), kUnicode, 743);
  EXPECT_ASSERTION_AT(CreateStringFromNames("A a E/ (0x41;0x43)", false), kUnicode, 743);
  for (const char* bad : {"(0x43;0x41)", "(0x41)", "(A;C)", "{"})
    EXPECT_ASSERTION_AT(CreateStringFromNames(bad, true), kUnicode, 841);
  // Holds old text to show that parsing an empty notation clears the output.
  Zent::CUnicodeString out(L"old");
  EXPECT_TRUE(parseNamesString("", true, out));
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_FALSE(parseNamesString("A (0x41)", true, out));
}

TEST(UnicodeSets, StringCaseForms) {
  struct Case {
    bool upper;
    const wchar_t* source;
    LANGID language;
    // Bit 2 turns the last sigma of a word into 03C2: modes 2 and 3 do so, 0 and 1 keep 03C3. The
    // sharp s becomes "SS" in modes 0 and 3 alike, so a result can be longer than its source.
    UINT mode;
    const wchar_t* result;
  } cases[] = {
      {false, L"\u03A3\u039F\u03A6\u039F\u03A3", 1033, 3, L"\u03C3\u03BF\u03C6\u03BF\u03C2"},
      {false, L"\u03A3\u039F\u03A6\u039F\u03A3", 1033, 0, L"\u03C3\u03BF\u03C6\u03BF\u03C3"},
      {false, L"\u03A3\u03A3", 1033, 1, L"\u03C3\u03C3"},
      {false, L"\u03A3\u03A3", 1033, 2, L"\u03C3\u03C2"},
      {true, L"Ma\u00DFe", 1031, 0, L"MASSE"},
      {true, L"\u00DF", 1033, 3, L"SS"},
      {true, L"istanbul", 1055, 3, L"\u0130STANBUL"},
      {false, L"ISPARTA", 1068, 3, L"\u0131sparta"},
      {true, L"abc", 1554, 3, L"abc"},
      {true, L"", 1033, 3, L""},
  };
  for (const Case& c : cases) {
    Zent::CUnicodeString source(c.source);
    Zent::CUnicodeString got = c.upper ? MakeUpper(source, c.language, c.mode) : MakeLower(source, c.language, c.mode);
    EXPECT_EQ(std::wstring(c.result), text(got)) << c.language << " " << c.mode;
  }
  // The language is checked even when there is no character to convert.
  EXPECT_ASSERTION_AT(MakeUpper(Zent::CUnicodeString(L""), 7, 0), kUnicode, 486);
  EXPECT_ASSERTION_AT(MakeLower(Zent::CUnicodeString(L"a"), 7, 0), kUnicode, 512);
}

}  // namespace
