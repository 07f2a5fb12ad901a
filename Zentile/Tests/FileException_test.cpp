// File exceptions: causes, their texts and the errno table.
#include <gtest/gtest.h>

#include <cerrno>

#include "AssertionProbe.h"
#include "File.h"
#include "FileException.h"
#include "MessageHandlers.h"
#include "Zentile.h"

namespace {

// The text is the message name followed by the file name. 16 and -4 fall back to the generic
// message, yet GetCause still returns the number that was thrown.
TEST(FileException, CausesReportTheirMessageWithTheFileName) {
  struct {
    int cause;
    const wchar_t* text;
  } cases[] = {
      {1, L"ERR_FILE_GENERIC a.tsd"},          {2, L"ERR_FILE_NOT_FOUND a.tsd"},
      {3, L"ERR_FILE_BAD_PATH a.tsd"},         {5, L"ERR_FILE_ACCESS_DENIED a.tsd"},
      {9, L"ERR_FILE_BAD_SEEK a.tsd"},         {14, L"ERR_FILE_END_OF_FILE a.tsd"},
      {15, L"ERR_FILE_ALREADY_EXISTS a.tsd"},  {16, L"ERR_FILE_GENERIC a.tsd"},
      {-4, L"ERR_FILE_GENERIC a.tsd"},
  };
  for (auto c : cases) {
    try {
      Zent::ThrowFileException(c.cause, L"a.tsd");
    } catch (Zent::CFileException* e) {
      EXPECT_STREQ(e->GetErrorText().GetText(), c.text) << c.cause;
      // An exception raised from a cause alone carries no system error.
      EXPECT_EQ(e->GetOsError(), 0);
      EXPECT_EQ(e->GetCause(), c.cause);
      Zent::CException::Delete(e);
    }
  }
  // Cause 0 has no message, so asking for its text is an assertion.
  Zent::CFileException none(0, L"x");
  EXPECT_ASSERTION(none.GetErrorText());
}

TEST(FileException, ErrnoTableAndItsCheck) {
  // Indexed by errno: entry 2, ENOENT, is 3, the bad path cause, and entry 13, EACCES, is 1, the
  // generic one.
  const int expected[] = {0, 5, 3, 1, 1, 10, 3, 1, 1, 1, 1, 1, 1, 1};
  for (int e = 0; e < 14; ++e) EXPECT_EQ(Zent::CFileException::CauseFromErrno(e), expected[e]) << e;
  errno = ENOENT;
  try {
    Zent::ThrowFileExceptionFromErrno(ENOENT, L"/sdcard/missing.tsd");
  } catch (Zent::CFileException* e) {
    EXPECT_EQ(e->GetOsError(), ENOENT);
    EXPECT_EQ(e->GetCause(), Zent::CFileException::BadPath);
    EXPECT_STREQ(e->GetErrorText().GetText(), L"ERR_FILE_BAD_PATH /sdcard/missing.tsd");
    e->Delete();
  }
  // The argument alone is not enough. With errno at 0 the call asserts instead of throwing the
  // file exception, so the earlier call needed errno set to ENOENT first.
  errno = 0;
  EXPECT_EQ(533, ZentTest::CatchAssertion([] { Zent::ThrowFileExceptionFromErrno(EACCES, L"x"); }).Line);
}

// A full disk is the one cause above 7 that the user can act on.
TEST(FileException, AFullDiskIsDiskFull) {
  EXPECT_EQ(Zent::CFileException::CauseFromErrno(ENOSPC), Zent::CFileException::DiskFull);
  EXPECT_EQ(Zent::CFileException::CauseFromErrno(EDQUOT), Zent::CFileException::DiskFull);
  EXPECT_EQ(Zent::CFileException::CauseFromErrno(EACCES), Zent::CFileException::Generic);
  // The kernel's own full device: the write fails where the disk would.
  Zent::CFile full(L"/dev/full", Zent::CFile::OF_Write);
  char block[5000] = {};
  try {
    // Buffering may delay the failure, so Write and Flush sit in the same try block and either may
    // throw.
    full.Write(block, sizeof block);
    full.Flush();
    ADD_FAILURE() << "no error";
  } catch (Zent::CFileException* e) {
    EXPECT_EQ(e->GetCause(), Zent::CFileException::DiskFull);
    EXPECT_STREQ(e->GetErrorText().GetText(), L"ERR_FILE_DISK_FULL /dev/full");
    e->Delete();
  }
}

TEST(FileException, ConsoleOnABrokenHandleReportsAnUnknownFile) {
  try {
    // 987 stands for a descriptor that is not open. The constructor itself must throw, with EBADF
    // and a placeholder name because a bare handle has no path.
    Zent::CConsoleMessageHandler console(reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(987)));
    ADD_FAILURE();
  } catch (Zent::CFileException* e) {
    EXPECT_EQ(e->GetFileName(), L"<unknown>");
    EXPECT_EQ(e->GetOsError(), EBADF);
    e->Delete();
  }
}

}  // namespace
