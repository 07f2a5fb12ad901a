// The morphology bridge over the session double of the test utilities.
#include <gtest/gtest.h>

#include <string>

#include "CollationFixture.h"
#include "Exception.h"
#include "MorphologyEngine.h"
#include "MorphoSessionDouble.h"

namespace {

// Drives the morphology holder against a session double that counts Init and Deinit calls and
// keeps the folder list it was given. Constructing a holder creates the session, which the tests
// then reach through the global list of live sessions. That list must contain exactly one session,
// so a test keeps one holder alive at a time.
Zent::CArray<Zent::CUnicodeString> folderList(std::initializer_list<const wchar_t*> names) {
  Zent::CArray<Zent::CUnicodeString> list;
  for (const wchar_t* n : names) list.Add(n);
  return list;
}

// The returned reference is good only as long as the holder that owns the session.
ZentTest::CMorphoSessionDouble& onlySession() {
  EXPECT_EQ(1u, ZentTest::LiveMorphoSessions().size());
  return *ZentTest::LiveMorphoSessions().back();
}

TEST(MorphologyEngineHolderTest, CreatedWithOneSessionAndReleasedWithoutDeinit) {
  {
    // The inner block ends the holder's life before the last check. A reference count of 1 shows
    // that the holder is the sole owner.
    MorphologyEngineHolder holder;
    EXPECT_FALSE(holder.IsEmpty());
    ZentTest::CMorphoSessionDouble& session = onlySession();
    EXPECT_EQ(&session, dynamic_cast<ZentTest::CMorphoSessionDouble*>(holder.GetEngine()));
    EXPECT_EQ(1, session.GetRefCount());
    EXPECT_EQ(0u, holder.GetStatus());
    EXPECT_EQ(0, holder.GetShortStatus());
    holder.Init(folderList({L"/data/morph"}));
    EXPECT_EQ(1, session.initCalls);
    // A second create would replace a live session.
    EXPECT_TRUE(failsAssertion([&] { holder.create(); }));
    EXPECT_EQ(1u, ZentTest::LiveMorphoSessions().size());
  }
  // The session went with the holder, and its Deinit was never called on the way.
  EXPECT_TRUE(ZentTest::LiveMorphoSessions().empty());
}

// A second list replaces the first without a Deinit in between. An empty list means stop: the
// session gets Deinit but stays in the holder.
TEST(MorphologyEngineHolderTest, FolderListsStartRestartAndStop) {
  MorphologyEngineHolder holder;
  ZentTest::CMorphoSessionDouble& session = onlySession();
  InitMorphologyEngine(holder, folderList({L"/a", L"/b"}));
  InitMorphologyEngine(holder, folderList({L"/c"}));
  EXPECT_EQ(2, session.initCalls);
  ASSERT_EQ(1, session.folders.GetSize());
  EXPECT_EQ(std::wstring(L"/c"), session.folders[0].GetText());
  EXPECT_EQ(0, session.deinitCalls);

  InitMorphologyEngine(holder, folderList({}));
  EXPECT_EQ(2, session.initCalls);
  EXPECT_EQ(1, session.deinitCalls);
  EXPECT_EQ(0, session.folders.GetSize());
  EXPECT_FALSE(holder.IsEmpty());
}

// A failed Init still counts as a call, yet leaves the same session usable for the next one.
TEST(MorphologyEngineHolderTest, EngineFailuresPassThrough) {
  MorphologyEngineHolder holder;
  ZentTest::CMorphoSessionDouble& session = onlySession();
  session.failNextInit = true;
  EXPECT_TRUE(failsAssertion([&] { holder.Init(folderList({L"/x"})); }));
  EXPECT_EQ(1, session.initCalls);
  holder.Init(folderList({L"/y"}));
  EXPECT_EQ(2, session.initCalls);
  EXPECT_EQ(0u, holder.GetStatus());
}

}  // namespace
