// Module functions: the module file name and the string-resource lookup the
// library still calls; the rest exists only so that callers link.
#include <errno.h>

#include "Assert.h"
#include "FileSystem.h"
#include "Map.h"
#include "Modules.h"
#include "Singletons.h"
#include "Sync.h"
#include "WideRuntime.h"

// Answers two requests for real: the executable's path, and a string lookup that first searches a
// locked table of modules. Nothing here adds to that table, so the lookup ends with 0 before it
// reaches loadCompiledString. The remaining functions consist of a failed assertion.
#define KERNEL32_STATIC_SOURCE "Zentile/Src/posix/Kernel32Static"

namespace {

struct CModuleHash {
  // May drop the upper half of a 64-bit handle, so different modules can share a hash; Equal
  // compares the full handles and tells them apart.
  static unsigned int Hash(HMODULE module) { return static_cast<unsigned int>(reinterpret_cast<UINT_PTR>(module)); }
  static bool Equal(HMODULE a, HMODULE b) { return a == b; }
};

// Modules with compiled-in resources; this system registers none.
struct CResourceModules {
  Zent::CMap<HMODULE, const void*, CModuleHash> modules;
  Zent::CCriticalSection lock;
  CResourceModules() : modules(31) {}
};

CResourceModules& resourceModules() {
  // Created on the first call, so the table does not depend on the order in which static objects
  // are constructed.
  static CResourceModules* p = Zent::CreateSingleton<CResourceModules>();
  return *p;
}

int loadCompiledString(const void* resources, UINT identifier, LPWSTR buffer, int size) {
  (void)resources;
  (void)identifier;
  (void)buffer;
  (void)size;
  ZENT_ASSERT_FAIL_AT("LoadString", "Zentile/Src/posix/rc2cxx", 300);
}

}  // namespace

// The module handle is ignored: whichever module is asked for, the answer is the executable's
// path.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) {
  (void)module;
  ZENT_ASSERT_AT(buffer != 0, "GetModuleFileNameW", KERNEL32_STATIC_SOURCE, 23);
  ZENT_ASSERT_AT(size != 0, "GetModuleFileNameW", KERNEL32_STATIC_SOURCE, 24);
  Zent::wcsncpy(buffer, Zent::GetExecutablePath().GetText(), size);
  return static_cast<DWORD>(Zent::wcslen(buffer));
}

int LoadStringW(HINSTANCE module, UINT identifier, LPWSTR buffer, int size) {
  if (!buffer) {
    // A null buffer is refused before the table is touched, with 160 left in errno; an unknown
    // module returns 0 without setting errno.
    errno = 160;
    return 0;
  }
  CResourceModules& table = resourceModules();
  const void* resources = 0;
  {
    // The inner block limits the lock to the lookup, so it is released before the string is
    // loaded.
    Zent::CCriticalSectionLock lock(table.lock);
    if (!table.modules.Lookup(module, resources)) return 0;
  }
  return loadCompiledString(resources, identifier, buffer, size);
}

HMODULE LoadLibraryExW(LPCWSTR name, HANDLE reserved, DWORD flags) {
  (void)name;
  (void)reserved;
  (void)flags;
  ZENT_ASSERT_FAIL_AT("LoadLibraryExW", KERNEL32_STATIC_SOURCE, 48);
}

BOOL FreeLibrary(HMODULE module) {
  (void)module;
  ZENT_ASSERT_FAIL_AT("FreeLibrary", KERNEL32_STATIC_SOURCE, 106);
}

DWORD GetFileVersionInfoSizeW(LPCWSTR name, LPDWORD handle) {
  (void)name;
  (void)handle;
  ZENT_ASSERT_FAIL_AT("GetFileVersionInfoSizeW", KERNEL32_STATIC_SOURCE, 34);
}

BOOL GetFileVersionInfoW(LPCWSTR name, DWORD handle, DWORD size, LPVOID buffer) {
  (void)name;
  (void)handle;
  (void)size;
  (void)buffer;
  ZENT_ASSERT_FAIL_AT("GetFileVersionInfoW", KERNEL32_STATIC_SOURCE, 41);
}
