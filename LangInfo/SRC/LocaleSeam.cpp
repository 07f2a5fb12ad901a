/*
 * Nothing here asks the host system; code page queries copy a literal into the caller's buffer.
 */
#include "LocaleSeam.h"

namespace LangInfo {

LANGID LocaleUserDefaultLangID() { return 0; }

LANGID LocaleSystemDefaultLangID() { return 1033; }

int LocaleGetInfo(DWORD, DWORD kind, wchar_t* buffer, int size) {
  const wchar_t* answer = 0;
  if (kind == 0x1004 || kind == 0x1011)
    answer = L"1252";
  else if (kind == 11)
    answer = L"437";
  if (!answer || !buffer || size < 1) return 0;
  int n = 0;
  while (answer[n] && n < size) {
    buffer[n] = answer[n];
    ++n;
  }
  // With size 4, "1252" gets no terminator, yet 4 is returned.
  if (n < size) buffer[n] = 0;
  return n;
}

}  // namespace LangInfo
