// Generated constant data of the Unicode module (see LangInfo/gen).
#ifndef LANGINFO_UNICODETABLES_H
#define LANGINFO_UNICODETABLES_H

namespace LangInfo {

// The case class and bidirectional kind of one character.
struct CCharFacts {
  unsigned char Case;
  unsigned char Kind;
};

// 256 pages of 256 characters; null where every character has case 0, kind 0.
extern const CCharFacts* const kCharFactPages[256];

struct CCodeRange {
  unsigned First;
  unsigned Last;
};

struct CCategoryRanges {
  const char* Name;
  const CCodeRange* Ranges;
  unsigned Count;
};

// The 29 general categories of the BMP (no Cc) and the Arabic vowel marks.
enum { kCategoryCount = 30 };
extern const CCategoryRanges kCategoryRanges[kCategoryCount];

// Serialized lower-case, upper-case, title-case and letter sets: a 64-bit
// little-endian mask of the 1024-character pages present, then their
// 128-byte bitmaps.
struct CSerializedSet {
  const unsigned char* Data;
  unsigned Size;
};
extern const CSerializedSet kSerializedCaseSets[4];
// The category sets of kCategoryRanges in the same order, serialized.
extern const CSerializedSet kSerializedCategorySets[kCategoryCount];

// Symbol names sorted by byte-wise comparison; each row gives the offset of
// its NUL-terminated name in kSymbolNameTexts.
extern const char kSymbolNameTexts[];
struct CSymbolName {
  unsigned NameAt;
  unsigned Code;
  const char* Name() const { return kSymbolNameTexts + NameAt; }
};
extern const CSymbolName kSymbolNames[];
extern const unsigned kSymbolNameCount;

}  // namespace LangInfo

#endif
