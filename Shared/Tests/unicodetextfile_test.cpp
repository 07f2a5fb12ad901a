// The Unicode text file: its layout on disk, reading back, the too-short
// file, the mark test, and the folder getters of this platform.
#include "SharedTestFolder.h"

#include "AssertionProbe.h"
#include "CEUtils.h"
#include "Exception.h"
#include "FileException.h"
#include "TavimoRegPaths.h"
#include "Throws.h"
#include "UnicodeTextFile.h"
#include "VokariRegPaths.h"

namespace {

// Writes and reads line files through CUnicodeTextFile and compares both the text and the raw
// bytes on disk. readAll drives the reader to the end of a file, and assertionAt turns a raised
// assertion into "source:line" text, so a test can name the exact check that went off. The last
// test uses no files: it covers the folder and registry getters.
typedef SharedFolderTest UnicodeTextFileTest;
typedef std::vector<unsigned char> Bytes;

std::vector<std::wstring> readAll(const Zent::CUnicodeString& name) {
  CUnicodeTextFile file(name, CUnicodeTextFile::ReadMode);
  std::vector<std::wstring> lines;
  // The old text shows that ReadLine empties the line even when it returns false at the end.
  Zent::CUnicodeString line = L"stale";
  while (file.ReadLine(line)) lines.push_back(ws(line));
  EXPECT_EQ(L"", ws(line));
  return lines;
}

// Where the call's assertion failed ("source:line"), or "" when it did not.
std::wstring assertionAt(const std::function<void()>& f) {
  ZentTest::AssertionReport report = ZentTest::CatchAssertion(f);
  return report.Raised ? report.SourceFile + L":" + std::to_wstring(report.Line) : L"";
}

TEST_F(UnicodeTextFileTest, WritesMarkAndCrLfLinesAndReadsThemBack) {
  {
    CUnicodeTextFile file(widePath("t.txt"), CUnicodeTextFile::WriteMode, 16);
    // The constructor only stores its arguments; the first WriteLine opens the file.
    EXPECT_FALSE(file.IsOpen());
    file.WriteLine(L"a");
    EXPECT_TRUE(file.IsOpen());
    file.WriteLine(L"b");
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    // A second Close finds no archive and returns at once.
    file.Close();
  }
  EXPECT_EQ((Bytes{0xFF, 0xFE, 0x00, 0x00, 0x61, 0x00, 0x0D, 0x00, 0x0A, 0x00, 0x62, 0x00, 0x0D, 0x00, 0x0A, 0x00}),
            readBytes("t.txt"));
  EXPECT_EQ((std::vector<std::wstring>{L"a", L"b"}), readAll(widePath("t.txt")));
  EXPECT_TRUE(IsUnicodeFile(widePath("t.txt")));
}

TEST_F(UnicodeTextFileTest, LinesBeyondTheBufferAndOutsideTheBasicPlane) {
  std::vector<std::wstring> lines = {L"", std::wstring(5000, L'\x0436'), L"\x1F600 smile", L"last"};
  {
    // The 5000-character line is far longer than this buffer, so it has to pass through in many
    // pieces.
    CUnicodeTextFile file(widePath("long.txt"), CUnicodeTextFile::WriteMode, 100);
    for (const std::wstring& l : lines) file.WriteLine(l.c_str());
  }  // destruction closes and flushes
  EXPECT_EQ(lines, readAll(widePath("long.txt")));
  // The size expected below is 10044: 4 for the mark, 4 for the empty line's CR LF, 10004 for the
  // long line, 20 for the smile line and 12 for the last.
  Bytes bytes = readBytes("long.txt");
  ASSERT_GE(bytes.size(), 12u);
  // The character above U+FFFF is a surrogate pair on disk.
  EXPECT_EQ(4 + 4 + 5002 * 2 + 2 * (2 + 6 + 2) + 6 * 2, static_cast<int>(bytes.size()));
}

TEST_F(UnicodeTextFileTest, ReadsOtherMarksTheFileLayerKnows) {
  // A lone LF ends a line too, a last line without an ending is still returned, and a mark with
  // nothing after it gives no lines.
  struct Case {
    Bytes bytes;
    std::vector<std::wstring> lines;
  } cases[] = {
      {{0xFF, 0xFE, 0x61, 0x00, 0x0A, 0x00, 0x62, 0x00}, {L"a", L"b"}},
      {{0xFE, 0xFF, 0x00, 0x61, 0x00, 0x0D, 0x00, 0x0A, 0x04, 0x36}, {L"a", L"\x0436"}},
      {{0xFF, 0xFE}, {}},
  };
  for (const Case& c : cases) {
    writeBytes("m.txt", c.bytes);
    EXPECT_EQ(c.lines, readAll(widePath("m.txt")));
  }
}

TEST_F(UnicodeTextFileTest, TooShortFilesAreRefusedByName) {
  // Zero bytes and one byte, both below the two that openForReading demands.
  for (const Bytes& bytes : {Bytes{}, Bytes{0xFF}}) {
    writeBytes("short.txt", bytes);
    CUnicodeTextFile file(widePath("short.txt"), CUnicodeTextFile::ReadMode);
    Zent::CUnicodeString line;
    try {
      file.ReadLine(line);
      ADD_FAILURE() << bytes.size();
    } catch (Zent::CCheckException* e) {
      // Messages are told apart by the address of their global object, not by their text.
      EXPECT_EQ(&ERR_UNSUP_NOT_UNICODE_TEXT_FILE, &e->GetMessage());
      ASSERT_EQ(1, e->GetParameterCount());
      EXPECT_EQ(ws(widePath("short.txt")), ws(e->GetParameter(0)));
      // The exception arrives as a pointer, so the handler has to release it.
      e->Delete();
    }
    EXPECT_FALSE(file.IsOpen());
  }
  // A file that does not exist fails earlier, in opening, and so raises a file exception instead
  // of the check error.
  CUnicodeTextFile missing(widePath("none.txt"), CUnicodeTextFile::ReadMode);
  Zent::CUnicodeString line;
  EXPECT_ZENT_THROW(missing.ReadLine(line), Zent::CFileException*);
}

TEST_F(UnicodeTextFileTest, OpeningRules) {
  writeBytes("keep.txt", {1, 2, 3});
  {
    // Write mode touches the disk only on opening, so an object that is never written to leaves
    // the old content alone.
    CUnicodeTextFile unused(widePath("keep.txt"), CUnicodeTextFile::WriteMode);
    unused.Close();
  }
  EXPECT_EQ((Bytes{1, 2, 3}), readBytes("keep.txt"));

  CUnicodeTextFile file(widePath("o.txt"), CUnicodeTextFile::WriteMode);
  file.Open();
  // The 30 is the number handed to the assertion macro in Open, not a physical line, so moving
  // code does not change it.
  EXPECT_EQ(L"Shared/Unsup/UnicodeTextFile:30", assertionAt([&] { file.Open(); }));
  file.WriteLine(L"one");
  file.Close();
  // Opening a write-mode file again starts it anew.
  file.WriteLine(L"two");
  file.Close();
  EXPECT_EQ((std::vector<std::wstring>{L"two"}), readAll(widePath("o.txt")));

  // Mode 2 is neither reading nor writing; the constructor takes it and Open asserts.
  CUnicodeTextFile bad(widePath("bad.txt"), 2);
  EXPECT_EQ(L"Shared/Unsup/UnicodeTextFile:39", assertionAt([&] { bad.Open(); }));
}

TEST_F(UnicodeTextFileTest, MarkTest) {
  // Just the first four bytes count, and the last two of them must be zero: FF FE 41 00 fails
  // although it starts with a UTF-16 mark.
  struct Case {
    Bytes bytes;
    bool expected;
  } cases[] = {
      {{0xFF, 0xFE, 0x00, 0x00}, true},       {{0xFE, 0xFF, 0x00, 0x00, 0x41}, true},
      {{0xFF, 0xFE, 0x41, 0x00}, false},      {{0x00, 0x00, 0xFE, 0xFF}, false},
      {{0xFF, 0xFE, 0x00}, false},            {{}, false},
      {{0xEF, 0xBB, 0xBF, 0x41}, false},
  };
  for (const Case& c : cases) {
    writeBytes("mark.bin", c.bytes);
    EXPECT_EQ(c.expected, IsUnicodeFile(widePath("mark.bin"))) << c.bytes.size();
  }
  EXPECT_ZENT_THROW(IsUnicodeFile(widePath("absent.bin")), Zent::CFileException*);
}

TEST(FolderGettersTest, InstallationFolderIsAnAssertionHere) {
  Zent::CUnicodeString folder = L"x";
  EXPECT_EQ(L"Shared/TavimoRegPaths:77", assertionAt([] { GetModulePath(); }));
  // This holds only while no folder set by RedirectModuleFolder is in force.
  EXPECT_EQ(L"Shared/TavimoRegPaths:77", assertionAt([] { GetModuleFolder(); }));
  EXPECT_EQ(L"Shared/TavimoRegPaths:77", assertionAt([&] { GetProductDir(folder); }));
  EXPECT_EQ(L"Shared/CEUtils:154", assertionAt([] { GetSpecialFolderPath(); }));
  EXPECT_EQ(L"Shared/CEUtils:154", assertionAt([&] { GetProductDefaultDir(folder); }));
  // The text x is gone although both calls failed, so the folder is emptied before the assertion
  // goes off.
  EXPECT_EQ(L"", ws(folder));
  EXPECT_EQ(L"Software\\ZORIM\\Vokari\\2.0", ws(GetVokariRegistryKey()));
  EXPECT_EQ(L"Tavimo.exe", ws(GetProductModuleName()));
}

}  // namespace
