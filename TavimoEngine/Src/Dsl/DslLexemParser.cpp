#include "DslLexemParser.h"

#include "Assert.h"

namespace TavimoNamespace {

CLexemDescription::CLexemDescription(int tableChoice)
    : m_tableChoice(tableChoice), m_entries(0), m_entryCount(0), m_initialized(false) {}

int CLexemDescription::addPage() {
  const int index = m_pages.GetSize();
  ZENT_ASSERT(index < InvalidPage);
  m_pages.SetSize(index + 1);
  for (CCell& c : m_pages[index].cells) {
    c.terminal = NoTerminal;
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
    int page = 0;
    for (int k = 0; k < pattern.GetLength(); ++k) {
      const unsigned int c = static_cast<unsigned int>(pattern[k]);
      ZENT_ASSERT(c < 256);
      if (k + 1 == pattern.GetLength()) {
        m_pages[page].cells[c].terminal = static_cast<BYTE>(i);
      } else {
        if (m_pages[page].cells[c].next == 0) {
          const int created = addPage();
          m_pages[page].cells[c].next = static_cast<BYTE>(created);
        }
        page = m_pages[page].cells[c].next;
      }
    }
  }
  m_initialized = true;
}

WORD CLexemDescription::Start(unsigned int c) const {
  if (c >= 256) return Invalid();
  const CCell& first = cell(0, c);
  if (first.terminal == NoTerminal && first.next == 0) return Invalid();
  return MakePosition(0, c);
}

WORD CLexemDescription::Transition(WORD from, unsigned int c) const {
  if (c >= 256 || PageOf(from) == InvalidPage) return Invalid();
  const int next = cell(PageOf(from), CharOf(from)).next;
  if (next == 0) return Invalid();
  const CCell& target = cell(next, c);
  if (target.terminal == NoTerminal && target.next == 0) return Invalid();
  return MakePosition(next, c);
}

int CLexemDescription::Terminal(WORD position) const {
  if (PageOf(position) == InvalidPage) return NoTerminal;
  return cell(PageOf(position), CharOf(position)).terminal;
}

CUnicodeInputStream::CUnicodeInputStream(const wchar_t* text, int sizeInBytes)
    : m_text(text), m_length(0), m_position(0) {
  ZENT_ASSERT(sizeInBytes >= 0 && sizeInBytes % 4 == 0);
  m_length = sizeInBytes / 4;
}

void CUnicodeInputStream::clear() {
  m_pushback.RemoveAll();
  m_text = 0;
  m_length = 0;
  m_position = 0;
}

bool CUnicodeInputStream::Read(wchar_t& c) {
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

void CUnicodeInputStream::PutBack(wchar_t c) {
  m_pushback.Add(c);
  --m_position;
}

CLexemParser::CLexemParser(CUnicodeInputStream& stream, CLexemDescription& description)
    : m_stream(stream), m_description(description), m_contextMask(1) {
  m_description.Initialize();
}

// One character with carriage returns skipped and NUL and tab read as
// blanks; the end of the text is its own answer, not a character.
bool CLexemParser::readCharacter(wchar_t& c) {
  do {
    if (!m_stream.Read(c)) return false;
  } while (c == L'\r');
  if (c == 0 || c == L'\t') c = L' ';
  return true;
}

bool CLexemParser::readNormalized(wchar_t& c) {
  if (!readCharacter(c)) return false;
  if (c != L' ') return true;
  wchar_t following;
  while (readCharacter(following)) {
    if (following != L' ') {
      m_stream.PutBack(following);
      break;
    }
  }
  return true;
}

CLexem CLexemParser::NextLexem() {
  wchar_t c;
  if (!readNormalized(c)) return m_last = CLexem(LK_End, Zent::CUnicodeString());
  m_text.Empty();
  m_text += c;
  m_path.RemoveAll();
  WORD position = m_description.Start(static_cast<unsigned int>(c));
  if (position != CLexemDescription::Invalid()) {
    m_path.Add(position);
    wchar_t next;
    while (readNormalized(next)) {
      const WORD to = m_description.Transition(m_path.GetLast(), static_cast<unsigned int>(next));
      if (to == CLexemDescription::Invalid()) {
        m_stream.PutBack(next);
        break;
      }
      m_text += next;
      m_path.Add(to);
    }
    // Back off to the longest prefix that this context accepts.
    while (!m_path.IsEmpty()) {
      const int terminal = m_description.Terminal(m_path.GetLast());
      if (terminal != CLexemDescription::NoTerminal && (m_description.Entry(terminal).flags & m_contextMask))
        break;
      if (m_path.GetSize() == 1) {
        m_path.RemoveAll();
        break;
      }
      m_stream.PutBack(m_text[m_text.GetLength() - 1]);
      m_text.SetLength(m_text.GetLength() - 1);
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
    wchar_t next;
    while (readNormalized(next)) {
      if (m_description.CanStart(static_cast<unsigned int>(next))) {
        m_stream.PutBack(next);
        break;
      }
      m_text += next;
    }
    return m_last = CLexem(LK_Text, m_text);
  }
  return m_last = CLexem(static_cast<TLexemKind>(m_description.Entry(m_description.Terminal(position)).kind), m_text);
}

CLexem CLexemParser::NextTextLexem() {
  wchar_t c;
  if (!readNormalized(c)) return m_last = CLexem(LK_End, Zent::CUnicodeString());
  return m_last = CLexem(LK_Text, Zent::CUnicodeString(&c, 1));
}

}  // namespace TavimoNamespace
