// The Win32 file and directory functions the library calls, emulated over
// POSIX. The last error is errno, so failures report POSIX error numbers.
#ifndef ZENTILE_FILEAPI_H
#define ZENTILE_FILEAPI_H

#include "WinTypes.h"

// Lets callers keep the Win32 calling pattern on POSIX. A caller builds an open request from the
// access, share, disposition and attribute constants, then passes the handle to the read, write,
// position and size functions. Failure shows in the return value, and GetLastError gives the
// reason. Functions ending in A take narrow paths, those ending in W wide ones.
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define GENERIC_EXECUTE 0x20000000u
#define GENERIC_ALL 0x10000000u

#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define FILE_SHARE_DELETE 0x00000004

// One of these values is passed alone; they are not bits to combine like the access and share
// flags above.
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_DEVICE 0x00000040
#define FILE_ATTRIBUTE_NORMAL 0x00000080
// Has every attribute bit set, FILE_ATTRIBUTE_DIRECTORY too, so test for this failure value before
// testing a single bit.
#define INVALID_FILE_ATTRIBUTES ((DWORD)0xFFFFFFFF)
#define INVALID_SET_FILE_POINTER ((DWORD)0xFFFFFFFF)
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)

#define FILE_FLAG_OVERLAPPED 0x40000000

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

// Negative numbers turned unsigned: -10 becomes 4294967286.
#define STD_INPUT_HANDLE ((DWORD)-10)
#define STD_OUTPUT_HANDLE ((DWORD)-11)
#define STD_ERROR_HANDLE ((DWORD)-12)

// Find data of the emulation: the name is the whole matched path.
#define ZENT_FIND_NAME_SIZE 4096

typedef struct _WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  // The size is high * 4294967296 + low: high 1 and low 5 mean 4294967301 bytes.
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[ZENT_FIND_NAME_SIZE];
  CHAR cAlternateFileName[14];
} WIN32_FIND_DATAA, *LPWIN32_FIND_DATAA;

typedef struct _WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  WCHAR cFileName[ZENT_FIND_NAME_SIZE];
  // Narrow in this structure too, although cFileName is wide.
  CHAR cAlternateFileName[14];
} WIN32_FIND_DATAW, *LPWIN32_FIND_DATAW;

// Left incomplete here, so a caller can pass a pointer, such as null, but cannot create the
// structure.
typedef struct _OVERLAPPED OVERLAPPED, *LPOVERLAPPED;

HANDLE CreateFileA(LPCSTR path, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
HANDLE CreateFileW(LPCWSTR path, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD countRead, LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD countWritten, LPOVERLAPPED overlapped);
// Writes the whole zero-terminated text as UTF-8; count is not used.
BOOL WriteConsoleW(HANDLE console, const WCHAR* text, DWORD count, LPDWORD countWritten, LPVOID reserved);
// The high distance is never read (positions are 32-bit).
DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method);
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
BOOL GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite);
BOOL FlushFileBuffers(HANDLE file);
// Takes the current position as the new end, so SetFilePointer comes first.
BOOL SetEndOfFile(HANDLE file);
DWORD GetFileAttributesA(LPCSTR path);
DWORD GetFileAttributesW(LPCWSTR path);
BOOL CopyFileW(LPCWSTR existingPath, LPCWSTR newPath, BOOL failIfExists);
HANDLE GetStdHandle(DWORD kind);
// The C library shares errno, so read it right after the failing call, before another call changes
// it.
DWORD GetLastError();
void SetLastError(DWORD code);

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data);
HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data);
BOOL FindClose(HANDLE search);

// The size of name is not passed, so the caller must supply a buffer with enough room.
UINT GetTempFileNameW(LPCWSTR directory, LPCWSTR prefix, UINT unique, LPWSTR name);
DWORD SearchPathW(LPCWSTR searchPath, LPCWSTR fileName, LPCWSTR defaultExtension, DWORD bufferLength,
                  LPWSTR buffer, LPWSTR* filePart);

#endif
