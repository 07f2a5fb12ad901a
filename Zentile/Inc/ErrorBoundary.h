// Where the library's exceptions, thrown by pointer, stop and become a
// result. The boundary owns what it catches and deletes it, also when the
// handler raises another exception in its place, so that no caller writes
// a delete of its own.
#ifndef ZENTILE_ERRORBOUNDARY_H
#define ZENTILE_ERRORBOUNDARY_H

#include "Exception.h"
#include "FileException.h"

namespace Zent {

// Who hears of an exception that a boundary stops.
enum TErrorReport {
  ER_Quiet,          // nobody: the result says it
  ER_Report,         // the message log and the message handler (ReportException)
  ER_ReportButFiles  // the same, but file errors stay quiet: a missing or unreadable file is an answer
};

// ReportException as `report` asks.
inline void ReportStoppedError(CException& error, TErrorReport report) {
  if (report == ER_Quiet) return;
  if (report == ER_ReportButFiles && dynamic_cast<CFileException*>(&error)) return;
  ReportException(&error);
}

// Holds a caught exception and deletes it when it goes.
class CCaughtError {
 public:
  explicit CCaughtError(CException* error) : m_error(error) {}
  ~CCaughtError() { CException::Delete(m_error); }

 private:
  CCaughtError(const CCaughtError&);
  CCaughtError& operator=(const CCaughtError&);
  CException* m_error;
};

// Runs body(). An exception of type E that it throws and that stops(error)
// accepts is handed to onError(error) and deleted; one it does not accept
// goes on untouched. True when body ran through.
template <class E, class Body, class Stops, class OnError>
bool CatchErrorsIf(const Body& body, const Stops& stops, const OnError& onError) {
  try {
    body();
    return true;
  } catch (E* error) {
    if (!stops(*error)) throw;
    CCaughtError held(error);
    onError(*error);
  }
  return false;
}

// Runs body(); an exception of type E (every library exception by default)
// is handed to onError(error) and deleted. True when body ran through.
template <class E = CException, class Body, class OnError>
bool CatchErrorsWith(const Body& body, const OnError& onError) {
  return CatchErrorsIf<E>(body, [](E&) { return true; }, onError);
}

// Runs body(); an exception of type E is reported as asked and deleted.
// True when body ran through.
template <class E = CException, class Body>
bool CatchErrors(const Body& body, TErrorReport report = ER_Quiet) {
  return CatchErrorsWith<E>(body, [report](E& error) { ReportStoppedError(error, report); });
}

// Runs body() where no exception may pass (a callback called from C, a
// diagnostic): a library exception is deleted, any other dropped. True when
// body ran through.
template <class Body>
bool CatchEverything(const Body& body) {
  bool ran = false;
  try {
    ran = CatchErrors(body);
  } catch (...) {
  }
  return ran;
}

// Runs body(), a read; false when it met the end of the file. Every other
// error goes on.
template <class Body>
bool StopAtEndOfFile(const Body& body) {
  return CatchErrorsIf<CFileException>(
      body, [](CFileException& error) { return error.GetCause() == CFileException::EndOfFile; },
      [](CFileException&) {});
}

// body()'s value, or onError(error)'s when a library exception stopped it.
template <class Body, class OnError>
auto ResultOr(const Body& body, const OnError& onError) -> decltype(body()) {
  try {
    return body();
  } catch (CException* error) {
    CCaughtError held(error);
    return onError(*error);
  }
}

// body()'s value, or `fallback` when a library exception stopped it (reported
// as asked).
template <class R, class Body>
R ResultOf(const Body& body, R fallback, TErrorReport report = ER_Quiet) {
  return ResultOr([&]() -> R { return body(); },
                  [&](CException& error) {
                    ReportStoppedError(error, report);
                    return fallback;
                  });
}

// The same, but a check error's result is checkResult(error): the damage a
// file's checks found has its own answer.
template <class R, class Body, class CheckResult>
R ResultOf(const Body& body, R fallback, TErrorReport report, const CheckResult& checkResult) {
  return ResultOr([&]() -> R { return body(); },
                  [&](CException& error) {
                    R result = fallback;
                    if (CCheckException* check = dynamic_cast<CCheckException*>(&error)) result = checkResult(*check);
                    ReportStoppedError(error, report);
                    return result;
                  });
}

}  // namespace Zent

#endif
