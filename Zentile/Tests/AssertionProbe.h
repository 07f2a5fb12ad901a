// Runs code that should fail one of the library's assertions.
#ifndef ZENTILE_TESTS_ASSERTIONPROBE_H
#define ZENTILE_TESTS_ASSERTIONPROBE_H

#include <functional>
#include <string>

namespace ZentTest {

// The report position "function (source:line)" of the assertion that body
// failed, or "" when it finished without one. The internal error is deleted.
std::string FailedAssertion(const std::function<void()>& body);

}  // namespace ZentTest

#endif
