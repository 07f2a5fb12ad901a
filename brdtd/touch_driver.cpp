/*
 * Finds an I2C touch controller, reads its object table and uses that table to turn object types
 * into register addresses for positions, reference data and self tests. One process-wide state
 * holds the bus address, the table and the open input device, and the public methods that use it
 * take the same lock. Discovery has to come first and the table second, because a lookup in an
 * empty table finds nothing. Reference reads, self-test mode and touch checks stop the kernel's
 * interrupt handling, while the coordinates themselves come from input events.
 */
#include "touch_driver.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fb.h>
#include <linux/input.h>
#include <mutex>

#include "brdt/sl_clock.h"
#include "brdt/sl_dev.h"
#include "brdt/sl_input.h"
#include "brdt/sl_out.h"
#include "brdt/sl_root.h"
#include "i2c_bus_driver.h"

#ifdef __GLIBC__
// glibc offers a separate 64-bit directory entry and reader; other C libraries use the plain pair.
// The type and the function must be switched together.
typedef struct dirent64 TouchDirEntry;
#define touchReaddir readdir64
#else
typedef struct dirent TouchDirEntry;
#define touchReaddir readdir
#endif

const char* const TouchDriver::ATMEL_FOLDER = "/sys/bus/i2c/drivers/atmel_mxt_ts";
const char* const TouchDriver::QTOUCH_FOLDER = "/sys/bus/i2c/drivers/qtouch-obp-ts";

namespace {
// Object types as they stand in the controller's table. Their addresses differ between
// controllers, so code goes through findObject instead of fixed registers.
enum : uint8_t {
  T5_MESSAGE = 5, T6_COMMAND = 6, T7_POWER = 7, T9_MULTI_TOUCH = 9, T15_KEY_ARRAY = 15,
  T25_SELF_TEST = 25, T28_CTE = 28, T37_DIAGNOSTIC = 37, T46_CTE = 46,
};
const uint16_t kDiagnosticOffset = 5;  // in the command processor
const uint8_t kDiagReferences = 0x11;
const uint8_t kDiagPageUp = 0x01;
// Multi-touch object configuration.
const uint16_t kT9XSize = 3;
const uint16_t kT9YSize = 4;
// The X and Y ranges are two adjacent little-endian words, so getPosition fetches both with one
// four-byte read from this offset.
const uint16_t kT9XRange = 18;
const uint16_t kT9YRange = 20;
const uint16_t kT46Mode = 1;
const uint16_t kT28Mode = 2;
const uint16_t kDefaultRange = 1023;
const uint8_t kVariantMxt1716 = 3;
const uint8_t kLastEarlyFamily = 0x81;
const uint8_t kSelfTestPassed = 0xFE;
const uint8_t kCommandSignalLimit = 23;
const uint8_t kCommandAllTests = 254;
const int kReferenceOffset = 16384;
const int kPollTimeoutMs = 500;
// Absolute-axis events counted, once both coordinates are known, before the controller is asked
// whether the touch is real or a key.
const int kCountBeforeCheck = 25;
const size_t kDriverErrorSize = 1000;

// One decoded table row. size and instances hold real counts, one more than the bytes on the wire.
// firstReportId is meaningful only when reportIds is not zero; otherwise it equals the first id of
// the next object that has some.
struct ObjectEntry {
  uint8_t type;
  uint16_t start;
  uint16_t size;
  uint16_t instances;
  uint8_t reportIds;
  uint8_t firstReportId;
};

// Process-wide controller state, shared by all connections (one lock, so
// that two requests never interleave their transfers).
struct State {
  // Set before the search, so a miss is remembered too and the folders are not searched again
  // until reset().
  bool looked = false;
  bool found = false;
  bool qtouch = false;
  int bus = 0;
  uint16_t address = 0;
  bool tableBuilt = false;
  uint8_t info[7] = {};
  std::vector<ObjectEntry> objects;
  // Stays open between requests once a matching device is found; reset() closes it.
  int inputFd = -1;
  std::string inputName;
  bool selfTestMode = false;
  std::string driverError;
};
// The helpers below use g without locking. They rely on the public method that called them to hold
// this lock for the whole request.
std::recursive_mutex g_mutex;
State g;

void discover() {
  if (g.looked) return;
  g.looked = true;
  if (I2cBusDriver::findDevice(TouchDriver::ATMEL_FOLDER, &g.bus, &g.address)) {
    g.found = true;
  } else if (I2cBusDriver::findDevice(TouchDriver::QTOUCH_FOLDER, &g.bus, &g.address)) {
    g.found = true;
    g.qtouch = true;
  }
}

// The info block accessors return 0 until buildObjectTable has filled g.info, so a decision based
// on them needs the table first.
uint8_t family() { return g.info[0]; }
uint8_t variant() { return g.info[1]; }
uint8_t matrixX() { return g.info[4]; }
uint8_t matrixY() { return g.info[5]; }
bool isMxt1716() { return family() == TouchDriver::FAMILY_MXT1386_1716 && variant() == kVariantMxt1716; }

const ObjectEntry* findObject(uint8_t type) {
  for (const ObjectEntry& o : g.objects)
    if (o.type == type) return &o;
  return nullptr;
}

// A write: the register address, little-endian, then the data.
bool writeRegister(uint16_t reg, const uint8_t* data, size_t count) {
  // With count 0 only the two address bytes go out, which moves the controller's read position
  // without changing a register. Register 0x0105 is sent as 05 01. The 10 ms pause follows a
  // failed write as well.
  std::vector<uint8_t> bytes(2 + count);
  bytes[0] = static_cast<uint8_t>(reg & 0xFF);
  bytes[1] = static_cast<uint8_t>(reg >> 8);
  if (count) memcpy(bytes.data() + 2, data, count);
  bool ok = I2cBusDriver::write(g.bus, g.address, static_cast<uint16_t>(bytes.size()), bytes.data());
  sl::clock::sleepMs(10);
  return ok;
}

bool writeObject(uint8_t type, uint16_t offset, const uint8_t* data, size_t count) {
  const ObjectEntry* o = findObject(type);
  return o && writeRegister(static_cast<uint16_t>(o->start + offset), data, count);
}

// A read: the address alone, a pause, then the bytes.
bool readRegister(uint16_t reg, uint8_t* out, size_t count) {
  if (!writeRegister(reg, nullptr, 0)) return false;
  // The bus driver hands back a heap buffer that this function must free; null means the read
  // failed and out is left untouched.
  uint8_t* bytes = I2cBusDriver::read(g.bus, g.address, static_cast<uint16_t>(count));
  sl::clock::sleepMs(10);
  if (!bytes) return false;
  memcpy(out, bytes, count);
  free(bytes);
  return true;
}

bool readObject(uint8_t type, uint16_t offset, uint8_t* out, size_t count) {
  const ObjectEntry* o = findObject(type);
  return o && readRegister(static_cast<uint16_t>(o->start + offset), out, count);
}

// Reads the 7-byte info block at register 0, whose last byte is the number of objects, then one
// 6-byte row per object behind it: row 2 lies at 7 + 6 * 2 = 19. A failed read leaves tableBuilt
// false, so the next request starts again.
bool buildObjectTable() {
  if (g.tableBuilt) return true;
  if (!readRegister(0, g.info, sizeof g.info)) return false;
  // Rows are gathered locally and published only when complete, so a lookup never sees half a
  // table.
  std::vector<ObjectEntry> objects;
  unsigned reportId = 1;
  for (unsigned k = 0; k < g.info[6]; ++k) {
    uint8_t e[6];
    if (!readRegister(static_cast<uint16_t>(7 + 6 * k), e, sizeof e)) return false;
    ObjectEntry o;
    o.type = e[0];
    o.start = static_cast<uint16_t>(e[1] | (e[2] << 8));
    o.size = static_cast<uint16_t>(e[3] + 1);
    o.instances = static_cast<uint16_t>(e[4] + 1);
    o.reportIds = e[5];
    o.firstReportId = static_cast<uint8_t>(reportId);
    // Report ids are handed out in table order from 1. An object with 2 instances of 3 ids each
    // takes 1 to 6, and the next object starts at 7. Objects without ids must still be walked in
    // order, but they add nothing.
    reportId += o.instances * o.reportIds;
    objects.push_back(o);
  }
  g.objects = objects;
  g.tableBuilt = true;
  return true;
}

// Points the controller back at the message object, so that a following read without an address
// starts there. Callers do this before handing the controller back to the kernel driver.
bool resetMessagePointer() {
  const ObjectEntry* t5 = findObject(T5_MESSAGE);
  return t5 && writeRegister(t5->start, nullptr, 0);
}

// Sets both acquisition intervals of the power object to 0xFF, which keeps the controller
// measuring without idle gaps. Nothing here writes the former intervals back.
bool alwaysActive() {
  const uint8_t freeRun[2] = {0xFF, 0xFF};
  return writeObject(T7_POWER, 0, freeRun, sizeof freeRun);
}

// "0" stops the kernel driver from handling the interrupt, "1" restores it.
bool setInterruptHandling(bool on, bool wait) {
  std::string file = TouchDriver::irqEnablePath(
      g.qtouch ? TouchDriver::QTOUCH_FOLDER : TouchDriver::ATMEL_FOLDER, g.bus, g.address);
  int fd = sl::dev::open(file.c_str(), O_WRONLY);
  bool ok = fd >= 0 && sl::dev::write(fd, on ? "1" : "0", 1) == 1;
  if (fd >= 0) sl::dev::close(fd);
  if (!ok) sl::out::printf("\nFailed to write %s to %s", on ? "1" : "0", file.c_str());
  // The optional pause gives an interrupt already being handled time to finish before direct
  // transfers begin. It is taken even when the write failed.
  if (wait) sl::clock::sleepMs(50);
  return ok;
}

uint16_t littleEndian(const uint8_t* b) { return static_cast<uint16_t>(b[0] | (b[1] << 8)); }

// -1 when it cannot be told.
int channelCount() {
  // Newer families report the size of their multi-touch object, and the channel count is its
  // product: 20 by 30 gives 600. Families up to 129 give a mode number instead, which indexes the
  // table below; mode 2 means 216 channels.
  if (family() > 129) {
    uint8_t size[2];
    if (!readObject(T9_MULTI_TOUCH, kT9XSize, size, sizeof size)) return -1;
    return size[0] * size[1];
  }
  static const int kChannels[] = {224, 221, 216, 209, 200, 189, 176};
  uint8_t mode = 0;
  // The second object is tried only when the first is absent or unreadable. A mode beyond the
  // table is treated as unknown rather than used as an index.
  if (!readObject(T46_CTE, kT46Mode, &mode, 1) && !readObject(T28_CTE, kT28Mode, &mode, 1))
    return -1;
  if (mode >= sizeof kChannels / sizeof kChannels[0]) return -1;
  return kChannels[mode];
}

// Whether the whole matrix is in use: the multi-touch object covers it.
bool fullMatrix() {
  uint8_t size[2];
  return readObject(T9_MULTI_TOUCH, kT9XSize, size, sizeof size) && size[0] == matrixX() &&
         size[1] == matrixY();
}

// The pages of the diagnostic object, one after the other, into buffer.
bool readDiagnosticPages(uint8_t command, uint8_t* buffer, int wanted, int* page24Offset) {
  // The caller must have checked that this object exists and must already have sent the command
  // that selects the data. page24Offset is written only if page 24 is reached, so the caller
  // presets it to -1.
  const ObjectEntry* t37 = findObject(T37_DIAGNOSTIC);
  int offset = 0;
  for (int page = 0; offset < wanted; ++page) {
    if (page == 24) *page24Offset = offset;
    int size = t37->size - 2;
    // On this family each eighth page carries just 28 bytes. With 128-byte pages a group is 7 *
    // 128 + 28 = 924 bytes, which is 14 y lines for 33 x lines at 2 bytes each.
    if (family() == TouchDriver::FAMILY_MXT1386_1716 && page % 8 == 7) size = 28;
    if (size > wanted - offset) size = wanted - offset;
    bool updated = false;
    // The controller fills the page on its own time. The header must echo both the command and the
    // page number before the data is taken, or samples of the previous page would be copied. After
    // 20 tries the whole read fails.
    for (int attempt = 0; attempt < 20 && !updated; ++attempt) {
      if (!sl::clock::sleepMs(20)) return false;
      uint8_t header[2];
      if (!readRegister(t37->start, header, sizeof header)) return false;
      updated = header[0] == command && header[1] == static_cast<uint8_t>(page);
      if (!updated) sl::out::printf("\ndebug data not updated, read again");
    }
    if (!updated) {
      sl::out::printf("\nfailed to grab debug data");
      return false;
    }
    if (size > 0 && !readRegister(static_cast<uint16_t>(t37->start + 2), buffer + offset, size))
      return false;
    offset += size;
    // The next page is requested only while bytes are still missing, so the last page is not
    // followed by a page-up.
    if (offset < wanted && !writeObject(T6_COMMAND, kDiagnosticOffset, &kDiagPageUp, 1)) {
      sl::out::printf("\nset diag page up failed");
      return false;
    }
  }
  return true;
}

// The mXT1716's last rows come in runs of 28 bytes per x line, of which
// only the first few are samples: move each run next to the one before.
int removeReservedData(uint8_t* buffer, int total, int page24Offset) {
  // A negative offset means page 24 was never reached, so there are no padded runs and the length
  // stands.
  if (page24Offset < 0) return total;
  const int run = 28;
  // Samples left over after full groups of 14 y lines, 2 bytes each. For a 33 by 52 matrix, 52 %
  // 14 = 10 gives 20 valid bytes per run. With page 24 at 2772 the result is 2772 + 20 * 33 = 3432
  // bytes, exactly 2 for each of the 1716 channels.
  const int valid = (matrixY() % 14) * 2;
  for (int i = 0; i < matrixX(); ++i) {
    int from = page24Offset + run * i;
    if (from + valid > total) break;
    // Source and target can overlap when a run is mostly valid, so memmove is required. Going
    // upward never overwrites a run that has yet to be moved.
    memmove(buffer + page24Offset + valid * i, buffer + from, valid);
  }
  sl::out::printf("\nremove reserved data done");
  return page24Offset + valid * matrixX();
}

bool openInputDevice() {
  if (g.inputFd >= 0) return true;
  const char* prefix = g.qtouch ? "qtouch" : "virtual_ts";
  std::string folder = sl::path("/dev/input");
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  while (TouchDirEntry* e = touchReaddir(dir)) {
    if (e->d_name[0] == '.') continue;
    std::string name = std::string("/dev/input/") + e->d_name;
    int fd = sl::dev::open(name.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) continue;
    uint8_t types[EV_MAX / 8 + 1] = {};
    uint8_t axes[ABS_MAX / 8 + 1] = {};
    char devName[80] = {};
    // A device matches only if it reports absolute axes, has a multi-touch X axis and its name
    // starts with the prefix. The name buffer is zeroed and one byte is withheld from the ioctl,
    // so the text stays terminated for strncmp.
    bool match = sl::dev::ioctl(fd, EVIOCGBIT(0, sizeof types), types) >= 0 &&
                 (types[EV_ABS / 8] & (1 << (EV_ABS % 8))) &&
                 sl::dev::ioctl(fd, EVIOCGBIT(EV_ABS, sizeof axes), axes) >= 0 &&
                 (axes[ABS_MT_POSITION_X / 8] & (1 << (ABS_MT_POSITION_X % 8))) &&
                 sl::dev::ioctl(fd, EVIOCGNAME(sizeof devName - 1), devName) >= 0 &&
                 strncmp(devName, prefix, strlen(prefix)) == 0;
    if (match) {
      g.inputFd = fd;
      g.inputName = name;
      break;
    }
    sl::dev::close(fd);
  }
  closedir(dir);
  return g.inputFd >= 0;
}

// The controller's own view: touched (detect bit of the first message) and
// whether the message came from the key array.
bool touchState(bool* touched, bool* key) {
  if (!setInterruptHandling(false, false)) return false;
  uint8_t message[2];
  // Reading the message directly would compete with the kernel's own read, hence the interrupt is
  // off just around it. Byte 0 is the report id and byte 1 the status, and both outputs are set
  // only if the read worked.
  bool ok = readObject(T5_MESSAGE, 0, message, sizeof message);
  const ObjectEntry* t15 = findObject(T15_KEY_ARRAY);
  if (ok) {
    *touched = (message[1] & 0x80) != 0;
    *key = t15 && t15->reportIds && message[0] == t15->firstReportId;
  }
  return setInterruptHandling(true, false) && ok;
}

int screenResolution(uint32_t* xres, uint32_t* yres) {
  int fd = sl::dev::open("/dev/graphics/fb0", O_RDWR);
  if (fd < 0) return -1;
  fb_var_screeninfo var;
  // Zeroed first, so a failed ioctl yields a resolution of 0 instead of stack contents; the caller
  // tests the return code.
  memset(&var, 0, sizeof var);
  int rc = sl::dev::ioctl(fd, FBIOGET_VSCREENINFO, &var);
  sl::dev::close(fd);
  *xres = var.xres;
  *yres = var.yres;
  return rc;
}

// Follows the event stream until the controller confirms a touch, and keeps the latest value of
// each axis. A silent input device for 500 ms ends the wait, and the controller's detect bit then
// decides between touched and not touched. The caller must have opened the device and cleared the
// record.
int readPosition(TouchRecord* r) {
  bool haveX = false, haveY = false, checking = true;
  int count = 0;
  for (;;) {
    if (sl::cancelRequested()) return TouchDriver::RESULT_ERROR;
    struct pollfd p = {g.inputFd, POLLIN, 0};
    int rc = sl::dev::poll(&p, 1, kPollTimeoutMs);
    if (rc < 0) return TouchDriver::RESULT_ERROR;
    bool touched = false, key = false;
    if (rc == 0) {
      if (!touchState(&touched, &key)) return TouchDriver::RESULT_ERROR;
      if (touched) return TouchDriver::RESULT_OK;
      sl::out::printf("poll timed out waiting for event %s ", g.inputName.c_str());
      return TouchDriver::RESULT_NOT_TOUCHED;
    }
    uint8_t bytes[sl::input::EVENT_SIZE];
    if (sl::dev::read(g.inputFd, bytes, sizeof bytes) != static_cast<ssize_t>(sizeof bytes))
      return TouchDriver::RESULT_ERROR;
    sl::input::Event e = sl::input::decode(bytes);
    if (e.type != EV_ABS) continue;
    if (e.code == ABS_MT_POSITION_X) {
      r->x = static_cast<uint16_t>(e.value);
      haveX = true;
    } else if (e.code == ABS_MT_POSITION_Y) {
      r->y = static_cast<uint16_t>(e.value);
      haveY = true;
    }
    if (!(haveX && haveY) || !checking) continue;
    // The event that completes the pair counts as the first, so the check comes on the 25th. Later
    // events keep updating the coordinates meanwhile.
    if (++count < kCountBeforeCheck) continue;
    if (!touchState(&touched, &key)) return TouchDriver::RESULT_ERROR;
    if (!touched) return TouchDriver::RESULT_NOT_TOUCHED;
    if (!key) return TouchDriver::RESULT_OK;
    checking = false;  // a key: read on until the events stop
  }
}
}  // namespace

std::string TouchDriver::irqEnablePath(const char* folder, int bus, uint16_t address) {
  char path[160];
  // Bus 2 and address 0x4a give "2-004a" as the device folder. Bus numbers above 47 are written as
  // 255.
  snprintf(path, sizeof path, "%s/%d-%04x/irq_enable", folder, bus > 47 ? 255 : bus, address);
  return path;
}

bool TouchDriver::discovered() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  discover();
  return g.found;
}

int TouchDriver::getPosition(TouchRecord* r, bool pixels) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  discover();
  if (!g.found) return RESULT_NO_DRIVER;
  if (!buildObjectTable()) return RESULT_ERROR;
  // Families other than the one below are scaled with the default range and cost no extra read.
  uint16_t xRange = kDefaultRange, yRange = kDefaultRange;
  if (family() == FAMILY_MXT1386_1716) {
    uint8_t range[4];
    if (!readObject(T9_MULTI_TOUCH, kT9XRange, range, sizeof range)) return RESULT_ERROR;
    xRange = littleEndian(range);
    yRange = littleEndian(range + 2);
  }
  if (!resetMessagePointer()) return RESULT_ERROR;
  if (!openInputDevice()) {
    sl::out::printf("\nNo touch input device found");
    return RESULT_ERROR;
  }
  r->x = r->y = 0;
  int result = readPosition(r);
  // 0xFFFF in both coordinates tells the receiver that there was no touch, which a real position
  // of 0, 0 could not.
  if (result == RESULT_NOT_TOUCHED) r->x = r->y = 0xFFFF;
  if (result == RESULT_OK && pixels) {
    uint32_t xres = 0, yres = 0;
    // A range of 0 would divide by zero below. With a range of 1023 and 1080 pixels, a raw 512
    // becomes 512 * 1080 / 1023 = 540, rounded down.
    if (screenResolution(&xres, &yres) < 0 || xRange == 0 || yRange == 0) return RESULT_ERROR;
    r->x = static_cast<uint16_t>(uint32_t(r->x) * xres / xRange);
    r->y = static_cast<uint16_t>(uint32_t(r->y) * yres / yRange);
  }
  return result;
}

void TouchDriver::readSensitivity(TouchRecord* r, CommandResponse* response) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  discover();
  // Cleared before anything can fail, so each early or failed path leaves an empty result. The
  // return just below needs no restoring, as the interrupt has not been touched yet.
  r->dataLength = 0;
  if (!g.found || !buildObjectTable()) {
    sl::out::printf("\nTouch controller not prepared (5)");
    return;
  }
  bool prepared = setInterruptHandling(false, true) && alwaysActive() &&
                  findObject(T37_DIAGNOSTIC) != nullptr;
  int channels = prepared ? channelCount() : -1;
  if (channels > MAX_CHANNELS) {
    response->setStatusAndFormattedText(BRDT_STATUS_SIZE_MISMATCH,
                                        "number of channels %d is greater than max of %d",
                                        channels, MAX_CHANNELS);
  } else if (channels >= 0 && writeObject(T6_COMMAND, kDiagnosticOffset, &kDiagReferences, 1)) {
    // The mXT1716 sends whole groups of 14 y lines, padding included: 33 by 52 needs (52 / 14 + 1)
    // * 14 * 33 * 2 = 3696 bytes. Other controllers send 2 bytes per channel. The limit check has
    // to precede the read, because the buffer is a fixed array.
    int wanted = isMxt1716() ? (matrixY() / 14 + 1) * 14 * matrixX() * 2 : 2 * channels;
    if (wanted > MAX_READ_BYTES) {
      response->setStatusAndFormattedText(BRDT_STATUS_SIZE_MISMATCH,
                                          "number of bytes to read %d is greater than max of %d",
                                          wanted, MAX_READ_BYTES);
    } else {
      uint8_t buffer[MAX_READ_BYTES];
      int page24 = -1;
      if (readDiagnosticPages(kDiagReferences, buffer, wanted, &page24)) {
        int bytes = isMxt1716() ? removeReservedData(buffer, wanted, page24) : wanted;
        // References are sent with 16384 added. A raw 16484 is stored as 100, and a raw 16000
        // wraps to 65152, which is -384 read as a signed word.
        for (int i = 0; i < bytes / 2 && i < TouchRecord::MAX_SAMPLES; ++i)
          r->samples[i] = static_cast<uint16_t>(littleEndian(buffer + 2 * i) - kReferenceOffset);
        r->dataLength = static_cast<uint16_t>((fullMatrix() ? 4 : 2) * channels);
      }
    }
  } else {
    sl::out::printf("\nTouch controller not prepared (5)");
  }
  // Runs on success and on failure alike. The second call stands before the && so that the
  // interrupt is restored even if the pointer reset failed.
  bool restored = resetMessagePointer();
  restored = setInterruptHandling(true, false) && restored;
  if (!restored) sl::out::printf("\nTouch controller not restored (8)");
}

bool TouchDriver::setSelfTestMode(bool on) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  discover();
  if (!g.found) return false;
  // Entering leaves the interrupt off after the call returns, and it stays off through the
  // following tests until the mode is left. The table is built here too, which runSelfTest and
  // selfTestObjectSize depend on.
  if (on) {
    bool ok = buildObjectTable() && alwaysActive() && setInterruptHandling(false, true);
    g.selfTestMode = ok;
    return ok;
  }
  g.selfTestMode = false;
  bool ok = resetMessagePointer();
  return setInterruptHandling(true, false) && ok;
}

bool TouchDriver::selfTestMode() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  return g.selfTestMode;
}

uint8_t TouchDriver::pinFaultCommand() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  return family() <= kLastEarlyFamily ? 17 : 18;
}

int TouchDriver::selfTestObjectSize() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  const ObjectEntry* t25 = findObject(T25_SELF_TEST);
  return t25 ? t25->size : 0;
}

TouchDriver::SelfTestOutcome TouchDriver::runSelfTest(
    uint8_t command, const std::vector<std::pair<uint16_t, uint16_t>>& limits) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  // Before the table is built this is null and the call ends with an error, without touching the
  // controller.
  const ObjectEntry* t25 = findObject(T25_SELF_TEST);
  const ObjectEntry* t15 = findObject(T15_KEY_ARRAY);
  if (!g.found || !t25) return SELF_TEST_ERROR;
  const bool withLimits = command == kCommandSignalLimit || command == kCommandAllTests;

  // The key array would answer the signal-limit test with its own
  // channels: switch it off for the test. Its control byte is read from
  // the controller that was found.
  bool saved = false;
  uint8_t control = 0;
  if (withLimits && t15) {
    // The single control byte is read straight after setting the address. It is restored at the
    // end only if this worked, since control would otherwise hold a 0 that never came from the
    // controller.
    uint8_t* b = writeRegister(t15->start, nullptr, 0)
                     ? I2cBusDriver::read(g.bus, g.address, 1)
                     : nullptr;
    if (b) {
      control = b[0];
      saved = true;
      free(b);
    } else {
      sl::out::printf("Error reading T15 CTRL reg");
    }
    const uint8_t off = 0;
    if (!writeRegister(t15->start, &off, 1)) sl::out::printf("Error disabling T15 object");
  }

  // Control byte, command, then each limit as high and low words in little-endian order: the pair
  // 0x1234, 0x0102 adds 34 12 02 01. The caller must ensure that all this fits the object.
  std::vector<uint8_t> bytes = {3, command};
  if (withLimits) {
    for (const auto& l : limits) {
      bytes.push_back(static_cast<uint8_t>(l.first & 0xFF));
      bytes.push_back(static_cast<uint8_t>(l.first >> 8));
      bytes.push_back(static_cast<uint8_t>(l.second & 0xFF));
      bytes.push_back(static_cast<uint8_t>(l.second >> 8));
    }
  }
  SelfTestOutcome outcome = SELF_TEST_ERROR;
  bool complete = false;
  if (writeRegister(t25->start, bytes.data(), bytes.size())) {
    bool failedRead = false;
    // The controller clears the command byte when it has finished, so a 0 in state[1] ends the
    // wait. A read error stops it at once, and 20 tries without a 0 leave the outcome as an error.
    for (int attempt = 1; attempt <= 20 && !complete && !failedRead; ++attempt) {
      sl::out::printf("\nTest not completed. No. of attempts = %d", attempt);
      sl::clock::sleepMs(20);
      uint8_t state[2];
      if (!readRegister(t25->start, state, sizeof state))
        failedRead = true;
      else if (state[1] == 0)
        complete = true;
    }
    if (complete) sl::out::printf("\nself test is completed");
  }
  sl::clock::sleepMs(300);
  if (complete && resetMessagePointer()) {
    // Messages of other objects may be queued ahead of the result. They are skipped by report id,
    // up to 30 reads, and the first one from the self-test object decides.
    for (int attempt = 0; attempt < 30; ++attempt) {
      sl::clock::sleepMs(20);
      uint8_t message[8];
      if (!readObject(T5_MESSAGE, 0, message, sizeof message)) break;
      if (message[0] != t25->firstReportId) continue;
      if (message[1] == kSelfTestPassed) {
        sl::out::printf("self test passed");
        outcome = SELF_TEST_PASSED;
      } else {
        sl::out::printf("\nself test failed");
        outcome = SELF_TEST_FAILED;
      }
      break;
    }
  }
  if (saved && !writeRegister(t15->start, &control, 1))
    sl::out::printf("Error restoring T15 CTRL register");
  return outcome;
}

void TouchDriver::appendDriverError(const char* text) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (g.driverError.empty()) {
    // The text is kept to 999 characters. The first one is cut to fit, but a later one that would
    // pass the limit with its separator is dropped whole: after 990 characters, 7 more fit and 8
    // do not.
    g.driverError = std::string(text).substr(0, kDriverErrorSize - 1);
    sl::out::printf("Driver error string set to: %s", g.driverError.c_str());
    return;
  }
  if (g.driverError.size() + 2 + strlen(text) > kDriverErrorSize - 1) return;
  g.driverError += "; ";
  g.driverError += text;
  sl::out::printf("Combined Driver error string set to: %s", g.driverError.c_str());
}

std::string TouchDriver::driverError() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  return g.driverError;
}

void TouchDriver::reset() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  // Has to come before the assignment, which overwrites the only copy of the descriptor.
  if (g.inputFd >= 0) sl::dev::close(g.inputFd);
  g = State();
}
