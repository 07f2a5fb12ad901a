// Exercises Win32-style file calls on top of POSIX descriptors and compares their results with
// what the system itself reports through read, stat, errno and the file contents. Tests work in a
// TempFolder and mostly open files through openA, then use fdOf to reach the descriptor inside the
// handle and close it. Tables of cases cover open modes, creation rules, name patterns and
// permissions; the longer tests carry one file position or one set of files from step to step, so
// their order matters. The macro has to come before the first system header to make off_t 64 bits
// wide where it would otherwise be 32.
#define _FILE_OFFSET_BITS 64
#include "FileApi.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "AssertionProbe.h"
#include "Kernel32.h"
#include "TempFolder.h"
#include "ZentString.h"
#include "gtest/gtest.h"

namespace {

using ZentTest::TempFolder;

// The handle value is the descriptor number itself, so casting through the pointer-sized integer
// recovers it. INVALID_HANDLE_VALUE becomes -1.
int fdOf(HANDLE h) { return static_cast<int>(reinterpret_cast<LONG_PTR>(h)); }

// Share mode, security and template are passed as 0. The caller owns the returned handle and
// closes it with close(fdOf(h)).
HANDLE openA(const std::string& path, DWORD access, DWORD disposition, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
  return CreateFileA(path.c_str(), access, 0, 0, disposition, attributes, 0);
}

TEST(FileApi, AccessGivesTheOpenMode) {
  TempFolder dir;
  dir.Write("f", "xyz");
  struct Case {
    DWORD access;
    bool reads;
    bool writes;
  } cases[] = {
      {GENERIC_READ, true, false},
      {GENERIC_WRITE, true, true},  // write alone also reads
      {GENERIC_READ | GENERIC_WRITE, true, true},
      {GENERIC_ALL, true, true},
      {0, true, false},
  };
  for (const Case& c : cases) {
    HANDLE h = openA(dir.File("f"), c.access, OPEN_EXISTING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << c.access;
    char byte = 0;
    // A descriptor without the needed access makes read or write return -1, which compares unequal
    // to 1. When both work, byte 0 is read and byte 1 overwritten, so the file stays 3 bytes long
    // for the next case.
    EXPECT_EQ(read(fdOf(h), &byte, 1) == 1, c.reads) << std::hex << c.access;
    EXPECT_EQ(write(fdOf(h), "w", 1) == 1, c.writes) << std::hex << c.access;
    close(fdOf(h));
  }
}

// The dispositions 0 and 6 lie just outside the valid range of 1 to 5. They must fail with EINVAL
// and have no side effect: an existing file keeps "old" and a missing one is not created.
TEST(FileApi, CreationDispositions) {
  TempFolder dir;
  struct Case {
    DWORD disposition;
    bool exists;
    bool opens;
    int error;
    const char* contentAfter;  // null: no file afterwards
  } cases[] = {
      {CREATE_NEW, true, false, EEXIST, "old"},
      {CREATE_NEW, false, true, 0, ""},
      {CREATE_ALWAYS, true, true, 0, ""},
      {OPEN_EXISTING, true, true, 0, "old"},
      {OPEN_EXISTING, false, false, ENOENT, 0},
      {OPEN_ALWAYS, true, true, 0, "old"},
      {OPEN_ALWAYS, false, true, 0, ""},
      {TRUNCATE_EXISTING, true, true, 0, ""},
      {0, true, false, EINVAL, "old"},
      {6, false, false, EINVAL, 0},
  };
  for (const Case& c : cases) {
    std::string path = dir.File("f");
    // Removes what the previous case left, so that c.exists alone decides the starting state.
    unlink(path.c_str());
    if (c.exists) dir.Write("f", "old");
    // Must follow the unlink, which sets ENOENT when there was nothing to remove and could pass
    // for the error of the open.
    errno = 0;
    HANDLE h = openA(path, GENERIC_READ | GENERIC_WRITE, c.disposition);
    SCOPED_TRACE(testing::Message() << "disposition " << c.disposition << " exists " << c.exists);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
    // errno has a meaning only after a failure, so the error column is not compared for cases that
    // open.
    if (!c.opens) {
      EXPECT_EQ(errno, c.error);
    }
    if (h != INVALID_HANDLE_VALUE) close(fdOf(h));
    if (c.contentAfter)
      EXPECT_EQ(dir.Read("f"), c.contentAfter);
    else
      EXPECT_FALSE(dir.Exists("f"));
  }
}

TEST(FileApi, ReadOnlyAttributeCreatesAReadOnlyFileAndMisuseAsserts) {
  TempFolder dir;
  // The read-only attribute governs later opens; the call that creates the file still returns a
  // writable handle.
  HANDLE h = openA(dir.File("ro"), GENERIC_WRITE, CREATE_NEW, FILE_ATTRIBUTE_READONLY);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  close(fdOf(h));
  struct stat st;
  ASSERT_EQ(stat(dir.File("ro").c_str(), &st), 0);
  // 0222 covers the write bits of owner, group and others.
  EXPECT_EQ(st.st_mode & 0222, 0u);

  EXPECT_EQ(ZentTest::FailedAssertion([&] {
              openA(dir.File("o"), GENERIC_READ, CREATE_ALWAYS, FILE_FLAG_OVERLAPPED);
            }),
            "CreateFileA (Zentile/Src/android/Kernel32:720)");
  char buffer[4];
  DWORD n = 0;
  // Four bytes are no real OVERLAPPED. The pointer just has to be non-null, because the calls are
  // expected to stop at their assertion.
  OVERLAPPED* overlapped = reinterpret_cast<OVERLAPPED*>(buffer);
  EXPECT_EQ(ZentTest::FailedAssertion([&] { ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, 0, &n, overlapped); }),
            "ReadFile (Zentile/Src/android/Kernel32:1018)");
  EXPECT_EQ(ZentTest::FailedAssertion([&] { WriteFile(GetStdHandle(STD_ERROR_HANDLE), buffer, 0, &n, overlapped); }),
            "WriteFile (Zentile/Src/android/Kernel32:982)");
  EXPECT_EQ(ZentTest::FailedAssertion([&] { GetFileSize(INVALID_HANDLE_VALUE, 0); }),
            "GetFileSize (Zentile/Src/android/Kernel32:1072)");
}

// The steps share one file position. Writing gives 11 bytes, seeking goes to 6, reading 5 bytes
// goes to 11, then -3 from the end gives 8 and -2 from there gives 6. The refused seek leaves it
// at 6, which is where SetEndOfFile cuts.
TEST(FileApi, ReadWriteSeekAndTruncate) {
  TempFolder dir;
  HANDLE h = openA(dir.File("f"), GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  EXPECT_TRUE(WriteFile(h, "hello world", 11, &n, 0));
  EXPECT_EQ(n, 11u);
  // The incoming 7 is not used as the upper half of the distance: the seek lands on 6, and the
  // variable comes back as 0.
  LONG high = 7;
  EXPECT_EQ(SetFilePointer(h, 6, &high, FILE_BEGIN), 6u);
  EXPECT_EQ(high, 0);
  // Zeroed so that the 5 bytes read form a terminated string for the comparison.
  char buffer[16] = {0};
  EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &n, 0));
  EXPECT_EQ(n, 5u);
  EXPECT_STREQ(buffer, "world");
  EXPECT_EQ(SetFilePointer(h, -3, 0, FILE_END), 8u);
  EXPECT_EQ(SetFilePointer(h, -2, 0, FILE_CURRENT), 6u);
  // 6 - 100 would lie before the start of the file, so the seek fails.
  EXPECT_EQ(SetFilePointer(h, -100, 0, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_TRUE(SetEndOfFile(h));
  DWORD sizeHigh = 9;
  EXPECT_EQ(GetFileSize(h, &sizeHigh), 6u);
  EXPECT_EQ(sizeHigh, 0u);
  EXPECT_TRUE(FlushFileBuffers(h));
  FILETIME creation, access, write;
  EXPECT_TRUE(GetFileTime(h, &creation, &access, &write));
  struct stat st;
  ASSERT_EQ(fstat(fdOf(h), &st), 0);
  // File times count units of 100 ns from 1601, so the Unix seconds are multiplied by 10000000 and
  // shifted by the distance to 1970. An st_mtime of 1 gives 116444736010000000. Fractions of a
  // second are not carried over.
  ULONGLONG expected = static_cast<ULONGLONG>(st.st_mtime) * 10000000ull + 116444736000000000ull;
  EXPECT_EQ((static_cast<ULONGLONG>(write.dwHighDateTime) << 32) | write.dwLowDateTime, expected);
  // From here on h holds a closed descriptor, which is what makes the calls below fail. Opening a
  // file in between could reuse the number and spoil that.
  close(fdOf(h));

  // A failing call leaves the out count alone.
  n = 77;
  EXPECT_FALSE(ReadFile(h, buffer, 4, &n, 0));
  EXPECT_FALSE(WriteFile(h, buffer, 4, &n, 0));
  EXPECT_EQ(n, 77u);
  EXPECT_FALSE(FlushFileBuffers(INVALID_HANDLE_VALUE));
  EXPECT_FALSE(SetEndOfFile(INVALID_HANDLE_VALUE));
  EXPECT_FALSE(GetFileTime(h, &creation, 0, 0));
}

TEST(FileApi, SizeOfAFileBeyondFourGigabytesIsItsLowPart) {
  TempFolder dir;
  HANDLE h = openA(dir.File("big"), GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // 5 * 2^30 is 0x140000000. Its low 32 bits are 0x40000000, and the high part is expected as 0,
  // not 1. Extending with ftruncate leaves a hole, so the data need not fill the disk.
  if (ftruncate(fdOf(h), 5LL << 30) != 0) {
    close(fdOf(h));
    GTEST_SKIP() << "no sparse files here";
  }
  DWORD high = 5;
  EXPECT_EQ(GetFileSize(h, &high), 0x40000000u);
  EXPECT_EQ(high, 0u);
  close(fdOf(h));
}

TEST(FileApi, AttributesAndStandardHandles) {
  TempFolder dir;
  dir.Write("plain", "x");
  EXPECT_EQ(GetFileAttributesA(dir.File("plain").c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesA(dir.Path().c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  // Masked because other attribute bits may accompany the device bit.
  EXPECT_EQ(GetFileAttributesA("/dev/null") & FILE_ATTRIBUTE_DEVICE, static_cast<DWORD>(FILE_ATTRIBUTE_DEVICE));
  EXPECT_EQ(GetFileAttributesW(dir.Wide("missing")), INVALID_FILE_ATTRIBUTES);
  // 0444 has no write bit for owner, group or others, so the result does not depend on which of
  // them the caller is.
  chmod(dir.File("plain").c_str(), 0444);
  EXPECT_EQ(GetFileAttributesW(dir.Wide("plain")), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_READONLY));
  // The write bit that applies is the owner's, not "anybody's".
  chmod(dir.File("plain").c_str(), 0466);
  EXPECT_EQ(GetFileAttributesA(dir.File("plain").c_str()) & FILE_ATTRIBUTE_READONLY,
            static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));

  EXPECT_EQ(fdOf(GetStdHandle(STD_INPUT_HANDLE)), 0);
  EXPECT_EQ(fdOf(GetStdHandle(STD_OUTPUT_HANDLE)), 1);
  EXPECT_EQ(fdOf(GetStdHandle(STD_ERROR_HANDLE)), 2);
  // The three standard handles are -10, -11 and -12, so -13 is the first value past them.
  EXPECT_EQ(GetStdHandle(-13), INVALID_HANDLE_VALUE);
  // The last error lives in errno: the same 160 is read back through both.
  SetLastError(160);
  EXPECT_EQ(GetLastError(), 160u);
  EXPECT_EQ(errno, 160);
}

TEST(FileApi, ReadOnlyFollowsTheWriteBitThatAppliesToTheCaller) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  TempFolder dir;
  // The last octal digit decides here. 6 and 2 contain the write bit, 4 and 0 do not, so 0664 is
  // read-only for this caller although owner and group may write.
  struct Case {
    mode_t mode;
    bool readOnly;  // for a user who is neither owner nor in the group
  } cases[] = {{0646, false}, {0664, true}, {0600, true}, {0602, false}};
  for (const Case& c : cases) {
    dir.Write("f", "x");
    chmod(dir.File("f").c_str(), c.mode);
    EXPECT_TRUE(ZentTest::RunUnprivileged([&] {
      DWORD attributes = GetFileAttributesA(dir.File("f").c_str());
      return ((attributes & FILE_ATTRIBUTE_READONLY) != 0) == c.readOnly;
    })) << std::oct << c.mode;
  }
}

TEST(FileApi, WriteConsoleWritesTheWholeTextAsUtf8) {
  TempFolder dir;
  HANDLE h = openA(dir.File("out"), GENERIC_WRITE, CREATE_ALWAYS);
  DWORD n = 0;
  // The length argument of 1 does not shorten the output. Three characters go out as 2 + 1 + 2
  // bytes, and n counts those 5 bytes, not characters.
  EXPECT_TRUE(WriteConsoleW(h, L"\u00e9t\u00e9", 1, &n, 0));
  close(fdOf(h));
  EXPECT_EQ(dir.Read("out"), "\xc3\xa9t\xc3\xa9");
  EXPECT_EQ(n, 5u);
}

TEST(FileApi, CopyFile) {
  TempFolder dir;
  // The distinct ending shows up a copy that loses its last, partly filled block.
  dir.Write("src", std::string(200000, 'q') + "end");
  EXPECT_TRUE(CopyFileW(dir.Wide("src"), dir.Wide("dst"), TRUE));
  EXPECT_EQ(dir.Read("dst"), dir.Read("src"));
  dir.Write("dst", "keep");
  // TRUE means fail if the destination exists, so "keep" has to survive; with FALSE the next copy
  // replaces it.
  EXPECT_FALSE(CopyFileW(dir.Wide("src"), dir.Wide("dst"), TRUE));
  EXPECT_EQ(dir.Read("dst"), "keep");
  EXPECT_TRUE(CopyFileW(dir.Wide("src"), dir.Wide("dst"), FALSE));
  EXPECT_EQ(dir.Read("dst").size(), 200003u);

  // Truncating the destination of a self-copy would empty the source as well, so the call must
  // refuse and leave the size alone.
  EXPECT_FALSE(CopyFileW(dir.Wide("src"), dir.Wide("src"), FALSE));
  EXPECT_EQ(dir.Read("src").size(), 200003u);
  errno = 0;
  EXPECT_FALSE(CopyFileW(dir.Wide("src"), dir.Wide("no/such/dst"), FALSE));
  EXPECT_EQ(errno, ENOENT);
  // A source that opens but cannot be read is an error, not an empty copy.
  errno = 0;
  // dir.Wide("") names the folder itself: it can be opened for reading, but read then fails with
  // EISDIR.
  EXPECT_FALSE(CopyFileW(dir.Wide(""), dir.Wide("dst3"), FALSE));
  EXPECT_EQ(errno, EISDIR);
  EXPECT_FALSE(dir.Exists("dst3"));
  EXPECT_FALSE(CopyFileW(dir.Wide("missing"), dir.Wide("dst2"), FALSE));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(dir.Exists("dst2"));

  // An empty file, and a file whose size the system reports as 0 although
  // it has text, are copied whole.
  dir.Write("empty", "");
  EXPECT_TRUE(CopyFileW(dir.Wide("empty"), dir.Wide("empty2"), FALSE));
  EXPECT_TRUE(dir.Exists("empty2"));
  EXPECT_EQ(dir.Read("empty2"), "");
  // Read to the end through a stream, since the reported size cannot be relied on. Where /proc is
  // absent the text is empty and the check is left out.
  std::ifstream version("/proc/version");
  std::string text((std::istreambuf_iterator<char>(version)), std::istreambuf_iterator<char>());
  if (!text.empty()) {
    EXPECT_TRUE(CopyFileW(L"/proc/version", dir.Wide("version"), FALSE));
    EXPECT_EQ(dir.Read("version"), text);
  }
}

TEST(FileApi, CopyThatCannotCompleteFailsAndLeavesNoPartialFile) {
  TempFolder dir;
  dir.Write("src", std::string(100000, 'z'));
  // A file-size limit makes writes fail part way, as a full disk would.
  EXPECT_TRUE(ZentTest::RunLimited(
      [&] {
        errno = 0;
        bool copied = CopyFileW(dir.Wide("src"), dir.Wide("dst"), FALSE);
        // errno is tested before dir.Exists, which could change it. The copy has to keep EFBIG
        // intact while it removes the 5000 bytes or less that it managed to write.
        return !copied && errno == EFBIG && !dir.Exists("dst");
      },
      false, 5000));
  EXPECT_EQ(dir.Read("src").size(), 100000u);
}

TEST(FileApi, FindFirstFileGivesTheFirstSortedFullPath) {
  TempFolder dir;
  dir.Write("b.tsd", "bb");
  dir.Write("a.tsd", "a");
  dir.Write(".hidden.tsd", "h");
  dir.Write("c.txt", "c");
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA((dir.Path() + "/*.tsd").c_str(), &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // "a.tsd" comes first although "b.tsd" was written first, and ".hidden.tsd" is passed over
  // because the star does not match a leading dot. The name includes the folder given in the
  // pattern.
  EXPECT_STREQ(data.cFileName, dir.File("a.tsd").c_str());
  EXPECT_EQ(data.nFileSizeLow, 1u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  EXPECT_EQ(data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(FindClose(h));

  // A dot written in the pattern does reach hidden files, and brackets give a set of characters.
  // The last case replaces the final character of the folder name by '?', so wildcards work in the
  // folder part too.
  struct Case {
    std::string pattern;
    std::string first;  // "" when nothing matches
  } cases[] = {
      {dir.Path() + "/.h*", dir.File(".hidden.tsd")},
      {dir.Path() + "/?.t[xy]t", dir.File("c.txt")},
      {dir.Path() + "/b.tsd", dir.File("b.tsd")},
      {dir.Path() + "/*.none", ""},
      {dir.Path() + "/missing.tsd", ""},
      {dir.Path() + "/nodir/*.tsd", ""},
      {dir.Path().substr(0, dir.Path().size() - 1) + "?/b.*", dir.File("b.tsd")},
  };
  for (const Case& c : cases) {
    // No match and a missing folder both have to report ENOENT, so an older value is cleared
    // first.
    errno = 0;
    h = FindFirstFileA(c.pattern.c_str(), &data);
    if (c.first.empty()) {
      EXPECT_EQ(h, INVALID_HANDLE_VALUE) << c.pattern;
      EXPECT_EQ(errno, ENOENT) << c.pattern;
    } else {
      ASSERT_NE(h, INVALID_HANDLE_VALUE) << c.pattern;
      EXPECT_STREQ(data.cFileName, c.first.c_str()) << c.pattern;
      FindClose(h);
    }
  }

  WIN32_FIND_DATAW wide;
  h = FindFirstFileW(dir.Wide("*.tsd"), &wide);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Zent::CUnicodeString(wide.cFileName), dir.Wide("a.tsd"));
  FindClose(h);
  // Closing a null or invalid handle counts as success.
  EXPECT_TRUE(FindClose(0));
  EXPECT_TRUE(FindClose(INVALID_HANDLE_VALUE));
}

TEST(FileApi, FindFirstFileWithoutAFolderPart) {
  TempFolder dir;
  dir.Write("only.tsd", "");
  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  ASSERT_EQ(chdir(dir.Path().c_str()), 0);
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA("*.tsd", &data);
  // The old folder is restored before the result is asserted, because a failing ASSERT returns at
  // once and would leave later tests in the wrong folder.
  EXPECT_EQ(chdir(cwd), 0);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(data.cFileName, "only.tsd");
  FindClose(h);
}

TEST(FileApi, TemporaryNames) {
  TempFolder dir;
  wchar_t name[4200];
  Zent::CUnicodeString folder = dir.Wide("");
  folder.DeleteAt(folder.GetLength() - 1, 1);  // no trailing separator
  // A non-zero number is just formatted: 255 becomes six hex digits and no file is made. The
  // separator, "tmp" and the digits add 1 + 3 + 6 = 10 characters.
  UINT n = GetTempFileNameW(folder, L"tmp", 255, name);
  EXPECT_EQ(Zent::CUnicodeString(name), folder + L"/tmp0000FF");
  EXPECT_EQ(n, static_cast<UINT>(folder.GetLength() + 10));
  EXPECT_FALSE(dir.Exists("tmp0000FF"));
  // Only the low 24 bits are kept, so 0x12ABCDEF gives ABCDEF. A separator at the end of the
  // folder is not doubled.
  GetTempFileNameW(folder + L"/", L"x", 0x12ABCDEF, name);
  EXPECT_EQ(Zent::CUnicodeString(name), folder + L"/xABCDEF");

  // With 0 the call picks the number itself and creates the empty file, which is why a missing
  // folder makes it return 0 further down.
  n = GetTempFileNameW(folder, L"tmp", 0, name);
  ASSERT_GT(n, 0u);
  Zent::CUnicodeString made(name);
  EXPECT_EQ(made.Mid(0, folder.GetLength() + 4), folder + L"/tmp");
  EXPECT_EQ(made.GetLength(), folder.GetLength() + 10);
  struct stat st;
  ASSERT_EQ(stat(Zent::UnicodeToUtf8(made).GetText(), &st), 0);
  EXPECT_EQ(st.st_size, 0);
  EXPECT_EQ(GetTempFileNameW(L"/no/such/folder", L"t", 0, name), 0u);
}

}  // namespace
