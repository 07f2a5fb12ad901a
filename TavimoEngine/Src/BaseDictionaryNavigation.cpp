// The lookups of the word index: best match, neighbouring headings, blocks
// of headings and homonyms.
#include "Assert.h"
#include "BaseDictionary.h"
#include "DictionaryHeader.h"
#include "DictionaryTextServices.h"
#include "Exception.h"
#include "StringsCompare.h"

namespace TavimoNamespace {

namespace {

#define NAV_ASSERT(cond, function) ZENT_ASSERT_AT(cond, function, "TavimoEngine/Src/BaseDictionary", __LINE__)

// Gives 0 for texts that differ only in case or accents, so one word can equal a whole run of
// headings. The walks below rely on the headings being sorted by this order, with such a run lying
// together.
int comparePrimary(LANGID language, const Zent::CUnicodeString& a, const Zent::CUnicodeString& b) {
  return CAscendingCmpNoCaseNoAccents(language).Compare(a, b);
}

bool accentEqual(LANGID language, const Zent::CUnicodeString& a, const Zent::CUnicodeString& b) {
  return CompareNoCase(a, b, language) == 0;
}

// CompareStrings reports a position through its last argument; only equality matters here, so it
// is dropped.
bool caseEqual(LANGID language, const Zent::CUnicodeString& a, const Zent::CUnicodeString& b) {
  int position;
  return CompareStrings(prepareString(a, language, false), prepareString(b, language, false), language, 2, position) ==
         0;
}

}  // namespace

// The caller starts steps at 0 for each walk. With 3 pages, the calls that bring it to 1, 2 and 3
// pass and the fourth raises the format error.
void CBaseDictionary::countWalkStep(int& steps) {
  if (++steps > getPagesCount()) Zent::RaiseCheckError(ERR_TV_INVALID_DICTIONARY_FORMAT, m_path);
}

// Moves within a page are free, so a block may take many headings from one leaf without using up
// the page allowance.
void CBaseDictionary::countPageChange(int& page, int& steps) {
  if (m_lastMatch.Page == page) return;
  page = m_lastMatch.Page;
  countWalkStep(steps);
}

// Tries the cheap answers first: the previous result, the two ends of the index, then the last
// page used; only after these does it search the tree. Whichever way succeeds leaves its result in
// m_lastMatch, which the neighbour lookups start from. An index without headings gives an empty
// string.
Zent::CUnicodeString CBaseDictionary::GetBestMatch(const Zent::CUnicodeString& word) {
  if (m_headingCount == 0) return Zent::CUnicodeString();
  LANGID language = m_headingsLanguage;
  if (!m_lastMatch.Key.IsEmpty() && CompareHeadings(language, m_lastMatch.Key, word) == 0) return m_lastMatch.Heading;
  // A word before the first heading is clamped to it, and one after the last heading to the last.
  // A word that equals either one apart from case or accents goes on, since a closer homonym may
  // exist.
  if (comparePrimary(language, word, m_firstHeading) < 0) {
    setLastBestMatch(word, *readLeafPage(m_firstLeafPage), 0);
    return m_lastMatch.Heading;
  }
  if (comparePrimary(language, word, m_lastHeading) > 0) {
    CCacheLeafPage* last = readLeafPage(m_lastLeafPage);
    setLastBestMatch(word, *last, last->Count() - 1);
    return m_lastMatch.Heading;
  }
  // The last page can answer only if the word lies between its first and last entries and
  // FindHeadingIndex finds it there. A miss proves nothing about neighbouring pages, so the full
  // search follows.
  if (m_lastMatch.Page != -1) {
    CCacheLeafPage* page = readLeafPage(m_lastMatch.Page);
    int count = page->Count();
    if (count > 0 && comparePrimary(language, word, page->m_entries[0].m_text) >= 0 &&
        comparePrimary(language, word, page->m_entries[count - 1].m_text) <= 0) {
      int i = FindHeadingIndex(*page, word);
      if (i >= 0) {
        setLastBestMatch(word, *page, i);
        return m_lastMatch.Heading;
      }
    }
  }
  NAV_ASSERT(m_candidates.GetSize() == 0, "GetBestMatch");
  // m_candidates is shared by the helpers and must be empty at the next search. A page read or a
  // cycle check may raise, so the list is cleared on that path too, or the assertion above would
  // fail on the next call.
  try {
    getBestMatch(word);
  } catch (...) {
    m_candidates.RemoveAll();
    throw;
  }
  m_candidates.RemoveAll();
  return m_lastMatch.Heading;
}

// Adds the page's run of headings equal to the word by comparePrimary and returns its bounds in
// low and high, both -1 if there is none. For "hat" in ham, hat, Hat, hen, a forward pass without
// stopOnExact gives low 1 and high 2 and stops at hen. True means that an exact heading has
// already become the last match; the backward pass never looks for one.
bool CBaseDictionary::collectCandidates(const Zent::CUnicodeString& word, const CCacheLeafPage& page, bool forward,
                                        bool stopOnExact, int& low, int& high) {
  LANGID language = m_headingsLanguage;
  low = high = -1;
  if (forward) {
    for (int i = 0; i < page.Count(); ++i) {
      const CArticleHeading& entry = page.m_entries[i];
      int r = comparePrimary(language, entry.m_text, word);
      if (r > 0) break;
      if (r < 0) continue;
      if (low == -1) low = i;
      high = i;
      if (stopOnExact && CompareHeadings(language, entry.m_text, word) == 0) {
        setLastBestMatch(word, page, i);
        return true;
      }
      m_candidates.Add(entry);
    }
  } else {
    for (int i = page.Count() - 1; i >= 0; --i) {
      const CArticleHeading& entry = page.m_entries[i];
      int r = comparePrimary(language, entry.m_text, word);
      if (r < 0) break;
      if (r > 0) continue;
      // Walking backwards while inserting at the front keeps the candidates in index order, ahead
      // of those from the later pages.
      m_candidates.InsertAt(0, entry);
      if (high == -1) high = i;
      low = i;
    }
  }
  return false;
}

// Collects the run of homonyms around the word, across leaf borders where needed, and picks one of
// them. Without any homonym the nearest neighbour by common prefix is taken instead.
void CBaseDictionary::getBestMatch(const Zent::CUnicodeString& word) {
  NAV_ASSERT(m_candidates.GetSize() == 0, "getBestMatch");
  int leaf = findPageWithKey(word);
  CCacheLeafPage* page = readLeafPage(leaf);
  int low, high;
  if (collectCandidates(word, *page, true, true, low, high)) return;
  // The walks below read other pages: keep what they need of this one.
  int firstCount = page->Count();
  int previous = page->m_previousPage;
  int next = page->m_nextPage;
  int steps = 0;
  // A run that touches the first entry may have begun on an earlier leaf. The walk goes on only
  // while the run also reaches entry 0 of the leaf just read.
  if (low == 0 && previous != -1) {
    int newLow, newHigh;
    do {
      countWalkStep(steps);
      CCacheLeafPage* left = readLeafPage(previous);
      previous = left->m_previousPage;
      collectCandidates(word, *left, false, false, newLow, newHigh);
    } while (previous != -1 && newLow == 0);
  }
  // The same at the other end: only a run that includes the last entry can continue on the next
  // leaf. This walk gets a page allowance of its own.
  if (high != -1 && high == firstCount - 1 && next != -1) {
    int newLow, newHigh, count;
    steps = 0;
    do {
      countWalkStep(steps);
      CCacheLeafPage* right = readLeafPage(next);
      next = right->m_nextPage;
      count = right->Count();
      collectCandidates(word, *right, true, false, newLow, newHigh);
    } while (newHigh != -1 && newHigh == count - 1 && next != -1);
  }
  if (m_candidates.GetSize() == 0) {
    getMostSimilarName(word, leaf);
    return;
  }
  int i = getBestMatchOutOfCandidates(word);
  Zent::CUnicodeString heading = m_candidates[i].m_text;
  // Candidates carry no page or index, so the chosen heading is looked up again to set the last
  // match.
  bool found = findName(heading);
  NAV_ASSERT(found, "getBestMatch");
  // The key must be the word asked for, not the heading found, so that asking for the same word
  // again is answered at once by GetBestMatch.
  m_lastMatch.Key = word;
}

// Candidates that accentEqual accepts come first, then those that caseEqual accepts, and otherwise
// the first candidate. Within each round the earliest in index order wins.
int CBaseDictionary::getBestMatchOutOfCandidates(const Zent::CUnicodeString& word) const {
  NAV_ASSERT(m_candidates.GetSize() > 0, "getBestMatchOutOfCandidates");
  for (int i = 0; i < m_candidates.GetSize(); ++i)
    if (accentEqual(m_headingsLanguage, m_candidates[i].m_text, word)) return i;
  for (int i = 0; i < m_candidates.GetSize(); ++i)
    if (caseEqual(m_headingsLanguage, m_candidates[i].m_text, word)) return i;
  return 0;
}

// Chooses between the headings just before and just after the word, by the longer common prefix;
// on a tie the earlier heading wins. It is called only when no entry equals the word by
// comparePrimary, which the assertion in the loop checks.
void CBaseDictionary::getMostSimilarName(const Zent::CUnicodeString& word, int leaf) {
  LANGID language = m_headingsLanguage;
  CCacheLeafPage* page = readLeafPage(leaf);
  int count = page->Count();
  NAV_ASSERT(count > 0, "getMostSimilarName");
  // Becomes the first entry greater than the word; count means that the whole leaf lies before it.
  int i = count;
  for (int j = 0; j < count; ++j) {
    int r = comparePrimary(language, page->m_entries[j].m_text, word);
    NAV_ASSERT(r != 0, "getMostSimilarName");
    if (r > 0) {
      i = j;
      break;
    }
  }
  int chosenPage = leaf;
  int chosenIndex;
  // For "cat" between "care" and "dog" the prefixes are 2 and 0 long, so "care" is chosen.
  if (i > 0 && i < count) {
    int a = GetCommonPrefixLengthNoCaseNoAccents(word, page->m_entries[i - 1].m_text, language);
    int b = GetCommonPrefixLengthNoCaseNoAccents(word, page->m_entries[i].m_text, language);
    chosenIndex = a < b ? i : i - 1;
  } else if (i == 0 && page->m_previousPage != -1) {
    // The word precedes the whole leaf, so its other neighbour is the last entry of the previous
    // leaf. The prefix length and page number are taken before that leaf is read, as the read may
    // displace this page.
    int a = GetCommonPrefixLengthNoCaseNoAccents(word, page->m_entries[0].m_text, language);
    int previous = page->m_previousPage;
    CCacheLeafPage* left = readLeafPage(previous);
    NAV_ASSERT(left->Count() > 0, "getMostSimilarName");
    int b = GetCommonPrefixLengthNoCaseNoAccents(word, left->m_entries[left->Count() - 1].m_text, language);
    if (b >= a) {
      chosenPage = previous;
      chosenIndex = left->Count() - 1;
    } else {
      chosenIndex = 0;
    }
  } else if (i == count && page->m_nextPage != -1) {
    int a = GetCommonPrefixLengthNoCaseNoAccents(word, page->m_entries[count - 1].m_text, language);
    int next = page->m_nextPage;
    CCacheLeafPage* right = readLeafPage(next);
    NAV_ASSERT(right->Count() > 0, "getMostSimilarName");
    int b = GetCommonPrefixLengthNoCaseNoAccents(word, right->m_entries[0].m_text, language);
    if (a < b) {
      chosenPage = next;
      chosenIndex = 0;
    } else {
      chosenIndex = count - 1;
    }
  } else {
    // At the outer ends of the chain there is one neighbour only: entry 0 before the first leaf,
    // the last entry after the last one.
    chosenIndex = i < count - 1 ? i : count - 1;
  }
  // Pages are taken again by number: the neighbour's read may have moved them.
  setLastBestMatch(word, *readLeafPage(chosenPage), chosenIndex);
}

// Skips the lookup when the heading is already the last match, which makes stepping from heading
// to heading cheap. On return m_lastMatch.Index refers to the returned page. The heading must
// exist in the index; a failure is reported under the caller's name.
CCacheLeafPage* CBaseDictionary::positionAtHeading(const Zent::CUnicodeString& heading, const char* function) {
  if (m_lastMatch.Page < 0 || CompareHeadings(m_headingsLanguage, heading, m_lastMatch.Heading) != 0) {
    bool found = findName(heading);
    ZENT_ASSERT_AT(found, function, "TavimoEngine/Src/BaseDictionary", __LINE__);
  }
  CCacheLeafPage* page = readLeafPage(m_lastMatch.Page);
  ZENT_ASSERT_AT(page->Count() > 0, function, "TavimoEngine/Src/BaseDictionary", __LINE__);
  return page;
}

Zent::CUnicodeString CBaseDictionary::GetPrevName(const Zent::CUnicodeString& heading) {
  if (m_headingCount == 0) return Zent::CUnicodeString();
  CCacheLeafPage* page = positionAtHeading(heading, "GetPrevName");
  if (m_lastMatch.Index >= 1) {
    int index = m_lastMatch.Index - 1;
    setLastBestMatch(page->m_entries[index].m_text, *page, index);
    return m_lastMatch.Heading;
  }
  // At the first heading the result is empty and the last match stays where it was.
  if (page->m_previousPage == -1) return Zent::CUnicodeString();
  CCacheLeafPage* left = readLeafPage(page->m_previousPage);
  NAV_ASSERT(left->Count() > 0, "GetPrevName");
  int index = left->Count() - 1;
  setLastBestMatch(left->m_entries[index].m_text, *left, index);
  return m_lastMatch.Heading;
}

Zent::CUnicodeString CBaseDictionary::GetNextName(const Zent::CUnicodeString& heading) {
  if (m_headingCount == 0) return Zent::CUnicodeString();
  CCacheLeafPage* page = positionAtHeading(heading, "GetNextName");
  if (m_lastMatch.Index < page->Count() - 1) {
    int index = m_lastMatch.Index + 1;
    setLastBestMatch(page->m_entries[index].m_text, *page, index);
    return m_lastMatch.Heading;
  }
  if (page->m_nextPage == -1) return Zent::CUnicodeString();
  CCacheLeafPage* right = readLeafPage(page->m_nextPage);
  NAV_ASSERT(right->Count() > 0, "GetNextName");
  setLastBestMatch(right->m_entries[0].m_text, *right, 0);
  return m_lastMatch.Heading;
}

// Appends up to count headings that follow the word and returns how many were added; names is not
// cleared. The best match may lie on either side of the word, so the walk first steps back to a
// heading not above it, then forward to the first one above it. With headings a, c, e, g, the word
// d and count 2, it appends e and g.
int CBaseDictionary::GetNextBlock(const Zent::CUnicodeString& word, int count,
                                  Zent::CArray<Zent::CUnicodeString>& names) {
  LANGID language = m_headingsLanguage;
  Zent::CUnicodeString c = GetBestMatch(word);
  // A damaged leaf chain can lead round in a circle: these walks may cross
  // no more pages than the file holds.
  int steps = 0;
  int page = m_lastMatch.Page;
  while (!c.IsEmpty() && CompareHeadings(language, c, word) > 0) {
    c = GetPrevName(c);
    countPageChange(page, steps);
    if (c.IsEmpty()) {
      // Every heading is above the word, so the block starts at the first one.
      c = m_firstHeading;
      if (c.IsEmpty()) return 0;
      break;
    }
  }
  while (CompareHeadings(language, c, word) <= 0) {
    c = GetNextName(c);
    countPageChange(page, steps);
    if (c.IsEmpty()) return 0;
  }
  int added = 0;
  for (; added < count && !c.IsEmpty(); ++added) {
    names.Add(c);
    c = GetNextName(c);
    countPageChange(page, steps);
  }
  return added;
}

// The mirror of GetNextBlock: steps forward to a heading not below the word, then back to the
// first one below it. With a, c, e, g, the word f and count 2, names receives c and e.
int CBaseDictionary::GetPrevBlock(const Zent::CUnicodeString& word, int count,
                                  Zent::CArray<Zent::CUnicodeString>& names) {
  LANGID language = m_headingsLanguage;
  Zent::CUnicodeString c = GetBestMatch(word);
  int steps = 0;
  int page = m_lastMatch.Page;
  while (!c.IsEmpty() && CompareHeadings(language, c, word) < 0) {
    c = GetNextName(c);
    countPageChange(page, steps);
    if (c.IsEmpty()) {
      c = m_lastHeading;
      if (c.IsEmpty()) return 0;
      break;
    }
  }
  while (CompareHeadings(language, c, word) >= 0) {
    c = GetPrevName(c);
    countPageChange(page, steps);
    if (c.IsEmpty()) return 0;
  }
  int added = 0;
  for (; added < count && !c.IsEmpty(); ++added) {
    // Headings are met in descending order; inserting at the front leaves them ascending, ahead of
    // anything the caller already had in names.
    names.InsertAt(0, c);
    c = GetPrevName(c);
    countPageChange(page, steps);
  }
  return added;
}

// The words must be sorted in index order, because the search passes once over words and entries
// together. The defaults of -1 stand for all words and the root page.
void CBaseDictionary::GetHomonyms(const Zent::CArray<Zent::CUnicodeString>& words,
                                  Zent::CArray<Zent::CUnicodeString>& headings, bool exact, int first, int end,
                                  int page) {
  if (words.GetSize() == 0 || m_headingCount == 0) return;
  if (end == -1) end = words.GetSize();
  if (page == -1) page = m_rootPage;
  NAV_ASSERT(0 <= first && first < end && end <= words.GetSize() && page >= 0, "GetHomonyms");
  collectHomonyms(words, headings, exact, first, end, page, 0);
}

void CBaseDictionary::collectHomonyms(const Zent::CArray<Zent::CUnicodeString>& words,
                                      Zent::CArray<Zent::CUnicodeString>& headings, bool exact, int first, int end,
                                      int page, int depth) {
  // A tree deeper than the index has pages follows a cycle.
  if (depth > getPagesCount()) Zent::RaiseCheckError(ERR_TV_INVALID_DICTIONARY_FORMAT, m_path);
  LANGID language = m_headingsLanguage;
  CCachePage* cached = getPage(page);
  if (!cached->IsLeaf()) {
    // A copy: the recursion reads other pages and may evict this one.
    CCacheNodePage node(*static_cast<CCacheNodePage*>(cached));
    int count = node.Count();
    NAV_ASSERT(count > 0, "GetHomonyms");
    // Words from s up to w are waiting for child j. With keys g and p, a last entry, and the words
    // a, h, z, child 0 gets a, child 1 gets h and the last entry gets z. An entry with an empty
    // key ends the loop as the last one does.
    int s = first, w = first, j = 0;
    while (j < count - 1 && !node.m_entries[j].Key.IsEmpty() && w < end) {
      if (CompareHeadings(language, words[w], node.m_entries[j].Key) < 0) {
        ++w;
      } else {
        if (s < w) collectHomonyms(words, headings, exact, s, w, node.m_entries[j].Page, depth + 1);
        s = w;
        ++j;
      }
    }
    // A catch-all without a page holds no headings.
    if (node.m_entries[j].Page >= 0)
      collectHomonyms(words, headings, exact, s, end, node.m_entries[j].Page, depth + 1);
    return;
  }
  // Copied as well, since the scans below read neighbouring leaves while this one is still being
  // walked.
  CCacheLeafPage leaf(*static_cast<CCacheLeafPage*>(cached));
  int count = leaf.Count();
  int w = first, j = 0;
  // Merges the two sorted lists. On a match only the entry advances, so further homonyms of the
  // same word are collected before the next word is tried.
  while (w < end && j < count) {
    const CArticleHeading& entry = leaf.m_entries[j];
    int r = comparePrimary(language, words[w], entry.m_text);
    if (r < 0) {
      ++w;
      continue;
    }
    int at = j++;
    if (r != 0) continue;
    if (!exact || accentEqual(language, words[w], entry.m_text)) headings.Add(entry.m_text);
    // A match on the first entry may continue a run from the previous leaf, and one on the last
    // entry may run on into the next.
    if (w == first && at == 0 && leaf.m_previousPage != -1)
      scanHomonymsBackward(words[w], headings, exact, leaf.m_previousPage);
    if (at == count - 1 && w == end - 1 && leaf.m_nextPage != -1)
      scanHomonymsForward(words[w], headings, exact, leaf.m_nextPage);
  }
}

// Crosses leaves until a heading above the word or the end of the chain; a leaf filled with
// homonyms, or an empty one, leads on to the next.
void CBaseDictionary::scanHomonymsForward(const Zent::CUnicodeString& word, Zent::CArray<Zent::CUnicodeString>& headings,
                                          bool exact, int page) {
  LANGID language = m_headingsLanguage;
  int steps = 0;
  while (page != -1) {
    countWalkStep(steps);
    // No other page is read while this one is walked.
    const CCacheLeafPage& leaf = *readLeafPage(page);
    for (int i = 0; i < leaf.Count(); ++i) {
      const Zent::CUnicodeString& text = leaf.m_entries[i].m_text;
      int r = comparePrimary(language, text, word);
      if (r > 0) return;
      if (r == 0 && (!exact || accentEqual(language, word, text))) headings.Add(text);
    }
    page = leaf.m_nextPage;
  }
}

// Reads towards the start of the index and inserts at the front of headings, so the run stays in
// index order.
void CBaseDictionary::scanHomonymsBackward(const Zent::CUnicodeString& word,
                                           Zent::CArray<Zent::CUnicodeString>& headings, bool exact, int page) {
  LANGID language = m_headingsLanguage;
  int steps = 0;
  while (page != -1) {
    countWalkStep(steps);
    const CCacheLeafPage& leaf = *readLeafPage(page);
    for (int i = leaf.Count() - 1; i >= 0; --i) {
      const Zent::CUnicodeString& text = leaf.m_entries[i].m_text;
      int r = comparePrimary(language, text, word);
      if (r < 0) return;
      if (r == 0 && (!exact || accentEqual(language, word, text))) headings.InsertAt(0, text);
    }
    page = leaf.m_previousPage;
  }
}

}  // namespace TavimoNamespace
