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

bool asciiOneByte(unsigned int) { return true; }

// Constant-initialised: in place before any constructor of the program runs.
CodePageTranslators translators = {asciiToUnicode, asciiToBytes, nullptr, nullptr, asciiOneByte, nullptr};

const int kPiece = 512;

// The length of the text's bytes; all cleared when a character became '?'
// (all null: not asked).
int countBytes(const wchar_t* text, int count, UINT page, bool* all) {
  if (translators.CountBytes) return translators.CountBytes(text, count, page, all);
  // Translated a piece at a time into a small buffer, for the length.
  unsigned char piece[2 * kPiece];
  int total = 0;
  bool every = true;
  for (int done = 0; done < count; done += kPiece) {
    bool pieceAll = true;
    total += translators.ToBytes(text + done, count - done < kPiece ? count - done : kPiece, piece, page, &pieceAll);
    every = every && pieceAll;
  }
  if (all) *all = every;
  return total;
}

// A buffer too small: cleared whole, last error 7; the default-character
// answer still covers the whole text.
int refuse(const wchar_t* rest, int restCount, UINT page, char* output, int outputSize, bool all,
           bool* usedDefault) {
  if (usedDefault && all && restCount > 0) countBytes(rest, restCount, page, &all);
  if (usedDefault && !all) *usedDefault = true;
  std::memset(output, 0, outputSize);
  errno = kInsufficientBuffer;
  return 0;
}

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
  // No more characters than bytes, nor than the bound: with room for all of
  // them, one pass; else counted first, so that a buffer too small is left as
  // it was.
  int length = -1;
  if (outputSize <= count &&
      (!translators.ToUnicodeAtMost || translators.ToUnicodeAtMost(bytes, count, page) >= outputSize))
    length = translators.ToUnicodeInto(bytes, count, 0, page);
  if (length >= outputSize) {
    errno = kInsufficientBuffer;
    return 0;
  }
  length = translators.ToUnicodeInto(bytes, count, output, page);
  output[length] = 0;
  return length;
}

int RegistryWideToMultiByte(UINT codePage, const wchar_t* text, int count, char* output, int outputSize,
                            bool* usedDefault) {
  if (codePage == Utf32Little || codePage == Utf32Big) return -1;
  const UINT page = registryPage(codePage);
  unsigned char* out = reinterpret_cast<unsigned char*>(output);
  bool all = true;
  if (output == 0 || outputSize <= 0) {
    const int total = countBytes(text, count, page, usedDefault ? &all : 0);
    if (usedDefault && !all) *usedDefault = true;
    return total + 1;
  }
  int total = 0;
  if (translators.OneBytePerCharacter && translators.OneBytePerCharacter(page)) {
    // A byte a character: the length is known before anything is written.
    if (count >= outputSize) return refuse(text, count, page, output, outputSize, true, usedDefault);
    total = translators.ToBytes(text, count, out, page, &all);
  } else {
    // Two bytes a character at most: as much as the room left holds at two
    // bytes a character goes straight in; near the end of the room, pieces go
    // through a small buffer first. A buffer found too small is cleared.
    unsigned char piece[2 * kPiece];
    int done = 0;
    while (done < count) {
      const int rest = count - done;
      const int room = (outputSize - total - 1) / 2;
      bool partAll = true;
      if (room >= rest || room >= kPiece) {
        const int n = room < rest ? room : rest;
        total += translators.ToBytes(text + done, n, out + total, page, &partAll);
        all = all && partAll;
        done += n;
        continue;
      }
      const int n = rest < kPiece ? rest : kPiece;
      const int bytes = translators.ToBytes(text + done, n, piece, page, &partAll);
      all = all && partAll;
      done += n;
      if (total + bytes >= outputSize)
        return refuse(text + done, count - done, page, output, outputSize, all, usedDefault);
      std::memcpy(out + total, piece, bytes);
      total += bytes;
    }
  }
  if (usedDefault && !all) *usedDefault = true;
  // The rest of the buffer is zero, the terminator included.
  std::memset(out + total, 0, outputSize - total);
  return total;
}

}  // namespace Zent
