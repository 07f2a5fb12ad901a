// Handles: how Java names engine objects, and the store that keeps the
// objects made for Java alive until Java releases their wrappers.
#ifndef JNICPPSUPPORT_JNICPTRSTORAGE_H
#define JNICPPSUPPORT_JNICPTRSTORAGE_H

#include <jni.h>

#include <stdint.h>

#include "Map.h"
#include "Object.h"
#include "Sync.h"

namespace JniCppSupport {

// A handle is the interface pointer itself, widened through intptr_t: the
// whole pointer on a 64-bit VM, sign-extended where pointers have 32 bits.
inline long long HandleOf(const void* pointer) {
  return static_cast<long long>(reinterpret_cast<intptr_t>(pointer));
}
inline void* PointerOf(long long handle) {
  return reinterpret_cast<void*>(static_cast<intptr_t>(handle));
}

// Buckets of handles: the low word XOR the high word, so that 64-bit
// pointers differing only above bit 31 spread too.
struct CHandleHash {
  static unsigned int Hash(long long handle) {
    unsigned long long u = static_cast<unsigned long long>(handle);
    return static_cast<unsigned int>(u) ^ static_cast<unsigned int>(u >> 32);
  }
  static bool Equal(long long a, long long b) { return a == b; }
};

// The process-wide store. One entry per Store, so a handle handed to Java
// twice needs two releases.
class CJniCPtrStorage {
 public:
  static CJniCPtrStorage& GetInstance();

  // Adds an entry holding one reference to object (null allowed).
  void Store(long long handle, const Zent::IObject* object);
  // Drops the first entry of handle; a handle without one is an assertion
  // failure that leaves the store unchanged.
  void Release(long long handle);

  // The object of handle's first entry, null when it has none; found tells
  // whether there is an entry at all.
  const Zent::IObject* Find(long long handle, bool& found) const;
  int GetCount() const;

  ~CJniCPtrStorage();

 private:
  CJniCPtrStorage();
  CJniCPtrStorage(const CJniCPtrStorage&);
  CJniCPtrStorage& operator=(const CJniCPtrStorage&);

  Zent::CMap<long long, Zent::CPtr<const Zent::IObject>, CHandleHash> m_map;
};

// Hands an owned object to Java: stores it and returns its handle (0 and
// an empty entry for none).
template <class I>
long long StoreHandle(const Zent::CPtr<I>& object) {
  I* p = object.Get();
  long long handle = HandleOf(p);
  CJniCPtrStorage::GetInstance().Store(handle, p ? static_cast<const Zent::IObject*>(p) : 0);
  return handle;
}

// The owned object behind a handle from Java. A handle that the store does
// not hold (never handed out, already released, forged) or whose object is
// not an I is an assertion failure, not a pointer to follow.
template <class I>
I* OwnedFromHandle(long long handle) {
  bool found = false;
  const Zent::IObject* object = CJniCPtrStorage::GetInstance().Find(handle, found);
  ZENT_ASSERT(found && object != 0);
  I* typed = dynamic_cast<I*>(const_cast<Zent::IObject*>(object));
  ZENT_ASSERT(typed != 0 && HandleOf(typed) == handle);
  return typed;
}

}  // namespace JniCppSupport

#endif
