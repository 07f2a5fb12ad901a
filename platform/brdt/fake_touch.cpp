/*
 * Simulates a touch controller behind an I2C device node, backed by a 64 KiB register array. The
 * constructor lays out the identity bytes and object table that a driver reads to find the rest. A
 * client picks the slave address by ioctl, then each write sets the register pointer that later
 * reads start from. Reads of the message, diagnostic and self-test objects are scripted instead of
 * plain memory, and writes to T6 and T25 drive that script. m_mutex guards the state and is not
 * recursive, so startOf(), objectLocked(), firstReportIdLocked() and watchedContent() take no lock
 * and rely on their caller.
 */
#include "brdt/fake_touch.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace brdt {
namespace {
const unsigned long kSlaveRequest = 0x0706;
const size_t kRegisterSpace = 0x10000;
enum : uint8_t {
  T5 = 5, T6 = 6, T7 = 7, T9 = 9, T15 = 15, T25 = 25, T37 = 37, T46 = 46,
};
const uint8_t kCommandReferences = 0x11;
const uint8_t kCommandPageUp = 0x01;
// Offset within T6 of the byte that takes the two diagnostic commands above.
const uint16_t kDiagnosticOffset = 5;
}  // namespace

FakeTouchController::FakeTouchController(uint16_t address, const Info& info,
                                         const std::vector<Object>& objects)
    : m_address(address), m_objects(objects), m_regs(kRegisterSpace, 0) {
  uint8_t* r = m_regs.data();
  r[0] = info.family;
  r[1] = info.variant;
  r[2] = info.version;
  r[3] = info.build;
  r[4] = info.xSize;
  r[5] = info.ySize;
  r[6] = static_cast<uint8_t>(objects.size());
  for (size_t k = 0; k < objects.size(); ++k) {
    // Table entries are 6 bytes long and follow the 7 identity bytes. Size and instances are
    // stored less one, so the standard T9 (start 0x01D4, size 35, one instance, 10 report ids)
    // becomes 09 D4 01 22 00 0A.
    uint8_t* e = r + 7 + 6 * k;
    e[0] = objects[k].type;
    e[1] = static_cast<uint8_t>(objects[k].start & 0xFF);
    e[2] = static_cast<uint8_t>(objects[k].start >> 8);
    e[3] = static_cast<uint8_t>(objects[k].size - 1);
    e[4] = static_cast<uint8_t>(objects[k].instances - 1);
    e[5] = objects[k].reportIds;
  }
  if (const Object* t9 = objectLocked(T9)) {
    r[t9->start + 3] = info.xSize;
    r[t9->start + 4] = info.ySize;
    // Ranges are low byte first: CF 02 is 0x02CF, or 719.
    r[t9->start + 18] = 0xCF;  // x range 719
    r[t9->start + 19] = 0x02;
    r[t9->start + 20] = 0xFF;  // y range 1279
    r[t9->start + 21] = 0x04;
  }
}

std::vector<FakeTouchController::Object> FakeTouchController::standardObjects() {
  return {
      {T37, 0x0040, 130, 1, 0}, {T5, 0x01C2, 9, 1, 0},   {T6, 0x01CB, 6, 1, 1},
      {T7, 0x01D1, 3, 1, 0},    {T9, 0x01D4, 35, 1, 10}, {T15, 0x01F7, 11, 1, 1},
      {T25, 0x0302, 6, 1, 1},   {T46, 0x0308, 9, 1, 0},
  };
}

const FakeTouchController::Object* FakeTouchController::objectLocked(uint8_t type) const {
  for (const Object& o : m_objects)
    if (o.type == type) return &o;
  return nullptr;
}

// The pointer refers into m_objects, so it must not outlive the controller. Null means the type is
// absent.
const FakeTouchController::Object* FakeTouchController::object(uint8_t type) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return objectLocked(type);
}

uint16_t FakeTouchController::startOf(uint8_t type) const {
  const Object* o = objectLocked(type);
  // 0xFFFF marks an absent object, a start address that no standard object has.
  return o ? o->start : 0xFFFF;
}

uint8_t FakeTouchController::firstReportId(uint8_t type) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return firstReportIdLocked(type);
}

// Report ids are handed out from 1 in table order, each object taking instances times reportIds.
// In the standard table T6 gets 1, T9 gets 2 to 11, T15 gets 12 and T25 gets 13. Returns 0 for a
// type that is absent or has no ids.
uint8_t FakeTouchController::firstReportIdLocked(uint8_t type) const {
  unsigned id = 1;
  for (const Object& o : m_objects) {
    if (o.type == type) return o.reportIds ? static_cast<uint8_t>(id) : 0;
    id += o.instances * o.reportIds;
  }
  return 0;
}

void FakeTouchController::setObjectBytes(uint8_t type, uint16_t offset,
                                         const std::vector<uint8_t>& bytes) {
  std::lock_guard<std::mutex> lock(m_mutex);
  uint16_t start = startOf(type);
  for (size_t i = 0; i < bytes.size(); ++i) m_regs[(start + offset + i) % kRegisterSpace] = bytes[i];
}

std::vector<uint8_t> FakeTouchController::objectBytes(uint8_t type, uint16_t offset,
                                                      size_t count) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  uint16_t start = startOf(type);
  std::vector<uint8_t> r;
  for (size_t i = 0; i < count; ++i) r.push_back(m_regs[(start + offset + i) % kRegisterSpace]);
  return r;
}

void FakeTouchController::queueMessage(const std::vector<uint8_t>& message) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_messages.push_back(message);
}

// Sets what a read of T5 returns whenever the message queue is empty; it is not used up by
// reading.
void FakeTouchController::setStandingMessage(uint8_t reportId, uint8_t status) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_standingId = reportId;
  m_standingStatus = status;
}

void FakeTouchController::setDiagnosticPages(const std::vector<std::vector<uint8_t>>& pages,
                                             int staleReads) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_pages = pages;
  // Takes effect at the next diagnostic command, which copies it into m_staleLeft.
  m_staleReads = staleReads;
}

void FakeTouchController::setSelfTest(int busyReads, uint8_t resultCode) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Copied when a test is started. A negative count keeps the test busy for good, as read()
  // neither decrements it nor finishes.
  m_busyReads = busyReads;
  m_result = resultCode;
}

void FakeTouchController::failTransfers(bool fail) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_fail = fail;
}

void FakeTouchController::watchFile(const std::string& hostPath) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_watched = hostPath;
}

std::vector<FakeTouchController::Transfer> FakeTouchController::transfers() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_transfers;
}

void FakeTouchController::clearTransfers() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_transfers.clear();
}

// Reads the file afresh at each transfer, so the log shows what it held at that moment, for
// instance whether a line was high or low during a transfer.
std::string FakeTouchController::watchedContent() const {
  if (m_watched.empty()) return "";
  std::ifstream in(m_watched);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int FakeTouchController::ioctl(unsigned long request, void* arg) {
  if (request == kSlaveRequest) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The argument is the address itself, not a pointer to it.
    m_slave = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(arg));
  }
  return FakeNode::ioctl(request, arg);
}

ssize_t FakeTouchController::write(const void* buffer, size_t count) {
  std::lock_guard<std::mutex> lock(m_mutex);
  record(sl::dev::Call::Write, count, buffer, count);
  // The call is already recorded by the node, but a refused transfer does not reach m_transfers
  // and leaves the registers and pointer alone.
  if (m_fail || m_slave != m_address) return -ENXIO;
  if (count < 2) return -EIO;
  const uint8_t* b = static_cast<const uint8_t*>(buffer);
  // The first two bytes are the register address, low byte first: CB 01 selects 0x01CB. A write of
  // just these two only moves the pointer, ready for a read.
  uint16_t reg = static_cast<uint16_t>(b[0] | (b[1] << 8));
  m_pointer = reg;
  m_transfers.push_back({true, reg, std::vector<uint8_t>(b + 2, b + count), watchedContent()});
  for (size_t i = 2; i < count; ++i) m_regs[(reg + i - 2) % kRegisterSpace] = b[i];

  uint16_t diag = static_cast<uint16_t>(startOf(T6) + kDiagnosticOffset);
  // True if the payload covers the command byte, wherever the write began. With T6 at 0x01CB that
  // byte is 0x01D0, so a write from 0x01CB needs 6 payload bytes to reach it.
  if (reg <= diag && diag < reg + count - 2) {
    uint8_t command = m_regs[diag];
    if (command == kCommandReferences) {
      m_diagMode = command;
      m_diagPage = 0;
      m_staleLeft = m_staleReads;
    } else if (command == kCommandPageUp && m_diagMode) {
      ++m_diagPage;
      m_staleLeft = m_staleReads;
    }
    m_regs[diag] = 0;  // commands clear themselves
  }
  uint16_t selfTest = startOf(T25);
  // A test starts only when the write begins at T25 itself and its second payload byte, b[3], is
  // nonzero.
  if (reg == selfTest && count >= 4 && b[3] != 0) {
    m_testRunning = true;
    m_busyLeft = m_busyReads;
  }
  return static_cast<ssize_t>(count);
}

ssize_t FakeTouchController::read(void* buffer, size_t count) {
  std::lock_guard<std::mutex> lock(m_mutex);
  record(sl::dev::Call::Read, count, nullptr, 0);
  if (m_fail || m_slave != m_address) return -ENXIO;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  // Short messages, short pages and pages past the end of m_pages rely on this to read as zeros.
  memset(out, 0, count);
  const uint16_t p = m_pointer;
  const Object* t37 = objectLocked(T37);
  // The branches match the exact start address, so a client must set the pointer to T5 or T37
  // itself; a read that merely runs across them gets raw registers.
  if (p == startOf(T5)) {
    std::vector<uint8_t> message;
    if (!m_messages.empty()) {
      message = m_messages.front();
      m_messages.pop_front();
    } else {
      message = {m_standingId, m_standingStatus};
    }
    memcpy(out, message.data(), message.size() < count ? message.size() : count);
  } else if (t37 && p == t37->start) {
    uint8_t header[2] = {m_diagMode, m_diagPage};
    // Imitates a page that is not ready yet by showing the previous number. With 2 stale reads
    // after moving to page 1, two reads show 0 and the third shows 1; for page 0 the stale number
    // wraps to 255.
    if (m_staleLeft > 0) {
      --m_staleLeft;
      header[1] = static_cast<uint8_t>(m_diagPage - 1);
    }
    memcpy(out, header, count < 2 ? count : 2);
  } else if (t37 && p == t37->start + 2) {
    if (m_diagMode && m_diagPage < m_pages.size()) {
      const std::vector<uint8_t>& page = m_pages[m_diagPage];
      memcpy(out, page.data(), page.size() < count ? page.size() : count);
    }
  } else {
    for (size_t i = 0; i < count; ++i) out[i] = m_regs[(p + i) % kRegisterSpace];
    if (p == startOf(T25) && m_testRunning && count >= 2) {
      // With a busy count of 2, two reads still show the command byte; the third shows it cleared
      // and queues the result message, to be fetched from T5.
      if (m_busyLeft != 0) {
        if (m_busyLeft > 0) --m_busyLeft;
      } else {
        m_testRunning = false;
        m_regs[p + 1] = 0;
        // The registers were copied out before the test finished, so the caller's copy has to be
        // cleared as well.
        out[1] = 0;
        m_messages.push_back({firstReportIdLocked(T25), m_result, 0, 0, 0, 0, 0, 0});
      }
    }
  }
  m_transfers.push_back({false, p, std::vector<uint8_t>(out, out + count), watchedContent()});
  return static_cast<ssize_t>(count);
}

}  // namespace brdt
