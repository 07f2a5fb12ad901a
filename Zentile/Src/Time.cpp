/*
 * Converts between Windows file times and CTime, which holds a signed 64-bit count in UTC. The
 * current time is read as local time and brought back to UTC before it is stored. GetAsFileTime
 * goes the other way and yields local time, so its result must not be fed to FromGmtFileTime.
 */
#include <cwchar>
#include <ctime>

#include "Assert.h"
#include "Singletons.h"
#include "ZentTime.h"

#define TIME_SOURCE "Zentile/Src/Time"

namespace Zent {

namespace {

LONGLONG timeUnitsFromGmtFileTime(const FILETIME& t) {
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  LONGLONG value = static_cast<LONGLONG>((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
  ZENT_ASSERT_AT(value >= 0, "timeUnitsFromGmtFileTime", TIME_SOURCE, 109);
  return value;
}

}  // namespace

CTime CTime::FromGmtFileTime(const FILETIME& fileTime) { return CTime(timeUnitsFromGmtFileTime(fileTime)); }

CTime CTime::GetCurrentTime() {
  SYSTEMTIME local;
  GetLocalTime(&local);
  FILETIME localFile, utc;
  SystemTimeToFileTime(&local, &localFile);
  LocalFileTimeToFileTime(&localFile, &utc);
  return FromGmtFileTime(utc);
}

void CTime::GetAsFileTime(FILETIME* fileTime) const {
  FILETIME utc;
  ULONGLONG u = static_cast<ULONGLONG>(m_value);
  utc.dwLowDateTime = static_cast<DWORD>(u & 0xFFFFFFFFu);
  utc.dwHighDateTime = static_cast<DWORD>(u >> 32);
  ZENT_ASSERT_AT(FileTimeToLocalFileTime(&utc, fileTime), "GetAsFileTime", TIME_SOURCE, 264);
}

const CTime& GetZeroTime() {
  static CTime* zero = CreateSingleton<CTime>();
  return *zero;
}

}  // namespace Zent
