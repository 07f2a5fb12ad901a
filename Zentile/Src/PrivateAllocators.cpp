// Process-wide allocators: the private allocators of the block and stack
// managers and the exception slot pool.
#include <cstdlib>
#include <cstring>
#include <new>

#include "Alloc.h"
#include "Exception.h"
#include "MessageHandlers.h"
#include "MessageTexts.h"
#include "Singletons.h"

#define PRIVATE_ALLOCATORS_SOURCE "Zentile/Src/PrivateAllocators"

namespace Zent {

namespace {

// These counters only grow: the Free methods do not lower them, so they tell how many allocations
// succeeded, not how many are live.
long g_smallPages = 0;
long g_largePages = 0;

// Created with malloc on first use and never destroyed: they must outlive
// every static object that allocates from them.
template <class T>
T* createForever() {
  // malloc avoids the managed allocators, which may themselves be waiting for this object.
  void* raw = malloc(sizeof(T));
  if (!raw) ThrowMemoryException();
  return new (raw) T();
}

}  // namespace

void* CRuntimeHeapManager::Alloc(int size) {
  void* p = malloc(static_cast<size_t>(size));
  if (!p) ThrowMemoryException();
  // Counted only after success. Relaxed order is enough because no other data depends on the
  // counter.
  __atomic_add_fetch(&g_smallPages, 1, __ATOMIC_RELAXED);
  return p;
}

void CRuntimeHeapManager::Free(void* pointer) { free(pointer); }

CVirtualMemoryManager::CVirtualMemoryManager() {}
CVirtualMemoryManager::~CVirtualMemoryManager() {}

void* CVirtualMemoryManager::Alloc(int size) {
  void* p = VirtualAlloc(0, static_cast<SIZE_T>(size), MEM_COMMIT, PAGE_READWRITE);
  if (!p) ThrowMemoryException();
  __atomic_add_fetch(&g_largePages, 1, __ATOMIC_RELAXED);
  return p;
}

void CVirtualMemoryManager::Free(void* pointer) {
  // Size 0 with MEM_RELEASE gives back the whole region. The release happens inside the
  // assertion's condition, so the macro must evaluate it in every build.
  ZENT_ASSERT_AT(VirtualFree(pointer, 0, MEM_RELEASE), "Free", PRIVATE_ALLOCATORS_SOURCE, 139);
}

IMemoryManager& GetSmallPrivateAllocator() {
  static CRuntimeHeapManager* small = createForever<CRuntimeHeapManager>();
  return *small;
}

IMemoryManager& GetLargePrivateAllocator() {
  static CVirtualMemoryManager* large = createForever<CVirtualMemoryManager>();
  return *large;
}

CPrivateAllocatorCounts GetPrivateAllocatorCounts() {
  // Two separate loads: under concurrent allocation the pair need not belong to one moment.
  CPrivateAllocatorCounts counts = {__atomic_load_n(&g_smallPages, __ATOMIC_RELAXED),
                                    __atomic_load_n(&g_largePages, __ATOMIC_RELAXED)};
  return counts;
}

CSlotPool::CSlotPool() {
  memset(m_slots, 0, sizeof(m_slots));
  memset(m_inUse, 0, sizeof(m_inUse));
}

// Takes the first free slot. It does not return null: a full pool shows the message and aborts.
void* CSlotPool::Alloc(int size) {
  // A slot holds a polymorphic object without data: one pointer.
  ZENT_ASSERT_AT(size > 0 && size <= static_cast<int>(sizeof(CSlot)), "Alloc",
                 PRIVATE_ALLOCATORS_SOURCE, 267);
  {
    // This block ends before the message is shown, so the display runs without the pool's lock.
    CCriticalSectionLock lock(m_lock);
    for (int i = 0; i < SlotCount; ++i) {
      if (!m_inUse[i]) {
        m_inUse[i] = 1;
        return &m_slots[i];
      }
    }
  }
  ShowMessage(GetNotEnoughMemoryText().GetText(), MB_SYSTEMMODAL | MB_ICONERROR);
  abort();
}

void CSlotPool::Free(void* pointer) {
  CCriticalSectionLock lock(m_lock);
  CSlot* slot = static_cast<CSlot*>(pointer);
  // Checked before the index is computed, since a foreign pointer would index outside m_inUse.
  bool inPool = slot >= m_slots && slot < m_slots + SlotCount;
  ZENT_ASSERT_AT(inPool, "Free", PRIVATE_ALLOCATORS_SOURCE, 293);
  int index = static_cast<int>(slot - m_slots);
  // Catches a second release of the same slot. A pointer to m_slots + 3 gives index 3, whose mark
  // must still be 1.
  ZENT_ASSERT_AT(m_inUse[index], "Free", PRIVATE_ALLOCATORS_SOURCE, 287);
  m_inUse[index] = 0;
}

int CSlotPool::GetUsedCount() {
  CCriticalSectionLock lock(m_lock);
  int used = 0;
  // Marks are 0 or 1, so their sum is the number of slots taken.
  for (int i = 0; i < SlotCount; ++i) used += m_inUse[i];
  return used;
}

CSlotPool& GetSlotPool() {
  static CSlotPool* pool = CreateSingleton<CSlotPool>();
  return *pool;
}

// Lets a memory exception be created when the heap is exhausted. The object must fit into one
// slot, so adding data members would trip the size assertion.
void* CMemoryException::operator new(std::size_t size) {
  return GetSlotPool().Alloc(static_cast<int>(size));
}

void CMemoryException::operator delete(void* pointer) {
  // Null belongs to no slot and would fail the pool's range assertion.
  if (pointer) GetSlotPool().Free(pointer);
}

}  // namespace Zent
