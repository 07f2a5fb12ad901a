// The library's wide C runtime.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "AssertionProbe.h"
#include "WideRuntime.h"

namespace {

// Searches that return a pointer are checked as offsets from the start of the text, so a match at
// the wrong place fails just as a missed one does.
TEST(WideStringFunctions, FollowTheCStandardOnUnitValues) {
  EXPECT_EQ(Zent::wcslen(L""), 0u);
  EXPECT_EQ(Zent::wcslen(L"abc"), 3u);
  wchar_t buffer[8];
  Zent::wcscpy(buffer, L"ab");
  Zent::wcscat(buffer, L"cd");
  EXPECT_EQ(std::wstring(buffer), L"abcd");

  // The 9s mark units that have not been written. wcsncpy has to fill the rest of its n units with
  // zeros, and only a comparison of the whole array shows that: a string comparison would stop at
  // the first zero.
  wchar_t padded[5] = {9, 9, 9, 9, 9};
  Zent::wcsncpy(padded, L"xy", 5);
  const wchar_t expected[5] = {L'x', L'y', 0, 0, 0};
  EXPECT_EQ(std::memcmp(padded, expected, sizeof padded), 0);
  wchar_t cut[3] = {9, 9, 9};
  Zent::wcsncpy(cut, L"abcdef", 2);
  EXPECT_EQ(cut[2], 9) << "no terminator when the source has n units or more";

  const wchar_t* s = L"hello";
  EXPECT_EQ(Zent::wcschr(s, L'l'), s + 2);
  // The terminator counts as part of the searched text, so looking for 0 gives the end of the
  // string, not null.
  EXPECT_EQ(Zent::wcschr(s, 0), s + 5);
  EXPECT_EQ(Zent::wcschr(s, L'z'), nullptr);
  EXPECT_EQ(Zent::wcsstr(s, L"llo"), s + 2);
  EXPECT_EQ(Zent::wcsstr(s, L""), s);
  EXPECT_EQ(Zent::wcsstr(s, L"lox"), nullptr);
  // The order inside the set does not matter: 'l' at offset 2 comes before 'o' at offset 4 in the
  // text, although the set lists 'o' first.
  EXPECT_EQ(Zent::wcspbrk(s, L"ol"), s + 2);
  EXPECT_EQ(Zent::wcspbrk(s, L"xyz"), nullptr);
  EXPECT_EQ(Zent::wcsspn(s, L"he"), 2u);
  EXPECT_EQ(Zent::wcsspn(s, L""), 0u);
  EXPECT_EQ(Zent::wcscspn(s, L"lo"), 2u);
}

// The exact difference is checked, not just its sign. In the "ab" against "a" case the second unit
// is compared with the terminator, so the result is 'b' minus 0.
TEST(WideStringFunctions, CompareReturnsTheSignedDifferenceOfUnits) {
  EXPECT_EQ(Zent::wcscmp(L"abc", L"abc"), 0);
  EXPECT_EQ(Zent::wcscmp(L"abc", L"abd"), -1);
  EXPECT_EQ(Zent::wcscmp(L"b", L"a"), 1);
  EXPECT_EQ(Zent::wcscmp(L"ab", L"a"), L'b');
  // This needs a wchar_t wide enough to hold 0x1F600 in one unit. With 16-bit units the
  // initializer would not fit.
  const wchar_t high[] = {0x1F600, 0};
  EXPECT_EQ(Zent::wcscmp(high, L"A"), 0x1F600 - 0x41);
  EXPECT_EQ(Zent::wcsncmp(L"abX", L"abY", 2), 0);
  EXPECT_EQ(Zent::wcsncmp(L"abX", L"abY", 3), L'X' - L'Y');
  EXPECT_EQ(Zent::wcsncmp(L"a", L"b", 0), 0);
}

struct ParseCase {
  const wchar_t* text;
  int base;
  bool isSigned;
  unsigned long long value;  // the 32 bits returned
  // Units consumed from the start of the text, leading blanks and sign included. A value of -1
  // means the call must leave the end pointer alone.
  int endOffset;
  int error;
};

// Overflow is judged against 32 unsigned bits even in the signed form: 2147483648 is accepted
// without ERANGE and comes back as the bits 0x80000000, while 4294967296 is clamped to 0xFFFFFFFF.
// A "0x" with no digit after it parses as the lone 0, so its end offset is 1.
TEST(WideToInteger, UsesTheUnsignedRangeForBothForms) {
  const ParseCase cases[] = {
      {L" 12abc", 16, false, 0x12ABC, 6, 0},
      {L"0x", 0, false, 0, 1, 0},
      {L"0x1f", 0, false, 0x1F, 4, 0},
      {L"0X1F", 16, false, 0x1F, 4, 0},
      {L"017", 0, false, 017, 3, 0},
      {L"0", 0, false, 0, 1, 0},
      {L"4294967296", 10, false, 0xFFFFFFFF, 10, ERANGE},
      {L"99999999999 rest", 10, false, 0xFFFFFFFF, 11, ERANGE},
      {L"4294967295", 10, false, 0xFFFFFFFF, 10, 0},
      {L"4294967295", 10, true, 0xFFFFFFFF, 10, 0},  // -1
      {L"2147483648", 10, true, 0x80000000, 10, 0},
      {L"-1", 10, false, 0xFFFFFFFF, 2, 0},
      {L"\t\n +42", 10, true, 42, 6, 0},
      {L"z", 36, false, 35, 1, 0},
      {L"Zz", 36, false, 35 * 36 + 35, 2, 0},
      {L"19", 8, false, 1, 1, 0},
      {L"abc", 10, false, 0, 0, 0},
      {L"", 10, false, 0, 0, 0},
      {L"12", 1, false, 0, -1, EINVAL},
      {L"12", 37, false, 0, -1, EINVAL},
  };
  for (const ParseCase& c : cases) {
    // An address that cannot point into the text, so an end pointer left untouched can be told
    // from one set to the start of the text.
    wchar_t* end = reinterpret_cast<wchar_t*>(1);
    // A successful parse is not expected to clear errno, so without this reset a row that expects
    // 0 could see the ERANGE of an earlier row.
    errno = 0;
    // Both results are narrowed to 32 unsigned bits before the comparison. A signed -1 would
    // otherwise widen to 64 one-bits and not match 0xFFFFFFFF.
    unsigned int got = c.isSigned
                           ? static_cast<unsigned int>(Zent::wcstol(c.text, &end, c.base))
                           : static_cast<unsigned int>(Zent::wcstoul(c.text, &end, c.base));
    SCOPED_TRACE(testing::Message() << "text \"" << std::wstring(c.text).c_str() << "\" base " << c.base);
    EXPECT_EQ(got, c.value);
    EXPECT_EQ(errno, c.error);
    if (c.endOffset >= 0)
      EXPECT_EQ(end - c.text, c.endOffset);
    else
      EXPECT_EQ(end, reinterpret_cast<wchar_t*>(1)) << "end untouched";
  }
  EXPECT_EQ(Zent::wcstol(L"4294967295", nullptr, 10), -1);
  EXPECT_EQ(Zent::wcstol(L"2147483648", nullptr, 10), INT_MIN);
}

TEST(IntegerToText, WritesDigitsMostSignificantFirst) {
  // Room for the longest case: 64 binary digits, a sign and the terminator.
  wchar_t wide[66];
  EXPECT_EQ(std::wstring(_ui64tow(255, wide, 16)), L"FF");
  EXPECT_EQ(std::wstring(_ui64tow(0, wide, 2)), L"0");
  EXPECT_EQ(std::wstring(_i64tow(-10, wide, 10)), L"-10");
  // The magnitude of LLONG_MIN does not fit in a signed 64-bit value, so simply negating the
  // number before writing its digits would overflow.
  EXPECT_EQ(std::wstring(_i64tow(LLONG_MIN, wide, 10)), L"-9223372036854775808");
  EXPECT_EQ(std::wstring(_ui64tow(~0ull, wide, 2)), std::wstring(64, L'1'));
  EXPECT_EQ(std::wstring(_ui64tow(35, wide, 36)), L"Z");
  char narrow[66];
  EXPECT_STREQ(_ui64toa(4294967295u, narrow, 10), "4294967295");
  EXPECT_STREQ(_ui64toa(0xABCull, narrow, 16), "ABC");

  // The expected text holds the function, file and line of the assertion, so moving an assertion
  // in the source means updating these strings. Base 0 is stopped by the conversion itself. Base
  // 37 gets as far as the digit helper, because 36 is then a single digit one past 'Z', which
  // stands for 35.
  EXPECT_EQ(ZentTest::FailedAssertion([&] { _ui64tow(5, wide, 0); }),
            "_ui64tow (Zentile/Src/android/Kernel32:1254)");
  EXPECT_EQ(ZentTest::FailedAssertion([&] { _ui64tow(36, wide, 37); }),
            "getUDigit (Zentile/Src/android/Kernel32:1199)");
  EXPECT_EQ(ZentTest::FailedAssertion([&] { _ui64toa(5, narrow, 0); }),
            "_ui64toa (Zentile/Src/android/Kernel32:1299)");
  EXPECT_EQ(ZentTest::FailedAssertion([&] { _ui64toa(36, narrow, 37); }),
            "getDigit (Zentile/Src/android/Kernel32:1214)");
}

TEST(CaseFunctions, CompareNoCaseReturnsLowerDifferenceOrRawAtTheTerminator) {
  EXPECT_EQ(WcCompareNoCase(L"ABC", L"abd", 3), L'c' - L'd');
  EXPECT_EQ(WcCompareNoCase(L"ABC", L"abc", 3), 0);
  EXPECT_EQ(WcCompareNoCase(L"ABCx", L"abcy", 3), 0) << "n units compared equal";
  // At index 2 the first string has ended, so the result is 0 minus 'c'. The next check has the
  // ends swapped and gives 'C', not 'c': the unit is not lowered once a terminator is involved.
  EXPECT_EQ(WcCompareNoCase(L"AB", L"abc", 10), -L'c') << "raw difference at the terminator";
  EXPECT_EQ(WcCompareNoCase(L"ABC", L"ab", 10), L'C');
  EXPECT_EQ(ZentTest::FailedAssertion([] { WcCompareNoCase(nullptr, L"a", 1); }),
            "WcCompareNoCase (Zentile/Src/android/Kernel32:1350)");

  wchar_t text[] = L"Hello, World";
  EXPECT_EQ(std::wstring(CharUpperW(text)), L"HELLO, WORLD");
  EXPECT_EQ(std::wstring(CharLowerW(text)), L"hello, world");
  wchar_t part[] = L"abcd";
  // The count limits the change to the first two units, and the buffer is edited in place.
  CharUpperBuffW(part, 2);
  EXPECT_EQ(std::wstring(part), L"ABcd");
  EXPECT_EQ(Zent::towupper(L'q'), L'Q');
  EXPECT_TRUE(Zent::iswalpha(L'q'));
  EXPECT_FALSE(Zent::iswalpha(L'5'));
  EXPECT_FALSE(Zent::iswalpha(L' '));
}

// FormatUtf8 beside the C library's snprintf on the same arguments.
std::string formatUtf8(const char* format, ...) {
  // The longest result compared through this buffer is "%150d|%.60f": 150 + 1 + 62 = 213
  // characters. A longer one would be cut, and the comparison would no longer cover its end.
  char buffer[256];
  va_list args;
  va_start(args, format);
  int n = Zent::FormatUtf8(buffer, sizeof buffer, format, args);
  va_end(args);
  // Text and returned count are joined into one string, so a single comparison checks both.
  return n < 0 ? "<error>" : std::string(buffer) + "#" + std::to_string(n);
}

template <class... T>
std::string formatC(const char* format, T... values) {
  char buffer[256];
  int n = std::snprintf(buffer, sizeof buffer, format, values...);
  return n < 0 ? "<error>" : std::string(buffer) + "#" + std::to_string(n);
}

// The arguments are expanded twice, once for each formatter, so they must not have side effects.
#define EXPECT_FORMATS_AS_C(...) EXPECT_EQ(formatUtf8(__VA_ARGS__), formatC(__VA_ARGS__))

TEST(WideFormatting, NarrowDirectivesMatchTheCLibrary) {
  EXPECT_FORMATS_AS_C("%d|%i|%5d|%-5d|%05d|%+d|% d", -42, 7, 3, 3, 3, 3, 3);
  EXPECT_FORMATS_AS_C("%d %d", INT_MIN, INT_MAX);
  // The length modifiers must narrow the value: 300 as a signed char prints 44, and 70000 as a
  // short prints 4464.
  EXPECT_FORMATS_AS_C("%hhd|%hd|%ld|%lld|%jd|%zd|%td", 300, 70000, -1L, LLONG_MIN, static_cast<intmax_t>(-9),
                      static_cast<ssize_t>(-8), static_cast<ptrdiff_t>(-7));
  EXPECT_FORMATS_AS_C("%u|%o|%x|%X|%#x|%#o|%08.3x", 4000000000u, 8u, 255u, 255u, 255u, 8u, 17u);
  EXPECT_FORMATS_AS_C("%lu|%llx|%zu|%ju", 1UL, ULLONG_MAX, static_cast<size_t>(12), static_cast<uintmax_t>(5));
  EXPECT_FORMATS_AS_C("%f|%.0f|%10.3e|%-10g|%G|%a", 1.25, 2.5, 12345.678, 0.0001, 1e300, 1.0);
  EXPECT_FORMATS_AS_C("%Lf|%Le", 1.5L, 2.5L);
  // Each '*' takes an int ahead of the value it applies to. The last directive uses width 5 and
  // precision 2, so "abcdef" prints as three blanks and "ab".
  EXPECT_FORMATS_AS_C("%*d|%-*d|%.*f|%*.*s|", 6, 1, 6, 2, 3, 3.14159, 5, 2, "abcdef");
  EXPECT_FORMATS_AS_C("%c|%3c|%-3c|%s|%.2s|%5s|%-5s|", 'a', 'b', 'c', "text", "text", "ab", "ab");
  EXPECT_FORMATS_AS_C("100%%|%%d|%5%|");
  // A long result goes past the formatter's own small buffer.
  EXPECT_FORMATS_AS_C("%150d|%.60f", 1, 1.0);
}

TEST(WideFormatting, CountsAndOddDirectives) {
  int written = -1;
  signed char small = -1;
  // %n stores the characters written so far, 3 here, and prints nothing. %hhn must store a single
  // byte, since its target is a signed char.
  EXPECT_EQ(formatUtf8("abc%n%hhnde", &written, &small), "abcde#5");
  EXPECT_EQ(written, 3);
  EXPECT_EQ(small, 3);
  // Not a directive, or a '%' that ends the format: written as it stands.
  EXPECT_EQ(formatUtf8("a%yb"), "a%yb#4");
  EXPECT_EQ(formatUtf8("a%5"), "a%5#3");
  // %m prints the message for the current errno, so it is set directly before the call.
  errno = ENOENT;
  EXPECT_EQ(formatUtf8("[%m]"), "[" + std::string(std::strerror(ENOENT)) + "]#" +
                                    std::to_string(std::strlen(std::strerror(ENOENT)) + 2));
}

TEST(WideFormatting, GoesThroughThe8BitFunctionsWithUtf8BothWays) {
  wchar_t buffer[32];
  EXPECT_EQ(Zent::swprintf(buffer, 32, L"%d-%s", 7, "x"), 3);
  EXPECT_EQ(std::wstring(buffer), L"7-x");

  // Wide arguments need no process locale: they are written as UTF-8 and
  // decoded back.
  const wchar_t word[] = {0x0416, 0x20AC, 0x1F600, 0};
  // The return value counts UTF-8 bytes, not wide units: the three characters of the word take 2,
  // 3 and 4 bytes and the four around them one each, 13 in all, while the buffer receives 7 units.
  EXPECT_EQ(Zent::swprintf(buffer, 32, L"<%S|%ls>", word, L"a"), 2 + 2 + 3 + 4 + 2);
  EXPECT_EQ(std::wstring(buffer), std::wstring(L"<") + word + L"|a>");
  const wchar_t format[] = {0x0416, L'%', L'u', 0};
  EXPECT_EQ(Zent::swprintf(buffer, 32, format, 12u), 4);
  EXPECT_EQ(std::wstring(buffer), std::wstring(1, 0x0416) + L"12");

  // Numbers keep the C locale's point; widths, precisions and '*' pass on.
  EXPECT_GT(Zent::swprintf(buffer, 32, L"%.2f|%5.1e|%-4d|%*d|%x|%lld|%c|%%", 1.5, 250.0, 7, 3, 9, 255,
                           -5ll, 'q'),
            0);
  EXPECT_EQ(std::wstring(buffer), L"1.50|2.5e+02|7   |  9|ff|-5|q|%");

  // A cut text returns the full length; the buffer holds what fits.
  EXPECT_EQ(Zent::swprintf(buffer, 4, L"%s", "abcdef"), 6);
  EXPECT_EQ(std::wstring(buffer), L"abc");

  // A value that is no Unicode scalar fails the way the C library does.
  const wchar_t bad[] = {0x110000, 0};
  errno = 0;
  EXPECT_EQ(Zent::swprintf(buffer, 32, L"%S", bad), -1);
  EXPECT_EQ(errno, EILSEQ);
}

TEST(WideFormatting, TimeGoesThroughStrftime) {
  struct tm t = {};
  // struct tm counts years from 1900 and months from 0, so month 1 is February.
  t.tm_year = 2024 - 1900;
  t.tm_mon = 1;
  t.tm_mday = 29;
  t.tm_hour = 13;
  t.tm_min = 5;
  wchar_t buffer[32];
  EXPECT_EQ(Zent::wcsftime(buffer, 32, L"%Y-%m-%d %H:%M", &t), 16u);
  EXPECT_EQ(std::wstring(buffer), L"2024-02-29 13:05");
}

}  // namespace
