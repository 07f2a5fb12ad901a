// Allocation tags and the memory managers over the heaps.
#include <new>

#include "Alloc.h"
#include "Exception.h"

#define ALLOC_SOURCE "Zentile/Src/Alloc"

namespace Zent {

void* CurrentMemoryManager::Alloc(int size) { return ::operator new(static_cast<std::size_t>(size)); }

void CurrentMemoryManager::Free(void* pointer) { ::operator delete(pointer); }

void* ProcessHeap::Alloc(int size) {
  void* p = HeapAlloc(GetProcessHeap(), 0, static_cast<SIZE_T>(size));
  if (!p) ThrowMemoryException();
  return p;
}

void ProcessHeap::Free(void* pointer) {
  ZENT_ASSERT_AT(HeapFree(GetProcessHeap(), 0, pointer), "Free", ALLOC_SOURCE, 619);
}

}  // namespace Zent
