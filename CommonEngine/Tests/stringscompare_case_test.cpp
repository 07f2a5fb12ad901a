// Case, accents and 8-bit conversion by language.
#include "CollationFixture.h"

// Checks that upper and lower case, accent removal and conversion to and from 8-bit text depend on
// the language. The tests pass the same characters with different languages and read the shared
// collation tables that the fixture starts once per suite. Conversions can be asked for by
// language or directly by code page. A language or code page outside the supported ones asserts.
typedef CollationTest CollationCaseTest;

using Zent::CString;
using Zent::CUnicodeString;

// Each character is converted both ways, since the two directions need not be inverse. In Turkish
// i pairs with 0x0130 and 0x0131 with I. The final sigma 0x03C2 becomes 0x03A3, but that lowers to
// 0x03C3. The digraph 0xEC01 is a middle form, with 0xEC00 as its capital and 0xEC02 as its small
// form.
TEST_F(CollationCaseTest, CharacterCaseFollowsTheLanguage) {
  struct { wchar_t c; unsigned language; wchar_t upper; wchar_t lower; } cases[] = {
      {L'i', 1055, 0x0130, L'i'}, {L'I', 1055, L'I', 0x0131}, {0x0131, 1055, L'I', 0x0131},
      {0x0130, 1055, 0x0130, L'i'}, {L'i', 1033, L'I', L'i'}, {L'I', 1033, L'I', L'i'},
      {0x03C2, 1032, 0x03A3, 0x03C2}, {0x03A3, 1032, 0x03A3, 0x03C3},
      {0x00DF, 1031, 0x00DF, 0x00DF},  // sharp s has no capital in the table
      {0x00FF, 1033, 0x0178, 0x00FF}, {0xEC01, 1029, 0xEC00, 0xEC02},
      {L'ж', 1033, L'Ж', L'ж'},  // not in the table: the language information decides
      {L'Ж', 1049, L'Ж', L'ж'}, {L'7', 1049, L'7', L'7'}};
  for (auto& c : cases) {
    EXPECT_EQ(c.upper, MakeUpper(c.c, lang(c.language))) << std::hex << c.c << " " << std::dec << c.language;
    EXPECT_EQ(c.lower, MakeLower(c.c, lang(c.language))) << std::hex << c.c << " " << std::dec << c.language;
  }
  EXPECT_TRUE(failsAssertion([] { MakeUpper(L'a', 1042); }));
}

TEST_F(CollationCaseTest, StringCase) {
  EXPECT_STREQ(L"İSTANBUL", MakeUpperByLanguage(L"istanbul", 1055).GetText());
  EXPECT_STREQ(L"ıstanbul", MakeLowerByLanguage(L"ISTANBUL", 1055).GetText());
  EXPECT_STREQ(L"STRAßE", MakeUpperByLanguage(L"Straße", 1031).GetText());
  EXPECT_STREQ(L"", MakeUpperByLanguage(L"", 1033).GetText());
  // Greek whole words go through the language rules: a final capital sigma
  // lower-cases to the final form.
  EXPECT_STREQ(L"\x03BB\x03BF\x03B3\x03BF\x03C2", MakeLowerByLanguage(L"ΛΟΓΟΣ", 1032).GetText());
  // A single character has no word around it, so it gets the ordinary small sigma and not the
  // final form seen at the end of the word above.
  EXPECT_EQ(0x03C3, MakeLower(0x03A3, 1032));
}

// A mark is dropped only where the marked letter is not a letter of its own in the language: Å
// becomes A in English but stays in Swedish. Letters in a merged group are replaced by the group's
// base, so the result can be a different letter and not just a bare one, as with Ü to Y in
// Finnish.
TEST_F(CollationCaseTest, AccentsFollowTheLanguage) {
  struct { const wchar_t* text; unsigned language; const wchar_t* expected; } cases[] = {
      {L"Ångström", 1033, L"Angstrom"},
      {L"Ångström", 1053, L"Ångström"},
      {L"Müller", 1031, L"Muller"},
      {L"čáp", 1029, L"čap"},       // č is a letter of its own in Czech
      {L"wå", 1053, L"vå"},         // w shares v's group in Swedish
      {L"ǎй", 1033, L"aи"},         // outside the table: the diacritics map
      {L"й", 1049, L"й"},
      {L"я", 1033, L"я"},
      {L"ÜØö", 1035, L"YÖö"},         // merged groups point at their base letter
      {L"ÄÖ", 1030, L"ÆØ"},
      {L"Yy", 1063, L"Ii"},
      {L"", 1033, L""}};
  for (auto& c : cases)
    EXPECT_STREQ(c.expected, DropAccents(c.text, lang(c.language)).GetText()) << c.language;
  EXPECT_EQ(L'a', DropAccent(0x01CE, 1033));
  EXPECT_EQ(0x044F, DropAccent(0x044F, 1033));
  // 0x1EAD carries two marks, circumflex and dot below, and they come back in that order. With a
  // single mark the second result is 0. For the digraph 0x01C4 the value is the letter 0x017D, not
  // a combining mark. A character without an entry asserts, so callers must know beforehand that
  // there is one.
  EXPECT_EQ(0x0302u, getFirstDiacriticSign(0x1EAD));
  EXPECT_EQ(0x0323u, getSecondDiacriticSign(0x1EAD));
  EXPECT_EQ(0x017Du, getFirstDiacriticSign(0x01C4));
  EXPECT_EQ(0u, getSecondDiacriticSign(0x00E1));
  EXPECT_TRUE(failsAssertion([] { getFirstDiacriticSign(L'a'); }));
  EXPECT_TRUE(failsAssertion([] { getSecondDiacriticSign(L'a'); }));
}

// The type of the second argument picks the overload: lang() yields a LANGID and the u suffix a
// code page. Byte 0xC0 is À for 1033 and Cyrillic А for 1049.
TEST_F(CollationCaseTest, BytesToCharacters) {
  EXPECT_EQ(0x00C0, AnsiToUnicode(static_cast<unsigned char>(0xC0), lang(1033)));
  EXPECT_EQ(0x0410, AnsiToUnicode(static_cast<unsigned char>(0xC0), lang(1049)));
  EXPECT_EQ(0x00C0, AnsiToUnicode(static_cast<unsigned char>(0xC0), 1252u));
  EXPECT_EQ(0x0410, AnsiToUnicode(static_cast<unsigned char>(0xC0), 1251u));
  EXPECT_EQ(0x00C0, AnsiToUnicode(static_cast<unsigned char>(0xC0), 950u));  // Western bytes for Chinese
  EXPECT_EQ(0x0130, AnsiToUnicode(static_cast<unsigned char>(0xDD), 1254u));
  EXPECT_EQ(0x0081, AnsiToUnicode(static_cast<unsigned char>(0x81), lang(1033)));  // unassigned byte
  // The array has no terminator, so the length 5 has to be passed along.
  const char bytes[] = {'\x47', '\x72', '\xFC', '\xDF', '\x65'};
  EXPECT_STREQ(L"Grüße", AnsiToUnicode(CString(bytes, 5), lang(1031)).GetText());
  EXPECT_STREQ(L"", AnsiToUnicode(CString(""), lang(1031)).GetText());
  EXPECT_TRUE(failsAssertion([] { AnsiToUnicode(CString("a"), lang(0)); }));
  EXPECT_TRUE(failsAssertion([] { AnsiToUnicode(static_cast<unsigned char>(1), 1255u); }));
}

TEST_F(CollationCaseTest, CharactersToBytes) {
  CString out;
  ASSERT_TRUE(UnicodeToAnsi(CUnicodeString(L"Grüße"), out, 1252u));
  ASSERT_EQ(5, out.GetLength());
  const unsigned char expected[] = {0x47, 0x72, 0xFC, 0xDF, 0x65};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(expected[i], static_cast<unsigned char>(out[i])) << i;

  // The last field is the length left in the output. On failure that is the part converted before
  // the first character that does not fit, so callers must test the return value and not the
  // output's length.
  struct { const wchar_t* text; unsigned page; bool ok; int converted; } cases[] = {
      {L"abcж", 1252, false, 3},       // stops before the Cyrillic letter
      {L"Жук", 1251, true, 3},
      {L"ӘӘ", 1251, false, 0},         // a Tatar letter beyond the code page's bytes
      {L"Ǎ", 936, false, 0},           // a tone letter beyond the Western bytes
      {L"\xEC00", 1250, false, 0},     // a digraph letter
      {L"", 1257, true, 0}};
  for (auto& c : cases) {
    // Old contents must vanish even when nothing is converted.
    out = "junk";
    EXPECT_EQ(c.ok, UnicodeToAnsi(CUnicodeString(c.text), out, static_cast<UINT>(c.page))) << c.page;
    EXPECT_EQ(c.converted, out.GetLength()) << c.page;
  }
  ASSERT_TRUE(UnicodeToAnsi(CUnicodeString(L"Жук"), out, lang(1049)));
  EXPECT_EQ(0xC6, static_cast<unsigned char>(out[0]));
  EXPECT_FALSE(UnicodeToAnsi(CUnicodeString(L"Жук"), out, lang(1033)));
  EXPECT_TRUE(failsAssertion([&] { UnicodeToAnsi(CUnicodeString(L"a"), out, 1255u); }));
  EXPECT_TRUE(failsAssertion([&] { UnicodeToAnsi(CUnicodeString(L"a"), out, lang(0)); }));
}

// The boundary lies between 0x7F, which counts as ASCII, and 0x80, which does not. Empty text
// counts as ASCII.
TEST_F(CollationCaseTest, AsciiTest) {
  EXPECT_TRUE(IsASCIIStr(L"English"));
  EXPECT_FALSE(IsASCIIStr(L"Français"));
  EXPECT_TRUE(IsASCIIStr(L""));
  EXPECT_TRUE(IsASCIIStr(L"\x7F"));
  EXPECT_FALSE(IsASCIIStr(L"\x80"));
  EXPECT_FALSE(IsASCIIStr(L"\x4E00"));
}
