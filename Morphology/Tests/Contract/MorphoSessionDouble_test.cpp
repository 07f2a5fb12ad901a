// The doubles keep the contracts their users rely on.
#include <gtest/gtest.h>

#include "AssertionProbe.h"
#include "Exception.h"
#include "MorphoSessionDouble.h"

namespace {

// Follows one session double from creation through two starts, a stop and a failing start to its
// release, watching its counters and the list of live doubles.
TEST(MorphoSessionDouble, CreatedHeldOnceAndRestartedByInit) {
  Zent::CPtr<Morphology::IEngine> session = CreateMorphoSession();
  EXPECT_EQ(session->GetRefCount(), 1);
  ASSERT_EQ(ZentTest::LiveMorphoSessions().size(), 1u);
  ZentTest::CMorphoSessionDouble* double_ = ZentTest::LiveMorphoSessions()[0];
  EXPECT_EQ(double_->folders.GetSize(), 0);

  Zent::CArray<Zent::CUnicodeString> folders;
  folders.Add(L"/sdcard/morph");
  session->Init(folders);
  folders.Add(L"/sdcard/more");
  session->Init(folders);
  EXPECT_EQ(double_->initCalls, 2);
  EXPECT_EQ(double_->folders.GetSize(), 2);
  session->Deinit();
  // One, although each Init runs Deinit itself: Init takes that count back.
  EXPECT_EQ(double_->deinitCalls, 1);
  EXPECT_EQ(double_->folders.GetSize(), 0);

  double_->failNextInit = true;
  // Exceptions pass to the caller.
  EXPECT_ASSERTION(session->Init(folders));
  // This was the only reference, so double_ dangles from here on.
  session.Release();
  EXPECT_TRUE(ZentTest::LiveMorphoSessions().empty());
}

}  // namespace
