// MultiByteToWideChar and WideCharToMultiByte over the UTF converter and the
// code-page registry.
#include <cerrno>
#include <cstring>
#include <cwchar>

#include "Assert.h"
#include "MemoryManager.h"
#include "MultiByte.h"
#include "UnicodeString.h"
#include "UtfConvertor.h"
#include "ZentString.h"

#define MBYTE_SOURCE "Zentile/Src/posix/MByteToWcharImplStatic"

namespace Zent {

namespace {

const int InsufficientBuffer = 7;

// The output protocol shared by every form: size query, copy with
// terminator, or last error 7.
template <class Char>
int deliver(const Char* result, int length, Char* output, int outputSize) {
  if (outputSize == 0 || output == 0) return length + 1;
  if (outputSize > length) {
    std::memcpy(output, result, length * sizeof(Char));
    output[length] = 0;
    return length;
  }
  errno = InsufficientBuffer;
  return 0;
}

// Up to the first NUL within count (the library's scans, not a loop here).
int byteExtent(const char* source, int count) {
  if (count < 0) return static_cast<int>(std::strlen(source));
  const void* end = std::memchr(source, 0, static_cast<size_t>(count));
  return end ? static_cast<int>(static_cast<const char*>(end) - source) : count;
}

int wideExtent(const wchar_t* source, int count) {
  if (count < 0) return static_cast<int>(wcslen(source));
  const wchar_t* end = std::wmemchr(source, 0, static_cast<size_t>(count));
  return end ? static_cast<int>(end - source) : count;
}

}  // namespace

int ConvertUtf16ToUtf32(const BYTE* source, int byteCount, wchar_t* output, int outputSize,
                        UINT codePage) {
  if (byteCount < 0) {
    byteCount = 0;
    while (source[byteCount] != 0 || source[byteCount + 1] != 0) byteCount += 2;
  }
  ZENT_ASSERT_AT(byteCount % 2 == 0, "ConvertUtf16ToUtf32", MBYTE_SOURCE, 71);
  CMemoryManagerSwitcher processHeap(0);
  int units = byteCount / 2;
  CUtf16Array array;
  array.SetSize(units);
  for (int i = 0; i < units; ++i) {
    BYTE first = source[2 * i], second = source[2 * i + 1];
    array[i] = codePage == 1201 ? static_cast<unsigned short>(first << 8 | second)
                                : static_cast<unsigned short>(second << 8 | first);
  }
  CUnicodeString result;
  ConvertUtf16ToUnicode(array, result);
  return deliver(result.GetText(), result.GetLength(), output, outputSize);
}

int ConvertUtf32ToUtf16(const wchar_t* source, int count, BYTE* output, int outputBytes) {
  if (count < 0) count = static_cast<int>(wcslen(source));
  CMemoryManagerSwitcher processHeap(0);
  CUtf16Array units;
  for (int i = 0; i < count; ++i) {
    unsigned int scalar = static_cast<unsigned int>(source[i]);
    ZENT_ASSERT_AT(scalar <= 0x10FFFF, "ConvertUtf32ToUtf16", MBYTE_SOURCE, 554);
    unsigned short pair[2];
    int n = EncodeScalarToUtf16(scalar, pair);
    for (int k = 0; k < n; ++k) units.Add(pair[k]);
  }
  int total = units.GetSize();
  if (outputBytes == 0 || output == 0) return (total + 1) * 2;
  int written = 0;
  for (; written < total && (written + 1) * 2 <= outputBytes; ++written) {
    output[2 * written] = static_cast<BYTE>(units[written] & 0xFF);
    output[2 * written + 1] = static_cast<BYTE>(units[written] >> 8);
  }
  if (written < total) {
    errno = InsufficientBuffer;
    return 0;
  }
  return total * 2;
}

int ConvertUtf8ToUtf32(const char* source, int byteCount, wchar_t* output, int outputSize) {
  int extent = byteExtent(source, byteCount);
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(source);
  // No more characters than bytes: the answer is made where it is wanted.
  if (outputSize == 0 || output == 0) return DecodeUtf8(bytes, extent, 0, 0) + 1;
  // A smaller buffer: counted first, then written where it is wanted. Every
  // character starts at a byte that is no continuation byte, so when those
  // are fewer than the room the characters fit without the full count.
  if (outputSize <= extent && CountUtf8Starts(bytes, extent) >= outputSize &&
      DecodeUtf8(bytes, extent, 0, 0) >= outputSize) {
    errno = InsufficientBuffer;
    return 0;
  }
  int length = DecodeUtf8(bytes, extent, output, 0);
  output[length] = 0;
  return length;
}

namespace {

// Bytes of the UTF-8 form of n values; values above U+10FFFF and NULs are
// flagged. Without branches, so that the loop runs in vector steps.
#if defined(__x86_64__) && defined(__GLIBC__)
// Wider vector steps where the processor has them (chosen once, at load).
__attribute__((target_clones("avx2", "default")))
#endif
int measureUtf8(const wchar_t* source, int n, unsigned int& outside, unsigned int& nul) {
  int bytes = 0;
  unsigned int above = 0, zero = 0;
  for (int i = 0; i < n; ++i) {
    unsigned int v = static_cast<unsigned int>(source[i]);
    bytes += 1 + (v >= 0x80) + (v >= 0x800) + (v >= 0x10000);
    above |= v > 0x10FFFF;
    zero |= v == 0;
  }
  outside = above;
  nul = zero;
  return bytes;
}

}  // namespace

int ConvertUtf32ToUtf8(const wchar_t* source, int count, char* output, int outputSize) {
  // One pass measures (and, for a counted text, finds whether a NUL ends it
  // sooner), a second writes into the caller's buffer; a value that is no
  // scalar takes the general way, which reports it.
  int extent = count < 0 ? static_cast<int>(wcslen(source)) : count;
  unsigned int outside, nul;
  int bytes = measureUtf8(source, extent, outside, nul);
  if (nul) {
    extent = wideExtent(source, count);
    bytes = measureUtf8(source, extent, outside, nul);
  }
  if (!outside) {
    if (outputSize == 0 || output == 0) return bytes + 1;
    if (outputSize <= bytes) {
      errno = InsufficientBuffer;
      return 0;
    }
    unsigned char* out = reinterpret_cast<unsigned char*>(output);
    for (int i = 0; i < extent; ++i) {
      unsigned int v = static_cast<unsigned int>(source[i]);
      if (v < 0x80) {
        *out++ = static_cast<unsigned char>(v);
      } else if (v < 0x800) {
        out[0] = static_cast<unsigned char>(0xC0 | v >> 6);
        out[1] = static_cast<unsigned char>(0x80 | (v & 0x3F));
        out += 2;
      } else {
        out += EncodeScalarToUtf8(v, out);
      }
    }
    *out = 0;
    return bytes;
  }
  CMemoryManagerSwitcher processHeap(0);
  CString result;
  ConvertUnicodeToUtf8(source, extent, result);
  return deliver(result.GetText(), result.GetLength(), output, outputSize);
}

}  // namespace Zent

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceCount, LPWSTR output,
                        int outputSize) {
  (void)flags;
  ZENT_ASSERT_AT(source != 0, "MultiByteToWideChar", MBYTE_SOURCE, 144);
  ZENT_ASSERT_AT(sourceCount != 0, "MultiByteToWideChar", MBYTE_SOURCE, 145);
  if (codePage == 1200 || codePage == 1201)
    return Zent::ConvertUtf16ToUtf32(reinterpret_cast<const BYTE*>(source), sourceCount, output,
                                     outputSize, codePage);
  if (codePage == CP_UTF8) return Zent::ConvertUtf8ToUtf32(source, sourceCount, output, outputSize);
  // UTF-32 units hold zero bytes: only a NUL of the whole extent ends them.
  bool utf32 = codePage == 12000 || codePage == 12001;
  if (!utf32) {
    // The registry's decoders stop at a NUL byte themselves.
    int count = sourceCount >= 0 ? sourceCount : static_cast<int>(std::strlen(source));
    int direct = Zent::RegistryMultiByteToWide(codePage, reinterpret_cast<const unsigned char*>(source), count,
                                               output, outputSize);
    if (direct >= 0) return direct;
  }
  int extent = utf32 && sourceCount >= 0 ? sourceCount : Zent::byteExtent(source, sourceCount);
  Zent::CMemoryManagerSwitcher processHeap(0);
  Zent::CUnicodeString result;
  Zent::RegistryMultiByteToUnicode(codePage, reinterpret_cast<const unsigned char*>(source), extent,
                                   result);
  return Zent::deliver(result.GetText(), result.GetLength(), output, outputSize);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceCount, LPSTR output,
                        int outputSize, LPCSTR defaultChar, LPBOOL usedDefaultChar) {
  (void)flags;
  (void)defaultChar;  // always the code page's own "?"
  ZENT_ASSERT_AT(source != 0, "WideCharToMultiByte", MBYTE_SOURCE, 195);
  if (codePage == 1200)
    return Zent::ConvertUtf32ToUtf16(source, sourceCount, reinterpret_cast<BYTE*>(output),
                                     output ? outputSize : 0);
  ZENT_ASSERT_AT(codePage != 1201, "WideCharToMultiByte", MBYTE_SOURCE, 212);
  if (codePage == CP_UTF8) return Zent::ConvertUtf32ToUtf8(source, sourceCount, output, outputSize);
  int extent = Zent::wideExtent(source, sourceCount);
  bool usedDefault = false;
  int direct = Zent::RegistryWideToMultiByte(codePage, source, extent, output, outputSize,
                                             usedDefaultChar ? &usedDefault : 0);
  if (direct >= 0) {
    if (usedDefault) *usedDefaultChar = TRUE;
    return direct;
  }
  Zent::CMemoryManagerSwitcher processHeap(0);
  Zent::CString result;
  Zent::RegistryUnicodeToMultiByte(codePage, source, extent, result, usedDefault);
  if (usedDefault && usedDefaultChar) *usedDefaultChar = TRUE;
  if (output && outputSize > 0) std::memset(output, 0, outputSize);
  return Zent::deliver(result.GetText(), result.GetLength(), output, outputSize);
}
