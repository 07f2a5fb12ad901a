// Settings objects over the emulated registry.
#include "Setup.h"

#include "Library.h"
#include "MemoryManager.h"
#include "RegistryKey.h"
#include "Singletons.h"

namespace Zent {

// The slash is added only between two non-empty parts: "A" and "B" give "A/B", while an empty part
// returns the other unchanged.
CUnicodeString JoinSetupPaths(const CUnicodeString& first, const CUnicodeString& second) {
  if (first.IsEmpty()) return second;
  if (second.IsEmpty()) return first;
  return first + L"/" + second;
}

CSetupBase::CSetupBase(const CUnicodeString& keyPath, const CUnicodeString& valueName, int kind)
    : m_kind(kind), m_keyPath(keyPath), m_valueName(valueName) {}

CSetupBase::~CSetupBase() {}

// The kind picks the root here and, in getAbsolutePath, whether the path is relative to a section.
DWORD CSetupBase::getBaseKey() const {
  switch (m_kind) {
    case 0: case 2: return HKEY_LOCAL_MACHINE;
    case 1: case 3: return HKEY_CURRENT_USER;
    case 4: return HKEY_USERS;
    case 5: return HKEY_CLASSES_ROOT;
    case 6: return HKEY_CURRENT_CONFIG;
  }
  ZENT_ASSERT(!"unknown setting kind");
  return 0;
}

// Kinds 0 and 1 are placed below the machine or user section; the rest use the key path as it
// stands.
CUnicodeString CSetupBase::getAbsolutePath() const {
  switch (m_kind) {
    case 0: return JoinSetupPaths(GetMachineRegistrySection(), m_keyPath);
    case 1: return JoinSetupPaths(GetUserRegistrySection(), m_keyPath);
    case 2: case 3: case 4: case 5: case 6: return m_keyPath;
  }
  ZENT_ASSERT(!"unknown setting kind");
  return CUnicodeString();
}

CUnicodeString CSetupBase::readValue() const {
  CRegistryKey key;
  // The result of Open needs no test: for a missing key the query returns the default string.
  key.Open(getBaseKey(), getAbsolutePath(), CRegistryKey::ReadMode);
  CUnicodeString text = key.QueryStringValue(m_valueName, GetDefaultString());
  key.Close();
  return text;
}

// Changes the document in memory only; the file is written by a later SaveRegistry.
void CSetupBase::writeValue(const CUnicodeString& text) const {
  CRegistryKey key;
  key.Open(getBaseKey(), getAbsolutePath(), CRegistryKey::WriteMode);
  key.SetStringValue(m_valueName, text);
  key.Close();
}

int CSetup<int>::FromString(const CUnicodeString& text) const {
  int value;
  // Text that does not parse as a number gives the default instead of an error.
  return StringToInt(text, value, 10) ? value : m_default;
}

bool CSetup<bool>::FromString(const CUnicodeString& text) const {
  bool value;
  return StringToBool(text, value) ? value : m_default;
}

CUnicodeString CSetupArray::ToString(const CUnicodeStringArray& values) const {
  CUnicodeString text;
  for (int i = 0; i < values.GetSize(); ++i) {
    if (i > 0) text += L',';
    CUnicodeString element(values[i]);
    element.Trim();
    for (int k = 0; k < element.GetLength(); ++k) {
      wchar_t c = element[k];
      // Commas and backslashes inside an element are escaped so that FromString can split the text
      // again: "a,b" and "c" become "a\,b,c".
      if (c == L',' || c == L'\\') text += L'\\';
      text += c;
    }
  }
  return text;
}

// The reverse of ToString. Empty text gives no elements, not one empty element.
void CSetupArray::FromString(const CUnicodeString& text, CUnicodeStringArray& values) const {
  values.RemoveAll();
  if (text.IsEmpty()) return;
  CUnicodeString element;
  for (int i = 0; i < text.GetLength(); ++i) {
    wchar_t c = text[i];
    if (c == L'\\') {
      // Malformed text gives an empty array, not the elements read so far.
      if (i + 1 >= text.GetLength()) {  // an unpaired last backslash
        values.RemoveAll();
        return;
      }
      element += text[++i];
    } else if (c == L',') {
      values.Add(element);
      element.Empty();
    } else {
      element += c;
    }
  }
  // The last element has no comma after it, so it is added here; "a," therefore gives "a" and an
  // empty element.
  values.Add(element);
}

int CCacheSetup<int>::Get() const {
  // The acquire load pairs with the release store of the flag, so a thread that sees the flag set
  // also sees the value. The second test under the lock prevents a repeated load.
  if (m_isCached.load(std::memory_order_acquire)) return m_cached.load(std::memory_order_relaxed);
  CCriticalSectionLock lock(GetCachedSettingsLock());
  if (!m_isCached.load(std::memory_order_relaxed)) {
    m_cached.store(CSetup<int>::Get(), std::memory_order_relaxed);
    m_isCached.store(true, std::memory_order_release);
  }
  return m_cached.load(std::memory_order_relaxed);
}

void CCacheSetup<int>::Set(int value) {
  CCriticalSectionLock lock(GetCachedSettingsLock());
  // The value is stored before the flag, as Get reads it without the lock once the flag is set.
  // The lock is held until the setting is written, so writers cannot interleave.
  m_cached.store(value, std::memory_order_relaxed);
  m_isCached.store(true, std::memory_order_release);
  CMemoryManagerSwitcher toProcessHeap(0);
  CSetup<int>::Set(value);
}

// Unlike the int version, takes the lock on each call, so the flag is tested just once.
bool CCacheSetup<bool>::Get() const {
  CCriticalSectionLock lock(GetCachedSettingsLock());
  if (!m_isCached.load(std::memory_order_relaxed)) {
    CMemoryManagerSwitcher toProcessHeap(0);
    m_cached.store(CSetup<bool>::Get(), std::memory_order_relaxed);
    m_isCached.store(true, std::memory_order_release);
  }
  return m_cached.load(std::memory_order_relaxed);
}

void CCacheSetup<bool>::Set(bool value) {
  CCriticalSectionLock lock(GetCachedSettingsLock());
  m_cached.store(value, std::memory_order_relaxed);
  m_isCached.store(true, std::memory_order_release);
  CMemoryManagerSwitcher toProcessHeap(0);
  CSetup<bool>::Set(value);
}

}  // namespace Zent
