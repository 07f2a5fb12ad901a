/*
 * Turns a flat array of rows into one title map per language pair and answers questions about
 * titles from those maps. GetStaffDictionaries hands out the process-wide object already loaded,
 * while an object constructed directly needs load before its lookups, which assert it. The lookups
 * go through findCollection, which gives null for a pair without rows. Each caller decides what
 * that null means: false, a zero or a failed assertion.
 */
#include "ZORIMDictionaries.h"

#include "Assert.h"
#include "StringsCompare.h"

namespace TavimoNamespace {

namespace {

#define STAFF_SOURCE "TavimoEngine/Src/ZORIMDictionaries"

// The dictionaries this repository ships as samples (samples/dictionaries/).
const StaffDictionaryRecord staffDictionaryRows[] = {
    {L"English-Russian Sample Dictionary", L"English", L"Russian", 0},
    {L"English-Russian Sample User Dictionary", L"English", L"Russian", 1},
};

}  // namespace

// The rows are kept by pointer, not copied, so the array must still exist when load first reads
// it.
CStaffDictionaries::CStaffDictionaries(const StaffDictionaryRecord* rows, int rowCount)
    : m_isLoaded(false), m_rows(rows), m_rowCount(rowCount) {}

void CStaffDictionaries::load() {
  if (m_isLoaded) return;
  for (int i = 0; i < m_rowCount; ++i) {
    const StaffDictionaryRecord& row = m_rows[i];
    // A name outside the collation table gives a 0 half; the row is kept.
    const CLanguagePair pair(GetAvailableLanguageId(row.HeadingsLanguage), GetAvailableLanguageId(row.ContentsLanguage));
    Zent::CPtr<CStaffDictionariesCollection>* found = m_pairs.Find(pair);
    // A pair gets its map with its first row, so a pair found in m_pairs holds at least one title;
    // HasLanguages relies on that.
    if (found == 0) found = m_pairs.Add(pair, Zent::CPtr<CStaffDictionariesCollection>(new CStaffDictionariesCollection(pair)));
    CStaffDictionariesCollection& collection = **found;
    CStaffDictionaryInfo info;
    // The two sample rows share a pair and so get priorities 0 and 1.
    info.IconIndex = row.IconIndex;
    // Counted before an equal title goes, so a repeated title keeps this count.
    info.Priority = static_cast<unsigned int>(collection.GetCount());
    const Zent::CUnicodeString title(row.Title);
    // Removing first leaves one entry per title, with the icon of the later row.
    collection.Delete(title);
    collection.Add(title, info);
  }
  m_isLoaded = true;
}

const CStaffDictionariesCollection* CStaffDictionaries::findCollection(const CLanguagePair& pair) const {
  Zent::CPtr<CStaffDictionariesCollection> collection;
  if (!m_pairs.Lookup(pair, collection)) return 0;
  // The raw pointer outlives the local smart pointer because m_pairs holds its own reference and
  // load, its only writer, removes no pair.
  return collection.Get();
}

bool CStaffDictionaries::HasDictionary(const Zent::CUnicodeString& title, const CLanguagePair& pair) const {
  ZENT_ASSERT_AT(m_isLoaded, "HasDictionary", STAFF_SOURCE, 44);
  const CStaffDictionariesCollection* collection = findCollection(pair);
  return collection != 0 && collection->Has(title);
}

unsigned int CStaffDictionaries::GetDictionaryPriority(const Zent::CUnicodeString& title,
                                                       const CLanguagePair& pair) const {
  ZENT_ASSERT_AT(m_isLoaded, "GetDictionaryPriority", STAFF_SOURCE, 54);
  const CStaffDictionariesCollection* collection = findCollection(pair);
  // A pair without rows has nothing to be ordered against, hence 0.
  if (collection == 0) return 0;
  CStaffDictionaryInfo info;
  if (collection->Lookup(title, info)) return info.Priority;
  // Unknown titles come after every known one.
  return static_cast<unsigned int>(collection->GetCount());
}

unsigned int CStaffDictionaries::GetIconIndex(const Zent::CUnicodeString& title, const CLanguagePair& pair) const {
  // A table not yet loaded counts as a missing collection, so one assertion covers both. An
  // unknown title is a caller's error here too, unlike in GetDictionaryPriority.
  const CStaffDictionariesCollection* collection = m_isLoaded ? findCollection(pair) : 0;
  ZENT_ASSERT_AT(collection != 0, "GetIconIndex", STAFF_SOURCE, 67);
  CStaffDictionaryInfo info;
  const bool known = collection->Lookup(title, info);
  ZENT_ASSERT_AT(known, "GetIconIndex", STAFF_SOURCE, 69);
  return info.IconIndex;
}

bool CStaffDictionaries::HasLanguages(const CLanguagePair& pair) const {
  ZENT_ASSERT_AT(m_isLoaded, "HasLanguages", STAFF_SOURCE, 90);
  return findCollection(pair) != 0;
}

unsigned int CStaffDictionaries::GetDictionariesCount(const CLanguagePair& pair) const {
  ZENT_ASSERT_AT(m_isLoaded, "GetDictionariesCount", STAFF_SOURCE, 96);
  // A zero in either half asks for the total over all pairs, not for the pairs matching the other
  // half: (0, 1049) gives 2 for the sample table.
  if (pair.HeadingsLanguage != 0 && pair.ContentsLanguage != 0) {
    const CStaffDictionariesCollection* collection = findCollection(pair);
    return collection != 0 ? static_cast<unsigned int>(collection->GetCount()) : 0;
  }
  unsigned int count = 0;
  for (int p = m_pairs.GetFirst(); p >= 0; p = m_pairs.GetNext(p))
    count += static_cast<unsigned int>(m_pairs.GetValueAt(p)->GetCount());
  return count;
}

CStaffDictionaries& GetStaffDictionaries() {
  static CStaffDictionaries table(staffDictionaryRows, sizeof(staffDictionaryRows) / sizeof(staffDictionaryRows[0]));
  table.load();
  return table;
}

}  // namespace TavimoNamespace
