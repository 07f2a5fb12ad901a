// Starts the text services (collation tables and name map) once for a test
// program, the way the engine's initialiser does.
#ifndef COMMONENGINE_TESTS_TEXTSERVICESFIXTURE_H
#define COMMONENGINE_TESTS_TEXTSERVICESFIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "CollationFixture.h"
#include "Utils.h"

class TextServicesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitLanguageNames(); }
  static void TearDownTestSuite() { DeinitLanguageNames(); }
};

inline std::wstring ws(const Zent::CUnicodeString& s) { return std::wstring(s.GetText(), s.GetLength()); }

#endif
