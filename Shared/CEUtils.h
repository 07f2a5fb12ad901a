// The special folder under which the product's default folder would lie.
#ifndef SHARED_CEUTILS_H
#define SHARED_CEUTILS_H

#include "UnicodeString.h"

// There is no special folder on this platform: fails an assertion.
bool GetSpecialFolderPath();
Zent::CUnicodeString GetProductFolderName();
bool GetProductDefaultDir(Zent::CUnicodeString& folder);

#endif
