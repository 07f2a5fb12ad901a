// Opcode 0x15: touch position, sensitivity (reference) data and the
// controller's self tests.
#include <cstring>
#include <utility>
#include <vector>

#include "handler.h"
#include "touch_driver.h"

namespace {
// The range check in validateAndParseBody relies on the self test being the highest action.
enum { TOUCH_POSITION = 0, TOUCH_SENSITIVITY = 1, TOUCH_SELF_TEST = 2 };
enum {
  SELF_TEST_LEAVE = 0, SELF_TEST_ENTER = 1, SELF_TEST_BASIC = 2, SELF_TEST_PIN_FAULT = 3,
  SELF_TEST_SIGNAL_LIMITS = 4, SELF_TEST_ALL = 255,
};

class TouchData : public HandlerData {
 public:
  // Zeroes the whole record, so fields and samples that a request does not fill are sent as 0 and
  // not as heap contents.
  explicit TouchData(CommandRequest* request) : HandlerData(request) {
    memset(&record, 0, sizeof record);
  }
  TouchRecord record;
};

class TouchHandler : public CommandHandler {
 public:
  // The handler owns the data object; it is null when parsing stopped early, which delete accepts.
  ~TouchHandler() override { delete m_data; }

  // Consumes only the action byte. The rest of the body is left in the request, because its layout
  // depends on the action and is read by the method that execute picks.
  bool validateAndParseBody() override {
    sl::out::printf("=====IN Touch validateAndParseBody");
    if (!m_request->has(1)) {
      m_response->setStatus(BRDT_STATUS_NO_ACTION);
      return false;
    }
    m_action = m_request->readU8();
    if (m_action > TOUCH_SELF_TEST) {
      m_response->setStatusAndText(BRDT_STATUS_INVALID_PARAMETER, "Invalid action in BRDT req");
      return false;
    }
    m_data = new (std::nothrow) TouchData(m_request);
    if (!m_data) {
      m_response->setStatusAndText(BRDT_STATUS_NO_MEMORY, "");
      sl::out::printf("\n\nMemory allocation failure for %s...", "TouchData");
      return false;
    }
    return true;
  }

  void execute() override {
    switch (m_action) {
      case TOUCH_POSITION: position(); break;
      case TOUCH_SENSITIVITY: sensitivity(); break;
      // Parsing lets through no action above 2, so the default can only be the self test.
      default: selfTest(); break;
    }
  }

 private:
  void position() {
    TouchRecord& r = m_data->record;
    // The type byte is optional: without it the position is raw, and 1 asks for screen pixels.
    r.positionType = m_request->has(1) ? m_request->readU8() : 0;
    if (r.positionType > 1) {
      sl::out::printf("Invalid position type: %d", r.positionType);
      m_response->setStatusAndText(BRDT_STATUS_INVALID_PARAMETER, "Invalid position type");
      return;
    }
    int result = TouchDriver::getPosition(&r, r.positionType == 1);
    // Without a controller the reply carries no coordinates, and the text is also added to the
    // process-wide driver error.
    if (result == TouchDriver::RESULT_NO_DRIVER) {
      TouchDriver::appendDriverError("No Touch Screen driver found.");
      m_response->setStatusAndText(BRDT_STATUS_DRIVER_ERROR, "No Touch Screen driver found.");
      return;
    }
    r.status = static_cast<uint8_t>(result);
    // Both coordinates are written for each remaining result, errors included, so the body keeps
    // its four bytes. No touch is not an error: it leaves the status alone and shows as 0xFFFF in
    // both.
    m_response->writeU16(r.x);
    m_response->writeU16(r.y);
    if (result != TouchDriver::RESULT_OK && result != TouchDriver::RESULT_NOT_TOUCHED)
      m_response->setStatusAndFormattedText(BRDT_STATUS_DRIVER_ERROR,
                                            "Driver returned error, err = %d, status ", result);
  }

  void sensitivity() {
    TouchRecord& r = m_data->record;
    TouchDriver::readSensitivity(&r, m_response);
    // A refused channel or byte count has already set status and text, so no body follows. Other
    // failures reach the lines below with length 0 and send the words 1 and 0 without samples.
    if (m_response->status() != BRDT_STATUS_SUCCESS) return;
    m_response->writeU16(1);
    m_response->writeU16(r.dataLength);
    // dataLength counts bytes, so half of it is the number of words. At most 4 * 2000 = 8000 bytes
    // are announced, which is 4000 words and just fills the sample array.
    for (int i = 0; i < r.dataLength / 2; ++i) m_response->writeU16(r.samples[i]);
  }

  void selfTest() {
    if (!m_request->has(2)) {
      m_response->setStatus(BRDT_STATUS_FAILURE);
      return;
    }
    uint16_t sub = m_request->readU16();
    // Entering and leaving need no earlier mode, so they are handled before the mode check. A
    // client enters, runs its tests and then leaves, which gives the interrupt back to the kernel
    // driver.
    if (sub == SELF_TEST_LEAVE || sub == SELF_TEST_ENTER) {
      if (!TouchDriver::setSelfTestMode(sub == SELF_TEST_ENTER))
        m_response->setStatus(BRDT_STATUS_DRIVER_ERROR);
      return;
    }
    if (sub != SELF_TEST_BASIC && sub != SELF_TEST_PIN_FAULT && sub != SELF_TEST_SIGNAL_LIMITS &&
        sub != SELF_TEST_ALL) {
      m_response->setStatusAndText(BRDT_STATUS_INVALID_PARAMETER, "Invalid self test action");
      return;
    }
    // Entering the mode has read the object table and stopped the interrupt. The pin-fault command
    // and the limit check below both need that table.
    if (!TouchDriver::selfTestMode()) {
      m_response->setStatusAndText(BRDT_STATUS_DRIVER_ERROR,
                                   "Please enable self test mode before executing self test");
      return;
    }
    // Translates the request's action into the controller's own command number; the final 23 is
    // the signal-limit test, the one action left.
    uint8_t command = sub == SELF_TEST_BASIC       ? 1
                      : sub == SELF_TEST_PIN_FAULT ? TouchDriver::pinFaultCommand()
                      : sub == SELF_TEST_ALL       ? 254
                                                   : 23;
    std::vector<std::pair<uint16_t, uint16_t>> limits;
    if (sub == SELF_TEST_SIGNAL_LIMITS || sub == SELF_TEST_ALL) {
      // readLimits has set the status itself when it returns false, and the controller has not
      // been written to by then.
      if (!readLimits(&limits)) return;
    }
    switch (TouchDriver::runSelfTest(command, limits)) {
      case TouchDriver::SELF_TEST_PASSED: m_response->setStatus(BRDT_STATUS_SUCCESS); break;
      case TouchDriver::SELF_TEST_FAILED: m_response->setStatus(BRDT_STATUS_FAILURE); break;
      default:
        m_response->setStatusAndText(BRDT_STATUS_DRIVER_ERROR, "Self test returned error");
        break;
    }
  }

  // n, then n pairs of (high, low) signal limits.
  bool readLimits(std::vector<std::pair<uint16_t, uint16_t>>* limits) {
    if (!m_request->has(2)) {
      m_response->setStatusAndText(BRDT_STATUS_FAILURE,
                                   "Please specify High and Low sig limits for no. of channels specified");
      return false;
    }
    // For a self-test object of 10 bytes, 2 pairs pass as 2 + 4 * 2 = 10, while 3 pairs need 14
    // and are refused. A size of 0, meaning no such object, refuses any count.
    uint16_t n = m_request->readU16();
    if (n == 0) {
      m_response->setStatusAndText(BRDT_STATUS_INVALID_PARAMETER,
                                   "Number of touch objects cannot be 0");
      return false;
    }
    // The limits are written into the self-test object after its control
    // and command bytes; more would overwrite the objects behind it.
    if (2 + 4 * static_cast<int>(n) > TouchDriver::selfTestObjectSize()) {
      m_response->setStatusAndFormattedText(BRDT_STATUS_INVALID_PARAMETER,
                                            "Too many signal limits for the self test object: %u",
                                            n);
      return false;
    }
    // Checked for all pairs at once, before the first is read, so the loop cannot run past the
    // body.
    if (!m_request->has(4u * n)) {
      m_response->setStatusAndText(BRDT_STATUS_FAILURE,
                                   "Please specify High and Low sig limits for no. of channels specified");
      return false;
    }
    bool bad = false;
    for (uint16_t i = 0; i < n; ++i) {
      uint16_t high = m_request->readU16();
      uint16_t low = m_request->readU16();
      // Equal limits are accepted. A reversed pair is only noted, and the loop goes on to consume
      // the remaining pairs before the request is refused.
      if (low > high) bad = true;
      limits->push_back(std::make_pair(high, low));
    }
    if (bad) {
      sl::out::printf("\nbad_limits = TRUE");
      m_response->setStatus(BRDT_STATUS_INVALID_PARAMETER);
      return false;
    }
    return true;
  }

  // Not a valid action; it is replaced as soon as the body is parsed.
  uint8_t m_action = 0xFF;
  TouchData* m_data = nullptr;
};
}  // namespace

BRDT_REGISTER_HANDLER(0x15, TouchHandler);
