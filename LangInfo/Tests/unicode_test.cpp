// Per-character facts, the case sets, symbol names and the letter notation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "AssertionProbe.h"
#include "NotationParser.h"
#include "Unicode.h"
#include "UnicodeTables.h"

namespace {

// Checks the character tables at three depths: chosen samples, counts over the whole BMP and, for
// the kinds, a hash of each page. The later tests do the same for the case sets and the category
// ranges, then go on to symbol names, their hexadecimal forms and the notation that strings names
// and ranges together. The layers build on each other: the notation is made of symbol names, and a
// name may be a hexadecimal code. Failing input is tested both ways, as a false result and as an
// assertion.
TEST(CharFacts, KindsAndCasesOfSampleCharacters) {
  struct Case {
    unsigned c;
    // Kind 0 is shared by left-to-right letters such as 'A' and by codes without an assignment
    // such as 0378. The pairs F8F8 to F8FE style samples sit at the edge of a run: F8FD is still
    // 19 and F8FE is 0 again.
    int kind;
  } kinds[] = {{'A', 0},      {0x20, 17},   {'0', 8},     {',', 12},    {'$', 10},
               {'!', 18},     {0x05D0, 3},  {0x0627, 4},  {0x0661, 11}, {0x0301, 13},
               {0x4E01, 19},  {0x4E00, 0},  {0xAC00, 0},  {0x0000, 0},  {0x202E, 6},
               {0x783A, 0},   {0x7B45, 0},  {0xF8F9, 19}, {0xF8FD, 19}, {0xF8FE, 0},
               {0x10000, 0},  {0x0378, 0}};
  for (const Case& k : kinds)
    EXPECT_EQ(k.kind, GetCharKind(static_cast<wchar_t>(k.c))) << std::hex << k.c;

  struct CaseOf {
    unsigned c;
    // The values are 0 for no case, 1 lower, 2 upper and 3 title case, as in 01C5. The private-use
    // pair E012 and E013 counts as cased too.
    int charCase;
  } cases[] = {{'A', 2},     {'a', 1},     {0x00DF, 1},  {0x01C5, 3},  {0x0220, 0}, {0x03D9, 0},
               {0x0501, 0},  {0x0500, 0},  {0xE012, 2},  {0xE013, 1},  {0x00AA, 1}, {'1', 0},
               {0x1FFC, 3},  {0xFF21, 2},  {0xFF41, 1},  {0x2146, 0},  {0x213F, 0}};
  for (const CaseOf& k : cases)
    EXPECT_EQ(k.charCase, GetCharCase(static_cast<wchar_t>(k.c))) << std::hex << k.c;
}

// Counts over the whole BMP, taken from the Unicode 3.2 bidirectional classes:
// a fault in the page layout or the class order shows up here.
TEST(CharFacts, KindAndCaseCountsOverTheBmp) {
  // Indexed by kind. The twenty numbers add up to 65536, so a change to one of them has to be
  // balanced by another.
  const unsigned expectedKinds[20] = {54593, 1, 1, 80, 964, 1, 1, 1, 111, 2,
                                      61,    12, 11, 506, 73, 7, 3, 18, 2733, 6357};
  unsigned kinds[20] = {};
  unsigned cases[4] = {};
  for (unsigned c = 0; c < 0x10000; ++c) {
    unsigned char kind = GetCharKind(static_cast<wchar_t>(c));
    // Must stop the test before the value is used as an index into the array of twenty counts.
    ASSERT_LT(kind, 20u);
    ++kinds[kind];
    unsigned char charCase = GetCharCase(static_cast<wchar_t>(c));
    ASSERT_LT(charCase, 4u);
    ++cases[charCase];
  }
  for (int k = 0; k < 20; ++k) EXPECT_EQ(expectedKinds[k], kinds[k]) << "kind " << k;
  // The count of uncased characters needs no check: it is what remains, 65536 - 806 - 688 - 31 =
  // 64011.
  EXPECT_EQ(806u, cases[1]);
  EXPECT_EQ(688u, cases[2]);
  EXPECT_EQ(31u, cases[3]);
}

// FNV-1a hashes of the 256 kinds of every page, computed from Python's
// Unicode 3.2 bidirectional classes (mapped to the 0-18 order, U+0000 and
// unassigned 0) and its JIS X 0208 codec (the kanji marked 19).
TEST(CharFacts, KindsOfEveryPageMatchTheReference) {
  const unsigned expected[256] = {
      0xA3D3AB26, 0xE6A1D1C5, 0x83D4B407, 0x031F897F, 0x54BFAAEB, 0x85E4D4DF, 0xEB6D3A4B, 0x630B8168,
      0xE6A1D1C5, 0xE9D786F8, 0x7397FBF3, 0x7E4BE5FC, 0x97E5254F, 0x925E8AD4, 0x4DC2F90E, 0xFDAFB8D8,
      0xC59E4083, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0x6EAEFC18, 0x41DD15B6,
      0xAB5892E7, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0x41B97577,
      0xAE7DDB3F, 0x033CD745, 0x24571795, 0xABF46127, 0xD387219D, 0x59E88DC5, 0x9F35B37F, 0x77EC35ED,
      0x59E88DC5, 0x59E88DC5, 0x59E88DC5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0x5EE5E427, 0xB308F69D,
      0x821DA36E, 0xE6A1D1C5, 0x4563EDC5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5,
      0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5,
      0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5,
      0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xD36FBFC8, 0x7A4EA8CE,
      0x3EFEB561, 0x1E649F6F, 0x395A1ADF, 0x1171AE83, 0x486A5712, 0xA2645022, 0xE5C89BAA, 0xFB2391B3,
      0xB483978C, 0x9262F794, 0x21AFD24A, 0xB168CEFD, 0x5FB5FA1B, 0xB260A909, 0x9B1D9F75, 0x0490E412,
      0x4A95192E, 0x2B464B89, 0x6CCA37FC, 0x681DEB48, 0x23460CF3, 0x62BCA3DB, 0x321F8B8E, 0x28B7FA8A,
      0x58CB992A, 0x8B3CC1FC, 0x2C7091B5, 0x9454EEF2, 0x21B1D098, 0xA42ABDA1, 0x4544DFB6, 0x19070592,
      0x60386457, 0x09F994EA, 0xDF4AB67F, 0x75D42F05, 0x03BDC1F2, 0xEBF311CC, 0xC5C14DA9, 0x976B6F9F,
      0x666BF9AC, 0x87788766, 0x5D980A40, 0xE914FBF2, 0xDD41A8E7, 0xB8735B40, 0xB7191B26, 0x6C9255F3,
      0xD280A916, 0xBE1EDFA0, 0xA3E9859D, 0xEAF0DBA7, 0xF5BECBC8, 0x4D233BC8, 0xB5A72FE2, 0x5CC0BE78,
      0x8C5496CA, 0x06ADCCAF, 0x7DE7C200, 0xA725107F, 0x7437EF6F, 0xCB9DB603, 0xC128ABFE, 0xFA4CD4D6,
      0xC439CF9F, 0xEAA005D9, 0x0EC82BC8, 0x9EA49DEC, 0x267202E6, 0x0EBADB0C, 0xF5BFBC4B, 0x8B4E5E69,
      0x21955706, 0x50FFA64C, 0x09E5F1D7, 0xBDF1D503, 0x16BD643F, 0x5D022AFF, 0x61686E61, 0x46FE9458,
      0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0x390CF5AF, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5,
      0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5,
      0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5,
      0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5,
      0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5,
      0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5,
      0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5,
      0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5,
      0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5,
      0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5,
      0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5, 0xE6A1D1C5,
      0x9CD09F80, 0xE6A1D1C5, 0xE6A1D1C5, 0x3540490C, 0x2F7815C5, 0x8D587099, 0x5271B829, 0x18960196
};
  // The hash depends on the order of the kinds, so two characters of a page that swapped their
  // kinds are found here, while the counts above would stay the same.
  for (unsigned page = 0; page < 256; ++page) {
    unsigned hash = 0x811C9DC5u;
    for (unsigned c = page * 256; c < page * 256 + 256; ++c) {
      hash ^= GetCharKind(static_cast<wchar_t>(c));
      // The multiplication is meant to wrap at 32 bits, which unsigned arithmetic guarantees; a
      // signed hash would overflow.
      hash *= 0x01000193u;
    }
    EXPECT_EQ(expected[page], hash) << "page " << std::hex << page;
  }
}

TEST(CaseSets, SizesAndMembersAgreeWithTheCaseValues) {
  unsigned sizes[4] = {};
  for (unsigned c = 0; c < 0x10000; ++c) {
    wchar_t w = static_cast<wchar_t>(c);
    // Kinds 1 to 3 are the case sets. Kind 4 has no set of its own and gets the set of kind 0, so
    // its size goes to sizes[3].
    for (int kind = 1; kind <= 4; ++kind)
      if (IsInCharacterSetByKind(kind, w)) ++sizes[kind - 1];
    unsigned char charCase = GetCharCase(w);
    // Together the three comparisons say that a cased character is in exactly one of these sets
    // and an uncased one in none.
    for (int kind = 1; kind <= 3; ++kind)
      EXPECT_EQ(charCase == kind, IsInCharacterSetByKind(kind, w)) << std::hex << c;
    // This holds in one direction only: the set of kind 0 also has uncased members such as 4E00,
    // which is why it is so much larger than the three others together.
    if (charCase != 0) {
      EXPECT_TRUE(IsInCharacterSetByKind(0, w)) << std::hex << c;
    }
  }
  EXPECT_EQ(806u, sizes[0]);
  EXPECT_EQ(688u, sizes[1]);
  EXPECT_EQ(31u, sizes[2]);
  EXPECT_EQ(13519u, sizes[3]);

  struct Member {
    int kind;
    unsigned c;
    // The ends 4E00, 9FA5, AC00 and D7A3 are members while 4E02 and AC01 between them are not, so
    // the set cannot be replaced by plain ranges. Code 10400 must not be cut to 0400, which is an
    // upper-case letter. Kind 7 again means kind 0.
    bool in;
  } members[] = {{1, 0x00AA, true},  {1, 0x00B5, true},  {1, 0x03D9, false}, {0, 0x0345, true},
                 {0, 0x3007, true},  {0, 0x4E00, true},  {0, 0xAC00, true},  {0, 0x4E02, false},
                 {0, 0xAC01, false}, {0, 0x3005, false}, {0, 0x9FA5, true},  {0, 0xD7A3, true},
                 {0, 0x783A, false}, {0, 0xE014, true},  {7, 'z', true},     {0, '1', false},
                 {2, 0x10400, false}};
  for (const Member& m : members)
    EXPECT_EQ(m.in, IsInCharacterSetByKind(m.kind, static_cast<wchar_t>(m.c)))
        << m.kind << " " << std::hex << m.c;
}

TEST(CategoryRanges, SizesEqualTheUnicodeCounts) {
  struct Size {
    const char* name;
    unsigned count;
  } sizes[] = {{"Lu", 704}, {"Ll", 824},   {"Lt", 31},  {"Lm", 48},   {"Lo", 44033}, {"Mn", 496},
               {"Mc", 117}, {"Me", 10},    {"Nd", 198}, {"Nl", 52},   {"No", 231},   {"Pc", 11},
               {"Pd", 18},  {"Ps", 64},    {"Pe", 63},  {"Pi", 6},    {"Pf", 4},     {"Po", 195},
               {"Sm", 889}, {"Sc", 34},    {"Sk", 69},  {"So", 2069}, {"Zs", 18},    {"Zl", 1},
               {"Zp", 1},   {"Cf", 26},    {"Cs", 2048}, {"Co", 6400}, {"Cn", 6811}, {"ArabicVowels", 8}};
  // The names are compared by index, so this list has to keep the order of kCategoryRanges; the
  // size check keeps the loop below inside it.
  ASSERT_EQ(sizeof(sizes) / sizeof(sizes[0]), static_cast<size_t>(LangInfo::kCategoryCount));
  unsigned total = 0;
  for (unsigned i = 0; i < LangInfo::kCategoryCount; ++i) {
    const LangInfo::CCategoryRanges& cat = LangInfo::kCategoryRanges[i];
    EXPECT_STREQ(sizes[i].name, cat.Name);
    unsigned count = 0;
    for (unsigned r = 0; r < cat.Count; ++r) {
      ASSERT_LE(cat.Ranges[r].First, cat.Ranges[r].Last);
      if (r > 0) {
        // There must be a gap of at least one code between ranges: 0041-005A followed by 005B-0060
        // would fail, since the two should be one range. This also proves that the ranges are
        // sorted and do not overlap.
        ASSERT_LT(cat.Ranges[r - 1].Last + 1, cat.Ranges[r].First);
      }
      // Both ends belong to the range, so 0041-005A counts 26.
      count += cat.Ranges[r].Last - cat.Ranges[r].First + 1;
    }
    EXPECT_EQ(sizes[i].count, count) << cat.Name;
    // The last entry, ArabicVowels, is left out because its marks are already counted in their
    // general category.
    if (i + 1 < LangInfo::kCategoryCount) total += count;
  }
  EXPECT_EQ(0x10000u - 65u, total);  // every BMP character but the 65 controls
}

TEST(SymbolNames, TableIsSortedAndUnique) {
  // Strictly less, so an equal pair fails as well as a wrong order.
  for (unsigned i = 1; i < LangInfo::kSymbolNameCount; ++i)
    ASSERT_LT(CompareNames(LangInfo::kSymbolNames[i - 1].Name(), LangInfo::kSymbolNames[i].Name()), 0)
        << LangInfo::kSymbolNames[i].Name();
  // The names lie end to end in the one text, the first at its start.
  EXPECT_EQ(0u, LangInfo::kSymbolNames[0].NameAt);
  for (unsigned i = 1; i < LangInfo::kSymbolNameCount; ++i) {
    const LangInfo::CSymbolName& before = LangInfo::kSymbolNames[i - 1];
    // The next name starts after this one's bytes and its terminating zero: a two-byte name at 10
    // puts the next at 13.
    ASSERT_EQ(before.NameAt + std::strlen(before.Name()) + 1, LangInfo::kSymbolNames[i].NameAt) << before.Name();
  }
  // UTF-8 bytes sort after ASCII.
  EXPECT_LT(CompareNames("z", "\xD0\xB0"), 0);
}

TEST(SymbolNames, NamesAndHexadecimalForms) {
  struct Case {
    const char* name;
    // Zero marks a name that must not be found. A listed name wins over its reading as a number:
    // "0x63" gives 630C and "0x5f5" gives 5F56, while "0x64" is not listed and gives 64. The
    // prefix needs a small x, so "0XFF" fails, but the digits may have either case.
    unsigned code;
  } cases[] = {{"E/", 0x00C9},        {"e/", 0x00E9},          {"sigma1", 0x03C2},
               {"_\xD0\x90(", 0x04D0}, {"_\xD0\x90", 0x0410},  {"\xD0\xBD\xD0\xBC", 0x2116},
               {"ar_A", 0x0531},      {"dev_0", 0x0966},       {"blt1", 0x00B7},
               {"0x2012", 0x2012},    {"0x4e10", 0x4E10},      {"0x63", 0x630C},
               {"0x5f5", 0x5F56},     {"0x64", 0x64},          {"acute", 0x00B4},
               {"'4", 0x00B4},        {"grave", 0x0060},       {"`", 0x0060},
               {"A`", 0x00C0},        {"\"1", 0x201E},         {"O\"", 0x0150},
               {"full_width_\"", 0xFF02}, {"ocr_\\\\", 0x244A}, {"bl", '{'},
               {"br", '}'},           {"(c)", 0x00A9},         {"~", '~'},
               {"_I", 0x0406},        {"0x00B1", 0x00B1},      {"0XFF", 0}};
  for (const Case& c : cases) {
    // A value that no row expects, so a success that leaves the output alone is noticed.
    DWORD code = 0xDEAD;
    bool found = TryGetSymbol(c.name, code);
    if (c.code == 0) {
      EXPECT_FALSE(found) << c.name;
    } else {
      EXPECT_TRUE(found) << c.name;
      EXPECT_EQ(c.code, code) << c.name;
      EXPECT_EQ(c.code, GetSymbol(c.name)) << c.name;
    }
  }
  // The braces are reached by the names "bl" and "br" and not by themselves. The rest are a prefix
  // without digits, a bad digit at the start or end, a name with an extra character and a number
  // one past the 32-bit range.
  for (const char* unknown : {"{", "}", "", "0x", "0xG1", "0x12g", "E//", "0x100000000"}) {
    DWORD code = 0;
    EXPECT_FALSE(TryGetSymbol(unknown, code)) << unknown;
    EXPECT_ASSERTION_AT(GetSymbol(unknown), L"LangInfo/SRC/Unicode", 68);
  }
}

TEST(SymbolNames, WideNamesGoThroughCodePage1251) {
  EXPECT_EQ(0x00C9u, GetSymbol(L"E/"));
  EXPECT_EQ(0x4E10u, GetSymbol(L"0x4e10"));
  EXPECT_EQ(0x00B4u, GetSymbol(L"acute"));
  // 154 characters long: leading zeros must neither overflow the value nor meet a length limit in
  // the conversion.
  std::wstring longName = L"0x" + std::wstring(150, L'0') + L"41";
  EXPECT_EQ(0x41u, GetSymbol(longName.c_str()));
  // The Cyrillic names are stored in UTF-8, which 1251 does not produce.
  EXPECT_ASSERTION_AT(GetSymbol(L"_\u0410"), L"LangInfo/SRC/Unicode", 68);
  // This character does not exist in code page 1251, so the conversion fails before the lookup and
  // raises an assertion of its own. The null pointer below is caught by a third one.
  EXPECT_ASSERTION_AT(GetSymbol(L"\u4E00"), L"LangInfo/SRC/Unicode", 78);
  EXPECT_ASSERTION_AT(GetSymbol(static_cast<const wchar_t*>(0)), L"LangInfo/SRC/Unicode", 74);
}

TEST(SymbolNames, HexadecimalSlices) {
  const char text[] = "0x1F;0xZ";
  DWORD code = 0;
  // The end is exclusive: text + 4 points at the semicolon, so the slice is "0x1F". One character
  // more takes in the semicolon and fails, because the whole slice has to be a number.
  EXPECT_TRUE(tryGetUnicodeCode(text, text + 4, code));
  EXPECT_EQ(0x1Fu, code);
  EXPECT_FALSE(tryGetUnicodeCode(text, text + 5, code));
  EXPECT_FALSE(tryGetUnicodeCode(text + 5, text + 8, code));
  EXPECT_FALSE(tryGetUnicodeCode(text, text + 2, code));
  // An end before the start is an assertion, not a false result.
  EXPECT_ASSERTION_AT(tryGetUnicodeCode(text + 4, text, code), L"LangInfo/SRC/Unicode", 659);
}

// Collects the parsed characters; Append is the one operation the parser needs from its output.
struct WideOut {
  std::wstring text;
  void Append(wchar_t c) { text += c; }
};

TEST(Notation, ParsesNamesCodesAndRanges) {
  struct Case {
    const char* text;
    // Whether the "(first;last)" form is allowed. Without it the same text fails, but "(c)" still
    // works as a plain name.
    bool ranges;
    bool ok;
    // Range ends are hexadecimal codes in ascending order, and equal ends give one character. Code
    // 0 is dropped, both alone and inside a range: "(0x0;0x2)" yields 0001 and 0002. Repeated
    // names are kept, so "A A" gives two letters.
    const wchar_t* result;
  } cases[] = {
      {"A a E/ (0x41;0x43)", true, true, L"Aa\u00C9ABC"},
      {" \t\nA\r\va\f E/\t(0x41;0x43)  ", true, true, L"Aa\u00C9ABC"},
      {"A a E/ (0x41;0x43)", false, false, L""},
      {"A a E/", false, true, L"Aa\u00C9"},
      {"", false, true, L""},
      {"   ", true, true, L""},
      {"(0x43;0x41)", true, false, L""},
      {"(0x41)", true, false, L""},
      {"(A;C)", true, false, L""},
      {"(0x41;0x42;0x43)", true, false, L""},
      {"(0x41;0x41)", true, true, L"A"},
      {"(c) (R)", false, true, L"\u00A9\u00AE"},
      {"0x0 A 0x0000", false, true, L"A"},
      {"(0x0;0x2) A", true, true, L"\u0001\u0002A"},
      {"A A", false, true, L"AA"},
      {"{", true, false, L""},
      {"% $ Pnd cent Yen dg", false, true, L"%$\u00A3\u00A2\u00A5\u00B0"},
      {"(0xFF04;0xFF05) (0xFFE0;0xFFE1)", true, true, L"\uFF04\uFF05\uFFE0\uFFE1"},
  };
  for (const Case& c : cases) {
    WideOut out;
    EXPECT_EQ(c.ok, LangInfo::ParseNotation(c.text, c.ranges, out)) << c.text;
    // After a failure the output is not compared, so callers should not rely on what it holds
    // then.
    if (c.ok) {
      EXPECT_EQ(std::wstring(c.result), out.text) << c.text;
    }
  }
}

TEST(Notation, LongTokensAndNullText) {
  std::string longName(300, 'x');
  WideOut out;
  // The overlong token comes second, so a valid start does not save the text. Its 300 characters
  // form an unknown name and must give false, whereas 204 characters of zero-padded hexadecimal
  // below are a valid code.
  EXPECT_FALSE(LangInfo::ParseNotation(("A " + longName).c_str(), true, out));
  std::string longHex = "0x" + std::string(200, '0') + "41";
  WideOut hex;
  EXPECT_TRUE(LangInfo::ParseNotation(longHex.c_str(), false, hex));
  EXPECT_EQ(std::wstring(L"A"), hex.text);
  WideOut none;
  EXPECT_ASSERTION_AT(LangInfo::ParseNotation(static_cast<const char*>(0), true, none), L"LangInfo/SRC/Unicode", 705);
}

}  // namespace
