/*
 * Keeps engine objects alive for Java through counted references in m_map, which may hold several
 * entries per handle, and notes in m_borrowed the handles lent without a reference. Store adds one
 * entry and Release, which Java reaches through JavaObjectReleased, takes one away; Find and
 * IsBorrowed let a handle be checked before it is used as a pointer. One recursive lock guards
 * both maps.
 */
#include "JniCPtrStorage.h"

#include <cstdio>

#include "Array.h"
#include "JniCppSupport.h"

namespace JniCppSupport {

namespace {

Zent::CCriticalSection& creationLock() {
  static Zent::CCriticalSection lock;
  return lock;
}

Zent::CCriticalSection& storeLock() {
  static Zent::CCriticalSection lock;
  return lock;
}

// Both locks exist before any native can run.
struct CLocksAtLoad {
  CLocksAtLoad() {
    creationLock();
    storeLock();
  }
} g_locksAtLoad;

}  // namespace

CJniCPtrStorage::CJniCPtrStorage() : m_map(31), m_borrowed(31) {}

CJniCPtrStorage::~CJniCPtrStorage() {}

CJniCPtrStorage& CJniCPtrStorage::GetInstance() {
  Zent::CCriticalSectionLock held(creationLock());
  static CJniCPtrStorage instance;
  return instance;
}

void CJniCPtrStorage::Store(long long handle, const Zent::IObject* object) {
  Zent::CCriticalSectionLock held(storeLock());
  m_map.Add(handle, Zent::CPtr<const Zent::IObject>(object));
}

void CJniCPtrStorage::Release(long long handle) {
  Zent::CCriticalSectionLock held(storeLock());
  int first = m_map.GetFirstPosition(handle);
  if (first < 0) {
    char text[96];
    std::snprintf(text, sizeof text, "release of handle 0x%llx, which is not held for Java",
                  static_cast<unsigned long long>(handle));
    // Refuse leaves by an exception, so a negative position never reaches GetValueAt below.
    Refuse(Zent::CUnicodeString(text, -1, 1252));
  }
  // The map removes by key only: take the handle's other entries out and
  // put them back in their order.
  Zent::CArray<Zent::CPtr<const Zent::IObject> > rest;
  for (int p = m_map.findKeyInIndex(handle, first); p >= 0; p = m_map.findKeyInIndex(handle, p))
    rest.Add(m_map.GetValueAt(p));
  // This counted copy must be taken before Delete, which removes all of the handle's entries. With
  // entries A, B, C, rest holds B and C, A is dropped, and the map ends with B, C.
  Zent::CPtr<const Zent::IObject> dropped = m_map.GetValueAt(first);
  m_map.Delete(handle);
  for (int i = 0; i < rest.GetSize(); ++i) m_map.Add(handle, rest[i]);
  // The last reference goes here, still under the (recursive) store lock.
  dropped.Release();
}

const Zent::IObject* CJniCPtrStorage::Find(long long handle, bool& found) const {
  Zent::CCriticalSectionLock held(storeLock());
  int p = m_map.GetFirstPosition(handle);
  found = p >= 0;
  // The pointer carries no reference of its own, so it relies on the entry staying in the store.
  // Null with found true means that an empty entry was stored.
  return found ? m_map.GetValueAt(p).Get() : 0;
}

int CJniCPtrStorage::GetCount() const {
  Zent::CCriticalSectionLock held(storeLock());
  return m_map.GetCount();
}

void CJniCPtrStorage::RegisterBorrowed(long long handle, const std::type_info& type) {
  Zent::CCriticalSectionLock held(storeLock());
  // IsBorrowed takes the store lock again, which its recursion allows. A handle may be recorded
  // under several interfaces, but once for each.
  if (!IsBorrowed(handle, type)) m_borrowed.Add(handle, &type);
}

bool CJniCPtrStorage::IsBorrowed(long long handle, const std::type_info& type) const {
  Zent::CCriticalSectionLock held(storeLock());
  for (int p = m_borrowed.GetFirstPosition(handle); p >= 0; p = m_borrowed.findKeyInIndex(handle, p))
    if (*m_borrowed.GetValueAt(p) == type) return true;
  return false;
}

void CJniCPtrStorage::ForgetBorrowed() {
  Zent::CCriticalSectionLock held(storeLock());
  m_borrowed.DeleteAll();
}

}  // namespace JniCppSupport

extern "C" JNIEXPORT void JNICALL Java_com_zorim_mobile_android_tavimo_engine_internal_IObject_JavaObjectReleased(
    JNIEnv* env, jclass, jlong handle) {
  JniCppSupport::NativeBody<void>(env, [handle] { JniCppSupport::CJniCPtrStorage::GetInstance().Release(handle); });
}
