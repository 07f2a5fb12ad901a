// Win32 heaps: the process heap over malloc.
#include <cstdlib>
#include <cstring>

#include "Alloc.h"
#include "Exception.h"

#define HEAP_SOURCE "Zentile/Src/posix/HeapImpl"

namespace {

HANDLE const kProcessHeap = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-3));

}  // namespace

HANDLE GetProcessHeap() { return kProcessHeap; }

LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T size) {
  ZENT_ASSERT_AT(heap != 0, "HeapAlloc", HEAP_SOURCE, 88);
  Zent::CMemoryManagerSwitcher toProcessHeap(0);
  void* p = malloc(size ? size : 1);
  if (!p) {
    if (flags & HEAP_GENERATE_EXCEPTIONS) Zent::ThrowMemoryException();
    return 0;
  }
  if (flags & HEAP_ZERO_MEMORY) memset(p, 0, size);
  return p;
}

BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID pointer) {
  (void)flags;
  ZENT_ASSERT_AT(heap != 0, "HeapFree", HEAP_SOURCE, 112);
  free(pointer);
  return TRUE;
}

SIZE_T HeapSize(HANDLE heap, DWORD flags, LPCVOID pointer) {
  (void)flags;
  (void)pointer;
  ZENT_ASSERT_AT(heap != 0, "HeapSize", HEAP_SOURCE, 126);
  return static_cast<SIZE_T>(-1);
}

BOOL HeapDestroy(HANDLE heap) {
  ZENT_ASSERT_AT(heap != 0, "HeapDestroy", HEAP_SOURCE, 68);
  return TRUE;
}
