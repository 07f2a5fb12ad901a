// Per-thread objects, the current memory manager and the error state.
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "Exception.h"
#include "Singletons.h"

namespace Zent {

void* AllocZeroedFromProcessHeap(int size) {
  // The zero fill matters: SetSlotData uses a new pointer list straight from here, with no
  // constructor, and relies on its count, capacity and items being zero.
  void* p = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, static_cast<SIZE_T>(size));
  if (!p) ThrowMemoryException();
  return p;
}

void FreeToProcessHeap(void* pointer) { HeapFree(GetProcessHeap(), 0, pointer); }

// Raises count as well as capacity, so every index below needed is usable afterwards. Capacity
// grows by half, but by at least 8: from 8 with needed 9 it becomes 16, from 40 with needed 41 it
// becomes 60.
void CProcessHeapPointerList::Grow(int needed) {
  if (needed > capacity) {
    int step = capacity / 2 > 8 ? capacity / 2 : 8;
    int grown = capacity + step > needed ? capacity + step : needed;
    // Allocated before any field changes, so an exception here leaves the list as it was.
    void** fresh = static_cast<void**>(AllocZeroedFromProcessHeap(grown * static_cast<int>(sizeof(void*))));
    if (count) memcpy(fresh, items, count * sizeof(void*));
    if (items) FreeToProcessHeap(items);
    items = fresh;
    capacity = grown;
  }
  for (int i = count; i < needed; ++i) items[i] = 0;
  if (needed > count) count = needed;
}

void CProcessHeapPointerList::Append(void* item) {
  // The index is taken before Grow, which itself raises count.
  int at = count;
  Grow(count + 1);
  items[at] = item;
}

void CProcessHeapPointerList::Clear() {
  // Frees the array only; the objects its entries point to are not touched.
  if (items) FreeToProcessHeap(items);
  items = 0;
  count = capacity = 0;
}

// The current memory manager: one thread-local slot per thread (a C++
// thread-local variable, cheaper than a TLS key on every heap call).

__thread IMemoryManager* t_currentMemoryManager = 0;

IMemoryManager* GetCurrentMemoryManager() { return t_currentMemoryManager; }

// Thread data storage.

CThreadDataStorage::CThreadDataStorage() : m_tlsIndex(TlsAlloc()), m_nextSlot(0) {
  m_allArrays.count = 0;
  m_allArrays.items = 0;
  m_allArrays.capacity = 0;
}

int CThreadDataStorage::AllocSlot() {
  CCriticalSectionLock lock(GetThreadStorageLock());
  return m_nextSlot++;
}

void* CThreadDataStorage::GetSlotData(int slot) {
  CProcessHeapPointerList* array = static_cast<CProcessHeapPointerList*>(TlsGetValue(m_tlsIndex));
  // A slot this thread has not set yet may lie past the end of its list, and reads as null.
  if (!array || array->count < slot + 1) return 0;
  return array->items[slot];
}

void CThreadDataStorage::SetSlotData(int slot, void* value) {
  CProcessHeapPointerList* array = static_cast<CProcessHeapPointerList*>(TlsGetValue(m_tlsIndex));
  if (!array) {
    array = static_cast<CProcessHeapPointerList*>(
        AllocZeroedFromProcessHeap(static_cast<int>(sizeof(CProcessHeapPointerList))));
    TlsSetValue(m_tlsIndex, array);
    // The lock covers m_allArrays, which all threads append to. The list itself is reached through
    // the calling thread's own TLS value and is used without it.
    CCriticalSectionLock lock(GetThreadStorageLock());
    m_allArrays.Append(array);
  }
  if (slot >= array->count) array->Grow(slot + 1);
  array->items[slot] = value;
}

CThreadDataStorage& GetThreadDataStorage() {
  static CThreadDataStorage* storage = CreateSingleton<CThreadDataStorage>();
  return *storage;
}

// Error state.

CErrorState& GetThreadErrorState() {
  static CThreadObject<CErrorState>* states = CreateSingleton<CThreadObject<CErrorState> >();
  return states->GetData();
}

// Saves both flags, so guards can nest. Displaying inside Displaying is fatal, while Raising may
// be repeated; the flag that kind does not name keeps its value.
CErrorStateGuard::CErrorStateGuard(int kind) : m_switcher(0) {
  CErrorState& state = GetThreadErrorState();
  m_savedDisplaying = state.displaying;
  m_savedRaising = state.raising;
  if (kind == Displaying && m_savedDisplaying) FatalDoubleError();
  state.displaying = (kind == Displaying) ? 1 : m_savedDisplaying;
  state.raising = (kind == Raising) ? 1 : m_savedRaising;
}

CErrorStateGuard::~CErrorStateGuard() {
  // The state is looked up again by thread, so a guard must end on the thread that created it.
  CErrorState& state = GetThreadErrorState();
  state.displaying = m_savedDisplaying;
  state.raising = m_savedRaising;
}

}  // namespace Zent
