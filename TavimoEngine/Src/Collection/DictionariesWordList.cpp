/*
 * Serves the headings that begin with the typed text through a sliding window of consecutive items
 * instead of a full copy. Count() and Item() fetch on demand through updateBufferedItems(), which
 * opens the pair's group, starts at the best match and steps forward or back by blocks towards the
 * asked index. m_firstIndex places the window within the whole list, and m_count stays -1 until
 * the end has been met. The derived list puts headings found by morphology in front and translates
 * positions between the two lists, so its extra items are rebuilt after a reset before a position
 * is used.
 */
#include "DictionariesWordList.h"

#include "Assert.h"
#include "Dictionaries.h"
#include "DictionariesGroupWordList.h"
#include "DictionariesOpeningController.h"
#include "ITavimoEngine.h"
#include "StringsCompare.h"

namespace TavimoNamespace {

namespace {

// With this many active dictionaries a block holds at most this many items.
enum { ManyDictionaries = 4, ManyDictionariesBlock = 30 };

}  // namespace

CDictionariesWordList::CDictionariesWordList(const CLanguagePair& pair, int bufferedItemCount)
    : m_pair(pair), m_firstIndex(-1), m_count(-1), m_estimate(-1), m_bufferedItemCount(bufferedItemCount),
      m_selectedIndex(-1) {}

// A pair with a zero half is not used. The list then follows the engine's current pair, so the
// answer can change between two calls.
CLanguagePair CDictionariesWordList::Language() const {
  if (m_pair.HeadingsLanguage != 0 && m_pair.ContentsLanguage != 0) return m_pair;
  return GetEngineDictionaries()->GetCurrentLanguagePair();
}

// Forgets the window but keeps the search string and the selection. A count of -1 means unknown,
// unlike 0, which means known to be empty.
void CDictionariesWordList::resetBuffer() {
  m_firstIndex = -1;
  m_count = -1;
  m_estimate = -1;
  m_buffer.RemoveAll();
}

void CDictionariesWordList::Reset() {
  resetBuffer();
  m_selectedIndex = -1;
}

bool CDictionariesWordList::beginsWithSearchString(const Zent::CUnicodeString& text) const {
  if (m_searchString.IsEmpty()) return true;
  const LANGID language = Language().HeadingsLanguage;
  if (language == 0) return false;
  const Zent::CUnicodeString prepared = prepareString(m_searchString, language, false);
  return GetCommonPrefixLengthNoCaseNoAccents(text, prepared, language) >= prepared.GetLength();
}

// Cuts from the tail only and stops at the first item that matches, which relies on sorted order
// keeping the matches together. With an empty search string nothing is cut, so the list runs to
// the end of the group.
void CDictionariesWordList::trim(LANGID language) {
  if (m_searchString.IsEmpty()) return;
  const Zent::CUnicodeString prepared = prepareString(m_searchString, language, false);
  while (m_buffer.GetSize() > 0 &&
         GetCommonPrefixLengthNoCaseNoAccents(m_buffer.GetLast(), prepared, language) < prepared.GetLength())
    m_buffer.SetSize(m_buffer.GetSize() - 1);
}

bool CDictionariesWordList::updateBufferedItems(int index) {
  ZENT_ASSERT(index >= 0);
  CDictionaries& collection = *GetEngineDictionaries();
  // A list of a pair of its own reads that pair's group; the engine's list
  // (pair 0/0) follows the current pair.
  const CLanguagePair pair = Language();
  // m_firstIndex stays -1 beside a count of 0, so the length reads as known, yet the next Count()
  // or Item() asks the collection again.
  if (!IsSupportedLanguagePair(pair) || !collection.HasActiveAndEnabledDictionaries(pair)) {
    resetBuffer();
    m_count = 0;
    return false;
  }
  Zent::CPtr<CDictionariesGroup> group = collection.GetGroup(pair);
  CDictionariesOpeningController open(group.Get(), true);
  int block = m_bufferedItemCount;
  if (block > ManyDictionariesBlock && group->Statistics()->ActiveCount() >= ManyDictionaries)
    block = ManyDictionariesBlock;
  CDictionariesGroupWordList& words = group->GetWordList();
  const LANGID language = pair.HeadingsLanguage;

  // The first fetch starts at item 0 whatever index is asked for; the loops further down walk from
  // there.
  if (m_firstIndex < 0) {
    const Zent::CUnicodeString best = words.GetBestMatch(m_searchString);
    if (best.IsEmpty()) {
      m_count = 0;
      return false;
    }
    // Up to block + 1 items are collected, the best match and those after it. The extra one shows
    // whether the list goes on: with a block of 30, 31 items left after trim() mean more follow
    // and the last is dropped, while 12 mean the end is met and m_count becomes 12.
    Zent::CArray<Zent::CUnicodeString> following;
    words.GetNextBlock(best, block, following);
    m_buffer.RemoveAll();
    m_buffer.Add(best);
    m_buffer.Add(following);
    trim(language);
    m_firstIndex = 0;
    if (m_buffer.GetSize() > block)
      m_buffer.SetSize(m_buffer.GetSize() - 1);
    else
      m_count = m_buffer.GetSize();
  }
  if (m_buffer.GetSize() == 0) return false;
  if (m_count > 0 && index > m_count) return false;

  while (index >= m_firstIndex + m_buffer.GetSize()) {
    if (m_count >= 0) return false;
    // Copied before the fetch because m_buffer supplies the starting heading and also receives the
    // result. With 30 items held from 0, index 45 asked for and plenty of matches left,
    // m_firstIndex becomes 30 and the window then covers 30 to 59.
    const Zent::CUnicodeString last = m_buffer.GetLast();
    m_firstIndex += m_buffer.GetSize();
    words.GetNextBlock(last, block + 1, m_buffer);
    trim(language);
    if (m_buffer.GetSize() <= block) {
      const int end = m_firstIndex + m_buffer.GetSize();
      ZENT_ASSERT(m_count < 0 || m_count == end);
      m_count = end;
      break;
    }
    m_buffer.SetSize(m_buffer.GetSize() - 1);
  }
  while (index < m_firstIndex) {
    // Never before the list's start, whatever the block size was when the
    // later items were fetched.
    const int wanted = block < m_firstIndex ? block : m_firstIndex;
    // The step back is counted by what was really fetched. With m_firstIndex at 40, a block of 30
    // and index 5 asked for, full blocks move it to 10 and then to 0.
    const Zent::CUnicodeString first = m_buffer[0];
    words.GetPrevBlock(first, wanted, m_buffer);
    if (m_buffer.GetSize() == 0) break;
    m_firstIndex -= m_buffer.GetSize();
    ZENT_ASSERT(m_firstIndex >= 0);
  }
  return isBuffered(index);
}

bool CDictionariesWordList::IsCountKnown() {
  if (!hasBuffer()) updateBufferedItems(0);
  return m_count >= 0;
}

int CDictionariesWordList::Count() {
  if (!hasBuffer()) updateBufferedItems(0);
  if (m_count >= 0) return m_count;
  // While the end is unseen the length is a guess of twice the items seen, kept until it falls
  // below one and a half times that number, so it does not change at every fetch. With 30 seen it
  // is 60; it still holds at 40 seen and becomes 82 at 41.
  const int seen = m_firstIndex + m_buffer.GetSize();
  if (m_estimate >= 3 * seen / 2) return m_estimate;
  m_estimate = 2 * seen;
  return m_estimate;
}

Zent::CUnicodeString CDictionariesWordList::Item(int index) {
  ZENT_ASSERT(index >= 0);
  if (!hasBuffer()) updateBufferedItems(index);
  if (m_count < 0 || index < m_count) {
    if (isBuffered(index)) return m_buffer[index - m_firstIndex];
    if (updateBufferedItems(index)) return m_buffer[index - m_firstIndex];
  }
  return Zent::CUnicodeString();
}

bool CDictionariesWordList::SetSearchString(const Zent::CUnicodeString& text) {
  if (text == m_searchString) return false;
  m_searchString = text;
  // Reset() is virtual, so in the derived list this call also drops the extra items before the
  // first block is fetched.
  Reset();
  updateBufferedItems(0);
  return true;
}

bool CDictionariesWordList::SelectItem(int index) {
  if (!hasBuffer() && index >= 0) updateBufferedItems(index);
  // A negative index passes the range test, so -1 clears an existing selection.
  if (index == m_selectedIndex || index >= Count()) return false;
  m_selectedIndex = index;
  return true;
}

// The window already held is kept; the new size counts from the next fetch.
bool CDictionariesWordList::SetBufferedItemCount(int count) {
  if (count < 2 || count == m_bufferedItemCount) return false;
  m_bufferedItemCount = count;
  return true;
}

CDictionariesWordListEx::CDictionariesWordListEx(const CLanguagePair& pair, int bufferedItemCount)
    : CDictionariesWordList(pair, bufferedItemCount), m_exSelectedIndex(-1), m_shift(0) {}

void CDictionariesWordListEx::Reset() {
  m_extraItems.RemoveAll();
  m_exSelectedIndex = -1;
  m_shift = 0;
  CDictionariesWordList::Reset();
}

// The base versions of Count() and Item() are called by qualified name because the overrides call
// rebuildWhenEmpty(), which would come back here while nothing is buffered yet.
void CDictionariesWordListEx::rebuildExtraItems() {
  m_extraItems.RemoveAll();
  m_exSelectedIndex = -1;
  m_shift = 0;
  Zent::CArray<Zent::CUnicodeString> headings;
  if (SearchString().IsEmpty() || !findWordHeadings(SearchString(), Language(), headings)) return;
  for (int i = 0; i < headings.GetSize(); ++i)
    if (!beginsWithSearchString(headings[i])) m_extraItems.Add(headings[i]);
  if (m_extraItems.GetSize() == 0) return;
  const LANGID language = Language().HeadingsLanguage;
  // An exact match, case and accents aside, must stay above the extra items. It is copied to their
  // front and m_shift hides the base list's own copy. For "went" with base items went and
  // wentletrap and the found heading go, the extra items become went, go and m_shift is 1.
  if (CDictionariesWordList::Count() > 0 && language != 0) {
    const Zent::CUnicodeString first = CDictionariesWordList::Item(0);
    if (CAscendingCmpNoCaseNoAccents(language).Compare(first, SearchString()) == 0) {
      m_extraItems.InsertAt(0, first);
      m_shift = 1;
    }
  }
  m_exSelectedIndex = 0;
}

void CDictionariesWordListEx::rebuildWhenEmpty() {
  // No window and no known count is the state that Reset() leaves, so the extra items are rebuilt
  // once the list is used again.
  if (!hasBuffer() && !isCountKnownNow()) rebuildExtraItems();
}

int CDictionariesWordListEx::Count() {
  rebuildWhenEmpty();
  return CDictionariesWordList::Count() - m_shift + m_extraItems.GetSize();
}

Zent::CUnicodeString CDictionariesWordListEx::Item(int index) {
  rebuildWhenEmpty();
  if (index >= 0 && index < m_extraItems.GetSize()) return m_extraItems[index];
  // In the example of went, go and wentletrap, index 2 becomes 2 + 1 - 2 = 1 in the base list,
  // which is wentletrap.
  return CDictionariesWordList::Item(index + m_shift - m_extraItems.GetSize());
}

bool CDictionariesWordListEx::SetSearchString(const Zent::CUnicodeString& text) {
  if (!CDictionariesWordList::SetSearchString(text)) return false;
  // Must follow the base call, which stores the new text and clears the old extra items through
  // Reset().
  rebuildExtraItems();
  return true;
}

bool CDictionariesWordListEx::SelectItem(int index) {
  rebuildWhenEmpty();
  if (index == m_exSelectedIndex) return false;
  if (index < 0 || index >= m_extraItems.GetSize()) {
    if (!CDictionariesWordList::SelectItem(index + m_shift - m_extraItems.GetSize())) return false;
  }
  m_exSelectedIndex = index;
  return true;
}

}  // namespace TavimoNamespace
