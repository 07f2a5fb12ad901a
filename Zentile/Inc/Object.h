// Reference-counted objects and their smart pointer.
#ifndef ZENTILE_OBJECT_H
#define ZENTILE_OBJECT_H

#include "Assert.h"
#include "Kernel32.h"

namespace Zent {

class CArchive;

// Virtual base of every interface. A new object has count 0; the first
// CPtr that takes it makes it 1, and the release that brings it back to 0
// deletes it (so it must come from the global allocation operator).
class IObject {
 public:
  IObject() : m_refCount(0) {}
  IObject(const IObject&) : m_refCount(0) {}
  IObject& operator=(const IObject&) { return *this; }

  // Classes written to an archive override this.
  virtual void Serialize(CArchive& archive);
  virtual ~IObject() {}

  LONG GetRefCount() const { return __atomic_load_n(&m_refCount, __ATOMIC_ACQUIRE); }
  void AddRef() const { InterlockedIncrement(&m_refCount); }
  // Deletes the object when the count drops to 0.
  void Release() const {
    if (InterlockedDecrement(&m_refCount) == 0) delete this;
  }

 private:
  mutable LONG volatile m_refCount;
};

template <class T>
class CPtr {
 public:
  CPtr() : m_p(0) {}
  CPtr(T* p) : m_p(p) { addRef(m_p); }
  CPtr(const CPtr& other) : m_p(other.m_p) { addRef(m_p); }
  template <class U>
  CPtr(const CPtr<U>& other) : m_p(other.Get()) {
    addRef(m_p);
  }
  ~CPtr() { Release(); }

  CPtr& operator=(const CPtr& other) { return assign(other.m_p); }
  template <class U>
  CPtr& operator=(const CPtr<U>& other) {
    return assign(other.Get());
  }
  CPtr& operator=(T* p) { return assign(p); }

  void Release() {
    T* old = m_p;
    m_p = 0;
    if (old) static_cast<const IObject*>(old)->Release();
  }

  T* operator->() const {
    ZENT_ASSERT_AT(m_p != 0, "operator->", "Zentile/Inc/Object", 289);
    return m_p;
  }
  T& operator*() const {
    ZENT_ASSERT_AT(m_p != 0, "operator*", "Zentile/Inc/Object", 282);
    return *m_p;
  }
  T* Get() const { return m_p; }
  operator T*() const { return m_p; }
  bool IsNull() const { return m_p == 0; }

  template <class U>
  bool operator==(const CPtr<U>& other) const {
    return m_p == other.Get();
  }
  template <class U>
  bool operator!=(const CPtr<U>& other) const {
    return m_p != other.Get();
  }
  bool operator==(const T* p) const { return m_p == p; }
  bool operator!=(const T* p) const { return m_p != p; }

 private:
  static void addRef(T* p) {
    if (p) static_cast<const IObject*>(p)->AddRef();
  }
  CPtr& assign(T* p) {
    addRef(p);  // before the old one goes, so self-assignment is safe
    T* old = m_p;
    m_p = p;
    if (old) static_cast<const IObject*>(old)->Release();
    return *this;
  }
  T* m_p;
};

}  // namespace Zent

#endif
