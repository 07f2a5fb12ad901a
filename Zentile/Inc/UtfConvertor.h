// Conversion between Unicode scalar values and their UTF-8 and UTF-16 forms,
// one scalar at a time and for whole strings.
#ifndef ZENTILE_UTFCONVERTOR_H
#define ZENTILE_UTFCONVERTOR_H

#include "WinTypes.h"

namespace Zent {

class CString;
class CUnicodeString;
template <class T, class Allocator>
class CArray;
struct CurrentMemoryManager;

typedef CArray<unsigned short, CurrentMemoryManager> CUtf16Array;

// One sequence from the start of bytes; count is the number of bytes available
// on entry and the sequence length on success.
bool convertUtf8ToScalarValue(const unsigned char* bytes, int& count, unsigned int& scalar);
// Appends the UTF-8 form of a scalar (at most U+10FFFF).
void convertScalarValueToUtf8(unsigned int scalar, CString& output);
// One scalar from 16-bit units; count as above.
bool convertUtf16ToScalarValue(const unsigned short* units, int& count, unsigned int& scalar);
// Appends one or two units.
void convertScalarValueToUtf16(unsigned int scalar, CUtf16Array& output);
// Reverses the bytes inside each unit; byteLength must be a multiple of unitSize.
void changeStringByteOrder(void* buffer, int byteLength, int unitSize);

// Raw forms behind the two encoders: write the sequence, return its length.
int EncodeScalarToUtf8(unsigned int scalar, unsigned char* out4);
// Decodes count bytes of UTF-8 up to the first ill-formed sequence into out
// (null: only counting); gives the characters, and in consumed the bytes
// taken.
int DecodeUtf8(const unsigned char* bytes, int count, wchar_t* out, int* consumed);
// The bytes that are no continuation bytes (80..BF): no fewer than the
// characters DecodeUtf8 gives.
int CountUtf8Starts(const unsigned char* bytes, int count);
int EncodeScalarToUtf16(unsigned int scalar, unsigned short* out2);

// String level. Decoders stop silently at the first ill-formed or truncated
// sequence and return the input consumed; encoders stop at the first 0
// character and return the characters encoded.
int ConvertUtf8ToUnicode(const CString& input, CUnicodeString& output);
int ConvertUtf8ToUnicode(const unsigned char* bytes, int count, CUnicodeString& output);
int ConvertUnicodeToUtf8(const CUnicodeString& input, CString& output);
int ConvertUnicodeToUtf8(const wchar_t* text, int length, CString& output);
int ConvertUtf16ToUnicode(const CUtf16Array& input, CUnicodeString& output);
int ConvertUtf16ToUnicode(const unsigned short* units, int count, CUnicodeString& output);
int ConvertUnicodeToUtf16(const CUnicodeString& input, CUtf16Array& output);
void SwapUnicodeStringByteOrder(CUnicodeString& text);

}  // namespace Zent

#endif
