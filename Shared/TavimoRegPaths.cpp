/*
 * Assembles the module path by appending the module name to the product folder, and gets the
 * module folder back by cutting that name off. A redirected folder is answered first and skips
 * this chain. Without one, the chain reaches GetTavimoModuleDir, which fails an assertion.
 */
#include "TavimoRegPaths.h"

#include "Assert.h"
#include "CEUtils.h"

bool GetTavimoModuleDir(const Zent::CUnicodeString& /*registryKey*/, Zent::CUnicodeString& /*folder*/) {
  ZENT_ASSERT_FAIL_AT("GetTavimoModuleDir", "Shared/TavimoRegPaths", 77);
  return false;
}

Zent::CUnicodeString GetProductInstallRegistryKey() { return L"Software\\ZORIM\\Tavimo"; }

Zent::CUnicodeString GetProductModuleName() { return L"Tavimo.exe"; }

bool GetProductDir(Zent::CUnicodeString& folder) {
  if (GetTavimoModuleDir(GetProductInstallRegistryKey(), folder)) return true;
  return GetProductDefaultDir(folder);
}

bool GetProductModulePath(Zent::CUnicodeString& path) {
  if (!GetProductDir(path)) return false;
  path += GetProductModuleName();
  return true;
}

Zent::CUnicodeString GetModulePath() {
  Zent::CUnicodeString path;
  path.Reserve(4096);
  GetProductModulePath(path);
  return path;
}

namespace {
Zent::CUnicodeString& redirectedModuleFolder() {
  static Zent::CUnicodeString folder;
  return folder;
}
}  // namespace

void RedirectModuleFolder(const Zent::CUnicodeString& folder) { redirectedModuleFolder() = folder; }

Zent::CUnicodeString GetModuleFolder() {
  if (!redirectedModuleFolder().IsEmpty()) return redirectedModuleFolder();
  Zent::CUnicodeString path = GetModulePath();
  int nameLength = GetProductModuleName().GetLength();
  // A path too short to hold the name, such as an empty one, gives an empty folder instead of a
  // negative length.
  if (path.GetLength() < nameLength) return Zent::CUnicodeString();
  return path.Mid(0, path.GetLength() - nameLength);
}
