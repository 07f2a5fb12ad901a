// A region of a dictionary file read as a most-significant-bit-first stream
// of bits with a hard end.
#ifndef TAVIMOENGINE_BITSTREAM_H
#define TAVIMOENGINE_BITSTREAM_H

#include <cstring>

#include "Archive.h"
#include "File.h"

namespace TavimoNamespace {

// 2^n - 1 for n = 0..32.
extern const unsigned int BitMasks[33];

// Position of the highest set bit plus one; 1 for 0 and 1.
int GetBitLength(unsigned int value);

class CBitStream {
 public:
  enum { MaxByteCount = 0x7FFFFFF };

  // The file stands at the region's first byte. A byte count of 0 means
  // no limit.
  CBitStream(Zent::CBaseFile& file, int direction, int byteCount);
  // Over bytes already read (a whole index page at once): no archive, and
  // codes may be looked up across the current word. The bytes outlive the
  // stream; byteCount is at least 1.
  CBitStream(const BYTE* bytes, int byteCount);
  ~CBitStream();

  // Refills the current word from the archive, never past the limit.
  void inputBits();

  // Bits that may still be read before the limit.
  long long BitsLeft() const {
    return static_cast<long long>(m_limit) - (static_cast<long long>(m_bytePosition) * 8 + m_consumed);
  }
  // Tests the limit for n more bits; sets end reached when they are not there.
  bool Has(int n) {
    if (BitsLeft() >= n) return true;
    m_endReached = true;
    return false;
  }
  // n bits after the limit test; false (and end reached) past the limit.
  bool Read(int n, unsigned int& value) {
    if (!Has(n)) return false;
    value = ReadBits(*this, n);
    return true;
  }
  // The next n bits (n < 32) without taking them, when they lie before the
  // limit and in the current word (or, over bytes in memory, just after it);
  // false otherwise (nothing changes).
  bool Peek(int n, unsigned int& value) const {
    if (BitsLeft() < n) return false;
    int free = 32 - m_consumed;
    if (free >= n) {
      value = (m_word >> (free - n)) & BitMasks[n];
      return true;
    }
    if (!m_bytes) return false;
    int rest = n - free;
    value = ((m_word & BitMasks[free]) << rest) | (nextWord() >> (32 - rest));
    return true;
  }
  // Takes n bits that Peek has shown.
  void Skip(int n) {
    m_consumed += n;
    if (m_consumed >= 32) {
      int rest = m_consumed - 32;
      m_consumed = 32;
      inputBits();
      m_consumed = rest;
    }
  }
  // Over bytes in memory: the bytes and the position of the next bit in
  // them, for a reader that goes on over them itself. False for a stream
  // over a file.
  bool InMemory(const BYTE*& bytes, int& position) const {
    bytes = m_bytes;
    position = m_bytePosition * 8 + m_consumed;
    return m_bytes != 0;
  }
  bool IsEndReached() const { return m_endReached; }
  void SetEndReached() { m_endReached = true; }
  int GetLimit() const { return m_limit; }
  int GetConsumed() const { return m_consumed; }
  int GetBytePosition() const { return m_bytePosition; }

  // To the next byte boundary; false when the stream is exhausted there.
  bool AlignToByte();

  friend unsigned int ReadBits(CBitStream& stream, int n);

 private:
  CBitStream(const CBitStream&);
  CBitStream& operator=(const CBitStream&);

  // The four bytes after the current word, zeros past the region.
  unsigned int nextWord() const;

  Zent::CArchive* m_archive;
  const BYTE* m_bytes;
  int m_limit;
  int m_bytePosition;
  unsigned int m_word;
  int m_consumed;
  bool m_endReached;
  int m_direction;
};

// A page in memory read field by field straight from its bytes, each field
// tested against the limit first. The buffer holds Slack readable bytes past
// the limit, so that any read that passes the test loads whole words.
struct CBitCursor {
  enum { Slack = 8 };
  const BYTE* bytes;
  int position;
  int limit;
  CBitCursor(const BYTE* from, int bit, int limitBits) : bytes(from), position(bit), limit(limitBits) {}
  int BitsLeft() const { return limit - position; }
  // The eight bytes from the one of the position, most significant first:
  // at least 57 bits from the position once shifted by its bit.
  static unsigned long long Load64(const BYTE* at) {
    unsigned long long word;
    std::memcpy(&word, at, sizeof word);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    word = __builtin_bswap64(word);
#endif
    return word;
  }
  unsigned long long Window() const { return Load64(bytes + (position >> 3)) << (position & 7); }
  // The 32 bits from the position (those past the limit mean nothing).
  unsigned int Peek32() const { return static_cast<unsigned int>(Window() >> 32); }
  // n bits (0 <= n <= 32); false when they are not there.
  bool Read(int n, unsigned int& value) {
    if (limit - position < n) return false;
    value = n == 0 ? 0 : Peek32() >> (32 - n);
    position += n;
    return true;
  }
};

// The next n bits (0 <= n <= 32); callers test the limit first.
inline unsigned int ReadBits(CBitStream& stream, int n) {
  unsigned int high = 0;
  int free = 32 - stream.m_consumed;
  if (n >= free) {
    int rest = n - free;
    unsigned int part = stream.m_word & BitMasks[free];
    high = rest >= 32 ? 0 : part << rest;  // a 32-bit shift is undefined
    stream.m_consumed = 32;
    stream.inputBits();
    n = rest;
    if (n == 0) return high;
  }
  unsigned int low = (stream.m_word >> (32 - stream.m_consumed - n)) & BitMasks[n];
  stream.m_consumed += n;
  return high | low;
}

}  // namespace TavimoNamespace

#endif
