// Handles: how Java names engine objects, and the store that keeps the
// objects made for Java alive until Java releases their wrappers.
#ifndef JNICPPSUPPORT_JNICPTRSTORAGE_H
#define JNICPPSUPPORT_JNICPTRSTORAGE_H

#include <jni.h>

#include <stdint.h>

#include <typeinfo>

#include "Map.h"
#include "Object.h"
#include "Refusal.h"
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
  // Drops the first entry of handle; a handle without one is refused and
  // leaves the store unchanged.
  void Release(long long handle);

  // The object of handle's first entry, null when it has none; found tells
  // whether there is an entry at all.
  const Zent::IObject* Find(long long handle, bool& found) const;
  int GetCount() const;

  // Borrowed handles: objects the engine owns, handed to Java without a
  // reference and valid while the engine keeps them. Each is recorded with
  // the interface it was handed out as, so that a forged handle, or one of
  // another interface, is refused. Forget them all when the engine rebuilds
  // the objects behind them.
  void RegisterBorrowed(long long handle, const std::type_info& type);
  bool IsBorrowed(long long handle, const std::type_info& type) const;
  void ForgetBorrowed();

  ~CJniCPtrStorage();

 private:
  CJniCPtrStorage();
  CJniCPtrStorage(const CJniCPtrStorage&);
  CJniCPtrStorage& operator=(const CJniCPtrStorage&);

  Zent::CMap<long long, Zent::CPtr<const Zent::IObject>, CHandleHash> m_map;
  Zent::CMap<long long, const std::type_info*, CHandleHash> m_borrowed;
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
// not an I is refused, not a pointer to follow.
template <class I>
I* OwnedFromHandle(long long handle) {
  bool found = false;
  const Zent::IObject* object = CJniCPtrStorage::GetInstance().Find(handle, found);
  I* typed = found && object ? dynamic_cast<I*>(const_cast<Zent::IObject*>(object)) : 0;
  if (!typed || HandleOf(typed) != handle) RefuseHandle(InterfaceName(typeid(I)), handle);
  return typed;
}

// Hands an engine-owned object to Java (0 for none); nothing is stored.
template <class I>
long long BorrowedHandle(I* object) {
  if (!object) return 0;
  long long handle = HandleOf(object);
  CJniCPtrStorage::GetInstance().RegisterBorrowed(handle, typeid(I));
  return handle;
}

// The engine-owned object behind a handle from Java; a handle not handed
// out as an I (or 0) is refused.
template <class I>
I* BorrowedFromHandle(long long handle) {
  if (handle == 0 || !CJniCPtrStorage::GetInstance().IsBorrowed(handle, typeid(I)))
    RefuseHandle(InterfaceName(typeid(I)), handle);
  return static_cast<I*>(PointerOf(handle));
}

}  // namespace JniCppSupport

#endif
