// Calls from Java that the engine's Java face turns down: a null where a
// value is needed, a handle it did not hand out (or no longer knows), an
// index outside what it indexes. The text says what was refused, so that
// the Java caller reads the cause instead of a source position.
#ifndef JNICPPSUPPORT_REFUSAL_H
#define JNICPPSUPPORT_REFUSAL_H

#include <typeinfo>

#include "Exception.h"
#include "UnicodeString.h"

namespace JniCppSupport {

class CRefusedCall : public Zent::CException {
 public:
  explicit CRefusedCall(const Zent::CUnicodeString& what) : m_what(what) {}
  ~CRefusedCall() override;
  // "Refused: " and what was refused.
  Zent::CUnicodeString GetErrorText() const override;
  const Zent::CUnicodeString& GetWhat() const { return m_what; }

 private:
  Zent::CUnicodeString m_what;
};

[[noreturn]] void Refuse(const Zent::CUnicodeString& what);
// "a null <kind>", kind naming the Java value (String, list, CSimpleLangPair).
[[noreturn]] void RefuseNull(const char* kind);
// "<kind> handle 0x... is unknown or no longer valid".
[[noreturn]] void RefuseHandle(const char* kind, long long handle);
// "index i outside 0..count-1 of <what>" unless 0 <= index < count.
void RequireIndex(long long index, long long count, const char* what);

// The engine interface's own name (ICardDocument), for the texts above.
const char* InterfaceName(const std::type_info& type);

}  // namespace JniCppSupport

#endif
