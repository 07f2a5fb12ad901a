// The answers of the locale emulation that the language table asks for.
// Until the library's time-and-locale functions exist they give the
// emulation's fixed answers (user language 0, system language 1033,
// code pages 1252 / 437 / 1252).
#ifndef LANGINFO_LOCALESEAM_H
#define LANGINFO_LOCALESEAM_H

#include "LangInfoTypes.h"

namespace LangInfo {

LANGID LocaleUserDefaultLangID();
LANGID LocaleSystemDefaultLangID();
// GetLocaleInfoW: the answer's length without the terminator, 0 on failure.
int LocaleGetInfo(DWORD lcid, DWORD kind, wchar_t* buffer, int size);

}  // namespace LangInfo

#endif
