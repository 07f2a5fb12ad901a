// Raising of internal errors and the assertion report.
#include <android/log.h>
#include <signal.h>

#include <cwctype>

#include "Exception.h"
#include "Kernel32.h"
#include "Singletons.h"

namespace Zent {

namespace {

StopModeSettingReader g_stopModeReader = 0;
int g_assertStopMode = 0;  // 0 = not read yet
int g_errorStopMode = 0;

bool equalsNoCase(const wchar_t* a, const wchar_t* b) {
  for (; *a && *b; ++a, ++b)
    if (towlower(static_cast<wint_t>(*a)) != towlower(static_cast<wint_t>(*b))) return false;
  // The loop stops at the shorter string, so this holds only if both ended together: "Debug" does
  // not match "Debugger".
  return *a == *b;
}

int readStopMode(StopModeSettingReader reader, const wchar_t* name) {
  wchar_t value[32];
  if (!reader || !reader(name, value, 32)) return StopModeNever;
  // Ends the text even if the reader filled all 32 characters, since the comparisons run to a
  // terminator.
  value[31] = 0;
  if (equalsNoCase(value, L"Always")) return StopModeAlways;
  if (equalsNoCase(value, L"Debug")) return StopModeDebug;
  return StopModeNever;
}

int cachedStopMode(int& cache, const wchar_t* name) {
  StopModeSettingReader reader;
  {
    CCriticalSectionLock lock(GetErrorsLock());
    if (cache != 0) return cache;
    reader = g_stopModeReader;
  }
  // Read outside the errors lock: the reader takes the registry's lock, and
  // a thread that asserts while holding that one waits for the errors lock.
  int mode = readStopMode(reader, name);
  CCriticalSectionLock lock(GetErrorsLock());
  // Another thread may have stored a mode while the lock was released. The first stored value
  // wins, so both callers return the same mode.
  if (cache == 0) cache = mode;
  return cache;
}

}  // namespace

void SetStopModeSettingReader(StopModeSettingReader reader) {
  CCriticalSectionLock lock(GetErrorsLock());
  // Affects only modes not yet cached; a nonzero cached mode is returned without asking the reader
  // again.
  g_stopModeReader = reader;
}

int GetAssertStopMode() { return cachedStopMode(g_assertStopMode, L"AssertStopMode"); }
int GetErrorStopMode() { return cachedStopMode(g_errorStopMode, L"ErrorStopMode"); }

void StopModeStep(int mode) {
  if (mode == StopModeAlways || (mode == StopModeDebug && IsDebuggerPresent())) DebugBreak();
}

CException::~CException() {}
CInternalError::~CInternalError() {}
CMemoryException::~CMemoryException() {}
CLastErrorException::~CLastErrorException() {}

void RaiseInternalError(int kind, const wchar_t* function, const wchar_t* expression,
                        const wchar_t* sourceFile, int line, DWORD code) {
  (void)function;
  (void)expression;
  // Stops before the exception exists, while the failing call is still on the stack.
  StopModeStep(GetAssertStopMode());
  CInternalError* error;
  {
    // The guard covers only the construction; its block closes before the throw, so the Raising
    // mark is not held by this guard during unwinding.
    CErrorStateGuard guard(CErrorStateGuard::Raising);
    error = new CInternalError(sourceFile, line, kind, code);
  }
  // Thrown as a pointer, so a handler has to catch a pointer type.
  throw error;
}

void AssertionFailed(const char* function, const char* sourcePath, const wchar_t* wideSourcePath,
                     int line, DWORD code) {
  // Logged first, because the call below leaves by throwing and does not return.
  __android_log_print(ANDROID_LOG_ERROR, "tavimo native assert",
                      "Assertion false in function \"%s\" (%s:%d)", function, sourcePath, line);
  RaiseInternalError(InternalErrorAssertion, L"", L"", wideSourcePath, line, code);
}

void ThrowMemoryException() {
  CMemoryException* error;
  {
    CErrorStateGuard guard(CErrorStateGuard::Raising);
    // The class's own operator new takes a slot from a fixed pool, so reporting exhausted memory
    // does not need the heap.
    error = new CMemoryException();
  }
  throw error;
}

void RaiseLastError(int number) {
  StopModeStep(GetErrorStopMode());
  CLastErrorException* error;
  {
    CErrorStateGuard guard(CErrorStateGuard::Raising);
    error = new CLastErrorException(number);
  }
  throw error;
}

}  // namespace Zent

// SIGTRAP ends the process by default unless a debugger or a signal handler takes it.
void DebugBreak() { raise(SIGTRAP); }

// With FALSE here, StopModeDebug does not stop in StopModeStep; only StopModeAlways does.
BOOL IsDebuggerPresent() { return FALSE; }
