// Win32 heaps. The process heap is malloc; a private heap is a first-fit
// free-list allocator over ranges committed with VirtualAlloc. Used blocks
// carry their whole size in a 32-bit header word and are 4-byte aligned.
// The free list is kept beside the blocks, ordered by address, so that a
// 12-byte block can be freed with 64-bit pointers as well.
#include "posix/HeapImpl.h"

#include <cstdlib>
#include <cstring>

#include "Alloc.h"
#include "Exception.h"

#define HEAP_SOURCE "Zentile/Src/posix/HeapImpl"

namespace {

HANDLE const kProcessHeap = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-3));

const DWORD kMinimumBlock = 12;
const DWORD kSplitSlack = 60;
const DWORD kMagic = 0x48656170;  // "Heap"

struct CFreeRun {
  char* address;
  DWORD size;
};

struct CRange {
  void* address;
  SIZE_T size;
};

// Address-ordered free runs; adjacent runs are always merged.
class CFreeListAllocator {
 public:
  CFreeListAllocator() : m_inUse(0), m_managed(0), m_runs(0), m_count(0), m_capacity(0), m_cursor(-1) {}
  ~CFreeListAllocator() { free(m_runs); }

  // Adds a committed range as free space.
  void AddSpace(char* start, DWORD size) {
    m_managed += static_cast<LONG>(size);
    insertFree(start, size);
  }

  // The block for need bytes, or null.
  char* Take(DWORD need) {
    int found = -1;
    if (m_cursor >= 0 && m_cursor < m_count && m_runs[m_cursor].size >= need) found = m_cursor;
    for (int i = 0; found < 0 && i < m_count; ++i)
      if (m_runs[i].size >= need) found = i;
    if (found < 0) return 0;
    CFreeRun& run = m_runs[found];
    char* block;
    DWORD size;
    if (run.size >= need + kSplitSlack) {
      // Hand out the upper end: the free run keeps its place in the list.
      run.size -= need;
      block = run.address + run.size;
      size = need;
      m_cursor = found;
    } else {
      block = run.address;
      size = run.size;
      removeAt(found);
      m_cursor = -1;
    }
    writeSize(block, size);
    m_inUse += static_cast<LONG>(size);
    return block;
  }

  void Give(char* block) {
    DWORD size = readSize(block);
    m_inUse -= static_cast<LONG>(size);
    m_cursor = -1;
    insertFree(block, size);
  }

  static DWORD readSize(const char* block) {
    DWORD size;
    memcpy(&size, block, sizeof(size));
    return size;
  }

  LONG InUse() const { return m_inUse; }
  LONG Managed() const { return m_managed; }
  int FreeBlocks() const { return m_count; }
  DWORD LargestFree() const {
    DWORD largest = 0;
    for (int i = 0; i < m_count; ++i)
      if (m_runs[i].size > largest) largest = m_runs[i].size;
    return largest;
  }

 private:
  static void writeSize(char* block, DWORD size) { memcpy(block, &size, sizeof(size)); }

  // Index of the first run whose address is above the given one.
  int upperBound(const char* address) const {
    int low = 0, high = m_count;
    while (low < high) {
      int mid = (low + high) / 2;
      if (m_runs[mid].address <= address) low = mid + 1;
      else high = mid;
    }
    return low;
  }

  void insertFree(char* start, DWORD size) {
    int next = upperBound(start);
    int previous = next - 1;
    bool joinPrevious = previous >= 0 && m_runs[previous].address + m_runs[previous].size == start;
    bool joinNext = next < m_count && start + size == m_runs[next].address;
    if (joinPrevious) {
      m_runs[previous].size += size;
      if (joinNext) {
        m_runs[previous].size += m_runs[next].size;
        removeAt(next);
      }
      return;
    }
    if (joinNext) {
      m_runs[next].address = start;
      m_runs[next].size += size;
      return;
    }
    if (m_count == m_capacity) {
      int grown = m_capacity ? m_capacity * 2 : 16;
      CFreeRun* runs = static_cast<CFreeRun*>(realloc(m_runs, grown * sizeof(CFreeRun)));
      if (!runs) Zent::ThrowMemoryException();
      m_runs = runs;
      m_capacity = grown;
    }
    memmove(m_runs + next + 1, m_runs + next, (m_count - next) * sizeof(CFreeRun));
    m_runs[next].address = start;
    m_runs[next].size = size;
    ++m_count;
  }

  void removeAt(int index) {
    memmove(m_runs + index, m_runs + index + 1, (m_count - index - 1) * sizeof(CFreeRun));
    --m_count;
  }

  LONG m_inUse;
  LONG m_managed;
  CFreeRun* m_runs;
  int m_count;
  int m_capacity;
  int m_cursor;  // the run that served the last split, or -1
};

class CWin32HeapImpl {
 public:
  CWin32HeapImpl(DWORD options, SIZE_T initialSize, SIZE_T maximumSize)
      : m_magic(kMagic), m_options(options), m_maximumSize(maximumSize), m_committed(0),
        m_ranges(0), m_rangeCount(0), m_rangeCapacity(0) {
    SIZE_T initial = ((initialSize + 3) & ~static_cast<SIZE_T>(3)) + 8;
    m_initialSize = initial < 16 ? 16 : initial;
    void* range = VirtualAlloc(0, m_initialSize, MEM_RESERVE, PAGE_READWRITE);
    ZENT_ASSERT_AT(range != 0, "CWin32HeapImpl", HEAP_SOURCE, 153);
    VirtualAlloc(range, m_initialSize, MEM_COMMIT, PAGE_READWRITE);
    addRange(range, m_initialSize);
  }

  ~CWin32HeapImpl() {
    for (int i = 0; i < m_rangeCount; ++i) VirtualFree(m_ranges[i].address, 0, MEM_RELEASE);
    free(m_ranges);
    m_magic = 0;
  }

  bool Serialized(DWORD flags) const { return !((flags & HEAP_NO_SERIALIZE) && (m_options & HEAP_NO_SERIALIZE)); }

  void* Alloc(DWORD flags, SIZE_T size) {
    SIZE_T need = ((size + 3) & ~static_cast<SIZE_T>(3)) + 4;
    if (need < kMinimumBlock) need = kMinimumBlock;
    ZENT_ASSERT_AT(need < 0x7FFF0000u, "doAlloc", HEAP_SOURCE, 203);
    char* block = m_free.Take(static_cast<DWORD>(need));
    if (!block) {
      if (m_maximumSize && m_committed > m_maximumSize) Zent::ThrowMemoryException();
      SIZE_T chunk = ((size >> 16) + 1) * 65536 + 8;
      void* range = VirtualAlloc(0, chunk, MEM_RESERVE, PAGE_READWRITE);
      ZENT_ASSERT_AT(range != 0, "doAlloc", HEAP_SOURCE, 203);
      VirtualAlloc(range, chunk, MEM_COMMIT, PAGE_READWRITE);
      addRange(range, chunk);
      block = m_free.Take(static_cast<DWORD>(need));
      ZENT_ASSERT_AT(block != 0, "doAlloc", HEAP_SOURCE, 212);
    }
    if (flags & HEAP_ZERO_MEMORY) memset(block + 4, 0, size);
    return block + 4;
  }

  void Free(void* pointer) { m_free.Give(static_cast<char*>(pointer) - 4); }

  static DWORD Size(const void* pointer) {
    return CFreeListAllocator::readSize(static_cast<const char*>(pointer) - 4);
  }

  bool Valid() const { return m_magic == kMagic; }

  void Statistics(Zent::CHeapStatistics* s) const {
    s->initialSize = m_initialSize;
    s->committedBytes = m_committed;
    s->bytesInUse = m_free.InUse();
    s->bytesManaged = m_free.Managed();
    s->freeBlocks = m_free.FreeBlocks();
    s->largestFreeBlock = m_free.LargestFree();
    s->ranges = m_rangeCount;
  }

  Zent::CCriticalSection& Lock() { return m_lock; }

 private:
  void addRange(void* range, SIZE_T size) {
    if (m_rangeCount == m_rangeCapacity) {
      int grown = m_rangeCapacity ? m_rangeCapacity * 2 : 8;
      CRange* ranges = static_cast<CRange*>(realloc(m_ranges, grown * sizeof(CRange)));
      if (!ranges) {
        VirtualFree(range, 0, MEM_RELEASE);
        Zent::ThrowMemoryException();
      }
      m_ranges = ranges;
      m_rangeCapacity = grown;
    }
    m_ranges[m_rangeCount].address = range;
    m_ranges[m_rangeCount].size = size;
    ++m_rangeCount;
    m_committed += size;
    char* start = reinterpret_cast<char*>((reinterpret_cast<UINT_PTR>(range) + 3) & ~static_cast<UINT_PTR>(3));
    SIZE_T length = (size - (start - static_cast<char*>(range))) & ~static_cast<SIZE_T>(3);
    m_free.AddSpace(start, static_cast<DWORD>(length));
  }

  DWORD m_magic;
  DWORD m_options;
  SIZE_T m_initialSize;
  SIZE_T m_maximumSize;
  SIZE_T m_committed;
  CFreeListAllocator m_free;
  CRange* m_ranges;
  int m_rangeCount;
  int m_rangeCapacity;
  Zent::CCriticalSection m_lock;
};

CWin32HeapImpl* privateHeap(HANDLE heap) { return static_cast<CWin32HeapImpl*>(heap); }

// Takes the heap's lock unless both the call and the heap say not to.
class CHeapLock {
 public:
  CHeapLock(CWin32HeapImpl* heap, DWORD flags) : m_heap(heap->Serialized(flags) ? heap : 0) {
    if (m_heap) m_heap->Lock().Enter();
  }
  ~CHeapLock() {
    if (m_heap) m_heap->Lock().Leave();
  }

 private:
  CWin32HeapImpl* m_heap;
};

}  // namespace

HANDLE GetProcessHeap() { return kProcessHeap; }

HANDLE HeapCreate(DWORD options, SIZE_T initialSize, SIZE_T maximumSize) {
  Zent::CMemoryManagerSwitcher toProcessHeap(0);
  return new CWin32HeapImpl(options, initialSize, maximumSize);
}

LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T size) {
  ZENT_ASSERT_AT(heap != 0, "HeapAlloc", HEAP_SOURCE, 88);
  Zent::CMemoryManagerSwitcher toProcessHeap(0);
  if (heap == kProcessHeap) {
    void* p = malloc(size ? size : 1);
    if (!p) {
      if (flags & HEAP_GENERATE_EXCEPTIONS) Zent::ThrowMemoryException();
      return 0;
    }
    if (flags & HEAP_ZERO_MEMORY) memset(p, 0, size);
    return p;
  }
  CWin32HeapImpl* h = privateHeap(heap);
  CHeapLock lock(h, flags);
  return h->Alloc(flags, size);
}

BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID pointer) {
  ZENT_ASSERT_AT(heap != 0, "HeapFree", HEAP_SOURCE, 112);
  Zent::CMemoryManagerSwitcher toProcessHeap(0);
  if (heap == kProcessHeap) {
    free(pointer);
    return TRUE;
  }
  if (!pointer) return TRUE;
  CWin32HeapImpl* h = privateHeap(heap);
  CHeapLock lock(h, flags);
  h->Free(pointer);
  return TRUE;
}

SIZE_T HeapSize(HANDLE heap, DWORD flags, LPCVOID pointer) {
  (void)flags;
  ZENT_ASSERT_AT(heap != 0, "HeapSize", HEAP_SOURCE, 126);
  if (heap == kProcessHeap) return static_cast<SIZE_T>(-1);
  return CWin32HeapImpl::Size(pointer);
}

BOOL HeapDestroy(HANDLE heap) {
  ZENT_ASSERT_AT(heap != 0, "HeapDestroy", HEAP_SOURCE, 68);
  if (heap == kProcessHeap) return TRUE;
  Zent::CMemoryManagerSwitcher toProcessHeap(0);
  try {
    delete privateHeap(heap);
  } catch (Zent::CMemoryException* e) {
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

namespace Zent {

bool GetHeapStatistics(HANDLE heap, CHeapStatistics* statistics) {
  if (!heap || heap == kProcessHeap) return false;
  CWin32HeapImpl* h = privateHeap(heap);
  if (!h->Valid()) return false;
  CHeapLock lock(h, 0);
  h->Statistics(statistics);
  return true;
}

}  // namespace Zent
