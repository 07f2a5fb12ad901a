/*
 * Empties the caller's folder before asking for the special folder, whose getter fails an
 * assertion, so no default path is built.
 */
#include "CEUtils.h"

#include "Assert.h"

bool GetSpecialFolderPath() {
  ZENT_ASSERT_FAIL_AT("GetSpecialFolderPath", "Shared/CEUtils", 154);
  return false;
}

Zent::CUnicodeString GetProductFolderName() { return L"Tavimo\\"; }

bool GetProductDefaultDir(Zent::CUnicodeString& folder) {
  folder.Empty();
  if (!GetSpecialFolderPath()) return false;
  folder += GetProductFolderName();
  return true;
}
