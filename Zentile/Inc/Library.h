// The library's life cycle (Initialize / Deinitialize), its own settings in
// the emulated registry and the message log "ZentilLog.txt".
#ifndef ZENTILE_LIBRARY_H
#define ZENTILE_LIBRARY_H

#include "UnicodeString.h"
#include "WinTypes.h"

namespace Zent {

// Library states.
enum { LibraryNeverStarted = 0, LibraryStarting = 1, LibraryStarted = 2, LibraryStartFailed = 3, LibraryShutDown = 4 };

// Starts the library; nested calls only count. Library exceptions never
// leave it: the result is false then (state 3).
bool Initialize(const CUnicodeString& sectionPath = CUnicodeString());
// Shuts down when it balances the first Initialize: saves Settings.xml,
// deletes the temporary files. After a failed start it only stops (nothing
// is saved), so that the next Initialize starts afresh.
void Deinitialize();
bool IsInitialized();
int GetLibraryState();

// Both empty; asserting that the library is started.
CUnicodeString GetUserRegistrySection();
CUnicodeString GetMachineRegistrySection();

// The library's key "Software/ZORIM/Zentile Kit".
const wchar_t* GetLibraryKeyPath();
CUnicodeString GetLibraryUserSetting(const CUnicodeString& valueName, const CUnicodeString& defaultValue);
CUnicodeString GetLibraryMachineSetting(const CUnicodeString& valueName, const CUnicodeString& defaultValue);
bool GetLibraryUserFlag(const CUnicodeString& valueName, bool defaultValue);

// Appends one line to ZentilLog.txt in the documents folder when the machine
// setting WriteMessageLog is on. Never throws: a failing log drops the line.
void WriteMessageLog(const CUnicodeString& text);

DWORD GetDebugFlags();  // 0x148
HWND GetOwnerWindow();  // 0

bool IsNtPlatform();
bool IsNtVersion5();

// Registered library modules (none register in this system).
typedef void (*LibraryModuleFunction)();
void RegisterLibraryModule(const CUnicodeString& name, LibraryModuleFunction initialize,
                           LibraryModuleFunction terminate);
void UnregisterLibraryModule(const CUnicodeString& name);

HMODULE LoadLibraryModule(const CUnicodeString& name);

// File security cannot be queried or set here: both always fail.
bool GetFileSecurityData(const CUnicodeString& fileName, CUnicodeString& data);
bool SetFileSecurityData(const CUnicodeString& fileName, const CUnicodeString& data);

}  // namespace Zent

#endif
