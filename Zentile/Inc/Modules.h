// Module functions of the emulation. The engine is one library with its
// texts compiled in: every module reports the executable's path, string
// resources are never found, and loading modules or reading version
// information is unavailable (misuse, reported as an assertion).
#ifndef ZENTILE_MODULES_H
#define ZENTILE_MODULES_H

#include "WinTypes.h"

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);
int LoadStringW(HINSTANCE module, UINT identifier, LPWSTR buffer, int size);
HMODULE LoadLibraryExW(LPCWSTR name, HANDLE reserved, DWORD flags);
BOOL FreeLibrary(HMODULE module);
DWORD GetFileVersionInfoSizeW(LPCWSTR name, LPDWORD handle);
BOOL GetFileVersionInfoW(LPCWSTR name, DWORD handle, DWORD size, LPVOID buffer);

#endif
