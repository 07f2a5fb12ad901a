#include "BitStream.h"

#include "Assert.h"

namespace TavimoNamespace {

const unsigned int BitMasks[33] = {
    0x0,        0x1,        0x3,        0x7,        0xF,        0x1F,       0x3F,       0x7F,       0xFF,
    0x1FF,      0x3FF,      0x7FF,      0xFFF,      0x1FFF,     0x3FFF,     0x7FFF,     0xFFFF,     0x1FFFF,
    0x3FFFF,    0x7FFFF,    0xFFFFF,    0x1FFFFF,   0x3FFFFF,   0x7FFFFF,   0xFFFFFF,   0x1FFFFFF,  0x3FFFFFF,
    0x7FFFFFF,  0xFFFFFFF,  0x1FFFFFFF, 0x3FFFFFFF, 0x7FFFFFFF, 0xFFFFFFFF};

int GetBitLength(unsigned int value) {
  int n = 1;
  while (n < 32 && (value >> n) != 0) ++n;
  return n;
}

CBitStream::CBitStream(Zent::CBaseFile& file, int direction, int byteCount)
    : m_archive(0), m_limit(0), m_bytePosition(0), m_word(0), m_consumed(0), m_endReached(false),
      m_direction(direction) {
  ZENT_ASSERT_AT(direction == 0 || direction == 1, "CBitStream", "TavimoEngine/Src/BitStream", 31);
  ZENT_ASSERT_AT(byteCount >= 0 && byteCount <= MaxByteCount, "CBitStream", "TavimoEngine/Src/BitStream", 32);
  m_limit = byteCount == 0 ? 0x7FFFFFFF : byteCount * 8;
  m_archive = new Zent::CArchive(&file, direction == 0 ? Zent::CArchive::load : Zent::CArchive::store, 4096);
  if (direction == 0) inputBits();
}

CBitStream::~CBitStream() { delete m_archive; }

void CBitStream::inputBits() {
  ZENT_ASSERT_AT((m_consumed & 7) == 0, "inputBits", "TavimoEngine/Src/BitStream", 45);
  m_bytePosition += m_consumed / 8;
  long long start = static_cast<long long>(m_bytePosition) * 8;
  for (int place = 0; place < 4; ++place) {
    if (start + 8 * place >= m_limit) break;
    BYTE b;
    m_archive->Read(&b, 1);
    int shift = 24 - 8 * place;
    m_word = (m_word & ~(0xFFu << shift)) | (static_cast<unsigned int>(b) << shift);
  }
  m_consumed = 0;
}

bool CBitStream::AlignToByte() {
  int skip = (8 - (m_consumed & 7)) & 7;
  if (!Has(skip)) return false;
  ReadBits(*this, skip);
  if (m_consumed == 32) inputBits();
  return BitsLeft() > 0;
}

}  // namespace TavimoNamespace
