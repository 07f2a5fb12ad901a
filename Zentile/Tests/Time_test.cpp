// Clock, time conversions and the locale answers.
#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <cwchar>

#include "AssertionProbe.h"
#include "Zentile.h"
#include "ZentTime.h"

namespace {

// FILETIME holds a 64-bit count of 100-nanosecond units in two 32-bit halves; units() puts them
// together again.
FILETIME fileTime(unsigned long long units) {
  FILETIME t;
  t.dwLowDateTime = static_cast<DWORD>(units & 0xFFFFFFFFu);
  t.dwHighDateTime = static_cast<DWORD>(units >> 32);
  return t;
}

unsigned long long units(const FILETIME& t) {
  return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

// The count at the start of 1970, where Unix time is zero. One second is 10000000 units.
const unsigned long long kEpoch = 116444736000000000ULL;

// Weekdays count from Sunday as 0. The leap day 2000 is 951782400 / 86400 = 11016 days after
// Thursday 1 January 1970; 11016 leaves 5 when divided by 7, and 4 + 5 wraps to 2, a Tuesday.
TEST(FileTime, ConvertsToAndFromCalendarFields) {
  struct {
    unsigned long long value;
    WORD year, month, day, weekday, hour, minute, second;
  } cases[] = {
      {kEpoch, 1970, 1, 1, 4, 0, 0, 0},
      {kEpoch + 86399ULL * 10000000ULL, 1970, 1, 1, 4, 23, 59, 59},
      {kEpoch + 951782400ULL * 10000000ULL, 2000, 2, 29, 2, 0, 0, 0},
      {kEpoch + 2147483648ULL * 10000000ULL, 2038, 1, 19, 2, 3, 14, 8},  // past 32-bit time_t
      {kEpoch + 4102444800ULL * 10000000ULL, 2100, 1, 1, 5, 0, 0, 0},
  };
  for (auto c : cases) {
    SYSTEMTIME st;
    FILETIME in = fileTime(c.value);
    ASSERT_EQ(FileTimeToSystemTime(&in, &st), TRUE);
    EXPECT_EQ(st.wYear, c.year);
    EXPECT_EQ(st.wMonth, c.month);
    EXPECT_EQ(st.wDay, c.day);
    EXPECT_EQ(st.wDayOfWeek, c.weekday) << c.year;
    EXPECT_EQ(st.wHour, c.hour);
    EXPECT_EQ(st.wMinute, c.minute);
    EXPECT_EQ(st.wSecond, c.second);
    EXPECT_EQ(st.wMilliseconds, 0);
    FILETIME back;
    ASSERT_EQ(SystemTimeToFileTime(&st, &back), TRUE);
    EXPECT_EQ(units(back), c.value) << c.year;
  }
  // Milliseconds count, and dates before 1970 are assertions.
  SYSTEMTIME st = {1970, 1, 4, 1, 0, 0, 1, 250, 0};
  FILETIME t;
  SystemTimeToFileTime(&st, &t);
  // One second and 250 milliseconds: 1.25 * 10000000 units.
  EXPECT_EQ(units(t), kEpoch + 12500000ULL);
  SYSTEMTIME old = {1969, 12, 3, 31, 23, 59, 59, 0, 0};
  EXPECT_ASSERTION(SystemTimeToFileTime(&old, &t));
}

TEST(FileTime, LocalConversionsUseTheCurrentBias) {
  FILETIME utc = fileTime(kEpoch + 1700000000ULL * 10000000ULL), local, back;
  FileTimeToLocalFileTime(&utc, &local);
  LocalFileTimeToFileTime(&local, &back);
  EXPECT_EQ(units(back), units(utc));
  time_t now = time(0);
  struct tm lt;
  localtime_r(&now, &lt);
  // The offset in force now, not the one at the converted moment: a winter time converted in
  // summer gets the summer offset. That is why the test asks localtime_r about the present.
  long long expected = static_cast<long long>(lt.tm_gmtoff);
  // The unsigned difference wraps for zones west of Greenwich and the signed cast brings it back:
  // five hours behind gives -180000000000 units, or -18000 seconds.
  EXPECT_EQ(static_cast<long long>(units(local) - units(utc)) / 10000000LL, expected);
}

TEST(Time, CurrentTimeIsUtcNowAndFormatsLocally) {
  Zent::CTime now = Zent::CTime::GetCurrentTime();
  long long expected = static_cast<long long>(time(0)) * 10000000LL + static_cast<long long>(kEpoch);
  // Allows three seconds, since time() drops the fraction and the two clocks are read one after
  // the other.
  EXPECT_LT(std::llabs(now.GetValue() - expected), 30000000LL);
  EXPECT_TRUE(Zent::GetZeroTime().IsNull());
  EXPECT_EQ(&Zent::GetZeroTime(), &Zent::GetZeroTime());
  // With the top bit set the value is negative as a signed 64-bit number, which FromGmtFileTime
  // refuses with an assertion.
  FILETIME negative = fileTime(0x8000000000000000ULL);
  EXPECT_ASSERTION(Zent::CTime::FromGmtFileTime(negative));
}

TEST(Clock, TickCountStartsNearZeroAndFollowsTheWallClock) {
  DWORD first = GetTickCount();
  // Holds only when the test is reached within a minute of the library's load, so slow tests ahead
  // of it in the same process count against it.
  EXPECT_LT(first, 60000u) << "counted from the library's load";
  auto start = std::chrono::steady_clock::now();
  Sleep(999);
  auto slept = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  // Unsigned subtraction stays right even if the counter wraps between the two readings.
  DWORD grown = GetTickCount() - first;
  EXPECT_GE(slept, 999);
  // Upper bounds catch unit mistakes (seconds for milliseconds), not speed: a loaded machine may oversleep.
  EXPECT_LT(slept, 10000);
  // A little less than the 999 slept, leaving room for the tick count's rounding to milliseconds.
  EXPECT_GE(grown, 990u);
  EXPECT_LT(grown, 10000u);

  start = std::chrono::steady_clock::now();
  Sleep(0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
  start = std::chrono::steady_clock::now();
  // Together with the 999 above this covers waits on both sides of a full second.
  Sleep(1100);
  auto longer = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(longer, 1100);
  EXPECT_LT(longer, 10000);
}

TEST(Locale, AnswersOfTheEmulation) {
  wchar_t buffer[10];
  struct {
    LCTYPE kind;
    const wchar_t* answer;
  } cases[] = {{LOCALE_IDEFAULTCODEPAGE, L"437"}, {LOCALE_IDEFAULTANSICODEPAGE, L"1252"}, {LOCALE_IDEFAULTMACCODEPAGE, L"1252"}};
  for (auto c : cases) {
    // The result is the length without the closing null, 3 for "437", whereas Windows itself
    // counts the null.
    EXPECT_EQ(GetLocaleInfoW(0x409, c.kind, buffer, 10), static_cast<int>(wcslen(c.answer)));
    EXPECT_STREQ(buffer, c.answer);
  }
  struct {
    LCTYPE kind;
    wchar_t* buffer;
    int size, line;
  } bad[] = {{11, buffer, 0, 2325}, {11, nullptr, 10, 2326}, {0x1234, buffer, 10, 2345}};
  // The line number tells which assertion fired, so a zero size, a null buffer and an unknown kind
  // are told apart; the expected numbers must follow the asserting source when it moves.
  for (auto c : bad)
    EXPECT_EQ(c.line, ZentTest::CatchAssertion([&] { GetLocaleInfoW(0, c.kind, c.buffer, c.size); }).Line);
  EXPECT_EQ(GetACP(), 1252u);
  EXPECT_EQ(GetOEMCP(), 1252u);
  EXPECT_EQ(GetSystemDefaultLangID(), 1033);
  EXPECT_EQ(GetUserDefaultLangID(), 0);
  OSVERSIONINFOW info = {};
  info.dwOSVersionInfoSize = sizeof(info);
  // A marker: the call must leave the build number as the caller set it.
  info.dwBuildNumber = 77;
  EXPECT_EQ(GetVersionExW(&info), TRUE);
  EXPECT_EQ(info.dwMajorVersion, 5u);
  EXPECT_EQ(info.dwMinorVersion, 0u);
  EXPECT_EQ(info.dwPlatformId, 2u);
  EXPECT_EQ(info.dwBuildNumber, 77u);
  EXPECT_STREQ(info.szCSDVersion, L"pxengine");
  EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
  EXPECT_EQ(IsDebuggerPresent(), FALSE);
  EXPECT_EQ(_CrtSetDbgFlag(5), 0);
}

TEST(Locale, DecimalPointFollowsTheCLocale) {
  setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(Zent::getDecimalPoint(), L'.');
  // setlocale returns null where this locale is not installed, and the comma is then not checked.
  // The locale belongs to the whole process, so "C" is put back for the tests that follow.
  if (setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
    EXPECT_EQ(Zent::getDecimalPoint(), L',');
    setlocale(LC_NUMERIC, "C");
  }
}

}  // namespace

namespace {

TEST(DebugPrint, FormatsWideTextToStandardErrorWithANewline) {
  // Long enough to show text cut off by a small fixed buffer.
  std::wstring longText(3000, L'x');
  testing::internal::CaptureStderr();
  Zent::DebugPrint(L"%S=%d", L"key", 5);
  Zent::DebugPrint(L"%S", longText.c_str());
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "key=5\n" + std::string(3000, 'x') + "\n");
}

TEST(DebugPrint, WritesNonAsciiTextAsUtf8) {
  testing::internal::CaptureStderr();
  // One character for each UTF-8 length above one byte: two of 2 bytes, then one of 3 and one of
  // 4, the last outside the 16-bit range.
  Zent::DebugPrint(L"%S", L"\u00e9\u0449\u20ac\U0001F600");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "\xc3\xa9\xd1\x89\xe2\x82\xac\xf0\x9f\x98\x80\n");
}

}  // namespace
