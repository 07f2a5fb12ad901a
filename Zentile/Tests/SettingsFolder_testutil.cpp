/*
 * Points the library at a temporary documents folder and drops the loaded registry document at
 * both ends, so settings don't carry over between tests.
 */
#include "SettingsFolder.h"

#include "FileSystem.h"
#include "RegistryKey.h"

namespace ZentTest {

SettingsFolder::SettingsFolder() {
  Zent::SetDocumentDir(dir.Wide(""));
  Zent::ResetRegistryDocument();
}

SettingsFolder::~SettingsFolder() { Zent::ResetRegistryDocument(); }

std::string Utf16File(const std::string& ascii) {
  std::string out("\xFF\xFE", 2);
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

}  // namespace ZentTest
