// The boundary that stops the library's exceptions: what it stops, who hears
// of it, what it answers, and that every exception it takes is deleted once.
#include <gtest/gtest.h>

#include <string>

#include "ErrorBoundary.h"
#include "FileException.h"
#include "RecordingMessages.h"

namespace {

// Exceptions that count themselves, so that a leak or a double delete shows.
int g_live = 0;

// The three counted types add to g_live on construction and subtract in a virtual destructor, so
// deletion through a base pointer is counted too.
struct CCountedCheck : Zent::CCheckException {
  explicit CCountedCheck(const Zent::CMessageName& message) : Zent::CCheckException(message, L"x.tsd") { ++g_live; }
  ~CCountedCheck() override { --g_live; }
};
struct CCountedFile : Zent::CFileException {
  explicit CCountedFile(int cause = Zent::CFileException::FileNotFound) : Zent::CFileException(cause, L"x.tsd") {
    ++g_live;
  }
  ~CCountedFile() override { --g_live; }
};
struct CCountedInternal : Zent::CInternalError {
  CCountedInternal() : Zent::CInternalError(L"src", 7, 0, 0) { ++g_live; }
  ~CCountedInternal() override { --g_live; }
};

enum TThrown { Nothing, CheckError, FileError, InternalError, EndOfFile, Foreign };

// Library errors are thrown as pointers to heap objects, so whoever catches one must delete it.
// Foreign throws a plain int, which matches no handler for library exceptions.
void raise(TThrown thrown) {
  switch (thrown) {
    case CheckError:
      throw new CCountedCheck(Zent::ERR_BAD_ARCHIVE);
    case FileError:
      throw new CCountedFile;
    case InternalError:
      throw new CCountedInternal;
    case EndOfFile:
      throw new CCountedFile(Zent::CFileException::EndOfFile);
    case Foreign:
      throw 5;
    case Nothing:
      break;
  }
}

// Makes the leak check part of each test that uses it: the counter starts at zero and must be back
// there at the end. A leak leaves it positive, a second delete makes it negative.
class ErrorBoundary : public ::testing::Test {
 protected:
  void SetUp() override { g_live = 0; }
  void TearDown() override { EXPECT_EQ(g_live, 0) << "an exception leaked or was deleted twice"; }
  ZentTest::RecordingMessages messages;
};

TEST_F(ErrorBoundary, StopsEveryLibraryErrorAndReportsItAsAsked) {
  struct {
    TThrown thrown;
    Zent::TErrorReport report;
    bool ranThrough;
    // Messages expected to reach the user. Under ER_ReportButFiles a file error is stopped
    // silently, while check and internal errors still show one each.
    size_t shown;
  } cases[] = {
      {Nothing, Zent::ER_Report, true, 0},
      {CheckError, Zent::ER_Quiet, false, 0},
      {FileError, Zent::ER_Quiet, false, 0},
      {InternalError, Zent::ER_Quiet, false, 0},
      {CheckError, Zent::ER_Report, false, 1},
      {FileError, Zent::ER_Report, false, 1},
      {InternalError, Zent::ER_Report, false, 1},
      {CheckError, Zent::ER_ReportButFiles, false, 1},
      {FileError, Zent::ER_ReportButFiles, false, 0},
      {InternalError, Zent::ER_ReportButFiles, false, 1},
  };
  for (const auto& c : cases) {
    // The recorder lives for the whole test, so without this the counts of earlier cases would add
    // up.
    messages.Clear();
    // Stays false when raise throws, which shows that the body was abandoned at the throw and not
    // resumed.
    bool after = false;
    bool ran = Zent::CatchErrors(
        [&] {
          raise(c.thrown);
          after = true;
        },
        c.report);
    EXPECT_EQ(ran, c.ranThrough) << c.thrown << " " << c.report;
    EXPECT_EQ(after, c.ranThrough) << c.thrown << " " << c.report;
    EXPECT_EQ(messages.Shown().size(), c.shown) << c.thrown << " " << c.report;
    EXPECT_EQ(g_live, 0) << c.thrown << " " << c.report;
  }
}

TEST_F(ErrorBoundary, ReportedErrorShowsItsOwnText) {
  Zent::CatchErrors([] { raise(CheckError); }, Zent::ER_Report);
  ASSERT_EQ(messages.Shown().size(), 1u);
  EXPECT_EQ(messages.Shown()[0].text, L"ERR_BAD_ARCHIVE x.tsd");
}

TEST_F(ErrorBoundary, ResultIsTheBodysValueTheFallbackOrTheCheckErrorsAnswer) {
  // The shape of a dictionary's open: 1 opened, 0 unreadable, a damaged
  // file's check error its own code.
  auto checkResult = [](Zent::CCheckException& error) { return &error.GetMessage() == &Zent::ERR_BAD_ARCHIVE ? 7 : 8; };
  // Two forms are compared: plain has just the fallback 0 for any error, mapped sends check errors
  // through checkResult. A damaged archive thus gives 0 in the first and 7 in the second, while
  // file and internal errors give 0 in both.
  struct {
    TThrown thrown;
    int plain;
    int mapped;
    size_t shown;  // by the mapping form, which skips file errors
  } cases[] = {
      {Nothing, 1, 1, 0},
      {CheckError, 0, 7, 1},
      {FileError, 0, 0, 0},
      {InternalError, 0, 0, 1},
  };
  for (const auto& c : cases) {
    auto open = [&] {
      raise(c.thrown);
      return 1;
    };
    EXPECT_EQ(Zent::ResultOf(open, 0), c.plain) << c.thrown;
    // The plain form above may have shown messages of its own; only those of the mapping form are
    // counted.
    messages.Clear();
    EXPECT_EQ(Zent::ResultOf(open, 0, Zent::ER_ReportButFiles, checkResult), c.mapped) << c.thrown;
    EXPECT_EQ(messages.Shown().size(), c.shown) << c.thrown;
    EXPECT_EQ(g_live, 0) << c.thrown;
  }
}

TEST_F(ErrorBoundary, TheHandlerAnswersInTheBodysPlace) {
  // A tool's main: the body's status, or the error's text and 1.
  struct {
    TThrown thrown;
    int status;
    std::wstring said;
  } cases[] = {
      {Nothing, 0, L""},
      {CheckError, 1, L"ERR_BAD_ARCHIVE x.tsd"},
      {InternalError, 1, L"Internal Program Error:\nsrc, 7."},
  };
  for (const auto& c : cases) {
    std::wstring said;
    int status = Zent::ResultOr(
        [&] {
          raise(c.thrown);
          return 0;
        },
        [&](Zent::CException& error) {
          // The text is copied out while the error is alive: it is deleted by the time ResultOr
          // has returned, as the count below confirms.
          said = error.GetErrorText().GetText();
          return 1;
        });
    EXPECT_EQ(status, c.status) << c.thrown;
    EXPECT_EQ(said, c.said) << c.thrown;
    EXPECT_EQ(g_live, 0) << c.thrown;
  }
}

TEST_F(ErrorBoundary, OtherKindsGoOnUntouched) {
  // Only file errors stop at this boundary: the check error reaches the
  // caller as the same object, still alive.
  Zent::CException* reached = nullptr;
  try {
    // The template argument narrows the boundary to one kind. ER_Report must have no effect on an
    // error that is not stopped, so no message is expected either.
    Zent::CatchErrors<Zent::CFileException>([] { raise(CheckError); }, Zent::ER_Report);
  } catch (Zent::CException* error) {
    reached = error;
  }
  ASSERT_NE(dynamic_cast<CCountedCheck*>(reached), nullptr);
  EXPECT_EQ(g_live, 1);
  EXPECT_TRUE(messages.Shown().empty());
  // Having passed the boundary, the error belongs to the test, which must delete it before
  // TearDown checks the count.
  Zent::CException::Delete(reached);

  // Foreign exceptions are not the boundary's.
  EXPECT_THROW(Zent::CatchErrors([] { throw 5; }), int);
}

TEST_F(ErrorBoundary, AFilterLeavesTheRestToTheCaller) {
  // The filter looks at the cause, not just the type: both errors in this test are file errors,
  // but only the first carries EndOfFile.
  auto endOfFile = [](Zent::CFileException& error) { return error.GetCause() == Zent::CFileException::EndOfFile; };
  int handled = 0;
  bool ran = Zent::CatchErrorsIf<Zent::CFileException>(
      [] { throw new Zent::CFileException(Zent::CFileException::EndOfFile, L"x"); }, endOfFile,
      [&](Zent::CFileException&) { ++handled; });
  // The return value tells whether the body finished, so it is false even though the handler dealt
  // with the error.
  EXPECT_FALSE(ran);
  EXPECT_EQ(handled, 1);

  Zent::CException* reached = nullptr;
  try {
    Zent::CatchErrorsIf<Zent::CFileException>([] { raise(FileError); }, endOfFile,
                                              [&](Zent::CFileException&) { ++handled; });
  } catch (Zent::CException* error) {
    reached = error;
  }
  // Still 1: a rejected error must pass on without the handler being called.
  EXPECT_EQ(handled, 1);
  EXPECT_NE(dynamic_cast<CCountedFile*>(reached), nullptr);
  Zent::CException::Delete(reached);
}

// The widest boundary: it stops the thrown int as well as library errors, and shows no message for
// any of them. The result still tells a finished body from an interrupted one.
TEST_F(ErrorBoundary, NothingPassesWhereNoExceptionMay) {
  struct {
    TThrown thrown;
    bool ranThrough;
  } cases[] = {{Nothing, true}, {CheckError, false}, {InternalError, false}, {Foreign, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(Zent::CatchEverything([&] { raise(c.thrown); }), c.ranThrough) << c.thrown;
    EXPECT_EQ(g_live, 0) << c.thrown;
  }
  EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(ErrorBoundary, TheEndOfTheFileEndsAReadAndOtherErrorsGoOn) {
  // True means the body came to its own end, false that the end of the file cut it short, so a
  // reading loop can use the result as its condition.
  EXPECT_TRUE(Zent::StopAtEndOfFile([] { raise(Nothing); }));
  EXPECT_FALSE(Zent::StopAtEndOfFile([] { raise(EndOfFile); }));
  EXPECT_EQ(g_live, 0);
  // FileError has the same class as EndOfFile but the cause FileNotFound, so it must pass on just
  // as the check error does.
  for (TThrown thrown : {FileError, CheckError}) {
    Zent::CException* reached = nullptr;
    try {
      Zent::StopAtEndOfFile([&] { raise(thrown); });
    } catch (Zent::CException* error) {
      reached = error;
    }
    EXPECT_NE(reached, nullptr) << thrown;
    EXPECT_EQ(g_live, 1) << thrown;
    Zent::CException::Delete(reached);
  }
}

TEST_F(ErrorBoundary, AnErrorRaisedInPlaceOfTheCaughtOneLeavesNothingBehind) {
  // A short read turned into the format's check error: the file error is
  // deleted, the new one reaches the caller.
  Zent::CException* reached = nullptr;
  try {
    // The handler itself throws while the file error is being handled, so the boundary must delete
    // the old error on that way out too. A count of 1 afterwards is the new check error alone; 2
    // would mean that the file error leaked.
    Zent::CatchErrorsWith<Zent::CFileException>([] { raise(FileError); },
                                                [](Zent::CFileException&) { raise(CheckError); });
  } catch (Zent::CException* error) {
    reached = error;
  }
  EXPECT_NE(dynamic_cast<CCountedCheck*>(reached), nullptr);
  EXPECT_EQ(g_live, 1);
  Zent::CException::Delete(reached);
}

}  // namespace
