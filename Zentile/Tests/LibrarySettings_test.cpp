// The stop modes come from the library's user key of the registry. Kept in a
// program of its own: the modes are read once per process.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "Exception.h"
#include "Library.h"
#include "RegistryKey.h"
#include "SettingsFolder.h"

namespace {

void setStopMode(const wchar_t* name, const wchar_t* mode) {
  Zent::CRegistryKey key;
  key.Open(HKEY_CURRENT_USER, Zent::GetLibraryKeyPath(), Zent::CRegistryKey::WriteMode);
  key.SetStringValue(name, mode);
}

int raiseAssertion() {
  try {
    ZENT_ASSERT(false);
  } catch (Zent::CException* e) {
    e->Delete();
    return 1;
  }
  return 0;
}

}  // namespace

TEST(LibrarySettingsDeathTest, StopModesFromTheRegistry) {
  ZentTest::SettingsFolder folder;
  EXPECT_EXIT(
      {
        setStopMode(L"AssertStopMode", L"Always");
        raiseAssertion();
        _exit(0);
      },
      testing::KilledBySignal(SIGTRAP), "");
  EXPECT_EXIT(
      {
        setStopMode(L"ErrorStopMode", L"always");
        _exit(raiseAssertion() == 1 && Zent::GetErrorStopMode() == Zent::StopModeAlways &&
                      Zent::GetAssertStopMode() == Zent::StopModeNever
                  ? 3
                  : 4);
      },
      testing::ExitedWithCode(3), "");
}
