// Sleeps and waits of the daemon. Every wait goes through here so that tests
// can shorten or skip them (the phone waits 5 s, 10 s, 9 x 1 s in places) and
// so that a request that ran out of time can stop its thread's waits early.
#ifndef BRDT_SL_CLOCK_H
#define BRDT_SL_CLOCK_H

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace sl {

// A one-way "stop what you are doing" flag. Waits of the thread that has it
// installed (ScopedCancel) end as soon as it is raised.
class CancelToken {
 public:
  void cancel();
  bool cancelled() const;
  // Waits up to ms milliseconds of real time; false when cancelled first.
  bool waitFor(uint32_t ms);

 private:
  mutable std::mutex m_mutex;
  std::condition_variable m_cond;
  bool m_cancelled = false;
};

// Installs a token as the current thread's for the scope's length.
class ScopedCancel {
 public:
  explicit ScopedCancel(std::shared_ptr<CancelToken> token);
  ~ScopedCancel();
  ScopedCancel(const ScopedCancel&) = delete;
  ScopedCancel& operator=(const ScopedCancel&) = delete;

 private:
  std::shared_ptr<CancelToken> m_previous;
};

// The current thread's token, or null.
std::shared_ptr<CancelToken> currentCancel();
// True when the current thread's token was raised.
bool cancelRequested();

namespace clock {

// Sleeps; false when the thread's token ended the sleep early.
bool sleepMs(uint32_t ms);
bool sleepSeconds(uint32_t s);
bool usleep(uint32_t us);

// Converts a duration the daemon asks for into the real time waited:
// ms * scale (scale 1 by default; 0 makes every wait return at once).
uint32_t scaled(uint32_t ms);

// Test control: the scale, and the list of sleeps asked for (in ms, before
// scaling), in order.
void setScale(double scale);
double scale();
std::vector<uint32_t> sleeps();
void clearSleeps();

}  // namespace clock
}  // namespace sl

#endif
