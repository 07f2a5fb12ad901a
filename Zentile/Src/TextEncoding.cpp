// Byte-order marks and UTF-32 units.
#include "TextEncoding.h"

#include "UnicodeString.h"

namespace Zent {

namespace {

const unsigned char kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
const unsigned char kUtf16LittleMark[] = {0xFF, 0xFE};
const unsigned char kUtf16BigMark[] = {0xFE, 0xFF};
const unsigned char kUtf32LittleMark[] = {0xFF, 0xFE, 0, 0};
const unsigned char kUtf32BigMark[] = {0, 0, 0xFE, 0xFF};

bool startsWith(const unsigned char* head, int count, const unsigned char* mark, int length) {
  if (count < length) return false;
  for (int i = 0; i < length; ++i)
    if (head[i] != mark[i]) return false;
  return true;
}

}  // namespace

// bigEndian is written only when a UTF-16 or UTF-32 mark is found; for TE_Utf8 and TE_CodePage the
// caller's value stays as it was.
int DetectByteOrderMark(const unsigned char* head, int count, bool& bigEndian) {
  if (count > 4) count = 4;
  // The four-byte marks have to be tried first, because FF FE 00 00 also starts with the UTF-16
  // little-endian mark FF FE and would be taken for it below.
  if (startsWith(head, count, kUtf32LittleMark, 4) || startsWith(head, count, kUtf32BigMark, 4)) {
    bigEndian = head[0] == 0;
    return TE_Utf32;
  }
  if (startsWith(head, count, kUtf8Mark, 3)) return TE_Utf8;
  if (startsWith(head, count, kUtf16LittleMark, 2) || startsWith(head, count, kUtf16BigMark, 2)) {
    bigEndian = head[0] == 0xFE;
    return TE_Utf16;
  }
  return TE_CodePage;
}

// The returned pointer refers to a constant array here, so the caller must not free it. An
// encoding without a mark gives null and length 0.
int GetByteOrderMark(int encoding, bool bigEndian, const unsigned char*& bytes) {
  switch (encoding) {
    case TE_Utf8: bytes = kUtf8Mark; return 3;
    case TE_Utf16: bytes = bigEndian ? kUtf16BigMark : kUtf16LittleMark; return 2;
    case TE_Utf32: bytes = bigEndian ? kUtf32BigMark : kUtf32LittleMark; return 4;
    default: bytes = 0; return 0;
  }
}

// Returns the number of characters stored. A result below count / 4 tells the caller that the unit
// at that index was invalid; one to three leftover bytes at the end are ignored.
int ConvertUtf32ToUnicode(const unsigned char* bytes, int count, bool bigEndian, CUnicodeString& output) {
  int units = count / 4;
  wchar_t* buffer = output.GetBuffer(units);
  int n = 0;
  for (; n < units; ++n) {
    const unsigned char* u = bytes + 4 * n;
    unsigned int scalar = bigEndian ? (unsigned(u[0]) << 24 | unsigned(u[1]) << 16 | unsigned(u[2]) << 8 | u[3])
                                    : (unsigned(u[3]) << 24 | unsigned(u[2]) << 16 | unsigned(u[1]) << 8 | u[0]);
    if (scalar > 0x10FFFF || (scalar >= 0xD800 && scalar <= 0xDFFF)) break;
    buffer[n] = static_cast<wchar_t>(scalar);
  }
  output.SetLength(n);
  return n;
}

void EncodeUtf32Unit(unsigned int value, bool bigEndian, unsigned char* out4) {
  // Byte i of the value, counted from the lowest, goes to the mirrored place for big-endian:
  // 0x20AC gives 00 00 20 AC, or AC 20 00 00 for little-endian.
  for (int i = 0; i < 4; ++i) out4[bigEndian ? 3 - i : i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace Zent
