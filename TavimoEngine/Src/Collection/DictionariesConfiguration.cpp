// The collection's settings: the current pair, the disabled languages, the
// black list and one key per group, below the key "Dictionaries".
#include "Assert.h"
#include "Dictionaries.h"
#include "FileSystem.h"
#include "Library.h"
#include "RegistryKey.h"
#include "Setup.h"
#include "StringsCompare.h"
#include "WordSplitting.h"

namespace TavimoNamespace {

namespace {

// Parent of the group keys and of the black list key. LoadConfiguration walks all its subkeys and
// SaveConfiguration deletes them, so anything else stored as a subkey here would be lost on a
// save.
const wchar_t dictionariesKey[] = L"Dictionaries";
const wchar_t blackListKey[] = L"BlackList";
const wchar_t disabledLanguagesSeparator[] = L"|";

Zent::CSetup<Zent::CUnicodeString> currentLanguageSetup(dictionariesKey, L"CurrentLanguage",
                                                         Zent::CSetupBase::KindUserSection, Zent::CUnicodeString());
Zent::CSetup<Zent::CUnicodeString> disabledLanguagesSetup(dictionariesKey, L"DisabledLanguages",
                                                           Zent::CSetupBase::KindUserSection, Zent::CUnicodeString());

// The setup objects are told KindUserSection, while a CRegistryKey opened directly needs the user
// section joined to its path by hand.
Zent::CUnicodeString userKeyPath(const Zent::CUnicodeString& path) {
  return Zent::JoinSetupPaths(Zent::GetUserRegistrySection(), path);
}

Zent::CSetupLongArray blackListSetup() {
  return Zent::CSetupLongArray(Zent::MergePath(dictionariesKey, blackListKey), Zent::CUnicodeString(),
                               Zent::CSetupBase::KindUserSection);
}

}  // namespace

// LoadConfiguration reads the pair back from the key name, so LanguagePairFromString must
// understand what LanguagePairToString writes here.
Zent::CUnicodeString getGroupKeyName(const CLanguagePair& pair) {
  return Zent::MergePath(dictionariesKey, LanguagePairToString(pair));
}

void CDictionaries::LoadConfiguration() {
  ZENT_ASSERT(!m_initialized);

  // Groups, each reading its own key.
  Zent::CRegistryKey key;
  // Without the key there are no groups to restore, and loading goes on with the other settings.
  if (key.Open(HKEY_CURRENT_USER, userKeyPath(dictionariesKey), Zent::CRegistryKey::ReadMode) && key.Exists()) {
    Zent::CArray<Zent::CUnicodeString> names;
    key.GetSubKeyNames(names);
    key.Close();
    for (int i = 0; i < names.GetSize(); ++i) {
      CLanguagePair pair;
      // Passes over subkeys that are not language pairs, such as the black list.
      if (!LanguagePairFromString(names[i], pair) || !IsSupportedLanguagePair(pair)) continue;
      Zent::CPtr<CDictionariesGroup> group;
      if (!m_groups.Lookup(pair, group)) group = createGroup(pair);
      group->LoadConfiguration();
      // The local pointer keeps the group alive to the end of this turn after the map has let go
      // of it.
      if (!group->HasDictionaries()) m_groups.Delete(pair);
    }
  }
  key.Close();

  // Black list: path, name, path, name, ...; a last unpaired element is ignored.
  Zent::CUnicodeStringArray list;
  blackListSetup().Get(list);
  for (int i = 0; i + 1 < list.GetSize(); i += 2) {
    const Zent::CUnicodeString& path = list[i];
    Zent::CUnicodeString name;
    Zent::CPtr<CShellDictionary> known;
    // Follows path to name to dictionary. A file whose dictionary is already in use and enabled
    // must not be put back on the black list, so this step has to come after the groups have
    // loaded.
    const bool enabledThere =
        m_pathIndex.Lookup(path, name) && m_dictionaries.Lookup(name, known) && known->IsEnabled();
    if (!enabledThere && !m_blackList.Has(path)) m_blackList.Set(path, list[i + 1]);
  }

  // Disabled languages, applied in ascending order.
  Zent::CUnicodeStringArray words;
  SplitText(words, disabledLanguagesSetup.Get(), disabledLanguagesSeparator);
  // Collecting into a set first drops repeated names and gives the ascending order whatever order
  // the text has.
  Zent::CPagedBitSet<65535, 16> collected;
  for (int i = 0; i < words.GetSize(); ++i)
    if (IsSupportedLanguage(words[i])) collected.Include(GetLanguageId(words[i]));
  // The counter is an int because a 16-bit LANGID would wrap from 65535 to 0 and the loop would
  // never end.
  for (int id = 1; id <= 65535; ++id) {
    if (!collected.Has(id)) continue;
    const LANGID language = static_cast<LANGID>(id);
    if (IsSupportedLanguagePair(CLanguagePair(language, language))) enableLanguage(language, false);
  }

  CLanguagePair configured;
  if (!LanguagePairFromString(currentLanguageSetup.Get(), configured) || configured.HeadingsLanguage == 0 ||
      configured.ContentsLanguage == 0)
    configured = GetDefaultLanguagePair(CLanguagePair(), false);
  m_configuredPair = configured;
  m_initialized = true;
}

void CDictionaries::SaveConfiguration() {
  if (!m_initialized) return;
  {
    Zent::CRegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, userKeyPath(dictionariesKey), Zent::CRegistryKey::WriteMode)) {
      Zent::CArray<Zent::CUnicodeString> names;
      key.GetSubKeyNames(names);
      // The names were gathered beforehand, so deleting does not disturb the enumeration. Clearing
      // everything removes the keys of groups that no longer exist, and it must come before the
      // groups write theirs.
      for (int i = 0; i < names.GetSize(); ++i) key.DeleteSubKey(names[i]);
      key.Close();
    }
  }
  for (int p = m_groups.GetFirst(); p >= 0; p = m_groups.GetNext(p)) m_groups.GetValueAt(p)->SaveConfiguration();

  // An empty list needs no write, because its old key lies among the subkeys deleted above.
  if (m_blackList.GetCount() > 0) {
    Zent::CUnicodeStringArray list;
    for (int p = m_blackList.GetFirst(); p >= 0; p = m_blackList.GetNext(p)) {
      list.Add(m_blackList.GetKeyAt(p));
      list.Add(m_blackList.GetValueAt(p));
    }
    blackListSetup().Set(list);
  }

  Zent::CUnicodeString disabled;
  for (int id = 1; id <= 65535; ++id) {
    if (!m_disabledLanguages.Has(id)) continue;
    const Zent::CUnicodeString name = GetLanguageName(static_cast<LANGID>(id));
    // Languages are stored by name, so one without a name cannot be written.
    if (name.IsEmpty()) continue;
    disabled += name;
    disabled += disabledLanguagesSeparator;
  }
  disabledLanguagesSetup.Set(disabled);
  currentLanguageSetup.Set(LanguagePairToString(m_currentPair));
}

}  // namespace TavimoNamespace
