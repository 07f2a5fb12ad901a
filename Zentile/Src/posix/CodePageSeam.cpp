// The code-page registry's side of MultiByteToWideChar and
// WideCharToMultiByte, and UTF-32 (code pages 12000 and 12001), which the
// text files need for their UTF-32 encodings. The registry itself is the
// language information's, installed when the program loads.
#include "MultiByte.h"

#include <cerrno>
#include <cstring>

#include "TextEncoding.h"
#include "UnicodeString.h"
#include "ZentString.h"

namespace Zent {

namespace {

const UINT Utf32Little = 12000;
const int kInsufficientBuffer = 7;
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
CodePageTranslators translators = {asciiToUnicode, asciiToBytes, nullptr};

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

int RegistryMultiByteToWide(UINT codePage, const unsigned char* bytes, int count, wchar_t* output, int outputSize) {
  if (codePage == Utf32Little || codePage == Utf32Big || !translators.ToUnicodeInto) return -1;
  const UINT page = registryPage(codePage);
  if (outputSize == 0 || output == 0) return translators.ToUnicodeInto(bytes, count, 0, page) + 1;
  // No more characters than bytes: with room for all of them, one pass.
  int length = outputSize > count ? -1 : translators.ToUnicodeInto(bytes, count, 0, page);
  if (length >= outputSize) {
    errno = kInsufficientBuffer;
    return 0;
  }
  length = translators.ToUnicodeInto(bytes, count, output, page);
  output[length] = 0;
  return length;
}

int RegistryWideToMultiByte(UINT codePage, const wchar_t* text, int count, char* output, int outputSize,
                            bool& usedDefault) {
  if (codePage == Utf32Little || codePage == Utf32Big) return -1;
  const UINT page = registryPage(codePage);
  unsigned char* out = reinterpret_cast<unsigned char*>(output);
  const bool writing = output != 0 && outputSize > 0;
  bool all = true;
  int total = 0;
  if (writing && outputSize > 2 * count) {
    // Two bytes per character at most: straight into the buffer.
    total = translators.ToBytes(text, count, out, page, &all);
  } else {
    // Through a small buffer, a piece at a time; what does not fit is still
    // translated for the default-character answer.
    const int kPiece = 512;
    unsigned char piece[2 * kPiece];
    bool fits = writing;
    int done = 0;
    do {
      const int n = count - done < kPiece ? count - done : kPiece;
      bool pieceAll = true;
      // While the buffer has room for the piece at two bytes a character,
      // it goes straight in; a buffer found too small is cleared below.
      if (fits && outputSize - total > 2 * n) {
        const int bytes = translators.ToBytes(text + done, n, out + total, page, &pieceAll);
        all = all && pieceAll;
        total += bytes;
        done += n;
        continue;
      }
      const int bytes = translators.ToBytes(text + done, n, piece, page, &pieceAll);
      all = all && pieceAll;
      if (fits && total + bytes < outputSize)
        std::memcpy(out + total, piece, bytes);
      else
        fits = false;
      total += bytes;
      done += n;
    } while (done < count);
    if (!all) usedDefault = true;
    if (!writing) return total + 1;
    if (!fits) {
      std::memset(output, 0, outputSize);
      errno = kInsufficientBuffer;
      return 0;
    }
  }
  if (!all) usedDefault = true;
  // The rest of the buffer is zero, the terminator included.
  std::memset(out + total, 0, outputSize - total);
  return total;
}

}  // namespace Zent
