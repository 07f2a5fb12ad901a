// Views of a mapped file over the emulated file-mapping functions.
#include "FileMapping.h"

#include <errno.h>

#include "Assert.h"
#include "ErrorBoundary.h"
#include "Exception.h"
#include "Kernel32.h"

#define MAPPING_CLASS_SOURCE "Zentile/Src/FileMapping"

namespace Zent {

namespace {

// Shared by all mappings; zero means the system has not been asked yet.
DWORD g_granularity = 0;

[[noreturn]] void raiseMappingError(int error) {
  if (error == ERROR_NOT_ENOUGH_MEMORY) ThrowMemoryException();
  RaiseLastError(error);
}

}  // namespace

DWORD CFileMapping::GetAllocationGranularity() { return g_granularity; }

CFileMapping::CFileMapping() : m_mapping(0), m_mode(ReadOnly), m_views(31) {
  if (g_granularity == 0) {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    __atomic_store_n(&g_granularity, info.dwAllocationGranularity, __ATOMIC_RELEASE);
  }
  ZENT_ASSERT_AT(g_granularity != 0, "init", MAPPING_CLASS_SOURCE, 59);
}

CFileMapping::~CFileMapping() {
  // Close may raise an error, and an exception must not leave a destructor.
  CatchErrors([this] { Close(); }, ER_Report);
}

void CFileMapping::Open(const CUnicodeString& path, int mode) {
  ZENT_ASSERT_AT(m_mapping == 0, "Open", MAPPING_CLASS_SOURCE, 65);
  DWORD protection = PAGE_READONLY;
  // A read-only mapping keeps writers out while it is open; a read-write one asks for exclusive
  // use.
  UINT flags = OF_Read | OF_ShareDenyWrite;
  if (mode == ReadWrite) {
    protection = PAGE_READWRITE;
    flags = OF_ReadWrite | OF_ShareExclusive;
  } else if (mode != ReadOnly) {
    ZENT_ASSERT_FAIL_AT("Open", MAPPING_CLASS_SOURCE, 75);
  }
  CFile::Open(path, flags);
  m_mode = mode;
  // Cleared so that a value left by an earlier call is not taken for the reason of a failure
  // below.
  errno = 0;
  HANDLE mapping = CreateFileMappingA(GetHandle(), 0, protection, 0, 0, 0);
  if (!mapping) {
    // The emulation sets no error for an empty file; report it as invalid.
    int error = errno ? errno : EINVAL;
    // The error is already copied, because Abort may change errno; the file was opened above and
    // must be given up before raising.
    Abort();
    raiseMappingError(error);
  }
  m_mapping = mapping;
}

const BYTE* CFileMapping::OpenView(LONGLONG offset, int size) { return openView(FILE_MAP_READ, offset, size); }

const BYTE* CFileMapping::OpenFullView() { return openView(FILE_MAP_READ, 0, GetLength32()); }

const BYTE* CFileMapping::openView(DWORD access, LONGLONG offset, int size) {
  ZENT_ASSERT_AT(m_mapping != 0, "openView", MAPPING_CLASS_SOURCE, 149);
  ZENT_ASSERT_AT(g_granularity != 0, "openView", MAPPING_CLASS_SOURCE, 150);
  ZENT_ASSERT_AT(size >= 0 && offset >= 0, "openView", MAPPING_CLASS_SOURCE, 151);
  // A view must start at a multiple of the granularity. With 65536 and offset 70000 the view
  // starts at 65536, is 4464 bytes longer than asked, and the caller gets its address plus 4464.
  LONGLONG aligned = offset - offset % g_granularity;
  SIZE_T length = static_cast<SIZE_T>(size) + static_cast<SIZE_T>(offset - aligned);
  errno = 0;
  void* view = MapViewOfFile(m_mapping, access, 0, static_cast<DWORD>(aligned), length);
  if (!view) raiseMappingError(errno ? errno : EINVAL);
  const BYTE* address = static_cast<const BYTE*>(view) + (offset - aligned);
  // Unmapping needs the start of the view, not the address handed out, so the pair is remembered
  // for CloseView and Close.
  m_views.Set(address, view);
  return address;
}

// The address must be exactly the one returned when the view was opened, not a position inside the
// view.
void CFileMapping::CloseView(const void* address) {
  ZENT_ASSERT_AT(address != 0, "CloseView", MAPPING_CLASS_SOURCE, 136);
  void* view = m_views.Get(address);
  UnmapViewOfFile(view);
  m_views.Delete(address);
}

void CFileMapping::Close() {
  // Views go first, then the mapping, then the file; every address handed out is invalid
  // afterwards. The table is emptied after the walk, not during it.
  for (int p = m_views.GetFirst(); p >= 0; p = m_views.GetNext(p)) UnmapViewOfFile(m_views.GetValueAt(p));
  m_views.DeleteAll();
  if (m_mapping) {
    CloseHandle(m_mapping);
    m_mapping = 0;
  }
  CFile::Close();
}

}  // namespace Zent
