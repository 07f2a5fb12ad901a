// String forms of the code-page translations.
#include "Assert.h"
#include "CodePages.h"

Zent::CUnicodeString TranslateCharToUnicode(const unsigned char* source, int count, unsigned int codePage) {
  ZENT_ASSERT_AT(source != 0, "TranslateCharToUnicode", "LangInfo/SRC/Unicode", 332);
  ZENT_ASSERT_AT(count >= 0, "TranslateCharToUnicode", "LangInfo/SRC/Unicode", 333);
  // Checked ahead of the empty case, so an unsupported code page fails even when there are no
  // bytes.
  ZENT_ASSERT_AT(IsCodePageSupported(codePage), "TranslateCharToUnicode", "LangInfo/SRC/Unicode", 334);
  Zent::CUnicodeString result;
  if (count == 0) return result;
  // Reserves more than is needed, as decoding gives at most one character per byte. SetLength then
  // cuts to what was written, which is shorter when decoding stops at a byte it can't decode.
  wchar_t* buffer = result.GetBuffer(count * static_cast<int>(GetMaxMultiByteLength(codePage)));
  result.SetLength(TranslateCharToUnicode(source, buffer, count, codePage));
  return result;
}

// The stored length is passed on, so the end is not sought by a terminator.
Zent::CUnicodeString TranslateCharStringToUnicode(const Zent::CString& source, unsigned int codePage) {
  return TranslateCharToUnicode(reinterpret_cast<const unsigned char*>(source.GetText()), source.GetLength(),
                                codePage);
}

bool TranslateUnicodeToChar(const Zent::CUnicodeString& source, Zent::CString& output, unsigned int codePage) {
  ZENT_ASSERT_AT(IsCodePageSupported(codePage), "TranslateUnicodeToChar", "LangInfo/SRC/Unicode", 250);
  int length = source.GetLength();
  // Room for the longest form of each character: 10 characters at two bytes each reserve 20.
  char* buffer = output.GetBuffer(length * static_cast<int>(GetMaxMultiByteLength(codePage)));
  bool all = true;
  int written = TranslateUnicodeToCharBytes(source.GetText(), length, reinterpret_cast<unsigned char*>(buffer),
                                            codePage, &all);
  output.SetLength(written);
  // False means that some characters became the page's default character; output is complete in
  // either case.
  return all;
}
