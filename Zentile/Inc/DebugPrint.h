#ifndef ZENTILE_DEBUGPRINT_H
#define ZENTILE_DEBUGPRINT_H

namespace Zent {

// Formats like swprintf and writes the text and a newline to standard error.
void DebugPrint(const wchar_t* format, ...);

}  // namespace Zent

#endif
