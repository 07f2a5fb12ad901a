// The memory-manager interface, the allocation tags of the containers and
// the per-thread current memory manager.
#ifndef ZENTILE_MEMORYMANAGER_H
#define ZENTILE_MEMORYMANAGER_H

#include "WinTypes.h"

namespace Zent {

class IMemoryManager {
 public:
  virtual ~IMemoryManager() {}
  virtual void* Alloc(int size) = 0;
  virtual void Free(void* pointer) = 0;
};

// Allocation tags: stateless allocators that containers take as a template
// parameter.

// The global allocation operator. It does not consult the thread's current
// memory manager.
struct CurrentMemoryManager {
  static void* Alloc(int size);
  static void Free(void* pointer);
};

// The process heap (GetProcessHeap); a failure throws CMemoryException.
struct ProcessHeap {
  static void* Alloc(int size);
  static void Free(void* pointer);
};

// The C runtime heap, used by Zent::CAllocatedOn.
struct RuntimeHeap {
  static void* Alloc(int size) { return CurrentMemoryManager::Alloc(size); }
  static void Free(void* pointer) { CurrentMemoryManager::Free(pointer); }
};

// Base of classes whose objects come from the given tag.
template <class Tag>
class CAllocatedOn {
 public:
  static void* operator new(std::size_t size) { return Tag::Alloc(static_cast<int>(size)); }
  static void operator delete(void* pointer) { Tag::Free(pointer); }
  static void* operator new(std::size_t, void* place) { return place; }
  static void operator delete(void*, void*) {}
};

// The thread's current memory manager; null stands for the process heap.
// Only the switcher reads it: no allocation consults it.
IMemoryManager* GetCurrentMemoryManager();

// The slot itself (plain data, so that reaching it costs no call).
extern __thread IMemoryManager* t_currentMemoryManager;

// Installs a manager for the life of the switcher, then restores the old one.
class CMemoryManagerSwitcher {
 public:
  explicit CMemoryManagerSwitcher(IMemoryManager* manager) : m_saved(t_currentMemoryManager) {
    t_currentMemoryManager = manager;
  }
  ~CMemoryManagerSwitcher() { t_currentMemoryManager = m_saved; }

 private:
  CMemoryManagerSwitcher(const CMemoryManagerSwitcher&);
  CMemoryManagerSwitcher& operator=(const CMemoryManagerSwitcher&);
  IMemoryManager* m_saved;
};

}  // namespace Zent

#endif
