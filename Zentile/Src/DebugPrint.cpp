#include "DebugPrint.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "UtfConvertor.h"
#include "WideRuntime.h"

namespace Zent {

void DebugPrint(const wchar_t* format, ...) {
  wchar_t fixed[512];
  wchar_t* buffer = fixed;
  size_t size = 512;
  for (;;) {
    va_list args;
    va_start(args, format);
    errno = 0;
    int written = Zent::vswprintf(buffer, size, format, args);
    va_end(args);
    if (written >= 0 && static_cast<size_t>(written) < size) break;
    // Grow only while the text did not fit (reported as EOVERFLOW, or as the
    // length it needs); any other failure prints nothing.
    bool tooSmall = written >= 0 || errno == EOVERFLOW;
    if (!tooSmall || size >= (1u << 22)) {
      buffer[0] = 0;
      break;
    }
    size *= 2;
    if (written >= 0 && static_cast<size_t>(written) >= size) size = static_cast<size_t>(written) + 1;
    wchar_t* grown = static_cast<wchar_t*>(realloc(buffer == fixed ? 0 : buffer, size * sizeof(wchar_t)));
    if (!grown) {
      if (buffer != fixed) free(buffer);
      buffer = fixed;
      buffer[0] = 0;
      break;
    }
    buffer = grown;
  }
  // UTF-8 by hand: "%ls" goes through the C locale, which drops every
  // non-ASCII text.
  unsigned char bytes[4 * 64 + 1];
  int used = 0;
  for (const wchar_t* p = buffer;; ++p) {
    if (*p == 0 || used > 4 * 63) {
      fwrite(bytes, 1, used, stderr);
      used = 0;
      if (*p == 0) break;
    }
    used += EncodeScalarToUtf8(static_cast<unsigned int>(*p), bytes + used);
  }
  fputc('\n', stderr);
  if (buffer != fixed) free(buffer);
}

}  // namespace Zent
