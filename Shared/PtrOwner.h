// Sole owner of one object: deletes it when replaced or destroyed. Used for
// the members that an owner builds itself and never shares.
#ifndef SHARED_PTROWNER_H
#define SHARED_PTROWNER_H

#include "Assert.h"

template <class T>
class CPtrOwner {
 public:
  CPtrOwner() : m_p(0) {}
  explicit CPtrOwner(T* p) : m_p(p) {}
  ~CPtrOwner() { Reset(0); }

  // Takes p and deletes the object held before (after taking p, so that
  // handing back the held object keeps it).
  void Reset(T* p) {
    T* old = m_p;
    m_p = p;
    if (old != p) delete old;
  }
  // Gives the object up without deleting it.
  T* Detach() {
    T* p = m_p;
    m_p = 0;
    return p;
  }

  T* Get() const { return m_p; }
  bool IsEmpty() const { return m_p == 0; }
  T& operator*() const {
    ZENT_ASSERT_AT(m_p != 0, "operator*", "Shared/PtrOwner", 178);
    return *m_p;
  }
  T* operator->() const { return &operator*(); }

 private:
  CPtrOwner(const CPtrOwner&);
  CPtrOwner& operator=(const CPtrOwner&);

  T* m_p;
};

#endif
