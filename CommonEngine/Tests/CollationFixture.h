// Builds the collation tables once for a test program.
#ifndef COMMONENGINE_TESTS_COLLATIONFIXTURE_H
#define COMMONENGINE_TESTS_COLLATIONFIXTURE_H

#include <gtest/gtest.h>

#include "AssertionProbe.h"
#include "Exception.h"
#include "StringsCompare.h"

class CollationTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitStringsCompare(); }
  static void TearDownTestSuite() { DeinitStringsCompare(); }
};

// True when the call failed an assertion.
inline bool failsAssertion(const std::function<void()>& f) { return ZentTest::FailsAssertion(f); }

inline LANGID lang(unsigned id) { return static_cast<LANGID>(id); }

#endif
