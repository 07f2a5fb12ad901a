// UTF-8 and UTF-16 forms of Unicode scalar values.
#include "UtfConvertor.h"

#include "Array.h"
#include "Assert.h"
#include "UnicodeString.h"
#include "ZentString.h"

#define UTF_SOURCE "LangInfo/SRC/UtfConvertor"

namespace Zent {

namespace {

// A continuation table: 0x3F for a byte allowed at its place, else 0.
struct CContinuationTable {
  unsigned char allowed[256];
};

constexpr CContinuationTable makeContinuation(int first, int last) {
  CContinuationTable t{};
  for (int b = first; b <= last; ++b) t.allowed[b] = 0x3F;
  return t;
}

constexpr CContinuationTable anyContinuation = makeContinuation(0x80, 0xBF);
constexpr CContinuationTable afterE0 = makeContinuation(0xA0, 0xBF);
constexpr CContinuationTable afterF0 = makeContinuation(0x90, 0xBF);
constexpr CContinuationTable afterF4 = makeContinuation(0x80, 0x8F);

struct CLeadDescriptor {
  unsigned char mask;
  const CContinuationTable* next[3];
};

constexpr CLeadDescriptor oneByte{0x7F, {0, 0, 0}};
constexpr CLeadDescriptor twoBytes{0x1F, {&anyContinuation, 0, 0}};
constexpr CLeadDescriptor threeBytesE0{0x0F, {&afterE0, &anyContinuation, 0}};
// 0xED takes every continuation byte: encoded surrogates are accepted.
constexpr CLeadDescriptor threeBytes{0x0F, {&anyContinuation, &anyContinuation, 0}};
constexpr CLeadDescriptor fourBytesF0{0x07, {&afterF0, &anyContinuation, &anyContinuation}};
constexpr CLeadDescriptor fourBytes{0x07, {&anyContinuation, &anyContinuation, &anyContinuation}};
constexpr CLeadDescriptor fourBytesF4{0x07, {&afterF4, &anyContinuation, &anyContinuation}};

struct CLeadTable {
  const CLeadDescriptor* entry[256];
};

constexpr CLeadTable makeLeadTable() {
  CLeadTable t{};
  for (int b = 0x00; b <= 0x7F; ++b) t.entry[b] = &oneByte;
  for (int b = 0xC2; b <= 0xDF; ++b) t.entry[b] = &twoBytes;
  t.entry[0xE0] = &threeBytesE0;
  for (int b = 0xE1; b <= 0xEF; ++b) t.entry[b] = &threeBytes;
  t.entry[0xF0] = &fourBytesF0;
  for (int b = 0xF1; b <= 0xF3; ++b) t.entry[b] = &fourBytes;
  t.entry[0xF4] = &fourBytesF4;
  return t;
}

constexpr CLeadTable leadTable = makeLeadTable();

}  // namespace

bool convertUtf8ToScalarValue(const unsigned char* bytes, int& count, unsigned int& scalar) {
  ZENT_ASSERT_AT(bytes != 0, "convertUtf8ToScalarValue", UTF_SOURCE, 311);
  ZENT_ASSERT_AT(count >= 1, "convertUtf8ToScalarValue", UTF_SOURCE, 312);
  const CLeadDescriptor* d = leadTable.entry[bytes[0]];
  if (!d) return false;
  unsigned int value = bytes[0] & d->mask;
  int length = 1;
  for (int i = 0; i < 3 && d->next[i]; ++i) {
    if (length >= count) return false;
    unsigned char b = bytes[length];
    if (d->next[i]->allowed[b] == 0) return false;
    value = (value << 6) + (b & 0x3F);
    ++length;
  }
  ZENT_ASSERT_AT(length != 3 || value < 0x10000, "convertUtf8ToScalarValue", UTF_SOURCE, 435);
  ZENT_ASSERT_AT(length != 4 || value < 0x110000, "convertUtf8ToScalarValue", UTF_SOURCE, 445);
  count = length;
  scalar = value;
  return true;
}

int EncodeScalarToUtf8(unsigned int v, unsigned char* out) {
  if (v < 0x80) {
    out[0] = static_cast<unsigned char>(v);
    return 1;
  }
  if (v < 0x800) {
    out[0] = static_cast<unsigned char>(0xC0 | v >> 6);
    out[1] = static_cast<unsigned char>(0x80 | (v & 0x3F));
    return 2;
  }
  if (v < 0x10000) {
    out[0] = static_cast<unsigned char>(0xE0 | v >> 12);
    out[1] = static_cast<unsigned char>(0x80 | (v >> 6 & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | (v & 0x3F));
    return 3;
  }
  out[0] = static_cast<unsigned char>(0xF0 | v >> 18);
  out[1] = static_cast<unsigned char>(0x80 | (v >> 12 & 0x3F));
  out[2] = static_cast<unsigned char>(0x80 | (v >> 6 & 0x3F));
  out[3] = static_cast<unsigned char>(0x80 | (v & 0x3F));
  return 4;
}

void convertScalarValueToUtf8(unsigned int scalar, CString& output) {
  ZENT_ASSERT_AT(scalar <= 0x10FFFF, "convertScalarValueToUtf8", UTF_SOURCE, 458);
  unsigned char bytes[4];
  int n = EncodeScalarToUtf8(scalar, bytes);
  output.Append(reinterpret_cast<const char*>(bytes), n);
}

bool convertUtf16ToScalarValue(const unsigned short* units, int& count, unsigned int& scalar) {
  ZENT_ASSERT_AT(units != 0, "convertUtf16ToScalarValue", UTF_SOURCE, 582);
  ZENT_ASSERT_AT(count >= 1, "convertUtf16ToScalarValue", UTF_SOURCE, 583);
  unsigned int first = units[0];
  if (first >= 0xDC00 && first <= 0xDFFF) return false;
  if (first < 0xD800 || first > 0xDFFF) {
    count = 1;
    scalar = first;
    return true;
  }
  if (count < 2) return false;
  unsigned int second = units[1];
  if (second < 0xDC00 || second > 0xDFFF) return false;
  scalar = 0x10000 + ((first & 0x3FF) << 10 | (second & 0x3FF));
  count = 2;
  return true;
}

int EncodeScalarToUtf16(unsigned int v, unsigned short* out) {
  if (v < 0x10000) {
    out[0] = static_cast<unsigned short>(v);  // surrogates pass unchanged
    return 1;
  }
  out[0] = static_cast<unsigned short>(0xD800 | ((v >> 16) - 1) << 6 | (v >> 10 & 0x3F));
  out[1] = static_cast<unsigned short>(0xDC00 | (v & 0x3FF));
  return 2;
}

void convertScalarValueToUtf16(unsigned int scalar, CUtf16Array& output) {
  ZENT_ASSERT_AT(scalar <= 0x10FFFF, "convertScalarValueToUtf16", UTF_SOURCE, 554);
  unsigned short units[2];
  int n = EncodeScalarToUtf16(scalar, units);
  for (int i = 0; i < n; ++i) output.Add(units[i]);
}

void changeStringByteOrder(void* buffer, int byteLength, int unitSize) {
  ZENT_ASSERT_AT(unitSize > 0 && byteLength % unitSize == 0, "changeStringByteOrder", UTF_SOURCE,
                 669);
  unsigned char* p = static_cast<unsigned char*>(buffer);
  for (int at = 0; at < byteLength; at += unitSize)
    for (int i = 0, j = unitSize - 1; i < j; ++i, --j) {
      unsigned char t = p[at + i];
      p[at + i] = p[at + j];
      p[at + j] = t;
    }
}

namespace {

// One loop for counting and one for writing, each without a test of out per
// character; runs of ASCII and of two-byte forms (most Latin, Greek and
// Cyrillic text) go round their own short loops.
template <bool Write>
int decodeUtf8(const unsigned char* bytes, int count, wchar_t* out, int* consumed) {
  int length = 0;
  int at = 0;
  while (at < count) {
    unsigned int b = bytes[at];
    if (b < 0x80) {
      do {
        if (Write) out[length] = static_cast<wchar_t>(b);
        ++length;
        if (++at == count) break;
        b = bytes[at];
      } while (b < 0x80);
      continue;
    }
    // The two- and three-byte forms whose continuations may be any of
    // 80..BF, checked here; everything else through the table.
    if (b >= 0xC2 && b <= 0xDF && at + 1 < count && (bytes[at + 1] & 0xC0) == 0x80) {
      do {
        if (Write) out[length] = static_cast<wchar_t>((b & 0x1F) << 6 | (bytes[at + 1] & 0x3F));
        ++length;
        at += 2;
        if (at + 1 >= count) break;
        b = bytes[at];
      } while (b >= 0xC2 && b <= 0xDF && (bytes[at + 1] & 0xC0) == 0x80);
      continue;
    }
    if (b >= 0xE1 && b <= 0xEF && at + 2 < count && (bytes[at + 1] & 0xC0) == 0x80 &&
        (bytes[at + 2] & 0xC0) == 0x80) {
      if (Write)
        out[length] = static_cast<wchar_t>((b & 0x0F) << 12 | (bytes[at + 1] & 0x3F) << 6 | (bytes[at + 2] & 0x3F));
      ++length;
      at += 3;
      continue;
    }
    int n = count - at;
    unsigned int scalar;
    if (!convertUtf8ToScalarValue(bytes + at, n, scalar)) break;
    if (Write) out[length] = static_cast<wchar_t>(scalar);
    ++length;
    at += n;
  }
  if (consumed) *consumed = at;
  return length;
}

}  // namespace

int DecodeUtf8(const unsigned char* bytes, int count, wchar_t* out, int* consumed) {
  return out ? decodeUtf8<true>(bytes, count, out, consumed) : decodeUtf8<false>(bytes, count, 0, consumed);
}

int ConvertUtf8ToUnicode(const unsigned char* bytes, int count, CUnicodeString& output) {
  output.Empty();
  if (count <= 0) return 0;
  // No more characters than bytes: decode straight into the buffer.
  wchar_t* out = output.GetBuffer(count);
  int at = 0;
  output.SetLength(DecodeUtf8(bytes, count, out, &at));
  return at;
}

int ConvertUtf8ToUnicode(const CString& input, CUnicodeString& output) {
  return ConvertUtf8ToUnicode(reinterpret_cast<const unsigned char*>(input.GetText()),
                              input.GetLength(), output);
}

int ConvertUnicodeToUtf8(const wchar_t* text, int length, CString& output) {
  output.Empty();
  int i = 0;
  for (; i < length && text[i] != 0; ++i)
    convertScalarValueToUtf8(static_cast<unsigned int>(text[i]), output);
  return i;
}

int ConvertUnicodeToUtf8(const CUnicodeString& input, CString& output) {
  return ConvertUnicodeToUtf8(input.GetText(), input.GetLength(), output);
}

int ConvertUtf16ToUnicode(const unsigned short* units, int count, CUnicodeString& output) {
  output.Empty();
  if (count <= 0) return 0;
  wchar_t* out = output.GetBuffer(count);
  int length = 0;
  int at = 0;
  while (at < count) {
    int n = count - at;
    unsigned int scalar;
    if (!convertUtf16ToScalarValue(units + at, n, scalar)) break;
    out[length++] = static_cast<wchar_t>(scalar);
    at += n;
  }
  output.SetLength(length);
  return at;
}

int ConvertUtf16ToUnicode(const CUtf16Array& input, CUnicodeString& output) {
  return ConvertUtf16ToUnicode(input.GetData(), input.GetSize(), output);
}

int ConvertUnicodeToUtf16(const CUnicodeString& input, CUtf16Array& output) {
  output.SetSize(0);
  int i = 0;
  const wchar_t* text = input.GetText();
  for (; i < input.GetLength() && text[i] != 0; ++i)
    convertScalarValueToUtf16(static_cast<unsigned int>(text[i]), output);
  return i;
}

void SwapUnicodeStringByteOrder(CUnicodeString& text) {
  int length = text.GetLength();
  wchar_t* buffer = text.GetBuffer(length);
  changeStringByteOrder(buffer, length * 4, 4);
  text.SetLength(static_cast<int>(wcslen(buffer)));
}

}  // namespace Zent
