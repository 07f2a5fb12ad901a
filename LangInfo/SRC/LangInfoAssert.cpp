/*
 * Where no Assert.h can be included, a failed assertion prints its place to stderr, then throws a
 * CAssertionFailure.
 */
#include "LangInfoAssert.h"

#if !__has_include("Assert.h")
#include <cstdio>

namespace LangInfo {

void AssertionFailedStandIn(const char* function, const char* sourcePath, int line) {
  std::fprintf(stderr, "Assertion false in function \"%s\" (%s:%d)\n", function, sourcePath, line);
  throw CAssertionFailure{function, sourcePath, line};
}

}  // namespace LangInfo
#endif
