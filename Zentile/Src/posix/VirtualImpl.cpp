// Virtual memory over mmap: regions reserved or committed by VirtualAlloc
// are listed so that later calls apply to the whole region.
#include <errno.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

#include "Assert.h"
#include "Kernel32.h"

#define VIRTUAL_SOURCE "Zentile/Src/posix/VirtualImpl"

namespace {

// One mapping made by VirtualAlloc; size is already rounded up to whole pages. The links go both
// ways so that a record can be taken out without walking the list.
struct CRegion {
  char* base;
  SIZE_T size;
  CRegion* next;
  CRegion* previous;
};

// Guards the list and its records. The mutex is not recursive, so code holding it must not call
// VirtualAlloc or VirtualFree.
pthread_mutex_t g_regionLock = PTHREAD_MUTEX_INITIALIZER;
CRegion* g_regions = 0;  // newest first

class CRegionLock {
 public:
  CRegionLock() { pthread_mutex_lock(&g_regionLock); }
  ~CRegionLock() { pthread_mutex_unlock(&g_regionLock); }
};

SIZE_T pageSize() {
  static SIZE_T size = static_cast<SIZE_T>(sysconf(_SC_PAGESIZE));
  return size;
}

// Masking needs a page size that is a power of two: with 4096, 1 becomes 4096, 4096 stays and 4097
// becomes 8192.
SIZE_T roundToPage(SIZE_T size) { return (size + pageSize() - 1) & ~(pageSize() - 1); }

// The caller must hold the lock, and keep it while it uses the result. An address anywhere inside
// a region finds it; the one just past its end does not.
CRegion* findRegion(const void* address) {
  const char* a = static_cast<const char*>(address);
  for (CRegion* r = g_regions; r; r = r->next)
    if (a >= r->base && a < r->base + r->size) return r;
  return 0;
}

// Drops the record only; the caller holds the lock and has already unmapped the memory.
void unlinkRegion(CRegion* r) {
  if (r->previous) r->previous->next = r->next;
  else g_regions = r->next;
  if (r->next) r->next->previous = r->previous;
  free(r);
}

int toProtection(DWORD protection) {
  ZENT_ASSERT_AT((protection & ~0xFFu) == 0, "VirtualAlloc", VIRTUAL_SOURCE, 107);
  switch (protection & 0xFF) {
    case PAGE_NOACCESS: return PROT_NONE;
    case PAGE_READONLY: return PROT_READ;
    case PAGE_READWRITE: return PROT_READ | PROT_WRITE;
    case PAGE_EXECUTE: return PROT_EXEC;
    case PAGE_EXECUTE_READ: return PROT_READ | PROT_EXEC;
    case PAGE_EXECUTE_READWRITE: return PROT_READ | PROT_WRITE | PROT_EXEC;
    case PAGE_WRITECOPY: ZENT_ASSERT_FAIL_AT("VirtualAlloc", VIRTUAL_SOURCE, 120);
    case PAGE_EXECUTE_WRITECOPY: ZENT_ASSERT_FAIL_AT("VirtualAlloc", VIRTUAL_SOURCE, 132);
    default: ZENT_ASSERT_FAIL_AT("VirtualAlloc", VIRTUAL_SOURCE, 135);
  }
}

}  // namespace

LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD allocationType, DWORD protection) {
  int flags = MAP_PRIVATE | MAP_ANONYMOUS;
  if (allocationType & MEM_RESERVE) flags |= MAP_NORESERVE;
  // An address outside our regions may hold someone else's mapping: never
  // replace it. Kernels without the flag take the address as a hint only.
  if (address) flags |= MAP_FIXED_NOREPLACE;
  int prot = toProtection(protection);
  SIZE_T rounded = roundToPage(size);

  CRegionLock lock;
  if (address && findRegion(address)) {
    // Committing (or re-protecting) pages of a reserved region.
    int result = mprotect(address, rounded, prot);
    ZENT_ASSERT_AT(result == 0, "VirtualAlloc", VIRTUAL_SOURCE, 144);
    return address;
  }
  void* mapped = mmap(address, rounded, prot, flags, -1, 0);
  // A kernel that took the address as a hint may have mapped elsewhere; that mapping is undone and
  // the caller gets null. A failure without a requested address reaches the assertion below
  // instead.
  if (address && (mapped == MAP_FAILED || mapped != address)) {
    if (mapped != MAP_FAILED) munmap(mapped, rounded);
    return 0;
  }
  ZENT_ASSERT_AT(mapped != MAP_FAILED, "VirtualAlloc", VIRTUAL_SOURCE, 150);
  CRegion* r = static_cast<CRegion*>(malloc(sizeof(CRegion)));
  // Without a record later calls could not find the region, so the mapping is given back.
  if (!r) {
    munmap(mapped, rounded);
    return 0;
  }
  r->base = static_cast<char*>(mapped);
  r->size = rounded;
  r->previous = 0;
  r->next = g_regions;
  if (g_regions) g_regions->previous = r;
  g_regions = r;
  return mapped;
}

BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD freeType) {
  CRegionLock lock;
  CRegion* region = findRegion(address);
  // For a listed region its own base and size replace the caller's; size counts only for an
  // address that is not listed.
  char* base = region ? region->base : static_cast<char*>(address);
  SIZE_T length = region ? region->size : roundToPage(size);
  // The pages stay mapped and the region stays listed, so a later VirtualAlloc on an address
  // inside it can open them again through mprotect.
  if (freeType == MEM_DECOMMIT) {
    ZENT_ASSERT_AT(region != 0, "VirtualFree", VIRTUAL_SOURCE, 177);
    return mprotect(base, length, PROT_NONE) == 0 ? TRUE : FALSE;
  }
  if (freeType == MEM_RELEASE) {
    // A failing munmap is reported, not hidden: the mapping is still there.
    if (munmap(base, length) != 0) return FALSE;
    // The record goes last, so a region that could not be unmapped can still be found and released
    // later.
    if (region) unlinkRegion(region);
    return TRUE;
  }
  return FALSE;
}

// Only the page size is asked of the system; the other values are fixed. The granularity equals
// the page size because mmap places mappings on page boundaries.
void GetSystemInfo(LPSYSTEM_INFO info) {
  info->wProcessorArchitecture = 0;
  info->wReserved = 0;
  info->dwPageSize = static_cast<DWORD>(pageSize());
  info->lpMinimumApplicationAddress = 0;
  info->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(static_cast<UINT_PTR>(0xFFFFFFFFu));
  info->dwActiveProcessorMask = 1;
  info->dwNumberOfProcessors = 1;
  info->dwProcessorType = 586;
  info->dwAllocationGranularity = static_cast<DWORD>(pageSize());
  info->wProcessorLevel = 0;
  info->wProcessorRevision = 0xFFA0;
}
