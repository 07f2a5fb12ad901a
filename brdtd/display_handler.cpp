// Opcode 0x14: select a framebuffer, switch it on or off, draw test patterns.
#include <cstdlib>
#include <new>

#include "brdt/sl_out.h"
#include "display_driver.h"
#include "display_patterns.h"
#include "handler.h"

namespace {

enum DisplayAction : uint8_t {
  kSelectDisplay = 0,
  kEnableDisplay = 1,
  kDisableDisplay = 2,
  kDrawPattern = 3,
  kDisplayActionCount = 6,  // 4 and 5 are accepted and do nothing
};

// The one parameter byte of actions 0 and 3.
class DisplayParamData : public HandlerData {
 public:
  // The action is kept because the same byte is checked against a different range for each action.
  DisplayParamData(CommandRequest* request, uint8_t action) : HandlerData(request), m_action(action) {}

  bool ValidateHandlerData(ValidationResult* result) override {
    sl::out::printf("\nDisplayParamData::ValidateHandlerData");
    // The length is checked before the read; an empty body after the action is a failure of the
    // request, not an invalid parameter.
    if (!m_request->has(1)) {
      sl::out::printf("validate == false");
      *result = {BRDT_STATUS_FAILURE, "Invalid Request Length"};
      return false;
    }
    m_value = m_request->readU8();
    if (m_action == kSelectDisplay) {
      if (m_value > DisplayDriver::kDisplayCount) {
        sl::out::printf("No such display: %d", m_value);
        *result = {BRDT_STATUS_INVALID_PARAMETER, "Invalid Display"};
        return false;
      }
      return true;
    }
    if (m_action == kDrawPattern) {
      // Patterns count from 0, so kDisplayPatternCount itself is already refused.
      if (m_value >= brdt::kDisplayPatternCount) {
        sl::out::printf("No such pattern: %d", m_value);
        *result = {BRDT_STATUS_INVALID_PARAMETER, "Invalid Pattern"};
        return false;
      }
      return true;
    }
    *result = {BRDT_STATUS_INVALID_PARAMETER, "Unexpected Error"};
    return false;
  }

  uint8_t value() const { return m_value; }

 private:
  uint8_t m_action;
  uint8_t m_value = 0;
};

// Checks a request through acceptsAction and createData, then runs it on a DisplayDriver made for
// that request alone.
class DisplayHandler : public ActionHandler {
 public:
  DisplayHandler() : ActionHandler(kActionNotGivenText, kWrongActionText) {}

  bool validateAndParseBody() override {
    sl::out::printf("\nDisplayHandler:: validateAndParseBody");
    return ActionHandler::validateAndParseBody();
  }

  void execute() override {
    sl::out::printf("DisplayHandler:: execute");
    m_response->setStatus(BRDT_STATUS_SUCCESS);
    // Passing true for skipOverlay means that selecting does not switch the display on. Deleting
    // the driver below keeps the selection, which lives outside the object.
    DisplayDriver* driver = new (std::nothrow) DisplayDriver(m_response, true);
    if (!driver) {
      m_response->setStatusAndText(BRDT_STATUS_NO_MEMORY, "");
      return;
    }
    switch (m_action) {
      case kSelectDisplay:
        if (driver->selectDisplay(param()) == 0) m_response->writeU8(0);
        break;
      case kEnableDisplay:
      case kDisableDisplay: {
        sl::out::printf("DisplayHandler::enableDisableDisplay");
        const int rc = m_action == kEnableDisplay ? driver->enable() : driver->disable();
        // Written on failure as well, so a failed enable answers with its error text followed by
        // the byte 1.
        m_response->writeU8(rc == 0 ? 0 : 1);
        break;
      }
      case kDrawPattern:
        drawPattern(driver, param());
        break;
      default:
        break;
    }
    delete driver;
  }

 protected:
  bool acceptsAction(uint8_t action) const override { return action < kDisplayActionCount; }

  // Only actions 0 and 3 have a parameter to parse; for the others nothing is stored and false is
  // returned.
  bool createData(uint8_t action, HandlerData** data, const char** className) override {
    if (action != kSelectDisplay && action != kDrawPattern) {
      sl::out::printf("1");
      return false;
    }
    *data = new (std::nothrow) DisplayParamData(m_request, action);
    *className = "DisplayParamData";
    return true;
  }

 private:
  // The cast is unchecked: call this only for actions 0 and 3, for which createData made a
  // DisplayParamData.
  uint8_t param() const { return static_cast<DisplayParamData*>(m_data)->value(); }

  // Fills a picture the size of the whole screen at 3 bytes per pixel, 2,764,800 bytes for 720 x
  // 1,280, and draws it in one call. The driver's own error text, where it sets one, precedes the
  // text added here.
  void drawPattern(DisplayDriver* driver, uint8_t pattern) {
    DisplayConfig config;
    int rc = driver->currentConfiguration(&config);
    if (rc != 0) {
      m_response->setStatusAndFormattedText(BRDT_STATUS_DRIVER_ERROR, "Driver Return: %d", rc);
      return;
    }
    const size_t bytes = static_cast<size_t>(config.width) * config.height * 3;
    // A screen without pixels still asks for one byte; drawRegion then refuses it, since its last
    // corner would be -1.
    uint8_t* rgb = static_cast<uint8_t*>(allocOrReport(bytes ? bytes : 1, m_response));
    if (!rgb) return;
    brdt::fillDisplayPattern(rgb, config.width, config.height, pattern);
    rc = driver->drawRegion(0, 0, config.width - 1, config.height - 1, rgb);
    if (rc != 0)
      m_response->setStatusAndFormattedText(BRDT_STATUS_DRIVER_ERROR, "Driver API failed with error code: %d ", rc);
    else
      m_response->writeU8(0);
    // Due on either outcome: drawRegion copies the pixels into its own buffer and keeps no pointer
    // to these.
    free(rgb);
  }
};

}  // namespace

BRDT_REGISTER_HANDLER(0x14, DisplayHandler);
