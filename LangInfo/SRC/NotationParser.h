// The parser of the letter notation, over any output that takes characters
// one at a time (Append(wchar_t)).
#ifndef LANGINFO_NOTATIONPARSER_H
#define LANGINFO_NOTATIONPARSER_H

#include "LangInfoAssert.h"
#include "Unicode.h"

namespace LangInfo {

inline bool IsNotationSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Token buffer with room for 100 bytes before it goes to the heap.
class CTokenBuffer {
 public:
  CTokenBuffer() : m_data(m_inline), m_capacity(sizeof(m_inline)) {}
  ~CTokenBuffer() {
    if (m_data != m_inline) delete[] m_data;
  }
  CTokenBuffer(const CTokenBuffer&) = delete;
  CTokenBuffer& operator=(const CTokenBuffer&) = delete;

  // Copies [begin, end) and a terminating NUL.
  const char* Assign(const char* begin, const char* end) {
    unsigned size = static_cast<unsigned>(end - begin);
    if (size + 1 > m_capacity) {
      if (m_data != m_inline) delete[] m_data;
      m_data = new char[size + 1];
      m_capacity = size + 1;
    }
    for (unsigned i = 0; i < size; ++i) m_data[i] = begin[i];
    m_data[size] = 0;
    return m_data;
  }

 private:
  char m_inline[101];
  char* m_data;
  unsigned m_capacity;
};

// Parses a notation text into out (which the caller has emptied); false on a
// token that is neither a name, a hexadecimal code nor (when allowed) a range.
template <class Output>
bool ParseNotation(const char* text, bool rangesAllowed, Output& out) {
  LANGINFO_ASSERT(text != 0, "parseNamesString", "LangInfo/SRC/Unicode", 705);
  CTokenBuffer buffer;
  const char* p = text;
  for (;;) {
    while (*p && IsNotationSpace(*p)) ++p;
    if (!*p) return true;
    const char* start = p;
    while (*p && !IsNotationSpace(*p)) ++p;
    const char* token = buffer.Assign(start, p);
    unsigned length = static_cast<unsigned>(p - start);
    DWORD code = 0;
    if (TryGetSymbol(token, code)) {
      if (code != 0) out.Append(static_cast<wchar_t>(code));
      continue;
    }
    if (!rangesAllowed) return false;
    if (length < 3 || token[0] != '(' || token[length - 1] != ')') return false;
    const char* semicolon = token + 1;
    while (*semicolon && *semicolon != ';') ++semicolon;
    if (*semicolon != ';') return false;
    DWORD first = 0, last = 0;
    if (!tryGetUnicodeCode(token + 1, semicolon, first)) return false;
    if (!tryGetUnicodeCode(semicolon + 1, token + length - 1, last)) return false;
    if (first > last) return false;
    for (DWORD c = first;; ++c) {
      if (c != 0) out.Append(static_cast<wchar_t>(c));
      if (c == last) break;
    }
  }
}

}  // namespace LangInfo

#endif
