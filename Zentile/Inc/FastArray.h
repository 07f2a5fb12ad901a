// An array with room for N elements inside the object, so that short arrays
// need no heap block.
#ifndef ZENTILE_FASTARRAY_H
#define ZENTILE_FASTARRAY_H

#include "Array.h"

namespace Zent {

// Starts in the storage inside the object and moves to a heap block once more than N elements are
// needed. Slots below m_size hold live objects and the rest are raw memory, which is why elements
// are built with placement new and destroyed by hand. Growth invalidates pointers and references
// to elements, while SetSize to a smaller number keeps the block for reuse.
template <class T, int N, class Allocator = CurrentMemoryManager>
class CFastArray {
 public:
  CFastArray() : m_buffer(inlineStorage()), m_size(0), m_capacity(N) {}
  CFastArray(const CFastArray& other) : m_buffer(inlineStorage()), m_size(0), m_capacity(N) {
    *this = other;
  }
  CFastArray& operator=(const CFastArray& other) {
    if (&other == this) return *this;
    // Emptied first, so that a reallocation has no elements to move and the copies go into raw
    // slots.
    SetSize(0);
    if (other.m_size > m_capacity) reallocateBuffer(other.m_size);
    for (int i = 0; i < other.m_size; ++i) new (static_cast<void*>(m_buffer + i)) T(other.m_buffer[i]);
    m_size = other.m_size;
    return *this;
  }
  ~CFastArray() {
    ArrayDetail::destroyBackwards(m_buffer, m_size);
    if (!isInline()) ::operator delete(static_cast<void*>(m_buffer));
  }

  int GetSize() const { return m_size; }
  bool IsEmpty() const { return m_size == 0; }
  int GetCapacity() const { return m_capacity; }
  bool IsInline() const { return isInline(); }
  T* GetData() { return m_buffer; }
  const T* GetData() const { return m_buffer; }
  T& operator[](int index) { return m_buffer[index]; }
  const T& operator[](int index) const { return m_buffer[index]; }

  int Add(const T& element) {
    if (m_size + 1 > m_capacity) {
      T copy(element);  // the element may live in this array
      reallocateBuffer(grownCapacity(m_size + 1));
      new (static_cast<void*>(m_buffer + m_size)) T(copy);
    } else {
      new (static_cast<void*>(m_buffer + m_size)) T(element);
    }
    return m_size++;
  }

  void SetSize(int n) {
    if (n < 0) n = 0;
    if (n > m_size) {
      if (n > m_capacity) reallocateBuffer(grownCapacity(n));
      for (int i = m_size; i < n; ++i) new (static_cast<void*>(m_buffer + i)) T();
    } else {
      ArrayDetail::destroyBackwards(m_buffer + n, m_size - n);
    }
    m_size = n;
  }

  // The range must lie inside the array; it is not checked. With 5 elements, DeleteAt(1, 2)
  // destroys slots 2 and 1, moves the elements of slots 3 and 4 down into them and leaves 3.
  void DeleteAt(int index, int count = 1) {
    if (count <= 0) return;
    ArrayDetail::destroyBackwards(m_buffer + index, count);
    ArrayDetail::relocate(m_buffer + index, m_buffer + index + count, m_size - index - count);
    m_size -= count;
  }

  // At most N: back into the inline storage. Larger: exactly capacity
  // elements from the global allocation operator.
  void reallocateBuffer(int capacity) {
    // A smaller request cannot drop elements: with 6 held, asking for 2 means 6.
    if (capacity < m_size) capacity = m_size;
    T* old = m_buffer;
    bool wasInline = isInline();
    if (capacity <= N) {
      if (wasInline) return;
      m_buffer = inlineStorage();
      m_capacity = N;
    } else {
      m_buffer = static_cast<T*>(::operator new(sizeof(T) * capacity));
      m_capacity = capacity;
    }
    ArrayDetail::relocate(m_buffer, old, m_size);
    if (!wasInline) ::operator delete(static_cast<void*>(old));
  }

 private:
  T* inlineStorage() { return reinterpret_cast<T*>(m_inline); }
  bool isInline() const { return m_buffer == reinterpret_cast<const T*>(m_inline); }
  // Adds half the capacity but at least N, or goes straight to needed if that is more. With N = 4,
  // adding one by one gives capacities 4, 8, 12, 18.
  int grownCapacity(int needed) const {
    int step = m_capacity / 2 > N ? m_capacity / 2 : N;
    int capacity = m_capacity + step;
    return needed > capacity ? needed : capacity;
  }

  alignas(T) unsigned char m_inline[sizeof(T) * N];
  T* m_buffer;
  int m_size;
  int m_capacity;
};

// Moved byte by byte, an inline array would keep m_buffer aimed at the old object's m_inline.
template <class T, int N, class A>
struct IsRawRelocatable<CFastArray<T, N, A> > {
  static const bool value = false;  // points into itself
};

}  // namespace Zent

#endif
