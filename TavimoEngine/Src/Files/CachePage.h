// Pages of a word index as the page cache keeps them.
#ifndef TAVIMOENGINE_CACHEPAGE_H
#define TAVIMOENGINE_CACHEPAGE_H

#include "Array.h"
#include "ArticleHeading.h"
#include "WinTypes.h"

namespace TavimoNamespace {

// Bytes of one page of a word index, in both kinds of dictionary file.
const int kPageSize = 512;

class CCachePage {
 public:
  CCachePage(int pageNumber, bool leaf)
      : m_order(NotSearched), m_orderLanguage(0), m_orderCount(-1), m_headerPage(-1), m_previousPage(-1), m_nextPage(-1), m_language(0), m_leaf(leaf ? 1 : 0),
        m_pageNumber(pageNumber) {}
  virtual ~CCachePage() {}
  virtual int Count() const = 0;

  // A page taken again for another page number: as made, only the entries
  // stay for the reader to write over.
  void Renew(int pageNumber) {
    m_order = NotSearched;
    m_orderLanguage = 0;
    m_orderCount = -1;
    m_headerPage = m_previousPage = m_nextPage = -1;
    m_language = 0;
    m_pageNumber = pageNumber;
  }

  bool IsLeaf() const { return m_leaf != 0; }

  // What searching the page has shown of its order (see OrderKnown).
  enum { NotSearched, SearchedOnce, SearchedTwice, InOrder, OutOfOrder };
  mutable signed char m_order;
  mutable LANGID m_orderLanguage;
  mutable int m_orderCount;

  int m_headerPage;
  int m_previousPage;
  int m_nextPage;
  LANGID m_language;
  BYTE m_leaf;
  int m_pageNumber;
};

class CCacheNodePage : public CCachePage {
 public:
  explicit CCacheNodePage(int pageNumber) : CCachePage(pageNumber, false) {}
  CCacheNodePage(const CCacheNodePage& other) : CCachePage(other), m_entries(other.m_entries) {}
  int Count() const override { return m_entries.GetSize(); }
  void Add(const CBTreeNode& node);

  Zent::CArray<CBTreeNode> m_entries;
};

class CCacheLeafPage : public CCachePage {
 public:
  explicit CCacheLeafPage(int pageNumber) : CCachePage(pageNumber, true) {}
  CCacheLeafPage(const CCacheLeafPage& other) : CCachePage(other), m_entries(other.m_entries) {}
  int Count() const override { return m_entries.GetSize(); }

  Zent::CArray<CArticleHeading> m_entries;
};

}  // namespace TavimoNamespace

#endif
