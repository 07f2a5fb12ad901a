// The library's life cycle, its own settings and the message log.
#include "Library.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <ctime>

#include "Array.h"
#include "ErrorBoundary.h"
#include "Exception.h"
#include "FileApi.h"
#include "FileSystem.h"
#include "Kernel32.h"
#include "MemoryManager.h"
#include "MessageHandlers.h"
#include "MessageNames.h"
#include "Modules.h"
#include "RegistryKey.h"
#include "Singletons.h"
#include "TempFile.h"
#include "ZentString.h"

namespace Zent {

namespace {

// Runs the library's start and shutdown around one shared state object that holds the life-cycle
// stage, a nesting count and the registered modules. Modules are registered first; the outermost
// Initialize prepares paths and resources and then starts them in order, and the matching last
// Deinitialize stops them in reverse. Both, like registration, change the state under the library
// lock. Settings come from the registry under one fixed key, and the message log consults them for
// each line, so a per-thread guard stops the two from calling each other endlessly.
struct CLibraryModule {
  CUnicodeString name;
  LibraryModuleFunction initialize;
  LibraryModuleFunction terminate;
  bool initialized;
};

struct CLibraryState {
  int state;
  int nesting;
  CUnicodeString userSection;     // never set: components key directly under the roots
  CUnicodeString machineSection;
  CArray<CLibraryModule> modules;
  CLibraryState() : state(LibraryNeverStarted), nesting(0) {}
};

// The state is created on the first call, so a caller that runs during static initialization finds
// it ready whatever the order of the source files.
CLibraryState& library() {
  static CLibraryState* state = CreateSingleton<CLibraryState>();
  return *state;
}

const wchar_t* const g_libraryKey = L"Software/ZORIM/Zentile Kit";

// The log and the stop-mode reader read the registry, which may itself log
// or assert; a nested call on the same thread does nothing.
thread_local bool t_inLibraryHook = false;

struct CHookGuard {
  // Remembers whether this guard was the one that set the flag. A nested guard gets false and
  // leaves the flag alone on exit, so the outer call stays protected until it ends.
  bool entered;
  CHookGuard() : entered(!t_inLibraryHook) { t_inLibraryHook = true; }
  ~CHookGuard() {
    if (entered) t_inLibraryHook = false;
  }
};

CUnicodeString readLibrarySetting(DWORD root, const CUnicodeString& valueName, const CUnicodeString& defaultValue) {
  CRegistryKey key;
  key.Open(root, g_libraryKey, CRegistryKey::ReadMode);
  return key.QueryStringValue(valueName, defaultValue);
}

// Returns false, leaving the buffer untouched, when called from inside another hook, before a
// document folder is set, or when the setting is missing or empty.
bool readStopModeSetting(const wchar_t* valueName, wchar_t* buffer, int bufferSize) {
  CHookGuard guard;
  if (!guard.entered || GetDocumentDirIfSet().IsEmpty() || bufferSize <= 0) return false;
  bool found = false;
  CatchEverything([&] {
    CUnicodeString text = readLibrarySetting(HKEY_CURRENT_USER, valueName, CUnicodeString());
    if (text.IsEmpty()) return;
    // One place is kept for the terminator, and longer text is cut: with bufferSize 8 and ten
    // characters, n is 7 and buffer[7] becomes the zero.
    int n = text.GetLength() < bufferSize - 1 ? text.GetLength() : bufferSize - 1;
    for (int i = 0; i < n; ++i) buffer[i] = text[i];
    buffer[n] = 0;
    found = true;
  });
  return found;
}

void writeLogHook(const wchar_t* text) { WriteMessageLog(text); }

void installHooks() {
  SetStopModeSettingReader(readStopModeSetting);
  SetMessageLogWriter(writeLogHook);
}

// Its constructor installs the hooks during static initialization, so assertions and messages
// raised before Initialize already reach them.
struct CHookInstaller {
  CHookInstaller() { installHooks(); }
} g_hookInstaller;

void log(const wchar_t* text) { WriteMessageLog(text); }

// Step 9 of the start: false when a module's start failed (state 3 then).
bool initializeModules(CLibraryState& lib) {
  for (int i = 0; i < lib.modules.GetSize(); ++i) {
    CLibraryModule& module = lib.modules[i];
    // Lets a nested Initialize walk the whole list again and start just the modules registered
    // since the last pass.
    if (module.initialized) continue;
    // Marked before the call, so a module whose start fails halfway still gets its terminate
    // function run by Deinitialize and is not started a second time.
    module.initialized = true;
    if (!module.initialize) continue;
    log(L"Zentil: Initializing " + module.name);
    if (!CatchErrors(module.initialize, ER_Report)) {
      lib.state = LibraryStartFailed;
      return false;
    }
  }
  return true;
}

}  // namespace

bool Initialize(const CUnicodeString& sectionPath) {
  (void)sectionPath;  // not kept: the sections stay empty
  CCriticalSectionLock lock(GetLibraryLock());
  CLibraryState& lib = library();
  installHooks();
  // The first call raises the count to 1 and does the full start; a later one makes it 2 or more
  // and only starts new modules. The count also rises when a nested call returns false, so that
  // call needs its own Deinitialize too.
  if (++lib.nesting >= 2) {
    if (lib.state != LibraryStarted) return false;
    bool started = false;
    if (!CatchErrors([&] { started = initializeModules(lib); }, ER_Report)) lib.state = LibraryStartFailed;
    return started;
  }
  // A full start is possible from a fresh or a completely shut down library. After a failed start,
  // Deinitialize has to bring the state to LibraryShutDown first.
  ZENT_ASSERT_AT(lib.state == LibraryNeverStarted || lib.state == LibraryShutDown, "Initialize",
                 "Zentile/Src/Zentile", 106);
  lib.state = LibraryStarting;
  bool ran = CatchErrors(
      [&] {
        _CrtSetDbgFlag(0);
        log(L"Zentil: Debug flags initialized.");
        if (GetLibraryUserFlag(L"SetLocale", true)) {
          setlocale(LC_ALL, "");
          log(L"Zentil: CRT locale changed.");
        }
        // This inner catch keeps a failure to find the usual data paths from failing the whole
        // start: all three paths then fall back to the document folder.
        if (!CatchErrors([] { InitApplicationDataPaths(CUnicodeString()); })) {
          SetApplicationDataPath(1, GetDocumentDir());
          SetApplicationDataPath(0, GetDocumentDir());
          SetApplicationDataPath(2, GetDocumentDir());
        }
        log(L"Zentil: Application data path initialized.");
        GetResourceBase().Initialize();
        log(L"Zentil: Resource base initialized.");
        CUnicodeString temp = GetLibraryMachineSetting(L"Temp", CUnicodeString());
        if (!temp.IsEmpty()) SetTemporaryFolder(temp);
        // Set before the modules run, because their start functions may call
        // GetUserRegistrySection or GetMachineRegistrySection, which assert this state. If a
        // module fails, initializeModules replaces it with LibraryStartFailed, and the final
        // return reads that.
        lib.state = LibraryStarted;
        initializeModules(lib);
        log(L"Zentil: All modules initialized.");
      },
      ER_Report);
  if (!ran) lib.state = LibraryStartFailed;
  return lib.state == LibraryStarted;
}

void Deinitialize() {
  CCriticalSectionLock lock(GetLibraryLock());
  CLibraryState& lib = library();
  // A failed start is balanced too, or no later start could ever run: what
  // it began is stopped, but its settings, maybe half read, are not saved.
  const bool started = lib.state == LibraryStarted;
  if (!started && lib.state != LibraryStartFailed) return;
  // Only the call that balances the first Initialize goes on: after two starts, the first
  // Deinitialize lowers the count to 1 and leaves everything running.
  if (--lib.nesting >= 1) return;
  log(L"Zentil: Deinitializing...");
  // Settings are saved before any module is terminated, so what the modules hold is still in place
  // at that moment.
  if (started) {
    CatchErrors(
        [] {
          SaveRegistry();
          log(L"Zentil: Save Registry.");
        },
        ER_Report);
  }
  // Reverse order, so a module can still use those registered before it while it shuts down.
  for (int i = lib.modules.GetSize() - 1; i >= 0; --i) {
    CLibraryModule& module = lib.modules[i];
    if (!module.initialized) continue;
    // Cleared before terminate runs, so a later start initializes the module again even if its
    // shutdown reports an error.
    module.initialized = false;
    if (!module.terminate) continue;
    CatchErrors(module.terminate, ER_Report);
  }
  log(L"Zentil: All modules terminated.");
  CatchErrors(TerminateTempFiles, ER_Report);
  log(L"Zentil: Temporary files system terminated.");
  lib.state = LibraryShutDown;
  GetResourceBase().Reset();
  log(L"Zentil: Resource base deinitialized.");
  log(L"Zentil: Deinitialization complete.");
}

bool IsInitialized() { return GetLibraryState() == LibraryStarted; }

int GetLibraryState() {
  CCriticalSectionLock lock(GetLibraryLock());
  return library().state;
}

CUnicodeString GetUserRegistrySection() {
  ZENT_ASSERT_AT(library().state == LibraryStarted, "GetUserRegistrySection", "Zentile/Src/Zentile", 344);
  return library().userSection;
}

CUnicodeString GetMachineRegistrySection() {
  ZENT_ASSERT_AT(library().state == LibraryStarted, "GetMachineRegistrySection", "Zentile/Src/Zentile", 350);
  return library().machineSection;
}

const wchar_t* GetLibraryKeyPath() { return g_libraryKey; }

CUnicodeString GetLibraryUserSetting(const CUnicodeString& valueName, const CUnicodeString& defaultValue) {
  return readLibrarySetting(HKEY_CURRENT_USER, valueName, defaultValue);
}

CUnicodeString GetLibraryMachineSetting(const CUnicodeString& valueName, const CUnicodeString& defaultValue) {
  return readLibrarySetting(HKEY_LOCAL_MACHINE, valueName, defaultValue);
}

// Missing text, or text that StringToBool does not accept, gives defaultValue; value is read only
// after a successful conversion.
bool GetLibraryUserFlag(const CUnicodeString& valueName, bool defaultValue) {
  bool value;
  return StringToBool(GetLibraryUserSetting(valueName, CUnicodeString()), value) ? value : defaultValue;
}

void WriteMessageLog(const CUnicodeString& text) {
  CHookGuard guard;
  if (!guard.entered) return;
  // A diagnostic never turns into a failure.
  CatchEverything([&] {
    bool on = false;
    if (GetDocumentDirIfSet().IsEmpty()) return;
    // Logging is off unless the machine setting says otherwise, and the setting is looked up for
    // each message.
    if (!StringToBool(GetLibraryMachineSetting(L"WriteMessageLog", CUnicodeString()), on) || !on) return;
    char stamp[32];
    time_t now = time(0);
    struct tm local;
    localtime_r(&now, &local);
    strftime(stamp, sizeof stamp, "%H:%M:%S ", &local);
    char process[32];
    std::snprintf(process, sizeof process, "ProcessID:%u ", static_cast<unsigned>(GetCurrentProcessId()));
    // A finished line looks like "14:05:09 ProcessID:4321 text" plus a carriage return and line
    // feed. The message is stored in code page 1252, while the file's path is converted to UTF-8.
    CString line(stamp);
    line += process;
    line += CString::CreateFromUnicode(text.GetText(), text.GetLength(), 1252);
    line += "\r\n";
    // One write with O_APPEND: concurrent writers never overwrite each other.
    CString path = UnicodeToUtf8(MakePath(GetDocumentDir(), L"ZentilLog.txt"));
    int fd = open(path.GetText(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) return;
    ssize_t written;
    do {
      written = write(fd, line.GetText(), line.GetLength());
    } while (written < 0 && errno == EINTR);
    close(fd);
  });
}

DWORD GetDebugFlags() { return 0x148; }

HWND GetOwnerWindow() {
  CCriticalSectionLock lock(GetLibraryLock());
  return 0;
}

namespace {

// The version is queried once, on first use; initialization of a function-local static is
// thread-safe, so concurrent first callers share one result.
OSVERSIONINFOW& operatingSystemInfo() {
  static OSVERSIONINFOW* info = [] {
    OSVERSIONINFOW* p = CreateSingleton<OSVERSIONINFOW>();
    p->dwOSVersionInfoSize = 536;
    ZENT_ASSERT_AT(GetVersionExW(p), "initOperatingSystemInfo", "Zentile/Src/Zentile", 828);
    return p;
  }();
  return *info;
}

}  // namespace

bool IsNtPlatform() { return operatingSystemInfo().dwPlatformId == VER_PLATFORM_WIN32_NT; }

// Tests for a major version above 4, so 5, 6 and 10 all pass.
bool IsNtVersion5() { return IsNtPlatform() && operatingSystemInfo().dwMajorVersion > 4; }

// Only records the functions; they run at the next Initialize, even a nested one. Names are not
// checked for duplicates.
void RegisterLibraryModule(const CUnicodeString& name, LibraryModuleFunction initialize,
                           LibraryModuleFunction terminate) {
  CCriticalSectionLock lock(GetLibraryLock());
  // Switched before the name is copied and the array grows, so both allocations are made under the
  // same memory manager.
  CMemoryManagerSwitcher toProcessHeap(0);
  CLibraryModule module;
  module.name = name;
  module.initialize = initialize;
  module.terminate = terminate;
  module.initialized = false;
  library().modules.Add(module);
}

void UnregisterLibraryModule(const CUnicodeString& name) {
  CCriticalSectionLock lock(GetLibraryLock());
  CArray<CLibraryModule>& modules = library().modules;
  // Goes backwards because DeleteAt shifts the later entries down; each entry with this name is
  // removed, and its terminate function is not called.
  for (int i = modules.GetSize() - 1; i >= 0; --i)
    if (modules[i].name == name) modules.DeleteAt(i);
}

HMODULE LoadLibraryModule(const CUnicodeString& name) {
  CArray<wchar_t> buffer;
  DWORD size = 4096;
  DWORD length;
  for (;;) {
    buffer.SetSize(static_cast<int>(size));
    length = SearchPathW(0, name, 0, size, buffer.GetData(), 0);
    // SearchPathW returns the size it needs when the buffer is too small. A need of 5000 exceeds
    // 4096, so the buffer doubles to 8192 and the search is repeated; zero means nothing was
    // found.
    if (length <= size) break;
    size *= 2;
  }
  if (length == 0) return 0;
  CMemoryManagerSwitcher toProcessHeap(0);
  return LoadLibraryExW(buffer.GetData(), 0, 0);
}

bool GetFileSecurityData(const CUnicodeString& fileName, CUnicodeString& data) {
  (void)fileName;
  // Emptied so that a caller who ignores the false result does not go on with old data.
  data.Empty();
  return false;
}

bool SetFileSecurityData(const CUnicodeString& fileName, const CUnicodeString& data) {
  (void)fileName;
  (void)data;
  return false;
}

}  // namespace Zent
