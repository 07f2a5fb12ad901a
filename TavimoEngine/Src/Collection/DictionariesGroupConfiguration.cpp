// A group's members, their order and activation in the group's own key:
// "Count" and one record "Dict<i>" per member.
#include "Assert.h"
#include "Dictionaries.h"
#include "ITavimoEngine.h"
#include "Library.h"
#include "RegistryKey.h"
#include "Setup.h"

namespace TavimoNamespace {

namespace {

// Positions of a member record.
enum { RecordName = 0, RecordPath = 1, RecordOwn = 2, RecordReserved = 3, RecordActive = 4, RecordOneLanguage = 5 };

// Position 0 gives "Dict0". Saving and loading both build the name here, so changing it makes the
// records already saved unreachable.
Zent::CUnicodeString recordName(int position) { return Zent::CUnicodeString(L"Dict") + Zent::IntToString(position); }

// Stands for a record that is not there: no saved text can hold it.
const wchar_t missingRecord[] = L"\x1\x2";

bool parseDecimal(const Zent::CUnicodeString& text, int& value) { return Zent::StringToInt(text, value, 10); }

}  // namespace

// Writes one record per member in list order and the count last. LoadConfiguration reads no
// position at or beyond the count, so a record left there by a longer list is ignored.
void CDictionariesGroup::SaveConfiguration() {
  const Zent::CUnicodeString keyName = getGroupKeyName(m_pair);
  {
    Zent::CRegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, Zent::JoinSetupPaths(Zent::GetUserRegistrySection(), keyName),
                 Zent::CRegistryKey::WriteMode)) {
      Zent::CArray<Zent::CUnicodeString> names;
      // The names are collected before the first deletion, because deleting subkeys while
      // enumerating them by index would shift the ones still to come.
      key.GetSubKeyNames(names);
      for (int i = 0; i < names.GetSize(); ++i) key.DeleteSubKey(names[i]);
      key.Close();
    }
  }
  // A dictionary with one language for both sides can belong to a group of two languages. Only
  // then does its pair differ from the group's in a way the record must carry, as a sixth field.
  const bool twoLanguages = m_pair.HeadingsLanguage != m_pair.ContentsLanguage;
  for (int i = 0; i < m_states.GetSize(); ++i) {
    const IDictionary& dictionary = *m_states[i].Dictionary();
    Zent::CUnicodeStringArray record;
    record.Add(dictionary.Name());
    record.Add(dictionary.Path());
    record.Add(dictionary.IsZorimDictionary() ? L"1" : L"0");
    // Fills the reserved position so that the active switch stays at index 4; loading does not
    // read it.
    record.Add(L"0");
    record.Add(m_states[i].IsActive() ? L"1" : L"0");
    const CLanguagePair own = dictionary.LanguagePair();
    if (twoLanguages && own.HeadingsLanguage == own.ContentsLanguage) record.Add(L"1");
    Zent::CSetupArray(keyName, recordName(i), Zent::CSetupBase::KindUserSection).Set(record);
  }
  Zent::CSetup<int>(keyName, L"Count", Zent::CSetupBase::KindUserSection, 0).Set(m_states.GetSize());
}

// Fills an empty group from its saved records. A damaged record costs only itself, and the result
// is true when at least one member was added.
bool CDictionariesGroup::LoadConfiguration() {
  ZENT_ASSERT(m_states.GetSize() == 0);
  const Zent::CUnicodeString keyName = getGroupKeyName(m_pair);
  const int count = Zent::CSetup<int>(keyName, L"Count", Zent::CSetupBase::KindUserSection, 0).Get();
  Zent::CRegistryKey key;
  if (count <= 0 || !key.Open(HKEY_CURRENT_USER, Zent::JoinSetupPaths(Zent::GetUserRegistrySection(), keyName),
                              Zent::CRegistryKey::ReadMode) || !key.Exists()) {
    m_restoredCount = 0;
    return false;
  }
  const Zent::CSetupArray parser(keyName, Zent::CUnicodeString(), Zent::CSetupBase::KindUserSection);
  // The count comes from a file: the records end where the values end,
  // whatever it claims.
  for (int i = 0; i < count; ++i) {
    // With a count of 100 and values Dict0 to Dict2, the loop ends at i = 3. A value that exists
    // but is empty differs from the marker and goes on to the size check.
    const Zent::CUnicodeString text = key.QueryStringValue(recordName(i).GetText(), missingRecord);
    if (text == missingRecord) break;
    Zent::CUnicodeStringArray record;
    parser.FromString(text, record);
    if (record.GetSize() != 5 && record.GetSize() != 6) continue;
    CLanguagePair pair = m_pair;
    int oneLanguage = 0;
    // A sixth field that is zero or not a number leaves the group's pair in place; it does not
    // reject the record.
    if (record.GetSize() == 6 && parseDecimal(record[RecordOneLanguage], oneLanguage) && oneLanguage != 0)
      pair.ContentsLanguage = pair.HeadingsLanguage;
    int own = 0;
    int active = 0;
    // Own and active must both parse before they are used below. Of two records with one name the
    // first wins, since its member is already in the index when the second is checked.
    if (record[RecordName].IsEmpty() || record[RecordPath].IsEmpty() || !parseDecimal(record[RecordOwn], own) ||
        !parseDecimal(record[RecordActive], active) || HasDictionary(record[RecordName]))
      continue;
    Zent::CPtr<CShellDictionary> stored(new CShellDictionary(record[RecordName], record[RecordPath], pair, own != 0));
    addLoadedDictionary(stored, active != 0);
  }
  // Counted from the states, not from the records read, because addLoadedDictionary may refuse a
  // record and its result is not looked at above.
  m_restoredCount = m_states.GetSize();
  return m_restoredCount > 0;
}

// Brings a saved dictionary into the collection if its name is new there, then into the group.
// addDictionary receives only the name, so the collection must hold the dictionary by then; when
// the name was already known, the collection's object serves and the one passed in is not used
// further.
bool CDictionariesGroup::addLoadedDictionary(const Zent::CPtr<CShellDictionary>& dictionary, bool active) {
  CDictionaries* collection = GetEngineDictionaries();
  const Zent::CUnicodeString name = dictionary->Name();
  if (collection->HasDictionary(name)) {
    // A known name is accepted only for the same dictionary, so a saved record cannot attach the
    // group to a different one that happens to share the name.
    if (!collection->GetDictionary(name)->IsSameDictionary(*dictionary)) return false;
  } else {
    if (collection->IsBlackListed(dictionary->Path())) return false;
    // Two records of different names may name one file; the path index
    // holds one of them.
    if (collection->hasDictionaryWithPath(dictionary->Path())) return false;
    collection->addDictionaryToMap(dictionary);
  }
  return addDictionary(name, active);
}

}  // namespace TavimoNamespace
