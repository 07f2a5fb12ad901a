/*
 * Checks CFileMapping from opening through several simultaneous views to closing, and how it
 * refuses misuse. A generated letter pattern serves as file content, so that a view can be
 * compared with the matching part of the string. One mapping object is reused within a test:
 * Close, or an Open that failed, must leave it ready for another Open.
 */
#include "FileMapping.h"

#include <string>

#include "AssertionProbe.h"
#include "Exception.h"
#include "TempFolder.h"
#include "gtest/gtest.h"

namespace {

using Zent::CFileMapping;
using ZentTest::TempFolder;

// Repeats the alphabet. As 4096 is not a multiple of 26, a view that is off by one such block
// shows different letters.
std::string pattern(int n) {
  std::string data;
  for (int i = 0; i < n; ++i) data += static_cast<char>('a' + i % 26);
  return data;
}

TEST(FileMapping, ViewsAtAnyOffset) {
  TempFolder dir;
  // 12388 bytes, so the file does not end on a multiple of 4096.
  std::string data = pattern(3 * 4096 + 100);
  dir.Write("m", data);
  CFileMapping mapping;
  DWORD granularity = CFileMapping::GetAllocationGranularity();
  ASSERT_GT(granularity, 0u);
  mapping.Open(dir.Wide("m"), CFileMapping::ReadOnly);
  EXPECT_TRUE(mapping.IsMapped());
  // With a granularity of 4096 the view would begin at 4096 and the returned pointer lie 904 bytes
  // into it.
  const BYTE* p = mapping.OpenView(5000, 200);
  // The view starts at the granule below the offset.
  EXPECT_EQ(reinterpret_cast<UINT_PTR>(p) % granularity, 5000u % granularity);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), 200), data.substr(5000, 200));
  const BYTE* full = mapping.OpenFullView();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(full), data.size()), data);
  const BYTE* again = mapping.OpenView(0, 10);
  EXPECT_EQ(mapping.GetViewCount(), 3);
  mapping.CloseView(p);
  EXPECT_EQ(mapping.GetViewCount(), 2);
  // A pointer stops being valid for CloseView once its view is closed, so the repeated call
  // asserts.
  EXPECT_NE(ZentTest::FailedAssertion([&] { mapping.CloseView(p); }), "");
  EXPECT_EQ(ZentTest::FailedAssertion([&] { mapping.CloseView(0); }), "CloseView (Zentile/Src/FileMapping:136)");
  EXPECT_EQ(ZentTest::FailedAssertion([&] { mapping.OpenView(-1, 1); }), "openView (Zentile/Src/FileMapping:151)");
  EXPECT_EQ(ZentTest::FailedAssertion([&] { mapping.Open(dir.Wide("m"), CFileMapping::ReadOnly); }),
            "Open (Zentile/Src/FileMapping:65)");
  EXPECT_EQ(again[0], 'a');
  // Two views are still open here. Close drops them too, so pointers such as again must not be
  // used after it.
  mapping.Close();
  EXPECT_FALSE(mapping.IsMapped());
  EXPECT_FALSE(mapping.IsOpen());
  EXPECT_EQ(mapping.GetViewCount(), 0);
  EXPECT_EQ(ZentTest::FailedAssertion([&] { mapping.OpenView(0, 1); }), "openView (Zentile/Src/FileMapping:149)");

  // Reopened read-write; the views are closed with the mapping.
  mapping.Open(dir.Wide("m"), CFileMapping::ReadWrite);
  EXPECT_EQ(mapping.GetOpenMode(), CFileMapping::ReadWrite);
  EXPECT_EQ(mapping.OpenView(4096, 1)[0], static_cast<BYTE>(data[4096]));
}

TEST(FileMapping, EmptyMissingAndBadModes) {
  TempFolder dir;
  dir.Write("empty", "");
  CFileMapping mapping;
  // An empty file cannot be mapped, so Open throws. It must also undo its half-finished state,
  // because the same object is opened again below.
  bool raised = false;
  try {
    mapping.Open(dir.Wide("empty"), CFileMapping::ReadOnly);
  } catch (Zent::CException* e) {
    raised = true;
    e->Delete();
  }
  EXPECT_TRUE(raised);
  EXPECT_FALSE(mapping.IsMapped());
  EXPECT_FALSE(mapping.IsOpen());  // usable again

  int cause = -1;
  try {
    mapping.Open(dir.Wide("missing"), CFileMapping::ReadOnly);
  } catch (Zent::CFileException* e) {
    cause = e->GetCause();
    e->Delete();
  }
  // 3 is the bad path cause, the one ENOENT maps to.
  EXPECT_EQ(cause, 3);
  EXPECT_EQ(ZentTest::FailedAssertion([&] { mapping.Open(dir.Wide("empty"), 2); }),
            "Open (Zentile/Src/FileMapping:75)");
}

}  // namespace
