// Win32 files, attributes, copying, the one-shot directory search and
// temporary names over the POSIX calls. File handles are descriptors.
// 64-bit offsets, inodes and sizes also on 32-bit builds.
#define _FILE_OFFSET_BITS 64
#include "FileApi.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Assert.h"
#include "FileSystem.h"
#include "ZentString.h"

// Carries out Win32-style file calls with POSIX ones, storing each descriptor directly in the
// handle value. Wide-character functions convert their paths to UTF-8 and mostly hand over to a
// narrow version. The reason for a failure stays in errno, which GetLastError and SetLastError
// read and write unchanged, so callers see errno values and cleanup code must preserve them.
// Search handles differ: they point to a heap object holding the sorted matches of a pattern, and
// have to be released with FindClose.
#define KERNEL32_SOURCE "Zentile/Src/android/Kernel32"

namespace {

// The cast goes through the signed LONG_PTR so that -1 keeps its value on 64-bit builds and
// matches INVALID_HANDLE_VALUE.
int fdOf(HANDLE file) { return static_cast<int>(reinterpret_cast<LONG_PTR>(file)); }
HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(fd)); }

// FILETIME counts 100-nanosecond units from the year 1601, so seconds are multiplied by ten
// million and moved by the distance to 1970. One second after the Unix epoch gives
// 116444736010000000. Times before 1970 work too, because the unsigned sum wraps back into range.
void toFileTime(time_t seconds, LPFILETIME out) {
  ULONGLONG value = static_cast<ULONGLONG>(static_cast<LONGLONG>(seconds)) * 10000000ull +
                    116444736000000000ull;
  out->dwLowDateTime = static_cast<DWORD>(value);
  out->dwHighDateTime = static_cast<DWORD>(value >> 32);
}

DWORD attributesOf(const struct stat& st) {
  DWORD attributes = 0;
  if (S_ISDIR(st.st_mode))
    attributes = FILE_ATTRIBUTE_DIRECTORY;
  else if (S_ISREG(st.st_mode))
    attributes = FILE_ATTRIBUTE_NORMAL;
  else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))
    attributes = FILE_ATTRIBUTE_DEVICE;
  // Only one permission class counts, as in the kernel's own check: the owner is judged by the
  // owner bit even if the group could write. A file of mode 0464 is therefore read-only to its
  // owner.
  mode_t writeBit;
  if (geteuid() == st.st_uid)
    writeBit = S_IWUSR;
  else if (getegid() == st.st_gid)
    writeBit = S_IWGRP;
  else
    writeBit = S_IWOTH;
  if ((st.st_mode & writeBit) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes;
}

// Pattern expansion with glob(3)'s plain rules: sorted by strcoll, hidden
// entries only by an explicit leading dot, literal names taken unchecked.
bool hasGlobWildcards(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // A backslash takes the next character out of consideration, so a\*b counts as a literal name.
    if (c == '\\') {
      ++i;
    } else if (c == '*' || c == '?') {
      return true;
    } else if (c == '[' && text.find(']', i + 1) != std::string::npos) {
      // An opening bracket is a wildcard only if a closing one follows; a lone one is ordinary
      // text.
      return true;
    }
  }
  return false;
}

// Drops each escaping backslash and keeps the character after it. A backslash at the very end has
// nothing to escape and stays.
std::string unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

void expandPattern(const std::string& pattern, std::vector<std::string>& out) {
  size_t slash = pattern.rfind('/');
  std::string name = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  std::vector<std::string> folders;  // as they prefix the results
  if (slash == std::string::npos) {
    folders.push_back(std::string());
  } else {
    std::string folder = slash == 0 ? std::string("/") : pattern.substr(0, slash);
    if (slash != 0 && hasGlobWildcards(folder))
      expandPattern(folder, folders);
    else
      folders.push_back(slash == 0 ? folder : unescape(folder));
  }
  bool literal = !hasGlobWildcards(name);
  for (size_t f = 0; f < folders.size(); ++f) {
    const std::string& folder = folders[f];
    // The root already ends in a slash and must not get a second one, while an empty folder means
    // the current one and adds nothing to the result.
    std::string prefix = folder.empty() ? std::string() : folder == "/" ? folder : folder + "/";
    if (literal) {
      out.push_back(prefix + unescape(name));
      continue;
    }
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    // A folder that cannot be opened, or a match that is no folder, simply contributes no results.
    if (!dir) continue;
    while (struct dirent* entry = readdir(dir)) {
      if (entry->d_ino == 0) continue;
      // FNM_PERIOD also keeps the entries "." and ".." out of the matches for a plain star.
      if (fnmatch(name.c_str(), entry->d_name, FNM_PERIOD) == 0) out.push_back(prefix + entry->d_name);
    }
    closedir(dir);
  }
}

struct CSearch {
  int current;
  int count;
  char** paths;
  int reserved;
};

// Null entries sort behind real paths, so strcoll never receives one.
int comparePaths(const void* a, const void* b) {
  const char* x = *static_cast<char* const*>(a);
  const char* y = *static_cast<char* const*>(b);
  if (!x || !y) return x ? -1 : y ? 1 : 0;
  return strcoll(x, y);
}

void releaseSearch(CSearch* search) {
  for (int i = 0; i < search->count; ++i) free(search->paths[i]);
  free(search->paths);
  free(search);
}

// Returns null only when memory runs out; a pattern without matches gives an object with count 0.
// Everything in it comes from the C allocator, because releaseSearch uses free.
CSearch* createSearch(const char* pattern) {
  std::vector<std::string> found;
  expandPattern(pattern, found);
  CSearch* search = static_cast<CSearch*>(calloc(1, sizeof(CSearch)));
  if (!search) return 0;
  // The extra element keeps the request above zero bytes, for which calloc may return null even
  // when memory is available.
  search->paths = static_cast<char**>(calloc(found.size() + 1, sizeof(char*)));
  if (!search->paths) {
    free(search);
    return 0;
  }
  for (size_t i = 0; i < found.size(); ++i) {
    search->paths[i] = strdup(found[i].c_str());
    if (!search->paths[i]) {
      releaseSearch(search);
      return 0;
    }
    // Raised only after the copy succeeded, so releaseSearch can free a partly filled list without
    // touching missing entries.
    search->count = static_cast<int>(i) + 1;
  }
  qsort(search->paths, search->count, sizeof(char*), comparePaths);
  return search;
}

// Copies text into the caller's wide buffer; returns its length.
UINT copyOut(const Zent::CUnicodeString& text, LPWSTR buffer) {
  // The terminator is copied too and no size is checked, so the buffer must have room for the
  // length plus one.
  std::memcpy(buffer, text.GetText(), (text.GetLength() + 1) * sizeof(wchar_t));
  return static_cast<UINT>(text.GetLength());
}

}  // namespace

HANDLE CreateFileA(LPCSTR path, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile) {
  (void)shareMode;
  (void)security;
  (void)templateFile;
  int flags;
  bool read = (desiredAccess & GENERIC_READ) != 0;
  bool write = (desiredAccess & GENERIC_WRITE) != 0;
  if (read || write)
    flags = write ? O_RDWR : O_RDONLY;  // write alone also reads, as the library expects
  else
    flags = (desiredAccess & GENERIC_ALL) ? O_RDWR : O_RDONLY;
  // CREATE_NEW relies on O_EXCL to make the existence test and the creation one step.
  // TRUNCATE_EXISTING has no O_CREAT, so it fails for a missing file.
  switch (creationDisposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
    default:
      errno = EINVAL;
      return INVALID_HANDLE_VALUE;
  }
  // Probing a file that does not exist yet sets errno; restoring it keeps that expected miss from
  // showing up as an error after a successful creation.
  int saved = errno;
  DWORD current = GetFileAttributesA(path);
  // For an existing file the low 16 bits, the attributes, are taken from the file, while the
  // caller's high bits, the flags, are kept. That leaves FILE_FLAG_OVERLAPPED in place for the
  // assertion below.
  if (current != INVALID_FILE_ATTRIBUTES)
    flagsAndAttributes = (flagsAndAttributes & 0xFFFF0000u) | (current & 0xFFFFu);
  errno = saved;
  ZENT_ASSERT_AT((flagsAndAttributes & FILE_FLAG_OVERLAPPED) == 0, "CreateFileA", KERNEL32_SOURCE, 720);
  // The mode matters only if open creates the file, and the process umask still removes bits from
  // it.
  mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  // O_CLOEXEC keeps the descriptor from leaking into programs this process starts.
  int fd = open(path, flags | O_CLOEXEC, mode);
  if (fd < 0) return INVALID_HANDLE_VALUE;
  return handleOf(fd);
}

HANDLE CreateFileW(LPCWSTR path, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile) {
  Zent::CString utf8 = Zent::UnicodeToUtf8(path);
  return CreateFileA(utf8.GetText(), desiredAccess, shareMode, security, creationDisposition,
                     flagsAndAttributes, templateFile);
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD countRead, LPOVERLAPPED overlapped) {
  ZENT_ASSERT_AT(overlapped == 0, "ReadFile", KERNEL32_SOURCE, 1018);
  ssize_t result = read(fdOf(file), buffer, count);
  // At the end of the file read returns 0, which is reported as success with a count of zero, as
  // Win32 callers expect. On failure the count is left unwritten.
  if (result < 0) return FALSE;
  if (countRead) *countRead = static_cast<DWORD>(result);
  return TRUE;
}

// One write call; a short count is for the caller to handle.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD countWritten, LPOVERLAPPED overlapped) {
  ZENT_ASSERT_AT(overlapped == 0, "WriteFile", KERNEL32_SOURCE, 982);
  ssize_t result = write(fdOf(file), buffer, count);
  if (result < 0) return FALSE;
  if (countWritten) *countWritten = static_cast<DWORD>(result);
  return TRUE;
}

BOOL WriteConsoleW(HANDLE console, const WCHAR* text, DWORD count, LPDWORD countWritten, LPVOID reserved) {
  (void)count;
  (void)reserved;
  // The text is converted up to its terminator, so it must be null-terminated.
  Zent::CString utf8 = Zent::UnicodeToUtf8(text);
  return WriteFile(console, utf8.GetText(), static_cast<DWORD>(utf8.GetLength()), countWritten, 0);
}

DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method) {
  // FILE_BEGIN, FILE_CURRENT and FILE_END have the same values 0, 1 and 2 as SEEK_SET, SEEK_CUR
  // and SEEK_END, so the method passes through unchanged.
  off_t result = lseek(fdOf(file), static_cast<off_t>(distance), static_cast<int>(method));
  if (result == static_cast<off_t>(-1)) return INVALID_SET_FILE_POINTER;
  if (distanceHigh) *distanceHigh = 0;
  return static_cast<DWORD>(result);
}

DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh) {
  ZENT_ASSERT_AT(file != INVALID_HANDLE_VALUE, "GetFileSize", KERNEL32_SOURCE, 1072);
  struct stat st;
  ZENT_ASSERT_AT(fstat(fdOf(file), &st) == 0, "GetFileSize", KERNEL32_SOURCE, 1074);
  if (sizeHigh) *sizeHigh = 0;
  return static_cast<DWORD>(static_cast<ULONGLONG>(st.st_size));
}

BOOL GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite) {
  struct stat st;
  if (fstat(fdOf(file), &st) != 0) return FALSE;
  // The portable stat fields have no creation time, so the last status change stands in; changing
  // the permissions of a file moves it.
  if (creation) toFileTime(st.st_ctime, creation);
  if (lastAccess) toFileTime(st.st_atime, lastAccess);
  if (lastWrite) toFileTime(st.st_mtime, lastWrite);
  return TRUE;
}

// Closing a duplicate reports delayed write errors without closing the file.
BOOL FlushFileBuffers(HANDLE file) {
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  int copy = dup(fdOf(file));
  if (copy < 0) return FALSE;
  return close(copy) == 0 ? TRUE : FALSE;
}

BOOL SetEndOfFile(HANDLE file) {
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  // Seeking by zero only reads the current position, which becomes the new length. With the
  // position at 100, a longer file is cut to 100 bytes and a shorter one is extended with zeros.
  // Pipes cannot seek and fail here.
  off_t position = lseek(fdOf(file), 0, SEEK_CUR);
  if (position == static_cast<off_t>(-1)) return FALSE;
  return ftruncate(fdOf(file), position) == 0 ? TRUE : FALSE;
}

DWORD GetFileAttributesA(LPCSTR path) {
  struct stat st;
  // stat follows symbolic links, so the attributes are those of the target, and a link whose
  // target is gone counts as missing.
  if (stat(path, &st) != 0) return INVALID_FILE_ATTRIBUTES;
  return attributesOf(st);
}

DWORD GetFileAttributesW(LPCWSTR path) { return GetFileAttributesA(Zent::UnicodeToUtf8(path).GetText()); }

// Reports failure whenever the destination may be incomplete: read errors,
// short writes and the final close (where a full disk shows) all count, and
// a partial destination is removed.
namespace {

// 1 when the kernel copied the whole file; 0 when it copied nothing (it
// cannot copy these two, or it sees no bytes, as with files whose size the
// system does not know): the caller copies itself; -1 on an error part way
// (the reason in error).
int copyInKernel(int from, int to, int& error) {
  // One gibibyte per call fits the signed result even on 32-bit builds. Null offsets make the
  // kernel advance both files' own positions, so each round continues where the last one stopped.
  const size_t step = 1 << 30;
  bool any = false;
  for (;;) {
#if defined(__GLIBC__)
    ssize_t n = copy_file_range(from, 0, to, 0, step, 0);
#else
    ssize_t n = sendfile(to, from, 0, step);
#endif
    if (n > 0) {
      any = true;
      continue;
    }
    if (n == 0) return any ? 1 : 0;
    if (errno == EINTR) continue;
    // These codes mean that the method does not suit the two files, and falling back is allowed
    // only while nothing has been copied. After the first bytes, the same codes count as a real
    // error.
    if (!any && (errno == EINVAL || errno == ENOSYS || errno == EXDEV || errno == EOPNOTSUPP || errno == EBADF ||
                 errno == EPERM))
      return 0;
    error = errno;
    return -1;
  }
}

}  // namespace

BOOL CopyFileW(LPCWSTR existingPath, LPCWSTR newPath, BOOL failIfExists) {
  Zent::CString from = Zent::UnicodeToUtf8(existingPath);
  Zent::CString to = Zent::UnicodeToUtf8(newPath);
  // Tested before the target is opened, because opening it for writing would already empty it.
  if (failIfExists && access(to.GetText(), F_OK) == 0) {
    errno = EEXIST;
    return FALSE;
  }
  // Opening the target truncates it, so copying a path onto itself would destroy the data before
  // it was read.
  if (from == to) {
    errno = EINVAL;
    return FALSE;
  }
  FILE* source = fopen(from.GetText(), "rb");
  if (!source) return FALSE;
  FILE* target = fopen(to.GetText(), "wb");
  if (!target) {
    // fclose may change errno, so the reason for the failed open is put aside first.
    int error = errno;
    fclose(source);
    errno = error;
    return FALSE;
  }
  bool ok = true;
  int error = 0;
  // The kernel copies between the two files without the bytes passing
  // through this process; where it cannot, the copy goes through a buffer.
  int copied = copyInKernel(fileno(source), fileno(target), error);
  if (copied < 0) ok = false;
  char chunk[65536];
  for (; copied == 0;) {
    size_t n = fread(chunk, 1, sizeof chunk, source);
    if (n > 0 && fwrite(chunk, 1, n, target) != n) {
      ok = false;
      error = errno;
      break;
    }
    // A short read means the end or an error, and ferror tells them apart. A file of 100000 bytes
    // arrives as 65536 and then 34464, and the second read ends the loop.
    if (n < sizeof chunk) {
      if (ferror(source)) {
        ok = false;
        error = errno ? errno : EIO;
      }
      break;
    }
  }
  fclose(source);
  struct stat st;
  // Must be asked before fclose, which gives up the descriptor.
  bool regular = fstat(fileno(target), &st) == 0 && S_ISREG(st.st_mode);
  // Closing writes out what stdio still buffers, so it can fail after a faultless copy. An earlier
  // error keeps its own reason.
  if (fclose(target) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    if (regular) unlink(to.GetText());  // never a device or pipe given as the target
    // Set last, because unlink may overwrite errno; EIO is used when no reason was recorded.
    errno = error ? error : EIO;
    return FALSE;
  }
  return TRUE;
}

HANDLE GetStdHandle(DWORD kind) {
  switch (kind) {
    case STD_INPUT_HANDLE: return handleOf(0);
    case STD_OUTPUT_HANDLE: return handleOf(1);
    case STD_ERROR_HANDLE: return handleOf(2);
    default: return INVALID_HANDLE_VALUE;
  }
}

DWORD GetLastError() { return static_cast<DWORD>(errno); }

void SetLastError(DWORD code) { errno = static_cast<int>(code); }

// Reports the first match in sorted order. The name it returns is the whole path as the pattern
// spelled it, folder included, and the caller owns the handle until FindClose.
HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data) {
  CSearch* search = createSearch(pattern);
  if (!search) {
    errno = ENOMEM;
    return INVALID_HANDLE_VALUE;
  }
  if (search->count == 0) {
    releaseSearch(search);
    errno = ENOENT;
    return INVALID_HANDLE_VALUE;
  }
  const char* path = search->paths[0];
  DWORD attributes = GetFileAttributesA(path);
  struct stat st;
  // A name without wildcards was accepted unchecked by expandPattern, so this is where a missing
  // file is noticed.
  if (stat(path, &st) != 0) {
    releaseSearch(search);
    errno = ENOENT;
    return INVALID_HANDLE_VALUE;
  }
  std::memset(data, 0, sizeof *data);
  data->dwFileAttributes = attributes;
  toFileTime(st.st_ctime, &data->ftCreationTime);
  toFileTime(st.st_atime, &data->ftLastAccessTime);
  toFileTime(st.st_mtime, &data->ftLastWriteTime);
  data->nFileSizeHigh = 0;
  data->nFileSizeLow = static_cast<DWORD>(static_cast<ULONGLONG>(st.st_size));
  size_t length = std::strlen(path);
  // A path that fills the field is cut and has no terminator; shorter ones end in the zeros set
  // above. FindFirstFileW measures the name with strnlen for this reason.
  std::memcpy(data->cFileName, path, length < sizeof data->cFileName ? length : sizeof data->cFileName);
  return reinterpret_cast<HANDLE>(search);
}

HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
  WIN32_FIND_DATAA narrow;
  HANDLE search = FindFirstFileA(Zent::UnicodeToUtf8(pattern).GetText(), &narrow);
  if (search == INVALID_HANDLE_VALUE) return search;
  std::memset(data, 0, sizeof *data);
  data->dwFileAttributes = narrow.dwFileAttributes;
  data->ftCreationTime = narrow.ftCreationTime;
  data->ftLastAccessTime = narrow.ftLastAccessTime;
  data->ftLastWriteTime = narrow.ftLastWriteTime;
  data->nFileSizeHigh = narrow.nFileSizeHigh;
  data->nFileSizeLow = narrow.nFileSizeLow;
  Zent::CUnicodeString name =
      Zent::Utf8ToUnicode(Zent::CString(narrow.cFileName, static_cast<int>(strnlen(narrow.cFileName, ZENT_FIND_NAME_SIZE))));
  int n = name.GetLength() < ZENT_FIND_NAME_SIZE ? name.GetLength() : ZENT_FIND_NAME_SIZE;
  std::memcpy(data->cFileName, name.GetText(), n * sizeof(wchar_t));
  return search;
}

// Null and invalid handles are accepted and ignored. A real one must be passed only once, as its
// memory is freed.
BOOL FindClose(HANDLE search) {
  if (search != 0 && search != INVALID_HANDLE_VALUE) releaseSearch(reinterpret_cast<CSearch*>(search));
  return TRUE;
}

UINT GetTempFileNameW(LPCWSTR directory, LPCWSTR prefix, UINT unique, LPWSTR name) {
  Zent::CUnicodeString folder(directory ? directory : L"");
  Zent::CUnicodeString result;
  // With a given number only the name is built: no file is created and none is looked for. Folder
  // /tmp, prefix ab and number 0x1234 give /tmp/ab001234.
  if (unique != 0) {
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != L'/') folder += L'/';
    Zent::CUnicodeString digits;
    // The mask keeps the number to six hexadecimal digits, so 0x12ABCDEF becomes ABCDEF.
    digits.Format(L"%6.6X", unique & 0xFFFFFFu);
    result = folder + (prefix ? prefix : L"") + digits;
  } else {
    Zent::CString pattern = Zent::UnicodeToUtf8(folder + L"/" + (prefix ? prefix : L"") + L"XXXXXX");
    // mkstemp replaces the six X characters in place, so it needs a writable copy that includes
    // the terminator.
    std::vector<char> buffer(pattern.GetText(), pattern.GetText() + pattern.GetLength() + 1);
    // This creates the file as well, which reserves the name against other processes. The empty
    // file stays behind for the caller to use or delete.
    int fd = mkstemp(buffer.data());
    if (fd <= 0) return 0;
    close(fd);
    result = Zent::Utf8ToUnicode(buffer.data());
  }
  return copyOut(result, name);
}

DWORD SearchPathW(LPCWSTR searchPath, LPCWSTR fileName, LPCWSTR defaultExtension, DWORD bufferLength,
                  LPWSTR buffer, LPWSTR* filePart) {
  Zent::CUnicodeString name(fileName);
  Zent::CUnicodeString drive, folder, title, extension;
  Zent::SplitPath(name, drive, folder, title, extension);
  if (extension.IsEmpty() && defaultExtension) name += defaultExtension;
  Zent::CUnicodeString found;
  // A name that carries a folder is tested just as it stands, and the search list is not
  // consulted.
  if (!folder.IsEmpty()) {
    if (Zent::FileExists(name)) found = name;
  } else {
    Zent::CUnicodeString list;
    if (searchPath) {
      list = searchPath;
    } else {
      // The order decides which file wins: the library's own folder, then the current and home
      // folders, the system folders, and last the two environment lists.
      list = Zent::GetDocumentDirIfSet() + L":" + Zent::GetCurrentFolder() + L":" + Zent::GetHomeFolder() +
             L":/usr/bin:/usr/lib:" + Zent::GetEnvironmentValue(L"PATH") + L":" +
             Zent::GetEnvironmentValue(L"LD_LIBRARY_PATH");
    }
    int start = 0;
    while (start <= list.GetLength() && found.IsEmpty()) {
      int end = list.FindChar(L':', start);
      if (end < 0) end = list.GetLength();
      Zent::CUnicodeString entry = list.Mid(start, end - start);
      start = end + 1;
      // Empty entries are skipped, unlike in a shell, where an empty PATH entry means the current
      // folder.
      if (entry.IsEmpty()) continue;
      // Quotes around an entry are removed. An entry that is a single quote becomes empty here,
      // hence the emptiness tests that follow.
      if (entry[0] == L'"') entry.DeleteAt(0, 1);
      if (!entry.IsEmpty() && entry[entry.GetLength() - 1] == L'"') entry.DeleteAt(entry.GetLength() - 1, 1);
      if (entry.IsEmpty()) continue;
      if (entry[entry.GetLength() - 1] != L'/') entry += L'/';
      if (Zent::FileExists(entry + name)) found = entry + name;
    }
  }
  if (found.IsEmpty()) {
    errno = ENOENT;
    return 0;
  }
  // Made absolute before it is measured, since this is the text the buffer has to hold.
  found = Zent::MakeAbsolutePath(found);
  // Too small a buffer returns the size needed with the terminator, success the length without it,
  // so a result above the given size means a retry. For /usr/bin/sh, 11 characters, a buffer of 11
  // returns 12 and one of 12 returns 11.
  if (static_cast<DWORD>(found.GetLength()) + 1 > bufferLength || !buffer) {
    errno = 12;
    return static_cast<DWORD>(found.GetLength()) + 1;
  }
  copyOut(found, buffer);
  if (filePart) {
    // filePart points into the caller's buffer, just behind the last slash, and lives only as long
    // as that buffer.
    int slash = found.ReverseFindChar(L'/', found.GetLength());
    *filePart = buffer + (slash < 0 ? 0 : slash + 1);
  }
  return static_cast<DWORD>(found.GetLength());
}
