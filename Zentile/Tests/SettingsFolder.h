// A fresh documents folder for one test, with no settings document loaded:
// the next registry access reads (or creates) its Settings.xml.
#ifndef ZENTILE_TESTS_SETTINGSFOLDER_H
#define ZENTILE_TESTS_SETTINGSFOLDER_H

#include <string>

#include "TempFolder.h"

namespace ZentTest {

struct SettingsFolder {
  TempFolder dir;
  SettingsFolder();
  ~SettingsFolder();
  std::string File() const { return dir.Read("Settings.xml"); }
};

// FF FE and the ASCII text as UTF-16 little-endian.
std::string Utf16File(const std::string& ascii);

}  // namespace ZentTest

#endif
