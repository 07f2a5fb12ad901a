// The Win32 kernel functions the library is written against, emulated over
// POSIX: critical sections, interlocked operations, thread-local storage,
// virtual memory, heaps and file mappings.
#ifndef ZENTILE_KERNEL32_H
#define ZENTILE_KERNEL32_H

#include <pthread.h>

#include "WinTypes.h"

// Always recursive.
typedef struct _CRITICAL_SECTION {
  pthread_mutex_t mutex;
} CRITICAL_SECTION, *LPCRITICAL_SECTION;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);

// Both return the value produced by the same atomic step. Inline: every
// counted reference of the library takes one of each.
inline LONG InterlockedIncrement(LONG volatile* value) { return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedDecrement(LONG volatile* value) { return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST); }

DWORD TlsAlloc();
BOOL TlsFree(DWORD index);
LPVOID TlsGetValue(DWORD index);
BOOL TlsSetValue(DWORD index, LPVOID value);

LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD allocationType, DWORD protection);
BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD freeType);
void GetSystemInfo(LPSYSTEM_INFO info);

HANDLE GetProcessHeap();
HANDLE HeapCreate(DWORD options, SIZE_T initialSize, SIZE_T maximumSize);
LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T size);
BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID pointer);
SIZE_T HeapSize(HANDLE heap, DWORD flags, LPCVOID pointer);
BOOL HeapDestroy(HANDLE heap);

HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES security, DWORD protection,
                          DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCSTR name);
HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES security, DWORD protection,
                          DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCWSTR name);
LPVOID MapViewOfFileEx(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow,
                       SIZE_T size, LPVOID baseAddress);
LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow,
                     SIZE_T size);
BOOL UnmapViewOfFile(LPCVOID view);
BOOL CloseHandle(HANDLE handle);

// Clock and time. GetTickCount counts milliseconds since the library was
// loaded, wrapping modulo 2^32.
DWORD GetTickCount();
void Sleep(DWORD milliseconds);
void GetLocalTime(LPSYSTEMTIME time);
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime);
BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime);
// Both use the time-zone bias of the current time, as Win32 does.
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime);

// Locale and system answers of the emulation.
int GetLocaleInfoW(LCID locale, LCTYPE kind, LPWSTR buffer, int size);
UINT GetACP();
UINT GetOEMCP();
LANGID GetSystemDefaultLangID();
LANGID GetUserDefaultLangID();
BOOL GetVersionExW(LPOSVERSIONINFOW info);
DWORD GetCurrentProcessId();
int _CrtSetDbgFlag(int flag);

// Raises the trap signal (SIGTRAP).
void DebugBreak();
// This platform never reports a debugger.
BOOL IsDebuggerPresent();

#endif
