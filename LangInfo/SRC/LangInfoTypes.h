// Win32 base types used by the language information.
#ifndef LANGINFO_TYPES_H
#define LANGINFO_TYPES_H

#include "WinTypes.h"

#endif
