// File mappings over mmap. A mapping handle is the address of its object;
// file handles are file descriptors.
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "Assert.h"
#include "Kernel32.h"

// Keeps a locked table of mapping objects and, in each, a list of the views made from it with
// mmap. Creating a mapping only records the descriptor and size; memory is mapped when a view is
// requested. Unmapping finds the view by its address and writes it back first. CloseHandle serves
// both mappings and plain descriptors, and a mapping with open views stays in the table until the
// last is gone.
#define MAPPING_SOURCE "Zentile/Src/android/FileMappingImpl"

namespace {

struct CView {
  void* address;
  void* base;
  int protection;
  // Kept because munmap needs the length, while UnmapViewOfFile receives only the address.
  SIZE_T size;
};

enum { KindNone = -1, KindFile = 1, KindAnonymous = 2 };

struct CInternalFileMapping {
  CView* views;
  int viewCount;
  int viewCapacity;
  // Borrowed from the caller: it is neither duplicated nor closed with the mapping, and is used
  // again whenever a view is mapped.
  int fd;
  DWORD size;
  int kind;
  bool closed;  // its handle is closed; kept until its last view is unmapped
};

pthread_mutex_t g_mappingLock = PTHREAD_MUTEX_INITIALIZER;
CInternalFileMapping** g_mappings = 0;
int g_mappingCount = 0;
int g_mappingCapacity = 0;

class CMappingLock {
 public:
  CMappingLock() { pthread_mutex_lock(&g_mappingLock); }
  ~CMappingLock() { pthread_mutex_unlock(&g_mappingLock); }
};

// The lock must be held. Handles are compared by address and not dereferenced, so CloseHandle can
// pass a descriptor value through here. A closed mapping counts as unknown and gets no new views.
int indexOf(HANDLE handle) {
  for (int i = 0; i < g_mappingCount; ++i)
    if (g_mappings[i] == handle && !g_mappings[i]->closed) return i;
  return -1;
}

// Needs the lock and a mapping without views, as nothing is unmapped here. The last entry fills
// the gap: removing index 0 of three moves entry 2 there, so indexes found earlier no longer hold.
void forget(int index) {
  CInternalFileMapping* m = g_mappings[index];
  g_mappings[index] = g_mappings[--g_mappingCount];
  free(m->views);
  free(m);
}

int fdOf(HANDLE file) { return static_cast<int>(reinterpret_cast<LONG_PTR>(file)); }

}  // namespace

HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES security, DWORD protection,
                          DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCSTR name) {
  (void)security;
  (void)protection;
  (void)maximumSizeHigh;
  (void)name;
  ZENT_ASSERT_AT(file != INVALID_HANDLE_VALUE, "CreateFileMappingA", MAPPING_SOURCE, 259);
  int fd = fdOf(file);
  DWORD size = maximumSizeLow;
  if (size == 0) {
    // A size of zero means the whole file. Seeking to the end moves the position the caller's
    // reads and writes use, so it is put back afterwards; an empty file cannot be mapped.
    off_t position = lseek(fd, 0, SEEK_CUR);
    off_t end = lseek(fd, 0, SEEK_END);
    if (position >= 0) lseek(fd, position, SEEK_SET);
    if (end <= 0) return 0;
    size = static_cast<DWORD>(end);
  }
  CInternalFileMapping* mapping = static_cast<CInternalFileMapping*>(calloc(1, sizeof(CInternalFileMapping)));
  if (!mapping) return 0;
  mapping->fd = fd;
  mapping->size = size;
  mapping->kind = KindFile;
  CMappingLock lock;
  if (g_mappingCount == g_mappingCapacity) {
    int grown = g_mappingCapacity ? g_mappingCapacity * 2 : 8;
    CInternalFileMapping** array =
        static_cast<CInternalFileMapping**>(realloc(g_mappings, grown * sizeof(*array)));
    // The result goes to a separate pointer first, because a failed realloc leaves the old table
    // valid and still in use.
    if (!array) {
      free(mapping);
      return 0;
    }
    g_mappings = array;
    g_mappingCapacity = grown;
  }
  g_mappings[g_mappingCount++] = mapping;
  return mapping;
}

HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES security, DWORD protection,
                          DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCWSTR name) {
  (void)name;  // names are not supported
  return CreateFileMappingA(file, security, protection, maximumSizeHigh, maximumSizeLow, 0);
}

LPVOID MapViewOfFileEx(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T size,
                       LPVOID baseAddress) {
  (void)offsetHigh;  // offsets are limited to 32 bits
  CMappingLock lock;
  int index = indexOf(mapping);
  if (index < 0) return 0;
  CInternalFileMapping* m = g_mappings[index];
  // Zero asks for the file's present size, read afresh in case it has changed since the mapping
  // was created.
  if (size == 0) {
    struct stat st;
    if (fstat(m->fd, &st) != 0) return 0;
    ZENT_ASSERT_AT((static_cast<unsigned long long>(st.st_size) >> 32) == 0, "MapViewOfFileEx",
                   MAPPING_SOURCE, 103);
    size = static_cast<SIZE_T>(st.st_size);
  }
  int protection = PROT_NONE;
  if (access & FILE_MAP_WRITE) {
    ZENT_ASSERT_AT(size != 0, "MapViewOfFileEx", MAPPING_SOURCE, 114);
    // Write access includes reading, as it does in Win32.
    protection = PROT_READ | PROT_WRITE;
  } else if (access & FILE_MAP_READ) {
    protection = PROT_READ;
  }
  if (access & 8) protection = PROT_READ | PROT_WRITE | PROT_EXEC;
  ZENT_ASSERT_AT(m->kind == KindFile, "MapViewOfFileEx", MAPPING_SOURCE, 155);
  // Shared pages carry writes through to the file. With a base address, MAP_FIXED puts the view
  // exactly there and replaces whatever was mapped in that range.
  int flags = MAP_SHARED | (baseAddress ? MAP_FIXED : 0);
  void* view = mmap(baseAddress, size, protection, flags, m->fd, static_cast<off_t>(offsetLow));
  if (view == MAP_FAILED) return 0;
  if (m->viewCount == m->viewCapacity) {
    int grown = m->viewCapacity ? m->viewCapacity * 2 : 4;
    CView* views = static_cast<CView*>(realloc(m->views, grown * sizeof(CView)));
    if (!views) {
      // The view already exists at this point, and without a record UnmapViewOfFile could not find
      // it, so it is undone.
      munmap(view, size);
      return 0;
    }
    m->views = views;
    m->viewCapacity = grown;
  }
  CView record = {view, view, protection, size};
  m->views[m->viewCount++] = record;
  return view;
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T size) {
  return MapViewOfFileEx(mapping, access, offsetHigh, offsetLow, size, 0);
}

// Searches closed mappings too, since their views may still be in use. The address must be the
// exact start of a view.
BOOL UnmapViewOfFile(LPCVOID view) {
  CMappingLock lock;
  for (int i = 0; i < g_mappingCount; ++i) {
    CInternalFileMapping* m = g_mappings[i];
    for (int v = 0; v < m->viewCount; ++v) {
      if (m->views[v].address != view) continue;
      ZENT_ASSERT_AT(m->kind == KindFile, "UnmapViewOfFile", MAPPING_SOURCE, 231);
      void* address = m->views[v].base;
      // Changes reach the file before the view goes. If either step fails the record stays, so the
      // call can be repeated.
      if (msync(address, m->views[v].size, MS_SYNC) != 0) return FALSE;
      if (munmap(address, m->views[v].size) != 0) return FALSE;
      // Closes the gap in the list: with four views and v at 1, two records move down.
      memmove(m->views + v, m->views + v + 1, (m->viewCount - v - 1) * sizeof(CView));
      --m->viewCount;
      // forget changes the table, so the loops must not continue after it; the return follows at
      // once.
      if (m->closed && m->viewCount == 0) forget(i);
      return TRUE;
    }
  }
  return FALSE;
}

BOOL CloseHandle(HANDLE handle) {
  {
    // The table is asked first, because a mapping's address must not be taken for a descriptor.
    // The lock ends with this block, before close is called.
    CMappingLock lock;
    int index = indexOf(handle);
    if (index >= 0) {
      // Views outlive the handle, as they do on Windows: the mapping stays
      // known until the last one is unmapped.
      if (g_mappings[index]->viewCount > 0)
        g_mappings[index]->closed = true;
      else
        forget(index);
      return TRUE;
    }
  }
  // Descriptor 0 has the same value as a null handle, so standard input is refused here and stays
  // open.
  if (handle == 0 || handle == INVALID_HANDLE_VALUE) return FALSE;
  close(fdOf(handle));
  return TRUE;
}
