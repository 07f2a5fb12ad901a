/*
 * Converts a stem's attributes between the object in memory and its stored forms: the attribute
 * word of the trie, the secondary record and the fixed block of an archive. Pack and Unpack share
 * one bit layout, and RecordSize reads the same bits to tell how long the record behind a word is,
 * so a change to the layout must reach all three. The confidence functions map a number to the
 * nearest of four classes and back.
 */
#include "StemAttributes.h"

#include <cstring>

#include "Assert.h"
#include "ModelStorage.h"

namespace Morphology {

namespace {

const int kTables[2][4] = {{100, 70, 50, 30}, {200, 100, 50, 25}};

// Where the six flags sit in the attribute word; flag 4 is stored inverted.
const int kFlagBits[6] = {27, 28, 29, 26, 24, 30};

}  // namespace

// The defaults describe no inflexion and no record value. Flags 0 and 4 start true; as flag 4 is
// stored inverted, a default object with gClass 5 packs to 5 << 2 plus bit 27, 0x08000014.
CStemAttributes::CStemAttributes()
    : id0(NoStemId0), id1(0), id2(0xFFFFFFFF), gClass(0xFFFFFFFF), confidenceClass(0), recordForm(0),
      recordValue(NoRecordValue) {
  for (int i = 0; i < 6; ++i) flags[i] = i == 0 || i == 4;
  std::memset(triple, 0, sizeof triple);
  pair.first = pair.second = 0;
}

// A set id0 marks an inflexion, whose word holds nothing else. Bit 0 stays clear in both forms,
// because a set bit 0 ends a leaf's list of words.
DWORD CStemAttributes::Pack() const {
  if (id0 != NoStemId0) return id0 << 2;
  DWORD word = (gClass & 0xFFFF) << 2 | (static_cast<DWORD>(confidenceClass) & 7) << 18 | (recordForm & 3) << 21;
  for (int i = 0; i < 6; ++i) {
    bool bit = i == 4 ? !flags[i] : flags[i];
    if (bit) word |= 1u << kFlagBits[i];
  }
  return word;
}

// The word does not tell which layout it has, so kind must be that of the part it came from.
CStemAttributes CStemAttributes::Unpack(DWORD word, int kind) {
  CStemAttributes a;
  if (IsInflexionPart(kind)) {
    a.id0 = word >> 2 & 0xFFFF;
    a.id1 = 0;
    a.id2 = 0xFFFFFFFF;
    return a;
  }
  a.gClass = word >> 2 & 0xFFFF;
  a.confidenceClass = static_cast<short>(word >> 18 & 7);
  a.recordForm = word >> 21 & 3;
  for (int i = 0; i < 6; ++i) {
    bool bit = (word >> kFlagBits[i] & 1) != 0;
    a.flags[i] = i == 4 ? !bit : bit;
  }
  return a;
}

// Form 3 brings the triple and flag 1, at bit 28, the pair: with both, 4 + 12 + 4 = 20 bytes.
int CStemAttributes::RecordSize(DWORD word) {
  return 4 + ((word >> 21 & 3) == 3 ? 12 : 0) + ((word >> 28 & 1) ? 4 : 0);
}

int CStemAttributes::GetData(bool hasTriple, bool hasPair, DWORD extra, const Zent::CArray<CStemPair>& pairs,
                             BYTE* buffer) const {
  int size = 0;
  auto put = [&](DWORD v) {
    std::memcpy(buffer + size, &v, 4);
    size += 4;
  };
  // The value takes bits 1 to 15, so NoRecordValue is written as 0xFFFE.
  put((recordValue & 0x7FFF) << 1);
  if (hasTriple) {
    for (DWORD v : triple) put(v);
  }
  if (hasPair) {
    int index = -1;
    for (int i = 0; i < pairs.GetSize() && index < 0; ++i) {
      if (pairs[i] == pair) index = i;
    }
    // A record that names no pair would send readers out of the table.
    ZENT_ASSERT(index >= 0);
    put(static_cast<DWORD>(index));
  }
  if (extra) put(extra);
  return size;
}

void CStemAttributes::Serialize(Zent::CArchive& archive) {
  BYTE block[32];
  if (archive.IsStoring()) {
    // Bytes 18, 19, 30 and 31 belong to no field; clearing the block first gives them a fixed
    // value.
    std::memset(block, 0, sizeof block);
    DWORD words[4] = {id0, id1, id2, gClass};
    std::memcpy(block, words, 16);
    std::memcpy(block + 16, &confidenceClass, 2);
    std::memcpy(block + 20, &recordForm, 4);
    for (int i = 0; i < 6; ++i) block[24 + i] = flags[i] ? 1 : 0;
    archive.Write(block, 32);
    archive.Write(triple, 12);
    archive << pair.first << pair.second << recordValue;
    return;
  }
  archive.Read(block, 32);
  id0 = ReadU32(block);
  id1 = ReadU32(block + 4);
  id2 = ReadU32(block + 8);
  gClass = ReadU32(block + 12);
  confidenceClass = ReadI16(block + 16);
  recordForm = ReadU32(block + 20);
  for (int i = 0; i < 6; ++i) {
    if (block[24 + i] > 1) archive.RaiseBadArchive();
    flags[i] = block[24 + i] != 0;
  }
  archive.Read(triple, 12);
  archive >> pair.first >> pair.second >> recordValue;
}

// On a tie the earlier class stays: 60 in table A is 10 from both 70 and 50 and gives class 1.
int GetConfidenceClass(int confidence, bool tableB) {
  const int* table = kTables[tableB ? 1 : 0];
  int best = 0;
  long long bestDistance = -1;
  for (int i = 0; i < 4; ++i) {
    // 64-bit: the distance from INT32_MIN does not overflow.
    long long d = static_cast<long long>(confidence) - table[i];
    if (d < 0) d = -d;
    if (bestDistance < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

int GetConfidenceByClass(int confidenceClass, bool tableB) {
  ZENT_ASSERT(confidenceClass >= 0 && confidenceClass < 4);
  return kTables[tableB ? 1 : 0][confidenceClass];
}

}  // namespace Morphology
