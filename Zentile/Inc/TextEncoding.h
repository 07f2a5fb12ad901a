// The text encodings of files, their byte-order marks, and UTF-32: the form
// of Unicode beside those of the UTF converter.
#ifndef ZENTILE_TEXTENCODING_H
#define ZENTILE_TEXTENCODING_H

namespace Zent {

class CUnicodeString;

enum {
  TE_FileDefault = 1,  // argument only: the encoding stored in the file
  TE_CodePage = 2,
  TE_Utf8 = 3,
  TE_Utf16 = 4,
  TE_Utf32 = 5
};

// The encoding whose byte-order mark starts head (count bytes, the first
// four of them looked at): TE_Utf32, TE_Utf8 or TE_Utf16 in that order, so
// UTF-16 text that starts with U+0000 reads as UTF-32; TE_CodePage without
// a mark. bigEndian is set for the UTF-16 and UTF-32 marks only.
int DetectByteOrderMark(const unsigned char* head, int count, bool& bigEndian);

// The byte-order mark of an encoding: its length (0 for TE_CodePage), and
// its bytes in bytes.
int GetByteOrderMark(int encoding, bool bigEndian, const unsigned char*& bytes);

// Whole 4-byte units up to the first that is no Unicode scalar value;
// returns the number of characters.
int ConvertUtf32ToUnicode(const unsigned char* bytes, int count, bool bigEndian, CUnicodeString& output);
// The 4-byte unit of a character's value as it is.
void EncodeUtf32Unit(unsigned int value, bool bigEndian, unsigned char* out4);

}  // namespace Zent

#endif
