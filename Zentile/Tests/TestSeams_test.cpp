// The seams that other tests script: the recording message display and the
// refused file removals.
#include <gtest/gtest.h>

#include "FileSystem.h"
#include "MessageHandlers.h"
#include "RecordingMessages.h"
#include "RefusedRemovals.h"
#include "TempFolder.h"

namespace {

TEST(RecordingMessages, AnswersFromTheScriptThenByPrefixThenByDefault) {
  Zent::CMessageHandler* before = Zent::GetCurrentMessageHandler();
  {
    ZentTest::RecordingMessages messages;
    // Creating the recorder is enough to install it as the current handler.
    EXPECT_EQ(&messages, Zent::GetCurrentMessageHandler());
    messages.Answer(7);
    messages.AnswerStartingWith(L"MSG_Q", 6);
    // This text also matches the MSG_Q prefix, but the queued 7 wins and is used up, so the next
    // question falls through to the prefix answer 6.
    EXPECT_EQ(7, Zent::ShowMessage(L"MSG_Q first", 36));
    EXPECT_EQ(6, Zent::ShowMessage(L"MSG_Q second", 36));
    EXPECT_EQ(Zent::GetDefaultAnswer(64), Zent::ShowMessage(L"MSG_INFO", 64));
    ASSERT_EQ(3u, messages.Shown().size());
    EXPECT_EQ(L"MSG_Q first", messages.Shown()[0].text);
    EXPECT_EQ(36u, messages.Shown()[0].flags);
    EXPECT_EQ(64u, messages.Shown()[2].flags);
    EXPECT_EQ(2u, messages.StartingWith(L"MSG_Q").size());
  }
  // The recorder's end puts the earlier handler back, so later tests do not meet this script.
  EXPECT_EQ(before, Zent::GetCurrentMessageHandler());
}

TEST(RefusedRemovals, RefusesChosenPathsOnlyWhileItLives) {
  ZentTest::TempFolder dir;
  dir.Write("a", "x");
  dir.Write("b", "x");
  dir.Write("c", "x");
  {
    ZentTest::RefusedRemovals refused;
    refused.Refuse(dir.Wide("a").GetText());
    EXPECT_FALSE(Zent::TryRemoveFile(dir.Wide("a")));
    EXPECT_TRUE(Zent::TryRemoveFile(dir.Wide("b")));
    refused.RefuseAll(true);
    EXPECT_FALSE(Zent::TryRemoveFile(dir.Wide("c")));
    // Refused were a, by its path, and c, by RefuseAll; b went through before RefuseAll and is not
    // counted.
    EXPECT_EQ(2, refused.RefusedCount());
  }
  EXPECT_TRUE(dir.Exists("a"));
  EXPECT_FALSE(dir.Exists("b"));
  // The same two paths can be removed now, so the refusals ended with the object and left nothing
  // behind.
  EXPECT_TRUE(Zent::TryRemoveFile(dir.Wide("a")));
  EXPECT_TRUE(Zent::TryRemoveFile(dir.Wide("c")));
  EXPECT_FALSE(Zent::TryRemoveFile(dir.Wide("c"))) << "a missing file is not removed";
}

}  // namespace
