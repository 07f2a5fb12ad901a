// Small helpers of the article and card tests: text conversions and the
// text services started once per program.
#ifndef TAVIMOENGINE_TESTS_CARDTESTUTIL_H
#define TAVIMOENGINE_TESTS_CARDTESTUTIL_H

#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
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

// Runs body on a thread of its own whose stack has the given size (a
// quarter of a megabyte is a small thread of the phone's), and waits for it.
inline void RunOnStack(size_t bytes, const std::function<void()>& body) {
  struct CCall {
    static void* run(void* p) {
      (*static_cast<const std::function<void()>*>(p))();
      return 0;
    }
  };
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  ASSERT_EQ(0, pthread_attr_setstacksize(&attributes, bytes));
  pthread_t thread;
  ASSERT_EQ(0, pthread_create(&thread, &attributes, &CCall::run, const_cast<std::function<void()>*>(&body)));
  pthread_join(thread, 0);
  pthread_attr_destroy(&attributes);
}

const size_t smallStack = 256 * 1024;

inline std::wstring repeat(const wchar_t* text, int times) {
  std::wstring out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

}  // namespace CardTest

#endif
