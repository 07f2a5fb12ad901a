// Stop modes. Kept in a program of their own: the modes are read once per
// process, and the death tests' children must inherit an unread cache.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cwchar>
#include <mutex>
#include <thread>

#include "Zentile.h"

namespace {

bool alwaysReader(const wchar_t* name, wchar_t* buffer, int size) {
  if (wcscmp(name, L"AssertStopMode") != 0) return false;
  wcsncpy(buffer, L"aLWays", size);
  return true;
}

bool debugReader(const wchar_t*, wchar_t* buffer, int size) {
  wcsncpy(buffer, L"Debug", size);
  return true;
}

TEST(StopModeDeathTest, AlwaysTrapsBeforeTheExceptionIsBuilt) {
  EXPECT_EXIT(
      {
        Zent::SetStopModeSettingReader(alwaysReader);
        try {
          Zent::RaiseInternalError(0, L"", L"", L"src", 1, 0);
        } catch (Zent::CException* e) {
          e->Delete();
        }
        _exit(0);
      },
      testing::KilledBySignal(SIGTRAP), "");
  // Debug, Never and a missing value do not stop.
  EXPECT_EXIT(
      {
        Zent::SetStopModeSettingReader(debugReader);
        bool threw = false;
        try {
          Zent::RaiseLastError(2);
        } catch (Zent::CException* e) {
          threw = true;
          e->Delete();
        }
        _exit(threw && Zent::GetAssertStopMode() == Zent::StopModeDebug &&
                      Zent::GetErrorStopMode() == Zent::StopModeDebug
                  ? 3
                  : 4);
      },
      testing::ExitedWithCode(3), "");
}

bool errorAlwaysReader(const wchar_t* name, wchar_t* buffer, int size) {
  if (wcscmp(name, L"ErrorStopMode") != 0) return false;
  wcsncpy(buffer, L"ALWAYS", size);
  return true;
}

Zent::CErrorState* g_state = 0;

void onTrap(int) { _exit(g_state->raising ? 11 : 12); }

TEST(StopModeDeathTest, ErrorModeTrapsCheckErrorsBeforeRaising) {
  EXPECT_EXIT(
      {
        Zent::SetStopModeSettingReader(errorAlwaysReader);
        g_state = &Zent::GetThreadErrorState();
        signal(SIGTRAP, onTrap);
        // Internal errors follow the other mode, which is missing here.
        try {
          Zent::RaiseInternalError(0, L"", L"", L"src", 1, 0);
        } catch (Zent::CException* e) {
          e->Delete();
        }
        try {
          Zent::RaiseCheckError(Zent::ERR_BAD_ARCHIVE, L"x");
        } catch (Zent::CException* e) {
          e->Delete();
        }
        _exit(0);
      },
      testing::ExitedWithCode(12), "");
}

}  // namespace

namespace {

// A reader that takes a lock of its own, as the registry's reader takes the
// registry lock; the test's threads meet it from both sides.
std::recursive_mutex g_settingsLock;
std::atomic<bool> g_readerEntered(false);

bool lockingReader(const wchar_t*, wchar_t* buffer, int size) {
  g_readerEntered = true;
  std::lock_guard<std::recursive_mutex> lock(g_settingsLock);
  wcsncpy(buffer, L"Never", size);
  return true;
}

}  // namespace

// One thread reads a stop mode and waits inside the reader for the settings
// lock; the thread holding that lock asks for the other stop mode. Neither
// may wait for the other.
TEST(StopModeDeathTest, ReadingAModeHoldsNoLockThatAnAssertingThreadNeeds) {
  EXPECT_EXIT(
      {
        alarm(10);  // a deadlock ends the child by the signal
        Zent::SetStopModeSettingReader(lockingReader);
        std::unique_lock<std::recursive_mutex> held(g_settingsLock);
        std::thread reading([] { Zent::GetErrorStopMode(); });
        while (!g_readerEntered) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        int mode = Zent::GetAssertStopMode();
        held.unlock();
        reading.join();
        _exit(mode == Zent::StopModeNever ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}
