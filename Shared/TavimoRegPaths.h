// Where the product is installed. The installation folder lives in a
// registry this platform does not have, so the getters that need it end in
// an assertion failure; callers must be ready for the internal error.
#ifndef SHARED_TAVIMOREGPATHS_H
#define SHARED_TAVIMOREGPATHS_H

#include "UnicodeString.h"

bool GetTavimoModuleDir(const Zent::CUnicodeString& registryKey, Zent::CUnicodeString& folder);
bool GetProductDir(Zent::CUnicodeString& folder);
bool GetProductModulePath(Zent::CUnicodeString& path);
Zent::CUnicodeString GetProductModuleName();
Zent::CUnicodeString GetProductInstallRegistryKey();
Zent::CUnicodeString GetModulePath();
Zent::CUnicodeString GetModuleFolder();
// Makes GetModuleFolder answer folder (tests, and hosts that know where the
// library lives); an empty folder restores the installation lookup.
void RedirectModuleFolder(const Zent::CUnicodeString& folder);

#endif
