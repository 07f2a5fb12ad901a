// Registry operations over the generated code-page records.
#include "CodePages.h"

#include "CodePageData.h"
#include "CodePageRecord.h"
#include "LangInfoAssert.h"

using CodePageData::CCodePageRecord;

namespace CodePageData {

const CStaticMap<unsigned, CCodePageRecord>& Registry() {
  // Built on first use so that any static initialiser may ask.
  static const CStaticMap<unsigned, CCodePageRecord> registry(g_RegistryBuckets, RegistryBuckets);
  return registry;
}

const CCodePageRecord* FindRecord(unsigned codePage) { return Registry().Lookup(codePage); }

}  // namespace CodePageData

namespace {

const CCodePageRecord& knownRecord(unsigned codePage, const char* function, int line) {
  const CCodePageRecord* record = CodePageData::FindRecord(codePage);
  LANGINFO_ASSERT(record != 0, function, "LangInfo/SRC/CodePages", line);
  return *record;
}

}  // namespace

bool IsCodePageSupported(unsigned int codePage) { return CodePageData::FindRecord(codePage) != 0; }

bool CheckCodePageType(unsigned int codePage, unsigned int kind) {
  const CCodePageRecord& record = knownRecord(codePage, "CheckCodePageType", 143);
  if (kind >= 32) return false;
  return ((record.TypeAndCharset >> CodePageData::TypeShift) & (1u << kind)) != 0;
}

unsigned int GetMaxMultiByteLength(unsigned int codePage) {
  return knownRecord(codePage, "GetMaxMultiByteLength", 51).MaxBytes;
}

const char* GetCodePageEnglishName(unsigned int codePage) {
  return knownRecord(codePage, "GetCodePageEnglishName", __LINE__).EnglishName;
}

const char* GetCodePageDisplayNameId(unsigned int codePage) {
  return knownRecord(codePage, "GetCodePageDisplayNameId", __LINE__).DisplayNameMessage;
}

unsigned int GetCodePageCharset(unsigned int codePage) {
  return knownRecord(codePage, "GetCodePageCharset", __LINE__).TypeAndCharset & 0xFF;
}
