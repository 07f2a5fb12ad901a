// A small map from a character to chains of replacement rules (the digraphs,
// ligatures and ignorable characters of a collation language). Two array
// steps find a chain; a chain keeps the order in which its rules were added.
#ifndef COMMONENGINE_UNICODEMAP_H
#define COMMONENGINE_UNICODEMAP_H

#include "Array.h"
#include "UnicodeString.h"

enum { EK_Ligature = 1, EK_Ignorable = 2, EK_Letter = 3 };

struct CExpansion {
  int Next;                   // next rule of the same first character, -1 at the end
  Zent::CUnicodeString From;  // the sequence to replace
  Zent::CUnicodeString To;    // its replacement, may be empty
  int Kind;                   // EK_*
};

// The entry of the same number with its sequences held inline, for the inner
// loop of the comparison. Sequences are short (digraphs and ligatures): Add
// asserts that they fit.
struct CShortExpansion {
  enum { MaxLength = 8 };
  int Next;
  int Kind;
  int FromLength;
  int ToLength;
  wchar_t From[MaxLength];
  wchar_t To[MaxLength];
};

class CUnicodeMap {
 public:
  enum { NoEntry = 255, MaxPages = 255, MaxEntries = 255 };

  CUnicodeMap() {}

  // Appends a rule and links it at the end of the chain of From's first character.
  void Add(const Zent::CUnicodeString& from, const Zent::CUnicodeString& to, int kind);
  void RemoveAll();

  int GetCount() const { return m_entries.GetSize(); }
  bool IsEmpty() const { return m_entries.GetSize() == 0; }
  const CExpansion& GetAt(int i) const { return m_entries[i]; }
  const CShortExpansion& GetShortAt(int i) const { return m_short[i]; }

  // The first rule of c's chain, -1 when none. Only the low 16 bits of c
  // count; the caller's match on From rejects characters above U+FFFF.
  int GetFirst(unsigned int c) const {
    if (m_index.GetSize() == 0) return -1;
    unsigned page = m_index[(c >> 8) & 0xFF];
    if (page == NoEntry) return -1;
    unsigned head = m_index[page * 256 + (c & 0xFF)];
    return head == NoEntry ? -1 : static_cast<int>(head);
  }

 private:
  int newPage();
  void addShort(const CExpansion& e);

  Zent::CArray<unsigned char> m_index;  // page 0: high byte -> page; pages: low byte -> chain head
  Zent::CArray<CExpansion> m_entries;
  Zent::CArray<CShortExpansion> m_short;
};

#endif
