// The XML reader and writer of the settings document.
#include "XMLParser.h"

#include <cstdarg>
#include <cwchar>

#include "FileSystem.h"

namespace Zent {

// Intrusive lists

CListNodeBase::~CListNodeBase() { Unlink(); }

// A null neighbour means the node was at that end, so the list's own end pointer moves instead. A
// node in no list is left alone, and nothing is deleted here.
void CListNodeBase::Unlink() {
  if (!m_list) return;
  if (m_previous) m_previous->m_next = m_next; else m_list->m_first = m_next;
  if (m_next) m_next->m_previous = m_previous; else m_list->m_last = m_previous;
  m_list = 0;
  m_previous = m_next = 0;
}

CListBase::~CListBase() { Clear(); }

// Unlink comes first so that a node can move here from another list. It must also run before
// m_last is read: a node that is already the tail would otherwise become its own predecessor.
void CListBase::AddTail(CListNodeBase* node) {
  ZENT_ASSERT(node != 0);
  node->Unlink();
  node->m_list = this;
  node->m_previous = m_last;
  node->m_next = 0;
  if (m_last) m_last->m_next = node; else m_first = node;
  m_last = node;
}

void CListBase::Clear() {
  while (m_first) delete m_first;  // the node unlinks itself
}

int CListBase::GetNodeCount() const {
  int n = 0;
  for (CListNodeBase* p = m_first; p; p = p->GetNextNode()) ++n;
  return n;
}

// Elements

namespace {

bool isXmlSpace(wchar_t c) { return c == L' ' || c == L'\r' || c == L'\n' || c == L'\t'; }

bool isNameDelimiter(wchar_t c) { return isXmlSpace(c) || c == L'>' || c == L'/' || c == L'<' || c == L'='; }

// A lone half of a surrogate pair has no UTF-16 form of its own: written as
// it is, the file would not read back.
bool isSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDFFF; }

int hexValue(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// "_xHHHH_" at position i: the character, else -1.
int nameEscapeAt(const wchar_t* s, int length, int i) {
  // The escape takes seven characters, so the length test has to come before any fixed position is
  // read. For "_x0020_" the digits 0, 0, 2, 0 give 32.
  if (i + 7 > length || s[i] != L'_' || s[i + 1] != L'x' || s[i + 6] != L'_') return -1;
  int v = 0;
  for (int k = 2; k < 6; ++k) {
    int h = hexValue(s[i + k]);
    if (h < 0) return -1;
    v = v * 16 + h;
  }
  return v;
}

// Fills the digits from the right, lowest four bits first, in the form nameEscapeAt reads. The
// buffer has no terminator, hence the explicit length.
void appendNameEscape(CUnicodeString& out, wchar_t c) {
  wchar_t buffer[8];
  static const wchar_t digits[] = L"0123456789ABCDEF";
  unsigned v = static_cast<unsigned>(c);
  buffer[0] = L'_';
  buffer[1] = L'x';
  for (int k = 0; k < 4; ++k) buffer[5 - k] = digits[(v >> (4 * k)) & 15];
  buffer[6] = L'_';
  out.Append(buffer, 7);
}

void appendCharReference(CUnicodeString& out, wchar_t c) {
  out += L"&#";
  out += UIntToString(static_cast<unsigned>(c));
  out += L';';
}

// An underscore is escaped only where it would start text that reads as an escape, which
// DecodeName would otherwise change: the name "_x0041_" is written "_x005F_x0041_" and comes back
// whole. A leading '!' or '?' would make readTag skip the tag.
bool nameNeedsEscape(const wchar_t* s, int n, int i) {
  wchar_t c = s[i];
  return isNameDelimiter(c) || c < 0x20 || isSurrogate(c) || (i == 0 && (c == L'!' || c == L'?')) ||
         (c == L'_' && nameEscapeAt(s, n, i) >= 0);
}

}  // namespace

CXMLNode::CXMLNode(const CUnicodeString& name) : m_name(name), m_line(0) { ZENT_ASSERT(!name.IsEmpty()); }

CXMLNode::CXMLNode(const CUnicodeString& name, int line) : m_name(name), m_line(line) {
  ZENT_ASSERT(!name.IsEmpty());
}

CUnicodeString CXMLNode::GetLabel() const {
  CUnicodeString label = L"Node '" + m_name + L"'";
  return m_line > 0 ? L"Line " + IntToString(m_line) + L" " + label : label;
}

CXMLNode::~CXMLNode() {}

// Text pieces separated by child elements are joined with CRLF: "a", a child, then "c" gives "a",
// CRLF, "c". Empty pieces, such as trimmed indentation, add no line break.
void CXMLNode::AppendText(const CUnicodeString& piece) {
  if (piece.IsEmpty()) return;
  if (!m_text.IsEmpty()) m_text += L"\r\n";
  m_text += piece;
}

const CUnicodeString& CXMLNode::AttributeName(int index) const {
  ZENT_ASSERT(index >= 0 && index < m_attributes.GetSize());
  return m_attributes[index].Name;
}

const CUnicodeString& CXMLNode::AttributeValue(int index) const {
  ZENT_ASSERT(index >= 0 && index < m_attributes.GetSize());
  return m_attributes[index].Value;
}

int CXMLNode::FindAttributeIndex(const CUnicodeString& name) const {
  ZENT_ASSERT(!name.IsEmpty());
  for (int i = 0; i < m_attributes.GetSize(); ++i)
    if (m_attributes[i].Name.CompareNoCase(name) == 0) return i;
  return -1;
}

bool CXMLNode::GetAttribute(const CUnicodeString& name, CUnicodeString& value) const {
  int i = FindAttributeIndex(name);
  if (i < 0) return false;
  value = m_attributes[i].Value;
  return true;
}

// Names match without regard to case, so setting "ID" after "Id" replaces the value and keeps the
// first spelling and position.
void CXMLNode::SetAttribute(const CUnicodeString& name, const CUnicodeString& value) {
  ZENT_ASSERT(!name.IsEmpty());
  int i = FindAttributeIndex(name);
  if (i >= 0) {
    m_attributes[i].Value = value;
    return;
  }
  CXMLAttribute attribute;
  attribute.Name = name;
  attribute.Value = value;
  m_attributes.Add(attribute);
}

CXMLNode* CXMLNode::FindChild(const CUnicodeString& name) const {
  ZENT_ASSERT(!name.IsEmpty());
  for (CXMLNode* child = GetFirstChild(); child; child = child->GetNextSibling())
    if (child->m_name.CompareNoCase(name) == 0) return child;
  return 0;
}

CXMLNode* CXMLNode::AddChild(const CUnicodeString& name, const CUnicodeString& text) {
  CXMLNode* child = new CXMLNode(name);
  if (!text.IsEmpty()) child->m_text = text;
  AppendChild(child);
  return child;
}

// Gives null at the first part not found; a path without parts gives this node itself.
CXMLNode* CXMLNode::FindDescendant(const CUnicodeString& path) {
  CArray<CUnicodeString> parts;
  Split(path, parts);
  CXMLNode* node = this;
  for (int i = 0; i < parts.GetSize() && node; ++i) node = node->FindChild(parts[i]);
  return node;
}

// Children that exist are reused and the rest created, so a second call with the same path ends at
// the same node.
CXMLNode* CXMLNode::AddDescendants(const CUnicodeString& path) {
  CArray<CUnicodeString> parts;
  Split(path, parts);
  CXMLNode* node = this;
  for (int i = 0; i < parts.GetSize(); ++i) {
    CXMLNode* child = node->FindChild(parts[i]);
    node = child ? child : node->AddChild(parts[i]);
    ZENT_ASSERT(node != 0);
  }
  return node;
}

void CXMLNode::Delete() { delete this; }  // the destructor unlinks it

CXMLParserException::~CXMLParserException() {}

// The document

CXMLParser::~CXMLParser() { delete m_root; }

CXMLNode* CXMLParser::RootNode() const {
  ZENT_ASSERT(m_root != 0);
  return m_root;
}

void CXMLParser::NewDocument() {
  delete m_root;
  // Clearing m_root before the allocation keeps the destructor from deleting the old tree a second
  // time if new throws.
  m_root = 0;
  m_root = new CXMLNode(L"XMLROOT");
}

// Works like an assertion: it returns when condition is true and throws when it is false. The
// exception is a heap object thrown by pointer, so handlers have to catch a pointer.
void CXMLParser::ThrowNodeError(bool condition, const CXMLNode* node, const wchar_t* format, ...) {
  if (condition) return;
  va_list arguments;
  va_start(arguments, format);
  CUnicodeString message;
  message.FormatV(format, arguments);
  va_end(arguments);
  throw new CXMLParserException(node->GetLabel() + L": " + message);
}

// Does not return, and callers rely on that when they go on to index m_text. The message names the
// line of m_position, which is why some callers advance to the end before failing.
void CXMLParser::fail(const wchar_t* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  CUnicodeString message;
  message.FormatV(format, arguments);
  va_end(arguments);
  throw new CXMLParserException(L"Line " + IntToString(m_line) + L": " + message);
}

void CXMLParser::failMissing(wchar_t c) {
  throw new CXMLParserException(L"Line " + IntToString(m_line) + L": Missing '" + CUnicodeString(c, 1) + L"'.");
}

// Steps one character at a time to keep m_line in step with m_position; LF alone is counted, so
// CRLF is one line. The end is not checked: count characters must remain.
void CXMLParser::advance(int count) {
  for (int end = m_position + count; m_position < end; ++m_position)
    if (m_text[m_position] == L'\n') ++m_line;
}

void CXMLParser::skipWhiteSpace() {
  while (!atEnd() && isXmlSpace(m_text[m_position])) advance(1);
}

void CXMLParser::skipWhiteSpaceRequired() {
  skipWhiteSpace();
  if (atEnd()) fail(L"Unexpected end of XML.");
}

void CXMLParser::expect(wchar_t c) {
  skipWhiteSpaceRequired();
  if (m_text[m_position] != c) failMissing(c);
  advance(1);
}

CUnicodeString CXMLParser::pooled(const CUnicodeString& name) {
  CUnicodeString* shared = m_names.Find(name);
  if (shared) return *shared;
  m_names.Set(name, name);
  return name;
}

// The end is found in the raw text and decoding comes after, so an escaped space or '=' can be
// part of a name.
CUnicodeString CXMLParser::readName() {
  skipWhiteSpaceRequired();
  int start = m_position;
  while (!atEnd() && !isNameDelimiter(m_text[m_position])) ++m_position;  // no LF in a name
  if (m_position == start) fail(L"Empty identifier.");
  return pooled(DecodeName(CUnicodeString(m_text + start, m_position - start)));
}

void CXMLParser::skipPast(const wchar_t* terminator) {
  int n = static_cast<int>(wcslen(terminator));
  for (int i = m_position; i + n <= m_length; ++i) {
    if (wcsncmp(m_text + i, terminator, n) == 0) {
      advance(i + n - m_position);
      return;
    }
  }
  throw new CXMLParserException(L"Line " + IntToString(m_line) + L": Missing '" + terminator + L"'.");
}

// Trims (when asked) and decodes the predefined entities and character
// references; anything else that starts with '&' stays as it is.
CUnicodeString CXMLParser::decode(const wchar_t* text, int length, bool trim) {
  // Trimming looks at the raw text, before references are decoded, so white space that EscapeText
  // wrote as a character reference is kept while plain indentation goes.
  int start = 0, end = length;
  if (trim) {
    while (start < end && isXmlSpace(text[start])) ++start;
    while (end > start && isXmlSpace(text[end - 1])) --end;
  }
  const wchar_t* amp = 0;
  for (int i = start; i < end; ++i)
    if (text[i] == L'&') { amp = text + i; break; }
  if (!amp) return CUnicodeString(text + start, end - start);
  CUnicodeString out;
  out.Reserve(end - start);
  int i = start;
  while (i < end) {
    wchar_t c = text[i];
    if (c != L'&') {
      int run = i;
      while (run < end && text[run] != L'&') ++run;
      out.Append(text + i, run - i);
      i = run;
      continue;
    }
    // At most 12 characters may stand between '&' and ';', so a stray '&' in long text costs
    // little. With no ';' in reach the '&' is copied and reading goes on behind it.
    int semicolon = i + 1;
    while (semicolon < end && semicolon - i <= 12 && text[semicolon] != L';') ++semicolon;
    if (semicolon >= end || text[semicolon] != L';') {
      out += c;
      ++i;
      continue;
    }
    CUnicodeString entity(text + i + 1, semicolon - i - 1);
    long value = -1;
    if (entity == L"amp") value = L'&';
    else if (entity == L"lt") value = L'<';
    else if (entity == L"gt") value = L'>';
    else if (entity == L"quot") value = L'"';
    else if (entity == L"apos") value = L'\'';
    else if (entity.GetLength() >= 2 && entity[0] == L'#') {
      bool hex = entity[1] == L'x';
      int k = hex ? 2 : 1;
      long v = 0;
      bool ok = k < entity.GetLength();
      for (; ok && k < entity.GetLength(); ++k) {
        int d = hex ? hexValue(entity[k]) : (entity[k] >= L'0' && entity[k] <= L'9' ? entity[k] - L'0' : -1);
        // v is tested before it is multiplied, so it cannot overflow however many digits follow.
        // For "#x41" it becomes 4, then 4 * 16 + 1 = 65.
        if (d < 0 || v > 0x10FFFF) ok = false; else v = v * (hex ? 16 : 10) + d;
      }
      // Halves of surrogate pairs too: the writer refers to lone ones so.
      if (ok && v > 0 && v <= 0x10FFFF) value = v;
    }
    if (value < 0) {
      out += c;
      ++i;
      continue;
    }
    out += static_cast<wchar_t>(value);
    i = semicolon + 1;
  }
  return out;
}

// Each round gives the text before the next '<' to m_current, then lets readTag handle the tag and
// move m_current. Text outside the elements goes to the root node. m_text points into held, so it
// is of use only during this call.
void CXMLParser::ParseDocument(const CUnicodeString& text) {
  NewDocument();
  m_names.DeleteAll();
  CUnicodeString held(text);  // keeps the buffer alive while we index it
  m_text = held.GetText();
  m_length = held.GetLength();
  m_position = 0;
  m_line = 1;
  m_current = m_root;
  m_depth = 0;
  skipWhiteSpace();
  while (!atEnd()) {
    int open = m_position;
    while (open < m_length && m_text[open] != L'<') ++open;
    if (open >= m_length) {
      advance(m_length - m_position);
      failMissing(L'<');
    }
    m_current->AppendText(decode(m_text + m_position, open - m_position, true));
    advance(open - m_position + 1);
    skipWhiteSpaceRequired();
    readTag();
    skipWhiteSpace();
  }
  if (m_current != m_root) fail(L"Unexpected end of XML.");
  m_current = 0;
  m_text = 0;
}

// Called with m_position on the first character behind '<', white space skipped. A closing tag
// moves m_current to its parent, an opening tag moves it to the new node, and an empty element
// leaves it where it was.
void CXMLParser::readTag() {
  wchar_t c = m_text[m_position];
  if (c == L'/') {
    if (m_current == m_root) fail(L"Unexpected closing tag.");
    advance(1);
    CUnicodeString name = readName();
    if (name != m_current->GetName()) fail(L"Opening and closing tags names do not match.");
    expect(L'>');
    m_current = m_current->GetParent();
    --m_depth;
    return;
  }
  if (c == L'?') {
    skipPast(L">");
    return;
  }
  if (c == L'!') {
    // The first search passes the opening dashes and the second starts behind them, so they cannot
    // count as part of the end mark.
    skipPast(L"--");
    skipPast(L"-->");
    return;
  }
  if (m_depth >= MaxDepth) fail(L"Elements nested too deeply.");
  int line = m_line;
  CUnicodeString name = readName();
  CXMLNode* node = new CXMLNode(name, line);
  // The node joins the tree before its attributes are read, so it is not lost if a later step
  // throws.
  m_current->AppendChild(node);
  for (;;) {
    skipWhiteSpaceRequired();
    c = m_text[m_position];
    if (c == L'/') {
      advance(1);
      expect(L'>');
      return;
    }
    if (c == L'>') {
      advance(1);
      m_current = node;
      ++m_depth;
      return;
    }
    if (node->GetAttributeCount() >= MaxAttributes) fail(L"Too many attributes.");
    CUnicodeString attribute = readName();
    expect(L'=');
    skipWhiteSpaceRequired();
    wchar_t quote = m_text[m_position];
    if (quote != L'"' && quote != L'\'') failMissing(L'\'');
    int start = m_position + 1;
    int end = start;
    while (end < m_length && m_text[end] != quote) ++end;
    if (end >= m_length) {
      advance(m_length - m_position);
      fail(L"Unexpected end of XML.");
    }
    // The closing quote was looked for in the raw text, so a character reference to a quote does
    // not end the value.
    node->SetAttribute(attribute, decode(m_text + start, end - start, true));
    advance(end + 1 - m_position);
  }
}

// The counterpart of decode. Since decode trims both ends, white space there is written as
// character references, a space as number 32. Further in, tab, CR and LF stay as they are in
// element text but become references in attributes, where line breaks would otherwise be raw. Text
// that needs none of this is returned unchanged.
CUnicodeString CXMLParser::EscapeText(const CUnicodeString& text, bool attribute) {
  const wchar_t* s = text.GetText();
  int n = text.GetLength();
  int lead = 0, trail = n;
  while (lead < n && isXmlSpace(s[lead])) ++lead;
  while (trail > lead && isXmlSpace(s[trail - 1])) --trail;
  bool plain = lead == 0 && trail == n;
  for (int i = 0; plain && i < n; ++i) {
    wchar_t c = s[i];
    if (c == L'&' || c == L'<' || c == L'>' || c == L'"' || c < 0x20 || isSurrogate(c)) plain = false;
  }
  if (plain) return text;
  CUnicodeString out;
  out.Reserve(n + 16);
  for (int i = 0; i < n; ++i) {
    wchar_t c = s[i];
    bool edge = i < lead || i >= trail;
    if (c == L'&') out += L"&amp;";
    else if (c == L'<') out += L"&lt;";
    else if (c == L'>' && !attribute) out += L"&gt;";
    else if (c == L'"' && attribute) out += L"&quot;";
    else if (edge || isSurrogate(c) || (c < 0x20 && (attribute || (c != L'\t' && c != L'\r' && c != L'\n'))))
      appendCharReference(out, c);
    else out += c;
  }
  return out;
}

CUnicodeString CXMLParser::EncodeName(const CUnicodeString& name) {
  const wchar_t* s = name.GetText();
  int n = name.GetLength();
  bool plain = true;
  for (int i = 0; plain && i < n; ++i)
    if (nameNeedsEscape(s, n, i)) plain = false;
  if (plain) return name;
  CUnicodeString out;
  for (int i = 0; i < n; ++i) {
    if (nameNeedsEscape(s, n, i))
      appendNameEscape(out, s[i]);
    else
      out += s[i];
  }
  return out;
}

CUnicodeString CXMLParser::DecodeName(const CUnicodeString& name) {
  const wchar_t* s = name.GetText();
  int n = name.GetLength();
  if (name.FindChar(L'_') < 0) return name;
  CUnicodeString out;
  for (int i = 0; i < n;) {
    int v = nameEscapeAt(s, n, i);
    // Zero is not accepted, so "_x0000_" stays as text and no null gets into a name.
    if (v > 0) {
      out += static_cast<wchar_t>(v);
      i += 7;
    } else {
      out += s[i++];
    }
  }
  return out;
}

// Each element starts on its own line, indented by one tab per level. An element's whole text goes
// before its first child, wherever the pieces stood when read. The added line breaks and tabs
// vanish on reading, since the parser trims each piece of text.
void CXMLParser::writeNode(const CXMLNode* node, int depth, CUnicodeString& out) const {
  CUnicodeString name = EncodeName(node->GetName());
  out.Append(CUnicodeString(L'\t', depth));
  out += L'<';
  out += name;
  for (int i = 0; i < node->GetAttributeCount(); ++i) {
    out += L' ';
    out += EncodeName(node->AttributeName(i));
    out += L"=\"";
    out += EscapeText(node->AttributeValue(i), true);
    out += L'"';
  }
  const CXMLNode* child = node->GetFirstChild();
  if (!child && node->GetText().IsEmpty()) {
    out += L"/>\r\n";
    return;
  }
  out += L'>';
  out += EscapeText(node->GetText(), false);
  if (!child) {
    out += L"</";
    out += name;
    out += L">\r\n";
    return;
  }
  out += L"\r\n";
  for (; child; child = child->GetNextSibling()) writeNode(child, depth + 1, out);
  out.Append(CUnicodeString(L'\t', depth));
  out += L"</";
  out += name;
  out += L">\r\n";
}

// Writes the children of root but not root itself, because XMLROOT is only a holder for the
// top-level elements. A root without children gives an empty string.
CUnicodeString CXMLParser::WriteDocument(const CXMLNode* root) const {
  ZENT_ASSERT(root != 0);
  CUnicodeString out;
  for (const CXMLNode* node = root->GetFirstChild(); node; node = node->GetNextSibling()) writeNode(node, 0, out);
  return out;
}

}  // namespace Zent
