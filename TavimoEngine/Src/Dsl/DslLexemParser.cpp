/*
 * Compiles a table of patterns into a tree of 256-cell pages and cuts text into lexemes by walking
 * it. Page 0 holds the first characters, and each further character of a pattern leads to another
 * page. The parser reads ahead as far as the tree allows, then puts characters back until it
 * stands on an entry that the context mask accepts; failing that, it gathers plain text. Reading
 * drops carriage returns and merges runs of blanks, so patterns are matched against normalised
 * text.
 */
#include "DslLexemParser.h"

#include "Assert.h"

namespace TavimoNamespace {

CLexemDescription::CLexemDescription(int tableChoice)
    : m_tableChoice(tableChoice), m_entries(0), m_entryCount(0), m_initialized(false) {}

int CLexemDescription::addPage() {
  const int index = m_pages.GetSize();
  // Page numbers are kept in one byte and 255 marks an invalid position, so the last usable page
  // is 254.
  ZENT_ASSERT(index < InvalidPage);
  m_pages.SetSize(index + 1);
  for (CCell& c : m_pages[index].cells) {
    c.terminal = NoTerminal;
    // Zero can mean no next page because page 0 is the root and no cell leads back to it.
    c.next = 0;
  }
  return index;
}

void CLexemDescription::Initialize() {
  if (m_initialized) return;
  ZENT_ASSERT(m_tableChoice == LT_Full || m_tableChoice == LT_Card);
  if (m_tableChoice == LT_Full) {
    m_entries = GetFullLexemTable();
    m_entryCount = FullLexemTableSize;
  } else {
    m_entries = GetCardLexemTable();
    m_entryCount = CardLexemTableSize;
  }
  m_pages.RemoveAll();
  m_pages.reallocateBuffer(9);
  addPage();
  for (int i = 0; i < m_entryCount; ++i) {
    const Zent::CUnicodeString& pattern = m_entries[i].text;
    if (pattern.IsEmpty()) continue;
    // Patterns with a common beginning share its pages. For "ab", cell a of page 0 leads to a new
    // page, whose cell b gets the entry index as terminal. Of two entries with the same text, the
    // later one stays.
    int page = 0;
    for (int k = 0; k < pattern.GetLength(); ++k) {
      const unsigned int c = static_cast<unsigned int>(pattern[k]);
      ZENT_ASSERT(c < 256);
      if (k + 1 == pattern.GetLength()) {
        m_pages[page].cells[c].terminal = static_cast<BYTE>(i);
      } else {
        if (m_pages[page].cells[c].next == 0) {
          // addPage resizes the page array, so the cell is addressed only after it returns.
          const int created = addPage();
          m_pages[page].cells[c].next = static_cast<BYTE>(created);
        }
        page = m_pages[page].cells[c].next;
      }
    }
  }
  m_initialized = true;
}

CUnicodeInputStream::CUnicodeInputStream(const wchar_t* text, int sizeInBytes)
    : m_text(text), m_length(0), m_position(0) {
  ZENT_ASSERT(sizeInBytes >= 0 && sizeInBytes % 4 == 0);
  m_length = sizeInBytes / 4;
}

// Leaves a stream that reads as ended. The text belongs to the caller and is only let go of.
void CUnicodeInputStream::clear() {
  m_pushback.RemoveAll();
  m_text = 0;
  m_length = 0;
  m_position = 0;
}

// Until SetContextMask is called, only entries with the lowest flag bit set are accepted.
CLexemParser::CLexemParser(CUnicodeInputStream& stream, CLexemDescription& description)
    : m_stream(stream), m_description(description), m_contextMask(1) {
  m_description.Initialize();
}

namespace {

// What reading turns into a blank or drops: the run a blank swallows.
bool isBlankOrDropped(wchar_t c) { return c == L' ' || c == L'\t' || c == 0 || c == L'\r'; }

}  // namespace

// A run of blanks, tabs, NULs and carriage returns that starts with a blank comes out as one
// blank. A line feed ends the run and is kept.
bool CLexemParser::readNormalized(wchar_t& c) {
  if (!readCharacter(c)) return false;
  if (c != L' ') return true;
  int available = 0;
  if (const wchar_t* unread = m_stream.Unread(available)) {
    // Nothing put back: the run is skipped where it lies.
    int n = 0;
    while (n < available && isBlankOrDropped(unread[n])) ++n;
    m_stream.Skip(n);
    return true;
  }
  wchar_t following;
  // With characters put back, the run may go from them into the text, so it is read one by one and
  // the first character beyond it is returned to the stream.
  while (readCharacter(following)) {
    if (following != L' ') {
      m_stream.PutBack(following);
      break;
    }
  }
  return true;
}

bool CLexemParser::peekNormalized(wchar_t& c) {
  // What is put back was read normalised already.
  if (m_stream.HasPutBack()) {
    c = m_stream.LastPutBack();
    return true;
  }
  int available = 0;
  const wchar_t* unread = m_stream.Unread(available);
  int n = 0;
  while (n < available && unread[n] == L'\r') ++n;
  // Carriage returns are dropped whenever they are read: now is as good.
  m_stream.Skip(n);
  if (n == available) return false;
  c = unread[n];
  if (c == 0 || c == L'\t') c = L' ';
  return true;
}

const CLexem& CLexemParser::NextLexem() {
  Zent::CUnicodeString& text = m_last.text;
  wchar_t c;
  if (!readNormalized(c)) {
    m_last.kind = LK_End;
    text.Empty();
    return m_last;
  }
  // Emptied and refilled inline: the buffer of the last lexeme serves again.
  text.Empty();
  text.AppendChar(c);
  m_path.RemoveAll();
  WORD position = m_description.Start(static_cast<unsigned int>(c));
  if (position != CLexemDescription::Invalid()) {
    m_path.Add(position);
    wchar_t next;
    while (peekNormalized(next)) {
      // The walk ignores the context mask and goes past shorter entries; the mask is applied only
      // when backing off.
      const WORD to = m_description.Transition(m_path.GetLast(), static_cast<unsigned int>(next));
      if (to == CLexemDescription::Invalid()) break;
      readNormalized(next);
      text += next;
      m_path.Add(to);
    }
    // Back off to the longest prefix that this context accepts.
    while (!m_path.IsEmpty()) {
      const int terminal = m_description.Terminal(m_path.GetLast());
      if (terminal != CLexemDescription::NoTerminal && (m_description.Entry(terminal).flags & m_contextMask))
        break;
      // The first character is never put back, so each call that is not at the end consumes
      // something and the caller's loop cannot stall.
      if (m_path.GetSize() == 1) {
        m_path.RemoveAll();
        break;
      }
      // Characters go back last one first, so they are read again in their old order. If "ab" is
      // an accepted entry, "abcd" another and the text "abcx", the walk stops at "abc", puts c
      // back and returns "ab".
      m_stream.PutBack(text[text.GetLength() - 1]);
      text.SetLength(text.GetLength() - 1);
      m_path.SetSize(m_path.GetSize() - 1);
    }
    if (m_path.IsEmpty()) {
      // Only the first character is kept, as text.
      position = CLexemDescription::Invalid();
    } else {
      position = m_path.GetLast();
    }
  }
  if (position == CLexemDescription::Invalid()) {
    for (;;) {
      // Runs that reading leaves as they are go in at once, from where they
      // lie; the character after a run is read the slow way.
      int available = 0;
      // Unread gives 0 while put-back characters wait; these have to be taken first, one at a
      // time.
      if (const wchar_t* unread = m_stream.Unread(available)) {
        int n = 0;
        while (n < available && m_description.IsPlainText(static_cast<unsigned int>(unread[n]))) ++n;
        if (n > 0) {
          text.Append(unread, n);
          m_stream.Skip(n);
        }
      }
      wchar_t next;
      // CanStart ignores the mask, so text also stops before a character whose entries this
      // context refuses. The next call returns that character as text, so one stretch of text may
      // arrive as several lexemes.
      if (!peekNormalized(next) || m_description.CanStart(static_cast<unsigned int>(next))) break;
      readNormalized(next);
      text += next;
    }
    m_last.kind = LK_Text;
    return m_last;
  }
  m_last.kind = static_cast<TLexemKind>(m_description.Entry(m_description.Terminal(position)).kind);
  return m_last;
}

// The table is not consulted, so a character that would begin an entry comes as text. The card
// reader uses this for the character after an escape.
const CLexem& CLexemParser::NextTextLexem() {
  wchar_t c;
  if (!readNormalized(c)) {
    m_last.kind = LK_End;
    m_last.text.Empty();
    return m_last;
  }
  m_last.kind = LK_Text;
  m_last.text.Empty();
  m_last.text.AppendChar(c);
  return m_last;
}

}  // namespace TavimoNamespace
