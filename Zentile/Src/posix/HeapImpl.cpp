// Win32 heaps. The process heap is malloc; a private heap is a first-fit
// free-list allocator over ranges committed with VirtualAlloc. Used blocks
// carry their whole size in a 32-bit header word and are 4-byte aligned.
#include "posix/HeapImpl.h"
#include "posix/PrivateHeap.h"

#include <cstdlib>
#include <cstring>

#include "Alloc.h"
#include "ErrorBoundary.h"
#include "Exception.h"

// Compares each handle with the process-heap marker, then uses either the C library or the
// CWin32HeapImpl behind the handle. A private heap takes blocks from a table of free runs sorted
// by address; when no run is large enough, it commits another range, adds it as free space and
// takes again. Give puts a block back and merges it with touching neighbours, while whole ranges
// are released in the heap's destructor. The allocator does no locking itself, so HeapAlloc and
// HeapFree hold the heap's lock around it unless serialization is off.
#define HEAP_SOURCE "Zentile/Src/posix/HeapImpl"

namespace {

// A marker, not an address: the calls compare a handle with it before casting to CWin32HeapImpl,
// since no object lies there to be dereferenced.
HANDLE const kProcessHeap = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-3));

const DWORD kMagic = 0x48656170;  // "Heap"

}  // namespace

namespace Zent {

// The run table comes from realloc, not from the managed space, so changing the free list never
// allocates from the heap being changed.
CFreeListAllocator::CFreeListAllocator()
    : m_inUse(0), m_managed(0), m_runs(0), m_count(0), m_capacity(0), m_cursor(-1), m_touched(0) {}

CFreeListAllocator::~CFreeListAllocator() { free(m_runs); }

void CFreeListAllocator::AddSpace(char* start, DWORD size) {
  m_managed += static_cast<LONG>(size);
  insertFree(start, size);
}

char* CFreeListAllocator::Take(DWORD need) {
  int found = -1;
  // The run split last is tried before the scan from the lowest address. The cursor is only a
  // hint: index and size are checked again here, so one left stale by AddSpace merely picks
  // another run that fits.
  if (m_cursor >= 0 && m_cursor < m_count && m_runs[m_cursor].size >= need) found = m_cursor;
  for (int i = 0; found < 0 && i < m_count; ++i)
    if (m_runs[i].size >= need) found = i;
  if (found < 0) return 0;
  CFreeRun& run = m_runs[found];
  char* block;
  DWORD size;
  if (run.size >= need + kHeapSplitSlack) {
    // Hand out the upper end: the free run keeps its place in the list.
    run.size -= need;
    // For example, taking 40 bytes from a large run of 4096 leaves 4056 free at the same address
    // and puts the block at offset 4056. Since the address stays, the table needs no reordering.
    block = run.address + run.size;
    size = need;
    m_cursor = found;
    m_touched = found;
  } else {
    // The remainder would be smaller than the slack, so the block takes the whole run. Its header
    // records that larger size, which lets Give return all of it and keeps m_inUse balanced.
    block = run.address;
    size = run.size;
    removeAt(found);
    m_cursor = -1;
  }
  WriteHeapBlockSize(block, size);
  m_inUse += static_cast<LONG>(size);
  return block;
}

void CFreeListAllocator::Give(char* block) {
  DWORD size = ReadHeapBlockSize(block);
  m_inUse -= static_cast<LONG>(size);
  // insertFree can add or remove an entry and shift the indexes behind it, so the remembered
  // position no longer means the same run.
  m_cursor = -1;
  insertFree(block, size);
}

DWORD CFreeListAllocator::LargestFree() const {
  DWORD largest = 0;
  for (int i = 0; i < m_count; ++i)
    if (m_runs[i].size > largest) largest = m_runs[i].size;
  return largest;
}

// Index of the first run whose address is above the given one.
int CFreeListAllocator::upperBound(const char* address) const {
  // Halves the range until low is the answer: with runs at 0, 100 and 200, address 100 gives 2. An
  // empty table gives 0, and an address past the last run gives m_count.
  int low = 0, high = m_count;
  while (low < high) {
    int mid = (low + high) / 2;
    if (m_runs[mid].address <= address) low = mid + 1;
    else high = mid;
  }
  return low;
}

void CFreeListAllocator::insertFree(char* start, DWORD size) {
  int next = upperBound(start);
  int previous = next - 1;
  // Touching runs are merged at once, which keeps the table short and large requests possible.
  // With free runs 0-16 and 24-40, giving back 8 bytes at 16 joins both sides: 16 + 8 + 16 makes
  // one run of 40, and the second entry is removed.
  bool joinPrevious = previous >= 0 && m_runs[previous].address + m_runs[previous].size == start;
  bool joinNext = next < m_count && start + size == m_runs[next].address;
  if (joinPrevious) {
    m_runs[previous].size += size;
    if (joinNext) {
      m_runs[previous].size += m_runs[next].size;
      removeAt(next);
    }
    m_touched = previous;
    return;
  }
  if (joinNext) {
    m_runs[next].address = start;
    m_runs[next].size += size;
    m_touched = next;
    return;
  }
  if (m_count == m_capacity) {
    int grown = m_capacity ? m_capacity * 2 : 16;
    // The result goes into a local first: when realloc fails, the old table is still allocated and
    // m_runs still points to it.
    CFreeRun* runs = static_cast<CFreeRun*>(realloc(m_runs, grown * sizeof(CFreeRun)));
    if (!runs) Zent::ThrowMemoryException();
    m_runs = runs;
    m_capacity = grown;
  }
  memmove(m_runs + next + 1, m_runs + next, (m_count - next) * sizeof(CFreeRun));
  m_runs[next].address = start;
  m_runs[next].size = size;
  ++m_count;
  m_touched = next;
}

void CFreeListAllocator::removeAt(int index) {
  memmove(m_runs + index, m_runs + index + 1, (m_count - index - 1) * sizeof(CFreeRun));
  --m_count;
}

CWin32HeapImpl::CWin32HeapImpl(DWORD options, SIZE_T initialSize, SIZE_T maximumSize)
    : m_magic(kMagic), m_options(options), m_maximumSize(maximumSize), m_committed(0), m_ranges(0),
      m_rangeCount(0), m_rangeCapacity(0) {
  // Rounded up to a multiple of 4, plus 8 bytes, and at least 16: a request of 10 gives 20, a
  // request of 0 gives 16.
  SIZE_T initial = ((initialSize + 3) & ~static_cast<SIZE_T>(3)) + 8;
  m_initialSize = initial < 16 ? 16 : initial;
  void* range = VirtualAlloc(0, m_initialSize, MEM_RESERVE, PAGE_READWRITE);
  ZENT_ASSERT_AT(range != 0, "CWin32HeapImpl", HEAP_SOURCE, 153);
  VirtualAlloc(range, m_initialSize, MEM_COMMIT, PAGE_READWRITE);
  addRange(range, m_initialSize);
}

CWin32HeapImpl::~CWin32HeapImpl() {
  for (int i = 0; i < m_rangeCount; ++i) VirtualFree(m_ranges[i].address, 0, MEM_RELEASE);
  free(m_ranges);
  m_magic = 0;
}

void* CWin32HeapImpl::Alloc(DWORD flags, SIZE_T size) {
  SIZE_T need = HeapBlockNeed(size);
  ZENT_ASSERT_AT(need < kHeapLargestNeed, "doAlloc", HEAP_SOURCE, 203);
  char* block = m_free.Take(static_cast<DWORD>(need));
  if (!block) {
    if (m_maximumSize && m_committed > m_maximumSize) Zent::ThrowMemoryException();
    // Grows in steps of 64 KB plus 8 bytes, so small requests share a range: 100 bytes commit
    // 65544, and 70000 bytes commit 131080.
    SIZE_T chunk = ((size >> 16) + 1) * 65536 + 8;
    void* range = VirtualAlloc(0, chunk, MEM_RESERVE, PAGE_READWRITE);
    ZENT_ASSERT_AT(range != 0, "doAlloc", HEAP_SOURCE, 203);
    VirtualAlloc(range, chunk, MEM_COMMIT, PAGE_READWRITE);
    addRange(range, chunk);
    block = m_free.Take(static_cast<DWORD>(need));
    ZENT_ASSERT_AT(block != 0, "doAlloc", HEAP_SOURCE, 212);
  }
  // Only the requested bytes are cleared; the 4-byte header in front must survive, because Give
  // reads the size from it.
  if (flags & HEAP_ZERO_MEMORY) memset(block + 4, 0, size);
  return block + 4;
}

bool CWin32HeapImpl::Valid() const { return m_magic == kMagic; }

void CWin32HeapImpl::Statistics(CHeapStatistics* s) const {
  s->initialSize = m_initialSize;
  s->committedBytes = m_committed;
  s->bytesInUse = m_free.InUse();
  s->bytesManaged = m_free.Managed();
  s->freeBlocks = m_free.FreeBlocks();
  s->largestFreeBlock = m_free.LargestFree();
  s->ranges = m_rangeCount;
}

void CWin32HeapImpl::addRange(void* range, SIZE_T size) {
  if (m_rangeCount == m_rangeCapacity) {
    int grown = m_rangeCapacity ? m_rangeCapacity * 2 : 8;
    CRange* ranges = static_cast<CRange*>(realloc(m_ranges, grown * sizeof(CRange)));
    if (!ranges) {
      // The range is not in the table yet, so the destructor could not release it.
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
  // The start is rounded up and the length down to multiples of 4, so blocks cut from the range
  // stay aligned. m_committed still counts the untrimmed size.
  char* start = reinterpret_cast<char*>((reinterpret_cast<UINT_PTR>(range) + 3) & ~static_cast<UINT_PTR>(3));
  SIZE_T length = (size - (start - static_cast<char*>(range))) & ~static_cast<SIZE_T>(3);
  m_free.AddSpace(start, static_cast<DWORD>(length));
}

}  // namespace Zent

namespace {

using Zent::CWin32HeapImpl;

CWin32HeapImpl* privateHeap(HANDLE heap) { return static_cast<CWin32HeapImpl*>(heap); }

// Takes the heap's lock unless both the call and the heap say not to.
class CHeapLock {
 public:
  // The choice is stored in m_heap, so the destructor leaves the lock exactly when it was entered,
  // also when Alloc throws.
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
    // A request for zero bytes still gets a distinct block, so null means failure alone.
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
  // The header lies 4 bytes before the caller's pointer. Its value is the whole block, header and
  // rounding included, so it exceeds the size asked for.
  return Zent::ReadHeapBlockSize(static_cast<const char*>(pointer) - 4);
}

BOOL HeapDestroy(HANDLE heap) {
  ZENT_ASSERT_AT(heap != 0, "HeapDestroy", HEAP_SOURCE, 68);
  if (heap == kProcessHeap) return TRUE;
  Zent::CMemoryManagerSwitcher toProcessHeap(0);
  // The heap's lock is not taken here, as it is destroyed together with the heap.
  return Zent::CatchErrors<Zent::CMemoryException>([heap] { delete privateHeap(heap); }) ? TRUE : FALSE;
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
