// The headings of a group's open dictionaries as one alphabetical list,
// never built: every request walks the dictionaries' own sorted indexes in
// step and merges what they yield. Made by the group on first request and
// dropped with every change that can alter what a lookup finds.
#ifndef TAVIMOENGINE_DICTIONARIESGROUPWORDLIST_H
#define TAVIMOENGINE_DICTIONARIESGROUPWORDLIST_H

#include "Array.h"
#include "LanguagePair.h"
#include "StringsCompare.h"
#include "UnicodeString.h"

namespace TavimoNamespace {

class CDictionariesGroup;
class CDictionary;

// A cursor over one dictionary during a merge; its heading is empty once
// the dictionary is exhausted.
struct CDictionaryIterrator {
  CDictionary* Dictionary;
  Zent::CUnicodeString Heading;
  bool Forward;
};

class CDictionariesGroupWordList {
 public:
  // Opens the group when it is closed (it stays open); keeps a plain
  // pointer: the list never outlives its group.
  explicit CDictionariesGroupWordList(CDictionariesGroup* group);
  virtual ~CDictionariesGroupWordList() {}

  int GetNextBlock(const Zent::CUnicodeString& word, int count, Zent::CArray<Zent::CUnicodeString>& out) const;
  // Ascending too: the last element is the nearest to word.
  int GetPrevBlock(const Zent::CUnicodeString& word, int count, Zent::CArray<Zent::CUnicodeString>& out) const;
  Zent::CUnicodeString GetNextName(const Zent::CUnicodeString& word) const;
  Zent::CUnicodeString GetPrevName(const Zent::CUnicodeString& word) const;
  Zent::CUnicodeString GetBestMatch(const Zent::CUnicodeString& text);
  bool HasHeading(const Zent::CUnicodeString& word);
  void GetDictionaryNamesWithWord(const Zent::CUnicodeString& word, Zent::CArray<Zent::CUnicodeString>& out) const;
  void GetHomonyms(const Zent::CArray<Zent::CUnicodeString>& words, int flag,
                   Zent::CArray<Zent::CUnicodeString>& out) const;
  void GetHomonymsOfWords(const Zent::CArray<Zent::CUnicodeString>& words, int flag,
                          Zent::CArray<Zent::CUnicodeString>& out) const;

  CDictionariesGroup* Group() const { return m_group; }
  const CLanguagePair& LanguagePair() const { return m_pair; }
  const Zent::CUnicodeString& FirstHeading() const { return m_first; }
  const Zent::CUnicodeString& LastHeading() const { return m_last; }

 private:
  CDictionariesGroupWordList(const CDictionariesGroupWordList&);
  CDictionariesGroupWordList& operator=(const CDictionariesGroupWordList&);
  int compare(const Zent::CUnicodeString& a, const Zent::CUnicodeString& b) const;
  int commonPrefix(const Zent::CUnicodeString& a, const Zent::CUnicodeString& b) const;
  void openedDictionaries(Zent::CArray<CDictionary*>& dictionaries) const;
  // Both blocks: the opened dictionaries' headings merged in index order,
  // equal headings once.
  int mergeBlock(const Zent::CUnicodeString& word, int count, Zent::CArray<Zent::CUnicodeString>& out,
                 bool forward) const;

  CDictionariesGroup* m_group;
  CLanguagePair m_pair;
  // Made once: a merge compares hundreds of times a keystroke.
  CAscendingCmp m_compare;
  Zent::CUnicodeString m_first;
  Zent::CUnicodeString m_last;
  Zent::CUnicodeString m_cachedQuery;
  Zent::CUnicodeString m_cachedMatch;
};

}  // namespace TavimoNamespace

#endif
