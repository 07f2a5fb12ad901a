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

#define NAV_SOURCE "TavimoEngine/Src/BaseDictionaryNavigation"
// A macro and not a function, so that __LINE__ gives the line of the failed check.
#define NAV_ASSERT(cond, function) ZENT_ASSERT_AT(cond, function, NAV_SOURCE, __LINE__)

// The coarsest order used here. Zero means equal apart from case and accents, so several different
// headings may compare equal to one word and a finer test must choose among them.
int comparePrimary(LANGID language, const Zent::CUnicodeString& a, const Zent::CUnicodeString& b) {
  return CAscendingCmpNoCaseNoAccents(language).Compare(a, b);
}

bool accentEqual(LANGID language, const Zent::CUnicodeString& a, const Zent::CUnicodeString& b) {
  return CompareNoCase(a, b, language) == 0;
}

bool caseEqual(LANGID language, const Zent::CUnicodeString& a, const Zent::CUnicodeString& b) {
  int position;
  return CompareStrings(prepareString(a, language, false), prepareString(b, language, false), language, 2, position) ==
         0;
}

}  // namespace

// The counter belongs to the caller, so separate walks have separate allowances. With 3 pages,
// steps one to three pass and the fourth raises the format error, because a walk that long must
// have met some page twice.
void CBaseDictionary::countWalkStep(int& steps) {
  if (++steps > getPagesCount()) Zent::RaiseCheckError(ERR_TV_INVALID_DICTIONARY_FORMAT, m_path);
}

// The step is counted before the page is read, so a ring of leaves ends in a format error instead
// of an endless loop.
CCacheLeafPage* CLeafCursor::Read(int page) {
  m_dictionary.countWalkStep(m_steps);
  return m_dictionary.readLeafPage(page);
}

// Counts a move only when it is not to the adjacent entry of the same page. From page 5, index 3,
// going to index 4 is free, while going to page 6, index 0 costs one step. The first call only
// records the starting place.
void CLeafCursor::Follow(int page, int index, bool ahead) {
  bool adjacent = page == m_page && index == m_index + (ahead ? Step() : -Step());
  if (m_following && !adjacent) m_dictionary.countWalkStep(m_steps);
  m_following = true;
  m_page = page;
  m_index = index;
}

// Tries the cheap answers first: the remembered word, a word outside the range of headings, and
// the leaf of the last match. Only then does it descend the tree. Whichever way is taken,
// m_lastMatch ends on the returned heading, and getBlock reads its page and index right after the
// call.
Zent::CUnicodeString CBaseDictionary::GetBestMatch(const Zent::CUnicodeString& word) {
  if (m_headingCount == 0) return Zent::CUnicodeString();
  LANGID language = m_headingsLanguage;
  if (!m_lastMatch.Key.IsEmpty() && CompareHeadings(language, m_lastMatch.Key, word) == 0) return m_lastMatch.Heading;
  // The comparison is strict: a word that equals the first heading apart from case and accents may
  // have better matching homonyms, so it goes on to the full choice. The test against the last
  // heading is strict for the same reason.
  if (comparePrimary(language, word, m_firstHeading) < 0) {
    setLastBestMatch(word, *readLeafPage(m_firstLeafPage), 0);
    return m_lastMatch.Heading;
  }
  if (comparePrimary(language, word, m_lastHeading) > 0) {
    CCacheLeafPage* last = readLeafPage(m_lastLeafPage);
    setLastBestMatch(word, *last, last->Count() - 1);
    return m_lastMatch.Heading;
  }
  if (m_lastMatch.Page != -1) {
    CCacheLeafPage* page = readLeafPage(m_lastMatch.Page);
    int count = page->Count();
    if (count > 0 && comparePrimary(language, word, page->m_entries[0].m_text) >= 0 &&
        comparePrimary(language, word, page->m_entries[count - 1].m_text) <= 0) {
      // Lying within the page's range is not enough; the leaf must also hold the heading itself.
      // Otherwise the descent below decides, since candidates may stand in neighbouring leaves
      // too.
      int i = FindHeadingIndex(*page, word);
      if (i >= 0) {
        setLastBestMatch(word, *page, i);
        moveToFirstEqual(word);
        return m_lastMatch.Heading;
      }
    }
  }
  NAV_ASSERT(m_candidates.GetSize() == 0, "GetBestMatch");
  // m_candidates is a member used as scratch space, and the assertion above demands that it be
  // empty on entry. It is therefore cleared on failure as well as on success, or the next lookup
  // would stop at that assertion.
  try {
    getBestMatch(word);
  } catch (...) {
    m_candidates.RemoveAll();
    throw;
  }
  m_candidates.RemoveAll();
  return m_lastMatch.Heading;
}

// Collects the entries of one page that equal the word apart from case and accents, and gives the
// bounds of their run, or -1 in both when there are none. For "bar, Résumé, resume, tea" and the
// word "resumé" the bounds are 1 and 2. True is returned only for an exact hit with stopOnExact,
// and the last match has then been set.
bool CBaseDictionary::collectCandidates(const Zent::CUnicodeString& word, const CCacheLeafPage& page,
                                        const CLeafCursor& cursor, bool stopOnExact, int& low, int& high) {
  LANGID language = m_headingsLanguage;
  low = high = -1;
  // A backward walk meets the high end of the run first. The two references swap the roles, so low
  // <= high holds in either direction.
  int& firstMet = cursor.IsForward() ? low : high;
  int& lastMet = cursor.IsForward() ? high : low;
  for (int i = cursor.First(page); cursor.Inside(page, i); i += cursor.Step()) {
    const CArticleHeading& entry = page.m_entries[i];
    int r = cursor.Ahead(comparePrimary(language, entry.m_text, word));
    // Entries are in order, so the first one past the word in the walking direction ends the
    // search.
    if (r > 0) break;
    if (r < 0) continue;
    if (firstMet == -1) firstMet = i;
    lastMet = i;
    if (stopOnExact && CompareHeadings(language, entry.m_text, word) == 0) {
      setLastBestMatch(word, page, i);
      return true;
    }
    cursor.Collect(m_candidates, entry);
  }
  return false;
}

// Follows the run of equal headings from leaf to leaf. It stops at a leaf with no match, at a run
// that ends before the leaf's far end, or at the end of the chain. A page of -1 does nothing.
void CBaseDictionary::collectCandidatesBeyond(const Zent::CUnicodeString& word, int page, bool forward) {
  CLeafCursor cursor(*this, forward);
  while (page != -1) {
    // No other page is read while this one is walked.
    const CCacheLeafPage& leaf = *cursor.Read(page);
    page = cursor.Link(leaf);
    int low, high;
    collectCandidates(word, leaf, cursor, false, low, high);
    int reached = forward ? high : low;
    if (reached == -1 || reached != cursor.Last(leaf)) return;
  }
}

// An exact heading in the leaf of the descent ends the search at once. Otherwise equal headings
// are gathered from the neighbours as well and the closest is chosen; with none at all, the answer
// is the heading with the longest common beginning.
void CBaseDictionary::getBestMatch(const Zent::CUnicodeString& word) {
  NAV_ASSERT(m_candidates.GetSize() == 0, "getBestMatch");
  int leaf = findPageWithKey(word);
  CCacheLeafPage* page = readLeafPage(leaf);
  int low, high;
  if (collectCandidates(word, *page, CLeafCursor(*this, true), true, low, high)) {
    moveToFirstEqual(word);
    return;
  }
  // Equal headings that reach an end of the page may go on in the
  // neighbour. The walks read other pages: keep what they need of this one.
  int previous = low == 0 ? page->m_previousPage : -1;
  // In a page of five entries, a run at 3..4 goes on only into the next page, a run at 0..4 into
  // both neighbours, and a missing run (-1) into neither.
  int next = high != -1 && high == page->Count() - 1 ? page->m_nextPage : -1;
  collectCandidatesBeyond(word, previous, false);
  collectCandidatesBeyond(word, next, true);
  if (m_candidates.GetSize() == 0) {
    getMostSimilarName(word, leaf);
    return;
  }
  int i = getBestMatchOutOfCandidates(word);
  Zent::CUnicodeString heading = m_candidates[i].m_text;
  bool found = findName(heading);
  // The heading was just read from a leaf, so a descent that cannot find it means that the index
  // contradicts itself.
  checkFile(found);
  // findName was given the chosen heading, not the word asked for. Storing the word as the key
  // lets a repeated request take the shortcut in GetBestMatch.
  m_lastMatch.Key = word;
}

// Needs m_lastMatch.Page to be a leaf that holds the word. The page is read again by number
// because the backward walk may have displaced it from the cache.
void CBaseDictionary::moveToFirstEqual(const Zent::CUnicodeString& word) {
  int page = m_lastMatch.Page, index;
  findFirstEqual(word, page, index);
  setLastBestMatch(word, *readLeafPage(page), index);
}

// On entry page must be a leaf that holds the word; on return page and index give the first equal
// heading. If equal headings fill leaf 7 and the last two of ten places in leaf 6, a start at leaf
// 7 ends at leaf 6, index 8. An index above 0 ends the walk, since a smaller heading then stands
// before it.
void CBaseDictionary::findFirstEqual(const Zent::CUnicodeString& word, int& page, int& index) {
  // Equal headings may fill several leaves, and both the descent and the
  // name steps may end on any of them: the first is found walking back.
  CCacheLeafPage* leaf = readLeafPage(page);
  index = FindHeadingIndex(*leaf, word);
  checkFile(index >= 0);
  CLeafCursor cursor(*this, false);
  while (index == 0) {
    int link = cursor.Link(*leaf);
    if (link == -1) return;
    leaf = cursor.Read(link);
    int i = FindHeadingIndex(*leaf, word);
    if (i < 0) return;
    page = link;
    index = i;
  }
}

// Prefers a candidate that differs only in case, then one that passes caseEqual, then simply the
// first. For "resume" with the candidates "Résumé" and "Resume" the first pass already gives index
// 1. The list must not be empty.
int CBaseDictionary::getBestMatchOutOfCandidates(const Zent::CUnicodeString& word) const {
  NAV_ASSERT(m_candidates.GetSize() > 0, "getBestMatchOutOfCandidates");
  for (int i = 0; i < m_candidates.GetSize(); ++i)
    if (accentEqual(m_headingsLanguage, m_candidates[i].m_text, word)) return i;
  for (int i = 0; i < m_candidates.GetSize(); ++i)
    if (caseEqual(m_headingsLanguage, m_candidates[i].m_text, word)) return i;
  return 0;
}

// Finds where the word would stand in the leaf and takes the neighbour that shares more leading
// letters with it. It is called only when no candidate was collected, so an entry equal to the
// word here is taken as damage.
void CBaseDictionary::getMostSimilarName(const Zent::CUnicodeString& word, int leaf) {
  LANGID language = m_headingsLanguage;
  CCacheLeafPage* page = readLeafPage(leaf);
  int count = page->Count();
  checkFile(count > 0);
  int i = count;
  for (int j = 0; j < count; ++j) {
    int r = comparePrimary(language, page->m_entries[j].m_text, word);
    checkFile(r != 0);
    if (r > 0) {
      i = j;
      break;
    }
  }
  int chosenPage = leaf;
  int chosenIndex;
  if (i > 0 && i < count) {
    int a = GetCommonPrefixLengthNoCaseNoAccents(word, page->m_entries[i - 1].m_text, language);
    int b = GetCommonPrefixLengthNoCaseNoAccents(word, page->m_entries[i].m_text, language);
    // "carp" between "care" and "cat" shares 3 and 2 letters, so "care" is taken. A tie also goes
    // to the earlier heading.
    chosenIndex = a < b ? i : i - 1;
  } else {
    // The word sorts beyond an end of the page: the neighbour that way may
    // share more with it.
    CLeafCursor cursor(*this, i == count);
    chosenIndex = cursor.Last(*page);
    int link = cursor.Link(*page);
    if (link != -1) {
      // Measured before the neighbour is read, because that read may displace the page.
      int here = GetCommonPrefixLengthNoCaseNoAccents(word, page->m_entries[chosenIndex].m_text, language);
      CCacheLeafPage* neighbour = cursor.Read(link);
      checkFile(neighbour->Count() > 0);
      int index = cursor.First(*neighbour);
      int there = GetCommonPrefixLengthNoCaseNoAccents(word, neighbour->m_entries[index].m_text, language);
      // On a tie the heading that sorts first wins.
      if (cursor.IsForward() ? here < there : there >= here) {
        chosenPage = link;
        chosenIndex = index;
      }
    }
  }
  // Pages are taken again by number: the neighbour's read may have moved them.
  setLastBestMatch(word, *readLeafPage(chosenPage), chosenIndex);
}

// May read the whole index, so it is used only once a descent has already failed.
bool CBaseDictionary::leavesHold(const Zent::CUnicodeString& heading) {
  // Every page by number: a damaged chain of leaves may bypass some.
  for (int number = 0; number < getPagesCount(); ++number) {
    const CCachePage* page = getPage(number);
    if (page->IsLeaf() && FindHeadingIndex(*static_cast<const CCacheLeafPage*>(page), heading) >= 0) return true;
  }
  return false;
}

// Puts the last match on the heading and returns its leaf, skipping the descent when it already
// stands there. The function name is that of the public operation, so a failed assertion names
// what the caller used.
CCacheLeafPage* CBaseDictionary::positionAtHeading(const Zent::CUnicodeString& heading, const char* function) {
  if (m_lastMatch.Page < 0 || CompareHeadings(m_headingsLanguage, heading, m_lastMatch.Heading) != 0) {
    if (!findName(heading)) {
      // A heading that a leaf holds but the descent misses: a damaged index.
      // One that no leaf holds: the caller's mistake.
      checkFile(!leavesHold(heading));
      ZENT_ASSERT_FAIL_AT(function, NAV_SOURCE, __LINE__);
    }
  }
  CCacheLeafPage* page = readLeafPage(m_lastMatch.Page);
  checkFile(page->Count() > 0);
  return page;
}

Zent::CUnicodeString CBaseDictionary::GetPrevName(const Zent::CUnicodeString& heading) {
  return getNeighbourName(heading, false);
}

Zent::CUnicodeString CBaseDictionary::GetNextName(const Zent::CUnicodeString& heading) {
  return getNeighbourName(heading, true);
}

// Moves the last match one heading on, so a series of steps needs no new descents. The cursor
// lives for a single step; a caller that steps repeatedly must count page crossings itself, as
// getBlock does.
Zent::CUnicodeString CBaseDictionary::getNeighbourName(const Zent::CUnicodeString& heading, bool forward) {
  if (m_headingCount == 0) return Zent::CUnicodeString();
  CCacheLeafPage* page = positionAtHeading(heading, forward ? "GetNextName" : "GetPrevName");
  CLeafCursor cursor(*this, forward);
  int index = m_lastMatch.Index + cursor.Step();
  if (!cursor.Inside(*page, index)) {
    int link = cursor.Link(*page);
    // At either end of the index the result is empty and the last match stays where it was.
    if (link == -1) return Zent::CUnicodeString();
    page = cursor.Read(link);
    checkFile(page->Count() > 0);
    index = cursor.First(*page);
  }
  setLastBestMatch(page->m_entries[index].m_text, *page, index);
  return m_lastMatch.Heading;
}

int CBaseDictionary::GetNextBlock(const Zent::CUnicodeString& word, int count,
                                  Zent::CArray<Zent::CUnicodeString>& names) {
  return getBlock(word, count, names, true);
}

int CBaseDictionary::GetPrevBlock(const Zent::CUnicodeString& word, int count,
                                  Zent::CArray<Zent::CUnicodeString>& names) {
  return getBlock(word, count, names, false);
}

// Gives up to count headings strictly beyond the word. With "ant, bee, cat, dog", the next two
// after "bat" start from the best match "bee", step back to "ant", then forward again, and give
// "bee" and "cat". The return value is the number added, which is smaller than count at the end of
// the index.
int CBaseDictionary::getBlock(const Zent::CUnicodeString& word, int count, Zent::CArray<Zent::CUnicodeString>& names,
                              bool forward) {
  LANGID language = m_headingsLanguage;
  // The steps go through the name operations, which may be replaced.
  auto ahead = [this, forward](const Zent::CUnicodeString& c) { return forward ? GetNextName(c) : GetPrevName(c); };
  auto behind = [this, forward](const Zent::CUnicodeString& c) { return forward ? GetPrevName(c) : GetNextName(c); };
  Zent::CUnicodeString c = GetBestMatch(word);
  // A damaged leaf chain can lead round in a circle: these walks may cross
  // no more pages than the file holds.
  CLeafCursor cursor(*this, forward);
  cursor.Follow(m_lastMatch.Page, m_lastMatch.Index);
  // A step that finds no neighbour does not move, so it is not counted: with
  // a single heading every step after the first would otherwise seem a cycle.
  while (!c.IsEmpty() && cursor.Ahead(CompareHeadings(language, c, word)) > 0) {
    c = behind(c);
    if (c.IsEmpty()) {
      // The word lies before the whole index in the walking direction, so the block starts at the
      // end heading itself. findName also sets the last match there for the steps that follow.
      c = forward ? m_firstHeading : m_lastHeading;
      if (c.IsEmpty()) return 0;
      // The header's end heading must stand in the index.
      checkFile(findName(c));
      break;
    }
    cursor.Follow(m_lastMatch.Page, m_lastMatch.Index, false);
  }
  // Equality keeps the loop going, so the word's own heading is left out of the block.
  while (cursor.Ahead(CompareHeadings(language, c, word)) <= 0) {
    c = ahead(c);
    if (c.IsEmpty()) return 0;
    cursor.Follow(m_lastMatch.Page, m_lastMatch.Index);
  }
  int added = 0;
  for (; added < count && !c.IsEmpty(); ++added) {
    cursor.Collect(names, c);
    // The step is taken before the count is tested again, so after a full block the last match
    // stands one heading past it, if there is one.
    c = ahead(c);
    if (!c.IsEmpty()) cursor.Follow(m_lastMatch.Page, m_lastMatch.Index);
  }
  return added;
}

// The words must be in the order of the index, because they are merged with its headings in one
// pass. The range is half open, and -1 stands for the end of the list or for the root page.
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
    checkFile(count > 0);
    int s = first, w = first, j = 0;
    // Deals the sorted words out among the children: those below key j go to child j, and a word
    // equal to the key goes further right. With keys "g" and "p" and a catch-all, "cat", "hat" and
    // "zoo" go to children 0, 1 and 2. An empty key marks the catch-all and ends the loop.
    while (j < count - 1 && !node.m_entries[j].Key.IsEmpty() && w < end) {
      if (CompareHeadings(language, words[w], node.m_entries[j].Key) < 0) {
        ++w;
      } else {
        // A child that receives no words is never read.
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
  // Copied as well, because scanHomonyms reads other pages while entry still refers to this leaf.
  CCacheLeafPage leaf(*static_cast<CCacheLeafPage*>(cached));
  int count = leaf.Count();
  int w = first, j = 0;
  while (w < end && j < count) {
    const CArticleHeading& entry = leaf.m_entries[j];
    int r = comparePrimary(language, words[w], entry.m_text);
    if (r < 0) {
      ++w;
      continue;
    }
    // On a match only the heading advances. The word stays, so it meets all its homonyms in the
    // leaf.
    int at = j++;
    if (r != 0) continue;
    if (!exact || accentEqual(language, words[w], entry.m_text)) headings.Add(entry.m_text);
    if (w == first && at == 0 && leaf.m_previousPage != -1)
      scanHomonyms(words[w], headings, exact, leaf.m_previousPage, false);
    if (at == count - 1 && w == end - 1 && leaf.m_nextPage != -1)
      scanHomonyms(words[w], headings, exact, leaf.m_nextPage, true);
  }
}

// Goes on through the chain until an entry lies past the word. With exact set, headings that
// differ in accents are passed over but do not end the walk, since an exact one may follow them.
void CBaseDictionary::scanHomonyms(const Zent::CUnicodeString& word, Zent::CArray<Zent::CUnicodeString>& headings,
                                   bool exact, int page, bool forward) {
  LANGID language = m_headingsLanguage;
  CLeafCursor cursor(*this, forward);
  while (page != -1) {
    // No other page is read while this one is walked.
    const CCacheLeafPage& leaf = *cursor.Read(page);
    for (int i = cursor.First(leaf); cursor.Inside(leaf, i); i += cursor.Step()) {
      const Zent::CUnicodeString& text = leaf.m_entries[i].m_text;
      int r = cursor.Ahead(comparePrimary(language, text, word));
      if (r > 0) return;
      if (r == 0 && (!exact || accentEqual(language, word, text))) cursor.Collect(headings, text);
    }
    page = cursor.Link(leaf);
  }
}

}  // namespace TavimoNamespace
