#include "DebugPrint.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

namespace Zent {

void DebugPrint(const wchar_t* format, ...) {
  wchar_t fixed[512];
  wchar_t* buffer = fixed;
  size_t size = 512;
  for (;;) {
    va_list args;
    va_start(args, format);
    errno = 0;
    int written = vswprintf(buffer, size, format, args);
    va_end(args);
    if (written >= 0) break;
    // glibc reports a too small buffer without EOVERFLOW; give up after a
    // generous size instead of looping on a format that can never fit.
    if ((errno != EOVERFLOW && errno != 0) || size >= (1u << 20)) {
      buffer[0] = 0;
      break;
    }
    size *= 2;
    wchar_t* grown = static_cast<wchar_t*>(realloc(buffer == fixed ? 0 : buffer, size * sizeof(wchar_t)));
    if (!grown) {
      if (buffer != fixed) free(buffer);
      buffer = fixed;
      buffer[0] = 0;
      break;
    }
    buffer = grown;
  }
  fprintf(stderr, "%ls\n", buffer);
  if (buffer != fixed) free(buffer);
}

}  // namespace Zent
