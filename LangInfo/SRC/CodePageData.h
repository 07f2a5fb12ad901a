// Constant data of the code-page registry: the records and their decoding
// nodes. The tables themselves are generated (CodePageTables*.cpp,
// CodePageRegistry.cpp); everything here is plain constant data, so it is
// usable from any static initialiser.
#ifndef LANGINFO_CODEPAGEDATA_H
#define LANGINFO_CODEPAGEDATA_H

#include "MessageNames.h"
#include "localdef.h"

namespace CodePageData {

// Byte-to-Unicode node: a code per byte value First..Last; 0 = not decodable,
// 0xFFFF = lead byte (continue with Nodes[NodeIndexes[b]]).
struct CCodePageNode {
  const unsigned short* Codes;
  const CCodePageNode* Nodes;
  const unsigned char* NodeIndexes;
  unsigned char First;
  unsigned char Last;
};

const unsigned short LeadByte = 0xFFFF;

// Kind bits in TypeAndCharset (bits 8 to 15).
const unsigned TypeShift = 8;

struct CCodePageRecord {
  unsigned CodePage;
  const char* EnglishName;
  const Zent::CMessageName* DisplayName;
  // Unicode to byte of a single-byte page: 256 pages of bytes, 0 = not encodable.
  const unsigned char* const* SingleBytePages;
  // Unicode to bytes of a double-byte page: 256 pages of 16-bit values, a
  // single byte b as b, two bytes as lead << 8 | trail, 0 = not encodable.
  const unsigned short* const* DoubleBytePages;
  CCodePageNode Decode;
  unsigned TypeAndCharset;
  unsigned MaxBytes;
  unsigned DefaultChar;
};

const unsigned RegistryBuckets = 53;

// The buckets of the registry (RegistryBuckets of them) and all records in
// bucket order.
extern const CStaticMapBucket<CCodePageRecord> g_RegistryBuckets[RegistryBuckets];
extern const CCodePageRecord g_Records[];
extern const unsigned g_RecordCount;

}  // namespace CodePageData

#endif
