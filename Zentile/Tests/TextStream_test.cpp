/*
 * Checks the exact bytes a text stream produces for each encoding, over a file and over an
 * archive, and that a stream without a target writes to standard error. The file cases share one
 * helper, which writes the same text by the wide or the narrow call and reads the file back, so
 * both routes are held to one expected result.
 */
#include "TextStream.h"

#include <gtest/gtest.h>

#include <string>

#include "Archive.h"
#include "AssertionProbe.h"
#include "File.h"
#include "MemoryFile.h"
#include "TempFolder.h"

using Zent::CFile;
using Zent::CTextStream;
using Zent::CUnicodeString;
using ZentTest::TempFolder;

namespace {

std::string written(int encoding, const std::string& initial, bool wide) {
  TempFolder dir;
  dir.Write("out.txt", initial);
  // OF_NoTruncate keeps the initial bytes, and the seek to the end makes the position non-zero
  // exactly when there are any; that position decides whether a mark is written.
  CFile file(dir.Wide("out.txt"), CFile::OF_ReadWrite | CFile::OF_NoTruncate);
  file.Seek(0, 2);
  if (!initial.empty()) file.SetTextEncoding(Zent::TE_Utf16);
  CTextStream stream(&file, encoding);
  if (wide) {
    stream.writeString(L"A\u00e9");
    stream.writeString(L"b");
  } else {
    stream.Write(Zent::CString("A\xe9"));
    stream.Write(Zent::CString("b"));
  }
  file.Close();
  return dir.Read("out.txt");
}

}  // namespace

// The lengths are the mark plus three characters: 2 + 3 * 2 = 8 for encoding 2, 4 + 3 * 4 = 16 for
// encoding 4. The literals are split before b because b is a hex digit and would join the escape.
TEST(TextStream, MarksAndEncodingsOfFiles) {
  struct {
    int encoding;
    const char* bytes;
    int length;
  } cases[] = {
      {0, "A\xe9" "b", 3},
      {1, "\xEF\xBB\xBF" "A\xC3\xA9" "b", 7},
      {2, "\xFF\xFE" "A\0\xE9\0b\0", 8},
      {3, "\xFE\xFF" "\0A\0\xE9\0b", 8},
      {4, "\xFF\xFE\0\0" "A\0\0\0\xE9\0\0\0b\0\0\0", 16},
      {5, "\0\0\xFE\xFF" "\0\0\0A\0\0\0\xE9\0\0\0b", 16},
  };
  for (const auto& c : cases) {
    // The length is given because the wider encodings contain zero bytes, where a plain C string
    // would end.
    std::string expected(c.bytes, c.length);
    EXPECT_EQ(written(c.encoding, "", true), expected) << c.encoding;
    EXPECT_EQ(written(c.encoding, "", false), expected) << c.encoding;
  }
  // Appending at a non-zero position writes no mark.
  std::string initial("\xFF\xFE" "x\0", 4);
  EXPECT_EQ(written(2, initial, true), initial + std::string("A\0\xE9\0b\0", 6));
}

TEST(TextStream, Archives) {
  Zent::CMemoryFile memory;
  {
    Zent::CArchive archive(&memory, Zent::CArchive::store);
    CTextStream stream(&archive, CTextStream::EncodingUtf16);
    stream.writeString(L"hi");
    archive.Close();
  }
  // Two bytes of mark and two for each of the two letters.
  ASSERT_EQ(memory.GetLength(), 6);
  memory.Seek(0, 0);
  unsigned char bytes[6];
  memory.Read(bytes, 6);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 6), std::string("\xFF\xFEh\0i\0", 6));

  Zent::CMemoryFile other;
  Zent::CArchive archive(&other, Zent::CArchive::store);
  CTextStream utf8(&archive, CTextStream::EncodingUtf8);
  // Over an archive the UTF-8 stream asserts on writing. The final length of 3 shows that it left
  // neither a mark nor text, only the 8-bit "raw".
  EXPECT_ASSERTION(utf8.writeString(L"x"));
  CTextStream plain(&archive, CTextStream::Encoding8Bit);
  plain.Write(Zent::CString("raw"));
  archive.Close();
  EXPECT_EQ(other.GetLength(), 3);
}

TEST(TextStream, StandardErrorOutput) {
  testing::internal::CaptureStderr();
  CTextStream wide(CTextStream::EncodingUtf16);
  wide.writeString(L"wide text");
  CTextStream narrow(CTextStream::Encoding8Bit);
  narrow.Write(Zent::CString("narrow text"));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("wide text"), std::string::npos) << err;
  EXPECT_NE(err.find("narrow text"), std::string::npos) << err;
}
