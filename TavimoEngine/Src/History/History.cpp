/*
 * Keeps the words looked up, oldest at index 0 and newest at the end, with a current position for
 * going back and forward. A mark splits the list: from the mark on, entries of any usable language
 * pair can be visited, before it only those related to the current pair. Append, the deletions and
 * loading change the list, keep the position and mark in step with it and notify the callback. The
 * GetLastEntries methods copy entries out newest first, filtered by language and by what the
 * dictionaries still contain. Callers count from the newest entry, the storage from the oldest.
 */
#include "History.h"

#include "Assert.h"
#include "Dictionaries.h"
#include "DictionariesGroupWordList.h"
#include "DictionariesOpeningController.h"
#include "ITavimoEngine.h"
#include "Setup.h"

namespace TavimoNamespace {

namespace {

Zent::CSetupArray historySetup(L"History", Zent::CUnicodeString(), Zent::CSetupBase::KindUserSection);

bool isUsable(const CLanguagePair& pair) { return IsSupportedLanguagePair(pair); }

// The dictionary name is left out, so the same word from another dictionary counts as a repeat.
bool isSame(const CHistoryEntry& a, const CHistoryEntry& b) { return a.Heading == b.Heading && a.Language == b.Language; }

}  // namespace

// -1 means no current entry and no mark. The limit of 50 cuts only the lists handed out, not the
// stored history, and a limit below 1 turns the cut off.
CHistory::CHistory() : m_current(-1), m_mark(-1), m_limit(50), m_callback(0) {}

bool CHistory::isValid(const CHistoryEntry& entry) {
  return !entry.Heading.IsEmpty() && !entry.DictName.IsEmpty() && entry.Language.HeadingsLanguage != 0 &&
         entry.Language.ContentsLanguage != 0;
}

// The result is a set of flags, and several can hold at once. For the pair 1/2, an entry 1/1 is
// OneLanguage and 2/1 is Reverse; for the pair 1/1, an entry 1/1 is all three.
int CHistory::relation(const CLanguagePair& entry, const CLanguagePair& pair) {
  int found = 0;
  if (entry == pair) found |= Exact;
  if (entry == CLanguagePair(pair.HeadingsLanguage, pair.HeadingsLanguage)) found |= OneLanguage;
  if (entry == CLanguagePair(pair.ContentsLanguage, pair.HeadingsLanguage)) found |= Reverse;
  return found;
}

bool CHistory::inGroup(const CLanguagePair& entry) const { return relation(entry, m_pair) != 0 && isUsable(entry); }

void CHistory::notify() {
  if (m_callback != 0) m_callback->OnHistoryChange();
}

bool CHistory::SetLanguagePair(const CLanguagePair& pair) {
  // The collection hands on any current pair, 0/0 included: an unusable one
  // is stored and reported, not an error.
  m_pair = pair;
  return isUsable(pair);
}

// Adjusts the mark but not m_current, which each caller has to set right itself. With the mark at
// 4, removing entry 2 or entry 4 moves it to 3.
void CHistory::removeAt(int index) {
  m_entries.DeleteAt(index);
  if (index <= m_mark) --m_mark;
}

bool CHistory::visitable(int index) const {
  const CLanguagePair& pair = m_entries[index].Language;
  return isUsable(pair) && (index >= m_mark || inGroup(pair));
}

int CHistory::previous(int position) const {
  for (int i = position - 1; i >= 0; --i)
    if (visitable(i)) return i;
  return -1;
}

int CHistory::next(int position) const {
  // Without this test, having no current entry would start the search at index 0.
  if (position < 0) return -1;
  for (int i = position + 1; i < m_entries.GetSize(); ++i)
    if (visitable(i)) return i;
  return -1;
}

CHistoryEntry CHistory::entryAt(int index) const {
  return index >= 0 && index < m_entries.GetSize() ? m_entries[index] : CHistoryEntry();
}

// Returns true only if the word is new to the list. A repeat moves to the end and is notified too,
// yet gives false.
bool CHistory::Append(const CHistoryEntry& entry) {
  if (!isValid(entry)) return false;
  const int last = m_entries.GetSize() - 1;
  // After going back, the current entry moves to the end first, so that the new one follows the
  // word it was reached from. A B C D with B current becomes A C D B, and then A C D B E.
  if (m_current >= 0 && m_current < last) {
    const int old = m_current;
    const CHistoryEntry moved = m_entries[old];
    removeAt(old);
    m_entries.Add(moved);
    m_current = m_entries.GetSize() - 1;
    // True if the mark was on the moved entry or just before it, since removeAt has already
    // lowered it in the first case. The mark then goes to the place just before the entry's new
    // one.
    if (m_mark + 1 == old) m_mark = m_entries.GetSize() - 2;
  }
  for (int j = 0; j < m_entries.GetSize(); ++j) {
    if (!isSame(m_entries[j], entry)) continue;
    removeAt(j);
    // The new entry is stored, not the old one, so the dictionary name is the latest.
    m_entries.Add(entry);
    m_current = m_entries.GetSize() - 1;
    if (m_mark + 1 == j) m_mark = m_entries.GetSize() - 2;
    notify();
    return false;
  }
  m_entries.Add(entry);
  // The oldest entry makes room, and m_current is set only afterwards because the indexes have
  // shifted.
  if (m_entries.GetSize() > MaxEntries) removeAt(0);
  ZENT_ASSERT(m_entries.GetSize() <= MaxEntries);
  m_current = m_entries.GetSize() - 1;
  notify();
  return true;
}

bool CHistory::SetCurrentWord(const CHistoryEntry& entry) {
  if (m_current < 0 || !isValid(entry)) return false;
  // Replaces the entry in place, without the search for repeats that Append makes.
  m_entries[m_current] = entry;
  notify();
  return true;
}

// Counted from the newest: with five entries, storage index 4 gives 0 and storage index 1 gives 3.
// SetIndex turns it back the same way.
int CHistory::GetIndex() const { return m_current < 0 ? -1 : m_entries.GetSize() - 1 - m_current; }

bool CHistory::SetIndex(int index) {
  // The index comes from the application.
  ZENT_ASSERT(index >= 0 && index < m_entries.GetSize());
  const int storage = m_entries.GetSize() - 1 - index;
  // An entry of a pair that cannot be used is refused, not an error.
  if (!isUsable(m_entries[storage].Language)) return false;
  m_current = storage;
  return true;
}

bool CHistory::SetIndex(const CHistoryEntry& entry) {
  if (!inGroup(entry.Language)) return false;
  for (int i = 0; i < m_entries.GetSize(); ++i) {
    if (!isSame(m_entries[i], entry)) continue;
    m_current = i;
    return true;
  }
  return false;
}

// There must be a visitable entry before the current one. As with GoForward, moving does not
// notify the callback.
void CHistory::GoBack() {
  const int target = previous(m_current);
  ZENT_ASSERT(target >= 0);
  m_current = target;
}

void CHistory::GoForward() {
  const int target = next(m_current);
  ZENT_ASSERT(target >= 0);
  m_current = target;
}

void CHistory::GotoWordlist() {
  if (m_current < 0) return;
  // Passes a copy, because Append removes and adds entries while it still uses its argument. The
  // word ends up last, and the mark is then set on it.
  Append(CHistoryEntry(m_entries[m_current]));
  m_mark = m_current;
}

bool CHistory::HasLanguage(const CLanguagePair& pair) const {
  for (int i = 0; i < m_entries.GetSize(); ++i)
    if (m_entries[i].Language == pair) return true;
  return false;
}

bool CHistory::HasGroupLanguages(const CLanguagePair& pair) const {
  for (int i = 0; i < m_entries.GetSize(); ++i)
    if (relation(m_entries[i].Language, pair) != 0 && isUsable(m_entries[i].Language)) return true;
  return false;
}

bool CHistory::deleteMatching(const CLanguagePair& pair, int relations) {
  // Deleting from the current pair gives up the position and the mark, even if entries of other
  // pairs remain.
  if (pair == m_pair) {
    m_current = -1;
    m_mark = -1;
  }
  bool removed = false;
  for (int i = m_entries.GetSize() - 1; i >= 0; --i) {
    if ((relation(m_entries[i].Language, pair) & relations) == 0) continue;
    removeAt(i);
    // Keeps the position on its entry while earlier ones go; if the entry itself goes, the
    // position falls to the one before it.
    if (i <= m_current) --m_current;
    removed = true;
  }
  if (removed) notify();
  return removed;
}

bool CHistory::DeleteLanguage(const CLanguagePair& pair) { return deleteMatching(pair, Exact); }

bool CHistory::DeleteDirection(const CLanguagePair& pair) { return deleteMatching(pair, Exact | OneLanguage); }

bool CHistory::DeleteGroup(const CLanguagePair& pair) { return deleteMatching(pair, Exact | OneLanguage | Reverse); }

void CHistory::DeleteAll() {
  const bool had = m_entries.GetSize() > 0;
  m_entries.RemoveAll();
  m_current = -1;
  m_mark = -1;
  if (had) notify();
}

void CHistory::filterByDictionaries(const CLanguagePair& pair, int relations, CHistoryEntryArray& entries) {
  CDictionaries& collection = *GetEngineDictionaries();
  Zent::CPtr<CDictionariesGroup> group;
  bool usable = collection.HasLanguagePair(pair);
  if (usable) {
    group = collection.GetGroup(pair);
    CDictionariesOpeningController open(group.Get(), true);
    usable = group->HasActiveAndEnabledDictionaries();
  }
  for (int i = entries.GetSize() - 1; i >= 0; --i) {
    if ((relation(entries[i].Language, pair) & relations) == 0) continue;
    // The usable test must come first, because the group is not set if the collection lacks the
    // pair. Every related entry is then dropped; unrelated ones stay.
    if (!usable || !group->GetWordList().HasHeading(entries[i].Heading)) entries.DeleteAt(i);
  }
}

bool CHistory::lastEntries(const CLanguagePair& pair, int relations, CHistoryEntryArray& entries) {
  entries.RemoveAll();
  for (int i = m_entries.GetSize() - 1; i >= 0; --i) {
    const CLanguagePair& own = m_entries[i].Language;
    if ((relation(own, pair) & relations) == 0) continue;
    // Entries of the requested pair are taken even if it is unusable, related pairs only if they
    // are usable.
    if (own != pair && !isUsable(own)) continue;
    entries.Add(m_entries[i]);
  }
  if (entries.GetSize() > 0) {
    filterByDictionaries(pair, Exact | OneLanguage, entries);
    if (relations & Reverse) {
      const CLanguagePair reverse(pair.ContentsLanguage, pair.HeadingsLanguage);
      // For the pair 1/2, entries 2/1 are checked against the group of 2/1, where they count as
      // exact.
      filterByDictionaries(reverse, Exact | OneLanguage, entries);
    }
  }
  // A one-language entry is dropped if the same heading is also listed for the pair itself. With
  // equal languages each entry would match itself and be deleted, so the step is left out.
  if ((relations & OneLanguage) && pair.HeadingsLanguage != pair.ContentsLanguage) {
    const CLanguagePair oneLanguage(pair.HeadingsLanguage, pair.HeadingsLanguage);
    for (int i = entries.GetSize() - 1; i >= 0; --i) {
      if (entries[i].Language != oneLanguage) continue;
      for (int k = 0; k < entries.GetSize(); ++k)
        if (entries[k].Language == pair && entries[k].Heading == entries[i].Heading) {
          entries.DeleteAt(i);
          break;
        }
    }
  }
  // Cut after the filters, so the limit counts only entries that remain, and the newest are the
  // ones kept.
  if (m_limit >= 1 && entries.GetSize() > m_limit) entries.SetSize(m_limit);
  return entries.GetSize() > 0;
}

bool CHistory::GetLastEntriesForLanguage(const CLanguagePair& pair, CHistoryEntryArray& entries) {
  return lastEntries(pair, Exact, entries);
}

bool CHistory::GetLastEntriesForDirection(const CLanguagePair& pair, CHistoryEntryArray& entries) {
  return lastEntries(pair, Exact | OneLanguage, entries);
}

bool CHistory::GetLastEntriesForGroupLanguages(const CLanguagePair& pair, CHistoryEntryArray& entries) {
  return lastEntries(pair, Exact | OneLanguage | Reverse, entries);
}

bool CHistory::GetLastEntriesForCurrentGroup(CHistoryEntryArray& entries, int& currentIndex) {
  // Stays -1 if there is no current entry or it was filtered out. The index belongs to the
  // filtered list and may differ from GetIndex.
  currentIndex = -1;
  const bool found = GetLastEntriesForGroupLanguages(m_pair, entries);
  if (m_current >= 0) {
    for (int i = 0; i < entries.GetSize(); ++i)
      if (entries[i] == m_entries[m_current]) {
        currentIndex = i;
        break;
      }
  }
  return found;
}

void CHistory::SaveConfiguration() {
  Zent::CUnicodeStringArray list;
  for (int i = m_entries.GetSize() - 1; i >= 0; --i) {
    const CHistoryEntry& entry = m_entries[i];
    list.Add(entry.Heading);
    // Written like the next newer entry: left empty.
    const bool likeNewer = i + 1 < m_entries.GetSize() && m_entries[i + 1].Language == entry.Language &&
                           m_entries[i + 1].DictName == entry.DictName;
    list.Add(likeNewer ? Zent::CUnicodeString() : LanguagePairToString(entry.Language));
    list.Add(likeNewer ? Zent::CUnicodeString() : entry.DictName);
  }
  historySetup.Set(list);
}

void CHistory::LoadConfiguration() {
  DeleteAll();
  Zent::CUnicodeStringArray list;
  historySetup.Get(list);
  bool previousLoaded = false;
  CHistoryEntry previous;
  // An incomplete group at the end is ignored, so eight strings give two entries. If there are too
  // many, the oldest are left out, because the newest come first.
  for (int i = 0; i + 2 < list.GetSize() && m_entries.GetSize() < MaxEntries; i += 3) {
    CHistoryEntry entry;
    entry.Heading = list[i];
    if (!list[i + 1].IsEmpty()) {
      if (!LanguagePairFromString(list[i + 1], entry.Language)) entry.Language = CLanguagePair();
    } else if (previousLoaded) {
      entry.Language = previous.Language;
    }
    entry.DictName = list[i + 2];
    if (entry.DictName.IsEmpty() && previousLoaded) entry.DictName = previous.DictName;
    // A refused entry passes nothing on, so those after it with an empty dictionary name are
    // refused too, until one brings its own.
    previousLoaded = isValid(entry);
    if (!previousLoaded) continue;
    m_entries.InsertAt(0, entry);
    previous = entry;
  }
  // Starts at the newest entry with the mark on it, so older entries can be visited only within
  // the current group. An empty list gives -1 for both.
  m_current = m_entries.GetSize() - 1;
  m_mark = m_current;
  notify();
}

}  // namespace TavimoNamespace
