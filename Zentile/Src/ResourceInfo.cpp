// The resource base: interface language and message tables.
#include <cstdlib>
#include <cwchar>

#include "Exception.h"
#include "MessageNames.h"
#include "Singletons.h"
#include "ZentString.h"

#define RESOURCE_SOURCE "Zentile/Src/ResourceInfo"

namespace Zent {

namespace {

// LANGID of each interface-language code; 0 where no language is assigned.
const LANGID kLanguageCodes[70] = {
    0x0409, 0x0419, 0x0407, 0x040C, 0x0422, 0x040A, 0x0410, 0x0413, 0x0406, 0x041D,  // 0-9
    0x040B, 0x0414, 0,      0x0816, 0x041B, 0x0415, 0x0405, 0x040E, 0x0427, 0x0426,  // 10-19
    0x0425, 0x040F, 0x0408, 0x0402, 0x041F, 0x0444, 0x0411, 0x0416, 0x0813, 0x040D,  // 20-29
    0,      0,      0,      0,      0x0439, 0x0C1A, 0x041A, 0x0418, 0x0424, 0x0403,  // 30-39
    0x042F, 0,      0,      0,      0,      0,      0,      0,      0,      0,       // 40-49
    0,      0,      0,      0,      0,      0,      0,      0,      0,      0,       // 50-59
    0,      0,      0,      0x0412, 0x0804, 0x0404, 0,      0,      0,      0x041E,  // 60-69
};

}  // namespace

// One language's messages. entries, wideTexts and converted run in parallel under the same index;
// the first belongs to whoever registered it, the other two are allocated and freed here.
struct CResourceBase::CTable {
  int code;
  const CMessageTextEntry* entries;
  int count;
  CUnicodeString* wideTexts;  // converted on first use and kept
  bool* converted;
  CTable* next;
};

CResourceBase::CResourceBase() : m_initialized(false), m_currentLanguageCode(-1), m_tables(0) {}

// Must run before GetCurrentLanguageCode, which asserts otherwise. Code 0 is the starting
// language, LANGID 0x0409.
void CResourceBase::Initialize() {
  CCriticalSectionLock lock(m_lock);
  m_initialized = true;
  m_currentLanguageCode = 0;
}

// Afterwards GetCurrentLanguageCode asserts until Initialize runs again, while Lookup keeps
// working and converts each text anew when asked.
void CResourceBase::Reset() {
  CCriticalSectionLock lock(m_lock);
  // Registered tables belong to their owners; only the cached texts go.
  for (CTable* t = m_tables; t; t = t->next)
    for (int i = 0; i < t->count; ++i) {
      t->wideTexts[i] = CUnicodeString();
      t->converted[i] = false;
    }
  m_currentLanguageCode = -1;
  m_initialized = false;
}

int CResourceBase::GetCurrentLanguageCode() {
  CCriticalSectionLock lock(m_lock);
  ZENT_ASSERT_AT(m_initialized, "GetCurrentLanguageCode", RESOURCE_SOURCE, 491);
  return m_currentLanguageCode;
}

// The caller must hold m_lock, since the list may be changed by RegisterMessageTable.
CResourceBase::CTable* CResourceBase::findTable(int code) {
  for (CTable* t = m_tables; t; t = t->next)
    if (t->code == code) return t;
  return 0;
}

// Tests whether a table is registered for the code: returns the code itself, or -1 if there is
// none.
int CResourceBase::FindLanguageCode(int code) {
  CCriticalSectionLock lock(m_lock);
  return findTable(code) ? code : -1;
}

// Accepts 0 to 69. Code 1 gives 0x0419, while 12 gives 0 because no language is assigned there.
LANGID CResourceBase::LanguageCodeToLANGID(int code) {
  ZENT_ASSERT_AT(code <= 69, "LanguageCodeToLANGID", RESOURCE_SOURCE, 720);
  ZENT_ASSERT_AT(code >= 0, "LanguageCodeToLANGID", RESOURCE_SOURCE, 720);
  return kLanguageCodes[code];
}

// The entries must end with a null name and stay alive, because only the pointer is kept.
// Registering a code again replaces its table and discards the cached texts.
void CResourceBase::RegisterMessageTable(int code, const CMessageTextEntry* entries) {
  CCriticalSectionLock lock(m_lock);
  // The table outlives this call, so the memory manager is switched before anything is allocated.
  CMemoryManagerSwitcher toProcessHeap(0);
  int count = 0;
  while (entries[count].name) ++count;
  CTable* table = findTable(code);
  if (!table) {
    table = new CTable;
    table->code = code;
    table->next = m_tables;
    m_tables = table;
  } else {
    delete[] table->wideTexts;
    delete[] table->converted;
  }
  table->entries = entries;
  table->count = count;
  // An empty table still gets one element. The flags below start as false, which Lookup relies on
  // to know what is not yet converted.
  table->wideTexts = new CUnicodeString[count ? count : 1];
  table->converted = new bool[count ? count : 1]();
}

// Searches in order, so the first of two equal names wins. On failure text is left unchanged.
bool CResourceBase::Lookup(const wchar_t* name, int code, CUnicodeString& text) {
  CCriticalSectionLock lock(m_lock);
  CTable* table = findTable(code);
  if (!table) return false;
  for (int i = 0; i < table->count; ++i) {
    if (wcscmp(table->entries[i].name, name) != 0) continue;
    if (!table->converted[i]) {
      CMemoryManagerSwitcher toProcessHeap(0);
      table->wideTexts[i] = Utf8ToUnicode(table->entries[i].utf8Text);
      table->converted[i] = true;
    }
    text = table->wideTexts[i];
    return true;
  }
  return false;
}

// Appends without clearing names, and a name found in several languages is added once for each.
void CResourceBase::GetTextNames(CUnicodeStringArray& names) {
  CCriticalSectionLock lock(m_lock);
  for (CTable* t = m_tables; t; t = t->next)
    for (int i = 0; i < t->count; ++i) names.Add(CUnicodeString(t->entries[i].name));
}

CResourceBase& GetResourceBase() {
  static CResourceBase* base = CreateSingleton<CResourceBase>();
  return *base;
}

void SetCurrentLanguageCode(int code) { GetResourceBase().SetCurrentLanguageCode(code); }
int GetCurrentLanguageCode() { return GetResourceBase().GetCurrentLanguageCode(); }
int FindLanguageCode(int code) { return GetResourceBase().FindLanguageCode(code); }
LANGID LanguageCodeToLANGID(int code) { return CResourceBase::LanguageCodeToLANGID(code); }

}  // namespace Zent
