// Allocation tags and the memory managers over the heaps.
#include <pthread.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "Alloc.h"
#include "Exception.h"
#include "Singletons.h"
#include "posix/PrivateHeap.h"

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

namespace Zent {

// CHeapManager

CHeapManager::~CHeapManager() { Destroy(true); }

void CHeapManager::createHeap() {
  if (!m_heap) {
    m_heap = HeapCreate(HEAP_NO_SERIALIZE, 0x20000, 0);
    if (!m_heap) ThrowMemoryException();
    m_liveBlocks = 0;
    m_canDestroy = 1;
  } else {
    m_canDestroy = m_liveBlocks <= 0;
  }
}

void* CHeapManager::Alloc(int size) {
  void* p = HeapAllocInline(m_heap, HEAP_NO_SERIALIZE, static_cast<SIZE_T>(size));
  if (!p) ThrowMemoryException();
  ++m_liveBlocks;
  m_liveBytes += size;
  return p;
}

void CHeapManager::Free(void* pointer) {
  if (!pointer) return;
  SIZE_T size = HeapSizeInline(m_heap, HEAP_NO_SERIALIZE, pointer);
  if (size != static_cast<SIZE_T>(-1)) m_liveBytes -= static_cast<int>(size);
  HeapFreeInline(m_heap, HEAP_NO_SERIALIZE, pointer);
  --m_liveBlocks;
}

void CHeapManager::Destroy(bool force) {
  if (!m_heap) return;
  if (m_liveBlocks && !(force && m_canDestroy)) return;
  HANDLE heap = m_heap;
  m_heap = 0;
  m_liveBlocks = 0;
  m_liveBytes = 0;
  ZENT_ASSERT_AT(HeapDestroy(heap), "Destroy", ALLOC_SOURCE, 422);
}

// CBlockManager

namespace {

const int kBlockPageHeader = 8;   // the page header as the layout counts it
const int kStackBlockHeader = 16;  // the block header as the layout counts it
const int kLargePage = 65536;

int roundUp4(int n) { return (n + 3) & ~3; }

}  // namespace

CBlockManager::CBlockManager(int blockSize, int pageSize)
    : m_freeBlocks(0), m_usedPages(0), m_freePages(0), m_carveOffset(0), m_freeBytes(0),
      m_requestedBlockSize(blockSize), m_usedBytes(0) {
  // A free block holds a pointer-sized link.
  int minimum = static_cast<int>(sizeof(void*)) < 4 ? 4 : static_cast<int>(sizeof(void*));
  m_blockSize = roundUp4(blockSize < minimum ? minimum : blockSize);
  int cover = pageSize - kBlockPageHeader > m_blockSize ? pageSize - kBlockPageHeader : m_blockSize;
  m_pagePayload = (cover + m_blockSize - 1) / m_blockSize * m_blockSize;
}

CBlockManager::~CBlockManager() {
  releasePages(m_usedPages);
  releasePages(m_freePages);
}

bool CBlockManager::UsesLargeAllocator() const {
  return m_pagePayload + kBlockPageHeader >= kLargePage;
}

char* CBlockManager::payload(CPage* page) const { return reinterpret_cast<char*>(page + 1); }

int CBlockManager::countPages(const CPage* page) {
  int n = 0;
  for (; page; page = page->next) ++n;
  return n;
}

void CBlockManager::releasePages(CPage*& list) {
  IMemoryManager& allocator = UsesLargeAllocator() ? GetLargePrivateAllocator() : GetSmallPrivateAllocator();
  while (list) {
    CPage* next = list->next;
    allocator.Free(list);
    list = next;
  }
}

void* CBlockManager::Alloc(int size) {
  ZENT_ASSERT_AT(size <= m_requestedBlockSize, "Alloc", "Zentile/Inc/Alloc", 608);
  if (m_freeBlocks) {
    void* block = m_freeBlocks;
    memcpy(&m_freeBlocks, block, sizeof(void*));
    m_freeBytes -= m_requestedBlockSize;
    m_usedBytes += m_requestedBlockSize;
    return block;
  }
  if (!m_usedPages || m_carveOffset + m_blockSize > m_pagePayload) {
    CPage* page;
    if (m_freePages) {
      page = m_freePages;
      m_freePages = page->next;
    } else {
      IMemoryManager& allocator = UsesLargeAllocator() ? GetLargePrivateAllocator() : GetSmallPrivateAllocator();
      page = static_cast<CPage*>(allocator.Alloc(static_cast<int>(sizeof(CPage)) + m_pagePayload));
      page->reserved = 0;
    }
    page->next = m_usedPages;
    m_usedPages = page;
    m_carveOffset = 0;
  }
  void* block = payload(m_usedPages) + m_carveOffset;
  m_carveOffset += m_blockSize;
  m_usedBytes += m_requestedBlockSize;
  return block;
}

void CBlockManager::Free(void* pointer) {
  if (!pointer) return;
  memcpy(pointer, &m_freeBlocks, sizeof(void*));
  m_freeBlocks = pointer;
  m_freeBytes += m_requestedBlockSize;
  m_usedBytes -= m_requestedBlockSize;
  if (m_usedBytes == 0) Reset();
}

void CBlockManager::Reset() {
  m_freeBlocks = 0;
  m_freeBytes = 0;
  m_carveOffset = 0;
  m_usedBytes = 0;
  while (m_usedPages) {
    CPage* next = m_usedPages->next;
    m_usedPages->next = m_freePages;
    m_freePages = m_usedPages;
    m_usedPages = next;
  }
}

CUnicodeSetBlockManager::~CUnicodeSetBlockManager() {}

// CStackManager

struct CStackManager::CBlock {
  CBlock* next;
  int capacity;
  int used;
  int reserved;
};

CStackManager::CStackManager(int pageSize)
    : m_used(0), m_free(0), m_total(0), m_blockPayload(pageSize - kStackBlockHeader) {}

CStackManager::~CStackManager() {
  releaseChain(m_used);
  releaseChain(m_free);
}

bool CStackManager::UsesLargeAllocator() const {
  return m_blockPayload + kStackBlockHeader >= kLargePage;
}

int CStackManager::GetCapacity(const CBlock* block) { return block->capacity; }
int CStackManager::GetUsedOffset(const CBlock* block) { return block->used; }

void CStackManager::releaseChain(CBlock*& chain) {
  IMemoryManager& allocator = UsesLargeAllocator() ? GetLargePrivateAllocator() : GetSmallPrivateAllocator();
  while (chain) {
    CBlock* next = chain->next;
    allocator.Free(chain);
    chain = next;
  }
}

void* CStackManager::Alloc(int size) {
  m_total += size;
  int rounded = roundUp4(size);
  if (m_used && m_used->used + rounded <= m_used->capacity) {
    void* p = reinterpret_cast<char*>(m_used + 1) + m_used->used;
    m_used->used += rounded;
    return p;
  }
  CBlock* block = allocBlock(rounded > m_blockPayload ? rounded : m_blockPayload);
  block->used = rounded;
  return block + 1;
}

CStackManager::CBlock* CStackManager::allocBlock(int need) {
  CBlock* block;
  if (m_free && m_free->capacity >= need) {
    block = m_free;
    m_free = block->next;
  } else {
    IMemoryManager& allocator = UsesLargeAllocator() ? GetLargePrivateAllocator() : GetSmallPrivateAllocator();
    block = static_cast<CBlock*>(allocator.Alloc(static_cast<int>(sizeof(CBlock)) + need));
    block->capacity = need;
    block->reserved = 0;
  }
  block->used = 0;
  block->next = m_used;
  m_used = block;
  return block;
}

void CStackManager::freeBlocks(CBlock* from, CBlock* to, int offset) {
  ZENT_ASSERT_AT(to != 0 || offset == 0, "freeBlocks", "Zentile/Inc/Alloc", 152);
  while (from && from != to) {
    CBlock* next = from->next;
    from->next = m_free;
    m_free = from;
    from = next;
  }
  if (to) to->used = offset;
}

void CStackManager::FreeAll() {
  freeBlocks(m_used, 0, 0);
  m_used = 0;
  m_total = 0;
}

CStackManager::CMark CStackManager::GetMark() const {
  CMark mark = {m_used, m_used ? m_used->used : 0};
  return mark;
}

void CStackManager::ReturnToMark(const CMark& mark) {
  freeBlocks(m_used, mark.block, mark.offset);
  m_used = mark.block;
}

// COneBlockAllocator

int COneBlockAllocator::GetGranularity() {
  static int granularity = [] {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return static_cast<int>(info.dwPageSize) * 10;
  }();
  return granularity;
}

COneBlockAllocator::COneBlockAllocator(int size) : m_base(0), m_usedSize(0), m_committedSize(0) {
  ZENT_ASSERT_AT(size > 0, "COneBlockAllocator", "Zentile/Inc/Alloc", 194);
  int g = GetGranularity();
  m_reservedSize = (size + g - 1) / g * g;
  m_base = static_cast<char*>(VirtualAlloc(0, static_cast<SIZE_T>(m_reservedSize), MEM_RESERVE, PAGE_NOACCESS));
  if (!m_base) ThrowMemoryException();
}

COneBlockAllocator::~COneBlockAllocator() noexcept(false) {
  if (!VirtualFree(m_base, 0, MEM_RELEASE)) ThrowMemoryException();
}

void COneBlockAllocator::Commit(int size) {
  int g = GetGranularity();
  // In 64 bits: a size near the 32-bit limit must not wrap.
  long long rounded = (static_cast<long long>(size) + g - 1) / g * g;
  if (rounded > m_reservedSize) ThrowMemoryException();
  if (rounded <= m_committedSize) return;
  char* at = m_base + m_committedSize;
  void* p = VirtualAlloc(at, static_cast<SIZE_T>(rounded - m_committedSize), MEM_COMMIT, PAGE_READWRITE);
  if (p != at) ThrowMemoryException();
  m_committedSize = static_cast<int>(rounded);
}

// The string buffer allocator
//
// Each thread keeps a small cache of free blocks per size class and meets the
// shared class managers, under the lock, only to refill or drain half a cache
// at a time. Sizes granted, pages kept and the classes' resets are those of
// the shared managers; the caches only delay when a freed block reaches them.

namespace {

// Blocks a thread may hold per class (at most 62 KiB a thread); a refill or
// a drain moves half of that.
const int kCacheLimit = 64;

struct CBlockCache {
  void* head;  // a cached block's first word links to the next
  int count;
};

struct CThreadBlockCaches {
  CBlockCache classes[CStringAllocator::ClassCount];
  bool registered;  // the thread-exit drain is armed
};

// Plain data, so that it needs no constructor and stays usable while static
// objects are destroyed at exit.
thread_local CThreadBlockCaches t_caches;

inline void* popBlock(CBlockCache& cache) {
  void* block = cache.head;
  memcpy(&cache.head, block, sizeof(void*));
  --cache.count;
  return block;
}

inline void pushBlock(CBlockCache& cache, void* block) {
  memcpy(block, &cache.head, sizeof(void*));
  cache.head = block;
  ++cache.count;
}

pthread_key_t g_drainKey;
bool g_drainKeyMade = false;

void drainThreadCaches(void* caches) {
  // Blocks freed by later exit work arm the drain again.
  static_cast<CThreadBlockCaches*>(caches)->registered = false;
  GetStringAllocator().DrainThreadCache();
}

// Deletes the key when the library is unloaded, so that no thread exit
// calls into unloaded code.
struct CDrainKeyOwner {
  ~CDrainKeyOwner() {
    if (g_drainKeyMade) {
      g_drainKeyMade = false;
      pthread_key_delete(g_drainKey);
    }
  }
} g_drainKeyOwner;

// Arms the thread-exit drain; the key's destructor runs only for a thread
// that has a value.
void armDrain(CThreadBlockCaches& caches) {
  caches.registered = true;
  if (g_drainKeyMade) pthread_setspecific(g_drainKey, &caches);
}

}  // namespace

CStringAllocator::CStringAllocator() {
  for (int i = 0; i < ClassCount; ++i) m_classes[i] = new CBlockManager(32 << i, 65536);
  g_drainKeyMade = pthread_key_create(&g_drainKey, drainThreadCaches) == 0;
}

void* CStringAllocator::allocSlow(int index) {
  CThreadBlockCaches& caches = t_caches;
  if (!caches.registered) armDrain(caches);
  CBlockCache& cache = caches.classes[index];
  int size = 32 << index;
  {
    CCriticalSectionLock lock(m_lock);
    for (int n = kCacheLimit / 2; n > 0; --n) pushBlock(cache, m_classes[index]->Alloc(size));
  }
  return popBlock(cache);
}

void CStringAllocator::freeSlow(int index, void* pointer) {
  CThreadBlockCaches& caches = t_caches;
  if (!caches.registered) armDrain(caches);
  drain(index, kCacheLimit / 2);
  pushBlock(caches.classes[index], pointer);
}

void CStringAllocator::drain(int index, int keep) {
  CBlockCache& cache = t_caches.classes[index];
  if (cache.count <= keep) return;
  CCriticalSectionLock lock(m_lock);
  while (cache.count > keep) m_classes[index]->Free(popBlock(cache));
}

void CStringAllocator::DrainThreadCache() {
  for (int i = 0; i < ClassCount; ++i) drain(i, 0);
}

void* CStringAllocator::Alloc(int size, int* granted) {
  if (size > LargestClass) {
    *granted = size;
    return ProcessHeap::Alloc(size);
  }
  int index = classOf(size);
  *granted = 32 << index;
  CBlockCache& cache = t_caches.classes[index];
  if (!cache.head) return allocSlow(index);
  return popBlock(cache);
}

void CStringAllocator::Free(void* pointer, int size) {
  if (size > LargestClass) {
    ProcessHeap::Free(pointer);
    return;
  }
  if (!pointer) return;
  int index = classOf(size);
  CThreadBlockCaches& caches = t_caches;
  CBlockCache& cache = caches.classes[index];
  if (cache.count >= kCacheLimit || !caches.registered) return freeSlow(index, pointer);
  pushBlock(cache, pointer);
}

void* CStringAllocator::ResizeLarge(void* pointer, int size, int newSize, int* granted) {
  ZENT_ASSERT(size > LargestClass && newSize > LargestClass);
  // The process heap is the C runtime heap, which can often grow a block
  // in place.
  void* p = realloc(pointer, static_cast<size_t>(newSize));
  if (!p) ThrowMemoryException();
  *granted = newSize;
  return p;
}

const CBlockManager& CStringAllocator::GetClassManager(int index) {
  // The calling thread's blocks go back first, so that the figures show
  // what the thread really holds.
  drain(index, 0);
  return *m_classes[index];
}

CStringAllocator& GetStringAllocator() {
  static CStringAllocator* allocator = CreateSingleton<CStringAllocator>();
  return *allocator;
}

CUnicodeSetBlockManager& GetUnicodeSetBlockManager() {
  static CUnicodeSetBlockManager* manager = CreateSingleton<CUnicodeSetBlockManager>();
  return *manager;
}

}  // namespace Zent
