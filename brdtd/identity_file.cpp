#include "identity_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// 32-bit glibc: the plain calls fail with EOVERFLOW on file systems with
// 64-bit inode numbers.
#if defined(__GLIBC__) && !defined(__LP64__)
#define identityStat struct stat64
#define identityFstat fstat64
#else
#define identityStat struct stat
#define identityFstat fstat
#endif

namespace identity {
namespace {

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

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

Content readFile(const std::string& path) {
  Content c;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    c.error = errno;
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
  size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temp = folder + "/." + name + ".XXXXXX";
  std::vector<char> templ(temp.begin(), temp.end());
  templ.push_back('\0');
  int fd = mkostemp(templ.data(), O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = errno;
    return false;
  }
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
  bool ok = fchmod(fd, mode) == 0 && writeAll(fd, static_cast<const uint8_t*>(bytes), count) &&
            fsync(fd) == 0;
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

}  // namespace identity
