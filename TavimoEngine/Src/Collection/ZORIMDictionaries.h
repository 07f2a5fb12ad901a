// The compiled-in table of the maker's dictionaries: for a dictionary marked
// as the maker's own, whether it is known, its icon and its order among the
// dictionaries of its language pair.
#ifndef TAVIMOENGINE_ZORIMDICTIONARIES_H
#define TAVIMOENGINE_ZORIMDICTIONARIES_H

#include "Map.h"
#include "Object.h"
#include "LanguagePair.h"
#include "UnicodeString.h"

namespace TavimoNamespace {

struct StaffDictionaryRecord {
  const wchar_t* Title;  // as stored in the file header
  const wchar_t* HeadingsLanguage;  // English collation language names
  const wchar_t* ContentsLanguage;
  unsigned int IconIndex;
};

struct CStaffDictionaryInfo {
  CStaffDictionaryInfo() : IconIndex(0), Priority(0) {}
  unsigned int IconIndex;
  // The titles the pair held when this one was added: table order.
  unsigned int Priority;
};

struct CLanguagePairHash {
  static unsigned int Hash(const CLanguagePair& pair) { return GetLanguagePairHashKey(pair); }
  static bool Equal(const CLanguagePair& a, const CLanguagePair& b) { return a == b; }
};

// The titles of one language pair, compared exactly.
class CStaffDictionariesCollection : public Zent::CMap<Zent::CUnicodeString, CStaffDictionaryInfo>,
                                     public virtual Zent::IObject {
 public:
  explicit CStaffDictionariesCollection(const CLanguagePair& pair) : m_pair(pair) {}
  const CLanguagePair& GetLanguagePair() const { return m_pair; }

 private:
  CLanguagePair m_pair;
};

class CStaffDictionaries {
 public:
  // Indexes the given rows on the first load; the process-wide object
  // indexes the compiled-in table.
  CStaffDictionaries(const StaffDictionaryRecord* rows, int rowCount);

  virtual bool HasDictionary(const Zent::CUnicodeString& title, const CLanguagePair& pair) const;
  virtual bool HasLanguages(const CLanguagePair& pair) const;
  virtual unsigned int GetDictionariesCount(const CLanguagePair& pair) const;
  virtual unsigned int GetIconCount() const { return 63; }
  virtual unsigned int GetIconIndex(const Zent::CUnicodeString& title, const CLanguagePair& pair) const;
  virtual unsigned int GetDefaultIconIndex() const { return 30; }
  virtual unsigned int GetUserDictionaryIconIndex() const { return 29; }
  virtual unsigned int GetDictionaryPriority(const Zent::CUnicodeString& title, const CLanguagePair& pair) const;

  // Does nothing once loaded.
  void load();
  bool IsLoaded() const { return m_isLoaded; }

 private:
  const CStaffDictionariesCollection* findCollection(const CLanguagePair& pair) const;

  Zent::CMap<CLanguagePair, Zent::CPtr<CStaffDictionariesCollection>, CLanguagePairHash> m_pairs;
  bool m_isLoaded;
  const StaffDictionaryRecord* m_rows;
  int m_rowCount;
};

// The process-wide table, loaded by the first call.
CStaffDictionaries& GetStaffDictionaries();

}  // namespace TavimoNamespace

#endif
