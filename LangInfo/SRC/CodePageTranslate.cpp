// Translation between the bytes of a registered code page and code points.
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

// Output null: only counts what would be written.
int decodeBytes(const CCodePageRecord& record, const unsigned char* source, wchar_t* output, int count) {
  const CCodePageNode* top = &record.Decode;
  if (!top->Nodes && top->First == 0x00 && top->Last == 0xFF) {
    // A single-byte page: every byte is a character or the end, four at a time.
    const unsigned short* codes = top->Codes;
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
