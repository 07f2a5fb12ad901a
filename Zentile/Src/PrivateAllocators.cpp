// Process-wide allocators: the exception slot pool.
#include <cstdlib>
#include <cstring>

#include "Alloc.h"
#include "Exception.h"
#include "FatalText.h"
#include "Singletons.h"

#define PRIVATE_ALLOCATORS_SOURCE "Zentile/Src/PrivateAllocators"

namespace Zent {

CSlotPool::CSlotPool() {
  memset(m_slots, 0, sizeof(m_slots));
  memset(m_inUse, 0, sizeof(m_inUse));
}

void* CSlotPool::Alloc(int size) {
  // A slot holds a polymorphic object without data: one pointer.
  ZENT_ASSERT_AT(size > 0 && size <= static_cast<int>(sizeof(CSlot)), "Alloc",
                 PRIVATE_ALLOCATORS_SOURCE, 267);
  {
    CCriticalSectionLock lock(m_lock);
    for (int i = 0; i < SlotCount; ++i) {
      if (!m_inUse[i]) {
        m_inUse[i] = 1;
        return &m_slots[i];
      }
    }
  }
  ShowFatalText(L"Not enough memory!", MB_SYSTEMMODAL | MB_ICONERROR);
  abort();
}

void CSlotPool::Free(void* pointer) {
  CCriticalSectionLock lock(m_lock);
  CSlot* slot = static_cast<CSlot*>(pointer);
  bool inPool = slot >= m_slots && slot < m_slots + SlotCount;
  ZENT_ASSERT_AT(inPool, "Free", PRIVATE_ALLOCATORS_SOURCE, 293);
  int index = static_cast<int>(slot - m_slots);
  ZENT_ASSERT_AT(m_inUse[index], "Free", PRIVATE_ALLOCATORS_SOURCE, 287);
  m_inUse[index] = 0;
}

int CSlotPool::GetUsedCount() {
  CCriticalSectionLock lock(m_lock);
  int used = 0;
  for (int i = 0; i < SlotCount; ++i) used += m_inUse[i];
  return used;
}

CSlotPool& GetSlotPool() {
  static CSlotPool* pool = CreateSingleton<CSlotPool>();
  return *pool;
}

void* CMemoryException::operator new(std::size_t size) {
  return GetSlotPool().Alloc(static_cast<int>(size));
}

void CMemoryException::operator delete(void* pointer) {
  if (pointer) GetSlotPool().Free(pointer);
}

}  // namespace Zent
