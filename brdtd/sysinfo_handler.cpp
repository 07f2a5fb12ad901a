// Opcode 0x20: the phone's identity data during manufacturing - the eMMC's
// identification registers, the build id, the write-once identity files
// under /persist, the track id of station flags (file and modem NV item) and
// the modem's identity NV items.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "brdt/sl_nv.h"
#include "brdt/sl_out.h"
#include "brdt/sl_prop.h"
#include "brdt/sl_root.h"
#include "handler.h"
#include "identity_file.h"
#include "test_driver.h"

namespace {

// Looks the action byte up in kActions to get a kind of operation and an item, then reads, writes
// or resets that item. createData builds a parameter object only for the kinds that carry data,
// and execute repeats the lookup and dispatches. Methods that change a file hold
// identity::fileLock() from the first look at it to the replacement, and calls into the modem
// library hold nvLock(). Successful reads end in answer(), while failures set a status and text on
// the response.
const uint32_t kTrackIdSize = 8;
const int kTrackIdItem = 5;
const uint32_t kBuildIdSize = 90;
const char* const kTrackIdFile = "/persist/trackid.bin";

// size is the exact count a write takes and a reset fills, but only an upper limit for a read.
// presentText is the answer when a write finds the file already filled.
struct IdentityFile {
  const char* path;
  uint32_t size;
  const char* presentText;
};

// kActions refers to these rows by position, so the order matters: action 0x10 has item 1 and
// writes phoneid.bin. Add new rows at the end.
const IdentityFile kFiles[] = {
    {"/persist/hardwareid.bin", 9, "Board Id Already Present"},
    {"/persist/phoneid.bin", 9, "Phone Id Already Present"},
    {"/persist/boardmodel.bin", 11, "Board Model Already Present"},
    {"/persist/phonemodel.bin", 11, "Phone Model Already Present"},
    {"/persist/sn.bin", 10, "SN Already Present"},
    {"/persist/salesmodel.bin", 10, "Sales Model Already Present"},
};

// Everything written above goes through a temporary beside the file.
bool registerReplacedFiles() {
  for (const IdentityFile& f : kFiles) identity::addReplacedFile(f.path);
  return identity::addReplacedFile(kTrackIdFile);
}
// The constant exists for its initializer, which registers the files during static initialization,
// ahead of any request.
const bool kFilesRegistered = registerReplacedFiles();

enum Kind {
  EMMC_CID,
  EMMC_CSD,
  EMMC_EXT_CSD,
  BUILD_ID,
  FILE_WRITE,
  FILE_READ,
  FILE_RESET,
  TRACK_FILE_SET,
  TRACK_FILE_READ,
  TRACK_FILE_RESET,
  NV_WRITE,
  NV_READ,
  NV_RESET,
  TRACK_NV_SET,
  TRACK_NV_READ,
  TRACK_NV_RESET,
};

// For the eMMC, build id and track file kinds item is just 0, and execute does not use it.
struct Action {
  uint8_t code;
  Kind kind;
  int item;  // kFiles index or NV item index
};

// The action bytes are read as hexadecimal digits: 0x10 follows 0x09.
const Action kActions[] = {
    {0x00, EMMC_CID, 0},        {0x01, EMMC_CSD, 0},        {0x02, EMMC_EXT_CSD, 0},
    {0x03, FILE_WRITE, 0},      {0x04, FILE_READ, 0},       {0x05, TRACK_FILE_SET, 0},
    {0x06, TRACK_FILE_READ, 0}, {0x07, TRACK_FILE_RESET, 0}, {0x08, FILE_RESET, 0},
    {0x09, BUILD_ID, 0},        {0x10, FILE_WRITE, 1},      {0x11, FILE_READ, 1},
    {0x12, FILE_RESET, 1},      {0x13, FILE_WRITE, 2},      {0x14, FILE_READ, 2},
    {0x15, FILE_RESET, 2},      {0x16, FILE_WRITE, 3},      {0x17, FILE_READ, 3},
    {0x18, FILE_RESET, 3},      {0x19, FILE_WRITE, 4},      {0x20, FILE_READ, 4},
    {0x21, FILE_RESET, 4},      {0x22, FILE_WRITE, 5},      {0x23, FILE_READ, 5},
    {0x24, FILE_RESET, 5},      {0x25, NV_WRITE, 0},        {0x26, NV_READ, 0},
    {0x27, TRACK_NV_SET, kTrackIdItem}, {0x28, TRACK_NV_READ, kTrackIdItem},
    {0x29, TRACK_NV_RESET, kTrackIdItem}, {0x30, NV_RESET, 0}, {0x31, BUILD_ID, 0},
    {0x32, NV_WRITE, 2},        {0x33, NV_READ, 2},         {0x34, NV_RESET, 2},
    {0x35, NV_WRITE, 1},        {0x36, NV_READ, 1},         {0x37, NV_RESET, 1},
    {0x38, NV_WRITE, 3},        {0x39, NV_READ, 3},         {0x40, NV_RESET, 3},
    {0x41, NV_WRITE, 6},        {0x42, NV_READ, 6},         {0x43, NV_RESET, 6},
    {0x44, NV_WRITE, 4},        {0x45, NV_READ, 4},         {0x46, NV_RESET, 4},
};

// Returns null for a code not in the table, such as 0x0A. createData and execute use the result
// unchecked, so they depend on acceptsAction having turned such codes away.
const Action* findAction(uint8_t code) {
  for (const Action& a : kActions)
    if (a.code == code) return &a;
  return nullptr;
}

// Bytes of an NV item as this daemon knows them.
uint32_t nvItemSize(int item) {
  // These sizes decide how many bytes are taken from a request and copied out of the library's
  // buffer. The default serves the track id, item 5, but would also catch a new item, which
  // therefore needs its own case.
  switch (item) {
    case 0:
    case 2:
      return 9;
    case 1:
    case 3:
      return 11;
    case 4:
    case 6:
      return 10;
    default:
      return kTrackIdSize;
  }
}

// The modem library hands out a buffer that the next call replaces.
std::mutex& nvLock() {
  // Allocated and never deleted, so a thread still running while the process exits does not meet a
  // destroyed mutex.
  static std::mutex* m = new std::mutex;
  return *m;
}

// Flag p (1..16) of the track id: the high nibble of byte (p-1)/2 for odd p,
// the low nibble of byte p/2-1 for even p. Flags are 0 or 1; anything else
// changes nothing.
void setTrackFlag(uint8_t* bytes, uint8_t position, uint8_t value) {
  // The limit of 16 keeps the index at 7 or below, inside the 8 bytes. Callers are not told that a
  // flag was ignored and store the unchanged bytes.
  if (position < 1 || position > 16 || value > 1) return;
  // Position 3 with value 1 turns byte 1 from ff into 1f; position 4 with value 0 then makes it
  // 10. The other nibble holds the neighbouring flag and must survive.
  if (position % 2) {
    uint8_t& b = bytes[(position - 1) / 2];
    b = static_cast<uint8_t>((b & 0x0F) | (value << 4));
  } else {
    uint8_t& b = bytes[position / 2 - 1];
    b = static_cast<uint8_t>((b & 0xF0) | value);
  }
}

void printBytes(const char* label, const uint8_t* bytes, uint32_t count) {
  sl::out::printf("%s", label);
  for (uint32_t i = 0; i < count; ++i) sl::out::printf("%02x ", bytes[i]);
  sl::out::printf("\n");
}

// The parameters of a write (the item's bytes) or of setting a track-id
// flag (position, value).
class SysInfoData : public HandlerData {
 public:
  // The size comes from createData, so one class serves every write; echo logs each byte taken.
  SysInfoData(CommandRequest* request, uint32_t size, bool echo)
      : HandlerData(request), m_size(size), m_echo(echo) {}

  bool ValidateHandlerData(ValidationResult* result) override {
    if (!m_request->has(m_size)) {
      result->status = BRDT_STATUS_FAILURE;
      result->text = nullptr;
      return false;
    }
    // Copies the bytes, so that execute does not depend on the request's buffer or read position.
    bytes.assign(m_request->current(), m_request->current() + m_size);
    m_request->advance(m_size);
    if (m_echo)
      for (uint8_t b : bytes) sl::out::printf("mID entred is %x\n", b);
    return true;
  }

  std::vector<uint8_t> bytes;

 private:
  uint32_t m_size;
  bool m_echo;
};

class SysInfoHandler : public ActionHandler {
 public:
  SysInfoHandler() : ActionHandler("SysInfo: No Action specified", "SysInfo: Incorrect Action") {}

 protected:
  bool acceptsAction(uint8_t action) const override {
    BRDT_TRACE("Action is %d\n", action);
    return findAction(action) != nullptr;
  }

  bool createData(uint8_t action, HandlerData** data, const char** className) override {
    const Action* a = findAction(action);
    uint32_t size = 0;
    // Action 0x13 has item 2, boardmodel.bin, and so requires 11 bytes.
    if (a->kind == FILE_WRITE) size = kFiles[a->item].size;
    if (a->kind == NV_WRITE) size = nvItemSize(a->item);
    // One byte for the position and one for the value, whatever the size of the track id itself.
    if (a->kind == TRACK_FILE_SET || a->kind == TRACK_NV_SET) size = 2;
    // Kinds without parameters end here with *data untouched, so their branches in execute must
    // not call params().
    if (!size) return false;
    *className = "SysInfoData";
    *data = new (std::nothrow) SysInfoData(m_request, size, action == 0x25);
    return true;
  }

  void execute() override {
    const Action* a = findAction(m_action);
    switch (a->kind) {
      case EMMC_CID:
        readIdRegister("/sys/class/mmc_host/mmc0/mmc0:0001/cid");
        break;
      case EMMC_CSD:
        readIdRegister("/sys/class/mmc_host/mmc0/mmc0:0001/csd");
        break;
      case EMMC_EXT_CSD: {
        uint8_t extCsd[512];
        if (brdt_driver::readExtCsd(extCsd, m_response) >= 0) answer(extCsd, sizeof(extCsd));
        break;
      }
      // Two codes lead here, 0x09 and 0x31.
      case BUILD_ID:
        readBuildId();
        break;
      case FILE_WRITE:
        writeFile(kFiles[a->item]);
        break;
      case FILE_READ:
        readFile(kFiles[a->item]);
        break;
      case FILE_RESET:
        resetFile(kFiles[a->item]);
        break;
      case TRACK_FILE_SET:
        writeTrackId();
        break;
      case TRACK_FILE_READ:
        readTrackId();
        break;
      case TRACK_FILE_RESET:
        resetTrackId();
        break;
      case NV_WRITE:
        writeNvData(a->item, params());
        break;
      case NV_READ:
        readNvData(a->item, BRDT_STATUS_FAILURE, "SysInfo:NV Read error");
        break;
      case NV_RESET: {
        // The modem's reset value of these items is ASCII zeros.
        unsigned char zeros[] = "000000000000";
        // The string is 12 characters and a terminator, longer than the largest item size of 11.
        // These are the characters '0' (0x30), unlike a file reset, which stores zero bytes.
        writeNvItem(a->item, zeros);
        break;
      }
      case TRACK_NV_SET:
        writeTrackIdNv();
        break;
      case TRACK_NV_READ:
        readNvData(kTrackIdItem, BRDT_STATUS_FAILURE, "SysInfo:NV Read error");
        break;
      case TRACK_NV_RESET: {
        unsigned char ones[kTrackIdSize];
        // The same all-ones state that writeTrackId() gives a new file: no flag holds 0 or 1 yet.
        memset(ones, 0xFF, sizeof(ones));
        writeNvItem(kTrackIdItem, ones);
        break;
      }
    }
    sl::out::printf("after switch in execute\n");
  }

 private:
  // Valid only for the kinds to which createData gave a size; for the others m_data is not a
  // SysInfoData.
  const uint8_t* params() const { return static_cast<SysInfoData*>(m_data)->bytes.data(); }

  void answer(const void* bytes, uint32_t count) {
    if (!m_response->writeBytes(bytes, count))
      m_response->setStatusAndText(BRDT_STATUS_NO_MEMORY, "Memory allocation failed");
  }

  void readIdRegister(const char* file) {
    FILE* f = fopen(sl::path(file).c_str(), "r");
    if (!f) {
      sl::out::printf("failed to open id file\n");
      m_response->setStatusAndText(BRDT_STATUS_DRIVER_ERROR, "failed to open id file");
      return;
    }
    uint8_t out[16];
    // Turns 32 hex digits into 16 bytes, eight digits at a time: "12345678" becomes 12 34 56 78.
    // When the file ends early the missing groups become zeros, and a partial group is
    // right-aligned, so "12" gives 00 00 00 12.
    for (int i = 0; i < 4; ++i) {
      char digits[9] = {0};
      size_t n = fread(digits, 1, 8, f);
      // n is at most 8, which is why the array has nine elements. strtoul needs the terminator.
      digits[n] = '\0';
      uint32_t v = static_cast<uint32_t>(strtoul(digits, nullptr, 16));
      out[4 * i] = static_cast<uint8_t>(v >> 24);
      out[4 * i + 1] = static_cast<uint8_t>(v >> 16);
      out[4 * i + 2] = static_cast<uint8_t>(v >> 8);
      out[4 * i + 3] = static_cast<uint8_t>(v);
    }
    fclose(f);
    answer(out, sizeof(out));
  }

  void readBuildId() {
    char value[PROPERTY_VALUE_MAX];
    property_get("ro.build.display.id", value, "");
    sl::out::printf("\nBuild no. : %s", value);
    uint8_t out[kBuildIdSize] = {0};
    // The answer is always 90 bytes. An id of 20 characters is followed by 70 zeros, and one of 90
    // or more fills the buffer with no terminator.
    memcpy(out, value, strnlen(value, kBuildIdSize));
    answer(out, sizeof(out));
  }

  // Write once: a file that holds any non-zero byte keeps its content.
  void writeFile(const IdentityFile& file) {
    std::string path = sl::path(file.path);
    // Held from the check to the replacement, so two writers cannot both find the file empty and
    // both store a value.
    std::lock_guard<std::mutex> lock(identity::fileLock());
    identity::Content old = identity::readFile(path);
    if (old.exists) {
      // A file that exists but cannot be read may hold an identity, so it is refused and not
      // overwritten.
      if (!old.read) {
        sl::out::printf("\nCannot read %s: %s\n", file.path, strerror(old.error));
        m_response->setStatusAndText(BRDT_STATUS_DRIVER_ERROR, "File Open Error");
        return;
      }
      // An empty file or one of zeros only passes this loop and counts as unwritten. That is how
      // resetFile() makes a file writable again.
      for (uint8_t b : old.bytes) {
        if (b) {
          m_response->setStatusAndText(BRDT_STATUS_DRIVER_ERROR, file.presentText);
          return;
        }
      }
    } else {
      sl::out::printf("\n File Opened for Writing....");
    }
    int error = 0;
    // file.size is the count createData demanded for this action, so params() holds enough bytes.
    if (!identity::replaceFile(path, params(), file.size, &error)) {
      sl::out::printf("\nCannot write %s: %s\n", file.path, strerror(error));
      m_response->setStatusAndText(BRDT_STATUS_DRIVER_ERROR, "File Open Error");
    }
  }

  // The file's bytes up to the item's size; false (status set) when there
  // are none to answer.
  bool readItemFile(const char* phonePath, uint32_t size, std::vector<uint8_t>* bytes) {
    identity::Content c = identity::readFile(sl::path(phonePath));
    if (!c.exists) {
      sl::out::printf("Read Error. File Not Present. ");
      m_response->setStatusAndText(BRDT_STATUS_FILE_NOT_PRESENT,
                                   "SysInfo:File to be read not present");
      return false;
    }
    if (!c.read) {
      sl::out::printf("\nCannot read %s: %s\n", phonePath, strerror(c.error));
      m_response->setStatusAndText(BRDT_STATUS_DRIVER_ERROR, "File Open Error");
      return false;
    }
    // A longer file is cut to the item's size, while a shorter one is answered at its own length
    // without padding.
    if (c.bytes.size() > size) c.bytes.resize(size);
    bytes->swap(c.bytes);
    return true;
  }

  void readFile(const IdentityFile& file) {
    std::vector<uint8_t> bytes;
    if (readItemFile(file.path, file.size, &bytes)) answer(bytes.data(), bytes.size());
  }

  void resetFile(const IdentityFile& file) {
    std::string path = sl::path(file.path);
    std::lock_guard<std::mutex> lock(identity::fileLock());
    // A missing file already counts as unwritten, so the reset succeeds without creating one.
    // resetTrackId() reports the same situation as an error.
    if (!identity::readFile(path).exists) {
      sl::out::printf("File doesn't exists......");
      return;
    }
    std::vector<uint8_t> zeros(file.size, 0);
    int error = 0;
    if (!identity::replaceFile(path, zeros.data(), zeros.size(), &error)) {
      sl::out::printf("\nCannot reset %s: %s\n", file.path, strerror(error));
      m_response->setStatusAndText(BRDT_STATUS_DRIVER_ERROR, "File open error");
    }
  }

  void writeTrackId() {
    sl::out::printf("In writeTrackId()......");
    std::string path = sl::path(kTrackIdFile);
    std::lock_guard<std::mutex> lock(identity::fileLock());
    int error = 0;
    // The first flag ever set creates the file with all bytes ff, and the normal path then reads
    // it back.
    if (!identity::readFile(path).exists) {
      sl::out::printf("File is not there");
      uint8_t fresh[kTrackIdSize];
      memset(fresh, 0xFF, sizeof(fresh));
      if (!identity::replaceFile(path, fresh, sizeof(fresh), &error)) {
        m_response->setStatusAndText(BRDT_STATUS_FILE_NOT_PRESENT,
                                     "SysInfo:File to be read not present");
        return;
      }
    }
    identity::Content c = identity::readFile(path);
    if (!c.read) {
      m_response->setStatusAndText(BRDT_STATUS_FILE_NOT_PRESENT, "SysInfo:File  not present");
      return;
    }
    uint8_t bytes[kTrackIdSize];
    // Bytes that a short file lacks stay ff: a file of 3 bytes is extended with five of them. A
    // longer file loses everything after the eighth byte.
    memset(bytes, 0xFF, sizeof(bytes));
    memcpy(bytes, c.bytes.data(), c.bytes.size() < kTrackIdSize ? c.bytes.size() : kTrackIdSize);
    printBytes("Before Writing : ", bytes, kTrackIdSize);
    // The first parameter is the position and the second the value. A pair that setTrackFlag()
    // ignores still leads to the file being rewritten with the bytes it had.
    setTrackFlag(bytes, params()[0], params()[1]);
    if (!identity::replaceFile(path, bytes, sizeof(bytes), &error)) {
      sl::out::printf("\nCannot write %s: %s\n", kTrackIdFile, strerror(error));
      m_response->setStatusAndText(BRDT_STATUS_DRIVER_ERROR, "File open error");
      return;
    }
    printBytes("After writeTrackId : ", bytes, kTrackIdSize);
  }

  void readTrackId() {
    std::vector<uint8_t> bytes;
    if (readItemFile(kTrackIdFile, kTrackIdSize, &bytes)) answer(bytes.data(), bytes.size());
  }

  void resetTrackId() {
    std::string path = sl::path(kTrackIdFile);
    std::lock_guard<std::mutex> lock(identity::fileLock());
    // Unlike setting a flag, a reset does not create the file.
    if (!identity::readFile(path).exists) {
      sl::out::printf("File Not Present. ");
      m_response->setStatusAndText(BRDT_STATUS_FILE_NOT_PRESENT,
                                   "SysInfo:File to be reset is not present");
      return;
    }
    uint8_t ones[kTrackIdSize];
    memset(ones, 0xFF, sizeof(ones));
    int error = 0;
    if (!identity::replaceFile(path, ones, sizeof(ones), &error)) {
      sl::out::printf("mFP failed");
      m_response->setStatusAndText(BRDT_STATUS_DRIVER_ERROR, "File open error");
    }
  }

  void writeNvData(int item, const uint8_t* bytes) {
    sl::out::printf("inside writeNVData\n");
    // params() gives const bytes, but writeNvItem() takes a pointer to non-const, so it gets a
    // private copy of exactly the item's size.
    std::vector<uint8_t> copy(bytes, bytes + nvItemSize(item));
    writeNvItem(item, copy.data());
  }

  void writeNvItem(int item, unsigned char* bytes) {
    int rc;
    {
      // The inner block releases the lock as soon as the library call returns, before logging and
      // filling the response.
      std::lock_guard<std::mutex> lock(nvLock());
      rc = qmi_set_nv_val(item, bytes);
    }
    sl::out::printf("statusCode value is %d\n", rc);
    // Only negative codes are failures; zero and positive ones leave the response as it is.
    if (rc < 0) {
      sl::out::printf("SysInfo: NV Write error %d \n", rc);
      m_response->setStatusAndText(BRDT_STATUS_FAILURE, "SysInfo:NV Write error");
    }
  }

  // The item's bytes, or false when the library has none.
  bool fetchNvItem(int item, std::vector<uint8_t>* bytes) {
    // Must cover the copy as well as the call: without it another request could replace the
    // library's buffer while it is being read.
    std::lock_guard<std::mutex> lock(nvLock());
    const unsigned char* buffer = qmi_get_nv_val(item);
    if (!buffer) {
      sl::out::printf("mBuffer is NULL\n");
      return false;
    }
    // The library gives no length, so the count rests on nvItemSize() alone.
    bytes->assign(buffer, buffer + nvItemSize(item));
    return true;
  }

  void readNvData(int item, uint8_t failStatus, const char* failText) {
    std::vector<uint8_t> bytes;
    if (!fetchNvItem(item, &bytes)) {
      m_response->setStatusAndText(failStatus, failText);
      return;
    }
    sl::out::printf("aBufSize is %d\n", static_cast<int>(bytes.size()));
    for (uint8_t b : bytes) sl::out::printf("RET ID entered is %x\n", b);
    answer(bytes.data(), bytes.size());
  }

  void writeTrackIdNv() {
    std::vector<uint8_t> bytes;
    // Without the current bytes the other flags would be lost, so nothing is written. There is no
    // fresh start from ff here, as there is for the file.
    if (!fetchNvItem(kTrackIdItem, &bytes)) {
      m_response->setStatusAndText(BRDT_STATUS_FAILURE, "SysInfo:NV Write error");
      return;
    }
    // Changes only the local copy; the modem keeps its old value until qmi_set_nv_val() below.
    setTrackFlag(bytes.data(), params()[0], params()[1]);
    sl::out::printf("MAXTRACKBYTESIZE = %d\n", static_cast<int>(kTrackIdSize));
    int rc;
    {
      std::lock_guard<std::mutex> lock(nvLock());
      rc = qmi_set_nv_val(kTrackIdItem, bytes.data());
    }
    sl::out::printf("ret from qmi_set_nv_val is %d\n", rc);
    if (rc < 0) m_response->setStatusAndText(BRDT_STATUS_FAILURE, "SysInfo:NV Write error");
  }
};

}  // namespace

BRDT_REGISTER_HANDLER(0x20, SysInfoHandler);
