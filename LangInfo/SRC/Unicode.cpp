// Per-character facts, case sets and the letter notation.
#include "Unicode.h"

#include "CodePages.h"
#include "LangInfoAssert.h"
#include "UnicodeTables.h"
#include "localdef.h"

using namespace LangInfo;

namespace {

constexpr CPagedTable<CCharFacts> g_charFacts(kCharFactPages);

// Sets value only when it returns true.
bool isHexDigit(char c, unsigned& value) {
  if (c >= '0' && c <= '9') {
    value = static_cast<unsigned>(c - '0');
  } else if (c >= 'a' && c <= 'f') {
    value = static_cast<unsigned>(c - 'a' + 10);
  } else if (c >= 'A' && c <= 'F') {
    value = static_cast<unsigned>(c - 'A' + 10);
  } else {
    return false;
  }
  return true;
}

// Membership in a serialized set (page mask, then the pages' bitmaps).
bool serializedSetHas(const CSerializedSet& set, unsigned c) {
  // The mask covers 64 pages of 1024 characters; a larger c would index beyond it.
  if (c >= 0x10000) return false;
  unsigned page = c >> 10;
  const unsigned char* data = set.Data;
  if (!(data[page >> 3] & (1u << (page & 7)))) return false;
  // Absent pages have no bitmap, so the position depends on how many lower pages are present. For
  // c = 0x430 the page is 1 and the offset 48; if page 0 is present, the bitmap starts at byte 8 +
  // 128 = 136 and the answer is bit 0 of its byte 6.
  unsigned index = 0;  // pages present before this one
  for (unsigned p = 0; p < page; ++p)
    if (data[p >> 3] & (1u << (p & 7))) ++index;
  const unsigned char* bitmap = data + 8 + index * 128;
  unsigned offset = c & 1023;
  return (bitmap[offset >> 3] & (1u << (offset & 7))) != 0;
}

}  // namespace

// The result 0 is also CharKindL, so a caller cannot tell a missing record from a left-to-right
// character.
unsigned char GetCharKind(wchar_t c) {
  const CCharFacts* facts = g_charFacts.Find(static_cast<unsigned>(c));
  return facts ? facts->Kind : 0;
}

unsigned char GetCharCase(wchar_t c) {
  const CCharFacts* facts = g_charFacts.Find(static_cast<unsigned>(c));
  return facts ? facts->Case : 0;
}

// Reads the serialized data directly, without building a set. The mapping of kind to index must
// stay equal to that in GetCharacterSetByKind.
bool IsInCharacterSetByKind(int kind, wchar_t c) {
  int index = (kind >= 1 && kind <= 3) ? kind - 1 : 3;
  return serializedSetHas(kSerializedCaseSets[index], static_cast<unsigned>(c));
}

// Compares as unsigned char, so bytes from 0x80 up sort after ASCII whatever the sign of char; the
// binary searches over the name tables rely on this order.
int CompareNames(const char* a, const char* b) {
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
  while (*x && *x == *y) {
    ++x;
    ++y;
  }
  return static_cast<int>(*x) - static_cast<int>(*y);
}

bool tryGetUnicodeCode(const char* begin, const char* end, DWORD& code) {
  LANGINFO_ASSERT(begin <= end, "tryGetUnicodeCode", "LangInfo/SRC/Unicode", 659);
  if (end - begin < 3 || begin[0] != '0' || begin[1] != 'x') return false;
  DWORD value = 0;
  for (const char* p = begin + 2; p != end; ++p) {
    unsigned digit = 0;
    if (!isHexDigit(*p, digit)) return false;
    // Tested before the shift: 0x0FFFFFFF is the largest value that can move up four bits without
    // loss. Leading zeros are therefore harmless. On every failure code keeps its old value.
    if (value > 0x0FFFFFFFu) return false;  // would not fit 32 bits
    value = (value << 4) | digit;
  }
  code = value;
  return true;
}

bool TryGetSymbol(const char* name, DWORD& code) {
  unsigned low = 0, high = kSymbolNameCount;
  while (low < high) {
    unsigned mid = low + (high - low) / 2;
    int order = CompareNames(kSymbolNames[mid].Name(), name);
    if (order == 0) {
      code = kSymbolNames[mid].Code;
      return true;
    }
    if (order < 0)
      low = mid + 1;
    else
      high = mid;
  }
  // No table row matched, so the whole name must be a hexadecimal code; trailing characters that
  // are not digits make it fail.
  const char* end = name;
  while (*end) ++end;
  return tryGetUnicodeCode(name, end, code);
}

DWORD GetSymbol(const char* name) {
  DWORD code = 0;
  bool found = TryGetSymbol(name, code);
  LANGINFO_ASSERT(found, "GetSymbol", "LangInfo/SRC/Unicode", 68);
  return code;
}

DWORD GetSymbol(const wchar_t* name) {
  LANGINFO_ASSERT(name != 0, "GetSymbol", "LangInfo/SRC/Unicode", 74);
  int length = 0;
  while (name[length]) ++length;
  unsigned char inlineBuffer[101];
  // Up to 100 characters and the NUL fit the inline buffer; longer names go to the heap.
  unsigned char* bytes = length < 101 ? inlineBuffer : new unsigned char[length + 1];
  bool converted = TranslateUnicodeToChar(name, bytes, length, 1251);
  bytes[length] = 0;
  DWORD code = 0;
  bool found = converted && TryGetSymbol(reinterpret_cast<const char*>(bytes), code);
  // Freed before the assertions, because a failed assertion may leave by an exception and would
  // leak the buffer. For the same reason both outcomes are kept in flags first.
  if (bytes != inlineBuffer) delete[] bytes;
  // Tested before found, so a name that does not convert is reported at 78 and an unknown one at
  // 68.
  LANGINFO_ASSERT(converted, "GetSymbol", "LangInfo/SRC/Unicode", 78);
  LANGINFO_ASSERT(found, "GetSymbol", "LangInfo/SRC/Unicode", 68);
  return code;
}
