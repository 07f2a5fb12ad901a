// sp<T>: the strong pointer of the binder stand-in.
#ifndef PLATFORM_UTILS_STRONGPOINTER_H
#define PLATFORM_UTILS_STRONGPOINTER_H

#include <cstddef>

namespace android {

// Holds one strong count on its object while non-null. The count lives in the object, so several
// sp made separately from the same raw pointer still share it.
template <typename T>
class sp {
 public:
  sp() : m_ptr(nullptr) {}
  sp(std::nullptr_t) : m_ptr(nullptr) {}
  // A new RefBase object starts at count 0, and the first sp raises it to 1. The conversion is
  // implicit, so a raw pointer can be passed where an sp is expected.
  sp(T* other) : m_ptr(other) { if (m_ptr) m_ptr->incStrong(this); }
  sp(const sp<T>& other) : m_ptr(other.m_ptr) { if (m_ptr) m_ptr->incStrong(this); }
  template <typename U>
  sp(const sp<U>& other) : m_ptr(other.get()) { if (m_ptr) m_ptr->incStrong(this); }
  ~sp() { if (m_ptr) m_ptr->decStrong(this); }

  sp& operator=(const sp<T>& other) { return assign(other.m_ptr); }
  template <typename U>
  sp& operator=(const sp<U>& other) { return assign(other.get()); }
  sp& operator=(T* other) { return assign(other); }
  sp& operator=(std::nullptr_t) { return assign(nullptr); }

  void clear() { assign(nullptr); }
  // The result carries no count of its own and is valid only while some sp still holds the object.
  T* get() const { return m_ptr; }
  T& operator*() const { return *m_ptr; }
  T* operator->() const { return m_ptr; }
  explicit operator bool() const { return m_ptr != nullptr; }

  template <typename U>
  bool operator==(const sp<U>& o) const { return m_ptr == o.get(); }
  template <typename U>
  bool operator!=(const sp<U>& o) const { return m_ptr != o.get(); }
  bool operator==(const T* o) const { return m_ptr == o; }
  bool operator!=(const T* o) const { return m_ptr != o; }
  bool operator==(std::nullptr_t) const { return m_ptr == nullptr; }
  bool operator!=(std::nullptr_t) const { return m_ptr != nullptr; }

 private:
  sp& assign(T* other) {
    // Take the new reference first: other may be kept alive only by m_ptr.
    if (other) other->incStrong(this);
    // The member is changed before the old reference is dropped, because that drop may run a
    // destructor that reaches this pointer again. On self-assignment the count goes from 1 to 2
    // and back to 1.
    T* old = m_ptr;
    m_ptr = other;
    if (old) old->decStrong(this);
    return *this;
  }
  T* m_ptr;
};

}  // namespace android

#endif
