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

bool isMarginName(const Zent::CUnicodeString& name) {
  return name.GetLength() == 2 && name[0] == L'm' && name[1] >= L'1' && name[1] <= L'9';
}

// Tags whose text is an address: one inside another would put the outer
// one's whole text into its address again, and a link in a link is no link.
bool isLinkName(const Zent::CUnicodeString& name) {
  return name == L"ref" || name == L"url" || name == L"p" || name == L"s";
}

bool isTextNode(const CDlsTagNode& node) { return node.Name.IsEmpty() && node.Children.IsEmpty(); }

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

Zent::CUnicodeString EscapeHtmlText(const Zent::CUnicodeString& text) {
  Zent::CUnicodeString out;
  out.Reserve(text.GetLength());
  for (int i = 0; i < text.GetLength(); ++i) {
    const unsigned int c = UnicodeCharacterAt(text, i);
    switch (c) {
      case L'&': out += L"&amp;"; break;
      case L'<': out += L"&lt;"; break;
      case L'>': out += L"&gt;"; break;
      case noBreakSpace: out += L"&nbsp;"; break;
      default: out += static_cast<wchar_t>(c);
    }
  }
  return out;
}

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
      m_showAccents(false), m_linksAsData(false), m_pictures(0) {}

bool CArticleHtmlRenderer::Render(const Zent::CUnicodeString& dictionaryName, const Zent::CUnicodeString& header,
                                  const Zent::CUnicodeString& article, bool showAccents, bool linksAsData,
                                  IArticlePictureSource* pictures) {
  m_dictionaryName = dictionaryName;
  m_showAccents = showAccents;
  m_linksAsData = linksAsData;
  m_pictures = pictures;
  m_heading.Empty();
  if (!parse(header)) return false;
  m_heading = writeNode(*m_root);
  return parse(article);
}

Zent::CUnicodeString CArticleHtmlRenderer::GetHtml() const {
  return Zent::CUnicodeString(L"<div class=\"card\">\n<div class=\"heading no-click\">") + m_heading +
         L"</div>\n" + writeNode(*m_root) + L"</div>\n";
}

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

wchar_t CArticleHtmlRenderer::nextNonBlankChar() {
  wchar_t c;
  do {
    c = nextChar();
  } while (c == L' ');
  return c;
}

CDlsTagNode& CArticleHtmlRenderer::currentParent() { return m_stack.IsEmpty() ? *m_root : *m_stack.GetLast(); }

void CArticleHtmlRenderer::push(const Zent::CPtr<CDlsTagNode>& node) {
  currentParent().Children.Add(node);
  m_stack.Add(node);
}

void CArticleHtmlRenderer::closeTextNode() {
  if (m_text.IsNull()) return;
  m_stack.SetSize(m_stack.GetSize() - 1);
  m_text.Release();
}

CDlsTagNode& CArticleHtmlRenderer::textNode() {
  if (m_text.IsNull()) {
    m_text = makeNode(Zent::CUnicodeString(), Zent::CUnicodeString());
    push(m_text);
  }
  return *m_text;
}

bool CArticleHtmlRenderer::insideLink() const {
  for (int i = 0; i < m_stack.GetSize(); ++i)
    if (isLinkName(m_stack[i]->Name)) return true;
  return false;
}

void CArticleHtmlRenderer::closeTag(const Zent::CUnicodeString& name) {
  int found = -1;
  for (int i = m_stack.GetSize() - 1; i >= 0 && found < 0; --i) {
    const Zent::CUnicodeString& n = m_stack[i]->Name;
    if (n == name || (name == L"m" && isMarginName(n))) found = i;
  }
  if (found < 0) return;
  // Tags left open inside the closed one continue after it.
  Zent::CArray<Zent::CPtr<CDlsTagNode> > reopened;
  while (m_stack.GetSize() > found) {
    Zent::CPtr<CDlsTagNode> node = m_stack.GetLast();
    m_stack.SetSize(m_stack.GetSize() - 1);
    if (node->Children.IsEmpty()) {
      CDlsTagNode& parent = currentParent();
      if (!parent.Children.IsEmpty() && parent.Children.GetLast() == node)
        parent.Children.SetSize(parent.Children.GetSize() - 1);
    }
    if (m_stack.GetSize() > found) reopened.Add(makeNode(node->Name, node->Parameter));
  }
  for (int i = reopened.GetSize() - 1; i >= 0; --i) push(reopened[i]);
}

bool CArticleHtmlRenderer::parse(const Zent::CUnicodeString& source) {
  m_source = source;
  m_root = new CDlsTagNode;
  m_position = 0;
  m_escaped = false;
  m_stack.RemoveAll();
  m_text.Release();
  wchar_t c = 0;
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
      Zent::CUnicodeString name, parameter;
      while (c != 0 && !(c == L']' && !m_escaped) && c != L' ') {
        name += c;
        c = nextChar();
      }
      if (c == L' ') {
        c = nextNonBlankChar();
        if (c == 0) break;
        while (c != 0 && !(c == L']' && !m_escaped)) {
          parameter += c;
          c = nextChar();
        }
      }
      closeTextNode();
      if (closing) {
        closeTag(name);
      } else {
        if (isMarginName(name)) closeTag(L"m");
        if (m_stack.GetSize() < maxOpenTags && !(isLinkName(name) && insideLink())) push(makeNode(name, parameter));
      }
      if (c == 0) break;
      continue;
    }
    if (c == L'<' && !m_escaped) {
      const int back = m_position;
      const wchar_t c2 = nextChar();
      if (c2 == 0) break;
      if (c2 == L'<' && !m_escaped) {
        Zent::CUnicodeString text;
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
        Zent::CPtr<CDlsTagNode> reference = makeNode(L"ref", Zent::CUnicodeString());
        Zent::CPtr<CDlsTagNode> child = makeNode(Zent::CUnicodeString(), Zent::CUnicodeString());
        child->Text = text;
        reference->Children.Add(child);
        currentParent().Children.Add(reference);
        continue;
      }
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
        continue;
      }
      m_position = back;
      m_escaped = false;
      textNode().Text += c;
      continue;
    }
    if (c == L'\n' && !m_escaped) {
      closeTextNode();
      CDlsTagNode& parent = currentParent();
      // A margin's block already ends its line.
      if (parent.Children.IsEmpty() || !isMarginName(parent.Children.GetLast()->Name))
        parent.Children.Add(makeNode(L"br", Zent::CUnicodeString()));
      continue;
    }
    if (c == L']' && m_escaped) {
      CDlsTagNode& parent = currentParent();
      const int n = parent.Children.GetSize();
      if (n > 0 && parent.Children[n - 1]->Name == L"t") {
        // \[[t]...[/t]\]: the brackets come from the transcription span.
        c = nextChar();
        const bool escaped = m_escaped;
        if (n >= 2) {
          CDlsTagNode& before = *parent.Children[n - 2];
          if (before.Name.IsEmpty() && before.Children.IsEmpty() && !before.Text.IsEmpty() &&
              before.Text[before.Text.GetLength() - 1] == L'[')
            before.Text.SetLength(before.Text.GetLength() - 1);
        }
        if (c == 0) break;
        m_escaped = escaped;
        if (!escaped) {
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
    textNode().Text += c;
  }
  closeTextNode();
  m_stack.RemoveAll();
  return !m_root->Children.IsEmpty() || !m_root->Text.IsEmpty();
}

Zent::CUnicodeString CArticleHtmlRenderer::linkStart(const Zent::CUnicodeString& address, const wchar_t* cls) const {
  return Zent::CUnicodeString(m_linksAsData ? L"<a data-url=\"" : L"<a href=\"") + EscapeHtmlAttribute(address) +
         L"\" class=\"" + cls + L"\">";
}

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
    available = !archive.IsEmpty() && GetSoundEngine().HasSoundArchive(archive);
  }
  // Without the dictionary there is no archive to name: an internal error.
  ZENT_ASSERT(m_dictionaries.HasDictionary(m_dictionaryName));
  const Zent::CUnicodeString archive = m_dictionaries.Dictionary(m_dictionaryName)->SoundArchiveName();
  return linkStart(GetSoundLink(archive, file), available ? L"sound" : L"sound disabled") + L"</a>";
}

// What a node writes before and after its children's HTML; false when its
// children are not written (a sound or picture writes its own).
bool CArticleHtmlRenderer::writeTag(const CDlsTagNode& node, Zent::CUnicodeString& out,
                                    Zent::CUnicodeString& after) const {
  const Zent::CUnicodeString& name = node.Name;
  if (name.IsEmpty() || name == L"!trs") return true;
  if (name == L"b" || name == L"i" || name == L"u" || name == L"sup" || name == L"sub") {
    out += L"<" + name + L">";
    after = L"</" + name + L">";
    return true;
  }
  const wchar_t* cls = 0;
  if (name == L"'") {
    if (!m_showAccents) return true;
    cls = L"accent";
  } else if (name == L"c") {
    if (!node.Parameter.IsEmpty()) {
      out += L"<span color=\"" + EscapeHtmlAttribute(node.Parameter) + L"\">";
      after = L"</span>";
      return true;
    }
    cls = L"colored";
  } else if (name == L"*") {
    cls = L"optional";
  } else if (name == L"t") {
    out += L"<span class=\"transcr no-click\">[";
    after = L"]</span>";
    return true;
  } else if (name == L"trn" || name == L"lang") {
    Zent::CUnicodeString language;
    if (name == L"trn") {
      ZENT_ASSERT(m_dictionaries.HasDictionary(m_dictionaryName));
      language = Zent::IntToString(m_dictionaries.Dictionary(m_dictionaryName)->LanguagePair().ContentsLanguage);
    } else {
      language = EscapeHtmlAttribute(languageOfParameter(node.Parameter));
    }
    out += L"<span class=\"lang\" data-lang=\"" + language + L"\">";
    after = L"</span>";
    return true;
  } else if (name == L"ex") {
    cls = L"example";
  } else if (name == L"com") {
    cls = L"comment";
  } else if (isMarginName(name)) {
    out += L"<div class=\"" + name + L"\">";
    after = L"</div>\n";
    return true;
  } else if (name == L"s") {
    out += writeSound(node);
    return false;
  } else if (name == L"url" || name == L"p" || name == L"ref") {
    Zent::CUnicodeString address;
    const Zent::CUnicodeString text = plainText(node);
    if (name == L"url") {
      // Only addresses that cannot carry script become links.
      if (!IsLinkableAddress(text)) return true;
      address = text;
      cls = L"url";
    } else if (name == L"p") {
      address = GetAbbreviationLink(m_dictionaryName, text);
      cls = L"abbrev";
    } else {
      Zent::CUnicodeString target;
      if (!node.Parameter.IsEmpty()) {
        Zent::CUnicodeStringArray pieces;
        SplitText(pieces, node.Parameter, L"\"");
        if (pieces.GetSize() > 1) target = pieces[1];
      }
      ZENT_ASSERT(m_dictionaries.HasDictionary(m_dictionaryName));
      const CLanguagePair direction = m_dictionaries.Dictionary(m_dictionaryName)->LanguagePair();
      address = GetReferenceLink(direction, text, target);
      cls = L"ref";
    }
    out += linkStart(address, cls);
    after = L"</a>";
    return true;
  } else if (name == L"br") {
    out += L"<br/>\n";
    return false;
  } else {
    cls = L"unknown";
  }
  out += Zent::CUnicodeString(L"<span class=\"") + cls + L"\">";
  after = L"</span>";
  return true;
}

// One pass over the tree with a stack of its own, into one buffer: a deep
// tree costs neither the thread's stack nor a copy of its page per level.
Zent::CUnicodeString CArticleHtmlRenderer::writeNode(const CDlsTagNode& node) const {
  struct CFrame {
    const CDlsTagNode* node;
    int next;
    Zent::CUnicodeString after;
  };
  Zent::CUnicodeString out;
  Zent::CArray<CFrame> open;
  const CDlsTagNode* enter = &node;
  for (;;) {
    if (enter) {
      if (isTextNode(*enter)) {
        out += EscapeHtmlText(enter->Text);
      } else {
        CFrame frame;
        frame.node = enter;
        frame.next = 0;
        if (writeTag(*enter, out, frame.after)) open.Add(frame);
      }
      enter = 0;
    }
    if (open.IsEmpty()) break;
    CFrame& top = open.GetLast();
    if (top.next < top.node->Children.GetSize()) {
      enter = top.node->Children[top.next++].Get();
      continue;
    }
    out += top.after;
    open.SetSize(open.GetSize() - 1);
  }
  return out;
}

}  // namespace TavimoNamespace
