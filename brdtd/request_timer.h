// A one-shot timer per handler. Expiry calls the owner's onTimeout on the
// timer thread; nothing is ever ended from a signal handler.
#ifndef BRDTD_REQUEST_TIMER_H
#define BRDTD_REQUEST_TIMER_H

#include <cstdint>
#include <pthread.h>

class TimerCallback {
 public:
  virtual void onTimeout() = 0;
  virtual ~TimerCallback();
};

class RequestTimer {
 public:
  enum State { NONE = 0, CREATED = 1, ARMED = 2 };
  explicit RequestTimer(TimerCallback* owner);
  // Stops the timer; an expiry running for it is waited for.
  ~RequestTimer();
  RequestTimer(const RequestTimer&) = delete;
  RequestTimer& operator=(const RequestTimer&) = delete;

  bool create();
  // Milliseconds of the daemon's time (scaled by SL-Clock in tests).
  void arm(uint32_t milliseconds);
  void stop();
  State state() const;

  // Timers created and not yet destroyed, process-wide.
  static int liveCount();

 private:
  friend class TimerService;
  TimerCallback* m_owner;
  volatile int m_state;
  uint64_t m_deadlineUs;
};

#endif
