// Opcode 0x01: raw I2C transfers on any bus.
#include <cstdlib>

#include "handler.h"
#include "i2c_bus_driver.h"

namespace {
enum { I2C_READ = 0, I2C_WRITE = 1, I2C_WRITE_READ = 2 };

class I2CData : public HandlerData {
 public:
  I2CData(CommandRequest* request, uint8_t action) : HandlerData(request), m_action(action) {}
  bool ValidateHandlerData(ValidationResult* result) override {
    // Bus (1), address (2) and length (2) make 5 bytes; a write-read adds the 2-byte read length,
    // which makes 7.
    uint32_t fixed = m_action == I2C_WRITE_READ ? 7 : 5;
    if (!m_request->has(fixed)) {
      result->status = BRDT_STATUS_FAILURE;
      return false;
    }
    bus = m_request->readU8();
    address = m_request->readU16();
    length = m_request->readU16();
    if (m_action == I2C_WRITE_READ) readLength = m_request->readU16();
    // For a plain read, length is the number of bytes wanted from the device, so no data follow
    // it.
    if (m_action == I2C_READ) return true;
    // The data come from the body only, never from beyond its end.
    if (!m_request->has(length)) {
      result->status = BRDT_STATUS_FAILURE;
      return false;
    }
    // Nothing is copied here: execute reads through this pointer later, so the request has to
    // outlive it.
    data = m_request->current();
    return true;
  }

  uint8_t bus = 0xFF;
  uint16_t address = 0xFFFF;
  uint16_t length = 0;
  uint16_t readLength = 0;
  const uint8_t* data = nullptr;

 private:
  uint8_t m_action;
};

class I2CHandler : public ActionHandler {
 public:
  I2CHandler() : ActionHandler("", "") {}

 protected:
  bool acceptsAction(uint8_t a) const override { return a <= I2C_WRITE_READ; }
  // True is returned even when new gave null; validateAndParseBody then answers with the no-memory
  // status.
  bool createData(uint8_t a, HandlerData** data, const char** name) override {
    *data = new (std::nothrow) I2CData(m_request, a);
    *name = "I2CData";
    return true;
  }
  void execute() override {
    const I2CData* d = static_cast<const I2CData*>(m_data);
    if (m_action == I2C_WRITE) {
      if (!I2cBusDriver::write(d->bus, d->address, d->length, d->data))
        m_response->setStatus(BRDT_STATUS_DRIVER_ERROR);
      return;
    }
    // In a write-read, length counts the bytes sent and readLength the bytes wanted back.
    uint16_t n = m_action == I2C_READ ? d->length : d->readLength;
    uint8_t* bytes = m_action == I2C_READ
                         ? I2cBusDriver::read(d->bus, d->address, n)
                         : I2cBusDriver::writeThenRead(d->bus, d->address, d->length, d->data, n);
    // Only null means failure: a read of 0 bytes returns a non-null buffer and succeeds with
    // nothing added to the response.
    if (!bytes) {
      m_response->setStatus(BRDT_STATUS_DRIVER_ERROR);
      return;
    }
    for (uint16_t i = 0; i < n; ++i) m_response->writeU8(bytes[i]);
    free(bytes);
  }
};
}  // namespace

BRDT_REGISTER_HANDLER(0x01, I2CHandler);
