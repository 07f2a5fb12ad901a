// The dictionaries of the collection that serve one language pair, in the
// user's order, each with its active switch; opened for a request and kept
// open until the next change.
#ifndef TAVIMOENGINE_DICTIONARIESGROUP_H
#define TAVIMOENGINE_DICTIONARIESGROUP_H

#include "Array.h"
#include "IDictionariesGroup.h"
#include "Map.h"
#include "PtrOwner.h"
#include "ShellDictionary.h"

namespace TavimoNamespace {

// The word list class is only named here, since the group handles it by pointer and reference; its
// own header names the group the same way, so neither header includes the other.
class CDictionariesGroupWordList;

// One member of a group: a counted pointer to the dictionary plus the values the group keeps about
// it. The group stores states by value, so copying a state duplicates the switch and priority
// while both copies still point at one dictionary.
class CShellDictionaryState : public IDictionaryState {
 public:
  // A state made this way has no dictionary yet. Name() and IsUsable() call through Dictionary()
  // without a test, so assign a filled state over it before using either.
  CShellDictionaryState() : m_active(false), m_enabledWhenSeen(false), m_priority(0) {}
  CShellDictionaryState(const Zent::CPtr<IDictionary>& dictionary, bool active, bool enabledWhenSeen, int priority)
      : m_dictionary(dictionary), m_active(active), m_enabledWhenSeen(enabledWhenSeen), m_priority(priority) {}
  CShellDictionaryState(const CShellDictionaryState& other)
      : m_dictionary(other.m_dictionary),
        m_active(other.m_active),
        m_enabledWhenSeen(other.m_enabledWhenSeen),
        m_priority(other.m_priority) {}
  CShellDictionaryState& operator=(const CShellDictionaryState& other) {
    m_dictionary = other.m_dictionary;
    m_active = other.m_active;
    m_enabledWhenSeen = other.m_enabledWhenSeen;
    m_priority = other.m_priority;
    return *this;
  }
  virtual ~CShellDictionaryState() {}

  IDictionary* Dictionary() const override;
  bool IsActive() const override { return m_active; }
  int Priority() const override { return m_priority; }
  void SetActive(bool active) override { m_active = active; }
  void SetPriority(int priority) override { m_priority = priority; }

  CShellDictionary* Shell() const;
  Zent::CUnicodeString Name() const { return Dictionary()->Name(); }
  // Asked of the dictionary on every call, so the answer can change between two calls without
  // anything in the state being written.
  bool IsUsable() const { return Dictionary()->IsEnabled(); }
  bool EnabledWhenSeen() const { return m_enabledWhenSeen; }
  void SetEnabledWhenSeen(bool enabled) { m_enabledWhenSeen = enabled; }

 private:
  Zent::CPtr<IDictionary> m_dictionary;
  bool m_active;
  // A remembered answer, not a live one: it changes only by SetEnabledWhenSeen, construction or
  // assignment, and may therefore differ from IsUsable() once the dictionary itself has changed.
  bool m_enabledWhenSeen;
  int m_priority;
};

// A snapshot of three counts, replaced together by Set. It does not follow later changes in a
// group, and since one object serves the process, a pointer kept across another Set shows the
// newer numbers.
class CGroupStatistics : public IGroupStatistics {
 public:
  CGroupStatistics() : m_total(0), m_enabled(0), m_active(0) {}
  int TotalCount() const override { return m_total; }
  int EnabledCount() const override { return m_enabled; }
  int ActiveCount() const override { return m_active; }
  void Set(int total, int enabled, int active) {
    m_total = total;
    m_enabled = enabled;
    m_active = active;
  }
  virtual ~CGroupStatistics() {}

 private:
  int m_total;
  int m_enabled;
  int m_active;
};

// The process-wide counters object.
CGroupStatistics& GetGroupStatistics();

class CDictionariesGroup : public IDictionariesGroup {
 public:
  explicit CDictionariesGroup(const CLanguagePair& pair);
  ~CDictionariesGroup() override;

  bool Enable(bool enable) override;
  // The group's own switch, which CDictionaries derives from its two languages. It is separate
  // from HasEnabledDictionaries(), which the collection asks for when it looks for pairs with
  // something to offer.
  bool IsEnabled() const override { return m_enabled; }
  CLanguagePair LanguagePair() const override { return m_pair; }
  bool IsEmpty() override;
  bool HasDictionaries() const override;
  bool HasActiveAndEnabledDictionaries() const override;
  bool HasEnabledDictionaries() const override;
  // Answered from the name index alone, without a walk over the states, so the index has to be
  // updated with every change of membership.
  bool HasDictionary(const Zent::CUnicodeString& name) const override { return m_nameIndex.Has(name); }
  IGroupStatistics* Statistics() const override;
  void GetAllDictionaryNames(Zent::CArray<Zent::CUnicodeString>& names) const override;
  void GetEnabledDictionaryNames(Zent::CArray<Zent::CUnicodeString>& names) const override;
  // Counts every member, inactive and unusable ones included.
  int Count() const override { return m_states.GetSize(); }
  IDictionaryState* GetState(int index) override;
  bool IsDictionaryActive(const Zent::CUnicodeString& name) const override;
  bool IsDictionaryEnable(const Zent::CUnicodeString& name) const override;
  bool SetDictionaryActive(const Zent::CUnicodeString& name, bool active) override;
  bool SetDictionariesActive(const Zent::CArray<Zent::CUnicodeString>& names, bool active) override;
  bool SetTheOnlyDictionaryActive(const Zent::CUnicodeString& name) override;
  bool SetAllDictionariesActive(bool active) override;
  void MoveDictionary(const Zent::CUnicodeString& name, const Zent::CUnicodeString& after) override;
  void MoveDictionary(int from, int to) override;
  void SortByPriority(bool all) override;
  bool RemoveDictionary(const Zent::CUnicodeString& name) override;
  bool RemoveDictionaries(const Zent::CArray<Zent::CUnicodeString>& names) override;
  bool RemoveAllDictionaries() override;

  // Opens the active members: 5 when nothing about them changed, 4 when a
  // member's usability changed (the word list is dropped then).
  virtual int Open(bool skipUnusable, bool notify);

  bool IsOpen() const { return m_open; }
  Zent::CPtr<IDictionary> GetDictionary(const Zent::CUnicodeString& name) const;
  // The open members that hold headings.
  const Zent::CArray<Zent::CPtr<CShellDictionary> >& GetOpenedDictionaries() const { return m_opened; }
  CDictionariesGroupWordList& GetWordList();
  bool HasWordList() const { return !m_wordList.IsEmpty(); }
  bool AddDictionaries(const Zent::CArray<Zent::CUnicodeString>& names, bool active, bool sortAll);
  const CShellDictionaryState& StateAt(int index) const;

  bool LoadConfiguration();
  void SaveConfiguration();
  int GetRestoredCount() const { return m_restoredCount; }

 private:
  bool addDictionary(const Zent::CUnicodeString& name, bool active);
  bool addLoadedDictionary(const Zent::CPtr<CShellDictionary>& dictionary, bool active);
  bool removeDictionary(const Zent::CUnicodeString& name);
  bool setDictionaryActive(const Zent::CUnicodeString& name, bool active);
  void updateNameToIndexMap(int from);
  void close();
  void dropWordList();
  void notify();
  int indexOf(const Zent::CUnicodeString& name) const;

  CLanguagePair m_pair;
  CPtrOwner<CDictionariesGroupWordList> m_wordList;
  bool m_open;
  bool m_enabled;
  // The array order is the user's order, and SaveConfiguration numbers the records by it.
  Zent::CArray<CShellDictionaryState> m_states;
  // Maps a name to its position in m_states. Removing position 1 of four members moves the old 2
  // and 3 to 1 and 2, so every entry from the changed position onward must be rewritten.
  Zent::CMap<Zent::CUnicodeString, int> m_nameIndex;
  Zent::CArray<Zent::CPtr<CShellDictionary> > m_opened;
  // Set by LoadConfiguration to the number of members it really added, which can be lower than the
  // saved count, and to 0 when there was nothing to read.
  int m_restoredCount;
};

}  // namespace TavimoNamespace

#endif
