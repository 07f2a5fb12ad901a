// Clock, time conversions and the locale and version answers of the
// emulation. Calendar arithmetic is done here in 64 bits, so that neither a
// 32-bit time_t nor the C library's gmtime limits the range.
#include <pthread.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <cwchar>

#include "Assert.h"
#include "Kernel32.h"
#include "ZentTime.h"

// Answers the Windows time, locale and version calls from POSIX clocks and fixed values.
// Conversions between SYSTEMTIME and FILETIME pass through a signed count of 100-nanosecond units,
// joined and split by toUnits and fromUnits, and through days since 1970, reckoned by
// daysFromCivil and civilFromDays. The local-time pair adds or subtracts the offset from getBias,
// whose one-entry cache is shared by threads under g_biasLock. GetTickCount measures from
// g_tickBase, taken during static initialisation.
#define KERNEL32_SOURCE "Zentile/Src/android/Kernel32"

namespace {

const long long kEpochFileTime = 116444736000000000LL;  // 1970-01-01 as a FILETIME
const long long kUnitsPerSecond = 10000000LL;

DWORD nowMilliseconds() {
  struct timeval tv;
  gettimeofday(&tv, 0);
  // Unsigned 32-bit arithmetic on purpose: the counter wraps.
  return static_cast<DWORD>(tv.tv_sec) * 1000u + static_cast<DWORD>(tv.tv_usec / 1000);
}

const DWORD g_tickBase = nowMilliseconds();

// Days since 1970-01-01 of a proleptic Gregorian date.
long long daysFromCivil(long long y, unsigned m, unsigned d) {
  // Years are counted from March, so the leap day comes last and January and February belong to
  // the year before.
  y -= m <= 2;
  long long era = (y >= 0 ? y : y - 399) / 400;
  unsigned yoe = static_cast<unsigned>(y - era * 400);
  // With March as month 0 the first term gives the days before a month: April gives (153 + 2) / 5
  // = 31, May (306 + 2) / 5 = 61.
  unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years have 146097 days, and 719468 is the count reached on 1970-01-01: there era is 4 and
  // doe 135080, and 584388 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civilFromDays(long long z, long long* y, unsigned* m, unsigned* d) {
  z += 719468;
  long long era = (z >= 0 ? z : z - 146096) / 146097;
  unsigned doe = static_cast<unsigned>(z - era * 146097);
  // The terms take out the leap days before dividing by 365: doe 1460, the leap day of the fourth
  // year, gives 1459 / 365 = 3, and doe 1461 gives 1460 / 365 = 4.
  unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  unsigned mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = static_cast<long long>(yoe) + era * 400 + (*m <= 2);
}

long long toUnits(const FILETIME* t) {
  return static_cast<long long>((static_cast<unsigned long long>(t->dwHighDateTime) << 32) | t->dwLowDateTime);
}

void fromUnits(long long units, LPFILETIME t) {
  unsigned long long u = static_cast<unsigned long long>(units);
  t->dwLowDateTime = static_cast<DWORD>(u & 0xFFFFFFFFu);
  t->dwHighDateTime = static_cast<DWORD>(u >> 32);
}

// Bias of a POSIX time: local minus UTC in seconds, cached for the last time asked.
pthread_mutex_t g_biasLock = PTHREAD_MUTEX_INITIALIZER;
time_t g_biasTime = static_cast<time_t>(-1);
long g_bias = 0;
int g_biasDaylight = 0;
// Kept apart from g_biasTime because -1 is itself a possible time.
bool g_biasValid = false;

long getBias(time_t t, int* daylight) {
  pthread_mutex_lock(&g_biasLock);
  if (!g_biasValid || t != g_biasTime) {
    struct tm local;
    struct tm utc;
    localtime_r(&t, &local);
    gmtime_r(&t, &utc);
    // mktime reads the UTC fields as if they were local, so the difference is the offset: three
    // hours east, 12:00 UTC reads back as 09:00 UTC and gives 10800. The daylight flag is copied
    // because gmtime_r sets it to 0, which would shift a summer result.
    utc.tm_isdst = local.tm_isdst;
    g_bias = static_cast<long>(t - mktime(&utc));
    g_biasDaylight = local.tm_isdst;
    g_biasTime = t;
    g_biasValid = true;
  }
  long bias = g_bias;
  if (daylight) *daylight = g_biasDaylight;
  pthread_mutex_unlock(&g_biasLock);
  return bias;
}

}  // namespace

DWORD GetTickCount() { return nowMilliseconds() - g_tickBase; }

void Sleep(DWORD milliseconds) {
  // usleep may refuse a million microseconds or more, so whole seconds go to sleep: 2500 becomes 2
  // seconds and 500000 microseconds.
  if (milliseconds >= 1000) sleep(milliseconds / 1000);
  usleep(static_cast<useconds_t>(milliseconds % 1000) * 1000);
}

void GetLocalTime(LPSYSTEMTIME st) {
  struct timeval tv;
  gettimeofday(&tv, 0);
  time_t seconds = tv.tv_sec;
  struct tm local;
  localtime_r(&seconds, &local);
  st->wYear = static_cast<WORD>(local.tm_year + 1900);
  st->wMonth = static_cast<WORD>(local.tm_mon + 1);
  st->wDayOfWeek = static_cast<WORD>(local.tm_wday);
  st->wDay = static_cast<WORD>(local.tm_mday);
  st->wHour = static_cast<WORD>(local.tm_hour);
  st->wMinute = static_cast<WORD>(local.tm_min);
  st->wSecond = static_cast<WORD>(local.tm_sec);
  st->wMilliseconds = static_cast<WORD>(tv.tv_usec / 1000);
  st->nDaylightFlag = local.tm_isdst;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME ft) {
  ZENT_ASSERT_AT(st->wYear >= 1970 && st->wMonth >= 1 && st->wMonth <= 12, "SystemTimeToFileTime",
                 KERNEL32_SOURCE, 1498);
  long long days = daysFromCivil(st->wYear, st->wMonth, st->wDay);
  long long seconds = days * 86400 + st->wHour * 3600LL + st->wMinute * 60LL + st->wSecond;
  ZENT_ASSERT_AT(seconds >= 0, "SystemTimeToFileTime", KERNEL32_SOURCE, 1498);
  fromUnits(seconds * kUnitsPerSecond + kEpochFileTime + st->wMilliseconds * 10000LL, ft);
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* ft, LPSYSTEMTIME st) {
  long long units = toUnits(ft) - kEpochFileTime;
  long long seconds = units / kUnitsPerSecond;
  if (units < 0 && units % kUnitsPerSecond) --seconds;  // floor, for times before 1970
  long long days = seconds / 86400;
  long long rest = seconds % 86400;
  // One second before 1970 gives day 0 and rest -1, which becomes day -1 and rest 86399, so
  // 1969-12-31 23:59:59.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  long long year;
  unsigned month, day;
  civilFromDays(days, &year, &month, &day);
  st->wYear = static_cast<WORD>(year);
  st->wMonth = static_cast<WORD>(month);
  st->wDay = static_cast<WORD>(day);
  // Adding 11, that is 4 + 7, keeps the sum positive: day 0 gives 4, day -1 gives 10 % 7 = 3, a
  // Wednesday.
  st->wDayOfWeek = static_cast<WORD>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  st->wHour = static_cast<WORD>(rest / 3600);
  st->wMinute = static_cast<WORD>(rest / 60 % 60);
  st->wSecond = static_cast<WORD>(rest % 60);
  st->wMilliseconds = 0;
  st->nDaylightFlag = 0;
  return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* in, LPFILETIME out) {
  // The offset is the present one, not that of the time converted. LocalFileTimeToFileTime undoes
  // this as long as the offset has not changed between the calls.
  fromUnits(toUnits(in) + getBias(time(0), 0) * kUnitsPerSecond, out);
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* in, LPFILETIME out) {
  fromUnits(toUnits(in) - getBias(time(0), 0) * kUnitsPerSecond, out);
  return TRUE;
}

int GetLocaleInfoW(LCID locale, LCTYPE kind, LPWSTR buffer, int size) {
  (void)locale;
  ZENT_ASSERT_AT(size >= 1, "GetLocaleInfoW", KERNEL32_SOURCE, 2325);
  ZENT_ASSERT_AT(buffer != 0, "GetLocaleInfoW", KERNEL32_SOURCE, 2326);
  const wchar_t* answer;
  switch (kind) {
    case LOCALE_IDEFAULTANSICODEPAGE:
    case LOCALE_IDEFAULTMACCODEPAGE: answer = L"1252"; break;
    case LOCALE_IDEFAULTCODEPAGE: answer = L"437"; break;
    default: ZENT_ASSERT_FAIL_AT("GetLocaleInfoW", KERNEL32_SOURCE, 2345);
  }
  // A size of 5 or more leaves room for the terminator of "1252"; the rest is zero-filled.
  wcsncpy(buffer, answer, static_cast<size_t>(size));
  return static_cast<int>(wcslen(answer));
}

UINT GetACP() { return 1252; }
UINT GetOEMCP() { return 1252; }
LANGID GetSystemDefaultLangID() { return 1033; }
LANGID GetUserDefaultLangID() { return 0; }

BOOL GetVersionExW(LPOSVERSIONINFOW info) {
  info->dwMajorVersion = 5;
  info->dwMinorVersion = 0;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  wcsncpy(info->szCSDVersion, L"pxengine", 128);
  return TRUE;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

int _CrtSetDbgFlag(int flag) {
  (void)flag;
  return 0;
}
