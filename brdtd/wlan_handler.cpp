// Opcode 0x17: WLAN on and off by loading and unloading its kernel module.
#include <sys/wait.h>

#include "brdt/sl_clock.h"
#include "brdt/sl_cmd.h"
#include "brdt/sl_out.h"
#include "handler.h"

namespace {

enum WlanAction : uint8_t { kWlanDisable = 0, kWlanEnable = 1, kWlanData = 2 };

const char kLoadCommand[] = "insmod /system/lib/modules/wlan.ko  ";
const char kUnloadCommand[] = "rmmod wlan";
const uint32_t kUnloadSettleMs = 100;

// Decodes the raw wait status: on Linux a command that exits with 1 arrives as 256 and becomes 1.
// A child killed by a signal, or a failed call that returned -1, gives -1, so a test for 0 counts
// both as failures.
int exitStatus(int waitStatus) { return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1; }

// Action 2: a length byte and that many bytes, which are not used.
class WlanData : public HandlerData {
 public:
  using HandlerData::HandlerData;
  bool ValidateHandlerData(ValidationResult* result) override {
    if (!m_request->has(1)) {
      *result = {BRDT_STATUS_FAILURE, nullptr};
      return false;
    }
    m_length = m_request->readU8();
    // Points at the bytes instead of copying them, so it is usable only as long as the memory
    // behind the request.
    m_bytes = m_request->current();
    return true;
  }

 private:
  uint8_t m_length = 0;
  const uint8_t* m_bytes = nullptr;
};

class WlanHandler : public ActionHandler {
 public:
  WlanHandler() : ActionHandler("", "") {}

 protected:
  // The type is unsigned, so one upper bound is enough: 0, 1 and 2 pass, 3 is refused.
  bool acceptsAction(uint8_t a) const override { return a <= kWlanData; }
  bool createData(uint8_t action, HandlerData** data, const char** className) override {
    // Enable and disable carry no data object; for them both output parameters stay untouched.
    if (action != kWlanData) return false;
    *data = new (std::nothrow) WlanData(m_request);
    *className = "WlanData";
    return true;
  }
  void execute() override {
    switch (m_action) {
      case kWlanEnable: {
        int ret = sl::cmd::system(kLoadCommand);
        int exit = exitStatus(ret);
        sl::out::printf("ret_val = %d \nexit_status = %d\n", ret, exit);
        m_response->setStatus(exit == 0 ? BRDT_STATUS_SUCCESS : BRDT_STATUS_DRIVER_ERROR);
        break;
      }
      case kWlanDisable: {
        int ret = sl::cmd::system(kUnloadCommand);
        int exit = exitStatus(ret);
        if (exit != 0)
          sl::out::printf("\n rmmod wlan failed. system_val = %d, exit_val = %d", ret, exit);
        // The pause comes before the status is set and also after a failed rmmod, so every disable
        // takes at least 100 ms.
        sl::clock::sleepMs(kUnloadSettleMs);
        if (exit == 0) {
          sl::out::printf("\nSuccessfully disabled wlan");
          m_response->setStatus(BRDT_STATUS_SUCCESS);
        } else {
          sl::out::printf("\nFailed to disable WLAN");
          m_response->setStatus(BRDT_STATUS_DRIVER_ERROR);
        }
        break;
      }
      // Action 2 is accepted and its data parsed, but it has no case of its own and ends here with
      // a driver error.
      default:
        m_response->setStatus(BRDT_STATUS_DRIVER_ERROR);
        break;
    }
  }
};

}  // namespace

BRDT_REGISTER_HANDLER(0x17, WlanHandler);
