// In-place sort with an explicit stack of pending ranges (no recursion).
// Short ranges are sorted by selection, which takes the rightmost of equal
// maxima; keep that, callers see the order of equal keys.
#ifndef ZENTILE_QUICKSORT_H
#define ZENTILE_QUICKSORT_H

#include "Array.h"
#include "Assert.h"

namespace Zent {

// The order QuickSort uses: negative, 0 or positive. Strings specialise it
// with their ordinal Compare.
template <class T>
struct CSortOrder {
  static int Compare(const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); }
};

namespace SortDetail {

template <class T, class Order>
void selectionSort(T* a, int count) {
  for (int pos = count - 1; pos >= 1; --pos) {
    int best = pos;
    for (int k = pos - 1; k >= 0; --k)
      if (Order::Compare(a[k], a[best]) > 0) best = k;
    if (best != pos) ArrayDetail::swapElements(a[best], a[pos]);
  }
}

// Middle pivot moved to the front; returns the split point.
template <class T, class Order>
int partition(T* a, int count) {
  ArrayDetail::swapElements(a[0], a[count / 2]);
  int i = 1;
  int j = count - 1;
  for (;;) {
    while (i <= j && Order::Compare(a[i], a[0]) < 0) ++i;
    while (j > 0 && Order::Compare(a[0], a[j]) < 0) --j;
    if (j == 0) return 0;
    if (i >= j) {
      ArrayDetail::swapElements(a[0], a[j]);
      return j;
    }
    ArrayDetail::swapElements(a[i], a[j]);
    ++i;
  }
}

}  // namespace SortDetail

// Sorts ascending. maxPending, when given, receives the deepest use of the
// range stack.
template <class T, class Order>
void QuickSortBy(T* buffer, int count, int* maxPending = 0) {
  if (maxPending) *maxPending = 0;
  if (count < 2) return;
  enum { StackSize = 32 };
  int starts[StackSize];
  int counts[StackSize];
  int pending = 0;
  int start = 0;
  int n = count;
  for (;;) {
    while (n >= 9) {
      T* a = buffer + start;
      int split = SortDetail::partition<T, Order>(a, n);
      int leftStart = start, leftCount = split;
      int rightStart = start + split + 1, rightCount = n - split - 1;
      bool leftLarger = leftCount > rightCount;
      int bigStart = leftLarger ? leftStart : rightStart;
      int bigCount = leftLarger ? leftCount : rightCount;
      if (bigCount > 1) {
        ZENT_ASSERT_AT(pending < StackSize, "QuickSort", "Zentile/Inc/QuickSort", 1);
        starts[pending] = bigStart;
        counts[pending] = bigCount;
        ++pending;
        if (maxPending && pending > *maxPending) *maxPending = pending;
      }
      start = leftLarger ? rightStart : leftStart;
      n = leftLarger ? rightCount : leftCount;
    }
    if (n >= 2) SortDetail::selectionSort<T, Order>(buffer + start, n);
    if (pending == 0) return;
    --pending;
    start = starts[pending];
    n = counts[pending];
  }
}

template <class T>
void QuickSort(T* buffer, int count, int* maxPending = 0) {
  QuickSortBy<T, CSortOrder<T> >(buffer, count, maxPending);
}

}  // namespace Zent

#endif
