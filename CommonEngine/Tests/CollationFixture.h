// Builds the collation tables once for a test program.
#ifndef COMMONENGINE_TESTS_COLLATIONFIXTURE_H
#define COMMONENGINE_TESTS_COLLATIONFIXTURE_H

#include <gtest/gtest.h>

#include "Exception.h"
#include "StringsCompare.h"

class CollationTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitStringsCompare(); }
  static void TearDownTestSuite() { DeinitStringsCompare(); }
};

// True when the call raised an internal error (an assertion).
template <class F>
bool failsAssertion(F f) {
  try {
    f();
  } catch (Zent::CInternalError* e) {
    e->Delete();
    return true;
  }
  return false;
}

inline LANGID lang(unsigned id) { return static_cast<LANGID>(id); }

#endif
