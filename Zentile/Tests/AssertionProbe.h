// Runs code that should fail one of the library's assertions: the one way
// the tests catch them, in a plain call or as an expectation.
#ifndef ZENTILE_TESTS_ASSERTIONPROBE_H
#define ZENTILE_TESTS_ASSERTIONPROBE_H

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace ZentTest {

// What the failed assertion reported: the source path and line of the
// internal error and the text of its log line.
struct AssertionReport {
  bool Raised = false;
  std::wstring SourceFile;
  int Line = 0;
  std::string LogText;
};

// Runs body; a failed assertion is caught and its internal error deleted.
// Other exceptions pass on.
AssertionReport CatchAssertion(const std::function<void()>& body);

// The report position "function (source:line)" of the assertion that body
// failed, or "" when it finished without one.
std::string FailedAssertion(const std::function<void()>& body);

// True when body failed an assertion.
inline bool FailsAssertion(const std::function<void()>& body) { return CatchAssertion(body).Raised; }

}  // namespace ZentTest

#define EXPECT_ASSERTION(statement) \
  EXPECT_TRUE(::ZentTest::FailsAssertion([&] { statement; })) << #statement " raised no assertion"

// The assertion must report this source path and line.
#define EXPECT_ASSERTION_AT(statement, source, line)                                      \
  do {                                                                                    \
    ::ZentTest::AssertionReport report_ = ::ZentTest::CatchAssertion([&] { statement; }); \
    EXPECT_TRUE(report_.Raised) << #statement << " did not fail an assertion";            \
    if (report_.Raised) {                                                                 \
      EXPECT_EQ(std::wstring(source), report_.SourceFile) << #statement;                  \
      EXPECT_EQ(line, report_.Line) << #statement;                                        \
    }                                                                                     \
  } while (0)

#endif
