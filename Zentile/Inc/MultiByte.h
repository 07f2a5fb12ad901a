// Win32 conversion between 8-bit text, UTF-16 data and 32-bit wide
// characters. Callers ask for the size with an output size of 0, allocate
// and call again; too small a buffer gives 0 with last error 7.
#ifndef ZENTILE_MULTIBYTE_H
#define ZENTILE_MULTIBYTE_H

#include "WinTypes.h"

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceCount, LPWSTR output,
                        int outputSize);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceCount, LPSTR output,
                        int outputSize, LPCSTR defaultChar, LPBOOL usedDefaultChar);

namespace Zent {

class CString;
class CUnicodeString;

// UTF-16 bytes (little-endian, big-endian for code page 1201) to wide.
int ConvertUtf16ToUtf32(const BYTE* source, int byteCount, wchar_t* output, int outputSize,
                        UINT codePage);
// Wide to UTF-16 little-endian bytes, with surrogate pairs above U+FFFF.
int ConvertUtf32ToUtf16(const wchar_t* source, int count, BYTE* output, int outputBytes);
int ConvertUtf8ToUtf32(const char* source, int byteCount, wchar_t* output, int outputSize);
int ConvertUtf32ToUtf8(const wchar_t* source, int count, char* output, int outputSize);

// The code-page registry behind every other code page.
bool RegistryMultiByteToUnicode(UINT codePage, const unsigned char* bytes, int count,
                                CUnicodeString& output);
bool RegistryUnicodeToMultiByte(UINT codePage, const wchar_t* text, int count, CString& output,
                                bool& usedDefault);
// The same straight into buffers: MultiByteToWideChar and WideCharToMultiByte
// for the registry's pages, or -1 for a page these do not serve (then the
// string forms above do).
int RegistryMultiByteToWide(UINT codePage, const unsigned char* bytes, int count, wchar_t* output, int outputSize);
// usedDefault null: nobody asks whether a character became '?'.
int RegistryWideToMultiByte(UINT codePage, const wchar_t* text, int count, char* output, int outputSize,
                            bool* usedDefault);

// The registry's translations. ToUnicode stops at the first byte that does
// not decode; ToBytes writes all bytes of each character (at most two) and
// clears allEncodable when one became '?'. ToUnicodeInto, where there is one,
// is ToUnicode into a buffer of count characters, or with none only the count.
// CountBytes, where there is one, is the length ToBytes gives, without the
// bytes (allEncodable null: not asked); OneBytePerCharacter says whether that
// length is always count. ToUnicodeAtMost, where there is one, is no less than
// the length ToUnicode gives, and equal to it when every byte decodes.
struct CodePageTranslators {
  CUnicodeString (*ToUnicode)(const unsigned char* bytes, int count, unsigned int codePage);
  int (*ToBytes)(const wchar_t* text, int count, unsigned char* output, unsigned int codePage, bool* allEncodable);
  int (*ToUnicodeInto)(const unsigned char* bytes, int count, wchar_t* output, unsigned int codePage);
  int (*CountBytes)(const wchar_t* text, int count, unsigned int codePage, bool* allEncodable);
  bool (*OneBytePerCharacter)(unsigned int codePage);
  int (*ToUnicodeAtMost)(const unsigned char* bytes, int count, unsigned int codePage);
};

// Puts the registry behind the two functions above; until then only ASCII
// translates. Called while the program loads, before any thread starts.
void InstallCodePageTranslators(const CodePageTranslators& translators);

}  // namespace Zent

#endif
