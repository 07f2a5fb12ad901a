// The language pairs of the collection: the current pair, the disabled
// languages, the queries over the groups and the reaction to a group change.
#include "Assert.h"
#include "Dictionaries.h"

namespace TavimoNamespace {

// For pairs known to have a group: an absent one trips the assertion. Where a pair may be absent,
// use Lookup and test its result, as the queries below do.
Zent::CPtr<CDictionariesGroup> CDictionaries::GetGroup(const CLanguagePair& pair) const {
  Zent::CPtr<CDictionariesGroup> group;
  const bool found = m_groups.Lookup(pair, group);
  ZENT_ASSERT(found);
  return group;
}

Zent::CPtr<IDictionariesGroup> CDictionaries::Group(const CLanguagePair& pair) const {
  return Zent::CPtr<IDictionariesGroup>(GetGroup(pair).Get());
}

// Makes or replaces the group of a pair without adding dictionaries to it. Its switch is set
// before it enters the map, so a lookup finds it already in step with the disabled languages.
Zent::CPtr<CDictionariesGroup> CDictionaries::createGroup(const CLanguagePair& pair) {
  ZENT_ASSERT(IsSupportedLanguagePair(pair));
  Zent::CPtr<CDictionariesGroup> group(new CDictionariesGroup(pair));
  group->Enable(IsLanguageEnabled(pair.HeadingsLanguage) && IsLanguageEnabled(pair.ContentsLanguage));
  // The map takes repeated keys: replace, never add a second entry.
  m_groups.Set(pair, group);
  return group;
}

// Lists the dictionaries that would belong to a pair which has no group yet, hence the assertion
// that the pair is absent. It walks the whole collection, not the groups.
void CDictionaries::getDictionariesNamesForGroupLanguage(const CLanguagePair& pair,
                                                         Zent::CArray<Zent::CUnicodeString>& names) const {
  ZENT_ASSERT(IsSupportedLanguagePair(pair));
  ZENT_ASSERT(!HasLanguagePair(pair));
  names.RemoveAll();
  for (int p = m_dictionaries.GetFirst(); p >= 0; p = m_dictionaries.GetNext(p))
    if (isDictionaryOfGroupLanguage(*m_dictionaries.GetValueAt(p), pair)) names.Add(m_dictionaries.GetKeyAt(p));
}

// Includes pairs whose groups have nothing enabled; the two queries after it narrow the list,
// first to groups with enabled dictionaries, then to those where one is active as well. All three
// return whether the list has anything in it.
bool CDictionaries::GetAllLanguages(CLanguagePairArray& pairs) const {
  pairs.RemoveAll();
  for (int p = m_groups.GetFirst(); p >= 0; p = m_groups.GetNext(p)) pairs.Add(m_groups.GetKeyAt(p));
  return pairs.GetSize() > 0;
}

bool CDictionaries::GetEnabledLanguages(CLanguagePairArray& pairs) const {
  pairs.RemoveAll();
  for (int p = m_groups.GetFirst(); p >= 0; p = m_groups.GetNext(p))
    if (m_groups.GetValueAt(p)->HasEnabledDictionaries()) pairs.Add(m_groups.GetKeyAt(p));
  return pairs.GetSize() > 0;
}

bool CDictionaries::GetActiveLanguages(CLanguagePairArray& pairs) const {
  pairs.RemoveAll();
  for (int p = m_groups.GetFirst(); p >= 0; p = m_groups.GetNext(p))
    if (m_groups.GetValueAt(p)->HasActiveAndEnabledDictionaries()) pairs.Add(m_groups.GetKeyAt(p));
  return pairs.GetSize() > 0;
}

bool CDictionaries::HasEnabledDictionaries() const {
  for (int p = m_groups.GetFirst(); p >= 0; p = m_groups.GetNext(p))
    if (m_groups.GetValueAt(p)->HasEnabledDictionaries()) return true;
  return false;
}

// A pair without a group answers false: the lookup stands first, so the pointer it left unset is
// never followed.
bool CDictionaries::HasEnabledDictionaries(const CLanguagePair& pair) const {
  Zent::CPtr<CDictionariesGroup> group;
  return m_groups.Lookup(pair, group) && group->HasEnabledDictionaries();
}

bool CDictionaries::HasActiveAndEnabledDictionaries(const CLanguagePair& pair) const {
  Zent::CPtr<CDictionariesGroup> group;
  return m_groups.Lookup(pair, group) && group->HasActiveAndEnabledDictionaries();
}

bool CDictionaries::IsCurrentLanguageEnabled() const {
  return IsSupportedLanguagePair(m_currentPair) && HasActiveAndEnabledDictionaries(m_currentPair);
}

// Changes the pair without telling anyone. Only a pair whose group exists and is switched off is
// refused; the empty pair, meaning no current pair, and a pair that has no group are both
// accepted.
bool CDictionaries::setCurrentLanguagePair(const CLanguagePair& pair) {
  if (pair == m_currentPair) return false;
  Zent::CPtr<CDictionariesGroup> group;
  if (!pair.IsEmpty() && m_groups.Lookup(pair, group) && !group->IsEnabled()) return false;
  m_currentPair = pair;
  return true;
}

// The new pair is stored before the follower and then the callback hear of it, so either can read
// it back. False means that nothing changed, whether the pair was refused or was already current.
bool CDictionaries::SetCurrentLanguagePair(const CLanguagePair& pair) {
  ZENT_ASSERT(m_initialized);
  if (!setCurrentLanguagePair(pair)) return false;
  if (m_follower != 0) m_follower->OnCurrentLanguagePairChange(m_currentPair);
  if (m_callback != 0) m_callback->OnCurrentLanguageChange();
  return true;
}

// Tries the variants of the configured pair in their given order, then takes the first group in
// map order that has an active, enabled dictionary. An empty pair means there is none.
CLanguagePair CDictionaries::findDefaultActiveLanguagePair(const CLanguagePair& configured) const {
  CLanguagePairArray variants;
  GetDefaultLanguagePairVariants(variants, configured, true);
  for (int i = 0; i < variants.GetSize(); ++i)
    if (HasActiveAndEnabledDictionaries(variants[i])) return variants[i];
  for (int p = m_groups.GetFirst(); p >= 0; p = m_groups.GetNext(p))
    if (m_groups.GetValueAt(p)->HasActiveAndEnabledDictionaries()) return m_groups.GetKeyAt(p);
  return CLanguagePair();
}

// The current pair is kept if it has enabled dictionaries, even when none is active, while a
// replacement must have an active one. When none is found the current pair stays and the result is
// false.
bool CDictionaries::SetDefaultActiveLanguagePair() {
  if (IsSupportedLanguagePair(m_currentPair) && HasEnabledDictionaries(m_currentPair)) return true;
  const CLanguagePair pair = findDefaultActiveLanguagePair(m_configuredPair);
  if (pair.HeadingsLanguage == 0 || pair.ContentsLanguage == 0) return false;
  return SetCurrentLanguagePair(pair);
}

void CDictionaries::EnableLanguage(LANGID language, bool enable) {
  ZENT_ASSERT(m_initialized);
  enableLanguage(language, enable);
}

// The set holds the disabled languages, so a language nobody has touched is enabled. It is changed
// first because applyLanguageEnabling works from it. The assertion holds because a disabled
// language cannot remain part of the current pair.
void CDictionaries::enableLanguage(LANGID language, bool enable) {
  if (enable) {
    ZENT_ASSERT(language != m_currentPair.HeadingsLanguage && language != m_currentPair.ContentsLanguage);
    m_disabledLanguages.Exclude(language);
  } else {
    m_disabledLanguages.Include(language);
  }
  applyLanguageEnabling();
}

// The group's own switch is tested as well as the languages because setCurrentLanguagePair refuses
// a pair whose group is off. During applyLanguageEnabling that switch still has its old value, so
// a group only now being enabled is not chosen.
CLanguagePair CDictionaries::findEnabledLanguagePair() const {
  for (int p = m_groups.GetFirst(); p >= 0; p = m_groups.GetNext(p)) {
    const CLanguagePair pair = m_groups.GetKeyAt(p);
    if (IsLanguageEnabled(pair.HeadingsLanguage) && IsLanguageEnabled(pair.ContentsLanguage) &&
        m_groups.GetValueAt(p)->IsEnabled())
      return pair;
  }
  return CLanguagePair();
}

// Brings the current pair and all group switches in line with the disabled languages. With groups
// A-B and C-D and A-B current, disabling A first makes C-D current and then switches A-B off. If
// no pair is left, the empty pair becomes current.
void CDictionaries::applyLanguageEnabling() {
  // The groups' old switches decide the new current pair, so this comes
  // before the groups are updated.
  if (!IsLanguageEnabled(m_currentPair.HeadingsLanguage) || !IsLanguageEnabled(m_currentPair.ContentsLanguage))
    SetCurrentLanguagePair(findEnabledLanguagePair());
  for (int p = m_groups.GetFirst(); p >= 0; p = m_groups.GetNext(p)) {
    const CLanguagePair pair = m_groups.GetKeyAt(p);
    CDictionariesGroup& group = *m_groups.GetValueAt(p);
    const bool enabled = IsLanguageEnabled(pair.HeadingsLanguage) && IsLanguageEnabled(pair.ContentsLanguage);
    // Enable is called only on a real difference, so groups that the language does not concern are
    // left alone.
    if (group.IsEnabled() != enabled) group.Enable(enabled);
  }
}

// Picks a pair after the user chooses another headings language, in three steps. From en-ru with
// de chosen, it tries de-ru, then any pair with de headings, then any pair with enabled
// dictionaries. The last step can return a pair without the chosen language, so a caller that
// depends on it must check.
CLanguagePair CDictionaries::GetBestEnabledLanguagePairByHeadingsLanguage(const CLanguagePair& pair,
                                                                         LANGID language) const {
  ZENT_ASSERT(HasLanguagePair(pair));
  const CLanguagePair candidate(language, pair.ContentsLanguage);
  if (HasEnabledDictionaries(candidate)) return candidate;
  for (int p = m_groups.GetFirst(); p >= 0; p = m_groups.GetNext(p))
    if (m_groups.GetKeyAt(p).HeadingsLanguage == language && m_groups.GetValueAt(p)->HasEnabledDictionaries())
      return m_groups.GetKeyAt(p);
  for (int p = m_groups.GetFirst(); p >= 0; p = m_groups.GetNext(p))
    if (m_groups.GetValueAt(p)->HasEnabledDictionaries()) return m_groups.GetKeyAt(p);
  return CLanguagePair();
}

// The mirror of the method above: the headings language is kept and the contents language
// replaced, with the same three steps and the same loose last resort.
CLanguagePair CDictionaries::GetBestEnabledLanguagePairByContentsLanguage(const CLanguagePair& pair,
                                                                         LANGID language) const {
  ZENT_ASSERT(HasLanguagePair(pair));
  const CLanguagePair candidate(pair.HeadingsLanguage, language);
  if (HasEnabledDictionaries(candidate)) return candidate;
  for (int p = m_groups.GetFirst(); p >= 0; p = m_groups.GetNext(p))
    if (m_groups.GetKeyAt(p).ContentsLanguage == language && m_groups.GetValueAt(p)->HasEnabledDictionaries())
      return m_groups.GetKeyAt(p);
  for (int p = m_groups.GetFirst(); p >= 0; p = m_groups.GetNext(p))
    if (m_groups.GetValueAt(p)->HasEnabledDictionaries()) return m_groups.GetKeyAt(p);
  return CLanguagePair();
}

// Several groups can share a headings language, so each is listed once. A group with nothing
// enabled does not mark its language as listed, and a later group with the same headings can still
// add it.
bool CDictionaries::GetEnabledHeadingsLanguages(Zent::CArray<LANGID>& languages) const {
  languages.RemoveAll();
  for (int p = m_groups.GetFirst(); p >= 0; p = m_groups.GetNext(p)) {
    const LANGID headings = m_groups.GetKeyAt(p).HeadingsLanguage;
    bool listed = false;
    for (int i = 0; i < languages.GetSize() && !listed; ++i) listed = languages[i] == headings;
    if (!listed && m_groups.GetValueAt(p)->HasEnabledDictionaries()) languages.Add(headings);
  }
  return languages.GetSize() > 0;
}

// No check for repeats is needed: with the headings fixed, two groups can differ only in contents,
// and createGroup keeps one entry per pair.
bool CDictionaries::GetEnabledContentsLanguagesForHeadingsLanguage(LANGID headings,
                                                                  Zent::CArray<LANGID>& languages) const {
  languages.RemoveAll();
  for (int p = m_groups.GetFirst(); p >= 0; p = m_groups.GetNext(p))
    if (m_groups.GetKeyAt(p).HeadingsLanguage == headings && m_groups.GetValueAt(p)->HasEnabledDictionaries())
      languages.Add(m_groups.GetKeyAt(p).ContentsLanguage);
  return languages.GetSize() > 0;
}

// Passes a group's change on to the follower, then to the callback, each being optional. The
// result is true when the follower says so or when a callback is set, whatever the callback does.
bool CDictionaries::OnDictionariesGroupChange(CDictionariesGroup* group) {
  ZENT_ASSERT(group != 0);
  bool result = false;
  const bool current = group->LanguagePair() == m_currentPair;
  if (current) {
    ZENT_ASSERT(!m_currentPair.IsEmpty());
    // The group reporting for the current pair must be the one in the map; a group that
    // createGroup has since replaced would trip this.
    ZENT_ASSERT(GetGroup(m_currentPair).Get() == group);
  }
  if (m_follower != 0 && m_follower->OnDictionariesGroupChange(group->LanguagePair(), current)) result = true;
  if (m_callback != 0) {
    m_callback->OnDictionariesGroupChange(Zent::CPtr<IDictionariesGroup>(group));
    result = true;
  }
  return result;
}

}  // namespace TavimoNamespace
