// File system functions and the standard folders.
// 64-bit offsets, inodes and sizes also on 32-bit builds.
#define _FILE_OFFSET_BITS 64
#include "FileSystem.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "Assert.h"
#include "FileApi.h"
#include "FileException.h"
#include "Kernel32.h"
#include "Modules.h"
#include "Singletons.h"
#include "Sync.h"
#include "ZentString.h"

// Misuse without a recorded report position.
#define FILESYSTEM_FAIL() ::Zent::AssertionFailed(__func__, __FILE__, ZENT_WIDE_LITERAL(__FILE__), __LINE__)

namespace Zent {

namespace {

// The process-wide folder settings; applicationData is indexed by the kind, 0 to 2, and read and
// written under its own lock.
struct CStandardFolders {
  CUnicodeString documents;
  CUnicodeString resources;
  CUnicodeString applicationData[3];
};

CStandardFolders& folders() {
  static CStandardFolders* p = CreateSingleton<CStandardFolders>();
  return *p;
}

bool isSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

bool endsWithSeparator(const CUnicodeString& path) {
  return !path.IsEmpty() && isSeparator(path[path.GetLength() - 1]);
}

bool isDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

CString utf8(const CUnicodeString& path) { return UnicodeToUtf8(path); }

// The error code of the last call, also as the current errno (the file
// exception checks that they agree).
[[noreturn]] void throwFromErrno(int error, const CUnicodeString& name) {
  errno = error;
  ThrowFileExceptionFromErrno(error, name);
}

// Returns 0 or an errno value. It tries the whole path first and creates the parent only when that
// fails: for 'a/b/c' with just 'a' present, the first mkdir fails, the recursion makes 'a/b', and
// the second mkdir makes 'c'.
int createDirectory(const CUnicodeString& path, int mode) {
  if (DirectoryExists(path)) {
    errno = 0;
    return 0;
  }
  CString bytes = utf8(path);
  if (mkdir(bytes.GetText(), static_cast<mode_t>(mode & 0xFFFF)) == 0) return 0;
  int error = errno;
  // Ends the recursion: a path of one character has no parent to create.
  if (path.GetLength() <= 1) return error;
  CUnicodeString trimmed = path;
  // Without this the last slash of 'a/b/' would be taken for the one before the final component,
  // and the recursion would get 'a/b' instead of 'a'.
  if (trimmed[trimmed.GetLength() - 1] == L'/') trimmed.DeleteAt(trimmed.GetLength() - 1, 1);
  int slash = trimmed.ReverseFindChar(L'/', trimmed.GetLength());
  // No slash, or just the one at the root, leaves no parent to make, so the first error stands.
  if (slash <= 0) return error;
  if (createDirectory(trimmed.Mid(0, slash), mode) != 0) return errno ? errno : error;
  if (mkdir(bytes.GetText(), static_cast<mode_t>(mode & 0xFFFF)) == 0) return 0;
  return errno;
}

// Matches one part against a mask part: '*' ends the walk with a match,
// '%' stands for one character, everything else (also '?') is literal, and
// a part shorter than its pattern never matches.
bool matchesPart(const CUnicodeString& part, const CUnicodeString& pattern) {
  if (pattern.IsEmpty()) return part.IsEmpty();
  // The star counts as a character here: 'ab*' accepts 'abc' but not 'ab', and '*' alone does not
  // accept an empty part.
  if (part.GetLength() < pattern.GetLength()) return false;
  for (int i = 0; i < pattern.GetLength(); ++i) {
    wchar_t p = pattern[i];
    if (p == L'*') return true;
    if (p != L'%' && p != part[i]) return false;
  }
  return part.GetLength() == pattern.GetLength();
}

// HasWildcards does not know '%', so it is looked for separately.
bool isMaskPattern(const CUnicodeString& part) { return HasWildcards(part) || part.FindChar(L'%') >= 0; }

// Splits for mask matching: a folder stays in front of the title, and the extension loses its dot,
// so 'a' and 'a.' both have an empty one.
void splitTitle(const CUnicodeString& name, CUnicodeString& title, CUnicodeString& extension) {
  CUnicodeString drive, folder;
  SplitPath(name, drive, folder, title, extension);
  title = folder + title;
  if (!extension.IsEmpty()) extension.DeleteAt(0, 1);
}

// Listing with a callback per matching entry; false when the folder cannot
// be opened (errno tells why).
template <class F>
bool listFolder(const CUnicodeString& folder, const CUnicodeString& mask, F add) {
  CUnicodeString path = folder;
  // One trailing slash is cut because another is added before each entry name; the root '/' is
  // kept, since cutting it would leave an empty path.
  if (!path.IsEmpty() && path[path.GetLength() - 1] == L'/' && path.GetLength() > 1)
    path.DeleteAt(path.GetLength() - 1, 1);
  CString bytes = utf8(path);
  DIR* dir = opendir(bytes.IsEmpty() ? "." : bytes.GetText());
  if (!dir) return false;
  while (struct dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    CUnicodeString wide = Utf8ToUnicode(name);
    if (!MatchesMask(wide, mask)) continue;
    CString full = bytes + "/" + name;
    DWORD attributes = GetFileAttributesA(full.GetText());
    CFolderEntry e;
    e.Name = wide;
    // An entry whose attributes cannot be read is still passed on, with 0. GetFileNames then lists
    // it as a file, as the directory bit is clear.
    e.Attributes = attributes == INVALID_FILE_ATTRIBUTES ? 0 : static_cast<int>(attributes);
    add(e);
  }
  closedir(dir);
  return true;
}

// The atomic increment gives threads different numbers, and the process id in the temporary name
// separates processes.
int nextTemporaryNumber() {
  static LONG counter = 0;
  return static_cast<int>(InterlockedIncrement(&counter));
}

// stat follows symbolic links, so a link whose target is missing counts as not existing.
bool exists(const CString& path) {
  struct stat st;
  return stat(path.GetText(), &st) == 0;
}

}  // namespace

void SetDocumentDir(const CUnicodeString& path) {
  ZENT_ASSERT(!path.IsEmpty());
  folders().documents = path;
}

// The folder must have been set before. The reference leads to the shared setting, so a later
// SetDocumentDir changes what the caller sees.
const CUnicodeString& GetDocumentDir() {
  ZENT_ASSERT(!folders().documents.IsEmpty());
  return folders().documents;
}

// For callers that may run before the folder is set: returns a copy, empty in that case, without
// asserting.
CUnicodeString GetDocumentDirIfSet() { return folders().documents; }

void SetResourceDir(const CUnicodeString& path) {
  ZENT_ASSERT(!path.IsEmpty());
  folders().resources = path;
}

const CUnicodeString& GetResourceDir() {
  ZENT_ASSERT(!folders().resources.IsEmpty());
  return folders().resources;
}

// Four ids are accepted and all give the current folder in relative form; any other id is reported
// as misuse.
CUnicodeString GetSpecialFolder(int id) {
  if (id == 2 || id == 6 || id == 24 || id == 29) return CUnicodeString(L"./");
  FILESYSTEM_FAIL();
}

void SetApplicationDataPath(int kind, const CUnicodeString& path) {
  ZENT_ASSERT(kind >= 0 && kind <= 2);
  CCriticalSectionLock lock(GetApplicationDataLock());
  folders().applicationData[kind] = path;
}

// Returned by value, so the copy is made while the lock is still held.
CUnicodeString GetApplicationDataPath(int kind) {
  ZENT_ASSERT(kind >= 0 && kind <= 2);
  CCriticalSectionLock lock(GetApplicationDataLock());
  return folders().applicationData[kind];
}

// A relative path is put below the special folders, so 'App' becomes './App' for each kind; a
// rooted path is stored unchanged, because MergePath then ignores the folder.
void InitApplicationDataPaths(const CUnicodeString& path) {
  SetApplicationDataPath(1, MergePath(GetSpecialFolder(24), path));
  SetApplicationDataPath(0, MergePath(GetSpecialFolder(2), path));
  SetApplicationDataPath(2, MergePath(GetSpecialFolder(6), path));
}

CUnicodeString GetCurrentFolder() {
  char buffer[4096];
  // Also taken when the current path does not fit the buffer.
  if (!getcwd(buffer, sizeof buffer)) return CUnicodeString(L".");
  CUnicodeString folder = Utf8ToUnicode(buffer);
  if (folder.GetLength() > 1 && endsWithSeparator(folder)) folder.DeleteAt(folder.GetLength() - 1, 1);
  return folder;
}

CUnicodeString GetHomeFolder() {
  // With HOME unset the value is empty, and making that absolute yields the current folder.
  CUnicodeString home = MakeAbsolutePath(GetEnvironmentValue(L"HOME"));
  if (home.GetLength() > 1 && endsWithSeparator(home)) home.DeleteAt(home.GetLength() - 1, 1);
  return home;
}

// Read once, on the first call, and kept; the path stays empty when the link cannot be read.
const CUnicodeString& GetExecutablePath() {
  struct CExecutable {
    CUnicodeString path;
    CExecutable() {
      char buffer[4097];
      // readlink writes no terminating zero, so the string is built from the returned length.
      ssize_t n = readlink("/proc/self/exe", buffer, 4096);
      if (n > 0) path = Utf8ToUnicode(CString(buffer, static_cast<int>(n)));
    }
  };
  static CExecutable* p = CreateSingleton<CExecutable>();
  return p->path;
}

CUnicodeString GetModulePath(HMODULE module) {
  wchar_t buffer[4096];
  GetModuleFileNameW(module, buffer, 4096);
  return CUnicodeString(buffer, 4096);
}

CUnicodeString GetSystemProgramFolder() { return RemoveTrailingSeparator(L"/usr/bin/"); }

CUnicodeString GetSystemLibraryFolder() { return RemoveTrailingSeparator(L"/usr/lib/"); }

// An unset variable and an empty one both give an empty string.
CUnicodeString GetEnvironmentValue(const CUnicodeString& name) {
  const char* value = getenv(utf8(name).GetText());
  return value ? Utf8ToUnicode(value) : CUnicodeString();
}

bool FileExists(const CUnicodeString& path, DWORD flags, int mode) {
  if (path.IsEmpty()) return false;
  CString bytes = utf8(path);
  // Flags within this mask go straight to open, so the test really opens the file, and flags with
  // O_CREAT would create it. Flags with other bits take the access check below, which opens
  // nothing.
  if ((flags & ~0x00FF00FFu) == 0) {
    int fd = open(bytes.GetText(), static_cast<int>(flags), mode);
    if (fd < 0) return false;
    close(fd);
    return true;
  }
  // The low three bits serve as the access mode; when none is set, readability is tested.
  int how = static_cast<int>(flags & 7);
  return access(bytes.GetText(), how ? how : R_OK) == 0;
}

// True only for a folder this process can both list and enter. access also succeeds on plain
// files, so opendir settles that it is a folder; one without read permission is reported as
// missing.
bool DirectoryExists(const CUnicodeString& path) {
  CString bytes = utf8(path);
  if (access(bytes.GetText(), R_OK | X_OK) != 0) return false;
  DIR* dir = opendir(bytes.GetText());
  if (!dir) return false;
  closedir(dir);
  return true;
}

// Compares the text alone: 'a' and './a' count as different paths.
bool IsSamePath(const CUnicodeString& a, const CUnicodeString& b) { return a == b; }

DWORD GetFileAttributes(const CUnicodeString& path) { return GetFileAttributesA(utf8(path).GetText()); }

bool HasWildcards(const CUnicodeString& text) { return text.FindChar(L'?') >= 0 || text.FindChar(L'*') >= 0; }

// Throws on failure and does not consult the refusal callback, unlike TryRemoveFile.
void RemoveFile(const CUnicodeString& path) {
  if (unlink(utf8(path).GetText()) != 0) throwFromErrno(errno, path);
}

namespace {
// Optional callback that can veto TryRemoveFile by returning true; 0 means there is none.
RemoveFileRefusal removeFileRefusal = 0;
}  // namespace

void SetRemoveFileRefusal(RemoveFileRefusal refusal) { removeFileRefusal = refusal; }

bool TryRemoveFile(const CUnicodeString& path) {
  if (removeFileRefusal != 0 && removeFileRefusal(path)) return false;
  return unlink(utf8(path).GetText()) == 0;
}

// Missing components get the caller's mode; nothing is chmod-ed afterwards,
// so an existing path keeps its permissions.
void CreateDirectoryPath(const CUnicodeString& path, int mode) {
  int error = createDirectory(path, mode);
  if (error != 0) throwFromErrno(error, path);
}

// A fresh file beside the destination, opened exclusively with the mode a
// plain copy would get; throws when none can be made.
int createTemporaryBeside(const CUnicodeString& destination, CUnicodeString& temporaryPath) {
  // The name stays in the destination's folder so that a later rename does not cross file systems.
  // For 'dir/a.txt' in process 123 the first try is 'dir/.a.txt.123.1'. The caller must close the
  // returned descriptor and rename or remove the file.
  CUnicodeString folder = GetFolderPart(destination);
  CUnicodeString stem = folder + L"." + GetPathTitle(destination) + GetPathExtension(destination);
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    CUnicodeString suffix;
    suffix.Format(L".%d.%d", static_cast<int>(getpid()), nextTemporaryNumber());
    temporaryPath = stem + suffix;
    fd = open(utf8(temporaryPath).GetText(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // A name already taken leads to the next number, up to 100 tries; any other error would come
    // back each time, so the loop stops.
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    // Saved first, because DirectoryExists may change errno. A missing folder is reported under
    // its own name, other errors under the destination's.
    int error = errno;
    CUnicodeString containing = folder.IsEmpty() ? CUnicodeString(L".") : folder;
    if (!DirectoryExists(containing)) ThrowFileException(CFileException::BadPath, containing);
    throwFromErrno(error, destination);
  }
  return fd;
}

bool CopyFileTo(const CUnicodeString& destination, const CUnicodeString& source) {
  CString to = utf8(destination);
  struct stat old;
  // A missing destination is written directly; an existing one goes through a temporary file
  // further down. Failures are thrown, so a normal return is always true.
  if (stat(to.GetText(), &old) != 0) {
    if (CopyFileW(source.GetText(), destination.GetText(), FALSE)) return true;
    // The copy's own error is kept while likelier reasons are tried in turn: an unreadable source,
    // then a missing destination folder. It is reported when neither applies.
    int error = errno;
    int fd = open(utf8(source).GetText(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throwFromErrno(errno, source);
    close(fd);
    CUnicodeString folder = GetFolderPart(destination);
    if (!folder.IsEmpty() && !DirectoryExists(folder)) ThrowFileException(CFileException::BadPath, folder);
    // No half-written copy is left behind.
    TryRemoveFile(destination);
    throwFromErrno(error, destination);
  }
  int fd = open(utf8(source).GetText(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throwFromErrno(errno, source);
  close(fd);
  // Opened for writing without truncation, just to ask for permission: the rename below needs
  // rights on the folder only and would replace a write-protected file.
  int out = open(to.GetText(), O_WRONLY | O_CLOEXEC);
  if (out < 0) ThrowFileException(CFileException::AccessDenied, destination);
  close(out);
  // Over an existing file the copy goes to a fresh file beside it, renamed
  // over it once complete: a copy that fails leaves the old file as it was.
  CUnicodeString temporaryPath;
  // Only the reserved name is needed, so the descriptor is closed at once; CopyFileW then writes
  // over the empty file.
  close(createTemporaryBeside(destination, temporaryPath));
  CString temporary = utf8(temporaryPath);
  int error = 0;
  if (!CopyFileW(source.GetText(), temporaryPath.GetText(), FALSE)) error = errno ? errno : EIO;
  // The new file takes over the permission bits of the old one, so a destination with mode 0640
  // keeps 0640. This comes before the rename, so the file never appears under its final name with
  // other permissions.
  if (!error && chmod(temporary.GetText(), old.st_mode & 07777) != 0) error = errno;
  if (!error && rename(temporary.GetText(), to.GetText()) != 0) error = errno;
  if (error) {
    TryRemoveFile(temporaryPath);
    throwFromErrno(error, destination);
  }
  return true;
}

// The copy goes to a fresh file beside the destination and is renamed over
// it, so the old destination survives any failure, and the source is removed
// only when the new destination is complete.
bool MoveFileTo(const CUnicodeString& destination, const CUnicodeString& source) {
  // Nothing is touched when both texts are equal; false tells the caller that no move took place.
  if (IsSamePath(destination, source)) return false;
  CUnicodeString temporaryPath;
  close(createTemporaryBeside(destination, temporaryPath));
  try {
    // The temporary file already exists here, so CopyFileTo takes its route for existing
    // destinations and renames a second temporary file over this one.
    CopyFileTo(temporaryPath, source);
  } catch (...) {
    TryRemoveFile(temporaryPath);
    throw;
  }
  CString to = utf8(destination);
  if (rename(utf8(temporaryPath).GetText(), to.GetText()) != 0) {
    int error = errno;
    TryRemoveFile(temporaryPath);
    throwFromErrno(error, destination);
  }
  // If this throws, the destination is already complete and the source is still there.
  RemoveFile(source);
  return true;
}

void RenameFile(const CUnicodeString& source, const CUnicodeString& destination) {
  // A relative destination is taken from the current folder, not from the folder of the source.
  CUnicodeString target = MakeAbsolutePath(destination);
  CString to = utf8(target);
  // rename would silently replace an existing file, so that case is turned down first; the
  // exception names the source.
  if (exists(to)) ThrowFileException(CFileException::AlreadyExists, source);
  if (rename(utf8(source).GetText(), to.GetText()) != 0) throwFromErrno(errno, source);
}

void SplitPath(const CUnicodeString& path, CUnicodeString& drive, CUnicodeString& folder, CUnicodeString& name,
               CUnicodeString& extension) {
  // The drive always comes back empty, and only '/' separates folders. '/a/b.tar.gz' gives '/a/',
  // 'b.tar' and '.gz'; the folder keeps its slash and the extension its dot. A name such as
  // '.profile' is all extension with an empty name.
  drive.Empty();
  int slash = path.ReverseFindChar(L'/', path.GetLength());
  folder = path.Mid(0, slash + 1);
  CUnicodeString rest = path.Mid(slash + 1, path.GetLength() - slash - 1);
  int dot = rest.ReverseFindChar(L'.', rest.GetLength());
  if (dot < 0) {
    name = rest;
    extension.Empty();
  } else {
    name = rest.Mid(0, dot);
    extension = rest.Mid(dot, rest.GetLength() - dot);
  }
}

CUnicodeString MergePathParts(const CUnicodeString& drive, const CUnicodeString& folder, const CUnicodeString& name,
                              const CUnicodeString& extension) {
  (void)drive;
  CUnicodeString path = folder;
  CUnicodeString title = name;
  // Ensures a single slash at the joint: 'dir', '/a' and 'txt' give 'dir/a.txt'. With an empty
  // folder the name is left alone, so a leading slash survives.
  if (!folder.IsEmpty()) {
    if (folder[folder.GetLength() - 1] != L'/') path += L'/';
    if (!title.IsEmpty() && title[0] == L'/') title.DeleteAt(0, 1);
  }
  path += title;
  if (!extension.IsEmpty()) {
    if (extension[0] != L'.') path += L'.';
    path += extension;
  }
  return path;
}

CUnicodeString GetFolderPart(const CUnicodeString& path) {
  CUnicodeString drive, folder, name, extension;
  SplitPath(path, drive, folder, name, extension);
  return folder;
}

CUnicodeString GetPathTitle(const CUnicodeString& path) {
  CUnicodeString drive, folder, name, extension;
  SplitPath(path, drive, folder, name, extension);
  return name;
}

CUnicodeString GetPathExtension(const CUnicodeString& path) {
  CUnicodeString drive, folder, name, extension;
  SplitPath(path, drive, folder, name, extension);
  return extension;
}

// Depends on the disk: an existing folder is returned itself with a separator, anything else is
// cut back to its folder part, which is empty for a bare name.
CUnicodeString GetContainingFolder(const CUnicodeString& path) {
  if (path.IsEmpty()) return path;
  if (DirectoryExists(path)) return AddTrailingSeparator(path);
  return GetFolderPart(path);
}

// Only the last extension is exchanged: 'a.tar.gz' with 'zip' gives 'a.tar.zip'. An empty
// extension removes it.
CUnicodeString ReplaceExtension(const CUnicodeString& path, const CUnicodeString& extension) {
  CUnicodeString drive, folder, name, old;
  SplitPath(path, drive, folder, name, old);
  return MergePathParts(drive, folder, name, extension);
}

CUnicodeString AddDefaultExtension(const CUnicodeString& path, const CUnicodeString& extension) {
  // A final dot counts as an extension, so 'a.' is returned unchanged.
  return GetPathExtension(path).IsEmpty() ? ReplaceExtension(path, extension) : path;
}

// Any folder in fileName is dropped: 'out' and '/x/a.txt' give 'out/a.txt'. An empty or blank
// folder becomes '/', which places the result at the root.
CUnicodeString MakePath(const CUnicodeString& folder, const CUnicodeString& fileName) {
  CUnicodeString base = folder;
  base.Trim();
  base = AddTrailingSeparator(base);
  return base + GetPathTitle(fileName) + GetPathExtension(fileName);
}

CUnicodeString MakePathWithExtension(const CUnicodeString& folder, const CUnicodeString& name,
                                     const CUnicodeString& extension) {
  return MakePath(folder, MergePathParts(CUnicodeString(), CUnicodeString(), name, extension));
}

CUnicodeString AddTrailingSeparator(const CUnicodeString& path) {
  if (path.IsEmpty()) return CUnicodeString(L"/");
  if (endsWithSeparator(path)) return path;
  int slash = path.ReverseFindChar(L'/', path.GetLength());
  int backslash = path.ReverseFindChar(L'\\', path.GetLength());
  // Follows the style of the path: the separator used last is repeated, and a path with none gets
  // '/'.
  return path + (backslash > slash ? L'\\' : L'/');
}

CUnicodeString RemoveTrailingSeparator(const CUnicodeString& path) {
  int n = path.GetLength();
  // A drive root needs its separator, since 'C:' alone counts as drive-relative: 'C:' becomes
  // 'C:/', and 'C:/' is kept as it is.
  if (n == 2 && isDriveLetter(path[0]) && path[1] == L':') return path + L'/';
  if (n == 3 && isDriveLetter(path[0]) && path[1] == L':' && isSeparator(path[2])) return path;
  if (n > 0 && isSeparator(path[n - 1])) return path.Mid(0, n - 1);
  return path;
}

CUnicodeString NormalizeSeparators(const CUnicodeString& path) {
  CUnicodeString result = path;
  for (int i = 0; i < result.GetLength(); ++i)
    if (result[i] == L'\\') result.SetAt(i, L'/');
  return result;
}

int GetPathKind(const CUnicodeString& path) {
  int n = path.GetLength();
  // Two separators must be tested before one, as a server path would also pass the rooted test.
  if (n >= 2 && isSeparator(path[0]) && isSeparator(path[1])) return PathServer;
  if (n >= 1 && isSeparator(path[0])) return PathRooted;
  if (n >= 2 && isDriveLetter(path[0]) && path[1] == L':')
    return n >= 3 && isSeparator(path[2]) ? PathDriveAbsolute : PathDriveRelative;
  return PathRelative;
}

namespace {

// The '//server/share' part of a server path (without a separator after it).
int serverPartLength(const CUnicodeString& path) {
  // Starts after the two leading separators, so the path must be of kind PathServer.
  // '//server/share/dir' gives 14; without a share the walk stops at the end of the text.
  int i = 2;
  int n = path.GetLength();
  while (i < n && !isSeparator(path[i])) ++i;
  if (i < n) ++i;
  while (i < n && !isSeparator(path[i])) ++i;
  return i;
}

}  // namespace

CUnicodeString MergePath(const CUnicodeString& folder, const CUnicodeString& path) {
  switch (GetPathKind(path)) {
    case PathRelative:
      if (folder.IsEmpty()) return path;
      return endsWithSeparator(folder) ? folder + path : folder + L'/' + path;
    case PathRooted:
      // A rooted path stays on the folder's server: '//server/share/dir' with '/x' gives
      // '//server/share/x'.
      if (GetPathKind(folder) == PathServer) return folder.Mid(0, serverPartLength(folder)) + path;
      return path;
    case PathServer:
    case PathDriveAbsolute:
      return path;
    case PathDriveRelative:
      return MakeAbsolutePath(path);
    default:
      FILESYSTEM_FAIL();
  }
}

// Resolves the text first and asks the disk afterwards, so it also works for paths that do not
// exist.
CUnicodeString MakeAbsolutePath(const CUnicodeString& path) {
  CUnicodeString full;
  if (!path.IsEmpty() && path[0] == L'/') {
    full = path;
  } else if (path.GetLength() >= 2 && path[0] == L'~' && path[1] == L'/') {
    // '~/x' is taken from the current folder, exactly like 'x'; the HOME value is not used.
    full = GetCurrentFolder() + L"/." + path.Mid(1, path.GetLength() - 1);
  } else {
    full = GetCurrentFolder() + L"/" + path;
  }
  CArray<CUnicodeString> parts;
  Split(full, parts);
  CArray<CUnicodeString> kept;
  for (int i = 0; i < parts.GetSize(); ++i) {
    const CUnicodeString& part = parts[i];
    if (part == L"." || part == L"~") continue;
    if (part == L"..") {
      // A '..' removes the part kept before it, so '/a/./b/../c' becomes '/a/c'; at the root there
      // is nothing to remove and it is ignored.
      if (kept.GetSize() > 0) kept.DeleteAt(kept.GetSize() - 1);
      continue;
    }
    kept.Add(part);
  }
  CUnicodeString result;
  for (int i = 0; i < kept.GetSize(); ++i) result += L"/" + kept[i];
  if (result.IsEmpty()) result = L"/";
  CString bytes = utf8(result);
  // Existing paths also get their symbolic links resolved. The '..' parts are gone by then, so one
  // that followed a link has gone back to the folder holding the link, not to the parent of its
  // target.
  if (exists(bytes)) {
    char resolved[PATH_MAX];
    if (realpath(bytes.GetText(), resolved)) result = Utf8ToUnicode(resolved);
  }
  return result;
}

CUnicodeString MergeAbsolutePath(const CUnicodeString& folder, const CUnicodeString& path) {
  return MakeAbsolutePath(MergePath(folder, path));
}

// Returns the path kind, which callers need because the parts alone do not show whether the path
// was rooted. Repeated separators give no empty parts.
int Split(const CUnicodeString& path, CArray<CUnicodeString>& parts) {
  CUnicodeString text = path;
  text.Trim();
  parts.RemoveAll();
  int start = 0;
  for (int i = 0; i <= text.GetLength(); ++i) {
    if (i == text.GetLength() || isSeparator(text[i])) {
      if (i > start) parts.Add(text.Mid(start, i - start));
      start = i + 1;
    }
  }
  int kind = GetPathKind(text);
  // A relative drive path has no separator after the colon, so the drive is cut off here:
  // 'C:dir/x' gives 'C:', 'dir' and 'x'.
  if (kind == PathDriveRelative && parts.GetSize() > 0 && parts[0].GetLength() > 2) {
    CUnicodeString first = parts[0];
    parts[0] = first.Mid(0, 2);
    parts.InsertAt(1, first.Mid(2, first.GetLength() - 2));
  }
  return kind;
}

CUnicodeString GetCanonicalPath(const CUnicodeString& path) {
  if (path.IsEmpty()) return path;
  CUnicodeString result = RemoveTrailingSeparator(path);
  if (GetPathKind(result) == PathServer) {
    // Making it absolute would fold the two leading separators.
    result = NormalizeSeparators(result);
    int n = serverPartLength(result);
    CUnicodeString server = result.Mid(0, n);
    // Only server and share are put in upper case: '//srv/data/Dir' becomes '//SRV/DATA/Dir'.
    server.MakeUpper();
    return server + result.Mid(n, result.GetLength() - n);
  }
  return NormalizeSeparators(MakeAbsolutePath(result));
}

void GetFolderEntries(const CUnicodeString& folder, CArray<CFolderEntry>& entries, const CUnicodeString& mask) {
  CArray<CFolderEntry> found;
  // A folder that cannot be opened is passed over silently and entries keeps its old content,
  // whereas GetFileNames throws.
  if (!listFolder(folder, mask, [&found](const CFolderEntry& e) { found.Add(e); })) return;
  entries = found;
}

void GetFileNames(const CUnicodeString& folder, CArray<CUnicodeString>& names, const CUnicodeString& mask) {
  // Collected apart, so that names is unchanged if an exception is thrown.
  CArray<CUnicodeString> found;
  if (!listFolder(folder, mask, [&found](const CFolderEntry& e) {
        if ((e.Attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) found.Add(e.Name);
      }))
    throwFromErrno(errno, folder);
  names = found;
}

bool MatchesMask(const CUnicodeString& fileName, const CUnicodeString& mask) {
  // Needs its own test: a name without an extension would otherwise fail, since '*' does not match
  // an empty part.
  if (mask == L"*.*") return true;
  CUnicodeString title, extension, maskTitle, maskExtension;
  splitTitle(fileName, title, extension);
  splitTitle(mask, maskTitle, maskExtension);
  bool titlePattern = isMaskPattern(maskTitle);
  bool extensionPattern = isMaskPattern(maskExtension);
  if (titlePattern && extensionPattern) return matchesPart(title, maskTitle) && matchesPart(extension, maskExtension);
  // The part without a pattern must be equal, so the mask '*' accepts just names with an empty
  // extension, and '*.txt' accepts 'a.txt'.
  if (titlePattern) return matchesPart(title, maskTitle) && extension == maskExtension;
  if (extensionPattern) return matchesPart(extension, maskExtension) && title == maskTitle;
  return fileName == mask;
}

}  // namespace Zent
