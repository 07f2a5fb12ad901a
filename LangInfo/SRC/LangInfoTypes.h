// Win32 base types used by the language information.
#ifndef LANGINFO_TYPES_H
#define LANGINFO_TYPES_H

#if __has_include("WinTypes.h")
#include "WinTypes.h"
#else
#include <cstdint>
typedef std::uint16_t WORD;
typedef std::uint16_t LANGID;
typedef std::uint32_t DWORD;
typedef unsigned int UINT;
#endif

#endif
