// Registry operations over the generated code-page records.
#include "CodePages.h"

#include "CodePageData.h"
#include "CodePageRecord.h"
#include "Assert.h"

using CodePageData::CCodePageRecord;

namespace CodePageData {

// Answers questions about a code page from one static map keyed by its number. Each query goes
// through FindRecord, which looks the number up in Registry and yields a pointer to the record,
// null when there is none. IsCodePageSupported turns that null into false; the other queries
// assert a record, so callers must pass a registered page.
const CStaticMap<unsigned, CCodePageRecord>& Registry() {
  // Built on first use so that any static initialiser may ask.
  static const CStaticMap<unsigned, CCodePageRecord> registry(g_RegistryBuckets, RegistryBuckets);
  return registry;
}

const CCodePageRecord* FindRecord(unsigned codePage) { return Registry().Lookup(codePage); }

}  // namespace CodePageData

bool IsCodePageSupported(unsigned int codePage) { return CodePageData::FindRecord(codePage) != 0; }

bool CheckCodePageType(unsigned int codePage, unsigned int kind) {
  const CCodePageRecord* record = CodePageData::FindRecord(codePage);
  ZENT_ASSERT_AT(record != 0, "CheckCodePageType", "LangInfo/SRC/CodePages", 143);
  // Shifting a 32-bit unsigned by 32 or more is undefined, so such kinds are answered before the
  // shift.
  if (kind >= 32) return false;
  // Kinds are bit positions above TypeShift, so one page can have several: kind 3 tests mask 8.
  return ((record->TypeAndCharset >> CodePageData::TypeShift) & (1u << kind)) != 0;
}

unsigned int GetMaxMultiByteLength(unsigned int codePage) {
  const CCodePageRecord* record = CodePageData::FindRecord(codePage);
  ZENT_ASSERT_AT(record != 0, "GetMaxMultiByteLength", "LangInfo/SRC/CodePages", 51);
  return record->MaxBytes;
}

const char* GetCodePageEnglishName(unsigned int codePage) {
  const CCodePageRecord* record = CodePageData::FindRecord(codePage);
  ZENT_ASSERT(record != 0);
  return record->EnglishName;
}

const Zent::CMessageName& GetCodePageDisplayName(unsigned int codePage) {
  const CCodePageRecord* record = CodePageData::FindRecord(codePage);
  ZENT_ASSERT(record != 0);
  return *record->DisplayName;
}

unsigned int GetCodePageCharset(unsigned int codePage) {
  const CCodePageRecord* record = CodePageData::FindRecord(codePage);
  ZENT_ASSERT(record != 0);
  // Masks off the kind bits that share this field, keeping the low byte: 0x1CC would give 0xCC.
  return record->TypeAndCharset & 0xFF;
}
