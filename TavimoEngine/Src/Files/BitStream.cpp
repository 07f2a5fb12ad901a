/*
 * Feeds bit readers from a file archive or from bytes in memory, one 32-bit word at a time, with
 * the first byte in the top bits. A stream opened for reading loads its first word at once. After
 * that inputBits moves the byte position over the consumed bits and loads the next word, and the
 * bit limit decides how many of its bytes are taken. nextWord looks ahead in memory without moving
 * anything.
 */
#include "BitStream.h"

#include "Assert.h"

namespace TavimoNamespace {

const unsigned int BitMasks[33] = {
    0x0,        0x1,        0x3,        0x7,        0xF,        0x1F,       0x3F,       0x7F,       0xFF,
    0x1FF,      0x3FF,      0x7FF,      0xFFF,      0x1FFF,     0x3FFF,     0x7FFF,     0xFFFF,     0x1FFFF,
    0x3FFFF,    0x7FFFF,    0xFFFFF,    0x1FFFFF,   0x3FFFFF,   0x7FFFFF,   0xFFFFFF,   0x1FFFFFF,  0x3FFFFFF,
    0x7FFFFFF,  0xFFFFFFF,  0x1FFFFFFF, 0x3FFFFFFF, 0x7FFFFFFF, 0xFFFFFFFF};

// For 5 the shifts by 1 and 2 leave something and the shift by 3 does not, so the result is 3. The
// loop ends at 32 because a shift by the full width is undefined.
int GetBitLength(unsigned int value) {
  int n = 1;
  while (n < 32 && (value >> n) != 0) ++n;
  return n;
}

CBitStream::CBitStream(Zent::CBaseFile& file, int direction, int byteCount)
    : m_archive(0), m_bytes(0), m_limit(0), m_bytePosition(0), m_word(0), m_consumed(0), m_endReached(false),
      m_direction(direction) {
  ZENT_ASSERT_AT(direction == 0 || direction == 1, "CBitStream", "TavimoEngine/Src/BitStream", 31);
  ZENT_ASSERT_AT(byteCount >= 0 && byteCount <= MaxByteCount, "CBitStream", "TavimoEngine/Src/BitStream", 32);
  // The limit is kept in bits, and MaxByteCount keeps the product within an int.
  m_limit = byteCount == 0 ? 0x7FFFFFFF : byteCount * 8;
  m_archive = new Zent::CArchive(&file, direction == 0 ? Zent::CArchive::load : Zent::CArchive::store, 4096);
  if (direction == 0) inputBits();
}

CBitStream::CBitStream(const BYTE* bytes, int byteCount)
    : m_archive(0), m_bytes(bytes), m_limit(0), m_bytePosition(0), m_word(0), m_consumed(0), m_endReached(false),
      m_direction(0) {
  ZENT_ASSERT(bytes != 0 && byteCount > 0 && byteCount <= MaxByteCount);
  m_limit = byteCount * 8;
  inputBits();
}

CBitStream::~CBitStream() { delete m_archive; }

unsigned int CBitStream::nextWord() const {
  int at = m_bytePosition + 4, end = m_limit / 8;
  if (at + 4 <= end) {
    const BYTE* b = m_bytes + at;
    return static_cast<unsigned int>(b[0]) << 24 | static_cast<unsigned int>(b[1]) << 16 |
           static_cast<unsigned int>(b[2]) << 8 | b[3];
  }
  // Near the end of the region the bytes are taken singly, so nothing past it is read.
  unsigned int word = 0;
  for (int place = 0; place < 4; ++place, ++at) word = word << 8 | (at < end ? m_bytes[at] : 0u);
  return word;
}

// May be called only on a byte boundary, since the position advances by whole bytes.
void CBitStream::inputBits() {
  ZENT_ASSERT_AT((m_consumed & 7) == 0, "inputBits", "TavimoEngine/Src/BitStream", 45);
  m_bytePosition += m_consumed / 8;
  long long start = static_cast<long long>(m_bytePosition) * 8;
  if (m_bytes && start + 32 <= m_limit) {
    const BYTE* b = m_bytes + m_bytePosition;
    m_word = static_cast<unsigned int>(b[0]) << 24 | static_cast<unsigned int>(b[1]) << 16 |
             static_cast<unsigned int>(b[2]) << 8 | b[3];
    m_consumed = 0;
    return;
  }
  // With a limit of 48 bits and byte position 4, two bytes are left. Only the top two bytes of the
  // word are replaced; the rest keep their old values and lie past the limit.
  int places = 0;
  while (places < 4 && start + 8 * places < m_limit) ++places;
  BYTE b[4];
  // The archive is asked once for the bytes of the word: a region that runs
  // past the end of its file still fails at the word that crosses it.
  if (m_bytes)
    for (int place = 0; place < places; ++place) b[place] = m_bytes[m_bytePosition + place];
  else if (places > 0)
    m_archive->Read(b, places);
  for (int place = 0; place < places; ++place) {
    int shift = 24 - 8 * place;
    m_word = (m_word & ~(0xFFu << shift)) | (static_cast<unsigned int>(b[place]) << shift);
  }
  m_consumed = 0;
}

bool CBitStream::AlignToByte() {
  // After 13 consumed bits 3 are skipped; on a boundary the outer mask turns 8 into 0.
  int skip = (8 - (m_consumed & 7)) & 7;
  if (!Has(skip)) return false;
  ReadBits(*this, skip);
  if (m_consumed == 32) inputBits();
  return BitsLeft() > 0;
}

}  // namespace TavimoNamespace
