/*
 * Converts input events to and from fixed 16-byte records and offers two ways to deliver them: a
 * named pipe on disk and an in-memory device that answers read, poll and ioctl. Both encode events
 * through bytesOf() and also accept raw bytes, so partial records can be delivered too. The
 * in-memory device guards its queue and its scripted behaviour with a mutex, while its name and
 * axis list are set at construction.
 */
#include "brdt/sl_input.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sl {
namespace input {

// Copies field by field to fixed offsets, so the record does not depend on struct padding. Bytes
// keep the host's order, and decode() must use the same offsets.
void encode(const Event& e, uint8_t out[EVENT_SIZE]) {
  memcpy(out, &e.sec, 4);
  memcpy(out + 4, &e.usec, 4);
  memcpy(out + 8, &e.type, 2);
  memcpy(out + 10, &e.code, 2);
  memcpy(out + 12, &e.value, 4);
}

Event decode(const uint8_t in[EVENT_SIZE]) {
  Event e;
  memcpy(&e.sec, in, 4);
  memcpy(&e.usec, in + 4, 4);
  memcpy(&e.type, in + 8, 2);
  memcpy(&e.code, in + 10, 2);
  memcpy(&e.value, in + 12, 4);
  return e;
}

std::vector<uint8_t> bytesOf(const Event& event) {
  std::vector<uint8_t> b(EVENT_SIZE);
  encode(event, b.data());
  return b;
}

namespace {
void makeParents(const std::string& file) {
  // Starting at 1 skips the leading slash. "/a/b/c" creates /a and /a/b but not c, and a folder
  // that already exists merely makes mkdir fail, which is ignored.
  for (size_t i = 1; i < file.size(); ++i)
    if (file[i] == '/') mkdir(file.substr(0, i).c_str(), 0755);
}
}  // namespace

EventFifo::EventFifo(const std::string& file) : m_file(file), m_fd(-1) {
  makeParents(file);
  // mkfifo fails if the name already exists, so a leftover is removed first.
  unlink(file.c_str());
  // On Linux, opening a FIFO for both directions succeeds with no reader present, and the held
  // write end keeps readers from seeing end of file. If either step fails, m_fd stays -1 and
  // pushes return false.
  if (mkfifo(file.c_str(), 0600) == 0) m_fd = ::open(file.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
}

EventFifo::~EventFifo() {
  if (m_fd >= 0) ::close(m_fd);
  unlink(m_file.c_str());
}

bool EventFifo::push(const Event& event) { return pushBytes(bytesOf(event)); }

bool EventFifo::pushBytes(const std::vector<uint8_t>& bytes) {
  if (m_fd < 0) return false;
  return ::write(m_fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

FakeInputDevice::FakeInputDevice(const std::string& name, const std::vector<uint16_t>& absCodes)
    : m_name(name), m_abs(absCodes) {}

void FakeInputDevice::push(const Event& event) { pushBytes(bytesOf(event)); }

void FakeInputDevice::pushBytes(const std::vector<uint8_t>& bytes) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_queue.insert(m_queue.end(), bytes.begin(), bytes.end());
}

// Zero removes the limit on how much one read() returns.
void FakeInputDevice::setReadChunk(size_t bytes) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_chunk = bytes;
}

void FakeInputDevice::failPoll(int error) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_pollError = error;
}

size_t FakeInputDevice::queued() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_queue.size();
}

// Errors are returned as negative errno values. The call is recorded before the empty check, so
// failed reads are listed too. With 16 bytes queued and a chunk of 10, a 16-byte read returns 10
// and leaves 6.
ssize_t FakeInputDevice::read(void* buffer, size_t count) {
  std::lock_guard<std::mutex> lock(m_mutex);
  record(sl::dev::Call::Read, count, nullptr, 0);
  if (m_queue.empty()) return -EAGAIN;
  size_t n = count < m_queue.size() ? count : m_queue.size();
  if (m_chunk && n > m_chunk) n = m_chunk;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  for (size_t i = 0; i < n; ++i) {
    out[i] = m_queue.front();
    m_queue.pop_front();
  }
  return static_cast<ssize_t>(n);
}

short FakeInputDevice::poll(short events) {
  std::lock_guard<std::mutex> lock(m_mutex);
  record(sl::dev::Call::Poll, static_cast<unsigned long>(events), nullptr, 0);
  if (m_pollError) return POLLERR;
  return m_queue.empty() ? 0 : (events & POLLIN);
}

int FakeInputDevice::ioctl(unsigned long request, void* arg) {
  // Requests of type 'E': number 0x06 the name, 0x20 + type the bits of the
  // codes of that event type (0x20 alone: the event types).
  const unsigned type = (request >> 8) & 0xFF;
  const unsigned nr = request & 0xFF;
  const size_t size = sl::dev::ioctlSize(request);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    record(sl::dev::Call::Ioctl, request, nullptr, 0);
  }
  if (type != 'E' || !arg) return -EINVAL;
  uint8_t* out = static_cast<uint8_t*>(arg);
  if (nr == 0x06) {
    if (size == 0) return 0;
    // The copy includes the terminator when it fits. "virtual_ts_touch" in 8 bytes gives n = 8,
    // and the last byte is then overwritten with 0, leaving "virtual".
    size_t n = m_name.size() + 1 < size ? m_name.size() + 1 : size;
    memcpy(out, m_name.c_str(), n);
    out[size - 1 < n ? size - 1 : n - 1] = 0;
    return static_cast<int>(n);
  }
  if (nr >= 0x20 && nr < 0x40) {
    memset(out, 0, size);
    std::vector<uint16_t> codes;
    if (nr == 0x20) {
      if (!m_abs.empty()) codes.push_back(3);
    } else if (nr == 0x23) {
      codes = m_abs;
    }
    // Code c is bit c % 8 of byte c / 8, so 53 sets bit 5 of byte 6. Codes beyond the caller's
    // buffer are left out.
    for (uint16_t c : codes)
      if (c / 8u < size) out[c / 8] |= static_cast<uint8_t>(1u << (c % 8));
    return static_cast<int>(size);
  }
  return -EINVAL;
}

}  // namespace input
}  // namespace sl
