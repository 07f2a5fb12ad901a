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
    move(m_data, text, length);
    setLength(length);
  }
  void Replace(int position, int count, const WORD* text, int length) {
    int tail = m_length - position - count;
    int newLength = m_length - count + length;
    reserve(newLength);
    move(m_data + position + length, m_data + position + count, tail);
    move(m_data + position, text, length);
    setLength(newLength);
  }
  void Insert(int position, const WORD* text, int length) { Replace(position, 0, text, length); }
  // An ending cut or added is most edits: no symbols to move behind it.
  void Delete(int position, int count) {
    if (position + count == m_length) {
      setLength(position);
    } else {
      Replace(position, count, 0, 0);
    }
  }
  void Append(const WORD* text, int length) {
    if (m_length + length > m_capacity) {
      Replace(m_length, 0, text, length);
      return;
    }
    WORD* end = m_data + m_length;
    for (int i = 0; i < length; ++i) end[i] = text[i];
    setLength(m_length + length);
  }
  void AppendSymbol(WORD symbol) { Replace(m_length, 0, &symbol, 1); }
  // Cuts to length symbols (no longer than now).
  void Truncate(int length) {
    if (length < m_length) setLength(length);
  }

 private:
  // Moves n symbols, the two places possibly overlapping. The strings are a
  // few symbols long: a loop, not a library call, below a dozen.
  static void move(WORD* to, const WORD* from, int n) {
    if (n > 12) {
      std::memmove(to, from, n * 2);
    } else if (to < from) {
      for (int i = 0; i < n; ++i) to[i] = from[i];
    } else if (to > from) {
      for (int i = n - 1; i >= 0; --i) to[i] = from[i];
    }
  }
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
