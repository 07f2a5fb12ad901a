// Opcode 0x13: the camera test (viewfinder, capture, focus, sharpness, test
// pattern, flash and torch, simple parameters).
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "brdt/sl_out.h"
#include "camera_driver.h"
#include "handler.h"

namespace {

// Serves the camera test's requests: the action byte selects a data class that reads and checks
// the payload, and execute passes the checked values to a CameraDriver built for that one request,
// which reports through the response. Capture has a payload class of its own, while the actions
// with a single value share one class driven by a rule table. execute casts the data by action
// without a check, so it must agree with createData on which class belongs to which action.
// Requests run one at a time under a process-wide mutex.
enum CameraAction : uint8_t {
  kCapture = 1,
  kViewfinder = 2,
  kFlash = 3,
  kFocus = 4,
  kGetSharpness = 5,
  kTestPattern = 6,
  kSharpness = 7,
  kGamma = 8,
  kExposure = 9,
  kLensShading = 16,
  kIso = 17,
};

// The trailing slash lets a name follow directly. sizeof counts the terminator too: 17 characters
// give 18.
const char kCaptureFolder[] = "/data/local/brdt/";

// Capture: format, width, height, name length, then exactly that many name bytes.
class CaptureData : public HandlerData {
 public:
  using HandlerData::HandlerData;
  // m_path comes from malloc and is still null when validation ended early, which free accepts.
  ~CaptureData() override { free(m_path); }

  bool ValidateHandlerData(ValidationResult* result) override {
    // One check covers the fixed part, 1 + 2 + 2 + 1 = 6 bytes, so the four reads below need none
    // of their own.
    if (!m_request->has(6)) {
      *result = {BRDT_STATUS_FAILURE, nullptr};
      return false;
    }
    m_format = m_request->readU8();
    m_width = m_request->readU16();
    m_height = m_request->readU16();
    const uint8_t length = m_request->readU8();
    if (m_format > 1) {
      *result = {BRDT_STATUS_INVALID_PARAMETER, "ACTION: Incorrect Image format"};
      return false;
    }
    // Equality refuses both a cut-off name and extra bytes: length 10 with 9 bytes left fails, and
    // so does length 5 with 6.
    if (length != m_request->remaining()) {
      *result = {BRDT_STATUS_INVALID_PARAMETER, "Invalid FileNameLength"};
      return false;
    }
    const char* name = reinterpret_cast<const char*>(m_request->current());
    // Root writes this file: only names that stay in the capture folder.
    if (!safeName(name, length)) {
      *result = {BRDT_STATUS_INVALID_PARAMETER, "Invalid FileName"};
      return false;
    }
    // The 18 of sizeof already includes the terminator's byte: "a.jpg" needs 17 + 5 + 1 = 23,
    // which is 18 + 5.
    m_path = static_cast<char*>(malloc(sizeof kCaptureFolder + length));
    if (!m_path) {
      *result = {BRDT_STATUS_NO_MEMORY, "Memory allocation failed"};
      return false;
    }
    memcpy(m_path, kCaptureFolder, sizeof kCaptureFolder - 1);
    memcpy(m_path + sizeof kCaptureFolder - 1, name, length);
    m_path[sizeof kCaptureFolder - 1 + length] = '\0';
    // The name was read through the pointer, so the request's position has to be moved past it by
    // hand.
    m_request->advance(length);
    return true;
  }

  // Relative, no NUL, no "." or ".." component, no empty component.
  static bool safeName(const char* name, size_t length) {
    // The empty test comes first because the other two read name[0] and name[length - 1].
    if (length == 0 || name[0] == '/' || name[length - 1] == '/') return false;
    size_t start = 0;
    // Runs one step past the end so that the last component is checked like those before a slash;
    // i == length is tested before name[i], so that byte is not read.
    for (size_t i = 0; i <= length; ++i) {
      if (i < length && name[i] == '\0') return false;
      if (i == length || name[i] == '/') {
        const size_t n = i - start;
        // In "a/../x" the slash at i = 4 closes the component that began at 2, so n = 2 and both
        // dots match: refused. Three dots pass as an ordinary name.
        if (n == 0 || (n == 1 && name[start] == '.') || (n == 2 && name[start] == '.' && name[start + 1] == '.'))
          return false;
        start = i + 1;
      }
    }
    return true;
  }

  uint8_t format() const { return m_format; }
  uint16_t width() const { return m_width; }
  uint16_t height() const { return m_height; }
  const char* path() const { return m_path; }

 private:
  uint8_t m_format = 0;
  uint16_t m_width = 0;
  uint16_t m_height = 0;
  char* m_path = nullptr;
};

// The one-value actions: how many bytes, the first refused value and what
// a refusal answers.
struct ValueRule {
  uint8_t action;
  uint8_t bytes;
  uint32_t limit;  // values from here on are refused (0: none)
  uint8_t missingStatus;
  const char* missingText;
  uint8_t refusedStatus;
  const char* refusedText;
};

// With limit 3 the viewfinder takes 0, 1 and 2. Sharpness and exposure have limit 0, so their
// refusal columns are not used and range handling is left to the driver.
const ValueRule kRules[] = {
    {kViewfinder, 1, 3, BRDT_STATUS_FAILURE, "View Finder state not specified", BRDT_STATUS_FILE_NOT_PRESENT,
     "Invalid ViewFinder State"},
    {kFlash, 1, 5, BRDT_STATUS_FAILURE, nullptr, BRDT_STATUS_INVALID_PARAMETER, "Invalid flash mode"},
    {kFocus, 1, 4, BRDT_STATUS_FAILURE, nullptr, BRDT_STATUS_WRONG_ACTION, nullptr},
    {kTestPattern, 1, 2, BRDT_STATUS_FAILURE, nullptr, BRDT_STATUS_WRONG_ACTION, nullptr},
    {kSharpness, 1, 0, BRDT_STATUS_FAILURE, nullptr, 0, nullptr},
    {kGamma, 1, 2, BRDT_STATUS_FAILURE, nullptr, BRDT_STATUS_FILE_NOT_PRESENT, nullptr},
    {kExposure, 2, 0, BRDT_STATUS_FAILURE, nullptr, 0, nullptr},
    {kLensShading, 1, 2, BRDT_STATUS_FAILURE, nullptr, BRDT_STATUS_FILE_NOT_PRESENT, nullptr},
    {kIso, 1, 7, BRDT_STATUS_FAILURE, nullptr, BRDT_STATUS_FAILURE, nullptr},
};

// Null for actions without a rule, among them capture and the sharpness query.
const ValueRule* ruleOf(uint8_t action) {
  for (const ValueRule& r : kRules)
    if (r.action == action) return &r;
  return nullptr;
}

class CameraValueData : public HandlerData {
 public:
  // The rule is kept by pointer; it points into the constant table, which outlives each request.
  CameraValueData(CommandRequest* request, const ValueRule* rule) : HandlerData(request), m_rule(rule) {}

  bool ValidateHandlerData(ValidationResult* result) override {
    if (!m_request->has(m_rule->bytes)) {
      *result = {m_rule->missingStatus, m_rule->missingText};
      return false;
    }
    m_value = m_rule->bytes == 2 ? m_request->readU16() : m_request->readU8();
    // A limit of 0 must skip the comparison, since otherwise every value would be refused.
    if (m_rule->limit && m_value >= m_rule->limit) {
      *result = {m_rule->refusedStatus, m_rule->refusedText};
      return false;
    }
    return true;
  }

  uint32_t value() const { return m_value; }

 private:
  const ValueRule* m_rule;
  uint32_t m_value = 0;
};

class CameraHandler : public ActionHandler {
 public:
  CameraHandler() : ActionHandler(nullptr, nullptr) {}

  void execute() override {
    sl::out::printf("CameraHandler:: execute");
    // Connections are served in parallel; the camera is one device.
    static std::mutex requests;
    // Held until the driver call returns, including its waits on callbacks, so a second request
    // can be delayed by the first one's wait.
    std::lock_guard<std::mutex> lock(requests);
    CameraDriver driver(m_response);
    // Capture's data is of another class and the sharpness query has none, so neither may go
    // through this cast.
    const uint32_t v = m_action == kCapture || m_action == kGetSharpness
                           ? 0
                           : static_cast<CameraValueData*>(m_data)->value();
    switch (m_action) {
      case kCapture: {
        const CaptureData* c = static_cast<CaptureData*>(m_data);
        driver.capture(c->format(), c->width(), c->height(), c->path());
        break;
      }
      case kViewfinder:
        if (v == 0) driver.viewfinderOff();
        else driver.viewfinderOn(static_cast<uint8_t>(v));
        break;
      case kFlash:
        driver.flash(static_cast<uint8_t>(v));
        break;
      case kFocus:
        driver.focus(static_cast<uint8_t>(v));
        break;
      case kGetSharpness:
        driver.sharpness();
        break;
      case kTestPattern:
        driver.testPattern(static_cast<uint8_t>(v));
        break;
      case kSharpness:
        driver.setSharpness(static_cast<uint8_t>(v));
        break;
      case kGamma:
        driver.setGamma(static_cast<uint8_t>(v));
        break;
      case kExposure:
        driver.setExposureCompensation(static_cast<uint16_t>(v));
        break;
      case kLensShading:
        driver.setLensShade(static_cast<uint8_t>(v));
        break;
      case kIso:
        driver.setIso(static_cast<uint8_t>(v));
        break;
      default:
        break;
    }
  }

 protected:
  // The numbers jump from 9 to 16, so 10 to 15 are refused along with 0 and those above 17.
  bool acceptsAction(uint8_t action) const override {
    return (action >= kCapture && action <= kExposure) || action == kLensShading || action == kIso;
  }

  // Returns true even if the allocation gave null, with the class name set. The sharpness query
  // gets false because it has no rule and no payload.
  bool createData(uint8_t action, HandlerData** data, const char** className) override {
    if (action == kCapture) {
      *data = new (std::nothrow) CaptureData(m_request);
      *className = "CameraCaptureData";
      return true;
    }
    const ValueRule* rule = ruleOf(action);
    if (!rule) return false;
    *data = new (std::nothrow) CameraValueData(m_request, rule);
    *className = "CameraValueData";
    return true;
  }
};

}  // namespace

BRDT_REGISTER_HANDLER(0x13, CameraHandler);
