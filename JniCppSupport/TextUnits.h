// JNI-free halves of the conversions: Java's 16-bit string units against the
// engine's 32-bit ones, and the length of a bit set as Java sees it. Kept
// apart from JNI so that they are tested on plain buffers, also on ARM.
#ifndef JNICPPSUPPORT_TEXTUNITS_H
#define JNICPPSUPPORT_TEXTUNITS_H

#include "PagedBitSet.h"

namespace JniCppSupport {

// Java units needed for length engine units: two for a code point of
// U+10000..U+10FFFF, one for every other unit.
int JavaUnitCount(const wchar_t* text, int length);

// Writes JavaUnitCount(text, length) units: supplementary code points as
// surrogate pairs, anything else as its low 16 bits (lone surrogates and BMP
// characters unchanged, so that text that came from Java goes back as it
// came). Returns the number of units written.
int ToJavaUnits(const wchar_t* text, int length, unsigned short* out);

// One engine unit per Java unit, zero-extended (surrogate pairs stay two units).
void FromJavaUnits(const unsigned short* units, int length, wchar_t* out);

// The highest member + 1, 0 for an empty set.
template <int MaxValue, int PageBytes, class Allocator>
int BitSetLength(const Zent::CPagedBitSet<MaxValue, PageBytes, Allocator>& set) {
  for (int i = MaxValue; i >= 0; --i)
    if (set.Has(i)) return i + 1;
  return 0;
}

}  // namespace JniCppSupport

#endif
