// The settings key of the sibling flash-card product, under HKEY_CURRENT_USER.
#ifndef SHARED_VOKARIREGPATHS_H
#define SHARED_VOKARIREGPATHS_H

#include "UnicodeString.h"

Zent::CUnicodeString GetVokariRegistryKey();

#endif
