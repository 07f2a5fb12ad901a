// Small helpers of the article and card tests: text conversions and the
// text services started once per program.
#ifndef TAVIMOENGINE_TESTS_CARDTESTUTIL_H
#define TAVIMOENGINE_TESTS_CARDTESTUTIL_H

#include <gtest/gtest.h>

#include <string>

#include "UnicodeString.h"
#include "Utils.h"

namespace CardTest {

inline std::wstring ws(const Zent::CUnicodeString& s) { return std::wstring(s.GetText(), s.GetLength()); }

// The collation tables and language names, as the engine's start builds them.
class TextServicesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitLanguageNames(); }
  static void TearDownTestSuite() { DeinitLanguageNames(); }
};

}  // namespace CardTest

#endif
