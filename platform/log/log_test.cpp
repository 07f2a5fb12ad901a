/*
 * Checks the log functions through LogCapture objects, which gather lines while they are in scope,
 * so a test can inspect what its own calls produced. The tests cover formatting, long lines,
 * nesting, dropped lines and concurrent writers.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "android/log.h"
#include "platform/log_capture.h"

using platform::LogCapture;

TEST(PlatformLog, CapturesPriorityTagAndFormattedText) {
  LogCapture capture;
  __android_log_print(ANDROID_LOG_ERROR, "tavimo native assert",
                      "Assertion false in function \"%s\" (%s:%d)", "Foo", "a/b.cpp", 42);
  auto recs = capture.records();
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].priority, ANDROID_LOG_ERROR);
  EXPECT_EQ(recs[0].tag, "tavimo native assert");
  EXPECT_EQ(recs[0].text, "Assertion false in function \"Foo\" (a/b.cpp:42)");
}

TEST(PlatformLog, LongLinesAreKeptWhole) {
  LogCapture capture;
  // With the "!" this makes 5001 characters, more than the 1024-byte stack buffer holds, so the
  // line takes the second formatting pass.
  std::string longText(5000, 'x');
  __android_log_print(ANDROID_LOG_INFO, "T", "%s!", longText.c_str());
  ASSERT_EQ(capture.records().size(), 1u);
  EXPECT_EQ(capture.records()[0].text, longText + "!");
}

TEST(PlatformLog, NestedCaptureRecordsInnermostAndRestoresOuter) {
  LogCapture outer;
  {
    LogCapture inner;
    __android_log_write(ANDROID_LOG_WARN, "in", "one");
    EXPECT_TRUE(inner.contains("in", "one"));
  }
  // The destructor of inner has already made outer the current capture again.
  __android_log_write(ANDROID_LOG_WARN, "out", "two");
  EXPECT_FALSE(outer.contains("in", "one"));
  EXPECT_TRUE(outer.contains("out", "two"));
  outer.clear();
  EXPECT_TRUE(outer.records().empty());
}

TEST(PlatformLog, SilentPriorityIsDropped) {
  LogCapture capture;
  __android_log_write(ANDROID_LOG_SILENT, "t", "never");
  EXPECT_TRUE(capture.records().empty());
}

TEST(PlatformLog, ConcurrentWritersLoseNothing) {
  LogCapture capture;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 100; ++i) __android_log_print(ANDROID_LOG_DEBUG, "mt", "%d:%d", t, i);
    });
  // Joining first makes the count final: 4 threads times 100 lines give 400 records.
  for (auto& th : threads) th.join();
  EXPECT_EQ(capture.records().size(), 400u);
}
