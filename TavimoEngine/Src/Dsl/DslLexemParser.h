// Cuts DSL article text into lexemes: the description tables compiled into a
// transition table, a character stream over text in memory and a parser that
// takes the longest match the current context accepts.
#ifndef TAVIMOENGINE_DSLLEXEMPARSER_H
#define TAVIMOENGINE_DSLLEXEMPARSER_H

#include "Array.h"
#include "LexemDescription.h"
#include "UnicodeString.h"
#include "WinTypes.h"

namespace TavimoNamespace {

enum { LT_Full = 0, LT_Card = 1 };

class CLexemDescription {
 public:
  explicit CLexemDescription(int tableChoice);
  // Compiles the chosen table; does nothing the second time.
  void Initialize();
  bool IsInitialized() const { return m_initialized; }

  enum { NoTerminal = 255, InvalidPage = 255 };
  // Positions: page in the low byte, character in the high byte.
  static WORD MakePosition(int page, unsigned int c) { return static_cast<WORD>(page | (c << 8)); }
  static int PageOf(WORD position) { return position & 0xFF; }
  static unsigned int CharOf(WORD position) { return position >> 8; }
  static WORD Invalid() { return MakePosition(InvalidPage, 0); }

  // The position of a first character, or the invalid one.
  WORD Start(unsigned int c) const;
  // Whether c can begin an entry of the table, whatever its mask.
  bool CanStart(unsigned int c) const { return Start(c) != Invalid(); }
  WORD Transition(WORD from, unsigned int c) const;
  // The entry that ends at the position, or NoTerminal.
  int Terminal(WORD position) const;
  const CLexemDescriptionEntry& Entry(int index) const { return m_entries[index]; }

 private:
  struct CCell {
    BYTE terminal;
    BYTE next;
  };
  struct CPage {
    CCell cells[256];
  };
  int addPage();
  const CCell& cell(int page, unsigned int c) const { return m_pages[page].cells[c]; }

  int m_tableChoice;
  Zent::CArray<CPage> m_pages;
  const CLexemDescriptionEntry* m_entries;
  int m_entryCount;
  bool m_initialized;
};

// Text in memory, read in place: the caller's text must outlive the stream.
class CUnicodeInputStream {
 public:
  // sizeInBytes must be a multiple of 4, one 32-bit character each.
  CUnicodeInputStream(const wchar_t* text, int sizeInBytes);
  ~CUnicodeInputStream() { clear(); }
  void clear();
  // False at the end of the text.
  bool Read(wchar_t& c);
  // Read again first, the last one put back first.
  void PutBack(wchar_t c);
  int Position() const { return m_position; }

 private:
  const wchar_t* m_text;
  int m_length;
  Zent::CArray<wchar_t> m_pushback;
  int m_position;
};

struct CLexem {
  TLexemKind kind;
  Zent::CUnicodeString text;
  CLexem() : kind(LK_None) {}
  CLexem(TLexemKind k, const Zent::CUnicodeString& t) : kind(k), text(t) {}
};

class CLexemParser {
 public:
  CLexemParser(CUnicodeInputStream& stream, CLexemDescription& description);
  void SetContextMask(unsigned int mask) { m_contextMask = mask; }
  unsigned int GetContextMask() const { return m_contextMask; }
  CLexem NextLexem();
  // One character as text (a run of blanks as one blank), or the end.
  CLexem NextTextLexem();

 private:
  bool readNormalized(wchar_t& c);
  bool readCharacter(wchar_t& c);

  CUnicodeInputStream& m_stream;
  CLexemDescription& m_description;
  Zent::CUnicodeString m_text;
  Zent::CArray<WORD> m_path;
  unsigned int m_contextMask;
  CLexem m_last;
};

}  // namespace TavimoNamespace

#endif
