/*
 * Keeps an ordered list of dictionaries for one language pair, each with an active flag, and opens
 * the files of those that lookups can use. m_states holds the order, m_nameIndex maps each name to
 * its position there, and m_opened holds the open files that have content. Methods that switch,
 * add or remove members close the files first, then change the list, and tell the collection last,
 * so Open must be called again afterwards. The word list is built on demand and dropped when a
 * change could make it stale.
 */
#include "DictionariesGroup.h"

#include "Assert.h"
#include "Dictionaries.h"
#include "DictionariesGroupWordList.h"
#include "ErrorBoundary.h"
#include "ITavimoEngine.h"
#include "ZORIMDictionaries.h"

namespace TavimoNamespace {

// The plain pointer is good only while something, such as this state, still holds the dictionary.
IDictionary* CShellDictionaryState::Dictionary() const {
  ZENT_ASSERT(!m_dictionary.IsNull());
  return m_dictionary.Get();
}

// Every member of a group comes from the collection, which holds only shell
// dictionaries.
CShellDictionary* CShellDictionaryState::Shell() const { return static_cast<CShellDictionary*>(Dictionary()); }

// One object serves all groups, so each call of Statistics overwrites the numbers of the call
// before, even one made on another group.
CGroupStatistics& GetGroupStatistics() {
  static CGroupStatistics statistics;
  return statistics;
}

// A new group is enabled but closed and empty, and both halves of its pair must be set.
CDictionariesGroup::CDictionariesGroup(const CLanguagePair& pair)
    : m_pair(pair), m_open(false), m_enabled(true), m_restoredCount(0) {
  ZENT_ASSERT(pair.HeadingsLanguage != 0 && pair.ContentsLanguage != 0);
}

CDictionariesGroup::~CDictionariesGroup() {
  // A failing close of one file must not end the process from here.
  Zent::CatchErrors([this] { close(); });
  m_opened.RemoveAll();
  m_states.RemoveAll();
  m_nameIndex.DeleteAll();
  // The word list was built with a pointer to this group, so it must not outlive it.
  m_wordList.Reset(0);
}

// Only stores the flag and reports whether it differed. Files are neither opened nor closed here,
// and the collection is not told; Open reads the flag the next time it runs.
bool CDictionariesGroup::Enable(bool enable) {
  if (m_enabled == enable) return false;
  m_enabled = enable;
  return true;
}

// Asks about words, not members: an open group with several members is still empty if none of them
// could be opened with content.
bool CDictionariesGroup::IsEmpty() {
  ZENT_ASSERT(m_open);
  for (int i = 0; i < m_opened.GetSize(); ++i)
    if (m_opened[i]->GetWordsCount() > 0) return false;
  return true;
}

bool CDictionariesGroup::HasDictionaries() const {
  ZENT_ASSERT(m_nameIndex.GetCount() == m_states.GetSize());
  return m_states.GetSize() > 0;
}

// Once the group is open, m_opened is the better answer, because Open leaves out files that failed
// or hold nothing. A group whose one active, usable member has no words gives true before Open and
// false after it.
bool CDictionariesGroup::HasActiveAndEnabledDictionaries() const {
  if (m_open) return m_opened.GetSize() > 0;
  for (int i = 0; i < m_states.GetSize(); ++i)
    if (m_states[i].IsActive() && m_states[i].IsUsable()) return true;
  return false;
}

bool CDictionariesGroup::HasEnabledDictionaries() const {
  for (int i = 0; i < m_states.GetSize(); ++i)
    if (m_states[i].IsUsable()) return true;
  return false;
}

// With three members, one active and usable, one usable but inactive and one active but unusable,
// the result is 3 in total, 2 enabled and 1 active.
IGroupStatistics* CDictionariesGroup::Statistics() const {
  int enabled = 0;
  int active = 0;
  for (int i = 0; i < m_states.GetSize(); ++i) {
    if (!m_states[i].IsUsable()) continue;
    ++enabled;
    if (m_states[i].IsActive()) ++active;
  }
  // The total counts every member, usable or not, so that the application
  // reads more than a constant 0.
  CGroupStatistics& statistics = GetGroupStatistics();
  statistics.Set(m_states.GetSize(), enabled, active);
  return &statistics;
}

// Appends to the array and does not clear it first, as does the method below.
void CDictionariesGroup::GetAllDictionaryNames(Zent::CArray<Zent::CUnicodeString>& names) const {
  for (int i = 0; i < m_states.GetSize(); ++i) names.Add(m_states[i].Name());
}

void CDictionariesGroup::GetEnabledDictionaryNames(Zent::CArray<Zent::CUnicodeString>& names) const {
  for (int i = 0; i < m_states.GetSize(); ++i)
    if (m_states[i].IsUsable()) names.Add(m_states[i].Name());
}

// The pointer leads into m_states, so it must not be kept across a call that adds, removes or
// reorders members.
IDictionaryState* CDictionariesGroup::GetState(int index) {
  // The position comes from the application: check it before use.
  ZENT_ASSERT(index >= 0 && index < m_states.GetSize());
  return &m_states[index];
}

const CShellDictionaryState& CDictionariesGroup::StateAt(int index) const {
  ZENT_ASSERT(index >= 0 && index < m_states.GetSize());
  return m_states[index];
}

// For names known to be members. A missing name fails the assertion, so callers do not test for
// -1. The last check compares the state's own name, which catches an index map that was not
// updated after members moved.
int CDictionariesGroup::indexOf(const Zent::CUnicodeString& name) const {
  int index = -1;
  const bool found = m_nameIndex.Lookup(name, index);
  ZENT_ASSERT(found);
  ZENT_ASSERT(index >= 0 && index < m_states.GetSize() && m_states[index].Name() == name);
  return index;
}

bool CDictionariesGroup::IsDictionaryActive(const Zent::CUnicodeString& name) const {
  return m_states[indexOf(name)].IsActive();
}

bool CDictionariesGroup::IsDictionaryEnable(const Zent::CUnicodeString& name) const {
  return m_states[indexOf(name)].IsUsable();
}

Zent::CPtr<IDictionary> CDictionariesGroup::GetDictionary(const Zent::CUnicodeString& name) const {
  ZENT_ASSERT(HasDictionary(name));
  return Zent::CPtr<IDictionary>(m_states[indexOf(name)].Dictionary());
}

// Built on first use. The reference dies with dropWordList, so fetch it again after any change to
// the members or their flags.
CDictionariesGroupWordList& CDictionariesGroup::GetWordList() {
  if (m_wordList.IsEmpty()) m_wordList.Reset(new CDictionariesGroupWordList(this));
  return *m_wordList;
}

void CDictionariesGroup::dropWordList() { m_wordList.Reset(0); }

void CDictionariesGroup::notify() { GetEngineDictionaries()->OnDictionariesGroupChange(this); }

void CDictionariesGroup::close() {
  // Makes a second close harmless, so the changing methods can call it without asking whether the
  // group is open.
  if (!m_open) return;
  // The array empties and the flag clears even when a close throws.
  Zent::CArray<Zent::CPtr<CShellDictionary> > opened(m_opened);
  m_opened.RemoveAll();
  m_open = false;
  for (int i = 0; i < opened.GetSize(); ++i) opened[i]->Close();
}

// Opens the active members and returns 4 when the usable set may have changed, otherwise 5. The
// group must be closed on entry.
int CDictionariesGroup::Open(bool skipUnusable, bool notifyCollection) {
  ZENT_ASSERT(!m_open);
  // A disabled or memberless group still counts as open, with m_opened left empty.
  if (!m_enabled || m_states.GetSize() == 0) {
    m_open = true;
    return 5;
  }
  bool changed = false;
  for (int i = 0; i < m_states.GetSize(); ++i) {
    CShellDictionaryState& state = m_states[i];
    if (!state.IsActive()) continue;
    CShellDictionary* shell = state.Shell();
    const bool before = shell->IsEnabled();
    // With skipUnusable a member that is already disabled is left alone; without it the file is
    // tried again and may become enabled.
    if (before || !skipUnusable) {
      shell->Open();
      const bool after = shell->IsEnabled();
      if (after != before || (after && shell->GetOpenResult() != DR_Opened)) changed = true;
      if (shell->IsFileOpen()) {
        // A dictionary without words is closed at once, so m_opened lists only files that are open
        // and have content.
        if (shell->IsEmpty())
          shell->Close();
        else
          m_opened.Add(Zent::CPtr<CShellDictionary>(shell));
      }
    }
    // Compares with the value noted last time, which also catches a member that was enabled or
    // disabled between two openings. Inactive members never get here, so their noted value can be
    // old.
    if (state.EnabledWhenSeen() != shell->IsEnabled()) {
      state.SetEnabledWhenSeen(shell->IsEnabled());
      changed = true;
    }
  }
  m_open = true;
  if (!changed) return 5;
  dropWordList();
  // Comes after m_open is set, so the collection finds the group already open.
  if (notifyCollection) notify();
  return 4;
}

// Does the work for one member without closing files or telling the collection, so callers can do
// both once for a whole batch. An unusable member still counts as changed if it was noted as
// enabled: noted true and now false gives true, noted false and now false gives false.
bool CDictionariesGroup::setDictionaryActive(const Zent::CUnicodeString& name, bool active) {
  CShellDictionaryState& state = m_states[indexOf(name)];
  if (state.IsActive() == active) return false;
  state.SetActive(active);
  // A switch on a member that was and stays unusable changes nothing a
  // lookup sees.
  if (state.IsUsable() || state.EnabledWhenSeen() != state.IsUsable()) {
    dropWordList();
    return true;
  }
  return false;
}

bool CDictionariesGroup::SetDictionaryActive(const Zent::CUnicodeString& name, bool active) {
  // m_opened was filled from the old active flags, so the files are closed before a flag changes.
  close();
  const bool changed = setDictionaryActive(name, active);
  if (changed) notify();
  return changed;
}

bool CDictionariesGroup::SetDictionariesActive(const Zent::CArray<Zent::CUnicodeString>& names, bool active) {
  close();
  bool changed = false;
  // The |= evaluates its right side on every turn, so each name is handled even after a change has
  // been found.
  for (int i = 0; i < names.GetSize(); ++i) changed |= setDictionaryActive(names[i], active);
  if (changed) notify();
  return changed;
}

// Switches every other member off in the same pass. If the name is not a member, the whole group
// ends up inactive.
bool CDictionariesGroup::SetTheOnlyDictionaryActive(const Zent::CUnicodeString& name) {
  close();
  bool changed = false;
  for (int i = 0; i < m_states.GetSize(); ++i) {
    const Zent::CUnicodeString member = m_states[i].Name();
    changed |= setDictionaryActive(member, member == name);
  }
  if (changed) notify();
  return changed;
}

bool CDictionariesGroup::SetAllDictionariesActive(bool active) {
  close();
  bool changed = false;
  for (int i = 0; i < m_states.GetSize(); ++i) changed |= setDictionaryActive(m_states[i].Name(), active);
  if (changed) notify();
  return changed;
}

bool CDictionariesGroup::addDictionary(const Zent::CUnicodeString& name, bool active) {
  CDictionaries* collection = GetEngineDictionaries();
  ZENT_ASSERT(collection->HasDictionary(name));
  ZENT_ASSERT(!HasDictionary(name));
  ZENT_ASSERT(!m_open);
  Zent::CPtr<CShellDictionary> dictionary = collection->GetDictionary(name);
  // Only the headings languages must agree: a one-language dictionary can
  // join a two-language group.
  ZENT_ASSERT(dictionary->LanguagePair().HeadingsLanguage == m_pair.HeadingsLanguage);
  const bool usable = dictionary->IsEnabled();
  // The size is read before the element is added, so it equals the new position: with 3 members
  // the new one gets 3, and the index entry below is 4 - 1 = 3.
  m_states.Add(CShellDictionaryState(Zent::CPtr<IDictionary>(dictionary.Get()), active, usable, m_states.GetSize()));
  m_nameIndex.Set(name, m_states.GetSize() - 1);
  if (active) dropWordList();
  return active && usable;
}

bool CDictionariesGroup::AddDictionaries(const Zent::CArray<Zent::CUnicodeString>& names, bool active,
                                         bool sortAll) {
  close();
  bool changed = false;
  for (int i = 0; i < names.GetSize(); ++i) changed |= addDictionary(names[i], active);
  if (sortAll) SortByPriority(true);
  // Told in all cases, since the membership has changed even when the result is false. The result
  // says only whether an active and usable member was added.
  notify();
  return changed;
}

// Returns whether lookups lose a dictionary. That is worked out before DeleteAt, because the state
// reference is not valid afterwards.
bool CDictionariesGroup::removeDictionary(const Zent::CUnicodeString& name) {
  ZENT_ASSERT(!m_open);
  ZENT_ASSERT(GetEngineDictionaries()->HasDictionary(name));
  const int index = indexOf(name);
  const CShellDictionaryState& state = m_states[index];
  const bool changed = state.IsActive() && state.IsUsable();
  if (state.IsActive()) dropWordList();
  m_states.DeleteAt(index);
  m_nameIndex.Delete(name);
  // The name must already be gone from the map, as this call asserts equal counts. Removing B from
  // A, B, C, D starts at 1 and sets C to 1 and D to 2.
  updateNameToIndexMap(index);
  return changed;
}

bool CDictionariesGroup::RemoveDictionary(const Zent::CUnicodeString& name) {
  close();
  const bool changed = removeDictionary(name);
  if (changed) notify();
  return changed;
}

bool CDictionariesGroup::RemoveDictionaries(const Zent::CArray<Zent::CUnicodeString>& names) {
  close();
  bool changed = false;
  for (int i = 0; i < names.GetSize(); ++i) changed |= removeDictionary(names[i]);
  notify();
  return changed;
}

bool CDictionariesGroup::RemoveAllDictionaries() {
  close();
  if (m_states.GetSize() == 0) return false;
  bool changed = false;
  for (int i = 0; i < m_states.GetSize(); ++i)
    if (m_states[i].IsActive() && m_states[i].IsUsable()) changed = true;
  m_states.RemoveAll();
  m_nameIndex.DeleteAll();
  dropWordList();
  notify();
  return changed;
}

// Rewrites positions from the given one to the end. A start equal to the size is allowed and does
// nothing, which is the case after the last member is removed.
void CDictionariesGroup::updateNameToIndexMap(int from) {
  ZENT_ASSERT(from >= 0);
  ZENT_ASSERT(m_nameIndex.GetCount() == m_states.GetSize());
  for (int i = from; i < m_states.GetSize(); ++i) m_nameIndex.Set(m_states[i].Name(), i);
}

void CDictionariesGroup::MoveDictionary(int from, int to) {
  if (from == to) return;
  // Both positions may come from the application.
  ZENT_ASSERT(from >= 0 && from < m_states.GetSize());
  ZENT_ASSERT(to >= 0 && to < m_states.GetSize());
  // A copy, because the original element is deleted before the insertion.
  const CShellDictionaryState moved(m_states[from]);
  m_states.DeleteAt(from);
  m_states.InsertAt(to, moved);
  // Only positions from the lower of the two onwards can have changed. Moving 0 to 2 in A, B, C, D
  // gives B, C, A, D, since the target counts places after the removal.
  updateNameToIndexMap(from < to ? from : to);
  notify();
}

// An empty second name means the front of the list.
void CDictionariesGroup::MoveDictionary(const Zent::CUnicodeString& name, const Zent::CUnicodeString& after) {
  close();
  const int from = indexOf(name);
  int target = 0;
  if (!after.IsEmpty()) {
    target = indexOf(after) + 1;
    // Taking the member out shifts later ones down by one. In A, B, C, D, moving A after C gives
    // 3, then 2, and the result B, C, A, D; moving D after A keeps 1 and gives A, D, B, C.
    if (target > from) --target;
  }
  MoveDictionary(from, target);
}

// Lower priority numbers come first. Without the flag, the first m_restoredCount members keep
// their places and only those after them are sorted. The collection is not told, which is left to
// the caller.
void CDictionariesGroup::SortByPriority(bool all) {
  const int start = all ? 0 : m_restoredCount;
  const int count = m_states.GetSize();
  if (start >= count) return;
  struct Keyed {
    unsigned int priority;
    int position;
  };
  Zent::CArray<Keyed> keys;
  for (int i = start; i < count; ++i) {
    Keyed k = {GetStaffDictionaries().GetDictionaryPriority(m_states[i].Name(), m_pair), i};
    keys.Add(k);
  }
  // Insertion sort on (priority, position): stable, and groups are small.
  for (int i = 1; i < keys.GetSize(); ++i) {
    const Keyed k = keys[i];
    int j = i - 1;
    // The strict comparison keeps equal priorities in their old order: 5, 2, 5 at positions 0, 1,
    // 2 ends as positions 1, 0, 2.
    while (j >= 0 && keys[j].priority > k.priority) {
      keys[j + 1] = keys[j];
      --j;
    }
    keys[j + 1] = k;
  }
  // Gathered in a separate array, because writing straight into m_states would overwrite members
  // not yet read.
  Zent::CArray<CShellDictionaryState> sorted;
  for (int i = 0; i < keys.GetSize(); ++i) sorted.Add(m_states[keys[i].position]);
  for (int i = 0; i < sorted.GetSize(); ++i) m_states[start + i] = sorted[i];
  updateNameToIndexMap(start);
}

}  // namespace TavimoNamespace
