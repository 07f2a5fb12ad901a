#include "Archive.h"

#include <string>

#include "AssertionProbe.h"
#include "Exception.h"
#include "MemoryFile.h"
#include "TempFolder.h"
#include "gtest/gtest.h"

namespace {

using Zent::CArchive;
using Zent::CMemoryFile;
using Zent::CString;
using Zent::CUnicodeString;

std::string bytesOf(const CMemoryFile& file) {
  return std::string(reinterpret_cast<const char*>(file.GetBuffer()), static_cast<size_t>(file.GetLength()));
}

void fill(CMemoryFile& file, const std::string& bytes) {
  file.Write(bytes.data(), static_cast<int>(bytes.size()));
  file.Seek(0, 0);
}

template <class F>
std::string storeBytes(F body) {
  CMemoryFile file;
  {
    CArchive archive(&file, CArchive::store);
    body(archive);
    archive.Close();
  }
  return bytesOf(file);
}

int fileCause(const std::function<void()>& body) {
  try {
    body();
  } catch (Zent::CFileException* e) {
    int cause = e->GetCause();
    e->Delete();
    return cause;
  }
  return -1;
}

std::string checkText(const std::function<void()>& body) {
  try {
    body();
  } catch (Zent::CCheckException* e) {
    std::string text = Zent::UnicodeToUtf8(e->GetErrorText()).GetText();
    e->Delete();
    return text;
  }
  return "(none)";
}

TEST(Archive, RecordLayouts) {
  struct Case {
    std::function<void(CArchive&)> write;
    std::string bytes;
  } cases[] = {
      {[](CArchive& a) { a.WritePackedCount(254); }, "\xFE"},
      {[](CArchive& a) { a.WritePackedCount(255); }, std::string("\xFF\xFF\0\0\0", 5)},
      {[](CArchive& a) { a.WritePackedCount(300); }, std::string("\xFF\x2C\x01\0\0", 5)},
      {[](CArchive& a) { a << CUnicodeString(L"AB"); }, std::string("\x02" "A\0B\0", 5)},
      // The count is in UTF-16 units: a pair counts two.
      {[](CArchive& a) { a << CUnicodeString(L"a\U0001F600"); }, std::string("\x03" "a\0\x3D\xD8\x00\xDE", 7)},
      {[](CArchive& a) { a.WriteUnicodeString(L"\U0001F600"); }, std::string("\x3D\xD8\x00\xDE", 4)},
      {[](CArchive& a) { a << static_cast<LONGLONG>(1); }, std::string("\x01\0\0\0\0\0\0\0", 8)},
      {[](CArchive& a) { a << static_cast<short>(-2) << 0x01020304; }, std::string("\xFE\xFF\x04\x03\x02\x01", 6)},
      {[](CArchive& a) { a << true << false; }, std::string("\x01\0", 2)},
      {[](CArchive& a) { a << CString("hi"); }, "\x02hi"},
      {[](CArchive& a) { a << CString() << CUnicodeString(); }, std::string("\0\0", 2)},
      {[](CArchive& a) { a.WriteString("ab", true); a.WriteString(CString("c")); }, "ab\r\nc"},
      {[](CArchive& a) { a.WriteUnicodeString(L"x", true); }, std::string("x\0\r\0\n\0", 6)},
      {[](CArchive& a) {
         Zent::CArray<int> values;
         values.Add(7);
         a << values;
       },
       std::string("\x01\0\0\0\x07\0\0\0", 8)},
  };
  for (const Case& c : cases) EXPECT_EQ(storeBytes(c.write), c.bytes);
}

TEST(Archive, ValuesRoundTrip) {
  CMemoryFile file;
  CUnicodeString longText;
  for (int i = 0; i < 300; ++i) longText += static_cast<wchar_t>(L'a' + i % 26);
  CUnicodeString emoji(L"x\U0001F600y\U00020000");
  CString bytes("a\0b", 3);
  {
    CArchive out(&file, CArchive::store);
    out << longText << emoji << bytes << true << static_cast<ULONGLONG>(0x1122334455667788ull) << -5
        << static_cast<unsigned short>(65535);
    out.WritePackedCount(70000);
  }
  EXPECT_EQ(bytesOf(file).substr(0, 5), std::string("\xFF\x2C\x01\0\0", 5));
  file.Seek(0, 0);
  CArchive in(&file, CArchive::load);
  CUnicodeString text;
  CString narrow;
  bool flag = false;
  ULONGLONG big = 0;
  int negative = 0;
  unsigned short word = 0;
  CUnicodeString emojiBack;
  in >> text >> emojiBack >> narrow >> flag >> big >> negative >> word;
  EXPECT_EQ(text, longText);
  EXPECT_EQ(emojiBack, emoji);
  EXPECT_EQ(narrow, bytes);
  EXPECT_TRUE(flag);
  EXPECT_EQ(big, 0x1122334455667788ull);
  EXPECT_EQ(negative, -5);
  EXPECT_EQ(word, 65535);
  EXPECT_EQ(in.ReadPackedCount(), 70000);
  EXPECT_TRUE(in.IsEndOfArchive());
  EXPECT_EQ(fileCause([&] { in >> flag; }), 14);
}

TEST(Archive, BigEndianFilesReverseEveryValue) {
  CMemoryFile file;
  file.SetBigEndian(true);
  {
    CArchive out(&file, CArchive::store);
    out << 0x01020304 << CUnicodeString(L"A");
  }
  EXPECT_EQ(bytesOf(file), std::string("\x01\x02\x03\x04\x01\0A", 7));
  file.Seek(0, 0);
  CArchive in(&file, CArchive::load);
  int value = 0;
  CUnicodeString text;
  in >> value >> text;
  EXPECT_EQ(value, 0x01020304);
  EXPECT_EQ(text, L"A");
}

TEST(Archive, MalformedRecords) {
  struct Case {
    std::string bytes;
    std::function<void(CArchive&)> read;
    std::string error;
  } cases[] = {
      {"\x02", [](CArchive& a) { bool b; a >> b; }, "ERR_BAD_ARCHIVE MSG_MEMORY_FILE"},
      {std::string("\xFF\0\0\0\x80", 5), [](CArchive& a) { CString s; a >> s; }, "ERR_BAD_ARCHIVE MSG_MEMORY_FILE"},
      {std::string("\xFF\0\0\0\x80", 5), [](CArchive& a) { CUnicodeString s; a >> s; }, "ERR_BAD_ARCHIVE MSG_MEMORY_FILE"},
      {std::string("\xFF\xFF\xFF\xFF", 4), [](CArchive& a) { Zent::CArray<int> v; a >> v; }, "ERR_BAD_ARCHIVE MSG_MEMORY_FILE"},
      {std::string("a\0", 2), [](CArchive& a) { CString s; a.ReadLine(s); }, "ERR_BAD_TEXT_FILE MSG_MEMORY_FILE"},
      {std::string("a\0\0\0", 4), [](CArchive& a) { CUnicodeString s; a.ReadUnicodeLine(s); }, "ERR_BAD_TEXT_FILE MSG_MEMORY_FILE"},
  };
  for (const Case& c : cases) {
    CMemoryFile file;
    fill(file, c.bytes);
    CArchive archive(&file, CArchive::load);
    EXPECT_EQ(checkText([&] { c.read(archive); }), c.error);
  }
  // A wide string ends at its first zero character; a short file ends the read.
  CMemoryFile file;
  fill(file, std::string("\x03" "A\0\0\0B\0" "\x05xy", 10));
  CArchive archive(&file, CArchive::load);
  CUnicodeString text;
  archive >> text;
  EXPECT_EQ(text, L"A");
  CString narrow;
  EXPECT_EQ(fileCause([&] { archive >> narrow; }), 14);

  // A damaged count far beyond the file's end is the end of the file, not a
  // huge allocation (nor an overflow of the byte count).
  for (const char* count : {"\xFF\xFF\xFF\xFF\x7F", "\xFF\x00\x00\x00\x40", "\xFF\x01\x00\x00\x40"}) {
    for (int wide = 0; wide < 2; ++wide) {
      CMemoryFile damaged;
      fill(damaged, std::string(count, 5) + "abcd");
      CArchive in(&damaged, CArchive::load);
      CString a;
      CUnicodeString w;
      EXPECT_EQ(fileCause([&] {
                  if (wide)
                    in >> w;
                  else
                    in >> a;
                }),
                14)
          << "wide " << wide;
    }
  }
}

TEST(Archive, ReadLines) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;  // each read that returns true
  } cases[] = {
      {"a\r\nb", {"a", "b"}},
      {"a\rb", {"a", "b"}},
      {"a\n\nb\x0B" "c\x0C", {"a", "", "b", "c"}},
      {"last", {"last"}},
      {"", {}},
      {"\r\n", {""}},
  };
  for (const Case& c : cases) {
    CMemoryFile file;
    fill(file, c.bytes);
    CArchive archive(&file, CArchive::load);
    CString line;
    for (const std::string& expected : c.lines) {
      EXPECT_TRUE(archive.ReadLine(line)) << c.bytes;
      EXPECT_EQ(std::string(line.GetText()), expected) << c.bytes;
    }
    EXPECT_FALSE(archive.ReadLine(line)) << c.bytes;
    EXPECT_TRUE(line.IsEmpty());
  }
  CMemoryFile file;
  fill(file, std::string("o\0k\0\r\0\n\0\x3D\xD8\x00\xDE\r\0z\0", 16));
  CArchive archive(&file, CArchive::load);
  CUnicodeString line;
  EXPECT_TRUE(archive.ReadUnicodeLine(line));
  EXPECT_EQ(line, L"ok");
  EXPECT_TRUE(archive.ReadUnicodeLine(line));
  EXPECT_EQ(line, L"\U0001F600");
  EXPECT_TRUE(archive.ReadUnicodeLine(line));
  EXPECT_EQ(line, L"z");
  EXPECT_FALSE(archive.ReadUnicodeLine(line));
}

TEST(Archive, SeekSkipAndPositions) {
  CMemoryFile file;
  std::string data;
  for (int i = 0; i < 10000; ++i) data += static_cast<char>('0' + i % 10);
  fill(file, data);
  {
    CArchive in(&file, CArchive::load);
    char buffer[8];
    in.Read(buffer, 3);
    EXPECT_EQ(in.GetPosition(), 3);
    EXPECT_EQ(in.Seek(0, 2), 10000);
    EXPECT_EQ(fileCause([&] { in.Seek(1, 1); }), 9);
    EXPECT_EQ(fileCause([&] { in.Seek(-1, 0); }), 9);
    EXPECT_EQ(in.Seek(5005, 0), 5005);
    in.Read(buffer, 2);
    EXPECT_EQ(std::string(buffer, 2), "56");
    in.Skip(3);  // inside the buffer
    in.Read(buffer, 1);
    EXPECT_EQ(buffer[0], '0');
    in.Skip(4095);  // beyond it
    EXPECT_EQ(in.GetPosition(), 9106);
    in.Read(buffer, 1);
    EXPECT_EQ(buffer[0], '6');
    EXPECT_EQ(in.peek(buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "78");
    EXPECT_EQ(in.GetPosition(), 9107);
    EXPECT_EQ(fileCause([&] { in.Skip(894); }), 14);
    in.Close();
    // The file stands at the archive position after a load.
    EXPECT_EQ(file.GetPosition(), 9107);
  }
  // Storing: a backward seek rewrites bytes in place, the file keeps its
  // length, and skipped bytes that were never written read back as zeros.
  CMemoryFile out;
  {
    CArchive a(&out, CArchive::store);
    a.WriteString("abcdef");
    EXPECT_EQ(a.Seek(2, 0), 2);
    a.WriteString("X");
    EXPECT_EQ(a.GetPosition(), 3);
    EXPECT_EQ(a.Seek(0, 2), 6);
    a.Skip(2);
    a.WriteString("!");
    a.Close();
  }
  EXPECT_EQ(bytesOf(out), std::string("abXdef\0\0!", 9));
  EXPECT_EQ(out.GetPosition(), 9);

  // Stale bytes from an earlier use of the buffer never leak into a skip.
  CMemoryFile stale;
  {
    CArchive a(&stale, CArchive::store);
    std::string junk(4096, 'J');
    a.Write(junk.data(), 4096);
    a.Flush();
    a.Skip(3);
    a.WriteString("e");
  }
  EXPECT_EQ(bytesOf(stale).substr(4096), std::string("\0\0\0e", 4));
}

TEST(Archive, LargeTransfersGoStraightToTheFile) {
  CMemoryFile file;
  std::string big(20000, 'z');
  big[19999] = 'E';
  {
    CArchive out(&file, CArchive::store);
    out.WriteString("hd");
    out.Write(big.data(), static_cast<int>(big.size()));
    out.WriteString("tl");
  }
  EXPECT_EQ(file.GetLength(), 20004);
  file.Seek(0, 0);
  CArchive in(&file, CArchive::load, 8192);
  EXPECT_EQ(in.GetBufferSize(), 8192);
  std::string back(20004, ' ');
  in.Read(&back[0], 2);
  in.Read(&back[2], 20000);
  in.Read(&back[20002], 2);
  EXPECT_EQ(back, "hd" + big + "tl");
  EXPECT_EQ(fileCause([&] { in.Read(&back[0], 9000); }), 14);
  EXPECT_NE(ZentTest::FailedAssertion([&] { in.Write("x", 1); }), "");
  EXPECT_NE(ZentTest::FailedAssertion([&] { in.Skip(-1); }), "");
}

TEST(Archive, StartsWhereTheFileStands) {
  CMemoryFile file;
  fill(file, "HEADER");
  file.Seek(6, 0);
  {
    CArchive out(&file, CArchive::store);
    out << 5;
    EXPECT_EQ(out.GetPosition(), 4);
    EXPECT_EQ(out.Seek(0, 0), 0);  // the archive's own start
    out << 6;
  }
  EXPECT_EQ(bytesOf(file), std::string("HEADER\x06\0\0\0", 10));
}

}  // namespace

namespace {

// The same positions over a disk file, whose descriptor really moves.
TEST(Archive, OverADiskFile) {
  ZentTest::TempFolder dir;
  Zent::CUnicodeString name = dir.Wide("a");
  {
    Zent::CFile file(name, Zent::CFile::OF_Create | Zent::CFile::OF_ReadWrite);
    file.Write("PREFIX", 6);
    CArchive out(&file, CArchive::store);
    out << 1 << CUnicodeString(L"two");
    out.WriteString("line one", true);
    out.WriteString("line two");
    EXPECT_EQ(out.Seek(0, 0), 0);
    out << 7;
    out.Close();
    EXPECT_EQ(file.GetPosition(), 10);  // the archive position, not the end
    EXPECT_EQ(file.GetLength(), 6 + 4 + 7 + 18);
  }
  Zent::CFile file(name, Zent::CFile::OF_Read);
  file.Seek(6, 0);
  CArchive in(&file, CArchive::load);
  int first = 0;
  CUnicodeString text;
  in >> first >> text;
  EXPECT_EQ(first, 7);
  EXPECT_EQ(text, L"two");
  CString line;
  EXPECT_TRUE(in.ReadLine(line));
  EXPECT_EQ(std::string(line.GetText()), "line one");
  EXPECT_FALSE(in.IsEndOfArchive());
  EXPECT_EQ(in.Seek(-8, 2), 21);
  EXPECT_TRUE(in.ReadLine(line));
  EXPECT_EQ(std::string(line.GetText()), "line two");
  EXPECT_TRUE(in.IsEndOfArchive());
  EXPECT_FALSE(in.ReadLine(line));
  EXPECT_EQ(in.Seek(4, 0), 4);
  in.Close();
  EXPECT_EQ(file.GetPosition(), 10);
}

}  // namespace
