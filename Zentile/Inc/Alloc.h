// Memory managers of the library.
#ifndef ZENTILE_ALLOC_H
#define ZENTILE_ALLOC_H

#include <cstring>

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

// A private Win32 heap created on demand (call createHeap first). Not
// thread-safe: its heap is created without serialisation.
class CHeapManager : public IMemoryManager {
 public:
  CHeapManager() : m_heap(0), m_canDestroy(1), m_liveBlocks(0), m_liveBytes(0) {}
  ~CHeapManager() override;
  void* Alloc(int size) override;
  void Free(void* pointer) override;
  void createHeap();
  void Destroy(bool force);
  HANDLE GetHeap() const { return m_heap; }
  int GetLiveBlocks() const { return m_liveBlocks; }
  int GetLiveBytes() const { return m_liveBytes; }

 private:
  HANDLE m_heap;
  int m_canDestroy;
  int m_liveBlocks;
  int m_liveBytes;
};

// The C runtime heap.
class CRuntimeHeapManager : public IMemoryManager {
 public:
  void* Alloc(int size) override;
  void Free(void* pointer) override;
};

// Whole committed regions of virtual memory.
class CVirtualMemoryManager : public IMemoryManager {
 public:
  CVirtualMemoryManager();
  ~CVirtualMemoryManager() override;
  void* Alloc(int size) override;
  void Free(void* pointer) override;

 private:
  CCriticalSection m_lock;
};

// The two process-wide private allocators the block and stack managers take
// their pages from: small ones from the C runtime heap, large ones (64 KiB and
// up, by the manager's configured size) from virtual memory.
IMemoryManager& GetSmallPrivateAllocator();
IMemoryManager& GetLargePrivateAllocator();

// Pages allocated so far from each private allocator (for inspection).
struct CPrivateAllocatorCounts {
  long small;
  long large;
};
CPrivateAllocatorCounts GetPrivateAllocatorCounts();

// Blocks of one size carved from pages; a freed block's first word links to
// the next free block. When no block is live any more, all pages move to the
// free-page list (pages are kept until destruction). Not thread-safe.
class CBlockManager : public IMemoryManager {
 public:
  CBlockManager(int blockSize, int pageSize);
  ~CBlockManager() override;
  void* Alloc(int size) override;
  void Free(void* pointer) override;
  void Reset();

  int GetBlockSize() const { return m_blockSize; }
  int GetRequestedBlockSize() const { return m_requestedBlockSize; }
  int GetPagePayload() const { return m_pagePayload; }
  int GetUsedBytes() const { return m_usedBytes; }
  int GetFreeBytes() const { return m_freeBytes; }
  int GetUsedPageCount() const { return countPages(m_usedPages); }
  int GetFreePageCount() const { return countPages(m_freePages); }
  bool UsesLargeAllocator() const;

 private:
  struct CPage {
    CPage* next;
    DWORD reserved;
  };
  static int countPages(const CPage* page);
  char* payload(CPage* page) const;
  void releasePages(CPage*& list);

  void* m_freeBlocks;
  CPage* m_usedPages;
  CPage* m_freePages;
  int m_carveOffset;
  int m_freeBytes;
  int m_requestedBlockSize;
  int m_blockSize;
  int m_pagePayload;
  int m_usedBytes;
};

// The block manager of the character sets' pages.
class CUnicodeSetBlockManager : public CBlockManager {
 public:
  CUnicodeSetBlockManager() : CBlockManager(128, 65536) {}
  ~CUnicodeSetBlockManager() override;
};

// The process-wide instance (block 128, page 65,536); callers serialise on
// GetCharacterSetLock().
CUnicodeSetBlockManager& GetUnicodeSetBlockManager();

// An arena: allocation bumps a pointer, Free does nothing, the owner
// releases everything or returns to a mark. Not thread-safe.
class CStackManager : public IMemoryManager {
 public:
  struct CBlock;
  struct CMark {
    CBlock* block;
    int offset;
  };

  explicit CStackManager(int pageSize);
  ~CStackManager() override;
  void* Alloc(int size) override;
  void Free(void* pointer) override { (void)pointer; }

  // Everything back to the free chain.
  void FreeAll();
  CMark GetMark() const;
  void ReturnToMark(const CMark& mark);
  void freeBlocks(CBlock* from, CBlock* to, int offset);

  int GetTotalRequested() const { return m_total; }
  int GetBlockPayload() const { return m_blockPayload; }
  CBlock* GetHead() const { return m_used; }
  static int GetCapacity(const CBlock* block);
  static int GetUsedOffset(const CBlock* block);
  bool UsesLargeAllocator() const;

 private:
  CBlock* allocBlock(int need);
  void releaseChain(CBlock*& chain);

  CBlock* m_used;
  CBlock* m_free;
  int m_total;
  int m_blockPayload;
};

// One reserved address range whose pages the owner commits as it grows.
class COneBlockAllocator {
 public:
  explicit COneBlockAllocator(int size);
  virtual ~COneBlockAllocator() noexcept(false);
  void Commit(int size);

  char* GetBase() const { return m_base; }
  int GetUsedSize() const { return m_usedSize; }
  void SetUsedSize(int size) { m_usedSize = size; }
  int GetCommittedSize() const { return m_committedSize; }
  int GetReservedSize() const { return m_reservedSize; }
  // 10 pages: the unit of reservation and commitment.
  static int GetGranularity();

 private:
  COneBlockAllocator(const COneBlockAllocator&);
  COneBlockAllocator& operator=(const COneBlockAllocator&);
  char* m_base;
  int m_usedSize;
  int m_committedSize;
  int m_reservedSize;
};

// The entry pool of hash maps: entries of N bytes carved from pages whose
// payload doubles (16 entries first); freed entries are reused. Pages come
// from the allocation tag. Not thread-safe.
template <int N, class Tag = CurrentMemoryManager>
class CFixedSizeAllocator {
 public:
  CFixedSizeAllocator() : m_pages(0), m_freeEntries(0), m_carveOffset(0) {}
  ~CFixedSizeAllocator() { FreeAll(); }

  void* Alloc() {
    if (m_freeEntries) {
      void* entry = m_freeEntries;
      m_freeEntries = readLink(entry);
      return entry;
    }
    if (!m_pages || m_carveOffset + kEntry > m_pages->payloadSize) {
      int payloadSize = m_pages ? m_pages->payloadSize * 2 : 16 * kEntry;
      CPage* page = static_cast<CPage*>(Tag::Alloc(static_cast<int>(sizeof(CPage)) + payloadSize));
      page->next = m_pages;
      page->payloadSize = payloadSize;
      m_pages = page;
      m_carveOffset = 0;
    }
    void* entry = reinterpret_cast<char*>(m_pages + 1) + m_carveOffset;
    m_carveOffset += kEntry;
    return entry;
  }

  void Free(void* entry) {
    writeLink(entry, m_freeEntries);
    m_freeEntries = entry;
  }

  void FreeAll() {
    m_freeEntries = 0;
    m_carveOffset = 0;
    while (m_pages) {
      CPage* next = m_pages->next;
      Tag::Free(m_pages);
      m_pages = next;
    }
  }

  int GetPageCount() const {
    int n = 0;
    for (CPage* p = m_pages; p; p = p->next) ++n;
    return n;
  }
  int GetNewestPayloadSize() const { return m_pages ? m_pages->payloadSize : 0; }

 private:
  // An entry must hold the free-list link.
  enum { kEntry = N < static_cast<int>(sizeof(void*)) ? static_cast<int>(sizeof(void*)) : N };
  struct CPage {
    CPage* next;
    int payloadSize;
  };
  static void* readLink(void* entry) {
    void* next;
    memcpy(&next, entry, sizeof(next));
    return next;
  }
  static void writeLink(void* entry, void* next) { memcpy(entry, &next, sizeof(next)); }

  CFixedSizeAllocator(const CFixedSizeAllocator&);
  CFixedSizeAllocator& operator=(const CFixedSizeAllocator&);
  CPage* m_pages;
  void* m_freeEntries;
  int m_carveOffset;
};

// The string buffer allocator: size classes of 32, 64, 128, 256 and 512
// bytes from block managers, larger buffers of exactly the size from the
// process heap. The class managers are shared under one process-wide lock;
// each thread caches a few free blocks per class in front of them and takes
// or returns half a cache at a time.
class CStringAllocator {
 public:
  enum { ClassCount = 5, LargestClass = 512 };
  CStringAllocator();
  // Returns the buffer and the size granted (the buffer's capacity).
  void* Alloc(int size, int* granted);
  // size: the granted size recorded for the buffer.
  void Free(void* pointer, int size);
  // A buffer granted more than LargestClass bytes, resized to newSize bytes
  // (also more than LargestClass) with its contents kept; on failure the
  // buffer is left as it was and CMemoryException is thrown.
  void* ResizeLarge(void* pointer, int size, int newSize, int* granted);
  // Returns the calling thread's cached blocks of the class first.
  const CBlockManager& GetClassManager(int index);
  // Every cached block of the calling thread back to the class managers
  // (done at thread exit).
  void DrainThreadCache();

 private:
  // 1..32 -> 0, 33..64 -> 1, ..., 257..512 -> 4.
  static int classOf(int size) { return size <= 32 ? 0 : 27 - __builtin_clz(static_cast<unsigned>(size - 1)); }
  void* allocSlow(int index);
  void freeSlow(int index, void* pointer);
  void drain(int index, int keep);
  CCriticalSection m_lock;
  CBlockManager* m_classes[ClassCount];
};

CStringAllocator& GetStringAllocator();

}  // namespace Zent

#endif
