// Case maps by language and position, and the optional-accent maps.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "AssertionProbe.h"
#include "Languages.h"
#include "Unicode.h"

namespace {

// Pins how case mapping and optional-accent lookup answer for a character, a language id and, for
// case, a position mode from 0 to 3. Literal cases fix individual results, one sweep holds the
// string maps to the character maps, and two digests cover ranges too large to list. The tests
// share only these language ids and keep no state between them, so they can run in any order.
// Characters are passed as numbers and cast to wchar_t, and some go beyond 0xFFFF, so a wchar_t
// has to hold a whole code point.
const LANGID English = 1033, Turkish = 1055, AzeriLatin = 1068, User = 1554, Russian = 1049,
             FrenchStandard = 1036, FrenchCanadian = 3084, OldFrench = 0x800C, GermanNewSpelling = 0x8007,
             SpanishChile = 13322, Ukrainian = 1058, Greek = 1032, OldSpanish = 0x800A;

// Capital sigma 0x03A3 shows what the mode does: English modes 0 and 1 give 0x03C3, modes 2 and 3
// give the final form 0x03C2. The language matters as well: 'i' becomes 0x0049 in English but
// 0x0130 in Turkish, and User returns its characters unchanged. The result is one character, so
// 0x00DF stays itself here even though its string form becomes two letters.
TEST(CharCaseMap, LanguageAndModeDependentMappings) {
  struct Case {
    bool upper;
    unsigned c;
    LANGID language;
    UINT mode;
    unsigned result;
  } cases[] = {
      {true, 0x0069, English, 0, 0x0049},    {true, 0x0069, Turkish, 0, 0x0130},
      {true, 0x0069, AzeriLatin, 3, 0x0130}, {false, 0x0049, Turkish, 0, 0x0131},
      {false, 0x0049, Turkish, 3, 0x0131},   {false, 0x0049, English, 2, 0x0069},
      {false, 0x03A3, English, 0, 0x03C3},   {false, 0x03A3, English, 1, 0x03C3},
      {false, 0x03A3, English, 2, 0x03C2},   {false, 0x03A3, English, 3, 0x03C2},
      {false, 0x03A3, Turkish, 2, 0x03C2},   {false, 0x03A3, User, 3, 0x03A3},
      {true, 'a', User, 0, 'a'},             {true, 0x00DF, English, 3, 0x00DF},
      {true, 0x0390, English, 0, 0x03AA},    {true, 0x03B0, English, 0, 0x03AB},
      {true, 0x00B5, English, 0, 0x00B5},    {false, 0x10A0, English, 0, 0x10D0},
      {false, 0x0130, English, 0, 0x0069},   {true, 0x0131, English, 0, 0x0049},
      {true, 0x01C5, English, 0, 0x01C4},    {false, 0x01C5, English, 0, 0x01C6},
      {true, 0x0101, Russian, 0, 0x0100},    {true, 0x0100, Russian, 0, 0x0100},
      {true, 0x013A, English, 0, 0x0139},    {true, 0x013B, English, 0, 0x013B},
      {true, 0x1F51, English, 0, 0x1F59},    {true, 0x1F52, English, 0, 0x1F52},
      {true, 0xFF5A, English, 0, 0xFF3A},    {false, 0x24B6, English, 0, 0x24D0},
      {true, 0x00FF, English, 0, 0x0178},    {false, 0x0178, English, 0, 0x00FF},
      {true, 0x0451, Russian, 0, 0x0401},    {false, 0x0401, Russian, 0, 0x0451},
      {true, 0x4E00, English, 0, 0x4E00},    {true, 0x10428, English, 0, 0x10428},
  };
  for (const Case& c : cases) {
    wchar_t got = c.upper ? ConvertToUpperCase(static_cast<wchar_t>(c.c), c.language, c.mode)
                          : ConvertToLowerCase(static_cast<wchar_t>(c.c), c.language, c.mode);
    // Both sides are compared as unsigned, so a failure prints code values rather than characters.
    EXPECT_EQ(c.result, static_cast<unsigned>(got))
        << (c.upper ? "upper " : "lower ") << std::hex << c.c << std::dec << " " << c.language << " " << c.mode;
  }
}

// The expected number goes with the function and not with the cause: for ConvertToUpperCase, the
// unknown language 1088 and the mode 4 both expect 436.
TEST(CharCaseMap, UnknownLanguageOrModeIsAnAssertion) {
  const wchar_t* u = L"LangInfo/SRC/Unicode";
  EXPECT_ASSERTION_AT(ConvertToUpperCase('a', 1088, 0), u, 436);
  EXPECT_ASSERTION_AT(ConvertToLowerCase('A', 0, 0), u, 462);
  EXPECT_ASSERTION_AT(MakeUpper('a', 1549, 0), u, 479);
  EXPECT_ASSERTION_AT(MakeLower('a', 0xFFFF, 0), u, 505);
  EXPECT_ASSERTION_AT(DropOptionalAccent('a', 1), u, 558);
  EXPECT_ASSERTION_AT(GetLettersWithOptionalAccents('a', 2), u, 600);
  wchar_t buffer[2] = {'A', 'B'};
  // The buffer overload has its own expected place, 444, apart from the 462 of the
  // single-character form.
  EXPECT_ASSERTION_AT(ConvertToLowerCase(buffer, buffer, 2, 7, 0), u, 444);
  // The language is valid here, so only the mode can be refused; 4 is the first value past the
  // accepted 0 to 3.
  EXPECT_ASSERTION_AT(ConvertToUpperCase('a', English, 4), u, 436);
}

TEST(StringCaseMap, StringsOfCharacters) {
  for (UINT mode = 0; mode < 4; ++mode) {
    EXPECT_EQ(std::wstring(L"SS"), MakeUpper(0x00DF, English, mode)) << mode;
    // The string maps return text that ends at a 0 character, so character 0 comes back as an
    // empty string.
    EXPECT_EQ(std::wstring(L""), MakeUpper(0, English, mode));
    EXPECT_EQ(std::wstring(L""), MakeLower(0, Turkish, mode));
    EXPECT_EQ(std::wstring(L"\u00DF"), MakeUpper(0x00DF, User, mode));
    EXPECT_EQ(std::wstring(L"\u00DF"), MakeLower(0x00DF, English, mode));
  }
  EXPECT_EQ(std::wstring(L"\u0130"), MakeUpper('i', Turkish, 0));
  EXPECT_EQ(std::wstring(L"\u03C2"), MakeLower(0x03A3, English, 2));
  EXPECT_EQ(std::wstring(L"\u03C3"), MakeLower(0x03A3, English, 1));
  EXPECT_EQ(std::wstring(L"\u4E00"), MakeLower(0x4E00, English, 0));
  // A character above 0xFFFF passes through unchanged as a single wchar_t.
  EXPECT_EQ(std::wstring(L"\U00010428"), MakeUpper(0x10428, English, 0));
  // Every character of the string tables agrees with the character tables,
  // apart from the two documented differences.
  for (unsigned c = 1; c < 0x10000; ++c) {
    wchar_t w = static_cast<wchar_t>(c);
    // 0xDF is left out because MakeUpper gives "SS" where the character map can return only one
    // character. The loop starts at 1 for a similar reason: character 0 gives an empty text, not a
    // text of length one.
    if (c != 0xDF) {
      ASSERT_EQ(std::wstring(1, ConvertToUpperCase(w, Turkish, 3)), MakeUpper(w, Turkish, 3)) << c;
    }
    // Lower case needs no exception for 0xDF, which maps to itself in both forms.
    ASSERT_EQ(std::wstring(1, ConvertToLowerCase(w, English, 2)), MakeLower(w, English, 2)) << c;
  }
}

TEST(StringCaseMap, PositionOfEachCharacter) {
  struct Case {
    int index, count;
    UINT mode, result;
  } cases[] = {{0, 1, 3, 3}, {0, 1, 2, 2}, {0, 2, 3, 1}, {1, 2, 3, 2}, {0, 3, 3, 1},
               {1, 3, 3, 0}, {2, 3, 3, 2}, {0, 3, 0, 0}, {2, 3, 1, 0}, {0, 3, 2, 0}};
  // Bit 1 of the mode survives only for the first character and bit 2 only for the last. With mode
  // 3 and three characters the modes are 1, 0 and 2, while a lone character is both first and last
  // and keeps 3. Mode 1 at index 2 of 3 therefore becomes 0.
  for (const Case& c : cases)
    EXPECT_EQ(c.result, CaseModeOfCharacter(c.index, c.count, c.mode)) << c.index << "/" << c.count << " " << c.mode;

  // The word starts and ends with capital sigma, so one call shows both lower-case forms. The
  // output gets no terminator in this array of five, which is why the strings below are built with
  // an explicit length.
  const wchar_t sofos[] = {0x03A3, 0x039F, 0x03A6, 0x039F, 0x03A3};
  wchar_t out[5];
  ConvertToLowerCase(sofos, out, 5, English, 3);
  EXPECT_EQ(std::wstring(L"\u03C3\u03BF\u03C6\u03BF\u03C2"), std::wstring(out, 5));
  // Without the position bits the last sigma takes the ordinary form 0x03C3.
  ConvertToLowerCase(sofos, out, 5, English, 0);
  EXPECT_EQ(std::wstring(L"\u03C3\u03BF\u03C6\u03BF\u03C3"), std::wstring(out, 5));
  // Two characters under mode 3: the first under mode 1, the second under 2.
  wchar_t pair[2] = {0x03A3, 0x03A3};
  // Source and destination are the same buffer, so the conversion has to work in place.
  ConvertToLowerCase(pair, pair, 2, English, 3);
  EXPECT_EQ(std::wstring(L"\u03C3\u03C2"), std::wstring(pair, 2));
  wchar_t single[1] = {0x03A3};
  // With a count of 1 the character at index 0 is also the last one, so mode 2 applies to it.
  ConvertToLowerCase(single, single, 1, English, 2);
  EXPECT_EQ(0x03C2u, static_cast<unsigned>(single[0]));
  ConvertToLowerCase(single, single, 0, English, 3);  // nothing converted
}

// Every text of the string tables, for languages that between them use each
// table, over the whole BMP, as one digest; it was taken while the tables held
// pointers to their texts, and pins the offsets that replaced them.
TEST(StringCaseMap, EveryTextOfTheTables) {
  uint32_t digest = 2166136261u;
  auto add = [&digest](const wchar_t* text) {
    // Each step mixes in a whole character and wraps modulo 2^32, so the digest depends on the
    // order of the characters as well as on their values.
    for (; *text; ++text) digest = (digest ^ static_cast<uint32_t>(*text)) * 16777619u;
    // The end marker keeps text boundaries in the digest: "ab" followed by an empty text differs
    // from "a" followed by "b". It lies above the characters swept here.
    digest = (digest ^ 0x10FFFFu) * 16777619u;
  };
  // The order of languages, characters and modes is part of the expected value, so adding or
  // moving a language changes it. The sweep covers 13 languages, 65536 characters and 10 texts for
  // each pair.
  for (LANGID l : {English, Turkish, AzeriLatin, User, Russian, FrenchStandard, FrenchCanadian, OldFrench,
                   GermanNewSpelling, SpanishChile, Ukrainian, Greek, OldSpanish})
    for (unsigned c = 0; c < 0x10000; ++c) {
      const wchar_t w = static_cast<wchar_t>(c);
      for (UINT mode = 0; mode <= 3; ++mode) {
        add(MakeUpper(w, l, mode));
        add(MakeLower(w, l, mode));
      }
      // The accent maps take no mode, so they are added once per character, outside the mode loop.
      add(DropOptionalAccent(w, l));
      add(GetLettersWithOptionalAccents(w, l));
    }
  EXPECT_EQ(0x4C542163u, digest);
}

// Every language of the table against the tables its row names: case of
// characters and strings in every mode and both accent maps, over the Latin,
// Greek and Cyrillic blocks, as one digest taken while the rows held pointers
// to their tables.
TEST(CaseMapRows, EveryLanguageTakesItsTables) {
  uint32_t digest = 2166136261u;
  auto addChar = [&digest](wchar_t c) { digest = (digest ^ static_cast<uint32_t>(c)) * 16777619u; };
  auto add = [&](const wchar_t* text) {
    for (; *text; ++text) addChar(*text);
    addChar(0x10FFFF);
  };
  // Both ends are included, which gives 384, 400 and 256 characters, 1040 for each language.
  const unsigned ranges[][2] = {{0x0000, 0x017F}, {0x0370, 0x04FF}, {0x1E00, 0x1EFF}};
  // Checking the count first makes an added or removed language fail here by number, before the
  // digest fails without saying why.
  ASSERT_EQ(302u, LangInfo::GetLanguageCount());
  for (unsigned i = 0; i < LangInfo::GetLanguageCount(); ++i) {
    // Languages are visited in table order, so reordering the rows changes the digest even when
    // each row keeps its maps.
    LANGID l = LangInfo::GetLanguageAt(i);
    for (const auto& r : ranges)
      for (unsigned c = r[0]; c <= r[1]; ++c) {
        const wchar_t w = static_cast<wchar_t>(c);
        for (UINT mode = 0; mode <= 3; ++mode) {
          // Character results are one value each and need no end marker, unlike the texts below.
          addChar(ConvertToUpperCase(w, l, mode));
          addChar(ConvertToLowerCase(w, l, mode));
          add(MakeUpper(w, l, mode));
          add(MakeLower(w, l, mode));
        }
        add(DropOptionalAccent(w, l));
        add(GetLettersWithOptionalAccents(w, l));
      }
  }
  EXPECT_EQ(0xD93384ACu, digest);
}

// The same letter can lose its accent in one language and keep it in another: 0x00C9 becomes E for
// FrenchStandard but stays for FrenchCanadian, and 0x0401 is reduced for Russian but not for
// Ukrainian. A character with nothing to drop comes back as itself, and 0 as an empty text.
TEST(OptionalAccents, DroppedAccents) {
  struct Case {
    unsigned c;
    LANGID language;
    const wchar_t* result;
  } cases[] = {
      {0x00C9, FrenchStandard, L"E"},  {0x00C9, FrenchCanadian, L"\u00C9"}, {0x00CB, OldFrench, L"E"},
      {0x00CB, FrenchStandard, L"\u00CB"}, {0x00CF, OldFrench, L"I"},      {0x00C9, OldFrench, L"E"},
      {0x00C9, OldSpanish, L"\u00C9"}, {0x00D1, SpanishChile, L"\u00D1"},  {0x0104, SpanishChile, L"A"},
      {0x038F, Greek, L"\u03A9"},      {0x0401, Russian, L"\u0415"},       {0x0451, 0x8019, L"\u0435"},
      {0x00C9, Russian, L"\u00C9"},    {0x0490, Ukrainian, L"\u0413"},     {0x0491, Ukrainian, L"\u0433"},
      {0x0401, Ukrainian, L"\u0401"},  {0x1EF2, 3082, L"Y"},               {0x00C9, English, L"\u00C9"},
      {0, FrenchStandard, L""},        {'e', FrenchStandard, L"e"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(std::wstring(c.result), DropOptionalAccent(static_cast<wchar_t>(c.c), c.language))
        << std::hex << c.c << std::dec << " " << c.language;
}

// Each nonempty result starts with the letter itself, followed by its alternatives. This is not
// simply the inverse of DropOptionalAccent: English lists 0x00C9 under 'E', yet dropping the
// accent of 0x00C9 in English leaves it unchanged.
TEST(OptionalAccents, LettersThatMayStandForALetter) {
  struct Case {
    unsigned c;
    LANGID language;
    const wchar_t* result;
  } cases[] = {
      {'E', English, L"E\u00C8\u00C9\u00CA\u0112\u0114\u0116\u0118\u011A"},
      {'E', GermanNewSpelling, L"E"},
      {'A', Russian, L"A\u00C0\u00C2\u00C1\u0100\u0102\u0104"},
      {0x013F, English, L"\u013F\u013F"},
      {0x0415, SpanishChile, L"\u0415"},
      {0x0415, 5130, L"\u0415"},
      {0x0415, English, L"\u0415\u0401"},
      {0x0433, Ukrainian, L"\u0433\u0491"},
      {'E', SpanishChile, L"E\u00C8\u00C9\u00CA\u0112\u0114\u0116\u0118\u011A"},
      {0x03A9, Greek, L"\u03A9\u038F"},
      {'Z', 0x9C07, L"Z\u0179\u017B\u017D"},
      {'Z', 13321, L"Z"},
      {'e', English, L"e"},
      {0, English, L""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(std::wstring(c.result), GetLettersWithOptionalAccents(static_cast<wchar_t>(c.c), c.language))
        << std::hex << c.c << std::dec << " " << c.language;
}

}  // namespace
