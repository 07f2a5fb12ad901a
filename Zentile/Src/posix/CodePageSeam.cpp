// The code-page registry's side of MultiByteToWideChar and
// WideCharToMultiByte. Until the registry tables are hooked up here, every
// code page is treated as ASCII: bytes 00-7F decode, other bytes end the
// text, characters above U+007F become "?".
#include "MultiByte.h"
#include "UnicodeString.h"
#include "ZentString.h"

namespace Zent {

bool RegistryMultiByteToUnicode(UINT codePage, const unsigned char* bytes, int count,
                                CUnicodeString& output) {
  (void)codePage;
  output.Empty();
  int n = 0;
  while (n < count && bytes[n] < 0x80) ++n;
  wchar_t* buffer = output.GetBuffer(n);
  for (int i = 0; i < n; ++i) buffer[i] = bytes[i];
  output.SetLength(n);
  return n > 0;
}

bool RegistryUnicodeToMultiByte(UINT codePage, const wchar_t* text, int count, CString& output,
                                bool& usedDefault) {
  (void)codePage;
  output.Empty();
  char* buffer = output.GetBuffer(count);
  for (int i = 0; i < count; ++i) {
    bool ascii = text[i] > 0 && text[i] < 0x80;
    if (!ascii) usedDefault = true;
    buffer[i] = ascii ? static_cast<char>(text[i]) : '?';
  }
  output.SetLength(count);
  return count > 0;
}

}  // namespace Zent
