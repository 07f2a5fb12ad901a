// The order of stems in sorted streams and their archive form.
#include <cstring>

#include "MorphoDictionary.h"
#include "StemRecord.h"

namespace Morphology {

namespace {

// Compares with < alone, since subtracting could overflow a signed value or wrap an unsigned id.
// Both arguments must deduce the same T.
template <class T>
int sign(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

int CStemAttributes::compareFirstPart(const CStemAttributes& other) const {
  int r = sign(static_cast<int>(gClass), static_cast<int>(other.gClass));
  if (r) return r;
  // The top bit is left out: 0x80000005 and 5 tie here, and no later step looks at that bit, so
  // records differing only in it count as equal.
  r = sign(id0 & 0x7FFFFFFFu, other.id0 & 0x7FFFFFFFu);
  if (r) return r;
  r = sign(static_cast<int>(confidenceClass), static_cast<int>(other.confidenceClass));
  if (r) return r;
  r = sign(static_cast<int>(recordForm), static_cast<int>(other.recordForm));
  if (r) return r;
  // Bytes 24 and 25 read as one little-endian 16-bit field: byte 25 leads.
  int flagsA = (flags[0] ? 1 : 0) | (flags[1] ? 0x100 : 0);
  // Any nonzero flag counts as 1. Flags {1, 0} give 1 and {0, 1} give 0x100, so the second sorts
  // later.
  int flagsB = (other.flags[0] ? 1 : 0) | (other.flags[1] ? 0x100 : 0);
  r = sign(flagsA, flagsB);
  if (r) return r;
  r = sign(static_cast<int>(flags[2]), static_cast<int>(other.flags[2]));
  if (r) return r;
  return sign(static_cast<int>(flags[3]), static_cast<int>(other.flags[3]));
}

int CStemAttributes::compareSecondPart(const CStemAttributes& other) const {
  int r = sign(static_cast<int>(recordValue), static_cast<int>(other.recordValue));
  if (r) return r;
  // The second member outranks the first: a pair with first 9 and second 1 sorts before one with
  // first 0 and second 2.
  r = sign(pair.second, other.pair.second);
  if (r) return r;
  r = sign(pair.first, other.pair.first);
  if (r) return r;
  // The capital mask byte by byte, in memory order.
  const BYTE* a = reinterpret_cast<const BYTE*>(triple);
  const BYTE* b = reinterpret_cast<const BYTE*>(other.triple);
  // Where an element is wider than a byte, the result follows the host's byte layout, not the
  // numeric value.
  for (int i = 0; i < static_cast<int>(sizeof triple); ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

int CompareStemRecords(const WORD* textA, int lengthA, const CStemAttributes& a, const WORD* textB, int lengthB,
                       const CStemAttributes& b) {
  int common = lengthA < lengthB ? lengthA : lengthB;
  for (int i = 0; i < common; ++i) {
    if (textA[i] != textB[i]) return textA[i] < textB[i] ? -1 : 1;
  }
  // A text that is a prefix of the other sorts first, "cat" before "cats"; attributes decide only
  // between identical texts.
  if (lengthA != lengthB) return lengthA < lengthB ? -1 : 1;
  int r = a.compareFirstPart(b);
  return r ? r : a.compareSecondPart(b);
}

void StoreStemRecord(Zent::CArchive& archive, const WORD* text, int length, const CStemAttributes& attributes) {
  archive.WritePackedCount(static_cast<unsigned int>(length));
  // Load makes the same choice and reads count, units and attributes in this order, so the two
  // must change together. No terminator is written.
  if (!archive.IsBigEndian()) {
    archive.Write(text, 2 * length);
  } else {
    for (int i = 0; i < length; ++i) archive << static_cast<unsigned short>(text[i]);
  }
  CStemAttributes copy = attributes;  // Serialize is one routine for both directions
  copy.Serialize(archive);
}

int CStem::Compare(const CStem& a, const CStem& b) {
  const CGString& x = a.GetText();
  const CGString& y = b.GetText();
  return CompareStemRecords(x.GetData(), x.GetLength(), a.GetAttributes(), y.GetData(), y.GetLength(),
                            b.GetAttributes());
}

void CStem::Store(Zent::CArchive& archive) const {
  StoreStemRecord(archive, m_text.GetData(), m_text.GetLength(), GetAttributes());
}

void CStem::Load(Zent::CArchive& archive) {
  // These fields are not in the archive form; resetting them keeps the stem's former values from
  // staying beside the loaded text and attributes.
  m_part = 0;
  m_childIndex = m_wordIndex = 0;
  m_block = m_recordOffset = m_positionId = 0;
  m_decoded = true;
  int length = archive.ReadPackedCount();
  // A negative count is refused before it can size the array or the read.
  if (length < 0) archive.RaiseBadArchive();
  Zent::CArray<WORD> symbols;
  symbols.SetSize(length);
  if (!archive.IsBigEndian()) {
    archive.Read(symbols.GetData(), 2 * length);
  } else {
    for (int i = 0; i < length; ++i) {
      unsigned short unit;
      archive >> unit;
      symbols[i] = unit;
    }
  }
  m_text.Assign(symbols.GetData(), length);
  m_attributes.Serialize(archive);
}

}  // namespace Morphology
