// Last words of the process (double internal error, exhausted exception
// pool), shown before it aborts.
#ifndef ZENTILE_FATALTEXT_H
#define ZENTILE_FATALTEXT_H

#include "WinTypes.h"

namespace Zent {

void ShowFatalText(const wchar_t* text, UINT style);

}  // namespace Zent

#endif
