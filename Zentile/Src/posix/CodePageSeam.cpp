// The code-page registry's side of MultiByteToWideChar and
// WideCharToMultiByte, and UTF-32 (code pages 12000 and 12001), which the
// text files need for their UTF-32 encodings. The registry itself is the
// language information's, installed when the program loads.
#include "MultiByte.h"
#include "TextEncoding.h"
#include "UnicodeString.h"
#include "ZentString.h"

namespace Zent {

namespace {

const UINT Utf32Little = 12000;
const UINT Utf32Big = 12001;

// In these two calls the ANSI code page is 1251.
UINT registryPage(UINT codePage) { return codePage == CP_ACP ? 1251 : codePage; }

void encodeUtf32(const wchar_t* text, int count, bool bigEndian, CString& output) {
  unsigned char* buffer = reinterpret_cast<unsigned char*>(output.GetBuffer(count * 4));
  for (int i = 0; i < count; ++i) EncodeUtf32Unit(static_cast<unsigned int>(text[i]), bigEndian, buffer + 4 * i);
  output.SetLength(count * 4);
}

CUnicodeString asciiToUnicode(const unsigned char* bytes, int count, unsigned int) {
  CUnicodeString output;
  wchar_t* buffer = output.GetBuffer(count);
  int n = 0;
  while (n < count && bytes[n] != 0 && bytes[n] < 0x80) {
    buffer[n] = static_cast<wchar_t>(bytes[n]);
    ++n;
  }
  output.SetLength(n);
  return output;
}

int asciiToBytes(const wchar_t* text, int count, unsigned char* output, unsigned int, bool* allEncodable) {
  for (int i = 0; i < count; ++i) {
    bool ascii = static_cast<unsigned int>(text[i]) < 0x80;
    output[i] = ascii ? static_cast<unsigned char>(text[i]) : '?';
    if (!ascii) *allEncodable = false;
  }
  return count;
}

// Constant-initialised: in place before any constructor of the program runs.
CodePageTranslators translators = {asciiToUnicode, asciiToBytes};

}  // namespace

void InstallCodePageTranslators(const CodePageTranslators& installed) { translators = installed; }

bool RegistryMultiByteToUnicode(UINT codePage, const unsigned char* bytes, int count, CUnicodeString& output) {
  if (codePage == Utf32Little || codePage == Utf32Big) {
    output.Empty();
    ConvertUtf32ToUnicode(bytes, count, codePage == Utf32Big, output);
  } else {
    output = translators.ToUnicode(bytes, count, registryPage(codePage));
  }
  return output.GetLength() > 0;
}

bool RegistryUnicodeToMultiByte(UINT codePage, const wchar_t* text, int count, CString& output,
                                bool& usedDefault) {
  output.Empty();
  if (codePage == Utf32Little || codePage == Utf32Big) {
    encodeUtf32(text, count, codePage == Utf32Big, output);
    return count > 0;
  }
  UINT page = registryPage(codePage);
  // Two bytes per character at most; the translation checks the page.
  char* buffer = output.GetBuffer(count * 2);
  bool all = true;
  output.SetLength(translators.ToBytes(text, count, reinterpret_cast<unsigned char*>(buffer), page, &all));
  if (!all) usedDefault = true;
  return output.GetLength() > 0;
}

}  // namespace Zent
