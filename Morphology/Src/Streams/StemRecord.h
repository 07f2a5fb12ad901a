// A stem as the streams see it: a text and an attribute block. Stems
// held by the collector live in its arena in this form rather than as
// CStem objects, so that every stem costs the same fixed record on every
// platform.
#ifndef MORPHOLOGY_STEMRECORD_H
#define MORPHOLOGY_STEMRECORD_H

#include "Archive.h"
#include "StemAttributes.h"
#include "WinTypes.h"

namespace Morphology {

// The stem order over texts and decoded attributes (CStem::Compare).
int CompareStemRecords(const WORD* textA, int lengthA, const CStemAttributes& a, const WORD* textB, int lengthB,
                       const CStemAttributes& b);
// The archive form CStem::Store writes.
void StoreStemRecord(Zent::CArchive& archive, const WORD* text, int length, const CStemAttributes& attributes);

enum {
  // What one held stem takes from the collector's arena, whatever the
  // platform's object sizes.
  HeldStemRecordSize = 136,
  // Texts up to this many units with their terminator stay in the record.
  HeldStemInlineUnits = 20
};

// The arena hands out 4-byte aligned storage, so the record asks for no
// more than that on 64-bit hosts either.
#pragma pack(push, 4)
struct CHeldStem {
  CStemAttributes attributes;
  const WORD* text;  // inlineText, or a buffer of the arena
  int length;
  WORD inlineText[HeldStemInlineUnits];
};
#pragma pack(pop)
static_assert(sizeof(CHeldStem) <= HeldStemRecordSize, "a held stem must fit its arena record");

inline int CompareHeldStems(const CHeldStem& a, const CHeldStem& b) {
  return CompareStemRecords(a.text, a.length, a.attributes, b.text, b.length, b.attributes);
}

}  // namespace Morphology

#endif
