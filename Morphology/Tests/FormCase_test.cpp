// Letter case of forms: codes and case types from written words and stems,
// writing a body in a case type, all variants of a body with and without
// optional accents, and the case type a written word was written in.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "AssertionProbe.h"
#include "FormCase.h"
#include "Unicode.h"

using namespace Morphology;

namespace {

const LANGID English = 1033, Greek = 1032, Russian = 1049;

// One code a character, in text order.
std::vector<int> Codes(const CFormCase& info) {
  std::vector<int> codes;
  for (int i = 0; i < info.GetLength(); ++i) codes.push_back(info.GetCode(i));
  return codes;
}
// Keeps the order in which the types are given, so the comparisons below check the order as well
// as the set.
std::vector<int> Types(const CFormCase& info) {
  Zent::CArray<int> types;
  info.GetCaseTypes(types);
  return std::vector<int>(types.GetData(), types.GetData() + types.GetSize());
}
std::wstring Text(const CWideWord& word) { return std::wstring(word.GetText(), word.GetTextLength()); }
std::vector<std::wstring> AllCases(const CFormCase& info, LANGID language, const wchar_t* body, bool upper,
                                   bool lower) {
  // The variants are neither sorted nor merged here, so a repeated or misplaced one fails the
  // comparison.
  Zent::CArray<CWideWord> out;
  info.ConvertBodyToAllCases(language, body, out, upper, lower);
  std::vector<std::wstring> texts;
  for (int i = 0; i < out.GetSize(); ++i) texts.push_back(Text(out[i]));
  return texts;
}
// Bit i of the mask stands for the character at index i: mask0 = 2 marks the second character. The
// mask has three words of 32 bits, and this helper sets the first one.
CFormCase Stem(const wchar_t* text, int caseType, DWORD mask0 = 0) {
  DWORD mask[3] = {mask0, 0, 0};
  return CFormCase(text, static_cast<int>(std::wcslen(text)), caseType, mask);
}

TEST(FormCase, CodesAndCaseTypeFromWrittenWords) {
  // In the codes, 0 is a small letter that may become a capital, 1 a small letter that must stay
  // small, 2 a capital, 3 a small letter after a dash and 4 a character without case. With dashes
  // off, small letters get 1 and the word becomes case type 3, even a lone "a"; with dashes on
  // they get 0 or 3.
  struct Row {
    const wchar_t* word;
    bool dashes;
    std::vector<int> codes;
    int caseType;
    bool dashLetter;
  } rows[] = {
      {L"Abcd-efghij", true, {2, 0, 0, 0, 4, 3, 0, 0, 0, 0, 0}, 1, true},
      {L"Abcd-efghij", false, {2, 1, 1, 1, 4, 1, 1, 1, 1, 1, 1}, 3, false},
      {L"A", true, {2}, 2, false},
      {L"a", true, {0}, 0, false},
      {L"a", false, {1}, 3, false},
      {L"'AB", true, {4, 2, 2}, 0, false},
      {L"eTavimo", false, {1, 2, 1, 1, 1, 1, 1}, 3, false},
      {L"paris", true, {0, 0, 0, 0, 0}, 0, false},
      {L"NATO", true, {2, 2, 2, 2}, 2, false},
      {L"\U00010400b", true, {4, 0}, 0, false},  // above U+FFFF: no case
  };
  for (const Row& row : rows) {
    CFormCase info;
    info.InitByWordText(row.word, row.dashes);
    EXPECT_EQ(row.codes, Codes(info)) << row.word;
    EXPECT_EQ(row.caseType, info.GetCaseType()) << row.word;
    EXPECT_EQ(row.dashLetter, info.HasDashLetter()) << row.word;
  }
  CFormCase mixed;
  mixed.InitByWordText(L"eTavimo", false);
  CCaseInfo stored;
  EXPECT_TRUE(mixed.GetCaseInfo(0, stored));
  EXPECT_EQ(3, stored.caseType);
  // The capital T of "eTavimo" is at index 1, so bit 1 is set and the first word of the mask is 2.
  EXPECT_EQ((std::vector<DWORD>{2, 0, 0}), std::vector<DWORD>(stored.mask, stored.mask + 3));
  // A single word has one record of case information, at index 0.
  EXPECT_ASSERTION(mixed.GetCaseInfo(1, stored));

  // A word of 81 characters and an empty one are both refused, and the object then still has no
  // case type to list variants for.
  std::wstring tooLong(81, L'a');
  CFormCase refused;
  EXPECT_ASSERTION(refused.InitByWordText(tooLong.c_str(), true));
  EXPECT_ASSERTION(refused.InitByWordText(L"", true));
  EXPECT_ASSERTION(Types(refused));  // case type still unknown
}

TEST(FormCase, StemsAndChangedCaseTypes) {
  // Case type 1 makes the first letter a capital, 2 makes all letters capitals but leaves the dash
  // at 4, and 3 follows the mask: 2 is bit 1, so only the "b" of "abc" is a capital. A stem of
  // case type 4 is refused.
  EXPECT_EQ((std::vector<int>{2, 0, 0, 0, 0}), Codes(Stem(L"paris", 1)));
  EXPECT_EQ((std::vector<int>{2, 2, 4, 2}), Codes(Stem(L"ab-c", 2)));
  EXPECT_EQ((std::vector<int>{0, 2, 0}), Codes(Stem(L"abc", 3, 2)));
  EXPECT_ASSERTION(Stem(L"abc", 4));

  CFormCase info = Stem(L"-ab", 2);
  info.ChangeCaseType(1);
  EXPECT_EQ((std::vector<int>{4, 0, 0}), Codes(info));  // no letter first: no capital
  info = Stem(L"abc", 3, 2);
  // Changing type 3 to itself must keep the mask, or the capital in the middle would be lost.
  info.ChangeCaseType(3);
  EXPECT_EQ((std::vector<int>{0, 2, 0}), Codes(info));
  // Leaving type 3 drops the mask: all codes become 2, the word is uniform and the stored mask is
  // 0.
  info.ChangeCaseType(2);
  EXPECT_EQ((std::vector<int>{2, 2, 2}), Codes(info));
  EXPECT_TRUE(info.IsUniform());
  CCaseInfo stored;
  info.GetCaseInfo(0, stored);
  EXPECT_EQ(0u, stored.mask[0]);
  EXPECT_ASSERTION(info.ChangeCaseType(4));
}

TEST(FormCase, CaseTypesInCreationOrder) {
  // A type that would repeat an earlier text is left out. For "a" the first capital and all
  // capitals are both "A", so 2 is missing; for "Ab" the first capital is the word as written, so
  // 1 is missing. A small letter after a dash adds types 3 and 4.
  struct Row {
    const wchar_t* word;
    bool dashes;
    std::vector<int> types;
  } rows[] = {
      {L"ab", true, {0, 1, 2}}, {L"a", true, {0, 1}}, {L"Ab", true, {0, 2}}, {L"ab-cd", true, {0, 1, 2, 3, 4}},
  };
  for (const Row& row : rows) {
    CFormCase info;
    info.InitByWordText(row.word, row.dashes);
    EXPECT_EQ(row.types, Types(info)) << row.word;
  }
}

TEST(FormCase, BodyInOneCaseType) {
  // The written word sets the codes and the body supplies the letters. Type 0 keeps the case as
  // written, so the small body "paris" comes out as "Paris"; type 4 also makes the letter after
  // the dash a capital.
  struct Row {
    const wchar_t* written;
    bool dashes;
    const wchar_t* body;
    int caseType;
    bool writable;
    std::wstring text;
  } rows[] = {
      {L"aB", false, L"ab", 2, false, L""},  // a letter that must stay small
      {L"Paris", true, L"paris", 0, true, L"Paris"},
      {L"Paris", true, L"paris", 2, true, L"PARIS"},
      {L"paris", true, L"paris", 1, true, L"Paris"},
      {L"ab-cd", true, L"ab-cd", 4, true, L"Ab-Cd"},
      {L"ab-cd", true, L"ab-cd", 1, true, L"Ab-cd"},
  };
  for (const Row& row : rows) {
    CFormCase info;
    info.InitByWordText(row.written, row.dashes);
    CWideWord out;
    EXPECT_EQ(row.writable, info.ConvertBodyToCaseType(English, row.caseType, row.body, out, false, false))
        << row.written << row.caseType;
    // A body that can't be written in the type is an ordinary false and not an assertion, and the
    // output is then not looked at.
    if (row.writable) {
      EXPECT_EQ(row.text, Text(out)) << row.written << row.caseType;
    }
  }
  CFormCase info = Stem(L"ab", 0);
  CWideWord out;
  // Misuse does assert: a case type of 5, and a body of three characters against codes for two.
  EXPECT_ASSERTION(info.ConvertBodyToCaseType(English, 5, L"ab", out, false, false));
  EXPECT_ASSERTION(info.ConvertBodyToCaseType(English, 0, L"abc", out, false, false));
}

TEST(FormCase, WrittenWordAgainstBody) {
  // The reverse of writing a body: it looks for the case type in which "paris" gives the written
  // word. The stem's capital is fixed, so "Paris" is type 0, "PARIS" is type 2, and "paris"
  // matches none.
  CFormCase paris = Stem(L"paris", 1);
  struct Row {
    const wchar_t* written;
    bool found;
    int caseType;
  } rows[] = {{L"Paris", true, 0}, {L"PARIS", true, 2}, {L"pAris", false, 0}, {L"paris", false, 0}};
  for (const Row& row : rows) {
    int caseType = -1;
    EXPECT_EQ(row.found, paris.GetInscriptionCaseType(English, row.written, L"paris", caseType, false, false))
        << row.written;
    if (row.found) {
      EXPECT_EQ(row.caseType, caseType) << row.written;
    }
  }
  int caseType;
  // The written word and the body must have the same length, and it may not be zero.
  EXPECT_ASSERTION(paris.GetInscriptionCaseType(English, L"Pari", L"paris", caseType, false, false));
  EXPECT_ASSERTION(paris.GetInscriptionCaseType(English, L"", L"", caseType, false, false));
}

TEST(FormCase, CapitalsAndOptionalAccents) {
  // "οδός": the last letter but one carries an optional tonos.
  const wchar_t* body = L"\u03BF\u03B4\u03CC\u03C2";
  CFormCase info = Stem(body, 0);
  // Three variants: as stored, first capital and all capitals. The tonos stays on the small letter
  // in the first two and goes when that letter becomes a capital.
  std::vector<std::wstring> plain = AllCases(info, Greek, body, false, false);
  EXPECT_EQ((std::vector<std::wstring>{L"\u03BF\u03B4\u03CC\u03C2", L"\u039F\u03B4\u03CC\u03C2",
                                       L"\u039F\u0394\u039F\u03A3"}),
            plain);
  CWideWord out;
  ASSERT_TRUE(info.ConvertBodyToCaseType(Greek, 2, body, out, false, false));
  EXPECT_EQ(L"\u039F\u0394\u039F\u03A3", Text(out));

  // With the options each variant comes twice, the accented one first.
  const wchar_t* hedgehog = L"\u0451\u0436";
  CFormCase russian = Stem(hedgehog, 0);
  // Three case types with two spellings each give six variants, the one with U+0451 or U+0401
  // before the one with U+0435 or U+0415.
  EXPECT_EQ((std::vector<std::wstring>{L"\u0451\u0436", L"\u0401\u0436", L"\u0435\u0436", L"\u0415\u0436",
                                       L"\u0401\u0416", L"\u0415\u0416"}),
            AllCases(russian, Russian, hedgehog, true, true));
  EXPECT_EQ((std::vector<std::wstring>{L"\u0451\u0436", L"\u0401\u0436", L"\u0401\u0416"}),
            AllCases(russian, Russian, hedgehog, false, false));
  int caseType = -1;
  // The written word has U+0415 where the body has U+0451, so it is found as all capitals with the
  // options on and not at all with them off.
  EXPECT_TRUE(russian.GetInscriptionCaseType(Russian, L"\u0415\u0416", hedgehog, caseType, true, true));
  EXPECT_EQ(2, caseType);
  EXPECT_FALSE(russian.GetInscriptionCaseType(Russian, L"\u0415\u0416", hedgehog, caseType, false, false));

  // One character: the generator takes first-position rules, the single
  // conversion the only-position ones (a lone sigma is not final).
  CFormCase sigma = Stem(L"\u03C3", 0);
  ASSERT_TRUE(sigma.ConvertBodyToCaseType(Greek, 0, L"\u03C2", out, false, false));
  std::wstring single = Text(out);
  std::vector<std::wstring> variants = AllCases(sigma, Greek, L"\u03C2", false, false);
  ASSERT_EQ(2u, variants.size());
  // The last argument is the position: 3 for the only character of a word, 1 for the first. The
  // expected letters come from the converter itself, so this checks which position each path
  // passes on.
  EXPECT_EQ(std::wstring(1, ConvertToLowerCase(L'\u03C2', Greek, 3)), single);
  EXPECT_EQ(std::wstring(1, ConvertToLowerCase(L'\u03C2', Greek, 1)), variants[0]);
}

}  // namespace

TEST(FormCase, CodesOfAStemAndItsInflexion) {
  // The stem "nato" and the inflexion "s" make one run of five codes, and the mask bits run on
  // over the inflexion: 0x12 has bits 1 and 4 set, which are the "a" and the "s".
  struct Row {
    const char* name;
    int caseType;
    DWORD mask0;
    std::vector<int> codes;
  } rows[] = {
      {"lower", 0, 0, {0, 0, 0, 0, 0}},
      {"first capital", 1, 0, {2, 0, 0, 0, 0}},
      {"all capitals reach the inflexion", 2, 0, {2, 2, 2, 2, 2}},
      {"mixed: the mask decides, inflexion too", 3, 0x12, {0, 2, 0, 0, 2}},
  };
  for (const Row& row : rows) {
    CStemAttributes a;
    // The stem carries its case type in recordForm and the first word of its mask in triple[0].
    a.recordForm = static_cast<DWORD>(row.caseType);
    a.triple[0] = row.mask0;
    const WORD units[] = {'n', 'a', 't', 'o'};
    // The units have no terminator, so their count must be passed.
    CStem stem(CGString(units, 4), a);
    CFormCase info;
    info.InitByStem(stem, L"s");
    EXPECT_EQ(row.codes, Codes(info)) << row.name;
    EXPECT_EQ(row.caseType, info.GetCaseType()) << row.name;
  }
}
