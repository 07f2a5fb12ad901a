// The assertion report, the raise functions and the out-of-memory pool.
#include <gtest/gtest.h>
#include <platform/log_capture.h>

#include <cstring>
#include <vector>

#include "AssertionProbe.h"
#include "Zentile.h"

namespace {

// The handler takes the base pointer and then casts down, so this checks both that a CException*
// handler catches the error and that the object really is a CInternalError.
TEST(Assertion, LogsTheReportLineThenThrowsAnInternalError) {
  platform::LogCapture capture;
  try {
    // The condition is false, and the position is the one passed in, not this test's own line: 619
    // comes back from GetLine and in the logged text.
    ZENT_ASSERT_AT(1 + 1 == 3, "Free", "Zentile/Src/Alloc", 619);
    FAIL() << "no exception";
  } catch (Zent::CException* e) {
    Zent::CInternalError* internal = dynamic_cast<Zent::CInternalError*>(e);
    ASSERT_NE(internal, nullptr);
    EXPECT_STREQ(internal->GetSourceFile(), L"Zentile/Src/Alloc");
    EXPECT_EQ(internal->GetLine(), 619);
    EXPECT_EQ(internal->GetKind(), Zent::InternalErrorAssertion);
    EXPECT_EQ(internal->GetCode(), 0u);
    // Exceptions travel as pointers here, so the handler that ends their journey has to release
    // them with Delete.
    e->Delete();
  }
  std::vector<platform::LogRecord> records = capture.records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].priority, 6);
  EXPECT_EQ(records[0].tag, "tavimo native assert");
  EXPECT_EQ(records[0].text, "Assertion false in function \"Free\" (Zentile/Src/Alloc:619)");
}

TEST(Assertion, TrueConditionDoesNothingAndCompilerPositionIsReal) {
  platform::LogCapture capture;
  ZENT_ASSERT_AT(true, "f", "x", 1);
  EXPECT_TRUE(capture.records().empty());
  int line = 0;
  try {
    // __LINE__ + 1 names the line of the assertion below, so the two statements must stay on
    // adjacent lines. The value is positive, which makes "line < 0" false.
    line = __LINE__ + 1;
    ZENT_ASSERT(line < 0);
  } catch (Zent::CInternalError* e) {
    EXPECT_EQ(e->GetLine(), line);
    // Relative to the source root: no folder of the build machine.
    EXPECT_STREQ(e->GetSourceFile(), L"Zentile/Tests/Exception_test.cpp");
    EXPECT_EQ(e->GetErrorText().Find(L"/Zentile/"), -1) << "no absolute path in the text";
    e->Delete();
  }
  ASSERT_EQ(capture.records().size(), 1u);
  // TestBody is the method that gtest generates for a TEST, hence the function name in the report.
  EXPECT_NE(capture.records()[0].text.find("function \"TestBody\""), std::string::npos);
  EXPECT_NE(capture.records()[0].text.find("(Zentile/Tests/Exception_test.cpp:"), std::string::npos);
}

TEST(RaiseInternalError, KeepsKindAndCodeAndLeavesTheErrorStateClear) {
  try {
    Zent::RaiseInternalError(Zent::InternalErrorAssertionWithCode, L"fn", L"expr", L"src", 12, 5);
  } catch (Zent::CInternalError* e) {
    EXPECT_EQ(e->GetKind(), 1);
    EXPECT_EQ(e->GetCode(), 5u);
    EXPECT_EQ(e->GetLine(), 12);
    Zent::CException::Delete(e);
  }
  EXPECT_EQ(Zent::GetThreadErrorState().raising, 0);
  EXPECT_EQ(Zent::GetCurrentMemoryManager(), nullptr);
  Zent::CException::Delete(nullptr);
}

TEST(RaiseLastError, ThrowsTheNumber) {
  try {
    Zent::RaiseLastError(2);
  } catch (Zent::CLastErrorException* e) {
    EXPECT_EQ(e->GetError(), 2);
    e->Delete();
  }
}

TEST(MemoryException, ObjectsComeFromTheSlotPoolAndGoBack) {
  // The pool is shared, so the counts are compared with this starting value instead of with 0.
  int before = Zent::GetSlotPool().GetUsedCount();
  std::vector<Zent::CException*> live;
  // The ten exceptions are kept alive together; deleting one inside the loop would let its slot be
  // used again and hide the growth.
  for (int i = 0; i < 10; ++i) {
    try {
      Zent::ThrowMemoryException();
    } catch (Zent::CMemoryException* e) {
      live.push_back(e);
    }
  }
  EXPECT_EQ(Zent::GetSlotPool().GetUsedCount(), before + 10);
  for (Zent::CException* e : live) Zent::CException::Delete(e);
  EXPECT_EQ(Zent::GetSlotPool().GetUsedCount(), before);
}

TEST(SlotPool, ForeignAndFreeSlotsAreAssertions) {
  Zent::CSlotPool pool;
  int outside = 0;
  void* slot = pool.Alloc(sizeof(void*));
  pool.Free(slot);
  void* cases[] = {&outside, slot};
  // Paired by index with cases: an address outside the pool reports 293, a slot that was already
  // freed reports 287.
  int lines[] = {293, 287};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(lines[i], ZentTest::CatchAssertion([&] { pool.Free(cases[i]); }).Line) << i;
  }
  // More than a slot holds.
  EXPECT_ASSERTION(pool.Alloc(2 * sizeof(void*) + 1));
}

}  // namespace
