// A fake of the FM receiver's V4L2 node: capability version, controls that
// keep their values, tuner band, frequency, and the event buffer that the
// receiver's listener dequeues (it blocks until events are queued or the
// fake is stopped). Switching the radio state off queues the "disabled"
// event, as the driver does.
#ifndef BRDT_FAKE_RADIO_H
#define BRDT_FAKE_RADIO_H

#include <condition_variable>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "brdt/radio_ioctls.h"
#include "brdt/sl_dev.h"

namespace brdt {

class FakeRadio : public sl::dev::FakeNode {
 public:
  explicit FakeRadio(uint32_t version = 0x310);
  ~FakeRadio() override;

  // Script.
  void setControl(uint32_t id, int32_t value);
  // Setting (or, with get, reading) the control fails with errno.
  void failControl(uint32_t id, int error, bool get = false);
  void failRequest(unsigned long request, int error);
  void queueEvents(std::vector<uint8_t> events);
  // Every dequeue from now on fails.
  void stop();

  // Inspect.
  std::vector<std::pair<uint32_t, int32_t>> controlsSet() const;
  int32_t control(uint32_t id) const;
  uint32_t frequency() const;
  // Buffers passed to dequeue calls so far.
  std::vector<v4l2_buffer> dequeues() const;

 private:
  int handle(unsigned long request, void* arg);

  mutable std::mutex m_stateMutex;
  std::condition_variable m_cond;
  uint32_t m_version;
  std::map<uint32_t, int32_t> m_controls;
  std::map<uint32_t, int> m_setFailures;
  std::map<uint32_t, int> m_getFailures;
  std::map<unsigned long, int> m_requestFailures;
  std::vector<std::pair<uint32_t, int32_t>> m_set;
  std::vector<std::vector<uint8_t>> m_events;
  std::vector<v4l2_buffer> m_dequeues;
  uint32_t m_frequency = 0;
  bool m_stopped = false;
};

}  // namespace brdt

#endif
