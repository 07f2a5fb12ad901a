/*
 * Makes raw I2C transfers and finds a device's bus and address from the link names in a folder.
 * Each read or write opens the adapter, sets the slave address, makes one transfer and closes the
 * descriptor again, so no state is kept between calls. A failure is printed with its errno and
 * returned as -1, null or false.
 */
#include "i2c_bus_driver.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>

#include "brdt/sl_dev.h"
#include "brdt/sl_out.h"
#include "brdt/sl_root.h"

// 32-bit glibc's plain readdir and lstat fail on file systems with 64-bit
// inode numbers or directory offsets.
#ifdef __GLIBC__
typedef struct dirent64 DirEntry;
typedef struct stat64 StatRecord;
#define brdtReaddir readdir64
#define brdtLstat lstat64
#else
typedef struct dirent DirEntry;
typedef struct stat StatRecord;
#define brdtReaddir readdir
#define brdtLstat lstat
#endif

int I2cBusDriver::open(int bus, uint16_t address) {
  char name[15];
  // The prefix has 9 characters, which leaves room for 5 digits and the terminator; snprintf would
  // cut off a longer number.
  snprintf(name, sizeof name, "/dev/i2c-%d", bus);
  int fd = sl::dev::open(name, O_RDWR);
  if (fd < 0) {
    // errno is copied first because the printing may change it.
    int e = errno;
    sl::out::printf("\nI2C driver failed to open bus %s, errno = %d (%s)", name, e, strerror(e));
    return -1;
  }
  if (sl::dev::ioctlValue(fd, SLAVE_REQUEST, address) < 0) {
    int e = errno;
    sl::out::printf("\nI2C driver failed to open slave ioctl on address %d, errno = %d (%s)",
                    address, e, strerror(e));
    sl::dev::close(fd);
    return -1;
  }
  return fd;
}

uint8_t* I2cBusDriver::read(int bus, uint16_t address, uint16_t length) {
  int fd = open(bus, address);
  if (fd < 0) return nullptr;
  // malloc(0) may return null, which callers would take for a failure, so an empty read still gets
  // one byte.
  uint8_t* buffer = static_cast<uint8_t*>(malloc(length ? length : 1));
  ssize_t n = buffer ? sl::dev::read(fd, buffer, length) : -1;
  // A short read counts as a failure. A failed allocation comes here too, with n at -1, which no
  // length can equal.
  if (n != static_cast<ssize_t>(length)) {
    int e = errno;
    sl::out::printf("\nI2C driver failed to read %d bytes from the device, errno = %d (%s)",
                    length, e, strerror(e));
    free(buffer);
    buffer = nullptr;
  }
  sl::dev::close(fd);
  return buffer;
}

bool I2cBusDriver::write(int bus, uint16_t address, uint16_t length, const uint8_t* bytes) {
  int fd = open(bus, address);
  if (fd < 0) return false;
  ssize_t n = sl::dev::write(fd, bytes, length);
  bool ok = n == static_cast<ssize_t>(length);
  if (!ok) {
    int e = errno;
    sl::out::printf("\nI2C driver failed to write %d bytes to device, errno = %d (%s)", length,
                    e, strerror(e));
  }
  sl::dev::close(fd);
  return ok;
}

uint8_t* I2cBusDriver::writeThenRead(int bus, uint16_t address, uint16_t writeLength,
                                     const uint8_t* bytes, uint16_t readLength) {
  // The write and the read are separate transfers on separate descriptors, not one combined
  // transaction. A failed write skips the read.
  if (!write(bus, address, writeLength, bytes)) return nullptr;
  return read(bus, address, readLength);
}

bool I2cBusDriver::findDevice(const char* folder, int* bus, uint16_t* address) {
  std::string path = sl::path(folder);
  DIR* d = opendir(path.c_str());
  if (!d) {
    int e = errno;
    sl::out::printf("\nFailed to opendir %s, errno = %d (%s)", folder, e, strerror(e));
    return false;
  }
  bool found = false;
  while (DirEntry* entry = brdtReaddir(d)) {
    StatRecord st;
    std::string full = path + "/" + entry->d_name;
    // lstat looks at the entry itself; stat would follow the link and S_ISLNK would never be true.
    if (brdtLstat(full.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) continue;
    sl::out::printf("\nFound link, name = %s", entry->d_name);
    int linkBus = 0;
    unsigned linkAddress = 0;
    // The address is hexadecimal: "3-0048" gives bus 3 and address 0x48. A link such as "module"
    // yields no numbers and is passed over.
    if (sscanf(entry->d_name, "%d-%4x", &linkBus, &linkAddress) != 2) continue;
    sl::out::printf("\nFound i2c address!  link_bus = %x, link_addr = %4x", linkBus, linkAddress);
    // A bus above 47 ends the search instead of moving to the next link, and the outputs stay
    // unwritten.
    if (linkBus > MAX_BUS || linkBus < 0) {
      sl::out::printf("\nFound link bus over MCU I2C bus limit! link_bus = %x", linkBus);
      break;
    }
    *bus = linkBus;
    *address = static_cast<uint16_t>(linkAddress);
    found = true;
    break;
  }
  closedir(d);
  return found;
}
