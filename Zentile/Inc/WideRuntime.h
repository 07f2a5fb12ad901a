// The library's own wide-character C runtime for 32-bit wchar_t text.
// The functions with C-standard names live in namespace Zent so that they
// never interpose on the C library's symbols of the same name in the host
// process; the Microsoft and Win32 names are global like the rest of the
// Win32 emulation.
#ifndef ZENTILE_WIDERUNTIME_H
#define ZENTILE_WIDERUNTIME_H

#include <cstdarg>
#include <ctime>

#include "WinTypes.h"

namespace Zent {

size_t wcslen(const wchar_t* s);
wchar_t* wcscpy(wchar_t* dst, const wchar_t* src);
wchar_t* wcscat(wchar_t* dst, const wchar_t* src);
wchar_t* wcsncpy(wchar_t* dst, const wchar_t* src, size_t n);
const wchar_t* wcschr(const wchar_t* s, wchar_t c);
int wcscmp(const wchar_t* a, const wchar_t* b);
int wcsncmp(const wchar_t* a, const wchar_t* b, size_t n);
size_t wcscspn(const wchar_t* s, const wchar_t* set);
size_t wcsspn(const wchar_t* s, const wchar_t* set);
const wchar_t* wcspbrk(const wchar_t* s, const wchar_t* set);
const wchar_t* wcsstr(const wchar_t* s, const wchar_t* sub);

// Both take the unsigned 32-bit range; wcstol returns the same bits signed.
unsigned long wcstoul(const wchar_t* s, wchar_t** end, int base);
long wcstol(const wchar_t* s, wchar_t** end, int base);

// First character of the upper-case form under the system default language.
wchar_t towupper(wchar_t c);
// As the integer conversions use it: bidirectional kind below 7.
bool iswalpha(wchar_t c);

// Formatting through the 8-bit C functions; the 8-bit side is UTF-8 both
// ways. "%s" takes 8-bit text, "%S" (and "%ls") wide text. The result is the
// length of the whole 8-bit text, or -1.
int vswprintf(wchar_t* buffer, size_t count, const wchar_t* format, va_list arguments);
int swprintf(wchar_t* buffer, size_t count, const wchar_t* format, ...);
// vswprintf that leaves the buffer past the text's terminator as it was.
int FormatWideV(wchar_t* buffer, size_t count, const wchar_t* format, va_list arguments);
size_t wcsftime(wchar_t* buffer, size_t count, const wchar_t* format, const struct tm* time);

// printf-style formatting into 8-bit text without any dependence on the
// process locale: wide-string arguments are encoded as UTF-8 by the library
// itself and numbers use the C locale's '.'. Same result as vsnprintf.
int FormatUtf8(char* buffer, size_t count, const char* format, va_list arguments);

}  // namespace Zent

wchar_t* _ui64tow(ULONGLONG value, wchar_t* buffer, int radix);
wchar_t* _i64tow(LONGLONG value, wchar_t* buffer, int radix);
char* _ui64toa(ULONGLONG value, char* buffer, int radix);

// Russian case map, first character of each mapped form.
DWORD CharLowerBuffW(LPWSTR buffer, DWORD count);
DWORD CharUpperBuffW(LPWSTR buffer, DWORD count);
LPWSTR CharLowerW(LPWSTR string);
LPWSTR CharUpperW(LPWSTR string);
int WcCompareNoCase(const wchar_t* a, const wchar_t* b, int n);

#endif
