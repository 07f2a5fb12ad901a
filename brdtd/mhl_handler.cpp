// Opcode 0x25: the MHL bridge's device id and measured impedance range.
#include "brdt/sl_out.h"
#include "handler.h"
#include "test_driver.h"

namespace {
// Wraps the single-register read so that a failure lands directly in the handler's response. The
// response is borrowed, not owned, so it must outlive this object.
class MhlDriver {
 public:
  explicit MhlDriver(CommandResponse* response) : m_response(response) {}
  // The register's value, or -1 (status 18 and the ioctl text set).
  int16_t readRegister(uint8_t slaveIndex, uint8_t offset) {
    sl::out::printf("MhlDriver::readRegister aSlaveAddrIndex:%d,aRegOffset:%d", slaveIndex, offset);
    uint8_t value = 0;
    if (brdt_driver::readMhlRegister(slaveIndex, offset, &value, m_response) < 0) return -1;
    sl::out::printf("mhlParam.regOffsetBuf: %d", value);
    // A register byte is 0 to 255, so the wider signed return type keeps -1 free as the failure
    // mark.
    return value;
  }

 private:
  CommandResponse* m_response;
};

class MhlHandler : public CommandHandler {
 public:
  bool validateAndParseBody() override {
    if (!m_request->has(1)) {
      m_response->setStatusAndText(BRDT_STATUS_NO_ACTION, nullptr);
      return false;
    }
    m_action = m_request->readU8();
    return true;
  }
  void execute() override {
    MhlDriver driver(m_response);
    if (m_action == 0) {
      int16_t range = driver.readRegister(4, 0x1C);
      if (range < 0) return;
      sl::out::printf("Imp Range read = %X\n", range & 3);
      // Only the two lowest bits go out: a register value of 0x87 answers 3.
      m_response->writeU8(static_cast<uint8_t>(range & 3));
    } else if (m_action == 1) {
      int16_t low = driver.readRegister(0, 2);
      if (low < 0) return;
      sl::out::printf("devIdLow:%d", low);
      sl::out::printf("Dev ID Low = %X\n", low);
      // Nothing is written until both halves are read, so a failure here cannot leave half an id
      // in the response.
      int16_t high = driver.readRegister(0, 3);
      if (high < 0) return;
      sl::out::printf("Dev ID High = %X\n", high);
      // Low 0x34 and high 0x12 give 0x34 + 256 * 0x12 = 0x1234, sent as 12 34.
      uint16_t id = static_cast<uint16_t>(low + 256 * high);
      sl::out::printf("devId = %X\n", id);
      m_response->writeU16(id);
    }
  }

 private:
  uint8_t m_action = 0xFF;
};
}  // namespace

BRDT_REGISTER_HANDLER(0x25, MhlHandler);
