/*
 * Checks an archive that packs numbers and strings into a file through a buffer, mostly over
 * memory files. Storing tests write through an archive, let Close or the destructor empty the
 * buffer, and only then compare the file's raw bytes. Loading tests put the file at the wanted
 * place first, since an archive starts where its file stands, and then read the values back.
 * Failures arrive as thrown pointers, which two helpers turn into plain values to compare. The
 * later tests build the expected bytes with their own small encoder, so the archive is not
 * measured against itself.
 */
#include "Archive.h"

#include <algorithm>
#include <string>
#include <vector>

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

// Built from pointer and length because the records contain zero bytes.
std::string bytesOf(const CMemoryFile& file) {
  return std::string(reinterpret_cast<const char*>(file.GetBuffer()), static_cast<size_t>(file.GetLength()));
}

// Leaves the file at its start, since writing moved it to the end and an archive opened there
// would find nothing to read.
void fill(CMemoryFile& file, const std::string& bytes) {
  file.Write(bytes.data(), static_cast<int>(bytes.size()));
  file.Seek(0, 0);
}

// Runs body on a storing archive and returns what reached the file. The bytes are taken after
// Close, because until then some may still be in the archive's buffer.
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

// The cause of the file exception that body throws, or -1 when it throws none. Other exceptions
// pass through and fail the test.
int fileCause(const std::function<void()>& body) {
  try {
    body();
  } catch (Zent::CFileException* e) {
    // The cause is copied out first, as the exception object is gone after Delete.
    int cause = e->GetCause();
    e->Delete();
    return cause;
  }
  return -1;
}

// Like fileCause, for the check exceptions raised by malformed data: their text as UTF-8, or
// "(none)" when body returns normally.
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

// A packed count up to 254 is one byte. From 255 on it is the marker 0xFF and four bytes, low byte
// first: 300 is 0x12C, so FF 2C 01 00 00. 255 needs the long form because its single byte would be
// the marker.
TEST(Archive, RecordLayouts) {
  struct Case {
    std::function<void(CArchive&)> write;
    // Expected bytes with zeros in them need an explicit length. Some literals are split after a
    // hex escape, since in "\x02A" the A would be taken as a further hex digit.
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
         // An array starts with a plain four-byte count, not a packed one, so one element gives 01
         // 00 00 00 before its value.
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
  // 300 characters need the five-byte count, which is checked below at the head of the file.
  for (int i = 0; i < 300; ++i) longText += static_cast<wchar_t>(L'a' + i % 26);
  // Both characters beyond U+FFFF are stored as two units each and must come back as one
  // character.
  CUnicodeString emoji(L"x\U0001F600y\U00020000");
  // A zero inside a byte string is data: its length comes from the count, and reading does not
  // stop there as it does for wide strings.
  CString bytes("a\0b", 3);
  {
    CArchive out(&file, CArchive::store);
    out << longText << emoji << bytes << true << static_cast<ULONGLONG>(0x1122334455667788ull) << -5
        << static_cast<unsigned short>(65535);
    // No Close here: the archive's destructor at the end of the block writes out the buffer.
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
  // Reading past the end throws a file exception with cause 14, the value expected throughout
  // these tests when data runs out.
  EXPECT_EQ(fileCause([&] { in >> flag; }), 14);
}

// The byte order belongs to the file, and both archives take it from there. The seven bytes are
// the integer with its high byte first, the one-byte count, and the unit 00 41.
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

// Each input is long enough to be read but holds a value that is not allowed: a bool other than 0
// or 1, a count that is negative as an int (0x80000000, or -1 for the array), or a zero character
// within a text line.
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
  // The count is 3, so all three units are consumed although the text ends at the zero after A.
  // Only then does the next read meet the count 5, with just two bytes behind it.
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
    // The counts are 0x7FFFFFFF, 0x40000000 and 0x40000001, followed by four bytes of data.
    // Doubled for two-byte units, each exceeds the largest 32-bit int; 0x40000001 times 4 would
    // even wrap to 4, so a check on the wrapped product could wrongly pass.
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

// CR LF, CR, LF, 0x0B and 0x0C each end one line. An end at the very end of the file starts no
// further line, so "\r\n" gives a single empty one, while a last line without an end still counts.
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
    // At the end the read returns false and empties the string, so the previous line is not left
    // in it.
    EXPECT_FALSE(archive.ReadLine(line)) << c.bytes;
    EXPECT_TRUE(line.IsEmpty());
  }
  CMemoryFile file;
  // The same rules on UTF-16 units: CR LF after "ok" is one line end, the surrogate pair becomes
  // one character, and the lone CR ends its line.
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
  // Each byte is the last digit of its offset, so a byte read tells where it came from: offset
  // 9106 holds '6'.
  for (int i = 0; i < 10000; ++i) data += static_cast<char>('0' + i % 10);
  fill(file, data);
  {
    CArchive in(&file, CArchive::load);
    char buffer[8];
    in.Read(buffer, 3);
    EXPECT_EQ(in.GetPosition(), 3);
    EXPECT_EQ(in.Seek(0, 2), 10000);
    // Both targets are outside the file, at 10001 and -1. The seek is refused with cause 9.
    EXPECT_EQ(fileCause([&] { in.Seek(1, 1); }), 9);
    EXPECT_EQ(fileCause([&] { in.Seek(-1, 0); }), 9);
    EXPECT_EQ(in.Seek(5005, 0), 5005);
    in.Read(buffer, 2);
    // Position 5007 after these two bytes; skipping 3 reaches 5010, whose digit is 0.
    EXPECT_EQ(std::string(buffer, 2), "56");
    in.Skip(3);  // inside the buffer
    in.Read(buffer, 1);
    EXPECT_EQ(buffer[0], '0');
    // From 5011 this lands on 9106, past what a 4096-byte buffer can still hold.
    in.Skip(4095);  // beyond it
    EXPECT_EQ(in.GetPosition(), 9106);
    in.Read(buffer, 1);
    EXPECT_EQ(buffer[0], '6');
    // Peeking copies the bytes at 9107 and 9108 without moving on.
    EXPECT_EQ(in.peek(buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "78");
    EXPECT_EQ(in.GetPosition(), 9107);
    // 9107 + 894 is 10001, one past the end. The failed skip leaves the position alone, as the
    // check after Close shows.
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
    // The end is the furthest byte written, 6, and not the position 3 where the archive stands
    // after the X.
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
  // A distinct last byte shows that the end of the large block arrives in the right place.
  big[19999] = 'E';
  {
    CArchive out(&file, CArchive::store);
    out.WriteString("hd");
    // More than the buffer holds, and written between two small pieces. The "hd" still waiting in
    // the buffer must reach the file first, or the order would be wrong.
    out.Write(big.data(), static_cast<int>(big.size()));
    out.WriteString("tl");
  }
  EXPECT_EQ(file.GetLength(), 20004);
  file.Seek(0, 0);
  CArchive in(&file, CArchive::load, 8192);
  EXPECT_EQ(in.GetBufferSize(), 8192);
  std::string back(20004, ' ');
  in.Read(&back[0], 2);
  // Starts with what the buffer already holds after the two-byte read, then continues with the
  // rest from the file.
  in.Read(&back[2], 20000);
  in.Read(&back[20002], 2);
  EXPECT_EQ(back, "hd" + big + "tl");
  EXPECT_EQ(fileCause([&] { in.Read(&back[0], 9000); }), 14);
  // Writing to a loading archive and skipping backwards are caller errors, reported by assertion
  // and not by a file exception.
  EXPECT_NE(ZentTest::FailedAssertion([&] { in.Write("x", 1); }), "");
  EXPECT_NE(ZentTest::FailedAssertion([&] { in.Skip(-1); }), "");
}

// Archive positions count from where the file stood when the archive was made. Position 0 is file
// offset 6 here, so the second value replaces the first and the header stays.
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
    // Four bytes for the integer, then seven for the text: a count byte and three two-byte units.
    out << 1 << CUnicodeString(L"two");
    out.WriteString("line one", true);
    out.WriteString("line two");
    // Back to the archive's start at file offset 6, so the 7 overwrites the 1 and leaves the
    // archive at 4, which is file offset 10.
    EXPECT_EQ(out.Seek(0, 0), 0);
    out << 7;
    out.Close();
    EXPECT_EQ(file.GetPosition(), 10);  // the archive position, not the end
    // Prefix, integer and text, then 18 bytes for the two lines: 8 + 2 for the line end + 8.
    EXPECT_EQ(file.GetLength(), 6 + 4 + 7 + 18);
  }
  Zent::CFile file(name, Zent::CFile::OF_Read);
  // The loading archive must begin behind the prefix, like the one that stored.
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
  // The archive part is 4 + 7 + 18 = 29 bytes long; 8 back from its end is 21, the start of "line
  // two".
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

namespace {

// A memory file that records the size of every read and write it is asked for.
class RecordingFile : public CMemoryFile {
 public:
  std::vector<int> reads, writes;
  int Read(void* buffer, int count) override {
    // Notes the size asked for, not the size returned, so a short read at the end of the file
    // still shows the full request.
    reads.push_back(count);
    return CMemoryFile::Read(buffer, count);
  }
  void Write(const void* buffer, int count) override {
    writes.push_back(count);
    CMemoryFile::Write(buffer, count);
  }
};

// One value to store, in a form independent of the archive. Count and Int use number, the strings
// use text; for Narrow each character of text stands for one byte from 0 to 255.
struct Record {
  enum Kind { Count, Wide, Narrow, Int } kind;
  unsigned number;
  std::wstring text;
};

// The record layouts, byte by byte, in the file's order (a wide string's
// units too); and what reading them gives back.
void putValue(std::string& out, unsigned value, bool bigEndian) {
  // Takes the bytes from the top down for big-endian and from the bottom up otherwise; the cast
  // keeps the low eight bits. 300 gives 00 00 01 2C or 2C 01 00 00.
  for (int i = 0; i < 4; ++i) out += static_cast<char>(value >> (8 * (bigEndian ? 3 - i : i)));
}

// Up to 254 a single byte that no byte order affects; from 255 on the marker 0xFF and the whole
// value in the file's order.
void putCount(std::string& out, unsigned value, bool bigEndian) {
  if (value <= 254) {
    out += static_cast<char>(value);
    return;
  }
  out += '\xFF';
  putValue(out, value, bigEndian);
}

std::vector<unsigned> unitsOf(const std::wstring& text) {
  std::vector<unsigned> units;
  for (wchar_t c : text) {
    unsigned v = static_cast<unsigned>(c);
    if (v >= 0x10000 && v <= 0x10FFFF) {
      // For U+1F600 the difference is 0xF600: its upper bits give 0xD83D, its low ten bits 0xDE00.
      units.push_back(0xD800 + ((v - 0x10000) >> 10));
      units.push_back(0xDC00 + ((v - 0x10000) & 0x3FF));
    } else {
      // A lone surrogate passes unchanged, and 0x110041 is cut to 0x0041.
      units.push_back(v & 0xFFFF);  // beyond U+10FFFF: the low 16 bits
    }
  }
  return units;
}

// Builds the whole expected file from the records without using the archive.
std::string layout(const std::vector<Record>& records, bool bigEndian) {
  std::string out;
  for (const Record& r : records) {
    if (r.kind == Record::Count) putCount(out, r.number, bigEndian);
    if (r.kind == Record::Int) putValue(out, r.number, bigEndian);
    if (r.kind == Record::Narrow) {
      putCount(out, static_cast<unsigned>(r.text.size()), bigEndian);
      for (wchar_t c : r.text) out += static_cast<char>(c);
    }
    if (r.kind == Record::Wide) {
      const std::vector<unsigned> units = unitsOf(r.text);
      // The count is of units, so a character stored as a pair adds two to it.
      putCount(out, static_cast<unsigned>(units.size()), bigEndian);
      for (unsigned u : units) {
        out += static_cast<char>(bigEndian ? u >> 8 : u);
        out += static_cast<char>(bigEndian ? u : u >> 8);
      }
    }
  }
  return out;
}

// A wide string read back: its units, a high and a low surrogate combined
// (also two lone ones that meet), up to the first zero.
std::wstring readBack(const std::wstring& text) {
  const std::vector<unsigned> units = unitsOf(text);
  std::wstring out;
  // Stops at the first zero, although the stored record goes on; a reader must still consume the
  // units behind it.
  for (size_t i = 0; i < units.size() && units[i] != 0; ++i) {
    unsigned c = units[i];
    // The units decide, not the characters they came from: 0xD800 followed by a separate 0xDC05
    // comes back as the one character U+10005.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    out += static_cast<wchar_t>(c);
  }
  return out;
}

// A fixed seed gives the same records on every run, so a failure can be repeated. The low eight
// bits of each step are dropped because they repeat after short cycles in this kind of generator.
std::vector<Record> randomRecords(uint32_t seed, int n) {
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  // Chosen around the change of form between 254 and 255, up to the largest count that is still
  // positive as an int.
  const unsigned counts[] = {0, 1, 4, 254, 255, 300, 65535, 70000, 0x7FFFFFFF};
  // ASCII, Cyrillic, lone surrogates, a pair's character, beyond U+10FFFF,
  // a zero.
  const wchar_t letters[] = {L'a', L'z', 0x416, 0xFFFF, 0xD800, 0xDC05, 0x1F600, 0x10FFFF, 0x110041, 0};
  std::vector<Record> records;
  for (int i = 0; i < n; ++i) {
    Record r;
    r.kind = static_cast<Record::Kind>(next() % 4);
    r.number = r.kind == Record::Int ? next() : counts[next() % 9];
    if (r.kind == Record::Wide || r.kind == Record::Narrow) {
      // Mostly short texts, some longer than the decoder's piece (256 units).
      int length = next() % 8 == 0 ? static_cast<int>(next() % 400) : static_cast<int>(next() % 12);
      // Half of the wide texts have zeros and characters beyond U+FFFF replaced by q, so every
      // character is a single unit. The others mix everything, which brings pairs and early ends.
      bool plain = next() % 2 == 0;
      for (int k = 0; k < length; ++k) {
        if (r.kind == Record::Narrow) {
          r.text += static_cast<wchar_t>(next() % 256);
        } else {
          wchar_t c = letters[next() % 10];
          r.text += plain && (c == 0 || static_cast<unsigned>(c) > 0xFFFF) ? L'q' : c;
        }
      }
    }
    records.push_back(r);
  }
  return records;
}

// Records of every kind, many of them across the edges of the 4 KiB buffer,
// in both byte orders: the bytes of the record table, the values back, and
// the file sees whole buffers, in order.
TEST(Archive, RecordsAcrossBufferEdgesKeepTheirLayout) {
  for (bool bigEndian : {false, true}) {
    const std::vector<Record> records = randomRecords(bigEndian ? 11 : 7, 6000);
    const std::string want = layout(records, bigEndian);
    RecordingFile file;
    file.SetBigEndian(bigEndian);
    {
      CArchive out(&file, CArchive::store);
      for (const Record& r : records) {
        if (r.kind == Record::Count) out.WritePackedCount(r.number);
        if (r.kind == Record::Int) out << r.number;
        if (r.kind == Record::Wide) {
          // Zeros inside the text included.
          CUnicodeString text;
          // The characters are copied straight into the buffer and the length is set afterwards,
          // so zeros inside the text do not cut it short.
          std::copy(r.text.begin(), r.text.end(), text.GetBuffer(static_cast<int>(r.text.size())));
          text.SetLength(static_cast<int>(r.text.size()));
          out << text;
        }
        if (r.kind == Record::Narrow) {
          std::string bytes;
          for (wchar_t c : r.text) bytes += static_cast<char>(c);
          out << CString(bytes.data(), static_cast<int>(bytes.size()));
        }
      }
      out.Close();
    }
    ASSERT_EQ(bytesOf(file), want) << "big-endian " << bigEndian;
    // Every write but the last must be one full buffer, which also holds for records that straddle
    // an edge.
    for (size_t i = 0; i + 1 < file.writes.size(); ++i) ASSERT_EQ(file.writes[i], 4096) << i;
    // The last write is what remains after the whole buffers. For a total that divides evenly by
    // 4096 this expected value would be 0, so it depends on the seeds and the record count.
    ASSERT_EQ(file.writes.back(), static_cast<int>(want.size() % 4096));

    file.Seek(0, 0);
    CArchive in(&file, CArchive::load);
    CUnicodeString wide;
    CString narrow;
    // Mismatches are summed up, each comparison adding 0 or 1, so that one wrong record does not
    // print thousands of failures.
    int wrong = 0;
    for (const Record& r : records) {
      if (r.kind == Record::Count) wrong += in.ReadPackedCount() != static_cast<int>(r.number);
      if (r.kind == Record::Int) {
        unsigned value = 0;
        in >> value;
        wrong += value != r.number;
      }
      if (r.kind == Record::Wide) {
        in >> wide;
        // Compared by length and not as a terminated string, so extra characters after a zero
        // would be noticed.
        wrong += std::wstring(wide.GetText(), wide.GetLength()) != readBack(r.text);
      }
      if (r.kind == Record::Narrow) {
        in >> narrow;
        std::string bytes;
        for (wchar_t c : r.text) bytes += static_cast<char>(c);
        wrong += std::string(narrow.GetText(), narrow.GetLength()) != bytes;
      }
    }
    EXPECT_EQ(wrong, 0) << "big-endian " << bigEndian;
    EXPECT_TRUE(in.IsEndOfArchive());
    // Refills of the whole buffer; the one that meets the end asks for the
    // rest of it once more.
    for (size_t i = 0; i + 1 < file.reads.size(); ++i) ASSERT_EQ(file.reads[i], 4096) << i;
    // If the last refill delivers 1000 bytes, for instance, the archive asks once more for the
    // missing 3096 and learns that the file has ended.
    ASSERT_EQ(file.reads.back(), 4096 - static_cast<int>(want.size() % 4096));
  }
}

// Records written over earlier bytes after a backward seek replace just
// their own bytes: the archive keeps its length and the bytes after them.
TEST(Archive, RecordsRewrittenInPlace) {
  // Each record is written at position 1 over "abcdefghij". The count 7 replaces only the b; the
  // others take five bytes, b to f, and must leave "ghij" as it was.
  struct Case {
    std::function<void(CArchive&)> write;
    std::string bytes;
  } cases[] = {
      {[](CArchive& a) { a.WritePackedCount(7); }, "a\x07" "cdefghij"},
      {[](CArchive& a) { a.WritePackedCount(300); }, std::string("a\xFF\x2C\x01\0\0ghij", 10)},
      {[](CArchive& a) { a << CUnicodeString(L"AB"); }, std::string("a\x02" "A\0B\0ghij", 10)},
      {[](CArchive& a) { a << CUnicodeString(L"\U0001F600"); }, std::string("a\x02\x3D\xD8\x00\xDEghij", 10)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(storeBytes([&](CArchive& a) {
                a.WriteString("abcdefghij");
                a.Seek(1, 0);
                c.write(a);
                // Seeking to the end shows that the length is still 10, although the last write
                // ended before it.
                EXPECT_EQ(a.Seek(0, 2), 10);
              }),
              c.bytes);
  }
}

// The text read into a string has the capacity a new buffer for its count
// gets, whatever the string held before; a copy of the old text keeps it.
TEST(Archive, ATextReadIsANewTextOfItsCount) {
  // Every length is read over every other and over itself, 225 pairs in all, so the old text is at
  // times longer, at times shorter and at times equal.
  const int counts[] = {1, 4, 5, 12, 13, 28, 29, 60, 61, 124, 125, 200, 256, 257, 300};
  for (int before : counts) {
    for (int count : counts) {
      CMemoryFile file;
      {
        CArchive out(&file, CArchive::store);
        out << CUnicodeString(L'b', before) << CUnicodeString(L'n', count);
      }
      file.Seek(0, 0);
      CArchive in(&file, CArchive::load);
      CUnicodeString text;
      in >> text;
      CUnicodeString kept;
      // With a second string sharing the old text, the next read must not write into that text.
      // For even counts there is no such copy, so the string holds its text alone.
      if (count % 2) kept = text;  // shared with a copy for odd counts
      in >> text;
      CUnicodeString fresh;
      // A new string asked for the same count supplies the expected capacity, so the test does not
      // fix the growth steps as numbers.
      fresh.GetBuffer(count);
      EXPECT_EQ(text, CUnicodeString(L'n', count));
      EXPECT_EQ(text.GetCapacity(), fresh.GetCapacity()) << before << " then " << count;
      if (count % 2) {
        EXPECT_EQ(kept, CUnicodeString(L'b', before));
      }
    }
  }
}

}  // namespace
