// Input event sources of the daemon. The phone's event record is 16 bytes
// (32-bit seconds and microseconds, type, code, value); the host's own
// struct input_event is 24 bytes on 64-bit machines, so the daemon reads
// records of the phone's layout and takes them apart here.
#ifndef BRDT_SL_INPUT_H
#define BRDT_SL_INPUT_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "brdt/sl_dev.h"

namespace sl {
namespace input {

const size_t EVENT_SIZE = 16;

struct Event {
  int32_t sec = 0;
  int32_t usec = 0;
  uint16_t type = 0;
  uint16_t code = 0;
  int32_t value = 0;
};

// The record's bytes in the machine's own byte order.
void encode(const Event& event, uint8_t out[EVENT_SIZE]);
Event decode(const uint8_t in[EVENT_SIZE]);
std::vector<uint8_t> bytesOf(const Event& event);

// Tests: a FIFO at a file path (parent folders made) that the test feeds
// with records. It is held open read-write, so records written before the
// daemon opens its end stay queued, and the daemon never sees end of file.
class EventFifo {
 public:
  explicit EventFifo(const std::string& file);
  ~EventFifo();
  EventFifo(const EventFifo&) = delete;
  EventFifo& operator=(const EventFifo&) = delete;

  bool ok() const { return m_fd >= 0; }
  bool push(const Event& event);
  // Raw bytes (a short record, say).
  bool pushBytes(const std::vector<uint8_t>& bytes);

 private:
  std::string m_file;
  int m_fd;
};

// Tests: an input device node answering the name and capability queries
// (EVIOCGNAME, EVIOCGBIT) and delivering queued records; poll reports it
// readable only while something is queued.
class FakeInputDevice : public sl::dev::FakeNode {
 public:
  // absCodes: the absolute axes (event type 3) the device reports.
  FakeInputDevice(const std::string& name, const std::vector<uint16_t>& absCodes);

  void push(const Event& event);
  void pushBytes(const std::vector<uint8_t>& bytes);
  // Reads hand out at most this many bytes each (0: no limit).
  void setReadChunk(size_t bytes);
  // Makes poll fail (-errno) from now on (0 restores).
  void failPoll(int error);
  size_t queued() const;

  ssize_t read(void* buffer, size_t count) override;
  short poll(short events) override;
  int ioctl(unsigned long request, void* arg) override;

 private:
  std::string m_name;
  std::vector<uint16_t> m_abs;
  std::deque<uint8_t> m_queue;
  size_t m_chunk = 0;
  int m_pollError = 0;
};

}  // namespace input
}  // namespace sl

#endif
