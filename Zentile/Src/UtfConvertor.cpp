// UTF-8 and UTF-16 forms of Unicode scalar values.
#include "UtfConvertor.h"

#include "Array.h"
#include "Assert.h"
#include "UnicodeString.h"
#include "ZentString.h"

#if defined(__SSE2__)
#include <tmmintrin.h>
#endif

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

// Sequence by sequence from at up to stop (or the first ill-formed sequence:
// false), without a test of out per character; runs of ASCII and of two-byte
// forms (most Latin, Greek and Cyrillic text) go round their own short loops.
template <bool Write>
bool decodeSequences(const unsigned char* bytes, int count, int stop, wchar_t* out, int& length, int& at) {
  while (at < stop) {
    unsigned int b = bytes[at];
    if (b < 0x80) {
      do {
        if (Write) out[length] = static_cast<wchar_t>(b);
        ++length;
        if (++at >= stop) break;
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
        if (at >= stop || at + 1 >= count) break;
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
    if (!convertUtf8ToScalarValue(bytes + at, n, scalar)) return false;
    if (Write) out[length] = static_cast<wchar_t>(scalar);
    ++length;
    at += n;
  }
  return true;
}

#if defined(__SSE2__)

// Blocks of 16 bytes that hold only ASCII and the two- and three-byte forms
// (C2..DF, E0 with A0..BF, E1..EF: continuations 80..BF; encoded surrogates
// included) are checked a block at a time. A block with anything else goes
// sequence by sequence from where its first sequence starts, up to the first
// byte the check did not pass, so the answer is always that of the
// sequence-by-sequence decoding.
inline __m128i loadBlock(const unsigned char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// The check of the block at p (the two bytes before it readable): a bit for
// each byte that passed. A continuation must stand where a lead before it
// puts it (one after a lead, a second after E0..EF) and nowhere else; C0, C1
// and F0..FF never pass, nor E0 before 80..9F.
inline int checkBlock(const unsigned char* p, __m128i& cont) {
  const __m128i zero = _mm_setzero_si128();
  __m128i v = loadBlock(p), before = loadBlock(p - 1);
  cont = _mm_cmplt_epi8(v, _mm_set1_epi8(-64));
  __m128i due = _mm_or_si128(_mm_subs_epu8(before, _mm_set1_epi8(static_cast<char>(0xBF))),
                             _mm_subs_epu8(loadBlock(p - 2), _mm_set1_epi8(static_cast<char>(0xDF))));
  __m128i bad = _mm_cmpeq_epi8(_mm_cmpeq_epi8(due, zero), cont);
  bad = _mm_or_si128(bad, _mm_subs_epu8(v, _mm_set1_epi8(static_cast<char>(0xEF))));
  bad = _mm_or_si128(bad, _mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xFE))), _mm_set1_epi8(static_cast<char>(0xC0))));
  bad = _mm_or_si128(bad, _mm_and_si128(_mm_cmpeq_epi8(before, _mm_set1_epi8(static_cast<char>(0xE0))),
                                        _mm_cmplt_epi8(v, _mm_set1_epi8(-96))));
  return _mm_movemask_epi8(_mm_cmpeq_epi8(bad, zero));
}

// Bytes at the end of the blocks passed, up to end, that belong to a
// sequence the next block was to finish: 0, 1 or 2.
inline int openBytes(const unsigned char* end) {
  if (end[-1] >= 0xC0) return 1;
  return end[-2] >= 0xE0 ? 2 : 0;
}

// How far the sequence-by-sequence way takes over from a block that did not
// pass: to its first byte that did not pass, and that byte.
inline int failedEnd(int good) { return __builtin_ctz(~good) + 1; }

inline int byteSum(__m128i counts) {
  __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
  return _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
}

// Counting: characters are the bytes less the continuation bytes.
void countBlocks(const unsigned char* bytes, int count, int& atIn, int& length, int& stop) {
  int at = atIn;
  const int start = at;
  int continuations = 0;
  int good = 0xFFFF;
  while (good == 0xFFFF && at + 16 <= count) {
    __m128i conts = _mm_setzero_si128();  // per byte lane, at most 255 blocks
    for (int blocks = 0; blocks < 255 && at + 16 <= count; ++blocks, at += 16) {
      __m128i cont;
      good = checkBlock(bytes + at, cont);
      if (good != 0xFFFF) break;
      conts = _mm_sub_epi8(conts, cont);
    }
    continuations += byteSum(conts);
  }
  stop = good != 0xFFFF ? at + failedEnd(good) : count;
  int open = at > start ? openBytes(bytes + at) : 0;
  length += at - start - continuations - (open ? 1 : 0);
  atIn = at - open;
}

// Sequence starts of half a block: for each of the 256 patterns the byte
// pairs that gather the 16-bit values of the starts to the front, and how
// many there are.
struct CGatherTable {
  unsigned char pick[256][16];
  unsigned char count[256];
};

constexpr CGatherTable makeGatherTable() {
  CGatherTable t{};
  for (int m = 0; m < 256; ++m) {
    int n = 0;
    for (int i = 0; i < 8; ++i)
      if (m >> i & 1) {
        t.pick[m][2 * n] = static_cast<unsigned char>(2 * i);
        t.pick[m][2 * n + 1] = static_cast<unsigned char>(2 * i + 1);
        ++n;
      }
    for (int j = 2 * n; j < 16; ++j) t.pick[m][j] = 0x80;
    t.count[m] = static_cast<unsigned char>(n);
  }
  return t;
}

constexpr CGatherTable gatherTable = makeGatherTable();

// Writing: blocks are checked ahead of the one written until the checked
// characters reach 16 past the place written, so that the values a block
// writes past its own characters always fall where later characters go.
// The value of a sequence starting at each byte is made in 16-bit lanes and
// the values of the starts gathered to the front.
__attribute__((target("ssse3"))) void writeBlocks(const unsigned char* bytes, int count, wchar_t* out, int& atIn,
                                                  int& lengthIn, int& stop) {
  int at = atIn, length = lengthIn;
  const int start = at;
  const __m128i zero = _mm_setzero_si128();
  int checked = at;      // the bytes up to here passed
  int known = length;    // the characters that start before it, one maybe open
  int good = 0xFFFF;     // of the last block checked
  for (;;) {
    while (known < length + 17 && good == 0xFFFF && checked + 16 <= count) {
      __m128i cont;
      good = checkBlock(bytes + checked, cont);
      if (good == 0xFFFF) {
        int starts = ~_mm_movemask_epi8(cont);
        known += gatherTable.count[starts & 0xFF] + gatherTable.count[starts >> 8 & 0xFF];
        checked += 16;
      }
    }
    if (known < length + 17) break;
    const unsigned char* p = bytes + at;
    wchar_t* o = out + length;
    __m128i v = loadBlock(p);
    if (_mm_movemask_epi8(v) == 0) {
      __m128i lo = _mm_unpacklo_epi8(v, zero), hi = _mm_unpackhi_epi8(v, zero);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi16(lo, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 4), _mm_unpackhi_epi16(lo, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpacklo_epi16(hi, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 12), _mm_unpackhi_epi16(hi, zero));
      length += 16;
      at += 16;
      continue;
    }
    // The block passed: its bytes are ASCII, 80..BF, C2..DF or E0..EF.
    __m128i ascii = _mm_cmpgt_epi8(v, _mm_set1_epi8(-1));
    __m128i cont = _mm_cmplt_epi8(v, _mm_set1_epi8(-64));
    __m128i three = _mm_cmpgt_epi8(v, _mm_set1_epi8(-33));  // E0..EF and ASCII
    three = _mm_andnot_si128(ascii, three);
    int starts = ~_mm_movemask_epi8(cont) & 0xFFFF;
    // The lead's bits (1F or 0F) times 64 plus the next byte's low six bits,
    // ASCII times 1 plus nothing; a three-byte form then takes its third.
    __m128i leadBits = _mm_andnot_si128(
        _mm_or_si128(_mm_andnot_si128(ascii, _mm_set1_epi8(0x60)), _mm_and_si128(three, _mm_set1_epi8(0x10))),
        _mm_and_si128(v, _mm_set1_epi8(0x7F)));
    __m128i second = _mm_and_si128(loadBlock(p + 1), _mm_set1_epi8(0x3F));
    __m128i high = _mm_sub_epi8(_mm_set1_epi8(64), _mm_and_si128(ascii, _mm_set1_epi8(63)));
    __m128i low = _mm_andnot_si128(ascii, _mm_set1_epi8(1));
    bool anyThree = _mm_movemask_epi8(three) != 0;
    __m128i third = _mm_and_si128(loadBlock(p + 2), _mm_set1_epi8(0x3F));
    for (int half = 0; half < 2; ++half) {
      __m128i x = half ? _mm_unpackhi_epi8(leadBits, second) : _mm_unpacklo_epi8(leadBits, second);
      __m128i w = half ? _mm_unpackhi_epi8(high, low) : _mm_unpacklo_epi8(high, low);
      __m128i value = _mm_maddubs_epi16(x, w);
      if (anyThree) {
        __m128i is3 = half ? _mm_unpackhi_epi8(three, three) : _mm_unpacklo_epi8(three, three);
        __m128i c2 = half ? _mm_unpackhi_epi8(third, zero) : _mm_unpacklo_epi8(third, zero);
        __m128i v3 = _mm_or_si128(_mm_slli_epi16(value, 6), c2);
        value = _mm_or_si128(_mm_andnot_si128(is3, value), _mm_and_si128(is3, v3));
      }
      int m = starts >> (8 * half) & 0xFF;
      __m128i gathered = _mm_shuffle_epi8(value, loadBlock(gatherTable.pick[m]));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi16(gathered, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 4), _mm_unpackhi_epi16(gathered, zero));
      o += gatherTable.count[m];
    }
    length = static_cast<int>(o - out);
    at += 16;
  }
  stop = good != 0xFFFF ? checked + failedEnd(good) : count;
  int open = at > start ? openBytes(bytes + at) : 0;
  lengthIn = length - (open ? 1 : 0);
  atIn = at - open;
}

bool haveSsse3() {
  static const bool yes = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3"));
  return yes;
}

#endif

template <bool Write>
int decodeUtf8(const unsigned char* bytes, int count, wchar_t* out, int* consumed) {
  int length = 0;
  int at = 0;
#if defined(__SSE2__)
  if (!Write || haveSsse3()) {
    while (at < count) {
      // The checks read the two bytes before a block; where a sequence
      // ends these cannot make a continuation due.
      int stop = count < 2 ? count : 2;
      if (at >= 2) {
        if (Write)
          writeBlocks(bytes, count, out, at, length, stop);
        else
          countBlocks(bytes, count, at, length, stop);
      }
      if (!decodeSequences<Write>(bytes, count, stop, out, length, at)) break;
    }
    if (consumed) *consumed = at;
    return length;
  }
#endif
  decodeSequences<Write>(bytes, count, count, out, length, at);
  if (consumed) *consumed = at;
  return length;
}

}  // namespace

int DecodeUtf8(const unsigned char* bytes, int count, wchar_t* out, int* consumed) {
  return out ? decodeUtf8<true>(bytes, count, out, consumed) : decodeUtf8<false>(bytes, count, 0, consumed);
}

int CountUtf8Starts(const unsigned char* bytes, int count) {
  int continuations = 0;
  int at = 0;
#if defined(__SSE2__)
  while (at + 16 <= count) {
    __m128i conts = _mm_setzero_si128();  // per byte lane, at most 255 blocks
    for (int blocks = 0; blocks < 255 && at + 16 <= count; ++blocks, at += 16)
      conts = _mm_sub_epi8(conts, _mm_cmplt_epi8(loadBlock(bytes + at), _mm_set1_epi8(-64)));
    continuations += byteSum(conts);
  }
#endif
  for (; at < count; ++at) continuations += (bytes[at] & 0xC0) == 0x80;
  return count - continuations;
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
