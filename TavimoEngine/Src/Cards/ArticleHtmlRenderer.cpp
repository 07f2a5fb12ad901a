/*
 * Turns the bracketed tag markup of a dictionary article into the HTML of a card. Render runs
 * parse twice, on the heading and then on the article; the heading is written to m_heading in
 * between because the second parse replaces m_root. parse reads through nextChar, which keeps
 * m_position and m_escaped, and builds the tree with m_stack as the list of open tags. GetHtml
 * wraps the stored heading and walks the article's tree with writeNode, which asks writeTag for
 * the HTML around a tag's children. Render has to come before GetHtml, which still uses the
 * settings stored by it.
 */
#include "ArticleHtmlRenderer.h"

#include "Assert.h"
#include "CardLinks.h"
#include "FileSystem.h"
#include "SoundEngine.h"
#include "StringsCompare.h"
#include "WordSplitting.h"

namespace TavimoNamespace {

namespace {

const wchar_t noBreakSpace = 0xA0;

// Tags opened deeper than this are not opened: their text stays in the
// deepest open tag. Every close reopens the tags crossed by it, so the
// bound keeps the tree, and the page, within a fixed multiple of the text.
const int maxOpenTags = 32;

// True for m1 to m9. A bare "m" is not a margin here; closeTag accepts it as the closing name for
// whichever margin is open.
bool isMarginName(const Zent::CUnicodeString& name) {
  return name.GetLength() == 2 && name[0] == L'm' && name[1] >= L'1' && name[1] <= L'9';
}

enum TNodeKind {
  NK_Content,  // the root and [!trs]: the children alone
  NK_Bold, NK_Italic, NK_Underline, NK_Superscript, NK_Subscript,
  NK_Accent, NK_Color, NK_Optional, NK_Transcription, NK_Translation, NK_Language,
  NK_Example, NK_Comment, NK_Margin, NK_Sound, NK_Url, NK_Abbreviation, NK_Reference, NK_Break,
  NK_Unknown
};

// The names the page knows, one string each: the nodes of a tag share it
// instead of a buffer apiece.
struct CKnownName {
  Zent::CUnicodeString name;
  TNodeKind kind;
};

// BreakName and ReferenceName are positions in the kinds table below: entry 16 is "ref" and entry
// 17 is "br". Reordering the table means changing them too, or parse would build the wrong nodes
// for line ends and << >>.
enum { KnownNameCount = 28, BreakName = 17, ReferenceName = 16 };

struct CKnownNameTable {
  CKnownName names[KnownNameCount];
  unsigned int byFirst[128];  // the entries beginning with each character, one bit each
  CKnownNameTable() {
    static const struct {
      const wchar_t* name;
      TNodeKind kind;
    } kinds[KnownNameCount] = {
        {L"b", NK_Bold},        {L"i", NK_Italic},        {L"u", NK_Underline},   {L"sup", NK_Superscript},
        {L"sub", NK_Subscript}, {L"'", NK_Accent},        {L"c", NK_Color},       {L"*", NK_Optional},
        {L"t", NK_Transcription}, {L"trn", NK_Translation}, {L"lang", NK_Language}, {L"ex", NK_Example},
        {L"com", NK_Comment},   {L"s", NK_Sound},         {L"url", NK_Url},       {L"p", NK_Abbreviation},
        {L"ref", NK_Reference}, {L"br", NK_Break},        {L"!trs", NK_Content},  {L"m1", NK_Margin},
        {L"m2", NK_Margin},     {L"m3", NK_Margin},       {L"m4", NK_Margin},     {L"m5", NK_Margin},
        {L"m6", NK_Margin},     {L"m7", NK_Margin},       {L"m8", NK_Margin},     {L"m9", NK_Margin}};
    for (unsigned int& entries : byFirst) entries = 0;
    for (int i = 0; i < KnownNameCount; ++i) {
      names[i].name = kinds[i].name;
      names[i].kind = kinds[i].kind;
      // One bit per entry, so the table can hold at most 32 names, and their first characters must
      // be below 128. For 's' the bits are 3 (sup), 4 (sub) and 13 (s), which makes 8 + 16 + 8192
      // = 8216.
      byFirst[kinds[i].name[0]] |= 1u << i;
    }
  }
};

const CKnownNameTable& knownNameTable() {
  static const CKnownNameTable table;
  return table;
}

const CKnownName* knownNames() { return knownNameTable().names; }

// The known name spelt by the characters, or 0.
const CKnownName* findKnownName(const wchar_t* text, int length) {
  // The longest known names, "lang" and "!trs", have four characters. The test on the first
  // character keeps the index inside byFirst; the cast also turns a negative wchar_t into a large
  // number that fails it.
  if (length < 1 || length > 4 || static_cast<unsigned int>(text[0]) >= 128) return 0;
  const auto& table = knownNameTable();
  // Visits the set bits from the lowest up; entries & (entries - 1) clears the one just tried. For
  // "sub" the first candidate is "sup", which differs at the last character, and the second is
  // "sub" itself.
  for (unsigned int entries = table.byFirst[text[0]]; entries; entries &= entries - 1) {
    const CKnownName& known = table.names[__builtin_ctz(entries)];
    if (known.name.GetLength() != length) continue;
    const wchar_t* name = known.name.GetText();
    // The bit already vouches for the first character, so comparing starts at the second.
    int i = 1;
    while (i < length && name[i] == text[i]) ++i;
    if (i == length) return &known;
  }
  return 0;
}

TNodeKind kindOf(const Zent::CUnicodeString& name) {
  // The root and text nodes have no name. Text nodes are told apart from the root by isTextNode,
  // not by their kind.
  if (name.IsEmpty()) return NK_Content;
  const CKnownName* known = findKnownName(name.GetText(), name.GetLength());
  return known ? known->kind : NK_Unknown;
}

// Tags whose text is an address: one inside another would put the outer
// one's whole text into its address again, and a link in a link is no link.
bool isLinkName(const Zent::CUnicodeString& name) {
  const TNodeKind kind = kindOf(name);
  return kind == NK_Reference || kind == NK_Url || kind == NK_Abbreviation || kind == NK_Sound;
}

// A root without children passes as well; its Text is empty, so it writes nothing.
bool isTextNode(const CDlsTagNode& node) { return node.Name.IsEmpty() && node.Children.IsEmpty(); }

// Characters the parser looks at twice: a tag, reference or comment may
// begin, a line ends, or the next character is escaped.
bool isMarkupChar(wchar_t c) { return c == L'[' || c == L'<' || c == L'{' || c == L'\n' || c == L'\\' || c == 0; }

// The texts of the subtree in order, walked with a stack of its own.
Zent::CUnicodeString plainText(const CDlsTagNode& node) {
  Zent::CUnicodeString text;
  Zent::CArray<const CDlsTagNode*> pending;
  pending.Add(&node);
  while (!pending.IsEmpty()) {
    const CDlsTagNode* next = pending.GetLast();
    pending.SetSize(pending.GetSize() - 1);
    if (isTextNode(*next)) {
      text += next->Text;
      continue;
    }
    // Pushed from last to first, so that the first child is popped next and the texts come out in
    // reading order. For [b]x[/b]y the result is "xy". A break node adds nothing, as it has a name
    // and no children.
    for (int i = next->Children.GetSize() - 1; i >= 0; --i) pending.Add(next->Children[i].Get());
  }
  return text;
}

Zent::CPtr<CDlsTagNode> makeNode(const Zent::CUnicodeString& name, const Zent::CUnicodeString& parameter) {
  Zent::CPtr<CDlsTagNode> node(new CDlsTagNode);
  node->Name = name;
  node->Parameter = parameter;
  return node;
}

}  // namespace

namespace {

// Characters that text content writes as they stand: no markup, no
// surrogate, nothing past the last character.
bool isPlainHtmlText(wchar_t c) {
  // Surrogates and the no-break space are turned down here so that they take the slower way
  // through UnicodeCharacterAt in appendHtmlText.
  const unsigned int u = static_cast<unsigned int>(c);
  if (u < 0x80) return u != L'&' && u != L'<' && u != L'>';
  return u != noBreakSpace && (u < 0xD800 || u > 0xDFFF) && u <= 0x10FFFF;
}

// Runs that need nothing go in at once.
void appendHtmlText(const Zent::CUnicodeString& text, Zent::CUnicodeString& out) {
  const wchar_t* t = text.GetText();
  const int n = text.GetLength();
  for (int i = 0; i < n; ++i) {
    int run = i;
    while (run < n && isPlainHtmlText(t[run])) ++run;
    if (run > i) {
      out.Append(t + i, run - i);
      // Leaves i on the character that stopped the run, which the switch below then handles. In
      // "a<b" the run copies "a", i becomes 1, "<" goes out as &lt; and the next round copies "b".
      i = run;
      if (i == n) break;
    }
    const unsigned int c = UnicodeCharacterAt(text, i);
    switch (c) {
      case L'&': out += L"&amp;"; break;
      case L'<': out += L"&lt;"; break;
      case L'>': out += L"&gt;"; break;
      case noBreakSpace: out += L"&nbsp;"; break;
      default: out += static_cast<wchar_t>(c);
    }
  }
}

}  // namespace

Zent::CUnicodeString EscapeHtmlText(const Zent::CUnicodeString& text) {
  Zent::CUnicodeString out;
  out.Reserve(text.GetLength());
  appendHtmlText(text, out);
  return out;
}

// Both kinds of quote are escaped, so the result fits an attribute delimited by either. Unlike in
// text content, ">" and the no-break space are left as they are.
Zent::CUnicodeString EscapeHtmlAttribute(const Zent::CUnicodeString& text) {
  Zent::CUnicodeString out;
  out.Reserve(text.GetLength());
  for (int i = 0; i < text.GetLength(); ++i) {
    const unsigned int c = UnicodeCharacterAt(text, i);
    switch (c) {
      case L'&': out += L"&amp;"; break;
      case L'"': out += L"&quot;"; break;
      case L'\'': out += L"&#39;"; break;
      case L'<': out += L"&lt;"; break;
      default: out += static_cast<wchar_t>(c);
    }
  }
  return out;
}

bool IsLinkableAddress(const Zent::CUnicodeString& address) {
  Zent::CUnicodeString trimmed = address;
  trimmed.Trim();
  const int colon = trimmed.FindChar(L':');
  if (colon <= 0) return false;
  const Zent::CUnicodeString scheme = trimmed.Mid(0, colon);
  static const wchar_t* const allowed[] = {L"http", L"https", L"mailto", L"tavimo"};
  for (const wchar_t* s : allowed)
    if (scheme.CompareNoCase(s) == 0) return true;
  return false;
}

CArticleHtmlRenderer::CArticleHtmlRenderer(IRendererDictionaries& dictionaries)
    : m_dictionaries(dictionaries), m_root(new CDlsTagNode), m_position(0), m_escaped(false),
      m_showAccents(false), m_linksAsData(false), m_pictures(0), m_text(0) {}

// Returns false when the heading or the article leaves no nodes; after a failed heading the
// article is not parsed. The settings are stored first because writing the heading already reads
// them. pictures may be null, and is used again by GetHtml, so it has to live as long as pages are
// asked for.
bool CArticleHtmlRenderer::Render(const Zent::CUnicodeString& dictionaryName, const Zent::CUnicodeString& header,
                                  const Zent::CUnicodeString& article, bool showAccents, bool linksAsData,
                                  IArticlePictureSource* pictures) {
  m_dictionaryName = dictionaryName;
  m_showAccents = showAccents;
  m_linksAsData = linksAsData;
  m_pictures = pictures;
  m_heading.Empty();
  if (!parse(header)) return false;
  // Has to happen before the next parse, which drops this tree.
  writeNode(*m_root, m_heading);
  return parse(article);
}

Zent::CUnicodeString CArticleHtmlRenderer::GetHtml() const {
  // One buffer for the page, with room for about what an article's page
  // takes, so that it is seldom moved while it grows.
  Zent::CUnicodeString page;
  // For a heading of 100 characters and an article of 1000 this reserves 100 + 2000 + 64 = 2164.
  page.Reserve(m_heading.GetLength() + 2 * m_source.GetLength() + 64);
  page += L"<div class=\"card\">\n<div class=\"heading no-click\">";
  page += m_heading;
  page += L"</div>\n";
  writeNode(*m_root, page);
  page += L"</div>\n";
  return page;
}

// Returns the next character with its backslash removed, and sets m_escaped for that character
// alone: "\[" gives "[" with m_escaped true. 0 stands for the end of the source, also after a
// backslash with nothing behind it. Callers must test m_escaped before they read on, as the next
// call overwrites it.
wchar_t CArticleHtmlRenderer::nextChar() {
  m_escaped = false;
  if (m_position >= m_source.GetLength()) return 0;
  wchar_t c = m_source[m_position++];
  if (c == L'\\') {
    m_escaped = true;
    if (m_position >= m_source.GetLength()) return 0;
    c = m_source[m_position++];
  }
  return c;
}

// Escaped blanks are skipped too, because m_escaped is not looked at.
wchar_t CArticleHtmlRenderer::nextNonBlankChar() {
  wchar_t c;
  do {
    c = nextChar();
  } while (c == L' ');
  return c;
}

CDlsTagNode& CArticleHtmlRenderer::currentParent() {
  return m_stack.GetSize() == 0 ? *m_root : *m_stack[m_stack.GetSize() - 1];
}

// Copies a stretch of a tag's name or parameter in one go. It stops in front of a backslash, "]"
// or zero, and for names a blank, leaving that character for nextChar, which alone decides whether
// it is escaped. m_escaped is not touched.
void CArticleHtmlRenderer::takeRun(Zent::CUnicodeString& text, bool stopAtBlank) {
  const wchar_t* source = m_source.GetText();
  const int length = m_source.GetLength();
  int run = m_position;
  for (; run < length; ++run) {
    const wchar_t c = source[run];
    if (c == L'\\' || c == L']' || c == 0 || (stopAtBlank && c == L' ')) break;
  }
  if (run > m_position) {
    text.Append(source + m_position, run - m_position);
    m_position = run;
  }
}

// Adds a node as the last child of the innermost open node and makes it the innermost one. The
// parent's Children own the node; the stack only points at it, so a node must leave the stack
// before it is removed from the tree.
CDlsTagNode* CArticleHtmlRenderer::push(const Zent::CUnicodeString& name, const Zent::CUnicodeString& parameter) {
  CDlsTagNode* node = new CDlsTagNode;
  node->Name = name;
  node->Parameter = parameter;
  Zent::CArray<Zent::CPtr<CDlsTagNode> >& children = currentParent().Children;
  const int last = children.GetSize();
  children.SetSize(last + 1);
  children[last] = node;
  m_stack.Add(node);
  return node;
}

// While m_text is set, the text node is the top of m_stack, so taking off one entry removes
// exactly it. This must run before other nodes are added or tags closed, or they would land inside
// the text node.
void CArticleHtmlRenderer::closeTextNode() {
  if (!m_text) return;
  m_stack.SetSize(m_stack.GetSize() - 1);
  m_text = 0;
}

CDlsTagNode& CArticleHtmlRenderer::textNode() {
  if (!m_text) m_text = push(Zent::CUnicodeString(), Zent::CUnicodeString());
  return *m_text;
}

// Looks at all open tags, not just the innermost, so that a link in [url][b] is noticed as well.
bool CArticleHtmlRenderer::insideLink() const {
  for (int i = 0; i < m_stack.GetSize(); ++i)
    if (isLinkName(m_stack[i]->Name)) return true;
  return false;
}

// Closes the innermost open tag of that name; with no match the call does nothing. For
// [b][i]x[/b]y the stack holds b and i: both are taken off, i is opened again, and the page reads
// <b><i>x</i></b><i>y</i>. The text node must be closed beforehand: it has no children, so the
// loop would discard it as empty.
void CArticleHtmlRenderer::closeTag(const Zent::CUnicodeString& name) {
  int found = -1;
  for (int i = m_stack.GetSize() - 1; i >= 0 && found < 0; --i) {
    const Zent::CUnicodeString& n = m_stack[i]->Name;
    if (n == name || (name == L"m" && isMarginName(n))) found = i;
  }
  if (found < 0) return;
  // Tags left open inside the closed one continue after it.
  struct CReopened {
    Zent::CUnicodeString name, parameter;
  };
  Zent::CArray<CReopened> reopened;
  while (m_stack.GetSize() > found) {
    CDlsTagNode* node = m_stack[m_stack.GetSize() - 1];
    m_stack.SetSize(m_stack.GetSize() - 1);
    // True for the tags above the closed one; the closed tag itself brings the size down to found
    // and is not opened again.
    if (m_stack.GetSize() > found) {
      CReopened again = {node->Name, node->Parameter};
      reopened.Add(again);
    }
    // Last: an empty node goes with its parent's reference.
    if (node->Children.IsEmpty()) {
      // The node is off the stack by now, so this is its parent. Removing it there keeps pairs
      // such as [b][/b], and tags reopened for nothing, out of the page.
      CDlsTagNode& parent = currentParent();
      if (!parent.Children.IsEmpty() && parent.Children.GetLast().Get() == node)
        parent.Children.SetSize(parent.Children.GetSize() - 1);
    }
  }
  // The list was filled from the innermost tag outwards, so it is read backwards to restore the
  // old nesting.
  for (int i = reopened.GetSize() - 1; i >= 0; --i) push(reopened[i].name, reopened[i].parameter);
}

// Replaces m_source and m_root and builds a new tree. Returns false if nothing was added to the
// root, as for an empty source, one that is all comment, or "[b][/b]".
bool CArticleHtmlRenderer::parse(const Zent::CUnicodeString& source) {
  m_source = source;
  m_root = new CDlsTagNode;
  m_position = 0;
  m_escaped = false;
  m_stack.SetSize(0);
  m_text = 0;
  wchar_t c = 0;
  // Set when c already holds the next character, so that the loop handles it without reading
  // another.
  bool pending = false;
  for (;;) {
    if (!pending) c = nextChar();
    pending = false;
    if (c == 0) break;
    if (c == L'[' && !m_escaped) {
      c = nextChar();
      if (c == 0) break;
      bool closing = false;
      if (c == L'/' && !m_escaped) {
        closing = true;
        c = nextChar();
        if (c == 0) break;
      }
      // The name is spelt in a buffer that serves every tag; a known one is
      // then shared, any other copied out.
      m_name.Empty();
      while (c != 0 && !(c == L']' && !m_escaped) && c != L' ') {
        m_name += c;
        takeRun(m_name, true);
        c = nextChar();
      }
      const CKnownName* known = findKnownName(m_name.GetText(), m_name.GetLength());
      Zent::CUnicodeString name, parameter;
      if (known)
        name = known->name;
      else
        name.SetString(m_name.GetText(), m_name.GetLength());
      if (c == L' ') {
        // Blanks between name and parameter are dropped. In "[ref ]" this reads the "]" at once
        // and the parameter stays empty.
        c = nextNonBlankChar();
        if (c == 0) break;
        while (c != 0 && !(c == L']' && !m_escaped)) {
          parameter += c;
          takeRun(parameter, false);
          c = nextChar();
        }
      }
      // Tags are added beside the text before them, not inside it.
      closeTextNode();
      if (closing) {
        closeTag(name);
      } else {
        // Margins do not nest: in [m1]a[m2]b the first is closed here and the second becomes its
        // sibling. Tags opened within the old margin are reopened by closeTag and then surround
        // the new one.
        if (isMarginName(name)) closeTag(L"m");
        // The depth is checked after the margin was closed, so a margin can take the place of the
        // old one even at the limit. A tag that is not pushed leaves no node; its text goes to the
        // tag already open.
        if (m_stack.GetSize() < maxOpenTags && !(isLinkName(name) && insideLink())) push(name, parameter);
      }
      if (c == 0) break;
      continue;
    }
    if (c == L'<' && !m_escaped) {
      // Remembers the place behind the first "<", to return to if no second one follows.
      const int back = m_position;
      const wchar_t c2 = nextChar();
      if (c2 == 0) break;
      if (c2 == L'<' && !m_escaped) {
        Zent::CUnicodeString text;
        // Up to ">>" the characters are taken as text, so tags inside are not parsed. For <<a>b>>
        // the ">" before "b" is put back into the text, giving "a>b".
        wchar_t r = nextNonBlankChar();
        while (r != 0) {
          if (r == L'>' && !m_escaped) {
            const wchar_t after = nextChar();
            if (after == L'>' && !m_escaped) break;
            text += L'>';  // a single ">" is kept
            if (after == 0) break;
            r = after;
            continue;
          }
          text += r;
          r = nextChar();
        }
        closeTextNode();
        // Built complete and attached directly, without going on the stack: the text was read to
        // its end, so there is nothing left to close.
        Zent::CPtr<CDlsTagNode> reference = makeNode(knownNames()[ReferenceName].name, Zent::CUnicodeString());
        Zent::CPtr<CDlsTagNode> child = makeNode(Zent::CUnicodeString(), Zent::CUnicodeString());
        child->Text = text;
        reference->Children.Add(child);
        currentParent().Children.Add(reference);
        continue;
      }
      // A single "<" is text. What followed it is read again, and m_escaped is cleared because it
      // may have been set by that character.
      m_position = back;
      m_escaped = false;
      textNode().Text += c;
      continue;
    }
    if (c == L'{' && !m_escaped) {
      const int back = m_position;
      const wchar_t c2 = nextChar();
      if (c2 == 0) break;
      if (c2 == L'{' && !m_escaped) {
        // A comment, up to and including the next "}}".
        for (wchar_t s = nextChar(); s != 0; s = nextChar()) {
          if (s != L'}' || m_escaped) continue;
          const int at = m_position;
          const wchar_t s2 = nextChar();
          if (s2 == L'}' && !m_escaped) break;
          m_position = at;
        }
        // The text node stays open across a comment, so the text before and after it ends up in
        // one node.
        continue;
      }
      m_position = back;
      m_escaped = false;
      textNode().Text += c;
      continue;
    }
    // An escaped line end does not come here; it goes into the text as a character. For an
    // unescaped one after [m1]a[/m] no break is added.
    if (c == L'\n' && !m_escaped) {
      closeTextNode();
      CDlsTagNode& parent = currentParent();
      // A margin's block already ends its line.
      if (parent.Children.IsEmpty() || !isMarginName(parent.Children.GetLast()->Name))
        parent.Children.Add(makeNode(knownNames()[BreakName].name, Zent::CUnicodeString()));
      continue;
    }
    if (c == L']' && m_escaped) {
      // If text was open, this is the text node, which has no children, and the bracket becomes
      // ordinary text. The transcription case is met when "\]" comes directly after [/t].
      CDlsTagNode& parent = currentParent();
      const int n = parent.Children.GetSize();
      if (n > 0 && parent.Children[n - 1]->Name == L"t") {
        // \[[t]...[/t]\]: the brackets come from the transcription span.
        c = nextChar();
        const bool escaped = m_escaped;
        // writeTag puts its own brackets around a transcription. For \[[t]x[/t]\] the children are
        // the text "[" and the t node; the "[" is cut off here and the "]" is never added, so the
        // page shows one pair.
        if (n >= 2) {
          CDlsTagNode& before = *parent.Children[n - 2];
          if (before.Name.IsEmpty() && before.Children.IsEmpty() && !before.Text.IsEmpty() &&
              before.Text[before.Text.GetLength() - 1] == L'[')
            before.Text.SetLength(before.Text.GetLength() - 1);
        }
        if (c == 0) break;
        m_escaped = escaped;
        if (!escaped) {
          // An unescaped character may begin a tag, a comment or a line end, so it goes back
          // through the whole loop. An escaped one is text and is added below.
          pending = true;
          continue;
        }
        if (c == L' ') {
          textNode().Text += noBreakSpace;
          continue;
        }
        textNode().Text += c;
        continue;
      }
      textNode().Text += c;
      continue;
    }
    if (c == L' ' && m_escaped) {
      textNode().Text += noBreakSpace;
      continue;
    }
    // The characters after it that nothing above would take go with it.
    Zent::CUnicodeString& text = textNode().Text;
    // c is added before the run is tested, since it may itself be an escaped "[" that isMarkupChar
    // would stop at.
    text += c;
    const wchar_t* source = m_source.GetText();
    // A "]" outside a tag is no markup and is taken along; an escaped one is stopped at its
    // backslash.
    int run = m_position;
    while (run < m_source.GetLength() && !isMarkupChar(source[run])) ++run;
    if (run > m_position) {
      text.Append(source + m_position, run - m_position);
      m_position = run;
    }
  }
  closeTextNode();
  // Tags still open at the end need no closing tag: their nodes are in the tree already, and
  // writeNode ends them.
  m_stack.SetSize(0);
  return !m_root->Children.IsEmpty() || !m_root->Text.IsEmpty();
}

// Writes the opening tag alone, and the caller adds </a>. The address is escaped here, cls is not,
// so cls must be a plain literal.
void CArticleHtmlRenderer::linkStart(const Zent::CUnicodeString& address, const wchar_t* cls,
                                     Zent::CUnicodeString& out) const {
  out += m_linksAsData ? L"<a data-url=\"" : L"<a href=\"";
  out += EscapeHtmlAttribute(address);
  out += L"\" class=\"";
  out += cls;
  out += L"\">";
}

// Turns "name=..." into the number of that language and passes the value of "id=..." on unchanged.
// Anything else, or an unsupported name, gives an empty string. The id is not checked, which is
// why writeTag escapes the result.
Zent::CUnicodeString CArticleHtmlRenderer::languageOfParameter(const Zent::CUnicodeString& parameter) const {
  Zent::CUnicodeStringArray pieces;
  Zent::SplitString(parameter, L"=", pieces, true);
  if (pieces.GetSize() != 2) return Zent::CUnicodeString();
  if (pieces[0] == L"name") {
    if (!IsSupportedLanguage(pieces[1])) return Zent::CUnicodeString();
    return Zent::IntToString(GetLanguageId(pieces[1]));
  }
  if (pieces[0] == L"id") return pieces[1];
  return Zent::CUnicodeString();
}

Zent::CUnicodeString CArticleHtmlRenderer::writeSound(const CDlsTagNode& node) const {
  const Zent::CUnicodeString file = plainText(node);
  if (file.IsEmpty()) return Zent::CUnicodeString();
  if (Zent::GetPathExtension(file) == L".png") {
    // A picture source, when given, decides about every picture, and the dictionary's folder is
    // not consulted.
    if (m_pictures) return m_pictures->GetPictureHtml(file);
    if (!m_dictionaries.HasDictionary(m_dictionaryName)) return Zent::CUnicodeString();
    const Zent::CUnicodeString path =
        Zent::MakePath(Zent::GetFolderPart(m_dictionaries.Dictionary(m_dictionaryName)->Path()), file);
    if (path.IsEmpty()) return Zent::CUnicodeString();
    return L"<img src=\"" + EscapeHtmlAttribute(path) + L"\">";
  }
  bool available = false;
  if (m_dictionaries.HasDictionary(m_dictionaryName)) {
    const Zent::CUnicodeString archive = m_dictionaries.Dictionary(m_dictionaryName)->SoundArchiveName();
    // An archive that is missing or unnamed does not suppress the link; it gets the class "sound
    // disabled" instead of "sound".
    available = !archive.IsEmpty() && GetSoundEngine().HasSoundArchive(archive);
  }
  // Without the dictionary there is no archive to name: an internal error.
  ZENT_ASSERT(m_dictionaries.HasDictionary(m_dictionaryName));
  const Zent::CUnicodeString archive = m_dictionaries.Dictionary(m_dictionaryName)->SoundArchiveName();
  Zent::CUnicodeString link;
  linkStart(GetSoundLink(archive, file), available ? L"sound" : L"sound disabled", link);
  link += L"</a>";
  return link;
}

// What a node writes before its children's HTML and, in after, behind them;
// false when its children are not written (a sound or picture writes its own).
bool CArticleHtmlRenderer::writeTag(const CDlsTagNode& node, Zent::CUnicodeString& out, const wchar_t*& after) const {
  // Cases that leave the switch with break set cls and share the span written at the end. The
  // others write their own HTML and return; where nothing is to be closed they leave after as the
  // caller set it.
  const wchar_t* cls = 0;
  switch (kindOf(node.Name)) {
    case NK_Content: return true;
    case NK_Bold: out += L"<b>"; after = L"</b>"; return true;
    case NK_Italic: out += L"<i>"; after = L"</i>"; return true;
    case NK_Underline: out += L"<u>"; after = L"</u>"; return true;
    case NK_Superscript: out += L"<sup>"; after = L"</sup>"; return true;
    case NK_Subscript: out += L"<sub>"; after = L"</sub>"; return true;
    case NK_Accent:
      // With accents switched off the letters remain and just the span is left out.
      if (!m_showAccents) return true;
      cls = L"accent";
      break;
    case NK_Color:
      if (!node.Parameter.IsEmpty()) {
        out += L"<span color=\"";
        out += EscapeHtmlAttribute(node.Parameter);
        out += L"\">";
        after = L"</span>";
        return true;
      }
      cls = L"colored";
      break;
    case NK_Optional: cls = L"optional"; break;
    case NK_Transcription:
      out += L"<span class=\"transcr no-click\">[";
      after = L"]</span>";
      return true;
    case NK_Translation:
      ZENT_ASSERT(m_dictionaries.HasDictionary(m_dictionaryName));
      out += L"<span class=\"lang\" data-lang=\"";
      out += Zent::IntToString(m_dictionaries.Dictionary(m_dictionaryName)->LanguagePair().ContentsLanguage);
      out += L"\">";
      after = L"</span>";
      return true;
    case NK_Language:
      out += L"<span class=\"lang\" data-lang=\"";
      out += EscapeHtmlAttribute(languageOfParameter(node.Parameter));
      out += L"\">";
      after = L"</span>";
      return true;
    case NK_Example: cls = L"example"; break;
    case NK_Comment: cls = L"comment"; break;
    case NK_Margin:
      out += L"<div class=\"";
      // The name can go in unescaped because kindOf gives NK_Margin for m1 to m9 alone.
      out += node.Name;
      out += L"\">";
      after = L"</div>\n";
      return true;
    case NK_Sound: out += writeSound(node); return false;
    case NK_Url: {
      // Only addresses that cannot carry script become links.
      const Zent::CUnicodeString text = plainText(node);
      // Returning true without a link still writes the children, so a refused address appears as
      // ordinary text.
      if (!IsLinkableAddress(text)) return true;
      linkStart(text, L"url", out);
      after = L"</a>";
      return true;
    }
    case NK_Abbreviation:
      // The address is made of the plain text, while the children are still written inside the
      // link and keep their formatting.
      linkStart(GetAbbreviationLink(m_dictionaryName, plainText(node)), L"abbrev", out);
      after = L"</a>";
      return true;
    case NK_Reference: {
      const Zent::CUnicodeString text = plainText(node);
      Zent::CUnicodeString target;
      if (!node.Parameter.IsEmpty()) {
        Zent::CUnicodeStringArray pieces;
        SplitText(pieces, node.Parameter, L"\"");
        // The target is the part after the first quote: a parameter such as x="Two" gives "Two".
        // With no quoted part it stays empty.
        if (pieces.GetSize() > 1) target = pieces[1];
      }
      ZENT_ASSERT(m_dictionaries.HasDictionary(m_dictionaryName));
      const CLanguagePair direction = m_dictionaries.Dictionary(m_dictionaryName)->LanguagePair();
      linkStart(GetReferenceLink(direction, text, target), L"ref", out);
      after = L"</a>";
      return true;
    }
    case NK_Break: out += L"<br/>\n"; return false;
    // A tag with an unknown name keeps its contents visible; the name itself is not written.
    case NK_Unknown: cls = L"unknown"; break;
  }
  out += L"<span class=\"";
  out += cls;
  out += L"\">";
  after = L"</span>";
  return true;
}

// One pass over the tree with a stack of its own, into the caller's buffer:
// a deep tree costs neither the thread's stack nor a copy of its page per
// level.
void CArticleHtmlRenderer::writeNode(const CDlsTagNode& node, Zent::CUnicodeString& out) const {
  struct CFrame {
    const CDlsTagNode* node;
    int next;
    const wchar_t* after;
  };
  // The parser's deepest tree needs 34 frames: the root, 32 open tags and a << >> reference inside
  // them. Text nodes take none.
  Zent::CFastArray<CFrame, 40> open;  // deeper trees than the parser makes go to the heap
  const CDlsTagNode* enter = &node;
  for (;;) {
    if (enter) {
      if (isTextNode(*enter)) {
        appendHtmlText(enter->Text, out);
      } else {
        // after starts as an empty string because writeTag does not set it for tags without
        // closing HTML, and it is appended below in any case.
        CFrame frame = {enter, 0, L""};
        if (writeTag(*enter, out, frame.after)) open.Add(frame);
      }
      enter = 0;
    }
    if (open.GetSize() == 0) break;
    CFrame& top = open[open.GetSize() - 1];
    if (top.next < top.node->Children.GetSize()) {
      // next is moved on before the child is entered, so the frame resumes at the following child.
      // The reference top must not be used after that, as adding a frame may move the array.
      enter = top.node->Children[top.next++].Get();
      continue;
    }
    // Reached once all children are written, so the closing HTML lands behind them and the
    // parent's frame is on top again.
    out += top.after;
    open.SetSize(open.GetSize() - 1);
  }
}

}  // namespace TavimoNamespace
