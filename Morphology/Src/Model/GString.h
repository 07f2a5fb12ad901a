// Short symbol strings of the G-function machine: 16-bit symbols kept with a
// terminating zero, up to 20 of them without an allocation.
#ifndef MORPHOLOGY_GSTRING_H
#define MORPHOLOGY_GSTRING_H

#include <cstdlib>
#include <cstring>

#include "Exception.h"
#include "WinTypes.h"

namespace Morphology {

class CGString {
 public:
  enum { InlineSymbols = 20 };

  CGString() : m_data(m_inline), m_length(0), m_capacity(InlineSymbols) { m_inline[0] = 0; }
  CGString(const WORD* text, int length) : CGString() { Assign(text, length); }
  CGString(const CGString& other) : CGString() { Assign(other.m_data, other.m_length); }
  CGString& operator=(const CGString& other) {
    if (this != &other) Assign(other.m_data, other.m_length);
    return *this;
  }
  ~CGString() {
    if (m_data != m_inline) std::free(m_data);
  }

  int GetLength() const { return m_length; }
  bool IsEmpty() const { return m_length == 0; }
  const WORD* GetData() const { return m_data; }
  WORD operator[](int i) const { return m_data[i]; }
  bool operator==(const CGString& other) const {
    return m_length == other.m_length && std::memcmp(m_data, other.m_data, m_length * 2) == 0;
  }
  bool operator!=(const CGString& other) const { return !(*this == other); }

  void Assign(const WORD* text, int length) {
    reserve(length);
    if (length) std::memmove(m_data, text, length * 2);
    setLength(length);
  }
  void Replace(int position, int count, const WORD* text, int length) {
    int tail = m_length - position - count;
    int newLength = m_length - count + length;
    reserve(newLength);
    if (tail) std::memmove(m_data + position + length, m_data + position + count, tail * 2);
    if (length) std::memcpy(m_data + position, text, length * 2);
    setLength(newLength);
  }
  void Insert(int position, const WORD* text, int length) { Replace(position, 0, text, length); }
  void Delete(int position, int count) { Replace(position, count, 0, 0); }
  void Append(const WORD* text, int length) { Replace(m_length, 0, text, length); }
  void AppendSymbol(WORD symbol) { Replace(m_length, 0, &symbol, 1); }
  // Cuts to length symbols (no longer than now).
  void Truncate(int length) {
    if (length < m_length) setLength(length);
  }

 private:
  void setLength(int length) {
    m_length = length;
    m_data[length] = 0;
  }
  void reserve(int length) {
    if (length <= m_capacity) return;
    int capacity = length + length / 2;
    WORD* grown = static_cast<WORD*>(std::malloc((capacity + 1) * 2));
    if (!grown) Zent::ThrowMemoryException();
    std::memcpy(grown, m_data, (m_length + 1) * 2);
    if (m_data != m_inline) std::free(m_data);
    m_data = grown;
    m_capacity = capacity;
  }

  WORD m_inline[InlineSymbols + 1];
  WORD* m_data;
  int m_length;
  int m_capacity;
};

}  // namespace Morphology

#endif
