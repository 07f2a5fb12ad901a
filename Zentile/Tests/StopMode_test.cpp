// Stop modes. Kept in a program of their own: the modes are read once per
// process, and the death tests' children must inherit an unread cache.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cwchar>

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
