// Translation between the bytes of a registered code page and code points.
#include <atomic>
#include <cstdint>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "CodePageData.h"
#include "CodePageRecord.h"
#include "CodePages.h"
#include "Assert.h"

using CodePageData::CCodePageNode;
using CodePageData::CCodePageRecord;

namespace {

#define TRANSLATE_SOURCE "LangInfo/SRC/Unicode"

// The record of a code page that must be registered.
#define KNOWN_RECORD(record, codePage, function, line)                        \
  const CCodePageRecord* record##Found = CodePageData::FindRecord(codePage); \
  ZENT_ASSERT_AT(record##Found != 0, function, TRANSLATE_SOURCE, line);     \
  const CCodePageRecord& record = *record##Found

// The byte sequence of c as a 16-bit value (see CCodePageRecord), 0 when c is
// not encodable.
unsigned encodeChar(const CCodePageRecord& record, wchar_t c) {
  unsigned code = static_cast<unsigned>(c);
  if (code == 0) return 0;
  if (record.SingleBytePages) {
    const unsigned char* entry = CPagedTable<unsigned char>(record.SingleBytePages).Find(code);
    return entry ? *entry : 0;
  }
  const unsigned short* entry = CPagedTable<unsigned short>(record.DoubleBytePages).Find(code);
  return entry ? *entry : 0;
}

}  // namespace

namespace {

// Texts from this length on go through a page's whole-plane tables (shorter
// ones use the paged tables and the nodes, and need none).
const int kTablesFrom = 256;
const unsigned kTableSlots = 64;

// A table made from a page's record on first use, once per page and kind,
// kept for the life of the program; null where the page has none (or no
// memory was left for it).
template <class Entry>
class CLazyTables {
 public:
  template <class Build>
  const Entry* Get(const CCodePageRecord& record, Build build) {
    const unsigned slot = static_cast<unsigned>(&record - CodePageData::g_Records);
    if (slot >= kTableSlots || m_none[slot].load(std::memory_order_relaxed)) return 0;
    const Entry* table = m_tables[slot].load(std::memory_order_acquire);
    if (table) return table;
    Entry* built = build(record);
    if (!built) {
      m_none[slot].store(true, std::memory_order_relaxed);
      return 0;
    }
    const Entry* expected = 0;
    if (m_tables[slot].compare_exchange_strong(expected, built, std::memory_order_acq_rel)) return built;
    delete[] built;  // another thread was first
    return expected;
  }

 private:
  std::atomic<const Entry*> m_tables[kTableSlots];
  std::atomic<bool> m_none[kTableSlots];
};

// Zero-initialised before any constructor runs.
CLazyTables<unsigned short> g_windows;
CLazyTables<unsigned char> g_steps;
CLazyTables<unsigned short> g_values;

}  // namespace

namespace {

bool singleBytePage(const CCodePageNode& top) { return !top.Nodes && top.First == 0x00 && top.Last == 0xFF; }

// Every byte is a character or the end, four at a time. Output null: only
// counts what would be written.
int decodeSingle(const unsigned short* codes, const unsigned char* source, wchar_t* output, int count) {
  int i = 0;
  if (output) {
    for (; i + 4 <= count; i += 4) {
      const unsigned short a = codes[source[i]], b = codes[source[i + 1]];
      const unsigned short c = codes[source[i + 2]], d = codes[source[i + 3]];
      if (!a || !b || !c || !d) break;
      output[i] = a;
      output[i + 1] = b;
      output[i + 2] = c;
      output[i + 3] = d;
    }
    for (; i < count && codes[source[i]]; ++i) output[i] = codes[source[i]];
  } else {
    for (; i + 4 <= count; i += 4)
      if (!codes[source[i]] || !codes[source[i + 1]] || !codes[source[i + 2]] || !codes[source[i + 3]]) break;
    while (i < count && codes[source[i]]) ++i;
  }
  return i;
}

// Byte by byte through the decoding nodes; output null: only counts.
int walkNodes(const CCodePageNode* top, const unsigned char* source, wchar_t* output, int count) {
  const CCodePageNode* node = top;
  int produced = 0;
  for (int i = 0; i < count; ++i) {
    unsigned char b = source[i];
    if (b < node->First || b > node->Last) break;
    unsigned short code = node->Codes[b - node->First];
    if (code == 0) break;
    if (code == CodePageData::LeadByte) {
      node = &top->Nodes[top->NodeIndexes[b]];
      continue;
    }
    if (output) output[produced] = static_cast<wchar_t>(code);
    ++produced;
    node = top;
  }
  return produced;
}

// The window table of a page with lead bytes: at b << 8 | t the code of the
// character that starts with byte b when t follows it: the pair's code for a
// lead byte, b's own code otherwise, 0 where no character starts. Indexed by
// the two bytes, so that its load waits for nothing but them (the nodes take
// three loads one after the other); the pairs of a lead byte side by side, so
// that a script's characters share a few cache lines. Null when
// the page's nodes do not fit the form (a first level short of a byte, a lead
// byte on the second level).
unsigned short* buildWindows(const CCodePageRecord& record) {
  const CCodePageNode& top = record.Decode;
  if (!top.Nodes || top.First != 0x00 || top.Last != 0xFF) return 0;
  const CCodePageNode* nodes[256];
  for (int b = 0; b < 256; ++b) {
    nodes[b] = 0;
    if (top.Codes[b] != CodePageData::LeadByte) continue;
    const CCodePageNode& node = top.Nodes[top.NodeIndexes[b]];
    for (int t = node.First; t <= node.Last; ++t)
      if (node.Codes[t - node.First] == CodePageData::LeadByte) return 0;
    nodes[b] = &node;
  }
  unsigned short* windows = new (std::nothrow) unsigned short[0x10000];
  if (!windows) return 0;
  for (int b = 0; b < 256; ++b) {
    unsigned short* row = windows + (b << 8);
    const CCodePageNode* node = nodes[b];
    for (int t = 0; t < 256; ++t) {
      if (!node)
        row[t] = top.Codes[b];
      else
        row[t] = t >= node->First && t <= node->Last ? node->Codes[t - node->First] : 0;
    }
  }
  return windows;
}

// The step table for counting: at b | t << 8 the length of that character
// (1 or 2), 0 where none starts. Indexed by the two bytes as one little-endian
// load: counting is the tighter loop, and a swap of the bytes slowed it.
unsigned char* buildSteps(const CCodePageRecord& record) {
  const unsigned short* windows = g_windows.Get(record, buildWindows);
  if (!windows) return 0;
  unsigned char* steps = new (std::nothrow) unsigned char[0x10000];
  if (!steps) return 0;
  const unsigned short* single = record.Decode.Codes;
  for (unsigned b = 0; b < 256; ++b)
    for (unsigned t = 0; t < 256; ++t)
      steps[b | t << 8] = windows[b << 8 | t] == 0 ? 0 : single[b] == CodePageData::LeadByte ? 2 : 1;
  return steps;
}

// A character per step; its length is tested by a branch that follows the
// text, so the processor runs ahead of the loads (a length added without a
// branch would make each step wait for the loads of the one before). Laid out
// for pairs, the characters a page with lead bytes is chosen for.
int decodeWindows(const unsigned short* windows, const unsigned short* single, const unsigned char* source,
                  wchar_t* output, int count) {
  const unsigned char* p = source;
  const unsigned char* const last = source + count - 1;
  wchar_t* out = output;
  while (p < last) {
    const unsigned code = windows[p[0] << 8 | p[1]];
    if (code == 0) return static_cast<int>(out - output);
    *out++ = static_cast<wchar_t>(code);
    if (__builtin_expect(single[p[0]] == CodePageData::LeadByte, 1))
      p += 2;
    else
      ++p;
  }
  // The last byte has no byte after it: a character only on its own.
  if (p == last && single[*p] != 0 && single[*p] != CodePageData::LeadByte) {
    *out++ = static_cast<wchar_t>(single[*p]);
  }
  return static_cast<int>(out - output);
}

// One step of counting: false where no character starts.
inline bool countStep(const unsigned char* steps, const unsigned char*& p, int& doubles) {
  const unsigned step = steps[p[0] | p[1] << 8];
  if (__builtin_expect(step == 2, 1)) {
    p += 2;
    ++doubles;
  } else if (step == 1) {
    ++p;
  } else {
    return false;
  }
  return true;
}

// The same without writing: one byte-sized load a character, two characters
// a round while four bytes are left (half the loop's own tests and jumps).
int countSteps(const unsigned char* steps, const unsigned short* single, const unsigned char* source, int count) {
  const unsigned char* p = source;
  const unsigned char* const last = source + count - 1;
  int doubles = 0;
  while (p + 3 < last) {
    if (!countStep(steps, p, doubles) || !countStep(steps, p, doubles)) return static_cast<int>(p - source) - doubles;
  }
  while (p < last) {
    if (!countStep(steps, p, doubles)) return static_cast<int>(p - source) - doubles;
  }
  if (p == last && single[*p] != 0 && single[*p] != CodePageData::LeadByte) ++p;
  return static_cast<int>(p - source) - doubles;
}

const uint64_t kEvenPlaces = 0x5555555555555555ull;
const int kSetRanges = 3;

// A set of bytes, and the same as at most three ranges of bytes where vector
// compares serve.
struct CByteSet {
  unsigned char Is[256];
  int Ranges;  // 0: more than kSetRanges
  unsigned char First[kSetRanges], Span[kSetRanges];
};

void findRanges(CByteSet& set) {
  set.Ranges = 0;
  for (int b = 0; b < 256; ++b) {
    if (!set.Is[b] || (b > 0 && set.Is[b - 1])) continue;
    if (set.Ranges == kSetRanges) {
      set.Ranges = 0;
      return;
    }
    int last = b;
    while (last < 255 && set.Is[last + 1]) ++last;
    set.First[set.Ranges] = static_cast<unsigned char>(b);
    set.Span[set.Ranges] = static_cast<unsigned char>(last - b);
    ++set.Ranges;
  }
}

// The lead bytes of a page. A byte that decodes to nothing may count either
// way (a character that starts with it does not decode, and as a trail byte
// it is not where a character starts), so each range is a run of such bytes
// and lead bytes.
CByteSet* buildLeadBytes(const CCodePageRecord& record) {
  CByteSet* set = new (std::nothrow) CByteSet[1];
  if (!set) return 0;
  const unsigned short* single = record.Decode.Codes;
  for (int b = 0; b < 256;) {
    int last = b;
    bool lead = false;
    while (last < 256 && (single[last] == 0 || single[last] == CodePageData::LeadByte)) {
      lead = lead || single[last] == CodePageData::LeadByte;
      ++last;
    }
    for (int k = b; k < last; ++k) set->Is[k] = lead;
    if (last < 256) set->Is[last] = 0;
    b = last + 1;
  }
  findRanges(*set);
  return set;
}

// The bytes of a page of single bytes that decode to nothing.
CByteSet* buildUndecodable(const CCodePageRecord& record) {
  CByteSet* set = new (std::nothrow) CByteSet[1];
  if (!set) return 0;
  for (int b = 0; b < 256; ++b) set->Is[b] = record.Decode.Codes[b] == 0;
  findRanges(*set);
  return set;
}

CLazyTables<CByteSet> g_leadBytes;
CLazyTables<CByteSet> g_undecodable;

#if defined(__SSE2__)
// One bit a byte of 16, set for a byte in the set: in a range when byte -
// first, unsigned, is at most its span.
template <int Ranges>
class CInRanges {
 public:
  explicit CInRanges(const CByteSet& set) {
    for (int r = 0; r < Ranges; ++r) {
      m_first[r] = _mm_set1_epi8(static_cast<char>(set.First[r]));
      m_span[r] = _mm_set1_epi8(static_cast<char>(set.Span[r]));
    }
  }
  unsigned Of16(const unsigned char* p) const {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i in = _mm_setzero_si128();
    for (int r = 0; r < Ranges; ++r) {
      const __m128i d = _mm_sub_epi8(bytes, m_first[r]);
      in = _mm_or_si128(in, _mm_cmpeq_epi8(_mm_min_epu8(d, m_span[r]), d));
    }
    return static_cast<unsigned>(_mm_movemask_epi8(in));
  }

 private:
  __m128i m_first[Ranges], m_span[Ranges];
};
#endif

inline int bitsSet(uint64_t v) {
  v -= v >> 1 & 0x5555555555555555ull;
  v = (v & 0x3333333333333333ull) + (v >> 2 & 0x3333333333333333ull);
  v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<int>((v * 0x0101010101010101ull) >> 56);
}

// One bit a byte, set for a byte in the set.
uint64_t bitsOf(const CByteSet& set, const unsigned char* p, int n) {
  uint64_t bits = 0;
  for (int i = 0; i < n; ++i) bits |= static_cast<uint64_t>(set.Is[p[i]]) << i;
  return bits;
}

// The lead bytes that start a character, of a word of 64 lead-byte bits.
// run: the run that reaches this word from the one before (0 none, 1 begun
// at an even place, 2 at an odd one), updated for the next. A run begun at an
// even place is the one that the carry of adding its first bit clears.
inline uint64_t leadStarts(uint64_t lead, unsigned& run) {
  const uint64_t edges = lead & ~(lead << 1 | (run != 0 ? 1u : 0u));
  const uint64_t evenEdges = (edges & kEvenPlaces) | (run == 1 ? 1u : 0u);
  const uint64_t evenRuns = lead & ~(lead + evenEdges);
  run = lead >> 63 == 0 ? 0 : evenRuns >> 63 ? 1 : 2;
  return (evenRuns & kEvenPlaces) | (lead & ~evenRuns & ~kEvenPlaces);
}

// The lead bytes that start a character in the whole words of 64 bytes of
// the text; run as for leadStarts.
int pairsOfWords(const CByteSet& leads, const unsigned char* source, int words, unsigned& run) {
  int pairs = 0;
  for (int w = 0; w < words; ++w) pairs += bitsSet(leadStarts(bitsOf(leads, source + 64 * w, 64), run));
  return pairs;
}

#if defined(__SSE2__)
template <int Ranges>
int pairsOfWords16(const CByteSet& leads, const unsigned char* source, int words, unsigned& run) {
  const CInRanges<Ranges> in(leads);
  int pairs = 0;
  for (const unsigned char* p = source; p < source + 64 * words; p += 64) {
    const uint64_t lead = static_cast<uint64_t>(in.Of16(p)) | static_cast<uint64_t>(in.Of16(p + 16)) << 16 |
                          static_cast<uint64_t>(in.Of16(p + 32)) << 32 | static_cast<uint64_t>(in.Of16(p + 48)) << 48;
    pairs += bitsSet(leadStarts(lead, run));
  }
  return pairs;
}
#endif

// The characters a text would make if each lead byte took the byte after it,
// found 64 bytes at a time from where the lead bytes are: every byte that is
// no lead byte ends a character, so a run of lead bytes pairs up from its
// first byte, and only the lead bytes at an even distance from the start of
// their run start a character. Decoding makes no more characters (it stops
// at the first that does not decode) and exactly as many when all do.
int countStarts(const CByteSet& leads, const unsigned char* source, int count) {
  const int words = count / 64;
  unsigned run = 0;
  int pairs;
  switch (leads.Ranges) {
#if defined(__SSE2__)
    case 1: pairs = pairsOfWords16<1>(leads, source, words, run); break;
    case 2: pairs = pairsOfWords16<2>(leads, source, words, run); break;
    case 3: pairs = pairsOfWords16<3>(leads, source, words, run); break;
#endif
    default: pairs = pairsOfWords(leads, source, words, run); break;
  }
  const int i = 64 * words;
  if (i < count) pairs += bitsSet(leadStarts(bitsOf(leads, source + i, count - i), run));
  // A lead byte last, without its trail, makes no character either.
  return count - pairs;
}

#if defined(__SSE2__)
// The first byte of the set among the whole blocks of 16, or where the blocks
// end.
template <int Ranges>
int firstInBlocks16(const CByteSet& set, const unsigned char* source, int count) {
  const CInRanges<Ranges> in(set);
  int i = 0;
  for (; i + 16 <= count; i += 16)
    if (const unsigned bits = in.Of16(source + i)) return i + __builtin_ctz(bits);
  return i;
}
#endif

// Where the first byte of the set is, count when none is.
int firstInSet(const CByteSet& set, const unsigned char* source, int count) {
  int i = 0;
  switch (set.Ranges) {
#if defined(__SSE2__)
    case 1: i = firstInBlocks16<1>(set, source, count); break;
    case 2: i = firstInBlocks16<2>(set, source, count); break;
    case 3: i = firstInBlocks16<3>(set, source, count); break;
#endif
    default: break;
  }
  while (i < count && !set.Is[source[i]]) ++i;
  return i;
}

// Output null: only counts what would be written.
int decodeBytes(const CCodePageRecord& record, const unsigned char* source, wchar_t* output, int count) {
  const CCodePageNode* top = &record.Decode;
  if (singleBytePage(*top)) {
    // Counting is finding the first byte that does not decode.
    if (!output && count >= kTablesFrom)
      if (const CByteSet* undecodable = g_undecodable.Get(record, buildUndecodable))
        return firstInSet(*undecodable, source, count);
    return decodeSingle(top->Codes, source, output, count);
  }
  // Each loop makes only the table it reads.
  if (count >= kTablesFrom && !output) {
    if (const unsigned char* steps = g_steps.Get(record, buildSteps))
      return countSteps(steps, top->Codes, source, count);
  } else if (count >= kTablesFrom) {
    if (const unsigned short* windows = g_windows.Get(record, buildWindows))
      return decodeWindows(windows, top->Codes, source, output, count);
  }
  return walkNodes(top, source, output, count);
}

}  // namespace

int TranslateCharToUnicode(const unsigned char* source, wchar_t* output, int count, unsigned int codePage) {
  ZENT_ASSERT_AT(source != 0 && output != 0 && count >= 0, "TranslateCharToUnicode", TRANSLATE_SOURCE, 347);
  KNOWN_RECORD(record, codePage, "TranslateCharToUnicode", 350);
  return decodeBytes(record, source, output, count);
}

int TranslateCharToUnicodeInto(const unsigned char* source, int count, wchar_t* output, unsigned int codePage) {
  ZENT_ASSERT_AT(source != 0, "TranslateCharToUnicode", TRANSLATE_SOURCE, 332);
  ZENT_ASSERT_AT(count >= 0, "TranslateCharToUnicode", TRANSLATE_SOURCE, 333);
  ZENT_ASSERT_AT(IsCodePageSupported(codePage), "TranslateCharToUnicode", TRANSLATE_SOURCE, 334);
  if (count == 0) return 0;
  if (output) return TranslateCharToUnicode(source, output, count, codePage);
  KNOWN_RECORD(record, codePage, "TranslateCharToUnicode", 350);
  return decodeBytes(record, source, 0, count);
}

int CountCharToUnicodeAtMost(const unsigned char* source, int count, unsigned int codePage) {
  ZENT_ASSERT_AT(source != 0 && count >= 0, "TranslateCharToUnicode", TRANSLATE_SOURCE, 332);
  KNOWN_RECORD(record, codePage, "TranslateCharToUnicode", 350);
  // Short texts and pages of other forms: no more characters than bytes.
  if (count < kTablesFrom || singleBytePage(record.Decode) || !g_windows.Get(record, buildWindows)) return count;
  const CByteSet* leads = g_leadBytes.Get(record, buildLeadBytes);
  return leads ? countStarts(*leads, source, count) : count;
}

bool TranslateUnicodeToChar(const wchar_t* source, unsigned char* output, int count, unsigned int codePage) {
  ZENT_ASSERT_AT(source != 0 && output != 0 && count >= 0, "TranslateUnicodeToChar", TRANSLATE_SOURCE, 262);
  KNOWN_RECORD(record, codePage, "TranslateUnicodeToChar", 265);
  bool all = true;
  for (int i = 0; i < count; ++i) {
    unsigned bytes = encodeChar(record, source[i]);
    // A two-byte sequence does not fit one byte per character.
    if (bytes == 0 || bytes > 0xFF) {
      output[i] = static_cast<unsigned char>(record.DefaultChar);
      all = false;
    } else {
      output[i] = static_cast<unsigned char>(bytes);
    }
  }
  return all;
}

namespace {

// The value of every character of the BMP on a page with two-byte characters
// (see CCodePageRecord; 0 for U+0000 and for what is not encodable): one load
// a character instead of a page and then its entry.
unsigned short* buildValues(const CCodePageRecord& record) {
  unsigned short* values = new (std::nothrow) unsigned short[0x10000];
  if (!values) return 0;
  for (unsigned page = 0; page < 256; ++page) {
    const unsigned short* entries = record.DoubleBytePages[page];
    for (unsigned i = 0; i < 256; ++i) values[page << 8 | i] = entries ? entries[i] : 0;
  }
  values[0] = 0;
  return values;
}

inline unsigned valueOf(const unsigned short* values, unsigned code) { return code < 0x10000 ? values[code] : 0; }

int writeValues(const unsigned short* values, const wchar_t* source, int count, unsigned char* output,
                unsigned char defaultChar, bool& all) {
  unsigned char* out = output;
  for (int i = 0; i < count; ++i) {
    const unsigned value = valueOf(values, static_cast<unsigned>(source[i]));
    if (value > 0xFF) {
      out[0] = static_cast<unsigned char>(value >> 8);
      out[1] = static_cast<unsigned char>(value);
      out += 2;
    } else if (value != 0) {
      *out++ = static_cast<unsigned char>(value);
    } else {
      *out++ = defaultChar;
      all = false;
    }
  }
  return static_cast<int>(out - output);
}

// Four characters a step while all lie in the BMP.
int countValues(const unsigned short* values, const wchar_t* source, int count, bool& all) {
  int bytes = count;
  unsigned missing = 0;
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const unsigned a = static_cast<unsigned>(source[i]), b = static_cast<unsigned>(source[i + 1]);
    const unsigned c = static_cast<unsigned>(source[i + 2]), d = static_cast<unsigned>(source[i + 3]);
    if ((a | b | c | d) >= 0x10000) break;
    const unsigned va = values[a], vb = values[b], vc = values[c], vd = values[d];
    bytes += (va > 0xFF) + (vb > 0xFF) + (vc > 0xFF) + (vd > 0xFF);
    missing |= (va == 0) | (vb == 0) | (vc == 0) | (vd == 0);
  }
  for (; i < count; ++i) {
    const unsigned value = valueOf(values, static_cast<unsigned>(source[i]));
    bytes += value > 0xFF;
    missing |= value == 0;
  }
  if (missing) all = false;
  return bytes;
}

}  // namespace

int TranslateUnicodeToCharBytes(const wchar_t* source, int count, unsigned char* output, unsigned int codePage,
                                bool* allEncodable) {
  ZENT_ASSERT_AT(source != 0 && output != 0 && count >= 0, "TranslateUnicodeToChar", TRANSLATE_SOURCE, 262);
  KNOWN_RECORD(record, codePage, "TranslateUnicodeToChar", 250);
  bool all = true;
  int written = 0;
  if (record.SingleBytePages) {
    // One byte per character: no two-byte case to test.
    const unsigned char* const* pages = record.SingleBytePages;
    for (int i = 0; i < count; ++i) {
      const unsigned code = static_cast<unsigned>(source[i]);
      const unsigned char* page = code < 0x10000 ? pages[code >> 8] : 0;
      const unsigned char byte = code != 0 && page ? page[code & 0xFF] : 0;
      if (byte == 0) all = false;
      output[i] = byte ? byte : static_cast<unsigned char>(record.DefaultChar);
    }
    if (allEncodable) *allEncodable = all;
    return count;
  }
  const unsigned short* values = count >= kTablesFrom ? g_values.Get(record, buildValues) : 0;
  if (values) {
    written = writeValues(values, source, count, output, static_cast<unsigned char>(record.DefaultChar), all);
    if (allEncodable) *allEncodable = all;
    return written;
  }
  for (int i = 0; i < count; ++i) {
    unsigned bytes = encodeChar(record, source[i]);
    if (bytes == 0) {
      output[written++] = static_cast<unsigned char>(record.DefaultChar);
      all = false;
    } else if (bytes > 0xFF) {
      output[written++] = static_cast<unsigned char>(bytes >> 8);
      output[written++] = static_cast<unsigned char>(bytes & 0xFF);
    } else {
      output[written++] = static_cast<unsigned char>(bytes);
    }
  }
  if (allEncodable) *allEncodable = all;
  return written;
}

int CountUnicodeToCharBytes(const wchar_t* source, int count, unsigned int codePage, bool* allEncodable) {
  ZENT_ASSERT_AT(source != 0 && count >= 0, "TranslateUnicodeToChar", TRANSLATE_SOURCE, 262);
  KNOWN_RECORD(record, codePage, "TranslateUnicodeToChar", 250);
  bool all = true;
  int bytes = count;
  if (record.SingleBytePages) {
    if (!allEncodable) return count;
    for (int i = 0; i < count && all; ++i) all = (encodeChar(record, source[i]) != 0);
  } else if (const unsigned short* values = count >= kTablesFrom ? g_values.Get(record, buildValues) : 0) {
    bytes = countValues(values, source, count, all);
  } else {
    for (int i = 0; i < count; ++i) {
      const unsigned value = encodeChar(record, source[i]);
      bytes += value > 0xFF;
      if (value == 0) all = false;
    }
  }
  if (allEncodable) *allEncodable = all;
  return bytes;
}

bool EncodesOneBytePerCharacter(unsigned int codePage) {
  KNOWN_RECORD(record, codePage, "TranslateUnicodeToChar", 250);
  return record.SingleBytePages != 0;
}
