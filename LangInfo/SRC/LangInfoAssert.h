// Assertions of the language-information module: function name, source path
// and line are passed explicitly so that the report names the original place.
#ifndef LANGINFO_ASSERT_H
#define LANGINFO_ASSERT_H

#include "Assert.h"

#define LANGINFO_ASSERT(cond, function, sourcePath, line) ZENT_ASSERT_AT(cond, function, sourcePath, line)
#define LANGINFO_FAIL(function, sourcePath, line) ZENT_ASSERT_FAIL_AT(function, sourcePath, line)

#endif
