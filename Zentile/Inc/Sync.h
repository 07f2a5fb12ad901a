// Critical sections, per-thread objects and the per-thread error state.
#ifndef ZENTILE_SYNC_H
#define ZENTILE_SYNC_H

#include <new>

#include "Kernel32.h"
#include "MemoryManager.h"

namespace Zent {

// A recursive critical section.
class CCriticalSection {
 public:
  CCriticalSection() { InitializeCriticalSection(&m_section); }
  ~CCriticalSection() { DeleteCriticalSection(&m_section); }
  void Enter() { EnterCriticalSection(&m_section); }
  void Leave() { LeaveCriticalSection(&m_section); }
  LPCRITICAL_SECTION GetSection() { return &m_section; }

 private:
  CCriticalSection(const CCriticalSection&);
  CCriticalSection& operator=(const CCriticalSection&);
  CRITICAL_SECTION m_section;
};

// Scoped lock.
class CCriticalSectionLock {
 public:
  explicit CCriticalSectionLock(CCriticalSection& section) : m_section(&section), m_held(true) {
    m_section->Enter();
  }
  ~CCriticalSectionLock() { Unlock(); }
  void Unlock() {
    if (m_held) {
      m_held = false;
      m_section->Leave();
    }
  }

 private:
  CCriticalSectionLock(const CCriticalSectionLock&);
  CCriticalSectionLock& operator=(const CCriticalSectionLock&);
  CCriticalSection* m_section;
  bool m_held;
};

// A growable array of pointers on the process heap (per-thread bookkeeping
// must not depend on any thread's allocator).
struct CProcessHeapPointerList {
  int count;
  void** items;
  int capacity;
  void Grow(int needed);  // count := needed, the new entries null
  void Append(void* item);
  void Clear();  // frees the items array
};

// Slot numbers and every thread's slot array.
class CThreadDataStorage {
 public:
  CThreadDataStorage();
  int AllocSlot();
  void FreeSlot(int slot) { (void)slot; }  // slots are never reused
  void* GetSlotData(int slot);
  void SetSlotData(int slot, void* value);
  DWORD GetTlsIndex() const { return m_tlsIndex; }

 private:
  DWORD m_tlsIndex;
  int m_nextSlot;
  CProcessHeapPointerList m_allArrays;
};

CThreadDataStorage& GetThreadDataStorage();

void* AllocZeroedFromProcessHeap(int size);
void FreeToProcessHeap(void* pointer);

// Gives every thread its own lazily created, zero-initialised T.
template <class T>
class CThreadObject {
 public:
  struct CThreadData {
    T data;
  };

  CThreadObject() : m_slot(-1) { m_created.count = 0, m_created.items = 0, m_created.capacity = 0; }
  ~CThreadObject() {
    if (m_slot != -1) GetThreadDataStorage().FreeSlot(m_slot);
    for (int i = 0; i < m_created.count; ++i) {
      CThreadData* d = static_cast<CThreadData*>(m_created.items[i]);
      d->~CThreadData();
      FreeToProcessHeap(d);
    }
    m_created.Clear();
  }

  T& GetData() {
    int slot = __atomic_load_n(&m_slot, __ATOMIC_ACQUIRE);
    if (slot == -1) {
      CCriticalSectionLock lock(m_lock);
      slot = m_slot;
      if (slot == -1) {
        slot = GetThreadDataStorage().AllocSlot();
        __atomic_store_n(&m_slot, slot, __ATOMIC_RELEASE);
      }
    }
    CThreadDataStorage& storage = GetThreadDataStorage();
    void* found = storage.GetSlotData(slot);
    if (found) return static_cast<CThreadData*>(found)->data;
    return createSlotData(storage)->data;
  }

 private:
  CThreadObject(const CThreadObject&);
  CThreadObject& operator=(const CThreadObject&);

  CThreadData* createSlotData(CThreadDataStorage& storage) {
    void* raw = AllocZeroedFromProcessHeap(static_cast<int>(sizeof(CThreadData)));
    CThreadData* d = new (raw) CThreadData();
    storage.SetSlotData(__atomic_load_n(&m_slot, __ATOMIC_ACQUIRE), d);
    CCriticalSectionLock lock(m_lock);
    m_created.Append(d);
    return d;
  }

  int m_slot;
  CProcessHeapPointerList m_created;
  CCriticalSection m_lock;
};

// What the thread is doing with errors.
struct CErrorState {
  unsigned char raising;     // building and throwing an error
  unsigned char displaying;  // showing an error text
};

CErrorState& GetThreadErrorState();

// Guards the raising (kind 0) or displaying (kind 1) of an error with the
// process heap as the current memory manager. A display that begins while
// the thread already displays one ends the process (FatalDoubleError).
class CErrorStateGuard {
 public:
  enum { Raising = 0, Displaying = 1 };
  explicit CErrorStateGuard(int kind);
  ~CErrorStateGuard();

 private:
  CErrorStateGuard(const CErrorStateGuard&);
  CErrorStateGuard& operator=(const CErrorStateGuard&);
  CMemoryManagerSwitcher m_switcher;
  unsigned char m_savedRaising;
  unsigned char m_savedDisplaying;
};

// Shows the double-internal-error notice and aborts.
[[noreturn]] void FatalDoubleError();

}  // namespace Zent

#endif
