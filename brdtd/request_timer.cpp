/*
 * Runs one-shot timeouts for many timers on a single background thread. RequestTimer is a thin
 * front that passes its calls to the one TimerService, whose mutex guards the armed set and the
 * record of which timer is firing. A timer has to be created before it can be armed; the thread
 * then sleeps until the nearest deadline, takes that timer out of the set and calls its owner with
 * the mutex released. Destroying a timer waits for a callback of its own that is still running.
 */
#include "request_timer.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "brdt/sl_clock.h"

TimerCallback::~TimerCallback() {}

namespace {
uint64_t nowUs() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}
}  // namespace

// One thread serves every armed timer, so a handler costs no kernel timer
// and no signal; expiries run on this thread, one at a time.
class TimerService {
 public:
  static TimerService& instance() {
    static TimerService* s = new TimerService;  // never destroyed: its thread runs on
    return *s;
  }

  void created() {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_live;
  }

  void arm(RequestTimer* t, uint32_t ms) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A timer already armed keeps its first deadline; it has to be stopped before a new one takes
    // effect.
    if (t->m_state != RequestTimer::CREATED) return;
    t->m_deadlineUs = nowUs() + static_cast<uint64_t>(sl::clock::scaled(ms)) * 1000u;
    t->m_state = RequestTimer::ARMED;
    m_armed.insert(t);
    if (!m_started) {
      m_started = true;
      std::thread([this] { run(); }).detach();
    }
    // The new deadline may be earlier than the one the thread is sleeping towards.
    m_cond.notify_all();
  }

  void stop(RequestTimer* t) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_armed.erase(t);
    if (t->m_state == RequestTimer::ARMED) t->m_state = RequestTimer::CREATED;
  }

  void destroy(RequestTimer* t) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_armed.erase(t);
    // Waits until the callback for this timer has returned, so the thread never uses a timer that
    // is gone. A timer must not be destroyed from its own onTimeout, which would wait for itself.
    m_fired.wait(lock, [&] { return m_firing != t; });
    --m_live;
  }

  RequestTimer::State stateOf(const RequestTimer* t) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<RequestTimer::State>(t->m_state);
  }

  int live() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_live;
  }

 private:
  void run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
      if (m_armed.empty()) {
        m_cond.wait(lock);
        continue;
      }
      RequestTimer* next = *m_armed.begin();
      // The set is ordered by address, so the nearest deadline has to be searched for.
      for (RequestTimer* t : m_armed)
        if (t->m_deadlineUs < next->m_deadlineUs) next = t;
      uint64_t now = nowUs();
      if (next->m_deadlineUs > now) {
        m_cond.wait_for(lock, std::chrono::microseconds(next->m_deadlineUs - now));
        // Chooses again after every wake-up, since timers may have been armed or stopped
        // meanwhile.
        continue;
      }
      m_armed.erase(next);
      m_firing = next;
      // Released so that the callback can itself stop or arm timers.
      lock.unlock();
      next->m_owner->onTimeout();
      lock.lock();
      // Back to CREATED, ready for another arm, unless the callback stopped and armed it again.
      if (next->m_state == RequestTimer::ARMED && !m_armed.count(next))
        next->m_state = RequestTimer::CREATED;
      m_firing = nullptr;
      m_fired.notify_all();
    }
  }

  std::mutex m_mutex;
  std::condition_variable m_cond;
  std::condition_variable m_fired;
  std::set<RequestTimer*> m_armed;
  RequestTimer* m_firing = nullptr;
  bool m_started = false;
  int m_live = 0;
};

RequestTimer::RequestTimer(TimerCallback* owner)
    : m_owner(owner), m_state(NONE), m_deadlineUs(0) {}

RequestTimer::~RequestTimer() {
  if (m_state == NONE) return;
  stop();
  TimerService::instance().destroy(this);
  m_state = NONE;
}

bool RequestTimer::create() {
  if (m_state != NONE) return false;
  TimerService::instance().created();
  m_state = CREATED;
  return true;
}

void RequestTimer::arm(uint32_t milliseconds) {
  if (m_state == NONE) return;
  TimerService::instance().arm(this, milliseconds);
}

void RequestTimer::stop() {
  if (m_state == NONE) return;
  TimerService::instance().stop(this);
}

RequestTimer::State RequestTimer::state() const { return TimerService::instance().stateOf(this); }

int RequestTimer::liveCount() { return TimerService::instance().live(); }
