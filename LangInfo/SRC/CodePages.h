// The code-page registry: the registered single- and double-byte code pages,
// their kinds, and translation between their bytes and Unicode code points.
#ifndef LANGINFO_CODEPAGES_H
#define LANGINFO_CODEPAGES_H

#include "MessageNames.h"
#include "UnicodeString.h"
#include "ZentString.h"

// Kinds of a code page, as in the language table.
enum ECodePageKind {
  CPK_Ansi = 0,
  CPK_Oem = 1,
  CPK_Macintosh = 2,
  CPK_Iso = 3,
  CPK_Other = 4,
};

bool IsCodePageSupported(unsigned int codePage);

// True when the registered code page is of the kind; kinds from 32 up are never set.
bool CheckCodePageType(unsigned int codePage, unsigned int kind);

// 1 or 2.
unsigned int GetMaxMultiByteLength(unsigned int codePage);

// The registry's texts of a code page: its English name and its display-name
// message.
const char* GetCodePageEnglishName(unsigned int codePage);
const Zent::CMessageName& GetCodePageDisplayName(unsigned int codePage);

// The Windows character-set identifier of a registered code page.
unsigned int GetCodePageCharset(unsigned int codePage);

// Bytes to code points. Stops at the first byte that does not decode (a NUL
// included) and at a lead byte without its trail byte; returns the number of
// code points written, at most count.
int TranslateCharToUnicode(const unsigned char* source, wchar_t* output, int count, unsigned int codePage);
// The same with the checks of the string form, and with output null only the
// count; output must hold count code points.
int TranslateCharToUnicodeInto(const unsigned char* source, int count, wchar_t* output, unsigned int codePage);
// No fewer code points than TranslateCharToUnicode gives for these bytes, and
// exactly as many when all of them decode; faster than counting them.
int CountCharToUnicodeAtMost(const unsigned char* source, int count, unsigned int codePage);

// Code points to exactly count bytes, one per character; a character that is
// not encodable in one byte becomes '?' and makes the result false.
bool TranslateUnicodeToChar(const wchar_t* source, unsigned char* output, int count, unsigned int codePage);

// Code points to bytes, all bytes of each character (one or two); output must
// hold count * GetMaxMultiByteLength bytes. Returns the number of bytes
// written; *allEncodable is false when some character became '?'. This is the
// core of the string form.
int TranslateUnicodeToCharBytes(const wchar_t* source, int count, unsigned char* output, unsigned int codePage,
                                bool* allEncodable);

// The number of bytes TranslateUnicodeToCharBytes writes for the same text,
// without writing them; *allEncodable as there. With allEncodable null a page
// of one byte per character answers without reading the text.
int CountUnicodeToCharBytes(const wchar_t* source, int count, unsigned int codePage, bool* allEncodable);

// True when every character takes one byte on the page (then
// TranslateUnicodeToCharBytes writes exactly count bytes).
bool EncodesOneBytePerCharacter(unsigned int codePage);

// String forms. The string is reserved for count times the maximum bytes per
// character and translated with the buffer forms above.
Zent::CUnicodeString TranslateCharToUnicode(const unsigned char* source, int count, unsigned int codePage);
Zent::CUnicodeString TranslateCharStringToUnicode(const Zent::CString& source, unsigned int codePage);
// All bytes of every character (two on a double-byte page); '?' for what is
// not encodable, and then false.
bool TranslateUnicodeToChar(const Zent::CUnicodeString& source, Zent::CString& output, unsigned int codePage);

#endif
