// A growable bit set; bits beyond the last word are not members.
#ifndef ZENTILE_DYNAMICBITSET_H
#define ZENTILE_DYNAMICBITSET_H

#include "Assert.h"
#include "BitSet.h"
#include "FastArray.h"

namespace Zent {

// Keeps the members as 32-bit words in a CFastArray, the first N of them inside the object.
// Include adds words through grow; past the last word Has answers false and Exclude does nothing,
// so neither allocates. The Find functions scan the words through BitDetail, and a search from -1
// starts at the lowest member.
template <int N = 1>
class CDynamicBitSet {
 public:
  int GetWordCount() const { return m_words.GetSize(); }
  bool Has(int i) const {
    return i >= 0 && (i >> 5) < m_words.GetSize() && ((m_words[i >> 5] >> (i & 31)) & 1);
  }
  void Include(int i) {
    if ((i >> 5) >= m_words.GetSize()) grow((i >> 5) + 1);
    m_words[i >> 5] |= 1u << (i & 31);
  }
  void Exclude(int i) {
    if ((i >> 5) < m_words.GetSize()) m_words[i >> 5] &= ~(1u << (i & 31));
  }
  int FindNextElement(int n) const { return BitDetail::findNext(m_words.GetData(), m_words.GetSize(), n); }
  int FindPrevElement(int n) const { return BitDetail::findPrev(m_words.GetData(), m_words.GetSize(), n); }

  // To words words, the new ones zero.
  void grow(int words) {
    int old = m_words.GetSize();
    ZENT_ASSERT_AT(words > old, "grow", "Zentile/Inc/DynamicBitSet", 490);
    int capacity = m_words.GetCapacity();
    int step = capacity / 2 > 1 ? capacity / 2 : 1;
    // Reserving here keeps SetSize from applying its own growth. With capacity 4 and 5 words asked
    // for, step is 2 and the buffer gets room for 6.
    if (words > capacity) m_words.reallocateBuffer(words > capacity + step ? words : capacity + step);
    m_words.SetSize(words);
    for (int w = old; w < words; ++w) m_words[w] = 0;
  }

 private:
  CFastArray<unsigned int, N> m_words;
};

}  // namespace Zent

#endif
