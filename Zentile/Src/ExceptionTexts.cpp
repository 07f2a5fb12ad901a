// Texts and display of the exceptions, check errors and exception reports.
#include <cstdlib>
#include <cstring>

#include "Exception.h"
#include "MessageHandlers.h"
#include "MessageTexts.h"
#include "Singletons.h"

namespace Zent {

namespace {

// The table text when the library is started and the message has one,
// otherwise the compiled-in default.
CUnicodeString templateOf(const CMessageName& message, const CUnicodeString& fallback) {
  // The initialisation test comes first, so the message table is not asked before the library has
  // started and an early internal error still gets a text.
  if (GetResourceBase().IsInitialized() && HasMessageText(message)) return GetMessageText(message);
  return fallback;
}

}  // namespace

void CException::Show() {
  CUnicodeString text = GetErrorText();
  ShowMessage(text.GetText(), MB_OK);
}

CUnicodeString CInternalError::GetErrorText() const {
  // A null source file becomes an empty text, so the substitution has a valid string for the file
  // name.
  CUnicodeString file(m_sourceFile ? m_sourceFile : L"");
  CUnicodeString line = IntToString(m_line);
  // Only these two kinds show m_code. It is written in hexadecimal behind the prefix, so a code of
  // 16 appears as 0x10.
  if (m_kind == InternalErrorAssertionWithCode || m_kind == InternalErrorPresumptionWithCode) {
    CUnicodeString code = CUnicodeString(L"0x") + UIntToString(m_code, 16);
    return SubstParam(templateOf(MSG_INTERNAL_ERROR_WITH_CODE, GetInternalErrorWithCodeDefaultText()), file,
                      line, code);
  }
  return SubstParam(templateOf(MSG_INTERNAL_ERROR, GetInternalErrorDefaultText()), file, line);
}

void CInternalError::Show() {
  CUnicodeString text = GetErrorText();
  // Cancel ends the process here; after any other answer the caller goes on.
  if (ShowMessage(text.GetText(), MB_SYSTEMMODAL | MB_ICONERROR | MB_OKCANCEL) == IDCANCEL) abort();
}

CUnicodeString CMemoryException::GetErrorText() const { return GetNotEnoughMemoryText(); }

CUnicodeString CLastErrorException::GetErrorText() const {
  // Zero means no error was recorded, and strerror(0) would describe success, so the unknown-error
  // text is used instead.
  if (m_error == 0) return FormatMessageText(ERR_UNKNOWN_LAST_ERROR_TEXT, L"0");
  const char* text = strerror(m_error);
  if (!text || !*text) return FormatMessageText(ERR_UNKNOWN_LAST_ERROR_TEXT, UIntToString(static_cast<unsigned>(m_error), 16));
  return CUnicodeString(text, -1, CP_ACP);
}

// Only the address of the message is kept, and GetErrorText reads it later, so the message must
// outlive the exception. The parameters are stored in the object itself.
CCheckException::CCheckException(const CMessageName& message) : m_message(&message), m_parameterCount(0) {}

CCheckException::CCheckException(const CMessageName& message, const CUnicodeString& p1)
    : m_message(&message), m_parameterCount(1) {
  m_parameters[0] = p1;
}

CCheckException::CCheckException(const CMessageName& message, const CUnicodeString& p1, const CUnicodeString& p2)
    : m_message(&message), m_parameterCount(2) {
  m_parameters[0] = p1;
  m_parameters[1] = p2;
}

CCheckException::CCheckException(const CMessageName& message, const CUnicodeString& p1, const CUnicodeString& p2,
                                 const CUnicodeString& p3)
    : m_message(&message), m_parameterCount(3) {
  m_parameters[0] = p1;
  m_parameters[1] = p2;
  m_parameters[2] = p3;
}

CCheckException::~CCheckException() {}

CUnicodeString CCheckException::GetErrorText() const {
  // The constructors set the count to 0 through 3, so the default branch is the case of three
  // parameters.
  switch (m_parameterCount) {
    case 0: return GetMessageText(*m_message);
    case 1: return FormatMessageText(*m_message, m_parameters[0]);
    case 2: return FormatMessageText(*m_message, m_parameters[0], m_parameters[1]);
    default: return FormatMessageText(*m_message, m_parameters[0], m_parameters[1], m_parameters[2]);
  }
}

namespace {

// Common end of the RaiseCheckError overloads. The exception is thrown as a pointer to a heap
// object, so a handler must catch a pointer. With a count of 0 the parameters are not read and may
// be null.
[[noreturn]] void throwCheck(const CMessageName& message, const CUnicodeString* parameters, int count) {
  StopModeStep(GetErrorStopMode());
  CCheckException* error;
  {
    // The inner block ends the guard before the throw, so the raising state covers just the
    // building of the exception.
    CErrorStateGuard guard(CErrorStateGuard::Raising);
    switch (count) {
      case 0: error = new CCheckException(message); break;
      case 1: error = new CCheckException(message, parameters[0]); break;
      case 2: error = new CCheckException(message, parameters[0], parameters[1]); break;
      default: error = new CCheckException(message, parameters[0], parameters[1], parameters[2]); break;
    }
  }
  throw error;
}

}  // namespace

void RaiseCheckError(const CMessageName& message) { throwCheck(message, 0, 0); }

void RaiseCheckError(const CMessageName& message, const CUnicodeString& p1) { throwCheck(message, &p1, 1); }

void RaiseCheckError(const CMessageName& message, const CUnicodeString& p1, const CUnicodeString& p2) {
  // throwCheck takes consecutive strings, so the separate references are gathered into an array. A
  // single parameter needs none, because its address serves as an array of one.
  const CUnicodeString parameters[] = {p1, p2};
  throwCheck(message, parameters, 2);
}

void RaiseCheckError(const CMessageName& message, const CUnicodeString& p1, const CUnicodeString& p2,
                     const CUnicodeString& p3) {
  const CUnicodeString parameters[] = {p1, p2, p3};
  throwCheck(message, parameters, 3);
}

void ReportException(CException* exception) {
  // The lock is held through logging and display, so reports from several threads do not mix.
  // Logging comes first, which keeps the text even if the display ends the process.
  CCriticalSectionLock lock(GetMessageHandlerLock());
  CUnicodeString text = exception->GetErrorText();
  WriteToMessageLog(text.GetText());
  GetCurrentMessageHandler()->ShowException(exception);
}

}  // namespace Zent
