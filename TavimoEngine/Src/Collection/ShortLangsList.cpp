/*
 * Keeps two ordered lists of language pairs: m_recent, the usage history that is loaded and saved,
 * and m_short, the pairs offered for switching. Update() rebuilds the offered list from the
 * current pair, the history and the collection, while SetLanguagePair() moves a chosen pair to the
 * front of both. Neither list holds duplicates or a pair with a zero half. LoadConfiguration()
 * fills only the history, so Update() has to follow before loaded pairs are offered.
 */
#include "ShortLangsList.h"

#include "Assert.h"
#include "Dictionaries.h"
#include "ITavimoEngine.h"
#include "Setup.h"

namespace TavimoNamespace {

namespace {

Zent::CSetupArray recentPairsSetup(L"Dictionaries", L"MostRecentlyUsedLanguages", Zent::CSetupBase::KindUserSection);

bool hasZeroHalf(const CLanguagePair& pair) { return pair.HeadingsLanguage == 0 || pair.ContentsLanguage == 0; }

int indexOf(const CLanguagePairArray& pairs, const CLanguagePair& pair) {
  for (int i = 0; i < pairs.GetSize(); ++i)
    if (pairs[i] == pair) return i;
  return -1;
}

CLanguagePair inverted(const CLanguagePair& pair) { return CLanguagePair(pair.ContentsLanguage, pair.HeadingsLanguage); }

CDictionaries& collection() { return *GetEngineDictionaries(); }

}  // namespace

CShortLangsList::CShortLangsList() : m_recentLimit(10), m_shortLimit(6), m_full(false) {}

// The limits treat 0 differently: a short limit of 0 means no limit, while a recent limit of 0
// keeps no history. Cutting removes the tail, and a raised limit adds nothing until Update() runs.
void CShortLangsList::SetLimits(int recentLimit, int shortLimit) {
  ZENT_ASSERT(recentLimit >= 0 && shortLimit >= 0);
  m_recentLimit = recentLimit;
  m_shortLimit = shortLimit;
  if (m_shortLimit > 0 && m_shortLimit < m_short.GetSize()) m_short.SetSize(m_shortLimit);
  if (m_recent.GetSize() > m_recentLimit) m_recent.SetSize(m_recentLimit);
}

CLanguagePair CShortLangsList::LanguagePair(int index) const {
  // The position comes from the application.
  ZENT_ASSERT(index >= 0 && index < m_short.GetSize());
  return m_short[index];
}

// The history is updated even when the result is false; the result only tells whether the offered
// list changed. With A, B, C offered, C gives C, A, B and true, and a second C gives false.
bool CShortLangsList::moveToFront(const CLanguagePair& pair) {
  if (hasZeroHalf(pair)) return false;
  const int recent = indexOf(m_recent, pair);
  if (recent >= 0) m_recent.DeleteAt(recent);
  m_recent.InsertAt(0, pair);
  if (m_recent.GetSize() > m_recentLimit) m_recent.SetSize(m_recentLimit);
  if (m_short.GetSize() > 0 && m_short[0] == pair) return false;
  const int offered = indexOf(m_short, pair);
  if (offered >= 0) m_short.DeleteAt(offered);
  m_short.InsertAt(0, pair);
  if (m_shortLimit > 0 && m_short.GetSize() > m_shortLimit) m_short.SetSize(m_shortLimit);
  return true;
}

bool CShortLangsList::SetLanguagePair(int index) {
  if (index >= 0 && index < m_short.GetSize()) {
    // Taken by value because moveToFront() deletes and inserts in m_short, which would change the
    // element behind a reference.
    const CLanguagePair pair = m_short[index];
    if (!moveToFront(pair)) return false;
    collection().SetCurrentLanguagePair(pair);
    return true;
  }
  // An index outside the list, such as -1, means that the current pair was set elsewhere and only
  // has to be brought to the front here.
  const CLanguagePair current = collection().GetCurrentLanguagePair();
  if (hasZeroHalf(current)) return false;
  return moveToFront(current);
}

bool CShortLangsList::HasActiveAndEnabledDictionaries(int index) const {
  ZENT_ASSERT(index >= 0 && index < m_short.GetSize());
  // Only position 0 is looked up in the collection; other valid positions answer true without a
  // test.
  return index != 0 || collection().HasActiveAndEnabledDictionaries(m_short[0]);
}

bool CShortLangsList::HasActiveInvertedLanguagePair() const {
  return m_short.GetSize() >= 2 && m_short[1] == inverted(m_short[0]);
}

// Appends candidates in order, so earlier calls have priority. True means that the limit was
// reached and the caller can stop; with a limit of 0 the result is always false.
bool CShortLangsList::fill(const CLanguagePairArray& candidates, bool test) {
  for (int i = 0; i < candidates.GetSize(); ++i) {
    const CLanguagePair& pair = candidates[i];
    if (hasZeroHalf(pair) || indexOf(m_short, pair) >= 0) continue;
    if (test && !collection().HasActiveAndEnabledDictionaries(pair)) continue;
    m_short.Add(pair);
    if (m_shortLimit > 0 && m_short.GetSize() >= m_shortLimit) return true;
  }
  return false;
}

bool CShortLangsList::Update(bool allPairs) {
  m_short.RemoveAll();
  CDictionaries& dictionaries = collection();
  const CLanguagePair current = dictionaries.GetCurrentLanguagePair();
  const bool test = !allPairs;
  // The current pair and its inverse go first so that they take places 0 and 1 when both pass the
  // test, which is where HasActiveInvertedLanguagePair() looks.
  CLanguagePairArray first;
  first.Add(current);
  first.Add(inverted(current));
  first.Add(m_recent);
  bool full = fill(first, test);
  if (!full) {
    CLanguagePairArray variants;
    GetDefaultLanguagePairVariants(variants, current, false);
    full = fill(variants, test);
  }
  if (!full) {
    CLanguagePairArray pairs;
    if (allPairs)
      dictionaries.GetAllLanguages(pairs);
    else
      dictionaries.GetActiveLanguages(pairs);
    // No test is needed here: the pairs are either the active ones already or, with allPairs,
    // wanted regardless.
    fill(pairs, false);
  }
  CLanguagePairArray enabled;
  dictionaries.GetEnabledLanguages(enabled);
  // Checked before the fallback below, which may add the current pair when nothing is enabled and
  // would then make 0 >= 1 fail.
  if (!allPairs) ZENT_ASSERT(enabled.GetSize() >= m_short.GetSize());
  if (m_short.GetSize() == 0 && !hasZeroHalf(current)) m_short.Add(current);
  // Measured on the list as offered: the current pair alone, with no
  // enabled pair at all, is not a full list.
  m_full = enabled.GetSize() == m_short.GetSize();
  return m_short.GetSize() > 0;
}

bool CShortLangsList::LoadConfiguration() {
  m_recent.RemoveAll();
  Zent::CUnicodeStringArray texts;
  recentPairsSetup.Get(texts);
  for (int i = 0; i < texts.GetSize() && m_recent.GetSize() < m_recentLimit; ++i) {
    CLanguagePair pair;
    // Unreadable, incomplete and repeated entries are skipped without using up the limit, and the
    // stored order, latest first, is kept.
    if (!LanguagePairFromString(texts[i], pair) || hasZeroHalf(pair) || indexOf(m_recent, pair) >= 0) continue;
    m_recent.Add(pair);
  }
  return m_recent.GetSize() > 0;
}

void CShortLangsList::SaveConfiguration() {
  Zent::CUnicodeStringArray texts;
  for (int i = 0; i < m_recent.GetSize(); ++i) texts.Add(LanguagePairToString(m_recent[i]));
  recentPairsSetup.Set(texts);
}

}  // namespace TavimoNamespace
