// Opcode 0x05: powers the phone down, after an optional delay.
#include <atomic>

#include "brdt/sl_out.h"
#include "handler.h"
#include "pmic_utils.h"

namespace {

// One delayed power-down at a time: a second one is refused while the first
// waits, so that delays cannot pile up (an undelayed one still runs at once).
std::atomic<bool> g_pending(false);

const char kPendingText[] = "Power down already pending";

class PowerDownHandler : public CommandHandler {
 public:
  ~PowerDownHandler() override {
    if (m_holdsPending) g_pending = false;
  }

  bool validateAndParseBody() override {
    if (!m_request->has(1)) return true;
    uint8_t seconds = m_request->readU8();
    sl::out::printf("sleep ing for %d sec\n", seconds);
    if (!seconds) return true;
    if (g_pending.exchange(true)) {
      m_response->setStatusAndText(BRDT_STATUS_FAILURE, kPendingText);
      return false;
    }
    m_holdsPending = true;
    m_waitMs = seconds * 1000u;
    return true;
  }

  uint32_t waitBeforeExecuteMs() const override { return m_waitMs; }

  void execute() override {
    sl::out::printf("PowerDownHandler:: execute");
    PMICUtils::powerDown(m_response);
  }

 private:
  bool m_holdsPending = false;
  uint32_t m_waitMs = 0;
};

}  // namespace

BRDT_REGISTER_HANDLER(0x05, PowerDownHandler);
