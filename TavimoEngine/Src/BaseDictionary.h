// The word index of a dictionary file: its properties from the header,
// the page cache and the lookups over the pages.
#ifndef TAVIMOENGINE_BASEDICTIONARY_H
#define TAVIMOENGINE_BASEDICTIONARY_H

#include "Array.h"
#include "ArticleHeading.h"
#include "CachePage.h"
#include "TavimoDictionary.h"

namespace TavimoNamespace {

struct CLastMatch {
  Zent::CUnicodeString Key;
  Zent::CUnicodeString Heading;
  int Page;
  int Index;
  CLastMatch() : Page(-1), Index(-1) {}
};

class CBaseDictionary : public CDictionary {
 public:
  explicit CBaseDictionary(const Zent::CUnicodeString& path);
  ~CBaseDictionary() override;

  Zent::CUnicodeString GetBestMatch(const Zent::CUnicodeString& word) override;
  Zent::CUnicodeString GetPrevName(const Zent::CUnicodeString& heading) override;
  Zent::CUnicodeString GetNextName(const Zent::CUnicodeString& heading) override;
  int GetPrevBlock(const Zent::CUnicodeString& word, int count, Zent::CArray<Zent::CUnicodeString>& names) override;
  int GetNextBlock(const Zent::CUnicodeString& word, int count, Zent::CArray<Zent::CUnicodeString>& names) override;
  void GetHomonyms(const Zent::CArray<Zent::CUnicodeString>& words, Zent::CArray<Zent::CUnicodeString>& headings,
                   bool exact, int first = 0, int end = -1, int page = -1) override;
  bool GetArticleText(const Zent::CUnicodeString& word, Zent::CUnicodeString& text,
                      Zent::CUnicodeString& displayedHeading, int limit) override;
  bool GetAbbreviationArticleText(const Zent::CUnicodeString& abbreviation, Zent::CUnicodeString& text) override;

  virtual bool readPageFromDisk(CCachePage*& page, int pageNumber) = 0;
  virtual bool readArticleText(Zent::CUnicodeString& text, int offset, int limit) = 0;
  virtual int getPagesCount() = 0;

  void clear();
  bool initializeDictionary(const CDictionaryHeader& header);
  bool isConsistent() const;
  bool isAlphabetSorted() const;

  // Page access through the cache of the 10 most recently used pages.
  CCachePage* getPage(int pageNumber);
  CCacheLeafPage* readLeafPage(int pageNumber);
  int findPageWithKey(const Zent::CUnicodeString& key);
  bool findName(const Zent::CUnicodeString& heading);
  CArticleHeading GetHeading(const Zent::CUnicodeString& word);

  int GetRootPage() const { return m_rootPage; }
  int GetFirstLeafPage() const { return m_firstLeafPage; }
  int GetLastLeafPage() const { return m_lastLeafPage; }
  int GetCachedPageCount() const { return m_cache.GetSize(); }
  const CLastMatch& GetLastMatch() const { return m_lastMatch; }

 protected:
  CCachePage* FindPage(int pageNumber);
  void AddPage(CCachePage* page);
  void deleteCachedPages();
  int FindHeadingIndex(const CCacheLeafPage& page, const Zent::CUnicodeString& heading) const;
  void setLastBestMatch(const Zent::CUnicodeString& key, const CCacheLeafPage& page, int index);

  // The lookups of the best match and the homonym walkers.
  void getBestMatch(const Zent::CUnicodeString& word);
  bool collectCandidates(const Zent::CUnicodeString& word, const CCacheLeafPage& page, bool forward, bool stopOnExact,
                         int& low, int& high);
  int getBestMatchOutOfCandidates(const Zent::CUnicodeString& word) const;
  void getMostSimilarName(const Zent::CUnicodeString& word, int leaf);
  void collectHomonyms(const Zent::CArray<Zent::CUnicodeString>& words, Zent::CArray<Zent::CUnicodeString>& headings,
                       bool exact, int first, int end, int page, int depth);
  void scanHomonymsForward(const Zent::CUnicodeString& word, Zent::CArray<Zent::CUnicodeString>& headings, bool exact,
                           int page);
  void scanHomonymsBackward(const Zent::CUnicodeString& word, Zent::CArray<Zent::CUnicodeString>& headings, bool exact,
                            int page);
  // The leaf of the heading, which becomes the last match unless it is one.
  CCacheLeafPage* positionAtHeading(const Zent::CUnicodeString& heading, const char* function);
  // Counts the pages a walk over file links visits; a walk longer than the
  // index has pages follows a cycle.
  void countWalkStep(int& steps);
  // Counts a step when the last match has moved to another page since `page`.
  void countPageChange(int& page, int& steps);

  int m_rootPage;
  int m_firstLeafPage;
  int m_lastLeafPage;
  CLastMatch m_lastMatch;
  int m_cacheCapacity;
  Zent::CArray<CCachePage*> m_cache;
  Zent::CArray<CArticleHeading> m_candidates;
  CAbbreviationDictionary m_abbreviations;
};

int GetFirstGreater(const CCacheNodePage& page, const Zent::CUnicodeString& key, LANGID language);

}  // namespace TavimoNamespace

#endif
