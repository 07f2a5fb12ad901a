// An array that owns the objects its pointers point to.
#ifndef ZENTILE_POINTERARRAY_H
#define ZENTILE_POINTERARRAY_H

#include "Array.h"
#include "Assert.h"

namespace Zent {

// How a pointer array disposes of what it owns.
template <class T>
struct CDeleteObject {
  static void Destroy(T* p) { delete p; }
};

// Raw blocks of the process heap.
struct CFreeProcessHeapBlock {
  static void Destroy(void* p) { ProcessHeap::Free(p); }
};

template <class T, class Allocator = CurrentMemoryManager, class Owner = CDeleteObject<T> >
class CPointerArray {
 public:
  CPointerArray() {}
  ~CPointerArray() {
    DeleteAt(0, m_items.GetSize());
    m_items.FreeBuffer();
  }

  int GetSize() const { return m_items.GetSize(); }
  T* operator[](int index) const { return m_items[index]; }
  T** GetData() { return m_items.GetData(); }
  int Add(T* p) { return m_items.Add(p); }

  void DeleteAt(int index, int count = 1) {
    ZENT_ASSERT_AT(0 <= index && index <= m_items.GetSize(), "DeleteAt", "Zentile/Inc/PointerArray", 448);
    ZENT_ASSERT_AT(count >= 0, "DeleteAt", "Zentile/Inc/PointerArray", 449);
    ZENT_ASSERT_AT(index <= m_items.GetSize() - count, "DeleteAt", "Zentile/Inc/PointerArray", 450);
    for (int i = index; i < index + count; ++i)
      if (m_items[i]) Owner::Destroy(m_items[i]);
    m_items.DeleteAt(index, count);
  }

 private:
  CPointerArray(const CPointerArray&);
  CPointerArray& operator=(const CPointerArray&);
  CArray<T*, Allocator> m_items;
};

}  // namespace Zent

#endif
