#include "AssertionProbe.h"

#include <platform/log_capture.h>

#include "Exception.h"

namespace ZentTest {

std::string FailedAssertion(const std::function<void()>& body) {
  platform::LogCapture capture;
  try {
    body();
  } catch (Zent::CInternalError* e) {
    e->Delete();
    std::vector<platform::LogRecord> records = capture.records();
    if (records.empty()) return "internal error without report";
    // "Assertion false in function "F" (path:line)" -> "F (path:line)"
    const std::string& text = records.back().text;
    std::string::size_type open = text.find('"');
    std::string::size_type close = text.find('"', open + 1);
    if (open == std::string::npos || close == std::string::npos) return text;
    return text.substr(open + 1, close - open - 1) + text.substr(close + 1);
  }
  return "";
}

}  // namespace ZentTest
