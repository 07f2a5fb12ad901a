/*
 * Talks to the kernel test driver through its device node. The helpers pack their arguments, open
 * the node, issue one ioctl or a pair, and close it again, so no descriptor is kept between calls.
 * Failures are printed and, where a response is given, also stored in it.
 */
#include "test_driver.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>

#include "brdt/sl_dev.h"
#include "brdt/sl_out.h"

namespace brdt_driver {

const char* const NODE = "/dev/brdt_driver";

static_assert(sizeof(RegulatorArg) == 24, "regulator record layout");
static_assert(sizeof(AdcRecord) == 32, "ADC record layout");

void reportIoctlFailure(CommandResponse* response, uint8_t failStatus) {
  // Saved first, because the printing below may change errno.
  int e = errno;
  sl::out::printf("\nioctl failed, errno = %d (%s)", e, strerror(e));
  if (response)
    response->setStatusAndFormattedText(failStatus, "\nioctl failed, errno = %d (%s)", e, strerror(e));
}

namespace {
// Takes over fd and closes it on both outcomes. With argSize 0, arg is passed as a plain value,
// not as a pointer.
int callOn(int fd, unsigned long request, void* arg, size_t argSize, CommandResponse* response,
           uint8_t failStatus) {
  int rc = -1;
  if (fd < 0)
    errno = EBADF;  // what the call on the missing node gives
  else
    rc = argSize ? sl::dev::ioctl(fd, request, arg, argSize)
                 : sl::dev::ioctlValue(fd, request, reinterpret_cast<unsigned long>(arg));
  if (rc < 0) reportIoctlFailure(response, failStatus);
  // Closed only after the report, since close may overwrite the errno being reported.
  if (fd >= 0) sl::dev::close(fd);
  return rc;
}

int openNode(bool report) {
  int fd = sl::dev::open(NODE, O_RDWR);
  if (fd < 0 && report) {
    int e = errno;
    sl::out::printf("\nFailed to open brdt driver node, errno = %d (%s)", e, strerror(e));
  }
  return fd;
}
}  // namespace

int call(unsigned long request, void* arg, size_t argSize, CommandResponse* response,
         uint8_t failStatus) {
  // A node that cannot be opened makes the call itself fail (bad descriptor).
  return callOn(openNode(false), request, arg, argSize, response, failStatus);
}

// A failed open is reported as such and ends here, whereas call() reports it as a failed ioctl.
int requestGpio(uint8_t gpio) {
  uint8_t arg = gpio;
  int fd = openNode(true);
  if (fd < 0) return -1;
  return callOn(fd, GPIO_REQUEST, &arg, 1, nullptr, 0);
}

int freeGpio(uint8_t gpio) {
  uint8_t arg = gpio;
  int fd = openNode(true);
  if (fd < 0) return -1;
  return callOn(fd, GPIO_FREE, &arg, 1, nullptr, 0);
}

int getGpio(uint8_t gpio, uint8_t* value) {
  // The word carries the GPIO number in and the level out in its low byte; *value is left alone on
  // failure.
  uint32_t word = gpio;
  int rc = call(GPIO_GET, &word, sizeof word);
  if (rc >= 0) *value = static_cast<uint8_t>(word & 0xFF);
  return rc;
}

int setGpio(uint8_t gpio, uint8_t value) {
  uint8_t arg[2] = {gpio, value};
  return call(GPIO_SET, arg, sizeof arg);
}

int torch(uint32_t word, CommandResponse* response) {
  return call(TORCH, &word, sizeof word, response);
}

namespace {
// Sends both words over one open node. The second is skipped if the first fails, and a failure is
// reported once.
int torchPair(uint32_t first, uint32_t second, CommandResponse* response) {
  int fd = openNode(false);
  uint32_t word = first;
  int rc = -1;
  if (fd < 0) {
    errno = EBADF;
  } else {
    rc = sl::dev::ioctl(fd, TORCH, &word, sizeof word);
    if (rc >= 0) {
      word = second;
      rc = sl::dev::ioctl(fd, TORCH, &word, sizeof word);
    }
  }
  if (rc < 0) reportIoctlFailure(response);
  if (fd >= 0) sl::dev::close(fd);
  return rc;
}
}  // namespace

int torchOn(CommandResponse* response) { return torchPair(3, 1, response); }

int torchOff(CommandResponse* response) { return torchPair(0, 4, response); }

int readMhlRegister(uint8_t slaveIndex, uint8_t offset, uint8_t* value, CommandResponse* response) {
  // The third byte is the offset on the way in and the register's value on the way out.
  uint8_t arg[3] = {1, slaveIndex, offset};
  int rc = call(MHL_REGISTER, arg, sizeof arg, response);
  if (rc >= 0) *value = arg[2];
  return rc;
}

// The caller's buffer must hold 512 bytes.
int readExtCsd(uint8_t* buffer512, CommandResponse* response) {
  return call(EMMC_EXT_CSD, buffer512, 512, response);
}

}  // namespace brdt_driver
