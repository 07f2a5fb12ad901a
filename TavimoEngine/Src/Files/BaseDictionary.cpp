/*
 * Looks up headings in a tree of pages and returns their entries and article text. A lookup
 * descends from the root through node pages to a leaf, searches that leaf and records the place as
 * the last match, from which a later lookup of an equal word starts. Pages come through getPage,
 * which holds recent ones in a list and gets the others from the derived class's readPageFromDisk.
 * initializeDictionary supplies the root page and the collation language, so it comes before
 * lookups, and clear comes before it is run again. Damage found in the index raises the format
 * error.
 */
#include "BaseDictionary.h"

#include <initializer_list>

#include "Assert.h"
#include "DictionaryHeader.h"
#include "DictionaryTextServices.h"
#include "Exception.h"
#include "StringsCompare.h"

namespace TavimoNamespace {

CBaseDictionary::CBaseDictionary(const Zent::CUnicodeString& path)
    : CDictionary(path),
      m_rootPage(0),
      m_firstLeafPage(0),
      m_lastLeafPage(0),
      m_cacheCapacity(10),
      m_abbreviations(GetAbbreviationDictionaryPath(path)) {
  // Both slots are tested and deleted as pointers later, so they must start as null.
  m_spare[0] = m_spare[1] = 0;
}

CBaseDictionary::~CBaseDictionary() { deleteCachedPages(); }

// The cache and the spare slots own their pages. Emptying the list and nulling the slots lets the
// object be used again after clear, and keeps the destructor from deleting a page twice. Pointers
// obtained from getPage dangle afterwards.
void CBaseDictionary::deleteCachedPages() {
  for (int i = 0; i < m_cache.GetSize(); ++i) delete m_cache[i];
  m_cache.RemoveAll();
  for (CCachePage*& spare : m_spare) {
    delete spare;
    spare = 0;
  }
}

// Slot 1 holds a leaf and slot 0 a node, so a reused object already has the right class.
CCachePage* CBaseDictionary::takePage(int pageNumber, bool leaf) {
  CCachePage*& spare = m_spare[leaf ? 1 : 0];
  if (!spare) {
    if (leaf) return new CCacheLeafPage(pageNumber);
    return new CCacheNodePage(pageNumber);
  }
  CCachePage* page = spare;
  // The slot gives up the page, which now belongs to the caller; otherwise the next call would
  // hand out the same object again.
  spare = 0;
  page->Renew(pageNumber);
  return page;
}

void CBaseDictionary::clear() {
  m_title.Empty();
  m_firstHeading.Empty();
  m_lastHeading.Empty();
  m_secondString.Empty();
  m_thirdString.Empty();
  m_alphabet.SetSize(0);
  m_headingsLanguage = m_contentsLanguage = 0;
  m_version = m_revision = 0;
  m_headingCount = 0;
  m_rootPage = m_firstLeafPage = m_lastLeafPage = 0;
  // The last match names a page and an index of the old file, which would mislead GetHeading if
  // they outlived it.
  m_lastMatch = CLastMatch();
  deleteCachedPages();
  m_candidates.RemoveAll();
}

bool CBaseDictionary::initializeDictionary(const CDictionaryHeader& header) {
  ZENT_ASSERT_AT(m_title.IsEmpty(), "initializeDictionary", "TavimoEngine/Src/BaseDictionary", 44);
  // An unsupported version is refused before any field is changed.
  if (!IsSupportedDictionaryVersion(header.m_version)) return false;
  m_title = header.m_title;
  m_version = header.m_version;
  m_headingsLanguage = header.m_headingsLanguage;
  m_contentsLanguage = header.m_contentsLanguage;
  m_secondString = header.m_secondString;
  m_thirdString = header.m_thirdString;
  m_revision = header.m_revision;
  m_ownDictionary = header.m_ownDictionary;
  m_dictionaryId = header.m_dictionaryId;
  m_soundArchiveName = header.m_soundArchiveName;
  m_headingCount = header.m_headingCount;
  m_firstHeading = header.m_firstHeading;
  m_lastHeading = header.m_lastHeading;
  // Letters are appended, so the alphabet has to be empty beforehand, as clear leaves it.
  for (int i = 0; i < header.m_alphabet.GetSize(); ++i) m_alphabet.Add(header.m_alphabet[i]);
  m_rootPage = header.m_rootPage;
  m_firstLeafPage = header.m_firstLeafPage;
  m_lastLeafPage = header.m_lastLeafPage;
  return true;
}

bool CBaseDictionary::isConsistent() const {
  if (m_title.IsEmpty() || m_path.IsEmpty()) return false;
  if (!IsCollationLanguage(m_headingsLanguage) || !IsCollationLanguage(m_contentsLanguage)) return false;
  return m_headingCount >= 0 && m_headingCount >= m_alphabet.GetSize();
}

bool CBaseDictionary::isAlphabetSorted() const {
  ZENT_ASSERT_AT(m_headingsLanguage != 0, "isAlphabetSorted", "TavimoEngine/Src/BaseDictionary", 73);
  // Equal neighbours pass, and an alphabet of no letters or one counts as sorted.
  for (int i = 1; i < m_alphabet.GetSize(); ++i) {
    Zent::CUnicodeString a(static_cast<wchar_t>(m_alphabet[i - 1]), 1), b(static_cast<wchar_t>(m_alphabet[i]), 1);
    if (CompareHeadings(m_headingsLanguage, a, b) > 0) return false;
  }
  return true;
}

// A page that is found moves to the front, so the list runs from the most to the least recently
// used and AddPage can evict from its end. Returns null on a miss.
CCachePage* CBaseDictionary::FindPage(int pageNumber) {
  for (int i = 0; i < m_cache.GetSize(); ++i) {
    CCachePage* page = m_cache[i];
    if (page->m_pageNumber == pageNumber) {
      if (i > 0) {
        m_cache.DeleteAt(i);
        m_cache.InsertAt(0, page);
      }
      return page;
    }
  }
  return 0;
}

void CBaseDictionary::AddPage(CCachePage* page) {
  ZENT_ASSERT_AT(page != 0, "AddPage", "TavimoEngine/Src/BaseDictionary", 95);
  if (m_cache.GetSize() >= m_cacheCapacity) {
    // Kept for the next page of its kind: a cold lookup reads a node and a
    // leaf and lets go of as many, and their strings would be freed only to
    // be made again.
    CCachePage* evicted = m_cache[m_cache.GetSize() - 1];
    m_cache.DeleteAt(m_cache.GetSize() - 1);
    // At most one spare of each kind is kept: an older one is deleted before the evicted page
    // takes its slot.
    CCachePage*& spare = m_spare[evicted->IsLeaf() ? 1 : 0];
    delete spare;
    spare = evicted;
  }
  m_cache.InsertAt(0, page);
}

// Page numbers run from 0 to count - 1: with 5 pages, 4 passes and 5 fails. An empty index fails
// even when all three numbers are 0.
bool CBaseDictionary::headerPagesExist() {
  int count = getPagesCount();
  for (int page : {m_rootPage, m_firstLeafPage, m_lastLeafPage})
    if (page < 0 || page >= count) return false;
  return true;
}

void CBaseDictionary::checkFile(bool sound) const {
  if (!sound) Zent::RaiseCheckError(ERR_TV_INVALID_DICTIONARY_FORMAT, m_path);
}

// The new page is read before AddPage evicts one, so a failed read leaves the cached list as it
// was. A returned pointer should not be kept across further page reads, since its page may be
// evicted and its object reused.
CCachePage* CBaseDictionary::getPage(int pageNumber) {
  CCachePage* page = FindPage(pageNumber);
  if (page) return page;
  if (!readPageFromDisk(page, pageNumber) || !page) Zent::RaiseCheckError(ERR_TV_INVALID_DICTIONARY_FORMAT, m_path);
  AddPage(page);
  return page;
}

CCacheLeafPage* CBaseDictionary::readLeafPage(int pageNumber) {
  CCachePage* page = getPage(pageNumber);
  // The kind is checked before the cast, because a damaged link may lead to a node.
  checkFile(page->IsLeaf());
  return static_cast<CCacheLeafPage*>(page);
}

namespace {

// Whether the first count texts of a page stand in order, so that a search
// by halves finds the index the walk finds. The first two searches of a page
// walk it (a page read for one lookup or one article is searched once or
// twice); the third checks the order once, and a damaged page out of order
// keeps the walk.
template <class TextAt>
bool inOrder(const CCachePage& page, int count, const CAscendingCmp& order, TextAt text) {
  // The verdict holds only for the count and language it was made with; a change of either starts
  // the counting afresh.
  if (page.m_orderCount != count || page.m_orderLanguage != order.GetLanguage()) {
    page.m_order = CCachePage::NotSearched;
    page.m_orderCount = count;
    page.m_orderLanguage = order.GetLanguage();
  }
  if (page.m_order == CCachePage::NotSearched || page.m_order == CCachePage::SearchedOnce) {
    // Steps from NotSearched to SearchedOnce to SearchedTwice, so these values must stay
    // consecutive.
    ++page.m_order;
    return false;
  }
  if (page.m_order == CCachePage::SearchedTwice) {
    bool sorted = true;
    for (int i = 1; i < count && sorted; ++i) sorted = order.Compare(text(i - 1), text(i)) <= 0;
    page.m_order = sorted ? CCachePage::InOrder : CCachePage::OutOfOrder;
  }
  return page.m_order == CCachePage::InOrder;
}

}  // namespace

// Finds the child to descend into: the first entry whose key is greater than the sought one, else
// the last entry, whose own key is not compared. With keys b and d before the last entry, a gives
// 0, b gives 1 and e gives 2. A key equal to a separator thus goes to the child after it.
int GetFirstGreater(const CCacheNodePage& page, const Zent::CUnicodeString& key, LANGID language) {
  int count = page.Count();
  ZENT_ASSERT_AT(count > 0, "GetFirstGreater", "TavimoEngine/Src/CachePage", 120);
  if (count > 1) {
    const CAscendingCmp order(language);
    const int keys = count - 1;
    if (inOrder(page, keys, order, [&page](int i) -> const Zent::CUnicodeString& { return page.m_entries[i].Key; })) {
      int low = 0, high = keys;
      while (low < high) {
        int middle = low + (high - low) / 2;
        if (order.Compare(key, page.m_entries[middle].Key) < 0)
          high = middle;
        else
          low = middle + 1;
      }
      return low;
    }
    for (int i = 0; i < keys; ++i)
      if (order.Compare(key, page.m_entries[i].Key) < 0) return i;
  }
  return count - 1;
}

int CBaseDictionary::findPageWithKey(const Zent::CUnicodeString& key) {
  int p = m_rootPage;
  CCachePage* page = getPage(p);
  int limit = getPagesCount();
  if (page->IsLeaf()) {
    if (limit >= 0) return p;
    Zent::RaiseCheckError(ERR_TV_INVALID_DICTIONARY_FORMAT, m_path);
  }
  // The page count bounds the descent, so nodes that link in a circle end in the format error
  // instead of looping forever.
  for (int level = 0; level <= limit; ++level) {
    const CCacheNodePage& node = *static_cast<CCacheNodePage*>(page);
    checkFile(node.Count() > 0);
    int child = node.m_entries[GetFirstGreater(node, key, m_headingsLanguage)].Page;
    // A node naming itself, or a catch-all child of "no page", comes from a
    // damaged file: refused like any other damage.
    if (child < 0 || child == node.m_pageNumber) Zent::RaiseCheckError(ERR_TV_INVALID_DICTIONARY_FORMAT, m_path);
    p = child;
    page = getPage(p);
    if (page->IsLeaf()) {
      if (level + 1 <= limit) return p;
      Zent::RaiseCheckError(ERR_TV_INVALID_DICTIONARY_FORMAT, m_path);
    }
  }
  Zent::RaiseCheckError(ERR_TV_INVALID_DICTIONARY_FORMAT, m_path);
}

// Both searches return the first of several equal headings on this page. For b among a, b, b, c
// the halving moves high from 4 to 2 to 1, then low to 1, and returns 1. Returns -1 when no
// heading compares equal or the page is empty.
int CBaseDictionary::FindHeadingIndex(const CCacheLeafPage& page, const Zent::CUnicodeString& heading) const {
  const int count = page.Count();
  if (count == 0) return -1;
  const CAscendingCmp order(m_headingsLanguage);
  if (inOrder(page, count, order, [&page](int i) -> const Zent::CUnicodeString& { return page.m_entries[i].m_text; })) {
    int low = 0, high = count;
    while (low < high) {
      int middle = low + (high - low) / 2;
      if (order.Compare(page.m_entries[middle].m_text, heading) < 0)
        low = middle + 1;
      else
        high = middle;
    }
    return low < count && order.Compare(page.m_entries[low].m_text, heading) == 0 ? low : -1;
  }
  for (int i = 0; i < count; ++i)
    if (order.Compare(page.m_entries[i].m_text, heading) == 0) return i;
  return -1;
}

void CBaseDictionary::setLastBestMatch(const Zent::CUnicodeString& key, const CCacheLeafPage& page, int index) {
  // Indexes come from the page: an empty leaf gives none.
  checkFile(index >= 0 && index < page.Count());
  // The match is kept as copied text, a page number and an index, not as a pointer, so it outlasts
  // the eviction of its page.
  m_lastMatch.Key = key;
  m_lastMatch.Heading = page.m_entries[index].m_text;
  m_lastMatch.Page = page.m_pageNumber;
  m_lastMatch.Index = index;
}

bool CBaseDictionary::findName(const Zent::CUnicodeString& heading) {
  CCacheLeafPage* page = readLeafPage(findPageWithKey(heading));
  int i = FindHeadingIndex(*page, heading);
  if (i < 0) return false;
  setLastBestMatch(heading, *page, i);
  // The descent can end on a leaf whose equal headings began on an earlier one. The last match
  // must be set first, as the walk back starts from it.
  moveToFirstEqual(heading);
  return true;
}

CArticleHeading CBaseDictionary::GetHeading(const Zent::CUnicodeString& word) {
  if (m_headingCount != 0) {
    if (!m_lastMatch.Heading.IsEmpty() && m_lastMatch.Page >= 0 &&
        CompareHeadings(m_headingsLanguage, word, m_lastMatch.Heading) == 0) {
      // Each of several equal headings has its own article, and the name
      // steps may have left the last match on any of them: the word's article
      // is the first one's, whatever was looked up before. The last match
      // stays, so that the steps go on from where they are.
      int page = m_lastMatch.Page, index;
      // The page goes in as the starting leaf and comes out as the leaf of the first equal
      // heading, with its index there.
      findFirstEqual(word, page, index);
      return readLeafPage(page)->m_entries[index];
    }
    if (findName(word)) {
      // The leaf is fetched again because findName may have moved the match to another page.
      CCacheLeafPage* page = readLeafPage(m_lastMatch.Page);
      checkFile(m_lastMatch.Index >= 0 && m_lastMatch.Index < page->Count());
      return page->m_entries[m_lastMatch.Index];
    }
  }
  CArticleHeading none;
  none.m_isTudDictionary = IsTUDDictionary();
  return none;
}

bool CBaseDictionary::GetArticleText(const Zent::CUnicodeString& word, Zent::CUnicodeString& text,
                                     Zent::CUnicodeString& displayedHeading, int limit) {
  ZENT_ASSERT_AT(!word.IsEmpty() && IsOpen(), "GetArticleText", "TavimoEngine/Src/BaseDictionary", 188);
  text.Empty();
  displayedHeading.Empty();
  if (m_headingCount == 0 || !HasMatch(word)) return false;
  CArticleHeading entry = GetHeading(word);
  // An entry with no text, no extended part and no offset means the word was not found. Any other
  // entry without an offset is damage, and raises the error below.
  if (entry.m_text.IsEmpty() && entry.GetExtendedCount() == 0 && entry.m_articleOffset == -1) return false;
  displayedHeading = entry.GetDisplayText();
  checkFile(entry.m_articleOffset != -1);
  if (!readArticleText(text, entry.m_articleOffset, limit)) Zent::RaiseCheckError(ERR_TV_INVALID_DICTIONARY_FORMAT, m_path);
  return true;
}

bool CBaseDictionary::GetAbbreviationArticleText(const Zent::CUnicodeString& abbreviation, Zent::CUnicodeString& text) {
  return m_abbreviations.GetArticleText(abbreviation, text);
}

}  // namespace TavimoNamespace
