// A small XML reader and writer: a document is a tree of CXMLNode elements
// under a pseudo-root. Outside input: no DTDs, no entity definitions, bounded
// nesting; the five predefined entities and character references are decoded,
// and the writer escapes whatever the reader could not take back.
#ifndef ZENTILE_XMLPARSER_H
#define ZENTILE_XMLPARSER_H

#include "Array.h"
#include "Exception.h"
#include "Map.h"
#include "UnicodeString.h"

namespace Zent {

class CListBase;

// A node of an intrusive list; unlinks itself when destroyed.
class CListNodeBase {
 public:
  CListNodeBase() : m_list(0), m_previous(0), m_next(0) {}
  virtual ~CListNodeBase();
  CListBase* GetList() const { return m_list; }
  CListNodeBase* GetPreviousNode() const { return m_previous; }
  CListNodeBase* GetNextNode() const { return m_next; }
  void Unlink();

 private:
  friend class CListBase;
  CListNodeBase(const CListNodeBase&);
  CListNodeBase& operator=(const CListNodeBase&);
  CListBase* m_list;
  CListNodeBase* m_previous;
  CListNodeBase* m_next;
};

// An intrusive list that owns its nodes.
class CListBase {
 public:
  CListBase() : m_first(0), m_last(0) {}
  virtual ~CListBase();
  CListNodeBase* GetFirstNode() const { return m_first; }
  CListNodeBase* GetLastNode() const { return m_last; }
  void AddTail(CListNodeBase* node);
  void Clear();
  int GetNodeCount() const;

 private:
  friend class CListNodeBase;
  CListBase(const CListBase&);
  CListBase& operator=(const CListBase&);
  CListNodeBase* m_first;
  CListNodeBase* m_last;
};

// A node in its parent's list of children and the list of its own children.
class CTreeBase : public CListNodeBase, public CListBase {
 public:
  CTreeBase* GetParentBase() const { return static_cast<CTreeBase*>(GetList()); }
};

template <class Node, class Parent = Node, class Child = Node>
class CTree : public CTreeBase {
 public:
  Parent* GetParent() const { return static_cast<Parent*>(static_cast<CTreeBase*>(GetList())); }
  Child* GetFirstChild() const { return fromNode(GetFirstNode()); }
  Child* GetLastChild() const { return fromNode(GetLastNode()); }
  Node* GetNextSibling() const { return static_cast<Node*>(fromNode(GetNextNode())); }
  Node* GetPreviousSibling() const { return static_cast<Node*>(fromNode(GetPreviousNode())); }
  int GetChildCount() const { return GetNodeCount(); }
  void AppendChild(Child* child) { AddTail(static_cast<CTreeBase*>(child)); }

 private:
  static Child* fromNode(CListNodeBase* node) {
    return node ? static_cast<Child*>(static_cast<CTreeBase*>(node)) : 0;
  }
};

struct CXMLAttribute {
  CUnicodeString Name;
  CUnicodeString Value;
};

class CXMLNode : public CTree<CXMLNode, CXMLNode, CXMLNode> {
 public:
  explicit CXMLNode(const CUnicodeString& name);
  CXMLNode(const CUnicodeString& name, int line);
  ~CXMLNode() override;

  const CUnicodeString& GetName() const { return m_name; }
  const CUnicodeString& GetText() const { return m_text; }
  void SetText(const CUnicodeString& text) { m_text = text; }
  void AppendText(const CUnicodeString& piece);
  // "Line N Node 'name'" for an element read from text, "Node 'name'" otherwise.
  CUnicodeString GetLabel() const;
  int GetLine() const { return m_line; }

  int GetAttributeCount() const { return m_attributes.GetSize(); }
  const CUnicodeString& AttributeName(int index) const;
  const CUnicodeString& AttributeValue(int index) const;
  int FindAttributeIndex(const CUnicodeString& name) const;
  bool GetAttribute(const CUnicodeString& name, CUnicodeString& value) const;
  void SetAttribute(const CUnicodeString& name, const CUnicodeString& value);

  CXMLNode* FindChild(const CUnicodeString& name) const;
  CXMLNode* AddChild(const CUnicodeString& name, const CUnicodeString& text = CUnicodeString());
  CXMLNode* FindDescendant(const CUnicodeString& path);
  CXMLNode* AddDescendants(const CUnicodeString& path);
  // Unlinks the node and destroys it with its subtree.
  void Delete();

 private:
  CUnicodeString m_name;
  CUnicodeString m_text;
  CArray<CXMLAttribute> m_attributes;
  int m_line;  // 0 for an element made by code; the label is built when asked for
};

class CXMLParserException : public CException {
 public:
  explicit CXMLParserException(const CUnicodeString& text) : m_text(text) {}
  ~CXMLParserException() override;
  CUnicodeString GetErrorText() const override { return m_text; }

 private:
  CUnicodeString m_text;
};

class CXMLParser {
 public:
  // Elements may nest this deep; deeper input is an error, not a stack overflow.
  enum { MaxDepth = 256 };
  // Each attribute is compared with the earlier ones of its element: the cap
  // keeps a parse linear in the length of the text.
  enum { MaxAttributes = 256 };

  CXMLParser() : m_root(0), m_names(31), m_position(0), m_line(1), m_current(0), m_depth(0) {}
  ~CXMLParser();

  // Replaces the document; throws CXMLParserException* on the first error
  // (the elements read before it stay in the document).
  void ParseDocument(const CUnicodeString& text);
  bool HasDocument() const { return m_root != 0; }
  CXMLNode* RootNode() const;
  // Starts an empty document (only the pseudo-root).
  void NewDocument();
  CUnicodeString WriteDocument(const CXMLNode* root) const;

  // Throws "<label>: <formatted message>" when the condition is false.
  static void ThrowNodeError(bool condition, const CXMLNode* node, const wchar_t* format, ...);

  // The escapes of the writer; public for the registry's checks and tests.
  static CUnicodeString EscapeText(const CUnicodeString& text, bool attribute);
  static CUnicodeString EncodeName(const CUnicodeString& name);
  static CUnicodeString DecodeName(const CUnicodeString& name);

 private:
  CXMLParser(const CXMLParser&);
  CXMLParser& operator=(const CXMLParser&);

  [[noreturn]] void fail(const wchar_t* format, ...);
  [[noreturn]] void failMissing(wchar_t c);
  bool atEnd() const { return m_position >= m_length; }
  void advance(int count);
  void skipWhiteSpace();
  void skipWhiteSpaceRequired();
  void expect(wchar_t c);
  CUnicodeString readName();
  CUnicodeString pooled(const CUnicodeString& name);
  CUnicodeString decode(const wchar_t* text, int length, bool trim);
  void skipPast(const wchar_t* terminator);
  void readTag();
  void writeNode(const CXMLNode* node, int depth, CUnicodeString& out) const;

  CXMLNode* m_root;
  CMap<CUnicodeString, CUnicodeString> m_names;
  const wchar_t* m_text;
  int m_length;
  int m_position;
  int m_line;
  CXMLNode* m_current;
  int m_depth;
};

}  // namespace Zent

#endif
