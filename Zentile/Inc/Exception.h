// Exceptions of the library. They are thrown by pointer; whoever catches a
// Zent::CException* owns it and must delete it (CException::Delete).
#ifndef ZENTILE_EXCEPTION_H
#define ZENTILE_EXCEPTION_H

#include <cstddef>

#include "Assert.h"
#include "WinTypes.h"

namespace Zent {

class CException {
 public:
  virtual ~CException();

  // Destroys the exception; a null pointer does nothing.
  static void Delete(CException* exception) { delete exception; }
  void Delete() { delete this; }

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

  static void* operator new(std::size_t size);
  static void operator delete(void* pointer);
};

// A system error number (errno).
class CLastErrorException : public CException {
 public:
  explicit CLastErrorException(int error) : m_error(error) {}
  ~CLastErrorException() override;
  int GetError() const { return m_error; }

 private:
  int m_error;
};

[[noreturn]] void ThrowMemoryException();
[[noreturn]] void RaiseLastError(int error);

}  // namespace Zent

#endif
