// The position masks of a fuzzy search's pattern: for each symbol the bits
// of the positions it stands at. The commonest symbols have a table of
// their own, without a hash look-up per step of the search; the key type is
// that of the symbols the search reads.
#ifndef MORPHOLOGY_FUZZYSYMBOLMASKS_H
#define MORPHOLOGY_FUZZYSYMBOLMASKS_H

#include <cstring>

#include "Map.h"
#include "WinTypes.h"

namespace Morphology {

template <class Key>
class CFuzzySymbolMasks {
 public:
  CFuzzySymbolMasks() { std::memset(m_latin, 0, sizeof m_latin); }

  void Clear() {
    m_masks.DeleteAll();
    std::memset(m_latin, 0, sizeof m_latin);
  }
  void Add(Key symbol, ULONGLONG bit) {
    if (symbol < LatinMasks) m_latin[symbol] |= bit;
    ULONGLONG* mask = m_masks.Find(symbol);
    if (mask) *mask |= bit;
    else m_masks.Add(symbol, bit);
  }
  // 0 for a symbol that is not there.
  ULONGLONG Get(Key symbol) const {
    if (symbol < LatinMasks) return m_latin[symbol];
    ULONGLONG mask = 0;
    m_masks.Lookup(symbol, mask);
    return mask;
  }

 private:
  enum { LatinMasks = 0x250 };
  Zent::CMap<Key, ULONGLONG> m_masks;
  ULONGLONG m_latin[LatinMasks];
};

}  // namespace Morphology

#endif
