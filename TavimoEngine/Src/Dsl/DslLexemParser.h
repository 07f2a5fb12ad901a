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
  WORD Start(unsigned int c) const {
    if (c >= 256) return Invalid();
    const CCell& first = cell(0, c);
    if (first.terminal == NoTerminal && first.next == 0) return Invalid();
    return MakePosition(0, c);
  }
  // Whether c can begin an entry of the table, whatever its mask.
  bool CanStart(unsigned int c) const { return Start(c) != Invalid(); }
  // Whether c goes into a text lexeme as it stands: it begins no entry and
  // reading neither drops it nor turns it into a blank.
  bool IsPlainText(unsigned int c) const {
    if (c >= 256) return true;
    if (c == L'\r' || c == 0 || c == L'\t') return false;
    const CCell& first = cell(0, c);
    return first.terminal == NoTerminal && first.next == 0;
  }
  WORD Transition(WORD from, unsigned int c) const {
    if (c >= 256 || PageOf(from) == InvalidPage) return Invalid();
    const int next = cell(PageOf(from), CharOf(from)).next;
    if (next == 0) return Invalid();
    const CCell& target = cell(next, c);
    if (target.terminal == NoTerminal && target.next == 0) return Invalid();
    return MakePosition(next, c);
  }
  // The entry that ends at the position, or NoTerminal.
  int Terminal(WORD position) const {
    if (PageOf(position) == InvalidPage) return NoTerminal;
    return cell(PageOf(position), CharOf(position)).terminal;
  }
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
  bool Read(wchar_t& c) {
    if (!m_pushback.IsEmpty()) {
      c = m_pushback.GetLast();
      m_pushback.SetSize(m_pushback.GetSize() - 1);
      ++m_position;
      return true;
    }
    if (m_position >= m_length) return false;
    c = m_text[m_position++];
    return true;
  }
  // Read again first, the last one put back first.
  void PutBack(wchar_t c) {
    m_pushback.Add(c);
    --m_position;
  }
  bool HasPutBack() const { return !m_pushback.IsEmpty(); }
  wchar_t LastPutBack() const { return m_pushback.GetLast(); }
  int Position() const { return m_position; }
  // The characters not read yet, where they lie, when none was put back
  // (0 otherwise); Skip reads count of them at once.
  const wchar_t* Unread(int& count) const {
    if (!m_pushback.IsEmpty()) return 0;
    count = m_length - m_position;
    return m_text + m_position;
  }
  void Skip(int count) { m_position += count; }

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
  // The lexeme stays valid until the next call.
  const CLexem& NextLexem();
  // One character as text (a run of blanks as one blank), or the end.
  const CLexem& NextTextLexem();

 private:
  bool readNormalized(wchar_t& c);
  // The character readNormalized gives next, left to be read.
  bool peekNormalized(wchar_t& c);
  // One character with carriage returns skipped and NUL and tab read as
  // blanks; the end of the text is its own answer, not a character.
  bool readCharacter(wchar_t& c) {
    do {
      if (!m_stream.Read(c)) return false;
    } while (c == L'\r');
    if (c == 0 || c == L'\t') c = L' ';
    return true;
  }

  CUnicodeInputStream& m_stream;
  CLexemDescription& m_description;
  Zent::CArray<WORD> m_path;
  unsigned int m_contextMask;
  CLexem m_last;  // also the lexeme being built: its buffer serves again
};

}  // namespace TavimoNamespace

#endif
