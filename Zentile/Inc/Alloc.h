// Memory managers of the library.
#ifndef ZENTILE_ALLOC_H
#define ZENTILE_ALLOC_H

#include "Kernel32.h"
#include "MemoryManager.h"
#include "Sync.h"

namespace Zent {

// The out-of-memory exception objects: 64 pointer-sized slots, each with an
// in-use flag. Exhausting them shows "Not enough memory!" and aborts.
class CSlotPool {
 public:
  enum { SlotCount = 64 };
  CSlotPool();
  void* Alloc(int size);
  void Free(void* pointer);
  int GetUsedCount();

 private:
  union CSlot {
    void* pointer;
    double alignment;
    unsigned char bytes[sizeof(void*)];
  };
  CCriticalSection m_lock;
  CSlot m_slots[SlotCount];
  unsigned char m_inUse[SlotCount];
};

CSlotPool& GetSlotPool();

}  // namespace Zent

#endif
