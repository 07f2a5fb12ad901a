// Opcode 0x05: powers the phone down, after an optional delay.
#include "brdt/sl_clock.h"
#include "brdt/sl_out.h"
#include "handler.h"
#include "pmic_utils.h"

namespace {
class PowerDownHandler : public CommandHandler {
 public:
  bool validateAndParseBody() override {
    if (m_request->has(1)) {
      uint8_t seconds = m_request->readU8();
      sl::out::printf("sleep ing for %d sec\n", seconds);
      if (seconds) sl::clock::sleepSeconds(seconds);
    }
    return true;
  }
  void execute() override {
    sl::out::printf("PowerDownHandler:: execute");
    PMICUtils::powerDown(m_response);
  }
};
}  // namespace

BRDT_REGISTER_HANDLER(0x05, PowerDownHandler);
