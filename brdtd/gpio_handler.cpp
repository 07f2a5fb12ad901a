// Opcode 0x02: GPIO lines through the test driver.
#include "handler.h"
#include "test_driver.h"

namespace {
enum { GPIO_GET = 0, GPIO_SET = 1, GPIO_REQUEST = 2, GPIO_FREE = 3 };

class GPIOData : public HandlerData {
 public:
  GPIOData(CommandRequest* request, uint8_t action) : HandlerData(request), m_action(action) {}
  bool ValidateHandlerData(ValidationResult* result) override {
    if (!m_request->has(m_action == GPIO_SET ? 2 : 1)) {
      result->status = BRDT_STATUS_FAILURE;
      return false;
    }
    gpio = m_request->readU8();
    if (m_action == GPIO_SET) value = m_request->readU8();
    return true;
  }
  uint8_t gpio = 0xFF;
  uint8_t value = 0xFF;

 private:
  uint8_t m_action;
};

class GPIOHandler : public ActionHandler {
 public:
  GPIOHandler() : ActionHandler("", "") {}

 protected:
  bool acceptsAction(uint8_t a) const override { return a <= GPIO_FREE; }
  bool createData(uint8_t a, HandlerData** data, const char** name) override {
    *data = new (std::nothrow) GPIOData(m_request, a);
    *name = "GPIOData";
    return true;
  }
  void execute() override {
    // The cast holds because createData makes a GPIOData for each accepted action and execute runs
    // only after validation has succeeded.
    const GPIOData* d = static_cast<const GPIOData*>(m_data);
    int rc = -1;
    uint8_t value = 0;
    switch (m_action) {
      case GPIO_GET: rc = brdt_driver::getGpio(d->gpio, &value); break;
      case GPIO_SET: rc = brdt_driver::setGpio(d->gpio, d->value); break;
      case GPIO_REQUEST: rc = brdt_driver::requestGpio(d->gpio); break;
      case GPIO_FREE: rc = brdt_driver::freeGpio(d->gpio); break;
    }
    // A negative rc is the only failure sign. The other successful actions leave the response as
    // it was, and a get adds one byte.
    if (rc < 0)
      m_response->setStatus(BRDT_STATUS_DRIVER_ERROR);
    else if (m_action == GPIO_GET)
      m_response->writeU8(value);
  }
};
}  // namespace

BRDT_REGISTER_HANDLER(0x02, GPIOHandler);
