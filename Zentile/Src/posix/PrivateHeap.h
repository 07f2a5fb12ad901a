// The private heap object and its free list, shared by the heap calls and by
// the heap manager. The manager's heap is never serialised, so it searches
// and releases without the calls; the commonest allocation (the run that
// served the last split splits again) and release (the block joins the run
// just below it) are inline in full. Adding a range, and anything else that
// may call out, goes through the heap calls.
#ifndef ZENTILE_POSIX_PRIVATEHEAP_H
#define ZENTILE_POSIX_PRIVATEHEAP_H

#include <cstring>

#include "Kernel32.h"
#include "Sync.h"
#include "posix/HeapImpl.h"

namespace Zent {

// GetProcessHeap's pseudo handle, served by malloc.
inline HANDLE ProcessHeapHandle() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-3)); }

const DWORD kHeapMinimumBlock = 12;
const DWORD kHeapSplitSlack = 60;
const DWORD kHeapLargestNeed = 0x7FFF0000u;

// The block size for a request: rounded up to 4, plus the size word, at
// least the minimum block.
inline SIZE_T HeapBlockNeed(SIZE_T size) {
  SIZE_T need = ((size + 3) & ~static_cast<SIZE_T>(3)) + 4;
  return need < kHeapMinimumBlock ? kHeapMinimumBlock : need;
}

inline DWORD ReadHeapBlockSize(const char* block) {
  DWORD size;
  memcpy(&size, block, sizeof(size));
  return size;
}

inline void WriteHeapBlockSize(char* block, DWORD size) { memcpy(block, &size, sizeof(size)); }

struct CFreeRun {
  char* address;
  DWORD size;
};

// Address-ordered free runs beside the blocks (so that a 12-byte block can be
// freed with 64-bit pointers as well); adjacent runs are always merged.
class CFreeListAllocator {
 public:
  CFreeListAllocator();
  ~CFreeListAllocator();

  // Adds a committed range as free space.
  void AddSpace(char* start, DWORD size);

  // The block for need bytes (the cursor's run when large enough, else the
  // first that is), or null.
  char* Take(DWORD need);
  void Give(char* block);

  // Take when the cursor's run splits again; null when Take must decide.
  char* TakeSplittingCursor(DWORD need) {
    if (m_cursor < 0 || m_cursor >= m_count) return 0;
    CFreeRun& run = m_runs[m_cursor];
    if (run.size < need + kHeapSplitSlack) return 0;
    run.size -= need;
    char* block = run.address + run.size;
    WriteHeapBlockSize(block, need);
    m_inUse += static_cast<LONG>(need);
    m_touched = m_cursor;
    return block;
  }

  // Give when the block begins where the run last split or grown ends and
  // ends short of the next run (so that even a damaged size lands where Give
  // would put it); false, with nothing done, otherwise.
  bool GiveJoiningTouched(char* block, DWORD size) {
    int previous = m_touched;
    if (previous >= m_count) return false;
    CFreeRun& run = m_runs[previous];
    if (run.address + run.size != block) return false;
    int next = previous + 1;
    if (next < m_count && block + size >= m_runs[next].address) return false;
    run.size += size;
    m_inUse -= static_cast<LONG>(size);
    m_cursor = -1;
    return true;
  }

  // True when Give needs no more room for runs (and so cannot fail).
  bool GiveCannotGrow() const { return m_count < m_capacity; }

  LONG InUse() const { return m_inUse; }
  LONG Managed() const { return m_managed; }
  int FreeBlocks() const { return m_count; }
  DWORD LargestFree() const;

 private:
  int upperBound(const char* address) const;
  void insertFree(char* start, DWORD size);
  void removeAt(int index);

  LONG m_inUse;
  LONG m_managed;
  CFreeRun* m_runs;
  int m_count;
  int m_capacity;
  int m_cursor;   // the run that served the last split, or -1
  int m_touched;  // the run last split or grown, never negative (a hint for releases)
};

struct CRange {
  void* address;
  SIZE_T size;
};

class CWin32HeapImpl {
 public:
  CWin32HeapImpl(DWORD options, SIZE_T initialSize, SIZE_T maximumSize);
  ~CWin32HeapImpl();

  bool Serialized(DWORD flags) const { return !((flags & HEAP_NO_SERIALIZE) && (m_options & HEAP_NO_SERIALIZE)); }

  void* Alloc(DWORD flags, SIZE_T size);
  void Free(void* pointer) { m_free.Give(static_cast<char*>(pointer) - 4); }

  CFreeListAllocator& FreeList() { return m_free; }

  bool Valid() const;
  void Statistics(CHeapStatistics* s) const;
  CCriticalSection& Lock() { return m_lock; }

 private:
  void addRange(void* range, SIZE_T size);

  DWORD m_magic;
  DWORD m_options;
  SIZE_T m_initialSize;
  SIZE_T m_maximumSize;
  SIZE_T m_committed;
  CFreeListAllocator m_free;
  CRange* m_ranges;
  int m_rangeCount;
  int m_rangeCapacity;
  CCriticalSection m_lock;
};

inline CWin32HeapImpl* UnserializedPrivateHeap(HANDLE heap, DWORD flags) {
  if (!heap || heap == ProcessHeapHandle()) return 0;
  CWin32HeapImpl* h = static_cast<CWin32HeapImpl*>(heap);
  return h->Serialized(flags) ? 0 : h;
}

// HeapAlloc(heap, flags, size) on an unserialised private heap without the
// call while no range must be added: the search finds a block or, changing
// nothing, leaves it to HeapAlloc. None of this reads the current memory
// manager, which HeapAlloc switches only for what it calls.
inline LPVOID HeapAllocInline(HANDLE heap, DWORD flags, SIZE_T size) {
  CWin32HeapImpl* h = UnserializedPrivateHeap(heap, flags);
  if (h && !(flags & HEAP_ZERO_MEMORY)) {
    SIZE_T need = HeapBlockNeed(size);
    if (need < kHeapLargestNeed) {
      CFreeListAllocator& list = h->FreeList();
      char* block = list.TakeSplittingCursor(static_cast<DWORD>(need));
      if (!block) block = list.Take(static_cast<DWORD>(need));
      if (block) return block + 4;
    }
  }
  return HeapAlloc(heap, flags, size);
}

// HeapSize(heap, flags, pointer) inline for a private heap.
inline SIZE_T HeapSizeInline(HANDLE heap, DWORD flags, LPCVOID pointer) {
  if (!heap || heap == ProcessHeapHandle()) return HeapSize(heap, flags, pointer);
  return ReadHeapBlockSize(static_cast<const char*>(pointer) - 4);
}

// HeapFree(heap, flags, pointer) on an unserialised private heap without the
// call while the run list has room.
inline BOOL HeapFreeInline(HANDLE heap, DWORD flags, LPVOID pointer) {
  CWin32HeapImpl* h = UnserializedPrivateHeap(heap, flags);
  if (h && pointer) {
    CFreeListAllocator& list = h->FreeList();
    char* block = static_cast<char*>(pointer) - 4;
    if (list.GiveJoiningTouched(block, ReadHeapBlockSize(block))) return TRUE;
    if (list.GiveCannotGrow()) {
      list.Give(block);
      return TRUE;
    }
  }
  return HeapFree(heap, flags, pointer);
}

}  // namespace Zent

#endif
