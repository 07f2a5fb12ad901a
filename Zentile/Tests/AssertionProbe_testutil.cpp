/*
 * Turns a failed assertion into plain data a test can compare. The body runs under a log capture,
 * the thrown internal error is copied into a report and deleted, and the last log line is then cut
 * down to the function and its position.
 */
#include "AssertionProbe.h"

#include <platform/log_capture.h>

#include "Exception.h"

namespace ZentTest {

AssertionReport CatchAssertion(const std::function<void()>& body) {
  AssertionReport report;
  platform::LogCapture capture;
  try {
    body();
  } catch (Zent::CInternalError* e) {
    report.Raised = true;
    // The path may be null, which a std::wstring cannot be assigned from; the field then stays
    // empty.
    if (e->GetSourceFile()) report.SourceFile = e->GetSourceFile();
    report.Line = e->GetLine();
    // The exception was thrown as a pointer and belongs to this handler, so everything needed from
    // it is copied out first.
    e->Delete();
    // The body may have logged other lines earlier, so the last record is taken.
    std::vector<platform::LogRecord> records = capture.records();
    if (!records.empty()) report.LogText = records.back().text;
  }
  return report;
}

std::string FailedAssertion(const std::function<void()>& body) {
  AssertionReport report = CatchAssertion(body);
  if (!report.Raised) return "";
  // An empty result means that nothing failed, so an error that left no log text needs words of
  // its own.
  if (report.LogText.empty()) return "internal error without report";
  // "Assertion false in function "F" (path:line)" -> "F (path:line)"
  const std::string& text = report.LogText;
  std::string::size_type open = text.find('"');
  std::string::size_type close = text.find('"', open + 1);
  if (open == std::string::npos || close == std::string::npos) return text;
  return text.substr(open + 1, close - open - 1) + text.substr(close + 1);
}

}  // namespace ZentTest
