// Assertions of the language-information module: function name, source path
// and line are passed explicitly so that the report names the original place.
#ifndef LANGINFO_ASSERT_H
#define LANGINFO_ASSERT_H

#if __has_include("Assert.h")
#include "Assert.h"
#define LANGINFO_ASSERT(cond, function, sourcePath, line) ZENT_ASSERT_AT(cond, function, sourcePath, line)
#define LANGINFO_FAIL(function, sourcePath, line) ZENT_ASSERT_FAIL_AT(function, sourcePath, line)
#else
// Until the library's assertion is available: report and throw.
namespace LangInfo {
struct CAssertionFailure {
  const char* Function;
  const char* Source;
  int Line;
};
[[noreturn]] void AssertionFailedStandIn(const char* function, const char* sourcePath, int line);
}  // namespace LangInfo
#define LANGINFO_ASSERT(cond, function, sourcePath, line)                 \
  do {                                                                    \
    if (!(cond)) ::LangInfo::AssertionFailedStandIn(function, sourcePath, line); \
  } while (0)
#define LANGINFO_FAIL(function, sourcePath, line) \
  ::LangInfo::AssertionFailedStandIn(function, sourcePath, line)
#endif

#endif
