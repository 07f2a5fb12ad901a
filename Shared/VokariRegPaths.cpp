/*
 * Supplies one fixed registry path as a Unicode string.
 */
#include "VokariRegPaths.h"

Zent::CUnicodeString GetVokariRegistryKey() { return L"Software\\ZORIM\\Vokari\\2.0"; }
