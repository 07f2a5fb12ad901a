// Exceptions of the library. They are thrown by pointer; whoever catches a
// Zent::CException* owns it and must delete it (CException::Delete).
#ifndef ZENTILE_EXCEPTION_H
#define ZENTILE_EXCEPTION_H

#include <cstddef>

#include "Assert.h"
#include "MessageNames.h"
#include "UnicodeString.h"
#include "WinTypes.h"

namespace Zent {

class CException {
 public:
  virtual ~CException();

  // Destroys the exception; a null pointer does nothing.
  static void Delete(CException* exception) { delete exception; }
  void Delete() { delete this; }

  virtual CUnicodeString GetErrorText() const = 0;
  // Shows the text through the message display (style 0).
  virtual void Show();

 protected:
  CException() {}

 private:
  CException(const CException&);
  CException& operator=(const CException&);
};

// Raised by failed assertions and presumptions.
class CInternalError : public CException {
 public:
  CInternalError(const wchar_t* sourceFile, int line, int kind, DWORD code)
      : m_sourceFile(sourceFile), m_line(line), m_kind(kind), m_code(code) {}
  ~CInternalError() override;
  CUnicodeString GetErrorText() const override;
  // Style 4113; the answer Cancel ends the process.
  void Show() override;

  const wchar_t* GetSourceFile() const { return m_sourceFile; }
  int GetLine() const { return m_line; }
  int GetKind() const { return m_kind; }
  DWORD GetCode() const { return m_code; }

 private:
  const wchar_t* m_sourceFile;  // static text, not owned
  int m_line;
  int m_kind;
  DWORD m_code;
};

// Out of memory. Its objects live in the process-wide slot pool, not on a
// heap, so that an exhausted heap can still be reported.
class CMemoryException : public CException {
 public:
  CMemoryException() {}
  ~CMemoryException() override;
  // "Not enough memory!", built at load so that no allocation is needed.
  CUnicodeString GetErrorText() const override;

  static void* operator new(std::size_t size);
  static void operator delete(void* pointer);
};

// A system error number (errno).
class CLastErrorException : public CException {
 public:
  explicit CLastErrorException(int error) : m_error(error) {}
  ~CLastErrorException() override;
  CUnicodeString GetErrorText() const override;
  int GetError() const { return m_error; }

 private:
  int m_error;
};

// Bad data or a user-level failure, named by a message identifier. The text
// carries the parameters the raiser passed: a parameter passed as an empty
// string still adds its blank, one not passed adds nothing.
class CCheckException : public CException {
 public:
  explicit CCheckException(const CMessageName& message);
  CCheckException(const CMessageName& message, const CUnicodeString& p1);
  CCheckException(const CMessageName& message, const CUnicodeString& p1, const CUnicodeString& p2);
  CCheckException(const CMessageName& message, const CUnicodeString& p1, const CUnicodeString& p2,
                  const CUnicodeString& p3);
  ~CCheckException() override;
  CUnicodeString GetErrorText() const override;

  const CMessageName& GetMessage() const { return *m_message; }
  int GetParameterCount() const { return m_parameterCount; }
  const CUnicodeString& GetParameter(int index) const { return m_parameters[index]; }

 private:
  const CMessageName* m_message;
  CUnicodeString m_parameters[3];
  int m_parameterCount;
};

// Raise a CCheckException after the stop-mode step; pass only the
// parameters the message takes.
[[noreturn]] void RaiseCheckError(const CMessageName& message);
[[noreturn]] void RaiseCheckError(const CMessageName& message, const CUnicodeString& p1);
[[noreturn]] void RaiseCheckError(const CMessageName& message, const CUnicodeString& p1,
                                  const CUnicodeString& p2);
[[noreturn]] void RaiseCheckError(const CMessageName& message, const CUnicodeString& p1,
                                  const CUnicodeString& p2, const CUnicodeString& p3);

// Writes the text to the message log and hands the exception to the current
// message handler. The exception is not deleted.
void ReportException(CException* exception);

[[noreturn]] void ThrowMemoryException();
[[noreturn]] void RaiseLastError(int error);

}  // namespace Zent

#endif
