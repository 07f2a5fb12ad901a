#include <gtest/gtest.h>

#include "FileSystem.h"
#include "Library.h"
#include "MessageHandlers.h"
#include "MessageNames.h"
#include "Exception.h"
#include "TavimoEngineInitializer.h"
#include "TempFolder.h"
#include "Utils.h"
#include "ZentString.h"

namespace {

bool initialize(const Zent::CUnicodeString& folder) {
  return CTavimoEngineInitializer::InitializeTavimoEngine(0, 0, Zent::CUnicodeString(), folder);
}

class Initializer : public ::testing::Test {
 protected:
  void TearDown() override {
    CTavimoEngineInitializer::DeinitializeTavimoEngine();
    while (Zent::IsInitialized()) Zent::Deinitialize();
  }
  ZentTest::TempFolder a, b;
};

TEST_F(Initializer, FirstCallStartsEverythingLaterCallsChangeNothing) {
  ASSERT_FALSE(Zent::IsInitialized());
  EXPECT_TRUE(initialize(a.Wide("")));
  EXPECT_TRUE(Zent::IsInitialized());
  EXPECT_EQ(40, GetLanguageNameCount());
  EXPECT_EQ(0, Zent::GetCurrentLanguageCode());
  EXPECT_TRUE(Zent::IsSamePath(a.Wide(""), Zent::GetDocumentDir()));
  EXPECT_TRUE(Zent::IsSamePath(a.Wide(""), Zent::GetResourceDir()));

  EXPECT_TRUE(initialize(b.Wide("")));
  EXPECT_TRUE(Zent::IsSamePath(a.Wide(""), Zent::GetDocumentDir())) << "the first folder stays";
  EXPECT_TRUE(Zent::IsSamePath(a.Wide(""), Zent::GetResourceDir()));

  CTavimoEngineInitializer::DeinitializeTavimoEngine();
  EXPECT_FALSE(CTavimoEngineInitializer::IsInitialized());
  EXPECT_FALSE(Zent::IsInitialized());
  EXPECT_EQ(0, GetLanguageNameCount());

  // After the stop the whole sequence runs again.
  EXPECT_TRUE(initialize(b.Wide("")));
  EXPECT_TRUE(Zent::IsInitialized());
  EXPECT_EQ(40, GetLanguageNameCount());
  EXPECT_TRUE(Zent::IsSamePath(b.Wide(""), Zent::GetDocumentDir()));
}

// No interface language afterwards: the start fails, and keeps failing
// until the stop, instead of reporting success without having started.
TEST_F(Initializer, FailedStartIsReportedUntilTheStop) {
  ASSERT_TRUE(Zent::Initialize());
  Zent::SetCurrentLanguageCode(-1);
  EXPECT_FALSE(initialize(a.Wide("")));
  EXPECT_TRUE(CTavimoEngineInitializer::IsInitialized());
  EXPECT_FALSE(initialize(b.Wide("")));
  EXPECT_TRUE(Zent::IsSamePath(a.Wide(""), Zent::GetDocumentDir())) << "the second call did nothing";

  CTavimoEngineInitializer::DeinitializeTavimoEngine();
  EXPECT_TRUE(Zent::IsInitialized()) << "the test's own start is still counted";
  Zent::SetCurrentLanguageCode(0);
  EXPECT_TRUE(initialize(b.Wide("")));
  EXPECT_TRUE(Zent::IsSamePath(b.Wide(""), Zent::GetDocumentDir()));
}

// Folders that cannot be used answer false and keep nothing: the next call
// with a good folder is a first start, without a stop in between.
TEST_F(Initializer, UnusableFolderIsRefusedWithNothingKept) {
  a.Write("file", "x");
  const Zent::CUnicodeString unusable[] = {a.Wide("file"), a.Wide("missing"), a.Wide("file/below"), L""};
  for (const Zent::CUnicodeString& folder : unusable) {
    SCOPED_TRACE(Zent::UnicodeToUtf8(folder).GetText());
    EXPECT_FALSE(initialize(folder));
    EXPECT_FALSE(CTavimoEngineInitializer::IsInitialized());
    EXPECT_FALSE(Zent::IsInitialized());
    EXPECT_EQ(0, GetLanguageNameCount());
  }
  EXPECT_TRUE(initialize(b.Wide("")));
  EXPECT_TRUE(Zent::IsSamePath(b.Wide(""), Zent::GetDocumentDir()));
  // A refused folder after a good start changes nothing either.
  EXPECT_TRUE(initialize(a.Wide("file")));
  EXPECT_TRUE(Zent::IsSamePath(b.Wide(""), Zent::GetDocumentDir()));
}

namespace {
void failingModule() { Zent::RaiseCheckError(Zent::ERR_CREATE_TEMP_FILE, L"module"); }
}  // namespace

// The foundation's own start fails: false until the stop, and the stop lets
// the next start run the whole sequence again.
TEST_F(Initializer, FoundationFailureIsRetriedAfterTheStop) {
  Zent::CEmptyMessageHandler quiet;
  Zent::CMessageHandlerSwitcher silence(&quiet);
  Zent::RegisterLibraryModule(L"failing", failingModule, 0);
  EXPECT_FALSE(initialize(a.Wide("")));
  EXPECT_FALSE(initialize(a.Wide("")));
  Zent::UnregisterLibraryModule(L"failing");
  CTavimoEngineInitializer::DeinitializeTavimoEngine();
  EXPECT_EQ(Zent::LibraryShutDown, Zent::GetLibraryState());
  EXPECT_TRUE(initialize(b.Wide("")));
  EXPECT_TRUE(Zent::IsInitialized());
  EXPECT_EQ(40, GetLanguageNameCount());
  EXPECT_TRUE(Zent::IsSamePath(b.Wide(""), Zent::GetDocumentDir()));
}

TEST_F(Initializer, StopWithoutStartLeavesOthersStartsAlone) {
  ASSERT_TRUE(Zent::Initialize());
  InitLanguageNames();
  CTavimoEngineInitializer::DeinitializeTavimoEngine();
  CTavimoEngineInitializer::DeinitializeTavimoEngine();
  EXPECT_TRUE(Zent::IsInitialized());
  EXPECT_EQ(40, GetLanguageNameCount());
  DeinitLanguageNames();
}

}  // namespace
