// Growable arrays. Elements are relocated as raw bytes when their type allows
// it (strings, CPtr, plain data); other types are copied and destroyed one by
// one.
#ifndef ZENTILE_ARRAY_H
#define ZENTILE_ARRAY_H

#include <cstring>
#include <new>
#include <type_traits>

#include "MemoryManager.h"

namespace Zent {

// True when a T may be moved to another address with memmove. Classes that
// are pointer wrappers (strings, CPtr) specialise it.
template <class T>
struct IsRawRelocatable {
  static const bool value = std::is_trivially_copyable<T>::value;
};

template <class T>
class CPtr;

// A smart pointer is one pointer: moving its bytes moves the reference.
template <class T>
struct IsRawRelocatable<CPtr<T> > {
  static const bool value = true;
};

namespace ArrayDetail {

// Moves count constructed elements from src to dst (raw storage); the
// ranges may overlap.
template <class T>
void relocate(T* dst, T* src, int count) {
  if (count <= 0 || dst == src) return;
  if (IsRawRelocatable<T>::value) {
    std::memmove(static_cast<void*>(dst), static_cast<const void*>(src), sizeof(T) * count);
  } else if (dst < src) {
    for (int i = 0; i < count; ++i) {
      new (static_cast<void*>(dst + i)) T(src[i]);
      src[i].~T();
    }
  } else {
    for (int i = count - 1; i >= 0; --i) {
      new (static_cast<void*>(dst + i)) T(src[i]);
      src[i].~T();
    }
  }
}

template <class T>
void destroyBackwards(T* first, int count) {
  for (int i = count - 1; i >= 0; --i) first[i].~T();
}

template <class T>
void swapElements(T& a, T& b) {
  if (IsRawRelocatable<T>::value) {
    unsigned char t[sizeof(T)];
    std::memcpy(t, static_cast<void*>(&a), sizeof(T));
    std::memcpy(static_cast<void*>(&a), static_cast<void*>(&b), sizeof(T));
    std::memcpy(static_cast<void*>(&b), t, sizeof(T));
  } else {
    T t(a);
    a = b;
    b = t;
  }
}

}  // namespace ArrayDetail

template <class T, class Allocator = CurrentMemoryManager>
class CArray {
 public:
  CArray() : m_size(0), m_buffer(0), m_capacity(0) {}
  CArray(const CArray& other) : m_size(0), m_buffer(0), m_capacity(0) { other.CopyTo(*this); }
  CArray& operator=(const CArray& other) {
    other.CopyTo(*this);
    return *this;
  }
  ~CArray() { FreeBuffer(); }

  int GetSize() const { return m_size; }
  int GetCapacity() const { return m_capacity; }
  bool IsEmpty() const { return m_size == 0; }
  T* GetData() { return m_buffer; }
  const T* GetData() const { return m_buffer; }
  T& operator[](int index) { return m_buffer[index]; }
  const T& operator[](int index) const { return m_buffer[index]; }
  T& GetLast() { return m_buffer[m_size - 1]; }
  const T& GetLast() const { return m_buffer[m_size - 1]; }

  // Appends a copy; returns its index. The element may live in this array.
  int Add(const T& element) {
    if (m_size + 1 > m_capacity) {
      int capacity = grownCapacity(m_size + 1);
      T* buffer = allocate(capacity);
      new (static_cast<void*>(buffer + m_size)) T(element);  // before the old buffer goes
      replaceBuffer(buffer, capacity);
    } else {
      new (static_cast<void*>(m_buffer + m_size)) T(element);
    }
    return m_size++;
  }

  void Add(const CArray& other) { InsertAt(m_size, other); }

  void InsertAt(int index, const T& element) { InsertAt(index, element, 1); }

  // n copies of value at index.
  void InsertAt(int index, const T& value, int n) {
    if (n <= 0) return;
    T copy(value);  // the value may live in this array
    insertSpace(index, n);
    for (int i = 0; i < n; ++i) new (static_cast<void*>(m_buffer + index + i)) T(copy);
  }

  void InsertAt(int index, const CArray& other) {
    if (&other == this) {
      CArray copy(other);
      InsertAt(index, copy);
      return;
    }
    int n = other.m_size;
    if (n <= 0) return;
    insertSpace(index, n);
    for (int i = 0; i < n; ++i) new (static_cast<void*>(m_buffer + index + i)) T(other.m_buffer[i]);
  }

  // Destroys count elements from index, last to first, and closes the gap.
  void DeleteAt(int index, int count = 1) {
    if (count <= 0) return;
    ArrayDetail::destroyBackwards(m_buffer + index, count);
    // Cutting the end (as emptying does) leaves nothing to move.
    const int after = m_size - index - count;
    if (after > 0) ArrayDetail::relocate(m_buffer + index, m_buffer + index + count, after);
    m_size -= count;
  }

  void SetSize(int n) {
    if (n < 0) n = 0;
    if (n > m_size) {
      if (n > m_capacity) reallocateBuffer(grownCapacity(n));
      for (int i = m_size; i < n; ++i) new (static_cast<void*>(m_buffer + i)) T();
      m_size = n;
    } else if (n < m_size) {
      DeleteAt(n, m_size - n);
    }
  }

  void RemoveAll() { SetSize(0); }

  // Trades contents with other, buffers and all: no element is copied.
  void Swap(CArray& other) {
    int size = m_size, capacity = m_capacity;
    T* buffer = m_buffer;
    m_size = other.m_size;
    m_buffer = other.m_buffer;
    m_capacity = other.m_capacity;
    other.m_size = size;
    other.m_buffer = buffer;
    other.m_capacity = capacity;
  }

  // Exactly capacity elements (none below 1); the elements move across.
  void reallocateBuffer(int capacity) {
    if (capacity < m_size) capacity = m_size;
    T* buffer = capacity >= 1 ? allocate(capacity) : 0;
    replaceBuffer(buffer, capacity < 1 ? 0 : capacity);
  }

  void FreeBuffer() {
    DeleteAt(0, m_size);
    reallocateBuffer(0);
  }

  void CopyTo(CArray& target) const {
    if (&target == this) return;
    target.SetSize(0);
    if (target.m_capacity < m_size) target.reallocateBuffer(m_size);
    for (int i = 0; i < m_size; ++i) new (static_cast<void*>(target.m_buffer + i)) T(m_buffer[i]);
    target.m_size = m_size;
  }

  // Makes room for n raw slots at index (the caller constructs them).
  void insertSpace(int index, int n) {
    if (m_size + n > m_capacity) reallocateBuffer(grownCapacity(m_size + n));
    ArrayDetail::relocate(m_buffer + index + n, m_buffer + index, m_size - index);
    m_size += n;
  }

 private:
  int grownCapacity(int needed) const {
    int step = m_capacity / 2 > 8 ? m_capacity / 2 : 8;
    int capacity = m_capacity + step;
    return needed > capacity ? needed : capacity;
  }

  static T* allocate(int capacity) {
    return static_cast<T*>(Allocator::Alloc(static_cast<int>(sizeof(T)) * capacity));
  }

  void replaceBuffer(T* buffer, int capacity) {
    ArrayDetail::relocate(buffer, m_buffer, m_size);
    if (m_buffer) Allocator::Free(m_buffer);
    m_buffer = buffer;
    m_capacity = capacity;
  }

  int m_size;
  T* m_buffer;
  int m_capacity;
};

}  // namespace Zent

#endif
