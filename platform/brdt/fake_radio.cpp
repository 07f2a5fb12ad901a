/*
 * Answers V4L2 radio ioctls from in-memory state, so a test can script a tuner and inspect what
 * was asked of it. The constructor registers handle() for the supported requests; setters seed the
 * control values, errors and event batches that handle() consults, and getters return copies of
 * what it recorded. m_stateMutex guards this state between the test and whichever thread makes the
 * ioctls. VIDIOC_DQBUF blocks until a batch is queued or stop() is called, so a reader thread
 * needs one of the two before it can be joined.
 */
#include "brdt/fake_radio.h"

#include <cerrno>
#include <cstring>

namespace brdt {

using namespace radio;

FakeRadio::FakeRadio(uint32_t version) : m_version(version) {
  const unsigned long requests[] = {VIDIOC_QUERYCAP,    VIDIOC_G_CTRL,      VIDIOC_S_CTRL, VIDIOC_S_TUNER,
                                    VIDIOC_G_FREQUENCY, VIDIOC_S_FREQUENCY, VIDIOC_DQBUF};
  for (unsigned long r : requests)
    onIoctl(r, [this, r](void* arg, size_t) { return handle(r, arg); });
}

FakeRadio::~FakeRadio() { stop(); }

void FakeRadio::setControl(uint32_t id, int32_t value) {
  std::lock_guard<std::mutex> lock(m_stateMutex);
  m_controls[id] = value;
}

void FakeRadio::failControl(uint32_t id, int error, bool get) {
  std::lock_guard<std::mutex> lock(m_stateMutex);
  (get ? m_getFailures : m_setFailures)[id] = error;
}

void FakeRadio::failRequest(unsigned long request, int error) {
  std::lock_guard<std::mutex> lock(m_stateMutex);
  m_requestFailures[request] = error;
}

void FakeRadio::queueEvents(std::vector<uint8_t> events) {
  std::lock_guard<std::mutex> lock(m_stateMutex);
  m_events.push_back(std::move(events));
  m_cond.notify_all();
}

// Not reversible: m_stopped stays true. Batches still queued are handed out first, and only then
// does a dequeue return -EINVAL.
void FakeRadio::stop() {
  std::lock_guard<std::mutex> lock(m_stateMutex);
  m_stopped = true;
  m_cond.notify_all();
}

std::vector<std::pair<uint32_t, int32_t>> FakeRadio::controlsSet() const {
  std::lock_guard<std::mutex> lock(m_stateMutex);
  return m_set;
}

int32_t FakeRadio::control(uint32_t id) const {
  std::lock_guard<std::mutex> lock(m_stateMutex);
  auto i = m_controls.find(id);
  return i != m_controls.end() ? i->second : 0;
}

uint32_t FakeRadio::frequency() const {
  std::lock_guard<std::mutex> lock(m_stateMutex);
  return m_frequency;
}

std::vector<v4l2_buffer> FakeRadio::dequeues() const {
  std::lock_guard<std::mutex> lock(m_stateMutex);
  return m_dequeues;
}

int FakeRadio::handle(unsigned long request, void* arg) {
  std::unique_lock<std::mutex> lock(m_stateMutex);
  auto f = m_requestFailures.find(request);
  // Checked before the switch, so a failed request changes no state and is not logged in m_set or
  // m_dequeues. The stored error is positive and is negated here.
  if (f != m_requestFailures.end()) return -f->second;
  switch (request) {
    case VIDIOC_QUERYCAP: {
      v4l2_capability* c = static_cast<v4l2_capability*>(arg);
      std::memset(c, 0, sizeof *c);
      std::memcpy(c->driver, "radio-fake", 10);
      c->version = m_version;
      return 0;
    }
    case VIDIOC_G_CTRL: {
      v4l2_control* c = static_cast<v4l2_control*>(arg);
      auto g = m_getFailures.find(c->id);
      if (g != m_getFailures.end()) return -g->second;
      c->value = m_controls[c->id];
      return 0;
    }
    case VIDIOC_S_CTRL: {
      v4l2_control* c = static_cast<v4l2_control*>(arg);
      // Logged before the failure check, so controlsSet() also shows attempts that were refused,
      // while m_controls keeps the old value.
      m_set.emplace_back(c->id, c->value);
      auto s = m_setFailures.find(c->id);
      if (s != m_setFailures.end()) return -s->second;
      m_controls[c->id] = c->value;
      // Switching the state control to 0 queues its own disabled event, which wakes a reader
      // blocked in VIDIOC_DQBUF.
      if (c->id == kCtrlState && c->value == 0) {
        m_events.push_back({kEventDisabled});
        m_cond.notify_all();
      }
      return 0;
    }
    case VIDIOC_S_TUNER:
      return 0;
    case VIDIOC_G_FREQUENCY:
      static_cast<v4l2_frequency*>(arg)->frequency = m_frequency;
      return 0;
    case VIDIOC_S_FREQUENCY:
      m_frequency = static_cast<v4l2_frequency*>(arg)->frequency;
      return 0;
    case VIDIOC_DQBUF: {
      v4l2_buffer* b = static_cast<v4l2_buffer*>(arg);
      m_dequeues.push_back(*b);
      // The wait releases the lock while it sleeps; otherwise queueEvents() and stop() could not
      // get in to wake it.
      m_cond.wait(lock, [this] { return m_stopped || !m_events.empty(); });
      if (m_events.empty()) return -EINVAL;
      std::vector<uint8_t> e = m_events.front();
      m_events.erase(m_events.begin());
      // Bytes beyond the caller's buffer are dropped with the batch: 200 queued bytes and a length
      // of 128 deliver 128.
      if (e.size() > b->length) e.resize(b->length);
      std::memcpy(reinterpret_cast<void*>(b->m.userptr), e.data(), e.size());
      b->length = static_cast<uint32_t>(e.size());
      b->bytesused = b->length;
      return 0;
    }
  }
  return -ENOTTY;
}

}  // namespace brdt
