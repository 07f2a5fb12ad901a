/*
 * Reads small files whole, replaces them by renaming a finished temporary over them, and clears
 * away temporaries that interrupted writes left behind. The clearing works from a registry of
 * phone paths: it scans their folders, matches entries by name and removes those whose lock it can
 * take at once. Registered paths go through sl::path before use, while readFile and replaceFile
 * take theirs as given. Neither of these two takes fileLock, so a caller that checks a file and
 * then writes it must hold that lock across both.
 */
#include "identity_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "brdt/sl_out.h"
#include "brdt/sl_root.h"

// 32-bit glibc: the plain calls fail with EOVERFLOW on file systems with
// 64-bit inode numbers.
#if defined(__GLIBC__) && !defined(__LP64__)
#define identityStat struct stat64
#define identityFstat fstat64
#define identityLstat lstat64
#define identityDirent struct dirent64
#define identityReaddir readdir64
#else
#define identityStat struct stat
#define identityFstat fstat
#define identityLstat lstat
#define identityDirent struct dirent
#define identityReaddir readdir
#endif

namespace identity {
namespace {

// write may take only part of the bytes, so the loop goes on from where it stopped. A return of 0
// counts as failure, which keeps the loop from spinning.
bool writeAll(int fd, const uint8_t* bytes, size_t count) {
  while (count) {
    ssize_t n = ::write(fd, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

// "/a/b" gives "/a", "/b" gives "/" and a bare "b" gives ".", so the result can always be opened
// as a folder.
std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// mkostemp's six characters.
const size_t kTempSuffix = 6;

// For the name "serial", ".serial.Ab3xY9" matches: 6 + 2 + 6 = 14 characters, with the dots in
// place and a suffix of letters and digits only.
bool isTemporaryOf(const char* entry, const std::string& name) {
  size_t n = strlen(entry);
  if (n != name.size() + 2 + kTempSuffix || entry[0] != '.') return false;
  if (name.compare(0, name.size(), entry + 1, name.size()) != 0) return false;
  if (entry[1 + name.size()] != '.') return false;
  for (const char* c = entry + n - kTempSuffix; *c; ++c)
    if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9')))
      return false;
  return true;
}

// Created on first use and never destroyed, because static initialisers in other files may
// register paths before this file's own statics are set up.
std::mutex& registryLock() {
  static std::mutex* m = new std::mutex;
  return *m;
}

std::vector<std::string>& registry() {
  static std::vector<std::string>* r = new std::vector<std::string>;
  return *r;
}

// Removes one temporary unless a write holds it. Locked first, then checked
// to be still the entry found, so that a file put there meanwhile stays.
bool removeIfUnheld(const std::string& path) {
  // O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps the open from hanging on a FIFO that
  // happens to have a matching name.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool removed = false;
  identityStat held, named;
  if (flock(fd, LOCK_EX | LOCK_NB) == 0 && identityFstat(fd, &held) == 0 &&
      S_ISREG(held.st_mode) && identityLstat(path.c_str(), &named) == 0 && named.st_ino == held.st_ino &&
      named.st_dev == held.st_dev)
    removed = ::unlink(path.c_str()) == 0;
  ::close(fd);
  return removed;
}

}  // namespace

Content readFile(const std::string& path) {
  Content c;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    c.error = errno;
    // Any other error, such as a refused permission, leaves exists true and read false, so the
    // file is not mistaken for a missing one.
    c.exists = errno != ENOENT;
    return c;
  }
  c.exists = true;
  uint8_t buffer[512];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      c.error = errno;
      break;
    }
    if (n == 0) {
      // Only reaching the end sets read. After a read error, bytes may hold the first part of the
      // file, so callers must look at read and not at the size; an empty file has read true and no
      // bytes.
      c.read = true;
      break;
    }
    c.bytes.insert(c.bytes.end(), buffer, buffer + n);
  }
  ::close(fd);
  return c;
}

bool replaceFile(const std::string& path, const void* bytes, size_t count, int* error) {
  std::string folder = folderOf(path);
  std::string name = nameOf(path);
  // The temporary shares the target's folder because rename cannot cross file systems.
  std::string temp = folder + "/." + name + ".XXXXXX";
  // mkostemp writes the chosen characters into its argument, so it needs a writable copy with a
  // terminator.
  std::vector<char> templ(temp.begin(), temp.end());
  templ.push_back('\0');
  int fd = mkostemp(templ.data(), O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = errno;
    return false;
  }
  // Held until the temporary is renamed or removed: the tidying at start
  // leaves locked temporaries alone.
  flock(fd, LOCK_EX);
  // Used when there is no old file to copy from; mkostemp itself creates the temporary with mode
  // 0600.
  mode_t mode = 0644;
  int old = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (old >= 0) {
    identityStat st;
    if (identityFstat(old, &st) == 0) {
      mode = st.st_mode & 07777;
      if (fchown(fd, st.st_uid, st.st_gid) != 0) {
        // Only root may give a file away; the daemon is root on the phone.
      }
    }
    ::close(old);
  }
  // The mode is set after fchown, since a change of owner can clear the set-id bits. The data are
  // synced before the rename, or a power loss could leave the new name with incomplete content.
  bool ok = fchmod(fd, mode) == 0 && writeAll(fd, static_cast<const uint8_t*>(bytes), count) &&
            fsync(fd) == 0;
  // The close and unlink calls below may change errno, so the first failure's value is kept for
  // the caller.
  int saved = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (ok && ::rename(templ.data(), path.c_str()) != 0) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    ::unlink(templ.data());
    if (error) *error = saved;
    return false;
  }
  // The rename itself must reach the disk too.
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The new content is already in place under its name, so a failure to open or sync the folder
  // does not change the result.
  if (dir >= 0) {
    fsync(dir);
    ::close(dir);
  }
  return true;
}

std::mutex& fileLock() {
  static std::mutex* m = new std::mutex;
  return *m;
}

bool addReplacedFile(const char* phonePath) {
  std::lock_guard<std::mutex> lock(registryLock());
  registry().push_back(phonePath);
  // The constant result lets a static variable's initialiser make the call.
  return true;
}

int removeStaleTemporaries() {
  std::vector<std::string> files;
  {
    // The list is copied so that the registry lock is not held during the folder scans.
    std::lock_guard<std::mutex> lock(registryLock());
    files = registry();
  }
  int removed = 0;
  std::vector<std::string> folders;
  for (const std::string& f : files) {
    std::string folder = folderOf(f);
    bool seen = false;
    // Registered files may share a folder. Each folder is scanned once, and its entries are
    // compared with all registered names that belong there.
    for (const std::string& g : folders) seen = seen || g == folder;
    if (seen) continue;
    folders.push_back(folder);
    DIR* dir = opendir(sl::path(folder).c_str());
    if (!dir) continue;
    while (identityDirent* e = identityReaddir(dir)) {
      for (const std::string& g : files) {
        if (folderOf(g) != folder || !isTemporaryOf(e->d_name, nameOf(g))) continue;
        std::string temp = sl::path(folder) + "/" + e->d_name;
        if (removeIfUnheld(temp)) {
          sl::out::printf("\nRemoved %s, left by an interrupted write", temp.c_str());
          ++removed;
        }
        // One matching name settles the entry, whether or not it could be removed.
        break;
      }
    }
    closedir(dir);
  }
  return removed;
}

}  // namespace identity
