// Opcode 0x22: the charger and the coin cell.
#include "brdt/sl_out.h"
#include "handler.h"
#include "pmic_utils.h"

namespace {
// Parsing and execution are split: parseParameters leaves its results in m_value and m_words, and
// execute turns them into calls on ChargerUtils and PMICUtils. Actions 2, 3 and 4 are accepted
// too, but execute does nothing for them beyond reporting success.
class ChargerHandler : public ActionHandler {
 public:
  ChargerHandler() : ActionHandler(kActionNotGivenText, kWrongActionText) {}

  bool validateAndParseBody() override {
    sl::out::printf("\nChargerHandler:: validateAndParseBody");
    return ActionHandler::validateAndParseBody();
  }

  void execute() override {
    sl::out::printf("ChargerHandler:: execute action: %d\n", m_action);
    // Success is set before the calls, so a helper that is handed m_response can still replace it.
    m_response->setStatus(BRDT_STATUS_SUCCESS);
    switch (m_action) {
      case 0: ChargerUtils::enable(0, m_response); break;
      case 1: ChargerUtils::enable(m_value, m_response); break;
      case 5:
      case 6:
      case 7:
        sl::out::printf("execute coin cell");
        PMICUtils::coinCell(m_action, m_words, m_response);
        break;
      default: break;
    }
  }

 protected:
  bool acceptsAction(uint8_t action) const override {
    sl::out::printf("action: %d\n", action);  // every action read is traced, also a refused one
    return action < 8;
  }

  bool parseParameters() override {
    switch (m_action) {
      case 1: {
        sl::out::printf("BRDT_CHARGER_ENABLE");
        if (!m_request->has(1)) return invalidLength();
        uint8_t v = m_request->readU8();
        if (v > 1) {
          m_response->setStatusAndText(BRDT_STATUS_INVALID_PARAMETER, "Invalid Parameter");
          return false;
        }
        // Stored one higher, so the request's 0 and 1 reach ChargerUtils::enable as 1 and 2; the
        // argument 0 belongs to action 0.
        m_value = static_cast<uint8_t>(v + 1);
        return true;
      }
      case 4: {
        if (!m_request->has(1)) return invalidLength();
        // The parameter carries its own length: for the bytes 02 aa bb, n is 2 and two more bytes
        // must follow, which are skipped.
        uint8_t n = m_request->readU8();
        if (!m_request->has(n)) return invalidLength();
        m_request->advance(n);
        return true;
      }
      case 5:
      case 6:
      case 7:
        sl::out::printf("Validate coin cell");
        if (!m_request->has(3)) return invalidLength();
        // Each byte is widened into its own 32-bit word; the length check above covers all three
        // reads.
        for (uint32_t& w : m_words) w = m_request->readU8();
        return true;
      default:
        return true;
    }
  }

 private:
  bool invalidLength() {
    m_response->setStatusAndText(BRDT_STATUS_FAILURE, "Invalid Request Length");
    return false;
  }
  uint8_t m_value = 0;
  uint32_t m_words[3] = {0, 0, 0};
};
}  // namespace

BRDT_REGISTER_HANDLER(0x22, ChargerHandler);
