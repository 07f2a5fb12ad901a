// The wide runtime and the strings take their case and kind facts from the
// language tables.
#include <gtest/gtest.h>

#include <string>

#include "UnicodeString.h"
#include "WideRuntime.h"

namespace {

// Checks that the wide runtime, the Win32-style case calls and CUnicodeString agree on case
// mapping and on what counts as a letter. The same awkward characters return throughout: U+00DF,
// which has no single capital, and Cyrillic U+0451, with Greek final sigma in the first two tests.
std::wstring text(const Zent::CUnicodeString& s) { return std::wstring(s.GetText(), s.GetLength()); }

TEST(CaseHookup, WideRuntimeCharacters) {
  struct Case {
    unsigned c, upper;
    bool alpha;
  } cases[] = {
      {'a', 'A', true},       {'A', 'A', true},       {0x00E9, 0x00C9, true}, {0x00DF, 0x00DF, true},
      {0x0451, 0x0401, true}, {0x03C2, 0x03A3, true}, {'1', '1', false},      {'!', '!', false},
      {0x05D0, 0x05D0, true}, {0x0627, 0x0627, true}, {0x0661, 0x0661, false}, {0x4E01, 0x4E01, false},
      {0xAC00, 0xAC00, true}, {' ', ' ', false},      {'i', 'I', true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.upper, static_cast<unsigned>(Zent::towupper(static_cast<wchar_t>(c.c)))) << std::hex << c.c;
    EXPECT_EQ(c.alpha, Zent::iswalpha(static_cast<wchar_t>(c.c))) << std::hex << c.c;
  }
  // Digits beyond 9 through iswalpha and towupper.
  EXPECT_EQ(0xABCL, Zent::wcstol(L"0xabc", 0, 0));
}

TEST(CaseHookup, Win32CaseFunctionsUseTheRussianMap) {
  wchar_t word[] = L"\u043C\u0430\u00DF\u0451 stra\u00DFe \u03C3\u03BF\u03C6\u03BF\u03C2";
  EXPECT_EQ(std::wstring(L"\u041C\u0410\u00DF\u0401 STRA\u00DFE \u03A3\u039F\u03A6\u039F\u03A3"),
            std::wstring(CharUpperW(word)));
  // The word is already in capitals here, since CharUpperW changed it in place. Both sigmas had
  // become U+03A3, so the final U+03C2 comes back as U+03C3: the round trip is not exact.
  EXPECT_EQ(std::wstring(L"\u043C\u0430\u00DF\u0451 stra\u00DFe \u03C3\u03BF\u03C6\u03BF\u03C3"),
            std::wstring(CharLowerW(word)));
  wchar_t buffer[] = {L'a', 0x0131, L'b'};
  EXPECT_EQ(2u, CharUpperBuffW(buffer, 2));
  EXPECT_EQ(std::wstring(L"AIb"), std::wstring(buffer, 3));
  EXPECT_EQ(-1, WcCompareNoCase(L"ABC", L"abd", 3));
  // The count of 5 exceeds both texts, so the comparison has to stop at their ends.
  EXPECT_EQ(0, WcCompareNoCase(L"\u0401\u0416", L"\u0451\u0436", 5));
  EXPECT_EQ(0, WcCompareNoCase(L"ABC", L"abd", 2));
}

TEST(CaseHookup, WideStringCaseOperations) {
  Zent::CUnicodeString word(L"Ma\u00DFe \u0451\u043B\u043A\u0430");
  // Taken before the change, so that a MakeUpper writing into text shared by both strings would be
  // noticed.
  Zent::CUnicodeString copy(word);
  word.MakeUpper();
  // One character per character: U+00DF stays, nothing is lost.
  EXPECT_EQ(std::wstring(L"MA\u00DFE \u0401\u041B\u041A\u0410"), text(word));
  EXPECT_EQ(std::wstring(L"Ma\u00DFe \u0451\u043B\u043A\u0430"), text(copy));
  word.MakeLower();
  EXPECT_EQ(std::wstring(L"ma\u00DFe \u0451\u043B\u043A\u0430"), text(word));
  EXPECT_EQ(0, Zent::CUnicodeString(L"\u0401\u041B\u041A\u0410").CompareNoCase(L"\u0451\u043B\u043A\u0430"));
  // By raw code U+0411 is below U+0430; the result is positive only if case is folded before
  // comparing.
  EXPECT_GT(Zent::CUnicodeString(L"\u0411").CompareNoCase(L"\u0430"), 0);
}

}  // namespace
