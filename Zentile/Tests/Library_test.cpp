/*
 * Runs the library through starts and stops inside a settings folder and checks what they leave
 * behind: the library state, the saved registry bytes and the lines of ZentilLog.txt. A test that
 * depends on a setting stores it with setLibraryValue before the call that has to see it. The
 * library state, the module list and the temporary folder belong to the process, so tests here
 * balance their starts with stops and put back what they change. The start that is meant to fail
 * runs in a child process, which reports back through its standard output.
 */
#include "Library.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "AssertionProbe.h"
#include "ChildProcess.h"
#include "Exception.h"
#include "MessageHandlers.h"
#include "RegistryKey.h"
#include "SettingsFolder.h"
#include "TempFile.h"

using Zent::CRegistryKey;
using ZentTest::SettingsFolder;

namespace {

// A failed open leaves this helper only, because ASSERT_TRUE returns from the function it stands
// in; the calling test goes on without the value.
void setLibraryValue(DWORD root, const wchar_t* name, const wchar_t* text) {
  CRegistryKey key;
  ASSERT_TRUE(key.Open(root, Zent::GetLibraryKeyPath(), CRegistryKey::WriteMode));
  key.SetStringValue(name, text);
}

// Splits at CR LF and drops the terminators. "a\r\nb\r\n" gives two elements with no empty one at
// the end, and empty text gives none.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      // The marker makes an unterminated last line differ from the expected text, so a missing CR
      // LF cannot pass unnoticed.
      out.push_back(text.substr(start) + "<no CR LF>");
      break;
    }
    out.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

}  // namespace

TEST(Library, NestedStartsOnlyCount) {
  SettingsFolder folder;
  setLibraryValue(HKEY_CURRENT_USER, L"SetLocale", L"no");
  Zent::Deinitialize();  // not started: nothing happens
  EXPECT_FALSE(Zent::IsInitialized());
  EXPECT_ASSERTION(Zent::GetUserRegistrySection());
  EXPECT_ASSERTION(Zent::GetMachineRegistrySection());
  // This snapshot is taken after SetLocale was set. The inner stop must leave the file equal to
  // it, and the outer stop must make it differ.
  std::string empty = folder.File();
  ASSERT_TRUE(Zent::Initialize(L"Software/Example"));
  ASSERT_TRUE(Zent::Initialize(L"Software/Example"));
  EXPECT_TRUE(Zent::IsInitialized());
  // Both sections are empty text although a path was passed to Initialize; before the start the
  // same calls assert.
  EXPECT_EQ(std::wstring(Zent::GetUserRegistrySection()), L"");
  EXPECT_EQ(std::wstring(Zent::GetMachineRegistrySection()), L"");
  Zent::Deinitialize();
  EXPECT_TRUE(Zent::IsInitialized());
  EXPECT_EQ(folder.File(), empty);
  Zent::Deinitialize();
  EXPECT_EQ(Zent::GetLibraryState(), Zent::LibraryShutDown);
  EXPECT_NE(folder.File(), empty);  // the shutdown saved the registry
  // The value name is searched for as UTF-16LE: 9 letters of 2 bytes make 18. The length must be
  // given, since the string would otherwise end at the first zero byte.
  EXPECT_NE(folder.File().find(std::string("S\0e\0t\0L\0o\0c\0a\0l\0e\0", 18)), std::string::npos);
  Zent::Deinitialize();
  EXPECT_EQ(Zent::GetLibraryState(), Zent::LibraryShutDown);
  // A later start works again.
  ASSERT_TRUE(Zent::Initialize());
  Zent::Deinitialize();
}

// The same process starts twice with the log switched on in between, so the setting must take
// effect without a new process.
TEST(Library, MessageLogLines) {
  SettingsFolder folder;
  setLibraryValue(HKEY_CURRENT_USER, L"SetLocale", L"false");
  ASSERT_TRUE(Zent::Initialize());
  Zent::Deinitialize();
  EXPECT_FALSE(folder.dir.Exists("ZentilLog.txt"));

  setLibraryValue(HKEY_LOCAL_MACHINE, L"WriteMessageLog", L"yes");
  ASSERT_TRUE(Zent::Initialize());
  // The log holds one byte per character here: U+00E9 becomes E9, while U+0416 has no such byte
  // and becomes a question mark.
  Zent::WriteMessageLog(L"caf\u00e9 \u0416");
  Zent::Deinitialize();
  std::vector<std::string> got = lines(folder.dir.Read("ZentilLog.txt"));
  // The order is part of the check. No locale line is listed because SetLocale is "false", and the
  // test's own line falls between the end of the start and the beginning of the stop.
  const char* expected[] = {
      "Zentil: Debug flags initialized.",          "Zentil: Application data path initialized.",
      "Zentil: Resource base initialized.",        "Zentil: All modules initialized.",
      "caf\xe9 ?",                                 "Zentil: Deinitializing...",
      "Zentil: Save Registry.",                    "Zentil: All modules terminated.",
      "Zentil: Temporary files system terminated.", "Zentil: Resource base deinitialized.",
      "Zentil: Deinitialization complete.",
  };
  // Must stop the test on a mismatch, because the loop below uses one index for both arrays.
  ASSERT_EQ(got.size(), sizeof expected / sizeof expected[0]);
  std::regex shape("\\d\\d:\\d\\d:\\d\\d ProcessID:(\\d+) (.*)");
  for (size_t i = 0; i < got.size(); ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(got[i], m, shape)) << got[i];
    EXPECT_EQ(m[1].str(), std::to_string(getpid()));
    EXPECT_EQ(m[2].str(), expected[i]);
  }
}

// SetLocale is not set here, and the locale line appears: the step runs unless the setting turns
// it off.
TEST(Library, LocaleStepFollowsTheSetting) {
  SettingsFolder folder;
  setLibraryValue(HKEY_LOCAL_MACHINE, L"WriteMessageLog", L"on");
  ASSERT_TRUE(Zent::Initialize());
  Zent::Deinitialize();
  std::string log = folder.dir.Read("ZentilLog.txt");
  EXPECT_NE(log.find("Zentil: CRT locale changed.\r\n"), std::string::npos);
}

TEST(Library, LogLinesOfConcurrentWritersStayWhole) {
  SettingsFolder folder;
  setLibraryValue(HKEY_LOCAL_MACHINE, L"WriteMessageLog", L"1");
  const int perThread = 100;
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t)
    writers.emplace_back([t]() {
      // perThread needs no capture: it is a const int with a constant initializer and only its
      // value is read.
      for (int i = 0; i < perThread; ++i) Zent::WriteMessageLog(L"writer " + Zent::IntToString(t) + L" line");
    });
  for (std::thread& w : writers) w.join();
  std::vector<std::string> got = lines(folder.dir.Read("ZentilLog.txt"));
  // Four writers of 100 lines give 400. A lost line changes the count, and a torn one fails the
  // pattern below.
  ASSERT_EQ(got.size(), 4u * perThread);
  std::regex shape("\\d\\d:\\d\\d:\\d\\d ProcessID:\\d+ writer [0-3] line");
  for (const std::string& line : got) EXPECT_TRUE(std::regex_match(line, shape)) << line;
}

TEST(Library, LogFailuresAreDropped) {
  SettingsFolder folder;
  setLibraryValue(HKEY_LOCAL_MACHINE, L"WriteMessageLog", L"true");
  // A directory under the log's name makes opening it fail. Neither a direct write nor a whole
  // start and stop may suffer from that.
  ASSERT_EQ(mkdir(folder.dir.File("ZentilLog.txt").c_str(), 0755), 0);  // cannot be opened as a file
  Zent::WriteMessageLog(L"dropped");
  ASSERT_TRUE(Zent::Initialize());
  Zent::Deinitialize();
  EXPECT_EQ(Zent::GetLibraryState(), Zent::LibraryShutDown);
}

// Without a Temp value a start leaves the temporary folder as it was; with one, the start replaces
// it.
TEST(Library, TempSettingNamesTheTemporaryFolder) {
  SettingsFolder folder;
  Zent::CUnicodeString before = Zent::GetTemporaryFolder();
  ASSERT_TRUE(Zent::Initialize());
  Zent::Deinitialize();
  EXPECT_EQ(std::wstring(Zent::GetTemporaryFolder()), std::wstring(before));
  setLibraryValue(HKEY_LOCAL_MACHINE, L"Temp", folder.dir.Wide("tmpdir"));
  ASSERT_TRUE(Zent::Initialize());
  EXPECT_EQ(std::wstring(Zent::GetTemporaryFolder()), std::wstring(folder.dir.Wide("tmpdir")));
  Zent::Deinitialize();
  // The folder stays in force for the process, so later tests would otherwise be pointed into this
  // test's folder.
  Zent::SetTemporaryFolder(before);
}

namespace {

// Used as a module's start function; the error it raises has to turn into a false result from
// Initialize.
void failingModule() { Zent::RaiseCheckError(Zent::ERR_CREATE_TEMP_FILE, L"module"); }
int g_terminated = 0;
void countTermination() { ++g_terminated; }

}  // namespace

TEST(Library, ModulesAndAFailedStart) {
  SettingsFolder folder;
  // A module that starts and stops with the library.
  Zent::RegisterLibraryModule(L"counting", 0, countTermination);
  ASSERT_TRUE(Zent::Initialize());
  Zent::Deinitialize();
  EXPECT_EQ(g_terminated, 1);
  Zent::UnregisterLibraryModule(L"counting");

  // A failing module fails every start; once it is gone, the start after
  // the stop that balances the failed one runs afresh. The child keeps the
  // process clean.
  ZentTest::ChildResult child = ZentTest::RunInChild([]() {
    Zent::RegisterLibraryModule(L"failing", failingModule, 0);
    // The child's output is compared as a whole, so the message about the failed start must not be
    // printed into it.
    Zent::CEmptyMessageHandler quiet;
    Zent::CMessageHandlerSwitcher silence(&quiet);
    bool first = Zent::Initialize();
    int state = Zent::GetLibraryState();
    Zent::Deinitialize();
    int stopped = Zent::GetLibraryState();
    bool second = Zent::Initialize();
    // A failed start still counts. This is the second one since the last stop, so two stops have
    // to follow before a fresh start is possible.
    bool nested = Zent::Initialize();
    Zent::Deinitialize();
    Zent::Deinitialize();
    Zent::UnregisterLibraryModule(L"failing");
    bool third = Zent::Initialize();
    // Expected "0 3 4 0 0 1": the first start fails in state 3, its stop leads to state 4, the
    // next two starts fail, and the one after the module is removed succeeds.
    std::printf("%d %d %d %d %d %d", first ? 1 : 0, state, stopped, second ? 1 : 0, nested ? 1 : 0, third ? 1 : 0);
    std::fflush(stdout);
  });
  EXPECT_TRUE(child.exited);
  EXPECT_EQ(child.out, "0 3 4 0 0 1");
}

TEST(Library, PlatformAnswers) {
  EXPECT_EQ(Zent::GetDebugFlags(), 0x148u);
  EXPECT_TRUE(Zent::IsNtPlatform());
  EXPECT_TRUE(Zent::IsNtVersion5());
  EXPECT_EQ(Zent::GetOwnerWindow(), (HWND)0);
  // A module that is not found gives a null handle, which callers can test for; one that exists
  // asserts instead, as checked below.
  EXPECT_EQ(Zent::LoadLibraryModule(L"no-such-module-anywhere.so"), (HMODULE)0);
  // A module that is found cannot be loaded on this platform.
  ZentTest::TempFolder dir;
  dir.Write("module.so", "x");
  EXPECT_ASSERTION(Zent::LoadLibraryModule(dir.Wide("module.so")));
  Zent::CUnicodeString data;
  EXPECT_FALSE(Zent::GetFileSecurityData(L"/tmp", data));
  EXPECT_FALSE(Zent::SetFileSecurityData(L"/tmp", data));
}
