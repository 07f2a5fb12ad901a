// Opcode 0x06: the PM8921's regulators, ADC channels, charger type, real-time
// clock and a few raw PMIC calls.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>

#include "brdt/sl_dev.h"
#include "brdt/sl_out.h"
#include "brdt/sl_root.h"
#include "handler.h"
#include "pmic_utils.h"
#include "test_driver.h"

namespace {
// Numbers 0 to 5 double as the operation code put into the driver's regulator record, so they
// can't be renumbered for the protocol alone. 10 to 15 and 20 are gaps that acceptsAction refuses.
enum {
  REG_ENABLE = 0, REG_DISABLE = 1, REG_SET_VOLTAGE = 2, REG_GET_VOLTAGE = 3, REG_SET_MODE = 4,
  REG_GET_MODE = 5, PMIC_READ_ALL_ADC = 6, PMIC_READ_RTC = 7, PMIC_WRITE_RTC = 8, PMIC_CALL_9 = 9,
  PMIC_NOTHING_16 = 16, PMIC_CONFIGURE_GPIO = 17, PMIC_NOTHING_18 = 18, PMIC_CALL_19 = 19,
  PMIC_READ_ADC = 21,
};

const unsigned long RTC_RD_TIME = 0x80247009;
const unsigned long RTC_SET_TIME = 0x4024700A;
const char* const RTC_NODE = "/dev/rtc0";
const char* const CHARGER_TYPE_FILE = "/sys/kernel/debug/msm_otg/chg_type";

// The kernel's time record of the RTC calls.
struct RtcTime {
  int32_t sec, min, hour, mday, mon, year, wday, yday, isdst;
};
// Linux ioctl numbers carry the argument size in bits 16 to 29. Both RTC requests hold 0x24 there,
// which is 36 bytes, so a field added to or dropped from RtcTime would no longer fit them.
static_assert(sizeof(RtcTime) == 36, "RTC record");

// Handed to the ioctl as it lies in memory: 2 + 1 + 1 bytes with no padding, the same 4 bytes the
// request carries.
struct PmicCall9 {
  uint16_t value;
  uint8_t item;
  uint8_t selector;
};

// Alignment puts three padding bytes after gpio, so values start at offset 4 and the record takes
// 40 bytes, while the request carries 37. The parser therefore fills it field by field instead of
// copying the body.
struct PmicGpioConfig {
  uint8_t gpio;
  uint32_t values[9];
};

// Maps the item number of action 21 to a driver selector, for example item 1 to 0x18 and item 5 to
// 4. Entry 0 is a placeholder, because item 0 is answered with the charger type before any lookup.
const uint8_t kAdcSelectors[9] = {0, 0x18, 0x17, 0x08, 0x0A, 0x04, 0x01, 0x09, 0x05};

// The position of a name is the number sent to the client, so the order is part of the protocol.
// The search in chargerType has its bound of 9 written out and must follow the length of this
// table.
const char* const kChargerTypes[] = {
    "INVALID_CHARGER",   "USB_SDP_CHARGER",   "USB_DCP_CHARGER",      "USB_CDP_CHARGER",
    "USB_ACA_A_CHARGER", "USB_ACA_B_CHARGER", "USB_ACA_C_CHARGER",    "USB_ACA_DOCK_CHARGER",
    "USB_PROPRIETARY_CHARGER",
};

// Highest valid number per regulator type. Type 3 admits number 2 although
// only number 1 names a regulator; the driver then refuses it.
const uint8_t kRegulatorMax[5] = {29, 8, 7, 2, 1};

// Returns false without touching name when no regulator fits, as for type 4 or for type 3 with a
// number other than 1. The longest result, "8921_usb_otg", takes 13 bytes with its terminator and
// so fits the 16.
bool regulatorName(uint8_t type, uint8_t number, char name[16]) {
  switch (type) {
    case 0: snprintf(name, 16, "8921_l%d", number); return true;
    case 1: snprintf(name, 16, "8921_s%d", number); return true;
    case 2: snprintf(name, 16, "8921_lvs%d", number); return true;
    case 3:
      if (number != 1) return false;
      snprintf(name, 16, "8921_usb_otg");
      return true;
    default: return false;
  }
}

// The charger type of the debugfs file (5 when it cannot be read, -1 when
// no name matches).
int32_t chargerType() {
  FILE* f = fopen(sl::path(CHARGER_TYPE_FILE).c_str(), "r");
  if (!f) return 5;
  char text[64] = {0};
  // Reads at most 63 bytes, which leaves room for the terminator that strncmp relies on.
  size_t n = fread(text, 1, sizeof text - 1, f);
  fclose(f);
  text[n] = '\0';
  // Compares only the length of the known name, so a trailing newline does no harm:
  // "USB_DCP_CHARGER\n" gives 2.
  for (int32_t i = 0; i < 9; ++i)
    if (strncmp(text, kChargerTypes[i], strlen(kChargerTypes[i])) == 0) return i;
  return -1;
}

class RegulatorDriver {
 public:
  // The name is written while m_known is being initialised. For an unknown regulator the response
  // already holds the refusal when the constructor ends, so the caller just checks usable() and
  // returns.
  RegulatorDriver(CommandResponse* response, uint8_t type, uint8_t number)
      : m_response(response), m_known(regulatorName(type, number, m_name)) {
    if (!m_known) {
      m_name[0] = '\0';
      response->setStatusAndText(BRDT_STATUS_INVALID_PARAMETER, "Regulator not supported by driver");
    }
  }
  bool usable() const { return m_known; }

  bool enableDisable(uint32_t operation) {
    sl::out::printf("RegulatorDriver::enableDisable: %s", m_name);
    return callSet(operation, 0);
  }
  bool setParam(uint32_t operation, int32_t value) {
    sl::out::printf("RegulatorDriver::setParam: %s - %d", m_name, value);
    return callSet(operation, value);
  }
  // The driver puts its answer into the same record that carried the question. On failure *value
  // stays untouched and the driver call has the response to report into.
  bool getParam(uint32_t operation, int32_t* value) {
    sl::out::printf("RegulatorDriver::getParam: %s", m_name);
    brdt_driver::RegulatorArg arg = record(operation, 0);
    if (brdt_driver::call(brdt_driver::REGULATOR_GET, &arg, sizeof arg, m_response) < 0) return false;
    sl::out::printf("reg_arg.param recd from driver:%d\n", arg.value);
    *value = arg.value;
    return true;
  }

 private:
  // Builds the one record layout used for both setting and getting: a 16-byte name, the operation
  // and a signed value. It needs a name that regulatorName has filled in.
  brdt_driver::RegulatorArg record(uint32_t operation, int32_t value) const {
    brdt_driver::RegulatorArg arg;
    memset(&arg, 0, sizeof arg);
    memcpy(arg.name, m_name, sizeof arg.name);
    arg.operation = operation;
    arg.value = value;
    return arg;
  }
  bool callSet(uint32_t operation, int32_t value) {
    brdt_driver::RegulatorArg arg = record(operation, value);
    return brdt_driver::call(brdt_driver::REGULATOR_SET, &arg, sizeof arg, m_response) >= 0;
  }

  CommandResponse* m_response;
  char m_name[16];
  bool m_known;
};

// Opens the RTC node for one call; a failure sets status 18 with the text.
bool rtcCall(unsigned long request, RtcTime* time, CommandResponse* response) {
  int fd = sl::dev::open(RTC_NODE, O_RDWR);
  int rc = -1;
  // A failed open is reported as a bad descriptor, whatever errno open left, and then takes the
  // same path as a failed ioctl.
  if (fd < 0)
    errno = EBADF;
  else
    rc = sl::dev::ioctl(fd, request, time, sizeof *time);
  // Reported before the close, since close may change errno.
  if (rc < 0) brdt_driver::reportIoctlFailure(response);
  if (fd >= 0) sl::dev::close(fd);
  return rc >= 0;
}

// One record is 4 + 4 + 8 + 8 = 24 bytes. The casts keep the two's complement bits, so a
// measurement of -2 goes out as fffffffffffffffe.
void writeAdcValues(CommandResponse* r, const brdt_driver::AdcRecord& a) {
  r->writeU32(a.channel);
  r->writeU32(a.adcCode);
  r->writeU64(static_cast<uint64_t>(a.measurement));
  r->writeU64(static_cast<uint64_t>(a.physical));
}

// The selector is the sole input; the rest is cleared so that no stack contents reach the driver.
bool readAdc(uint8_t selector, brdt_driver::AdcRecord* record) {
  memset(record, 0, sizeof *record);
  record->selector = selector;
  return PMICUtils::readAdc(record) >= 0;
}

// parseParameters checks the request and copies it into the members below, and execute works from
// those members alone. A request refused while parsing therefore never gets as far as the
// hardware.
class RegulatorHandler : public ActionHandler {
 public:
  RegulatorHandler() : ActionHandler(kActionNotGivenText, kWrongActionText) {}

  bool validateAndParseBody() override {
    sl::out::printf("\nRegulatorHandler:: validateAndParseBody");
    return ActionHandler::validateAndParseBody();
  }

 protected:
  bool acceptsAction(uint8_t action) const override {
    sl::out::printf("action: %d\n", action);  // every action read is traced, also a refused one
    // Leaves 0 to 9, 16 to 19 and 21.
    return action < 22 && !(action >= 10 && action <= 15) && action != 20;
  }

  bool parseParameters() override {
    switch (m_action) {
      case REG_ENABLE: case REG_DISABLE: case REG_SET_VOLTAGE:
      case REG_GET_VOLTAGE: case REG_SET_MODE: case REG_GET_MODE:
        return validateRegulator();
      case PMIC_WRITE_RTC:
        // Twelve bytes: seconds to month take five, the weekday one, and the year, day of year and
        // DST flag two each. The numbers follow the kernel's convention, with months from 0 and
        // years from 1900, and are passed on unconverted.
        if (!m_request->has(12)) return invalidLength();
        m_rtc.sec = m_request->readU8();
        m_rtc.min = m_request->readU8();
        m_rtc.hour = m_request->readU8();
        m_rtc.mday = m_request->readU8();
        m_rtc.mon = m_request->readU8();
        m_rtc.year = m_request->readU16();
        m_rtc.wday = m_request->readU8();
        m_rtc.yday = m_request->readU16();
        m_rtc.isdst = m_request->readU16();
        return true;
      case PMIC_CALL_9:
        if (!m_request->has(4)) return invalidLength();
        m_call9.value = m_request->readU16();
        m_call9.item = m_request->readU8();
        m_call9.selector = m_request->readU8();
        if (m_call9.selector >= 4) return refuse("Regulator Not Supported");
        return true;
      case PMIC_CONFIGURE_GPIO:
        // One byte for the GPIO and nine 32-bit values: 1 + 9 * 4 = 37.
        if (!m_request->has(37)) return invalidLength();
        m_gpio.gpio = m_request->readU8();
        for (uint32_t& v : m_gpio.values) v = m_request->readU32();
        return true;
      case PMIC_CALL_19:
        if (!m_request->has(4)) return invalidLength();
        // Each request byte is widened to a 32-bit word, so 4 bytes become the 16-byte buffer of
        // the ioctl.
        for (uint32_t& v : m_call19) v = m_request->readU8();
        return true;
      case PMIC_READ_ADC:
        if (!m_request->has(1)) return invalidLength();
        m_value = m_request->readU8();
        // Keeps the later index into the nine-entry kAdcSelectors in bounds.
        if (m_value > 8) return refuse("Invalid Parameter");
        return true;
      default:  // 6, 7, 16, 18 take nothing
        return true;
    }
  }

 public:
  void execute() override {
    sl::out::printf("RegulatorHandler:: execute action: %d\n", m_action);
    // Success is the starting point; a step that fails further down overwrites it.
    m_response->setStatus(BRDT_STATUS_SUCCESS);
    // Relies on the six regulator actions being numbered first and without a gap.
    if (m_action <= REG_GET_MODE) {
      executeRegulator();
      return;
    }
    switch (m_action) {
      case PMIC_READ_ALL_ADC:
        for (uint8_t selector = 0; selector < 56; ++selector) {
          brdt_driver::AdcRecord a;
          if (!readAdc(selector, &a)) {
            // A failed channel is filled with FF instead of being left out, so the record of
            // selector n still starts at byte 24 * n. The status stays success.
            memset(&a, 0xFF, sizeof a);
          }
          writeAdcValues(m_response, a);
        }
        break;
      case PMIC_READ_RTC: {
        RtcTime t;
        memset(&t, 0, sizeof t);
        if (!rtcCall(RTC_RD_TIME, &t, m_response)) break;
        // Same field order and widths as the body of action 8, so a time that was read can be sent
        // back to set the clock.
        m_response->writeU8(static_cast<uint8_t>(t.sec));
        m_response->writeU8(static_cast<uint8_t>(t.min));
        m_response->writeU8(static_cast<uint8_t>(t.hour));
        m_response->writeU8(static_cast<uint8_t>(t.mday));
        m_response->writeU8(static_cast<uint8_t>(t.mon));
        m_response->writeU16(static_cast<uint16_t>(t.year));
        m_response->writeU8(static_cast<uint8_t>(t.wday));
        m_response->writeU16(static_cast<uint16_t>(t.yday));
        m_response->writeU16(static_cast<uint16_t>(t.isdst));
        break;
      }
      case PMIC_WRITE_RTC: rtcCall(RTC_SET_TIME, &m_rtc, m_response); break;
      case PMIC_CALL_9: PMICUtils::ioctlCall(9, &m_call9, sizeof m_call9, m_response); break;
      case PMIC_CONFIGURE_GPIO: PMICUtils::ioctlCall(17, &m_gpio, sizeof m_gpio, m_response); break;
      case PMIC_CALL_19: PMICUtils::ioctlCall(19, m_call19, sizeof m_call19, m_response); break;
      case PMIC_READ_ADC: {
        sl::out::printf("RegulatorHandler::readADC");
        // Item 0 is not an ADC channel. An unmatched charger name, -1, goes out as ffffffff.
        if (m_value == 0) {
          m_response->writeU32(static_cast<uint32_t>(chargerType()));
          break;
        }
        brdt_driver::AdcRecord a;
        if (!readAdc(kAdcSelectors[m_value], &a)) {
          // readAdc has no access to the response, so the failure is reported here.
          m_response->setStatusAndText(BRDT_STATUS_DRIVER_ERROR, "Error Occured");
          break;
        }
        writeAdcValues(m_response, a);
        break;
      }
      default:  // 16, 18
        break;
    }
  }

 private:
  bool invalidLength() {
    m_response->setStatusAndText(BRDT_STATUS_FAILURE, "Invalid Request Length");
    return false;
  }
  bool refuse(const char* text) {
    m_response->setStatusAndText(BRDT_STATUS_INVALID_PARAMETER, text);
    return false;
  }

  bool validateRegulator() {
    if (!m_request->has(2)) return invalidLength();
    m_type = m_request->readU8();
    m_number = m_request->readU8();
    // The type is tested first because it indexes kRegulatorMax. Type 0 with number 30 is refused,
    // as its highest is 29.
    if (m_type > 4 || m_number < 1 || m_number > kRegulatorMax[m_type])
      return refuse("Regulator Not Supported");
    if (m_action == REG_SET_VOLTAGE) {
      // A second length check, as just these two actions carry a value after type and number: four
      // bytes for a voltage, one for a mode.
      if (!m_request->has(4)) return invalidLength();
      m_value = m_request->readU32();
      sl::out::printf("regParamValue: %d", static_cast<int>(m_value));
    } else if (m_action == REG_SET_MODE) {
      if (!m_request->has(1)) return invalidLength();
      m_value = m_request->readU8();
      if (m_value >= 4) return refuse("Operating Mode not supported");
    }
    sl::out::printf("regType : %d, regNo: %d,regParamValue: %d", m_type, m_number,
                    static_cast<int>(m_value));
    return true;
  }

  void executeRegulator() {
    RegulatorDriver driver(m_response, m_type, m_number);
    // The constructor has set status and text, and no result byte follows them.
    if (!driver.usable()) return;
    switch (m_action) {
      case REG_ENABLE:
      case REG_DISABLE:
        // The byte is 0 for success and 1 for failure. After a failed call it follows the error
        // text already in the response.
        m_response->writeU8(driver.enableDisable(m_action) ? 0 : 1);
        break;
      case REG_SET_VOLTAGE:
      case REG_SET_MODE:
        m_response->writeU8(driver.setParam(m_action, static_cast<int32_t>(m_value)) ? 0 : 1);
        break;
      default: {
        int32_t value = 0;
        bool ok = driver.getParam(m_action, &value);
        // A failed read answers ffffffff behind the error text, so the reply ends in four value
        // bytes either way.
        uint32_t answer = ok ? static_cast<uint32_t>(value) : 0xFFFFFFFFu;
        sl::out::printf("regParamValue: %x -%d\n", answer, static_cast<int>(answer));
        m_response->writeU32(answer);
        break;
      }
    }
  }

  uint8_t m_type = 0;
  uint8_t m_number = 0;
  // Shared by three uses: the voltage, the operating mode, or the item of action 21, depending on
  // the action parsed.
  uint32_t m_value = 0;
  RtcTime m_rtc = {};
  PmicCall9 m_call9 = {};
  PmicGpioConfig m_gpio = {};
  uint32_t m_call19[4] = {0, 0, 0, 0};
};
}  // namespace

BRDT_REGISTER_HANDLER(0x06, RegulatorHandler);
