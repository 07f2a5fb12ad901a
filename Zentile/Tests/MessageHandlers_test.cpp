// Message handlers: default answers, the console output, selection and
// switchers, the unavailable handlers and fatal notices.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "AssertionProbe.h"
#include "ChildProcess.h"
#include "MessageHandlers.h"
#include "MessageTexts.h"
#include "Zentile.h"
#include "android/log.h"
#include "platform/log_capture.h"

namespace {

using ZentTest::Output;
using ZentTest::RunInChild;

// Adds a zero high byte after each character, which is correct for ASCII alone.
std::string utf16le(const std::string& ascii) {
  std::string out;
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

// 0x100 makes the second button the default and 0x200 the third. Where there is no such button the
// first one answers: 0x201 asks for the third of OK and Cancel and gives 1.
TEST(DefaultAnswer, ByButtonsAndDefaultButton) {
  struct {
    UINT style;
    int answer;
  } cases[] = {
      {0, 1},     {0x100, 1}, {0x200, 1},  // OK
      {1, 1},     {0x101, 2}, {0x201, 1},  // OK, Cancel
      {4, 6},     {0x104, 7}, {0x204, 6},  // Yes, No
      {3, 6},     {0x103, 7}, {0x203, 2},  // Yes, No, Cancel
      {5, 4},     {0x105, 2}, {0x205, 4},  // Retry, Cancel
      {2, 3},     {0x102, 4}, {0x202, 5},  // Abort, Retry, Ignore
      {6, 3},     {0x10F, 3},              // any other buttons
      {36, 6},    {48, 1},    {64, 1},    {4112, 1}, {4113, 1},
  };
  Zent::CEmptyMessageHandler empty;
  for (auto c : cases) {
    // Icon and modality bits must not change the answer: 36 is Yes and No with a question icon and
    // gives 6, just as 4 does.
    EXPECT_EQ(Zent::GetDefaultAnswer(c.style), c.answer) << c.style;
    EXPECT_EQ(empty.ShowMessage(0, L"x", L"y", c.style), c.answer) << c.style;
    EXPECT_EQ(empty.ShowMessageWithIcon(0, L"x", L"y", c.style, 7), c.answer) << c.style;
  }
  EXPECT_EQ(Zent::GetDefaultEventType(0), 4);
  EXPECT_EQ(Zent::GetDefaultEventType(1), 2);
  EXPECT_EQ(Zent::GetDefaultEventType(5), 1);
}

// A bare LF becomes CR LF, an existing pair stays as it is, and one line end is added after the
// text. Two line feeds therefore come out as three line ends.
TEST(ConsoleHandler, WritesCrLfLinesToAPipeOrTerminal) {
  struct {
    const wchar_t* text;
    std::string bytes;
  } cases[] = {
      {L"a\nb", "a\r\nb\r\n"},
      {L"a\r\nb", "a\r\nb\r\n"},
      {L"", "\r\n"},
      {L"\n\n", "\r\n\r\n\r\n"},
      {L"\x00e9\x20ac", "\xc3\xa9\xe2\x82\xac\r\n"},  // UTF-8 on a console
  };
  for (auto c : cases) {
    // Each message is printed in a child so that its raw bytes can be compared.
    ZentTest::ChildResult r = RunInChild([&] { EXPECT_EQ(Zent::ShowMessage(c.text, 0), 1); });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.out, c.bytes);
  }
  ZentTest::ChildResult r = RunInChild([] {
    Zent::CConsoleMessageHandler console;
    // The kind travels back as the exit code, which leaves standard output unused.
    _exit(console.GetOutputKind());
  });
  EXPECT_EQ(r.exitCode, Zent::CConsoleMessageHandler::KindPipe);
}

TEST(ConsoleHandler, RegularFileGetsTheEncodingOfItsMark) {
  ZentTest::ChildResult empty = RunInChild([] { Zent::ShowMessage(L"a\nb", 0); }, Output::EmptyFile);
  // An empty file first receives the mark FF FE and then UTF-16 text with the low byte first.
  EXPECT_EQ(empty.out, "\xff\xfe" + utf16le("a\r\nb\r\n"));
  ZentTest::ChildResult twice = RunInChild(
      [] {
        Zent::ShowMessage(L"a", 0);
        Zent::ShowMessage(L"b", 0);
      },
      Output::EmptyFile);
  EXPECT_EQ(twice.out, "\xff\xfe" + utf16le("a\r\n") + utf16le("b\r\n")) << "one mark only";

  // Existing content decides the encoding: EF BB BF means UTF-8, FE FF means UTF-16 with the high
  // byte first, and no mark means one byte per character. The second case gives its lengths
  // because its text contains zero bytes.
  struct {
    std::string existing, appended;
  } cases[] = {
      {"\xef\xbb\xbfx", "\xc3\xa9\r\n"},
      {std::string("\xfe\xff\0x", 4), std::string("\0\xe9\0\r\0\n", 6)},
      {"plain", "\xe9\r\n"},
  };
  for (auto c : cases) {
    ZentTest::ChildResult r = RunInChild([] { Zent::ShowMessage(L"\x00e9", 0); }, Output::GivenFile, c.existing);
    // The old content must stay in front, with the message appended in its encoding.
    EXPECT_EQ(r.out, c.existing + c.appended);
  }
  ZentTest::ChildResult kind = RunInChild(
      [] {
        Zent::CConsoleMessageHandler console;
        _exit(console.GetOutputKind());
      },
      Output::EmptyFile);
  EXPECT_EQ(kind.exitCode, Zent::CConsoleMessageHandler::KindRegularFile);
  // An invalid handle is accepted by the constructor and gives the unknown kind; a null text still
  // asserts.
  Zent::CConsoleMessageHandler invalid(INVALID_HANDLE_VALUE);
  EXPECT_EQ(invalid.GetOutputKind(), Zent::CConsoleMessageHandler::KindUnknown);
  EXPECT_ASSERTION(invalid.ShowMessage(0, nullptr, L"", 0));
}

TEST(ConsoleHandler, ClosedStandardOutputGivesAnUnknownKindNotACrash) {
  ZentTest::ChildResult r = RunInChild([] {
    // Closed before the handler is created, because the handler looks at standard output to find
    // its kind.
    close(1);
    Zent::CConsoleMessageHandler* console = Zent::CConsoleMessageHandler::CreateForStandardOutput();
    if (console->GetOutputKind() != Zent::CConsoleMessageHandler::KindUnknown) _exit(3);
    // The text is lost, but the caller still gets the default answer for the style, here Yes. The
    // separate exit codes tell which of the two checks failed.
    _exit(console->ShowMessage(0, L"lost", L"", MB_YESNO) == IDYES ? 4 : 5);
  });
  EXPECT_EQ(r.exitCode, 4);
}

// Records the last message and counts the calls. Its answers start at 100, so they cannot be
// confused with the default answers 1 to 7.
class CCountingHandler : public Zent::CMessageHandler {
 public:
  int ShowMessage(HWND, const wchar_t* text, const wchar_t* caption, UINT style) override {
    ++count;
    last = text;
    lastCaption = caption;
    return 100 + static_cast<int>(style);
  }
  int count = 0;
  std::wstring last, lastCaption;
};

// One UTF-8 line per message, whatever its script, with the icon's priority.
TEST(LogHandler, WritesUtf8LinesWithTheIconsPriority) {
  // Collects log records so that they can be compared with the expected priority and text.
  platform::LogCapture capture(false);
  Zent::CLogMessageHandler& log = Zent::GetLogMessageHandler();
  struct Case {
    const wchar_t* text;
    UINT style;
    int priority;
    std::string line;
  } cases[] = {
      {L"plain", 0, ANDROID_LOG_INFO, "plain"},
      {L"\u044f\u0431\u043b\u043e\u043a\u043e a\nb", MB_ICONINFORMATION, ANDROID_LOG_INFO,
       "\xd1\x8f\xd0\xb1\xd0\xbb\xd0\xbe\xd0\xba\xd0\xbe a\nb"},
      {L"warn \U0001F600", MB_ICONWARNING | MB_OKCANCEL, ANDROID_LOG_WARN, "warn \xf0\x9f\x98\x80"},
      {L"error", MB_ICONERROR | MB_YESNO, ANDROID_LOG_ERROR, "error"},
      {L"", MB_ICONQUESTION, ANDROID_LOG_INFO, ""},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that exactly one record must come from the call below. Even an
    // empty text has to produce one.
    capture.clear();
    EXPECT_EQ(Zent::GetDefaultAnswer(c.style), log.ShowMessage(0, c.text, L"caption", c.style)) << c.line;
    auto records = capture.records();
    ASSERT_EQ(1u, records.size()) << c.line;
    // The button bits are mixed into some styles to show that the icon alone sets the priority.
    EXPECT_EQ(c.priority, records[0].priority) << c.line;
    EXPECT_EQ("TavimoEngine", records[0].tag);
    EXPECT_EQ(c.line, records[0].text);
  }
}

TEST(Switchers, PerThreadSwitcherMutesOnlyItsThreadAndNestingRestores) {
  CCountingHandler process, inner;
  Zent::CMessageHandler* before = Zent::GetCurrentMessageHandler();
  // The expectations on the way back rely on the console handler being current at the start.
  EXPECT_EQ(before, &Zent::GetConsoleMessageHandler());
  {
    Zent::CMessageHandlerSwitcher outer(&process);
    EXPECT_EQ(Zent::ShowMessage(L"one", 2), 102);
    EXPECT_EQ(process.lastCaption, L"Zentile Kit");
    {
      Zent::CEmptyMessageHandler empty;
      // Installed at once and for this thread only; other threads keep using the process-wide
      // handler.
      Zent::CMessageHandlerSwitcher mute(&empty, true, true);
      EXPECT_EQ(Zent::ShowMessage(L"muted", 36), 6);
      // Joined on the spot, so this message is counted while the mute is still in force on the
      // main thread.
      std::thread([] { EXPECT_EQ(Zent::ShowMessage(L"other thread", 0), 100); }).join();
      {
        Zent::CMessageHandlerSwitcher nested(&inner, true, true);
        Zent::ShowMessage(L"inner", 0);
      }
      // The nested switcher has ended, so the empty handler answers again: 0x101 gives Cancel,
      // which is 2.
      EXPECT_EQ(Zent::ShowMessage(L"muted again", 0x101), 2);
    }
    // "one" and the other thread's message; the two muted texts never got here.
    EXPECT_EQ(process.count, 2);
    EXPECT_EQ(inner.count, 1);
    // Built without being installed, so the current handler stays until Install is called.
    Zent::CMessageHandlerSwitcher later(&inner, false);
    EXPECT_FALSE(later.IsInstalled());
    EXPECT_EQ(Zent::GetCurrentMessageHandler(), &process);
    later.Install();
    // Repeated calls have no further effect. If the second Install saved the current handler
    // again, Uninstall would bring back inner instead of process.
    later.Install();
    EXPECT_EQ(Zent::GetCurrentMessageHandler(), &inner);
    later.Uninstall();
    later.Uninstall();
    EXPECT_EQ(Zent::GetCurrentMessageHandler(), &process);
  }
  EXPECT_EQ(Zent::GetCurrentMessageHandler(), before);
}

TEST(UnavailableHandlers, MessageBoxAndEventLogAreAssertions) {
  // The numbers are source lines of the assertions, so they have to follow when code above those
  // assertions moves.
  struct {
    std::function<void()> call;
    int line;
  } cases[] = {
      {[] { Zent::GetMessageBoxHandler().ShowMessage(0, L"t", L"c", 0); }, 214},
      {[] { Zent::GetMessageBoxHandler().ShowMessageWithIcon(0, L"t", L"c", 0, 1); }, 222},
      {[] { Zent::GetEventLogMessageHandler().ShowMessage(0, L"t", L"c", 0); }, 376},
  };
  for (auto& c : cases) EXPECT_ASSERTION_AT(c.call(), L"Zentile/Src/MessageHandlers", c.line);
}

TEST(ReportException, LogsAndShowsThroughTheCurrentHandler) {
  CCountingHandler counting;
  std::wstring logged;
  // The writer lambda captures nothing, so it reaches the local string through this static
  // pointer.
  static std::wstring* s_logged;
  s_logged = &logged;
  Zent::SetMessageLogWriter([](const wchar_t* text) { *s_logged += text; });
  {
    Zent::CMessageHandlerSwitcher use(&counting);
    Zent::CLastErrorException error(0);
    Zent::ReportException(&error);
    EXPECT_EQ(counting.count, 1);
    EXPECT_EQ(counting.last, L"ERR_UNKNOWN_LAST_ERROR_TEXT 0");
    // The displaying count must be back at 0, or the next report on this thread would be taken for
    // a nested one and abort.
    EXPECT_EQ(Zent::GetThreadErrorState().displaying, 0);
  }
  // Removed before logged goes out of scope, since the writer would otherwise append through a
  // dangling pointer.
  Zent::SetMessageLogWriter(nullptr);
  // Once by the report, once by the display.
  EXPECT_EQ(logged, L"ERR_UNKNOWN_LAST_ERROR_TEXT 0ERR_UNKNOWN_LAST_ERROR_TEXT 0");
}

// Nothing here can be caught as an exception: the process ends with SIGABRT, so each case needs a
// child of its own.
TEST(FatalNotices, DoubleDisplayAndExhaustedPoolAbortAfterTheirText) {
  ZentTest::ChildResult twice = RunInChild([] {
    Zent::CErrorStateGuard outer(Zent::CErrorStateGuard::Displaying);
    Zent::CErrorStateGuard inner(Zent::CErrorStateGuard::Displaying);
  });
  EXPECT_FALSE(twice.exited);
  EXPECT_EQ(twice.signal, SIGABRT);
  const std::string tail = "Double internal error!\r\nApplication terminated.\r\n";
  // Keeps the subtraction below from wrapping around when the output is too short.
  ASSERT_GE(twice.out.size(), tail.size());
  EXPECT_EQ(twice.out.substr(twice.out.size() - tail.size()), tail);

  // An exception shown while another is being shown.
  ZentTest::ChildResult nested = RunInChild([] {
    Zent::CErrorStateGuard showing(Zent::CErrorStateGuard::Displaying);
    Zent::CLastErrorException error(0);
    Zent::ReportException(&error);
  });
  EXPECT_EQ(nested.signal, SIGABRT);
  // Here the whole output is compared, so the text of the second exception must not appear before
  // the notice.
  EXPECT_EQ(nested.out, tail);

  ZentTest::ChildResult pool = RunInChild([] {
    // None of the exceptions is deleted, so each keeps its place in the pool until a throw finds
    // none left.
    for (int i = 0; i < 65; ++i) {
      try {
        Zent::ThrowMemoryException();
      } catch (Zent::CMemoryException*) {
        // kept alive on purpose
      }
    }
  });
  EXPECT_EQ(pool.signal, SIGABRT);
  EXPECT_EQ(pool.out, "Not enough memory!\r\n");
}

TEST(ShowException, InternalErrorShowsItsTextAndCancelAborts) {
  CCountingHandler counting;
  Zent::CMessageHandlerSwitcher use(&counting);
  Zent::CInternalError error(L"src", 7, 0, 0);
  Zent::ReportException(&error);
  // The text joins the source name and line given to the constructor. The counting handler's
  // answer is not IDCANCEL, so the process carries on.
  EXPECT_EQ(counting.last, L"Internal Program Error:\nsrc, 7.");
  ZentTest::ChildResult cancel = RunInChild([] {
    struct CCancel : Zent::CMessageHandler {
      int ShowMessage(HWND, const wchar_t*, const wchar_t*, UINT style) override {
        // 4113 is OK and Cancel with the error icon and system-modal. Cancelling for that style
        // alone means the abort below also proves which style was passed.
        return style == 4113 ? IDCANCEL : IDOK;
      }
    } handler;
    Zent::CMessageHandlerSwitcher answerCancel(&handler);
    Zent::CInternalError e(L"src", 7, 0, 0);
    Zent::ReportException(&e);
  });
  EXPECT_EQ(cancel.signal, SIGABRT);
}

}  // namespace
