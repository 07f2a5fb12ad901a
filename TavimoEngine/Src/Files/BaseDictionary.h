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

class CBaseDictionary;

// A walk along the chain of leaves in one direction: which link leads on,
// which end of a page comes first, which side of a comparison lies ahead.
// It counts the pages it reads: a walk longer than the index has pages
// follows a cycle.
class CLeafCursor {
 public:
  CLeafCursor(CBaseDictionary& dictionary, bool forward)
      : m_dictionary(dictionary), m_forward(forward), m_steps(0), m_following(false), m_page(-1), m_index(-1) {}

  bool IsForward() const { return m_forward; }
  // The neighbour of the page this way, -1 at the end of the chain.
  int Link(const CCacheLeafPage& page) const { return m_forward ? page.m_nextPage : page.m_previousPage; }
  // The index met first and last walking this way, and the step between them.
  int First(const CCacheLeafPage& page) const { return m_forward ? 0 : page.Count() - 1; }
  int Last(const CCacheLeafPage& page) const { return m_forward ? page.Count() - 1 : 0; }
  int Step() const { return m_forward ? 1 : -1; }
  bool Inside(const CCacheLeafPage& page, int index) const { return index >= 0 && index < page.Count(); }
  // A comparison of a against b as met on this walk: 1 when a lies ahead of
  // b, -1 when behind, 0 when equal.
  int Ahead(int compare) const { return compare == 0 ? 0 : ((compare > 0) == m_forward ? 1 : -1); }
  // Keeps the list in index order: walking back, what is met later goes first.
  template <class T>
  void Collect(Zent::CArray<T>& list, const T& item) const {
    if (m_forward)
      list.Add(item);
    else
      list.InsertAt(0, item);
  }
  // Reads a page of the walk, counted as one step. The pointer lives until
  // the next page read.
  CCacheLeafPage* Read(int page);
  // For walks that step through the name operations: counts a step unless
  // the last match moved to the next index of the same page, ahead on the
  // walk or behind it. A leaf that links to itself is thus counted too.
  void Follow(int page, int index, bool ahead = true);

 private:
  CBaseDictionary& m_dictionary;
  bool m_forward;
  int m_steps;
  bool m_following;
  int m_page;
  int m_index;
};

class CBaseDictionary : public CDictionary {
  friend class CLeafCursor;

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
  // The root and the two end leaves that the header names lie in the index.
  bool headerPagesExist();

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
  // A page object for a page about to be read: the one of its kind the cache
  // last let go of (its strings' buffers are written over), or a new one.
  CCachePage* takePage(int pageNumber, bool leaf);
  int FindHeadingIndex(const CCacheLeafPage& page, const Zent::CUnicodeString& heading) const;
  void setLastBestMatch(const Zent::CUnicodeString& key, const CCacheLeafPage& page, int index);

  // The lookups of the best match and the homonym walkers.
  void getBestMatch(const Zent::CUnicodeString& word);
  // Adds the headings of the page equal to the word at the primary level,
  // met in the cursor's direction; low and high bound their indexes (-1:
  // none). With stopOnExact an equal heading ends the search as the match.
  bool collectCandidates(const Zent::CUnicodeString& word, const CCacheLeafPage& page, const CLeafCursor& cursor,
                         bool stopOnExact, int& low, int& high);
  // Walks on from the page while the candidates reach its far end.
  void collectCandidatesBeyond(const Zent::CUnicodeString& word, int page, bool forward);
  // From a last match equal to the word, back to the first equal heading.
  void moveToFirstEqual(const Zent::CUnicodeString& word);
  // From a leaf that holds a heading equal to the word: the leaf and index of
  // the first such heading in index order.
  void findFirstEqual(const Zent::CUnicodeString& word, int& page, int& index);
  int getBestMatchOutOfCandidates(const Zent::CUnicodeString& word) const;
  void getMostSimilarName(const Zent::CUnicodeString& word, int leaf);
  void collectHomonyms(const Zent::CArray<Zent::CUnicodeString>& words, Zent::CArray<Zent::CUnicodeString>& headings,
                       bool exact, int first, int end, int page, int depth);
  void scanHomonyms(const Zent::CUnicodeString& word, Zent::CArray<Zent::CUnicodeString>& headings, bool exact,
                    int page, bool forward);
  Zent::CUnicodeString getNeighbourName(const Zent::CUnicodeString& heading, bool forward);
  int getBlock(const Zent::CUnicodeString& word, int count, Zent::CArray<Zent::CUnicodeString>& names, bool forward);
  // The leaf of the heading, which becomes the last match unless it is one.
  CCacheLeafPage* positionAtHeading(const Zent::CUnicodeString& heading, const char* function);
  // Whether any leaf of the file holds the heading.
  bool leavesHold(const Zent::CUnicodeString& heading);
  // Counts the pages a walk over file links visits (see CLeafCursor).
  void countWalkStep(int& steps);
  // What the file says must hold, or it is damaged: the format error, never
  // an assertion.
  void checkFile(bool sound) const;

  int m_rootPage;
  int m_firstLeafPage;
  int m_lastLeafPage;
  CLastMatch m_lastMatch;
  int m_cacheCapacity;
  Zent::CArray<CCachePage*> m_cache;
  // The last leaf and node the cache let go of (see takePage).
  CCachePage* m_spare[2];
  Zent::CArray<CArticleHeading> m_candidates;
  CAbbreviationDictionary m_abbreviations;
};

int GetFirstGreater(const CCacheNodePage& page, const Zent::CUnicodeString& key, LANGID language);

}  // namespace TavimoNamespace

#endif
