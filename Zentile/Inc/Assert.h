// The library's assertion: checked in release builds too. A failure writes
// one line to the Android log and raises a Zent::CInternalError.
#ifndef ZENTILE_ASSERT_H
#define ZENTILE_ASSERT_H

#include "WinTypes.h"

namespace Zent {

// Kinds of internal errors.
enum {
  InternalErrorAssertion = 0,
  InternalErrorAssertionWithCode = 1,
  InternalErrorPresumption = 2,
  InternalErrorPresumptionWithCode = 3
};

// Throws a new CInternalError after the stop-mode step. The function and
// expression texts are accepted for the callers' sake and not kept.
[[noreturn]] void RaiseInternalError(int kind, const wchar_t* function, const wchar_t* expression,
                                     const wchar_t* sourceFile, int line, DWORD code);

// Logs "Assertion false in function ..." and raises the internal error.
// sourcePath and wideSourcePath name the same file; the wide one must be a
// string that lives as long as the process (the exception keeps the pointer).
[[noreturn]] void AssertionFailed(const char* function, const char* sourcePath,
                                  const wchar_t* wideSourcePath, int line, DWORD code = 0);

// Stop modes: what a raise does before it builds its exception.
enum { StopModeNever = 1, StopModeDebug = 2, StopModeAlways = 3 };

// Reads a library setting ("AssertStopMode", "ErrorStopMode") as text into
// buffer; false when it is missing. The registry installs the real one; until
// then every setting is missing, which gives StopModeNever.
typedef bool (*StopModeSettingReader)(const wchar_t* valueName, wchar_t* buffer, int bufferSize);
void SetStopModeSettingReader(StopModeSettingReader reader);

// The cached modes (read once per process, under the errors lock).
int GetAssertStopMode();
int GetErrorStopMode();

// First step of every raise: traps (SIGTRAP) for mode Always.
void StopModeStep(int mode);

}  // namespace Zent

#define ZENT_WIDE_LITERAL_(s) L##s
#define ZENT_WIDE_LITERAL(s) ZENT_WIDE_LITERAL_(s)

// Explicit report position: function name, source path and line are string
// and integer literals, e.g. ZENT_ASSERT_AT(p != 0, "Free", "Zentile/Src/Alloc", 619).
// These forms only where readers rely on the position; the path is the file's own unless another is fixed,
// and __LINE__ stands where only the line is free. Everywhere else ZENT_ASSERT.
#define ZENT_ASSERT_AT(cond, function, sourcePath, line)                                   \
  do {                                                                                     \
    if (!(cond))                                                                           \
      ::Zent::AssertionFailed(function, sourcePath, ZENT_WIDE_LITERAL(sourcePath), line);  \
  } while (0)

// Unconditional failure at an explicit position.
#define ZENT_ASSERT_FAIL_AT(function, sourcePath, line) \
  ::Zent::AssertionFailed(function, sourcePath, ZENT_WIDE_LITERAL(sourcePath), line)

// Report position taken from the compiler.
#define ZENT_ASSERT(cond)                                                                  \
  do {                                                                                     \
    if (!(cond))                                                                           \
      ::Zent::AssertionFailed(__func__, __FILE__, ZENT_WIDE_LITERAL(__FILE__), __LINE__);  \
  } while (0)

#endif
