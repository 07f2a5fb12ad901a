// Runs a statement that must fail one of the library's assertions and checks
// the reported source and line.
#ifndef LANGINFO_TESTS_ASSERTIONCHECK_H
#define LANGINFO_TESTS_ASSERTIONCHECK_H

#include <gtest/gtest.h>

#include <string>

#include "Exception.h"

// The assertion arrives as a thrown pointer, so the handler must call Delete on it; the checks are
// EXPECT and not ASSERT, which would return before that call on a mismatch. Exceptions of other
// types pass through to the test. A statement that throws nothing leaves raised_ false and fails
// the last check. The do/while (0) makes the macro one statement, usable in an unbraced if.
#define EXPECT_ASSERTION_AT(statement, source, line)                                 \
  do {                                                                               \
    bool raised_ = false;                                                            \
    try {                                                                            \
      statement;                                                                     \
    } catch (Zent::CInternalError* e) {                                              \
      raised_ = true;                                                                \
      EXPECT_EQ(std::wstring(source), e->GetSourceFile()) << #statement;             \
      EXPECT_EQ(line, e->GetLine()) << #statement;                                   \
      e->Delete();                                                                   \
    }                                                                                \
    EXPECT_TRUE(raised_) << #statement << " did not fail an assertion";              \
  } while (0)

#endif
