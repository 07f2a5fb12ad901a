// Opcode 0x26: airplane mode on or off through Android's settings and a
// broadcast; the daemon's wake lock is released in airplane mode and taken
// again outside it. The commands run under the handler's 10-second limit.
#include "brdt/sl_cmd.h"
#include "brdt/sl_out.h"
#include "handler.h"

namespace {

const uint32_t kLimitMs = 10000;

const char* const kEnter[] = {
    "settings put global airplane_mode_on 1",
    "am broadcast -a android.intent.action.AIRPLANE_MODE --ez state true",
    "echo brdt > /sys/power/wake_unlock",
};
const char* const kLeave[] = {
    "echo brdt > /sys/power/wake_lock",
    "settings put global airplane_mode_on 0",
    "am broadcast -a android.intent.action.AIRPLANE_MODE --ez state false",
};

class AirplaneModeHandler : public CommandHandler {
 public:
  bool validateAndParseBody() override {
    m_enter = !m_request->has(1) || m_request->readU8() == 0;
    return true;
  }

  void execute() override {
    startTimer(kLimitMs);
    const char* const* commands = m_enter ? kEnter : kLeave;
    bool failed = false;
    for (int i = 0; i < 3; ++i) {
      int status = sl::cmd::system(commands[i]);
      // Out of time: the rest would run after the client was told the
      // outcome; the answer is what the request had come to by then.
      if (timedOut()) return;
      if (status != 0 && !failed) {
        failed = true;
        sl::out::printf("\n%s: wait status %d", commands[i], status);
        m_response->setStatusAndFormattedText(BRDT_STATUS_DRIVER_ERROR, "Failed: %s", commands[i]);
      }
    }
    stopTimer();
  }

 private:
  bool m_enter = true;
};

}  // namespace

BRDT_REGISTER_HANDLER(0x26, AirplaneModeHandler);
