// A fixed set of N bits; bit i is bit (i mod 32) of word i / 32.
#ifndef ZENTILE_BITSET_H
#define ZENTILE_BITSET_H

#include <cstring>

namespace Zent {

namespace BitDetail {

// The smallest member above n in words[0..count), -1 when none.
inline int findNext(const unsigned int* words, int count, int n) {
  int i = n + 1;
  if (i < 0) i = 0;
  int w = i >> 5;
  if (w >= count) return -1;
  unsigned int bits = words[w] & (~0u << (i & 31));
  while (bits == 0) {
    if (++w >= count) return -1;
    bits = words[w];
  }
  return w * 32 + __builtin_ctz(bits);
}

// The greatest member below n, -1 when none.
inline int findPrev(const unsigned int* words, int count, int n) {
  int i = n - 1;
  if (i < 0) return -1;
  int w = i >> 5;
  if (w >= count) {
    w = count - 1;
    i = w * 32 + 31;
  }
  unsigned int bits = words[w] & (~0u >> (31 - (i & 31)));
  while (bits == 0) {
    if (--w < 0) return -1;
    bits = words[w];
  }
  return w * 32 + 31 - __builtin_clz(bits);
}

}  // namespace BitDetail

template <int N>
class CBitSet {
 public:
  enum { WordCount = N / 32 };
  CBitSet() { Clear(); }
  void Clear() { std::memset(m_words, 0, sizeof m_words); }
  bool Has(int i) const { return i >= 0 && i < N && ((m_words[i >> 5] >> (i & 31)) & 1); }
  void Include(int i) { m_words[i >> 5] |= 1u << (i & 31); }
  void Exclude(int i) { m_words[i >> 5] &= ~(1u << (i & 31)); }
  int FindNextElement(int n) const { return BitDetail::findNext(m_words, WordCount, n); }
  int FindPrevElement(int n) const { return BitDetail::findPrev(m_words, WordCount, n); }
  const unsigned int* GetWords() const { return m_words; }

 private:
  unsigned int m_words[WordCount];
};

}  // namespace Zent

#endif
