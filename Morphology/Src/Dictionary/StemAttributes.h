// The attributes of a stem of a morphological dictionary: the attribute
// word that the trie stores, the secondary record, the confidence classes
// and the stored form in stem streams.
#ifndef MORPHOLOGY_STEMATTRIBUTES_H
#define MORPHOLOGY_STEMATTRIBUTES_H

#include "Archive.h"
#include "Array.h"
#include "WinTypes.h"

namespace Morphology {

enum DictionaryKind {
  DT_ReverseInflexions = 0, DT_DirectInflexions = 1, DT_FrequentForms = 2, DT_Core1 = 3, DT_Core2 = 4,
  DT_Periphery = 5, DT_Mixed = 6, DT_Extension = 7
};
enum { DictionaryKindCount = 8 };
inline bool IsInflexionPart(int kind) { return kind == DT_ReverseInflexions || kind == DT_DirectInflexions; }

const DWORD NoRecordValue = 32767;
const DWORD NoStemId0 = 0x7FFFFFFF;

struct CStemPair {
  DWORD first;
  DWORD second;
  bool operator==(const CStemPair& o) const { return first == o.first && second == o.second; }
};

class CStemAttributes {
 public:
  CStemAttributes();

  // The attribute word (bit 0 clear) and its inverse for a part of a kind.
  DWORD Pack() const;
  static CStemAttributes Unpack(DWORD word, int kind);
  // Bytes of the secondary record: 4, plus 12 with a triple, plus 4 with a pair.
  static int RecordSize(DWORD word);
  // Writes the secondary record into buffer (room for 24 bytes) and returns
  // its size; the pair is looked up in the pair table.
  int GetData(bool hasTriple, bool hasPair, DWORD extra, const Zent::CArray<CStemPair>& pairs, BYTE* buffer) const;
  // The 32-byte block, the triple, then pair and V in the archive's order.
  void Serialize(Zent::CArchive& archive);
  // The two halves of the stem order, each negative, 0 or positive.
  int compareFirstPart(const CStemAttributes& other) const;
  int compareSecondPart(const CStemAttributes& other) const;

  DWORD id0, id1, id2;
  DWORD gClass;
  short confidenceClass;
  DWORD recordForm;
  bool flags[6];
  DWORD triple[3];
  CStemPair pair;
  DWORD recordValue;
};

// Confidence tables: A {100, 70, 50, 30} (flag 0) and B {200, 100, 50, 25}.
int GetConfidenceClass(int confidence, bool tableB);
int GetConfidenceByClass(int confidenceClass, bool tableB);

}  // namespace Morphology

#endif
