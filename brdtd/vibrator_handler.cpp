// Opcode 0x24: the vibrator stays on across requests. A background thread
// re-arms the kernel's timed-output vibrator every 10 seconds until a later
// request (or a failed write) stops it.
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <unistd.h>

#include "brdt/sl_clock.h"
#include "brdt/sl_dev.h"
#include "brdt/sl_out.h"
#include "brdt/sl_root.h"
#include "handler.h"
#include "vibrator.h"

namespace {

const char* const kControlFile = "/sys/class/timed_output/vibrator/enable";
const int kOnMs = 0x0FFFFFFF;
const uint32_t kRearmSeconds = 10;

// Process-wide: the vibrator outlives the request that started it. The
// handlers change it under the lock; the thread only reads the stop token
// and marks itself ended.
struct VibratorState {
  std::mutex lock;
  std::atomic<int> vibrating{-1};  // -1: no thread runs, 0: running
  bool joinable = false;           // a thread was started and not joined yet
  pthread_t thread{};
  std::shared_ptr<sl::CancelToken> stop;
  std::atomic<int> starts{0};
};

VibratorState& state() {
  static VibratorState* s = new VibratorState;
  return *s;
}

bool vibrate(int ms) {
  int fd = sl::dev::open(kControlFile, O_RDWR);
  if (fd < 0) {
    int e = errno;
    BRDT_TRACE("open failed = %d, errno = %d %s\n", fd, e, strerror(e));
    return false;
  }
  char text[20];
  int length = snprintf(text, sizeof(text), "%d\n", ms);
  ssize_t written = sl::dev::write(fd, text, static_cast<size_t>(length));
  int e = errno;
  sl::dev::close(fd);
  if (written != length) {
    BRDT_TRACE("write_ret = %d, errno = %d %s\n", static_cast<int>(written), e, strerror(e));
    return false;
  }
  BRDT_TRACE("write succesffully: %d\n", static_cast<int>(written));
  return true;
}

void* vibratorThread(void* arg) {
  std::shared_ptr<sl::CancelToken> stop = *static_cast<std::shared_ptr<sl::CancelToken>*>(arg);
  delete static_cast<std::shared_ptr<sl::CancelToken>*>(arg);
  // The stop request wakes the 10-second wait at once.
  sl::ScopedCancel scope(stop);
  while (!stop->cancelled()) {
    if (!vibrate(kOnMs)) {
      BRDT_TRACE("Error: Turn on Vibrator failed, exit the loop\n");
      stop->cancel();
      state().vibrating = -1;
      break;
    }
    BRDT_TRACE("vibrate invoke api successfully\n");
    sl::clock::sleepSeconds(kRearmSeconds);
  }
  BRDT_TRACE("Receive stop vibratring command, exit the loop\n");
  return nullptr;
}

// Joins a thread that was started earlier (running or ended by itself).
void joinThread(VibratorState& s) {
  if (!s.joinable) return;
  if (pthread_join(s.thread, nullptr) != 0) BRDT_TRACE("wait for thread terminate failed\n");
  s.joinable = false;
}

class VibratorHandler : public ActionHandler {
 public:
  VibratorHandler()
      : ActionHandler(kActionNotGivenText, kWrongActionText) {}

  bool validateAndParseBody() override {
    sl::out::printf("\nVibratorHandler:: validateAndParseBody");
    return ActionHandler::validateAndParseBody();
  }

 protected:
  bool acceptsAction(uint8_t action) const override { return action <= 1; }

  void execute() override {
    if (m_action == 1)
      start();
    else
      stop();
  }

 private:
  void start() {
    if (access(sl::path(kControlFile).c_str(), F_OK) != 0) {
      m_response->setStatusAndText(BRDT_STATUS_DRIVER_ERROR, "vibrator is not available");
      return;
    }
    VibratorState& s = state();
    std::lock_guard<std::mutex> lock(s.lock);
    if (s.vibrating != -1) {
      BRDT_TRACE("No need to start vibrator again, still vibrating\n");
      return;
    }
    joinThread(s);  // one that ended after a failed write
    s.stop = std::make_shared<sl::CancelToken>();
    auto* arg = new std::shared_ptr<sl::CancelToken>(s.stop);
    s.vibrating = 0;
    int rc = pthread_create(&s.thread, nullptr, vibratorThread, arg);
    if (rc != 0) {
      delete arg;
      s.vibrating = -1;
      BRDT_TRACE("start vibrating thread failed, errno = %d(%s)\n", rc, strerror(rc));
      m_response->setStatusAndText(BRDT_STATUS_DRIVER_ERROR, "Error occured in enabling vibrator");
      return;
    }
    s.joinable = true;
    ++s.starts;
  }

  void stop() {
    VibratorState& s = state();
    {
      std::lock_guard<std::mutex> lock(s.lock);
      if (s.stop) s.stop->cancel();
      joinThread(s);
      s.vibrating = -1;
    }
    if (vibrate(0)) {
      BRDT_TRACE("Vibrator off\n");
    } else {
      BRDT_TRACE("Turn off Vibrator failed\n");
      m_response->setStatusAndText(BRDT_STATUS_DRIVER_ERROR, "Error occured in disabling vibrator");
    }
  }
};

}  // namespace

namespace vibrator {
bool running() { return state().vibrating != -1; }
int threadsStarted() { return state().starts; }
}  // namespace vibrator

BRDT_REGISTER_HANDLER(0x24, VibratorHandler);
