// Checks CFile against real files in a temporary folder, and CMemoryFile for the byte layout of
// each text encoding. Most tests cross two routes: bytes put down by TempFolder are read through
// CFile, and what CFile writes is compared as raw bytes. Failures come in two kinds: causeOf turns
// a thrown file exception into its cause number, while FailedAssertion returns the text of a
// failed assertion. The tests for a full disk and for denied access run their body through
// RunLimited or RunUnprivileged, and the body reports by returning a bool. The macro must precede
// the system headers to give 64-bit file offsets.
#define _FILE_OFFSET_BITS 64
#include "File.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "AssertionProbe.h"
#include "FileApi.h"
#include "MemoryFile.h"
#include "TempFolder.h"
#include "ZentString.h"
#include "gtest/gtest.h"

namespace {

using Zent::CFile;
using Zent::CFileException;
using Zent::CUnicodeString;
using ZentTest::TempFolder;

// The cause and text of the file exception body throws, or -1.
int causeOf(const std::function<void()>& body, CUnicodeString* text = 0) {
  try {
    body();
  } catch (CFileException* e) {
    // Cause and text are copied out before Delete, because the exception is thrown by pointer and
    // is gone afterwards.
    int cause = e->GetCause();
    if (text) *text = e->GetErrorText();
    e->Delete();
    return cause;
  }
  // Reached only when body returned normally. An exception of another type is not caught here and
  // fails the calling test.
  return -1;
}

TEST(File, ReadTextByMark) {
  TempFolder dir;
  struct Case {
    // Built with an explicit length where it holds zero bytes, since a plain literal would end at
    // the first one. The literals are split after \xFE because a following A would otherwise be
    // read as one more hex digit of the escape.
    std::string bytes;
    UINT codePage;
    const wchar_t* text;
  } cases[] = {
      {"", 1252, L""},
      {"\xFF\xFE", 1252, L""},
      {std::string("\xFF\xFE" "A\0\0\0B\0", 8), 1252, L"A B"},  // the zero character becomes a space
      {std::string("\xFE\xFF\0A", 4), 1252, L"A"},
      {"ab", 65001, L"ab"},  // too short for a mark: the caller's code page
      {"q", 1252, L"q"},
      {"\xC3\xA9t\xC3\xA9", 65001, L"\u00e9t\u00e9"},
      {std::string("\xFF\xFE\0\0" "A\0\0\0\x00\xF6\x01\0", 12), 1252, L"A\U0001F600"},
      {std::string("\0\0\xFE\xFF\0\0\0B", 8), 1252, L"B"},
      // UTF-32 decodes as every decoder does: up to the first unit that is no character.
      {std::string("\xFF\xFE\0\0" "A\0\0\0\0\0\0\0B\0\0\0", 16), 1252, L"A B"},
      {std::string("\xFF\xFE\0\0" "A\0\0\0\0\0\x11\0" "B\0\0\0", 16), 1252, L"A"},
      {std::string("\xFF\xFE" "A\0\x3D\xD8\x00\xDE", 8), 1252, L"A\U0001F600"},
  };
  for (const Case& c : cases) {
    dir.Write("t", c.bytes);
    // The std::string on one side makes this a comparison of contents; two char pointers would be
    // compared by address.
    EXPECT_EQ(Zent::UnicodeToUtf8(CFile::ReadText(dir.Wide("t"), c.codePage)).GetText(),
              std::string(Zent::UnicodeToUtf8(c.text).GetText()))
        << c.bytes;
  }
  dir.Write("u8", "\xEF\xBB\xBFxyz");
  // ReadText does not accept a UTF-8 mark: it fails an assertion. Unmarked UTF-8 bytes, as in the
  // table, decode through code page 65001.
  EXPECT_NE(ZentTest::FailedAssertion([&] { CFile::ReadText(dir.Wide("u8"), 1252); }), "");
}

TEST(File, WriteTextFileWritesUtf16WithItsMark) {
  TempFolder dir;
  CFile::WriteTextFile(dir.Wide("w"), L"AB");
  EXPECT_EQ(dir.Read("w"), std::string("\xFF\xFE" "A\0B\0", 6));
  // Above U+FFFF a surrogate pair, which reading combines again.
  CFile::WriteTextFile(dir.Wide("w"), L"\u0416\U0001F600");
  // U+1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, give the unit D83D and its lower
  // ten, 0x200, give DE00; each is stored low byte first.
  EXPECT_EQ(dir.Read("w"), std::string("\xFF\xFE\x16\x04\x3D\xD8\x00\xDE", 8));
  EXPECT_EQ(CFile::ReadText(dir.Wide("w"), 1252), L"\u0416\U0001F600");
  CFile::WriteTextFile(dir.Wide("w"), L"x\u00e9");
  EXPECT_EQ(CFile::ReadText(dir.Wide("w"), 1252), L"x\u00e9");

  Zent::CArray<CUnicodeString> lines;
  lines.Add(L"one");
  lines.Add(L"two");
  CFile::WriteTextLines(dir.Wide("l"), lines);
  // The line break stands between lines, not after the last: 2 bytes of mark, 6 for "one", 4 for
  // the break and 6 for "two" make 18.
  EXPECT_EQ(dir.Read("l"), std::string("\xFF\xFE" "o\0n\0e\0\r\0\n\0t\0w\0o\0", 18));
}

TEST(File, WritingInEachEncoding) {
  struct Case {
    int encoding;
    bool bigEndian;
    std::string bytes;  // mark, then "A\u00e9"
  } cases[] = {
      {Zent::TE_Utf8, false, "\xEF\xBB\xBF" "A\xC3\xA9"},
      {Zent::TE_Utf16, false, std::string("\xFF\xFE" "A\0\xE9\0", 6)},
      {Zent::TE_Utf16, true, std::string("\xFE\xFF\0A\0\xE9", 6)},
      {Zent::TE_Utf32, false, std::string("\xFF\xFE\0\0" "A\0\0\0\xE9\0\0\0", 12)},
      {Zent::TE_Utf32, true, std::string("\0\0\xFE\xFF\0\0\0A\0\0\0\xE9", 12)},
  };
  for (const Case& c : cases) {
    Zent::CMemoryFile file;
    // Mark and text are separate steps; WriteText alone puts no mark in front, as the surrogate
    // check after the loop shows.
    file.WriteByteOrderMark(c.encoding, c.bigEndian);
    file.WriteText(L"A\u00e9", c.encoding, c.bigEndian);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.GetBuffer()), static_cast<size_t>(file.GetLength())),
              c.bytes)
        << c.encoding << c.bigEndian;
    // The mark is recognised again, from the file itself.
    file.SetTextEncoding(Zent::TE_CodePage);
    // The encoding was just set back to the code page, so a match below can only come from the
    // bytes in the file.
    file.DetectTextEncoding();
    EXPECT_EQ(file.GetTextEncoding(), c.encoding);
    EXPECT_EQ(file.IsBigEndian(), c.bigEndian);
    file.SeekToTextBegin();
    // The text begins right after the mark, which takes 2, 3 or 4 bytes depending on the encoding.
    EXPECT_EQ(file.GetPosition(), static_cast<LONGLONG>(c.encoding == Zent::TE_Utf16 ? 2 : c.encoding == Zent::TE_Utf8 ? 3 : 4));
    // The length is counted in characters and follows from the size only for UTF-16 and UTF-32: (6
    // - 2) / 2 and (12 - 4) / 4 are both 2. UTF-8 characters vary in width, so the answer is -1.
    EXPECT_EQ(file.CalcTextLength(), c.encoding == Zent::TE_Utf8 ? -1 : 2);
  }
  Zent::CMemoryFile pairs;
  pairs.WriteText(L"\U00010437", Zent::TE_Utf16, true);
  // U+10437 less 0x10000 is 0x437: the upper ten bits are 1, giving D801, and the lower ten are
  // 0x37, giving DC37. Big-endian order stores the high byte of each unit first.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pairs.GetBuffer()), 4), "\xD8\x01\xDC\x37");
  // A UTF-16 text that starts with U+0000 reads as a UTF-32 mark.
  Zent::CMemoryFile file;
  const BYTE head[4] = {0xFF, 0xFE, 0, 0};
  file.DetectTextEncoding(head, 4);
  EXPECT_EQ(file.GetTextEncoding(), Zent::TE_Utf32);
  // One byte is too short for any mark. The result falls back to the code page and replaces the
  // UTF-32 answer of the call before.
  file.DetectTextEncoding(head, 1);
  EXPECT_EQ(file.GetTextEncoding(), Zent::TE_CodePage);
}

TEST(File, OpenFlagsAndErrors) {
  TempFolder dir;
  CUnicodeString text;
  EXPECT_EQ(causeOf([&] { CFile f(dir.Wide("missing"), CFile::OF_Read | CFile::OF_ShareDenyWrite); }, &text), 3);
  EXPECT_EQ(text, L"ERR_FILE_BAD_PATH " + dir.Wide("missing"));

  {
    CFile f(dir.Wide("n"), CFile::OF_Create | CFile::OF_Write);
    f.Write("hello", 5);
    EXPECT_EQ(f.GetLength(), 5);
    EXPECT_EQ(f.GetFileName(), dir.Wide("n"));
    EXPECT_EQ(f.GetDisplayName(), dir.Wide("n"));
  }
  EXPECT_EQ(dir.Read("n"), "hello");
  {
    // OF_NoTruncate changes OF_Create only for a file that exists: its content stays. Without
    // OF_Create it does not make a missing file, as the "n2" case below shows.
    CFile f(dir.Wide("n"), CFile::OF_Create | CFile::OF_NoTruncate | CFile::OF_ReadWrite);
    EXPECT_EQ(f.GetLength(), 5);  // kept
    // Origin 2 counts from the end, so the next write appends.
    f.Seek(0, 2);
    f.Write("!", 1);
  }
  EXPECT_EQ(dir.Read("n"), "hello!");
  {
    CFile f(dir.Wide("n"), CFile::OF_Create | CFile::OF_Write);
    EXPECT_EQ(f.GetLength(), 0);  // truncated
  }
  EXPECT_EQ(causeOf([&] { CFile f(dir.Wide("n2"), CFile::OF_NoTruncate | CFile::OF_Write); }), 3);

  CFile f;
  // A bad access or share mode is a caller's error and fails an assertion that names the argument,
  // instead of throwing a file exception. The object stays closed and can be opened afterwards.
  EXPECT_EQ(ZentTest::FailedAssertion([&] { f.Open(dir.Wide("n"), 3); }).substr(0, 10), "AccessMode");
  EXPECT_EQ(ZentTest::FailedAssertion([&] { f.Open(dir.Wide("n"), 0x50); }).substr(0, 9), "ShareMode");
  EXPECT_FALSE(f.IsOpen());
  f.Open(dir.Wide("n"), CFile::OF_Read);
  // An open object must be closed before it is opened again.
  EXPECT_NE(ZentTest::FailedAssertion([&] { f.Open(dir.Wide("n"), CFile::OF_Read); }), "");
  char buffer[4];
  EXPECT_EQ(causeOf([&] { f.Write("x", 1); }), 1);  // EBADF: a read-only handle
  f.Close();
  EXPECT_TRUE(f.GetFileName().IsEmpty());
  // Count 0 never touches the (closed) handle.
  EXPECT_EQ(f.Read(buffer, 0), 0);
  f.Write(buffer, 0);
  EXPECT_NE(ZentTest::FailedAssertion([&] { f.Read(buffer, 1); }), "");
  f.Close();  // closing a closed file does nothing
  f.Abort();
}

TEST(File, ReadSeekLengthAndExactReads) {
  TempFolder dir;
  dir.Write("f", "0123456789");
  CFile f(dir.Wide("f"), CFile::OF_ReadWrite);
  char buffer[16] = {0};
  EXPECT_EQ(f.Read(buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "0123");
  EXPECT_EQ(f.GetPosition(), 4);
  // Seek returns the new position from the start: 10 - 2 is 8.
  EXPECT_EQ(f.Seek(-2, 2), 8);
  // Read returns what is left, here 2 of the 16 asked, and then 0 at the end of the file. Neither
  // is an error, unlike in ReadExactly below.
  EXPECT_EQ(f.Read(buffer, 16), 2);
  EXPECT_EQ(f.Read(buffer, 16), 0);
  EXPECT_EQ(causeOf([&] { f.Seek(-100, 1); }), 1);  // EINVAL
  f.Seek(0, 0);
  // One byte more than the file holds: an incomplete ReadExactly throws cause 14.
  EXPECT_EQ(causeOf([&] { f.ReadExactly(buffer, 11); }), 14);
  f.SetLength(3);
  // SetLength also moves the position to the new end. Growing again to 6 fills the gap with zero
  // bytes, which the raw read after closing confirms.
  EXPECT_EQ(f.GetPosition(), 3);
  EXPECT_EQ(f.GetLength(), 3);
  f.SetLength(6);
  EXPECT_EQ(f.GetLength32(), 6);
  f.Flush();

  Zent::CFileStatus status;
  f.GetStatus(status);
  EXPECT_EQ(status.m_size, 6);
  EXPECT_EQ(status.m_attribute, static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(status.m_szFullName, dir.Wide("f"));
  f.Close();
  EXPECT_EQ(dir.Read("f"), std::string("012\0\0\0", 6));

  Zent::CFileStatus named;
  CFile::GetStatus(dir.Wide("f"), named);
  EXPECT_EQ(named.m_size, 6);
  // The status by path must agree with the one taken through the open handle, as nothing is
  // written in between.
  EXPECT_EQ(named.m_mtime, status.m_mtime);
  EXPECT_FALSE(named.m_mtime.IsNull());
  EXPECT_EQ(causeOf([&] { CFile::GetStatus(dir.Wide("nothing"), named); }), 3);
}

TEST(File, WriteReportsAFullDisk) {
  TempFolder dir;
  EXPECT_TRUE(ZentTest::RunLimited(
      [&] {
        CFile f(dir.Wide("big"), CFile::OF_Create | CFile::OF_Write);
        f.Write("12345", 5);
        std::string block(10000, 'x');
        CUnicodeString text;
        // After the first 5 bytes only 4091 of the 10000 fit under the 4096 limit. The partial
        // write must end in an exception that names the file, not in a silent short count.
        int cause = causeOf([&] { f.Write(block.data(), static_cast<int>(block.size())); }, &text);
        return cause == 1 && text == L"ERR_FILE_GENERIC " + dir.Wide("big");
      },
      false, 4096));
  // The bytes that fitted are there; nothing claimed success for the rest.
  EXPECT_EQ(dir.Read("big").size(), 4096u);
}

TEST(File, WrapsAnOpenHandle) {
  TempFolder dir;
  dir.Write("h", "abc");
  HANDLE h = CreateFileA(dir.File("h").c_str(), GENERIC_READ, 0, 0, OPEN_EXISTING, 0, 0);
  CFile f(h);
  EXPECT_TRUE(f.IsOpen());
  // A wrapped handle brings no path, so the name is empty, while the length still comes from the
  // handle itself.
  EXPECT_TRUE(f.GetFileName().IsEmpty());
  EXPECT_EQ(f.GetLength(), 3);
  f.Abort();
  EXPECT_FALSE(f.IsOpen());
}

TEST(File, AccessDeniedForAnUnprivilegedUser) {
  TempFolder dir;
  dir.Write("secret", "s");
  // Only the owner may read the file, so the open below must fail for the unprivileged user.
  chmod(dir.File("secret").c_str(), 0600);
  EXPECT_TRUE(ZentTest::RunUnprivileged([&] {
    // EACCES is above the errno values the table maps, so it is generic.
    try {
      CFile f(dir.Wide("secret"), CFile::OF_Read);
    } catch (CFileException* e) {
      bool ok = e->GetCause() == 1 && e->GetOsError() == EACCES;
      e->Delete();
      return ok;
    }
    // Reached only when the open succeeded, which is the failing outcome.
    return false;
  }));
}

}  // namespace
