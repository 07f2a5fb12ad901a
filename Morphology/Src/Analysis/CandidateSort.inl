// The array sort of the guessing (included by PseudoLemmatization.h).
#include <utility>

namespace Morphology {

template <class T, class Less>
void SortCandidates(T* items, int count, Less less) {
  struct Segment {
    int first, count;
  };
  Segment stack[32];
  int depth = 0;
  Segment s = {0, count};
  for (;;) {
    T* a = items + s.first;
    int n = s.count;
    if (n <= 8) {
      // Selection: the greatest of 0..last, scanning down, a later one
      // replacing the choice only when strictly greater.
      for (int last = n - 1; last >= 1; --last) {
        int best = last;
        for (int k = last - 1; k >= 0; --k)
          if (less(a[best], a[k])) best = k;
        if (best != last) std::swap(a[best], a[last]);
      }
      if (depth == 0) return;
      s = stack[--depth];
      continue;
    }
    std::swap(a[0], a[n / 2]);
    int i = 1, j = n - 1;
    for (;;) {
      // The upward scan stops at the segment's end: a pivot that is the
      // segment's greatest element would otherwise run past it.
      while (i <= n - 1 && less(a[i], a[0])) ++i;
      while (j >= 1 && less(a[0], a[j])) --j;
      if (i > j) break;
      std::swap(a[i], a[j]);
      ++i;
      --j;
    }
    std::swap(a[0], a[j]);
    Segment left = {s.first, j}, right = {s.first + j + 1, n - j - 1};
    Segment larger = left.count >= right.count ? left : right;
    Segment smaller = left.count >= right.count ? right : left;
    if (larger.count > 1 && depth < 32) stack[depth++] = larger;
    s = smaller;
  }
}

}  // namespace Morphology
