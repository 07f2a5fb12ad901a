// An article as an HTML page for the application's web view: a tolerant
// parse of the DSL text into a small tree of tag nodes, written out with
// the class names the application's style sheet knows. Dictionary text is
// escaped wherever it lands, so that it never becomes markup there.
#ifndef TAVIMOENGINE_ARTICLEHTMLRENDERER_H
#define TAVIMOENGINE_ARTICLEHTMLRENDERER_H

#include "Array.h"
#include "FastArray.h"
#include "IDictionary.h"
#include "Object.h"
#include "UnicodeString.h"

namespace TavimoNamespace {

// What the renderer reads of the dictionary collection.
class IRendererDictionaries {
 public:
  virtual bool HasDictionary(const Zent::CUnicodeString& name) = 0;
  // Only for names the collection holds.
  virtual Zent::CPtr<IDictionary> Dictionary(const Zent::CUnicodeString& name) = 0;

 protected:
  ~IRendererDictionaries() {}
};

// The engine's dictionary collection (once the collection is in the build).
IRendererDictionaries& GetEngineRendererDictionaries();

// Turns a picture file name into the HTML to insert (the caller's HTML).
class IArticlePictureSource {
 public:
  virtual Zent::CUnicodeString GetPictureHtml(const Zent::CUnicodeString& fileName) = 0;

 protected:
  ~IArticlePictureSource() {}
};

class CDlsTagNode : public virtual Zent::IObject {
 public:
  Zent::CUnicodeString Name;       // empty for text nodes and the root
  Zent::CUnicodeString Parameter;  // after the name, leading blanks skipped
  Zent::CUnicodeString Text;       // of a text node; U+00A0 for an escaped blank
  Zent::CArray<Zent::CPtr<CDlsTagNode> > Children;
};

class CArticleHtmlRenderer {
 public:
  explicit CArticleHtmlRenderer(IRendererDictionaries& dictionaries);
  // False when the header or the article is empty.
  bool Render(const Zent::CUnicodeString& dictionaryName, const Zent::CUnicodeString& header,
              const Zent::CUnicodeString& article, bool showAccents, bool linksAsData,
              IArticlePictureSource* pictures);
  Zent::CUnicodeString GetHtml() const;

  const CDlsTagNode& Root() const { return *m_root; }

 private:
  bool parse(const Zent::CUnicodeString& source);
  wchar_t nextChar();
  // Appends the characters from the position up to the next backslash, "]",
  // NUL or (with stopAtBlank) blank, and moves past them: none of them is
  // escaped or ends anything.
  void takeRun(Zent::CUnicodeString& text, bool stopAtBlank);
  wchar_t nextNonBlankChar();
  CDlsTagNode& currentParent();
  void closeTextNode();
  CDlsTagNode& textNode();
  // A new node appended to the current parent and opened.
  CDlsTagNode* push(const Zent::CUnicodeString& name, const Zent::CUnicodeString& parameter);
  void closeTag(const Zent::CUnicodeString& name);
  bool insideLink() const;
  // Appends the node's HTML to out.
  void writeNode(const CDlsTagNode& node, Zent::CUnicodeString& out) const;
  bool writeTag(const CDlsTagNode& node, Zent::CUnicodeString& out, const wchar_t*& after) const;
  void linkStart(const Zent::CUnicodeString& address, const wchar_t* cls, Zent::CUnicodeString& out) const;
  Zent::CUnicodeString writeSound(const CDlsTagNode& node) const;
  Zent::CUnicodeString languageOfParameter(const Zent::CUnicodeString& parameter) const;

  IRendererDictionaries& m_dictionaries;
  Zent::CPtr<CDlsTagNode> m_root;
  Zent::CUnicodeString m_dictionaryName;
  Zent::CUnicodeString m_source;
  Zent::CUnicodeString m_heading;
  Zent::CUnicodeString m_name;  // of the tag being read
  int m_position;
  bool m_escaped;
  bool m_showAccents;
  bool m_linksAsData;
  IArticlePictureSource* m_pictures;
  // Open nodes; the tree owns them (each is its parent's last child). Room
  // inside for the deepest the parser opens.
  Zent::CFastArray<CDlsTagNode*, 40> m_stack;
  CDlsTagNode* m_text;
};

// Text content with & < > escaped and U+00A0 written as &nbsp;; characters
// as UnicodeCharacterAt reads them (CardLinks.h).
Zent::CUnicodeString EscapeHtmlText(const Zent::CUnicodeString& text);
// An attribute value with & " ' < escaped, characters as above.
Zent::CUnicodeString EscapeHtmlAttribute(const Zent::CUnicodeString& text);
// Addresses that may become links: http, https, mailto and the engine's own
// tavimo scheme.
bool IsLinkableAddress(const Zent::CUnicodeString& address);

}  // namespace TavimoNamespace

#endif
