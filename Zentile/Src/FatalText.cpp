#include "FatalText.h"

#include <unistd.h>

#include <cstdlib>

#include "Sync.h"

namespace Zent {

// Written straight to the console (CR before each LF, CR LF at the end):
// nothing here may allocate, since the heap may be what failed.
void ShowFatalText(const wchar_t* text, UINT style) {
  (void)style;
  char line[256];
  size_t n = 0;
  for (const wchar_t* p = text; *p && n + 4 < sizeof(line); ++p) {
    if (*p == L'\n' && (p == text || p[-1] != L'\r')) line[n++] = '\r';
    line[n++] = (*p < 0x80) ? static_cast<char>(*p) : '?';
  }
  line[n++] = '\r';
  line[n++] = '\n';
  ssize_t ignored = write(1, line, n);
  (void)ignored;
}

void FatalDoubleError() {
  ShowFatalText(L"Double internal error!\nApplication terminated.", MB_SYSTEMMODAL | MB_ICONERROR);
  abort();
}

}  // namespace Zent
