// Tests path handling, file and folder operations, and the module and search calls built around
// them. Pure text functions are checked against tables, while the others act on a TempFolder and
// are verified with system calls. fileCause turns a thrown file exception into a number, u8 makes
// wide strings comparable and printable, and inFolder changes the working folder for one body of
// code. The operations that can fail half way are run under a file-size limit to show that the old
// files survive.
#define _FILE_OFFSET_BITS 64
#include "FileSystem.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AssertionProbe.h"
#include "FileApi.h"
#include "FileException.h"
#include "Modules.h"
#include "TempFolder.h"
#include "ZentString.h"
#include "gtest/gtest.h"

namespace {

using Zent::CUnicodeString;
using ZentTest::TempFolder;

// The text is copied into the std::string before the temporary conversion result is destroyed.
std::string u8(const CUnicodeString& s) { return Zent::UnicodeToUtf8(s).GetText(); }

// Returns the cause of a file exception thrown by body, or -1 when nothing is thrown; other
// exceptions pass through. The name is written only when one is caught. Both values are read
// before Delete releases the object.
int fileCause(const std::function<void()>& body, CUnicodeString* name = 0) {
  try {
    body();
  } catch (Zent::CFileException* e) {
    int cause = e->GetCause();
    if (name) *name = e->GetFileName();
    e->Delete();
    return cause;
  }
  return -1;
}

// Runs body with the current folder set to folder.
template <class F>
void inFolder(const std::string& folder, F body) {
  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  ASSERT_EQ(chdir(folder.c_str()), 0);
  // A failing ASSERT inside a lambda body returns from that lambda alone, so the old folder is
  // still restored.
  body();
  ASSERT_EQ(chdir(cwd), 0);
}

TEST(FileSystem, SplittingAndMergingPaths) {
  // The folder keeps its final separator and the extension keeps its dot. Only the last dot of the
  // name counts, and one in a folder does not: "a.b/c" has no extension.
  struct Split {
    const wchar_t* path;
    const wchar_t* folder;
    const wchar_t* name;
    const wchar_t* extension;
  } splits[] = {
      {L"/a/b.c.txt", L"/a/", L"b.c", L".txt"},
      {L"name", L"", L"name", L""},
      {L"", L"", L"", L""},
      {L"dir/", L"dir/", L"", L""},
      {L"a.b/c", L"a.b/", L"c", L""},
  };
  for (const Split& s : splits) {
    // The drive starts as "x" to show that SplitPath really clears it.
    CUnicodeString drive = L"x", folder, name, extension;
    Zent::SplitPath(s.path, drive, folder, name, extension);
    EXPECT_TRUE(drive.IsEmpty());
    EXPECT_EQ(u8(folder), u8(s.folder)) << u8(s.path);
    EXPECT_EQ(u8(name), u8(s.name)) << u8(s.path);
    EXPECT_EQ(u8(extension), u8(s.extension)) << u8(s.path);
  }

  // Merging parts drops the drive and adds a separator or dot only where it is lacking. MakePath
  // keeps just the file name of its second argument, whereas MergePath keeps its folders too. In
  // MergePath a rooted second path replaces the first, except that a "//server/share" start is
  // retained. AddTrailingSeparator follows the kind of separator already in the path and uses '/'
  // if there is none. The canonical form upper-cases server and share, and resolves ".." even when
  // the folders do not exist.
  struct Case {
    CUnicodeString result;
    const wchar_t* expected;
  } cases[] = {
      {Zent::MergePathParts(L"C:", L"/a", L"b", L"txt"), L"/a/b.txt"},
      {Zent::MergePathParts(L"", L"/a/", L"/b", L".txt"), L"/a/b.txt"},
      {Zent::MergePathParts(L"", L"", L"/b", L""), L"/b"},
      {Zent::MakePath(L"/data", L"x/y.tsd"), L"/data/y.tsd"},
      {Zent::MakePath(L"  /data/ ", L"y"), L"/data/y"},
      {Zent::MakePathWithExtension(L"/d", L"n", L"e"), L"/d/n.e"},
      {Zent::MergePath(L"/data", L"sub/f"), L"/data/sub/f"},
      {Zent::MergePath(L"/data/", L"sub/f"), L"/data/sub/f"},
      {Zent::MergePath(L"", L"sub/f"), L"sub/f"},
      {Zent::MergePath(L"/data/", L"/f"), L"/f"},
      {Zent::MergePath(L"//srv/share/x", L"/f"), L"//srv/share/f"},
      {Zent::MergePath(L"/data", L"//srv/s"), L"//srv/s"},
      {Zent::MergePath(L"/data", L"C:/x"), L"C:/x"},
      {Zent::ReplaceExtension(L"/a/b.txt", L"tsd"), L"/a/b.tsd"},
      {Zent::AddDefaultExtension(L"/a/b", L".tsd"), L"/a/b.tsd"},
      {Zent::AddDefaultExtension(L"/a/b.x", L".tsd"), L"/a/b.x"},
      {Zent::GetFolderPart(L"/a/b.c"), L"/a/"},
      {Zent::GetPathTitle(L"/a/b.c"), L"b"},
      {Zent::GetPathExtension(L"/a/b.c"), L".c"},
      {Zent::AddTrailingSeparator(L""), L"/"},
      {Zent::AddTrailingSeparator(L"a/b"), L"a/b/"},
      {Zent::AddTrailingSeparator(L"a\\b"), L"a\\b\\"},
      {Zent::AddTrailingSeparator(L"ab"), L"ab/"},
      {Zent::AddTrailingSeparator(L"ab\\"), L"ab\\"},
      {Zent::RemoveTrailingSeparator(L"/a/"), L"/a"},
      {Zent::RemoveTrailingSeparator(L"C:/"), L"C:/"},
      {Zent::RemoveTrailingSeparator(L"C:"), L"C:/"},
      {Zent::RemoveTrailingSeparator(L"a\\"), L"a"},
      {Zent::NormalizeSeparators(L"a\\b\\c"), L"a/b/c"},
      {Zent::GetCanonicalPath(L"//srv/share\\x/"), L"//SRV/SHARE/x"},
      {Zent::GetCanonicalPath(L""), L""},
      {Zent::GetCanonicalPath(L"/no/such/../path/"), L"/no/path"},
  };
  for (const Case& c : cases) EXPECT_EQ(u8(c.result), u8(c.expected));

  // 0 is relative, 1 starts with one separator, 2 with two, 3 has a drive without a separator
  // after it, and 4 a drive with one.
  struct Kind {
    const wchar_t* path;
    int kind;
  } kinds[] = {{L"a/b", 0}, {L"", 0}, {L"/a", 1}, {L"\\a", 1}, {L"//s/x", 2}, {L"C:", 3}, {L"C:x", 3}, {L"C:\\x", 4}};
  for (const Kind& k : kinds) EXPECT_EQ(Zent::GetPathKind(k.path), k.kind) << u8(k.path);

  Zent::CArray<CUnicodeString> parts;
  // The result 3 is not the number of parts, which is 4. Outer spaces are trimmed, the drive is a
  // part of its own, and the doubled separator yields no empty part.
  EXPECT_EQ(Zent::Split(L" C:x\\y//z ", parts), 3);
  ASSERT_EQ(parts.GetSize(), 4);
  EXPECT_EQ(parts[0], L"C:");
  EXPECT_EQ(parts[1], L"x");
  EXPECT_EQ(parts[3], L"z");
}

// Name and extension are compared separately and with regard to case. '%' stands for exactly one
// character, so "a%c" fits "abc" but not "abcd". A star after other characters needs something to
// match: "ab*" refuses "ab".
TEST(FileSystem, MatchingMasks) {
  struct Case {
    const wchar_t* name;
    const wchar_t* mask;
    bool matches;
  } cases[] = {
      {L"dict.tsd", L"*.tsd", true},
      {L"d.tsd", L"dict*.tsd", false},  // shorter than its pattern
      {L"ab.txt", L"a%.txt", true},
      {L"ab.txt", L"a?.txt", false},  // '?' is literal
      {L"a?.txt", L"a?.txt", true},
      {L"ab", L"ab*", false},
      {L"abc.tsd", L"ab*", false},  // the extensions differ
      {L"anything", L"*.*", true},
      {L"Dict.TSD", L"*.tsd", false},
      {L"dict.tsd", L"dict.*", true},
      {L"dict.tsd", L"dict.tsd", true},
      {L"dict.tsd", L"dict.ts", false},
      {L"dict", L"*", true},
      {L"x.abc", L"*.a%c", true},
      {L"x.abcd", L"*.a%c", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Zent::MatchesMask(c.name, c.mask), c.matches) << u8(c.name) << " " << u8(c.mask);
}

TEST(FileSystem, AbsolutePaths) {
  TempFolder dir;
  mkdir(dir.File("sub").c_str(), 0755);
  symlink(dir.File("sub").c_str(), dir.File("link").c_str());
  // The temporary folder may itself be reached through a link, so expected values are built from
  // its resolved path.
  char real[4096];
  ASSERT_TRUE(realpath(dir.Path().c_str(), real));
  std::string base = real;
  inFolder(dir.Path(), [&] {
    // "~/" is taken from the current folder here; HOME is not pointed at the test folder until
    // later. "missing/../x" is worked out from the text, as the folder does not exist, and ".." at
    // the root stays at the root.
    struct Case {
      const wchar_t* path;
      std::string expected;
    } cases[] = {
        {L"sub", base + "/sub"},
        {L"./sub/../sub/.", base + "/sub"},
        {L"~/sub", base + "/sub"},
        {L"link", base + "/sub"},  // links resolved when the path exists
        {L"missing/../x", base + "/x"},
        {L"/../../a/./b", "/a/b"},
        {L"", base},
    };
    for (const Case& c : cases) EXPECT_EQ(u8(Zent::MakeAbsolutePath(c.path)), c.expected) << u8(c.path);
    EXPECT_EQ(u8(Zent::GetCurrentFolder()), base);
    const char* home = getenv("HOME");
    // Copied now, because setenv may invalidate the pointer that getenv returned. Afterwards home
    // serves just to tell whether the variable was set, so that an unset one is removed again and
    // not left empty.
    std::string saved = home ? home : "";
    // The final separator must not appear in the result.
    setenv("HOME", (dir.Path() + "/sub/").c_str(), 1);
    EXPECT_EQ(u8(Zent::GetHomeFolder()), base + "/sub");
    setenv("HOME", "link", 1);  // relative, through a link
    EXPECT_EQ(u8(Zent::GetHomeFolder()), base + "/sub");
    if (home)
      setenv("HOME", saved.c_str(), 1);
    else
      unsetenv("HOME");
    // Joined first and reduced afterwards: "sub/../y" under base becomes base + "/y".
    EXPECT_EQ(u8(Zent::MergeAbsolutePath(L"sub", L"../y")), base + "/y");
  });
}

TEST(FileSystem, TestsAndAttributes) {
  TempFolder dir;
  dir.Write("f", "x");
  EXPECT_TRUE(Zent::FileExists(dir.Wide("f")));
  EXPECT_FALSE(Zent::FileExists(dir.Wide("g")));
  EXPECT_FALSE(Zent::FileExists(L""));
  // With open flags the answer comes from actually opening the file, so the flags can have
  // effects: the O_CREAT case below leaves "g" behind, and the removal tests further down depend
  // on it.
  EXPECT_TRUE(Zent::FileExists(dir.Wide("f"), O_RDONLY));
  EXPECT_FALSE(Zent::FileExists(dir.Wide("g"), O_RDONLY));
  EXPECT_TRUE(Zent::FileExists(dir.Wide("g"), O_WRONLY | O_CREAT, 0600));  // the open creates it
  EXPECT_TRUE(Zent::DirectoryExists(dir.Wide("")));
  EXPECT_FALSE(Zent::DirectoryExists(dir.Wide("f")));
  EXPECT_EQ(Zent::GetFileAttributes(dir.Wide("f")), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(Zent::HasWildcards(L"a*"));
  EXPECT_TRUE(Zent::HasWildcards(L"a?"));
  EXPECT_FALSE(Zent::HasWildcards(L"a%"));
  EXPECT_TRUE(Zent::IsSamePath(L"/a", L"/a"));
  EXPECT_FALSE(Zent::IsSamePath(L"/a", L"/A"));
  EXPECT_EQ(u8(Zent::GetContainingFolder(dir.Wide("f"))), dir.Path() + "/");
  // Cutting the 4 characters of "/sub" leaves the folder without a final separator. An existing
  // folder counts as its own containing folder, so its parent is not returned.
  EXPECT_EQ(u8(Zent::GetContainingFolder(dir.Wide("sub").Mid(0, dir.Wide("sub").GetLength() - 4))), dir.Path() + "/");

  // TryRemoveFile reports a missing file by returning false; RemoveFile throws for the same
  // situation.
  EXPECT_TRUE(Zent::TryRemoveFile(dir.Wide("g")));
  EXPECT_FALSE(Zent::TryRemoveFile(dir.Wide("g")));
  CUnicodeString name;
  EXPECT_EQ(fileCause([&] { Zent::RemoveFile(dir.Wide("g")); }, &name), 3);
  EXPECT_EQ(name, dir.Wide("g"));
  Zent::RemoveFile(dir.Wide("f"));
  EXPECT_FALSE(dir.Exists("f"));
}

TEST(FileSystem, CreatingFolderPaths) {
  TempFolder dir;
  Zent::CreateDirectoryPath(dir.Wide("y/z"), 0750);
  struct stat st;
  ASSERT_EQ(stat(dir.File("y/z").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // umask can be read only by setting it, so it is set to 0 and put back at once. The expected
  // mode then follows the process: a mask of 077 turns 0750 into 0700.
  mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0750u & ~mask);
  ASSERT_EQ(stat(dir.File("y").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0750u & ~mask);  // never widened to 0777

  // An existing folder keeps its permissions.
  chmod(dir.File("y").c_str(), 0700);
  Zent::CreateDirectoryPath(dir.Wide("y/"), 0777);
  ASSERT_EQ(stat(dir.File("y").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // A file in the way fails and keeps its mode.
  dir.Write("plain", "p");
  chmod(dir.File("plain").c_str(), 0600);
  CUnicodeString name;
  // A file used as a folder gives the generic cause, and the exception names the whole requested
  // path, not the part that blocked it.
  EXPECT_EQ(fileCause([&] { Zent::CreateDirectoryPath(dir.Wide("plain/sub"), 0777); }, &name), 1);
  EXPECT_EQ(name, dir.Wide("plain/sub"));
  ASSERT_EQ(stat(dir.File("plain").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(FileSystem, Listing) {
  TempFolder dir;
  dir.Write("a.tsd", "");
  dir.Write("b.txt", "");
  dir.Write(".hidden", "");
  mkdir(dir.File("sub.tsd").c_str(), 0755);
  Zent::CArray<CUnicodeString> names;
  Zent::GetFileNames(dir.Wide(""), names, L"*.*");
  std::vector<std::string> found;
  for (int i = 0; i < names.GetSize(); ++i) found.push_back(u8(names[i]));
  // Folder reading has no fixed order, so the names are sorted before the comparison.
  std::sort(found.begin(), found.end());
  // "*.*" takes in the hidden file, but the folder "sub.tsd" is missing because GetFileNames lists
  // files only.
  EXPECT_EQ(found, (std::vector<std::string>{".hidden", "a.tsd", "b.txt"}));

  Zent::CArray<Zent::CFolderEntry> entries;
  Zent::GetFolderEntries(dir.Wide(""), entries, L"*.tsd");
  // GetFolderEntries does include folders, so the attribute bit is needed to tell the two entries
  // apart.
  ASSERT_EQ(entries.GetSize(), 2);
  int directories = 0;
  for (int i = 0; i < entries.GetSize(); ++i)
    if (entries[i].Attributes & FILE_ATTRIBUTE_DIRECTORY) {
      ++directories;
      EXPECT_EQ(entries[i].Name, L"sub.tsd");
    }
  EXPECT_EQ(directories, 1);

  // A missing folder is passed over silently here, while GetFileNames throws for it. Neither call
  // touches the array it was given.
  Zent::GetFolderEntries(dir.Wide("missing"), entries, L"*.*");
  EXPECT_EQ(entries.GetSize(), 2);  // left as it was
  EXPECT_EQ(fileCause([&] { Zent::GetFileNames(dir.Wide("missing"), names, L"*.*"); }), 3);
  EXPECT_EQ(names.GetSize(), 3);
}

TEST(FileSystem, CopyMoveAndRename) {
  TempFolder dir;
  dir.Write("src", "data");
  // The destination is the first argument and the source the second, the reverse of CopyFileW.
  EXPECT_TRUE(Zent::CopyFileTo(dir.Wide("dst"), dir.Wide("src")));
  EXPECT_EQ(dir.Read("dst"), "data");
  CUnicodeString name;
  EXPECT_EQ(fileCause([&] { Zent::CopyFileTo(dir.Wide("dst"), dir.Wide("none")); }, &name), 3);
  EXPECT_EQ(name, dir.Wide("none"));
  // When the destination's folder is missing, the exception names that folder with its separator,
  // "no/", which tells this case from a missing source with the same cause.
  EXPECT_EQ(fileCause([&] { Zent::CopyFileTo(dir.Wide("no/dst"), dir.Wide("src")); }, &name), 3);
  EXPECT_EQ(name, dir.Wide("no/"));

  dir.Write("old", "previous");
  // Moving replaces an existing destination, unlike RenameFile below, which refuses one with cause
  // 15 and names the source.
  EXPECT_TRUE(Zent::MoveFileTo(dir.Wide("old"), dir.Wide("src")));
  EXPECT_EQ(dir.Read("old"), "data");
  EXPECT_FALSE(dir.Exists("src"));
  EXPECT_FALSE(Zent::MoveFileTo(dir.Wide("old"), dir.Wide("old")));  // never loses the file
  EXPECT_EQ(dir.Read("old"), "data");

  Zent::RenameFile(dir.Wide("old"), dir.Wide("renamed"));
  EXPECT_EQ(dir.Read("renamed"), "data");
  dir.Write("other", "o");
  EXPECT_EQ(fileCause([&] { Zent::RenameFile(dir.Wide("other"), dir.Wide("renamed")); }, &name), 15);
  EXPECT_EQ(name, dir.Wide("other"));
  EXPECT_EQ(fileCause([&] { Zent::RenameFile(dir.Wide("gone"), dir.Wide("x")); }, &name), 3);

  std::vector<std::string> left;
  Zent::CArray<CUnicodeString> names;
  Zent::GetFileNames(dir.Wide(""), names, L"*.*");
  EXPECT_EQ(names.GetSize(), 3);  // dst, renamed, other: no temporaries left
}

TEST(FileSystem, MoveThatCannotCompleteKeepsBothFiles) {
  TempFolder dir;
  dir.Write("final", "old contents");
  dir.Write("new", std::string(50000, 'n'));
  // The limit of 10000 bytes stops the 50000-byte transfer part way. It affects writing and not
  // renaming, so a failure here means that the move writes the contents out.
  EXPECT_TRUE(ZentTest::RunLimited(
      [&] {
        int cause = fileCause([&] { Zent::MoveFileTo(dir.Wide("final"), dir.Wide("new")); });
        return cause == 1;
      },
      false, 10000));
  EXPECT_EQ(dir.Read("final"), "old contents");
  EXPECT_EQ(dir.Read("new").size(), 50000u);
  Zent::CArray<CUnicodeString> names;
  Zent::GetFileNames(dir.Wide(""), names, L"*.*");
  // Just the two original files may be left, with no partial temporary beside them.
  EXPECT_EQ(names.GetSize(), 2);
}

TEST(FileSystem, CopyThatCannotCompleteKeepsTheOldDestination) {
  TempFolder dir;
  dir.Write("final", "old contents");
  dir.Write("new", std::string(50000, 'n'));
  // The old contents can survive only if the new data is not written straight over the
  // destination.
  EXPECT_TRUE(ZentTest::RunLimited(
      [&] {
        int cause = fileCause([&] { Zent::CopyFileTo(dir.Wide("final"), dir.Wide("new")); });
        return cause == 1;
      },
      false, 10000));
  EXPECT_EQ(dir.Read("final"), "old contents");
  Zent::CArray<CUnicodeString> names;
  Zent::GetFileNames(dir.Wide(""), names, L"*.*");
  EXPECT_EQ(names.GetSize(), 2);  // no temporary left
}

TEST(FileSystem, CopyOntoAReadOnlyDestinationIsAccessDenied) {
  TempFolder dir;
  dir.Write("src", "s");
  dir.Write("ro", "r");
  // Readable by others, so that the unprivileged user can open the source and the destination is
  // the one obstacle.
  chmod(dir.File("src").c_str(), 0644);
  chmod(dir.File("ro").c_str(), 0444);
  // Root is not held back by mode bits, so the check runs as another user. It expects cause 5,
  // access denied, with the destination's name.
  EXPECT_TRUE(ZentTest::RunUnprivileged([&] {
    CUnicodeString name;
    return fileCause([&] { Zent::CopyFileTo(dir.Wide("ro"), dir.Wide("src")); }, &name) == 5 &&
           name == dir.Wide("ro");
  }));
  EXPECT_EQ(dir.Read("ro"), "r");
}

TEST(FileSystem, StandardFoldersAndModules) {
  Zent::SetDocumentDir(L"/docs");
  // Folders are returned exactly as they were set: no separator is added to "/docs" and none
  // removed from "/res/".
  Zent::SetResourceDir(L"/res/");
  EXPECT_EQ(Zent::GetDocumentDir(), L"/docs");
  EXPECT_EQ(Zent::GetResourceDir(), L"/res/");
  EXPECT_NE(ZentTest::FailedAssertion([] { Zent::SetDocumentDir(L""); }), "");
  for (int id : {2, 6, 24, 29}) EXPECT_EQ(Zent::GetSpecialFolder(id), L"./");
  EXPECT_NE(ZentTest::FailedAssertion([] { Zent::GetSpecialFolder(5); }), "");
  // The name is appended to the "./" of the special folders, which gives "./app".
  Zent::InitApplicationDataPaths(L"app");
  EXPECT_EQ(Zent::GetApplicationDataPath(1), L"./app");
  EXPECT_NE(ZentTest::FailedAssertion([] { Zent::SetApplicationDataPath(3, L"x"); }), "");
  EXPECT_EQ(Zent::GetSystemProgramFolder(), L"/usr/bin");
  EXPECT_EQ(Zent::GetSystemLibraryFolder(), L"/usr/lib");
  // The two bytes are the UTF-8 form of U+00E9, so the value must be decoded and not widened byte
  // by byte.
  setenv("ZENT_TEST_VALUE", "\xC3\xA9", 1);
  EXPECT_EQ(Zent::GetEnvironmentValue(L"ZENT_TEST_VALUE"), L"\u00e9");
  EXPECT_TRUE(Zent::GetEnvironmentValue(L"ZENT_TEST_UNSET").IsEmpty());

  char exe[4096];
  // readlink does not terminate its result, so one byte is held back for the zero written below.
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  exe[n] = 0;
  EXPECT_EQ(u8(Zent::GetExecutablePath()), exe);
  wchar_t buffer[4096];
  // The module handle has no influence: an arbitrary value still gives the executable's path. The
  // result is its length without the terminator.
  EXPECT_EQ(GetModuleFileNameW(reinterpret_cast<HMODULE>(0x1234), buffer, 4096),
            static_cast<DWORD>(Zent::GetExecutablePath().GetLength()));
  EXPECT_EQ(CUnicodeString(buffer), Zent::GetExecutablePath());
  EXPECT_EQ(Zent::GetModulePath(0), Zent::GetExecutablePath());
  EXPECT_EQ(ZentTest::FailedAssertion([&] { GetModuleFileNameW(0, 0, 1); }),
            "GetModuleFileNameW (Zentile/Src/posix/Kernel32Static:23)");
  EXPECT_EQ(ZentTest::FailedAssertion([&] { GetModuleFileNameW(0, buffer, 0); }),
            "GetModuleFileNameW (Zentile/Src/posix/Kernel32Static:24)");

  // The marker shows that a string that is not found leaves the buffer untouched.
  buffer[0] = L'q';
  EXPECT_EQ(LoadStringW(0, 1, buffer, 10), 0);
  EXPECT_EQ(buffer[0], L'q');
  EXPECT_EQ(LoadStringW(0, 1, 0, 10), 0);
  EXPECT_EQ(errno, 160);
  // These calls have no working form here, so each must end in an assertion with its own position.
  struct Unavailable {
    std::function<void()> call;
    const char* report;
  } unavailable[] = {
      {[] { LoadLibraryExW(L"x", 0, 0); }, "LoadLibraryExW (Zentile/Src/posix/Kernel32Static:48)"},
      {[] { FreeLibrary(0); }, "FreeLibrary (Zentile/Src/posix/Kernel32Static:106)"},
      {[] { GetFileVersionInfoSizeW(L"x", 0); }, "GetFileVersionInfoSizeW (Zentile/Src/posix/Kernel32Static:34)"},
      {[] { GetFileVersionInfoW(L"x", 0, 0, 0); }, "GetFileVersionInfoW (Zentile/Src/posix/Kernel32Static:41)"},
  };
  for (const Unavailable& u : unavailable) EXPECT_EQ(ZentTest::FailedAssertion(u.call), u.report);
}

TEST(FileSystem, SearchPath) {
  TempFolder dir;
  mkdir(dir.File("one").c_str(), 0755);
  mkdir(dir.File("two").c_str(), 0755);
  dir.Write("two/lib.so", "");
  dir.Write("one/other.so", "");
  char real[4096];
  ASSERT_TRUE(realpath(dir.Path().c_str(), real));
  std::string base = real;
  // The list holds two empty entries, a quoted folder and one with a final separator. Empty
  // entries are skipped, quotes removed and separators not doubled. "one" has no lib.so, so the
  // search must go on to "two".
  CUnicodeString list = L"::\"" + dir.Wide("one") + L"\":" + dir.Wide("two/");
  wchar_t buffer[4096];
  wchar_t* part = 0;
  DWORD n = SearchPathW(list, L"lib", L".so", 4096, buffer, &part);
  EXPECT_EQ(u8(buffer), base + "/two/lib.so");
  // "/two/lib.so" adds 11 characters to base.
  EXPECT_EQ(n, static_cast<DWORD>(base.size() + 11));
  EXPECT_EQ(CUnicodeString(part), L"lib.so");
  // Five characters are too few, so the result is the size needed, terminator included: 11 + 1 =
  // 12 more than base. The successful call above left the terminator out.
  EXPECT_EQ(SearchPathW(list, L"lib.so", 0, 5, buffer, &part), static_cast<DWORD>(base.size() + 12));
  EXPECT_EQ(errno, 12);
  EXPECT_EQ(SearchPathW(list, L"nothing", L".so", 4096, buffer, &part), 0u);
  EXPECT_EQ(errno, ENOENT);
  // A full path is looked up as it stands, without the list. That is why two/other.so is not found
  // although folder "one" in the list has an other.so.
  EXPECT_GT(SearchPathW(list, dir.Wide("one/other.so"), 0, 4096, buffer, &part), 0u);
  EXPECT_EQ(SearchPathW(list, dir.Wide("two/other.so"), 0, 4096, buffer, &part), 0u);
  inFolder(dir.Path() + "/one", [&] {
    // Without a list the current folder is searched, so inFolder has to be in effect during the
    // call.
    EXPECT_GT(SearchPathW(0, L"other.so", 0, 4096, buffer, &part), 0u);
    EXPECT_EQ(u8(buffer), base + "/one/other.so");
  });
}

}  // namespace
