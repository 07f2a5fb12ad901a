// The words the user opened cards for, with a current position for back and
// forward navigation, the latest entries of a pair and its related pairs,
// deletion by pair, and the saved list.
#ifndef TAVIMOENGINE_HISTORY_H
#define TAVIMOENGINE_HISTORY_H

#include "Array.h"
#include "EngineCallbacks.h"
#include "EngineTypes.h"
#include "IHistory.h"

namespace TavimoNamespace {

// Keeps the looked-up words in one array and moves a current position through it. Steps back and
// forward rest on previous() and next(), which give the index of a neighbour or a negative number
// when there is none, so CanBack and GetPreviousWord agree on what can be reached. A second index,
// m_mark, is compared with the current one to decide which card jumps are offered. Deletion and
// the latest-entries queries have helpers that take a mask of Relation bits.
class CHistory : public IHistory {
 public:
  enum { MaxEntries = 200 };

  CHistory();
  virtual ~CHistory() {}

  void SetCallback(IHistoryCallback* callback) override { m_callback = callback; }
  CLanguagePair LanguagePair() const override { return m_pair; }
  bool SetLanguagePair(const CLanguagePair& pair) override;
  bool DeleteLanguage(const CLanguagePair& pair) override;
  bool DeleteDirection(const CLanguagePair& pair) override;
  bool DeleteGroup(const CLanguagePair& pair) override;
  void DeleteAll() override;
  bool Append(const CHistoryEntry& entry) override;
  bool SetCurrentWord(const CHistoryEntry& entry) override;
  int GetIndex() const override;
  bool SetIndex(int index) override;
  bool SetIndex(const CHistoryEntry& entry) override;
  bool CanBack() const override { return previous(m_current) >= 0; }
  void GoBack() override;
  bool CanForward() const override { return next(m_current) >= 0; }
  void GoForward() override;
  void GotoWordlist() override;
  // With the mark at 3, position 5 passes (4 < 5) but position 4 does not, because the step back
  // would land on the mark itself.
  bool CanGotoPrevCard() const override { return CanBack() && m_mark + 1 < m_current; }
  bool CanGotoCurrentCard() const override { return m_mark != -1 && m_mark < m_current; }
  // With nothing before the current word, previous() is negative and goes straight to entryAt,
  // which therefore has to accept an index outside the array.
  CHistoryEntry GetPreviousWord() const override { return entryAt(previous(m_current)); }
  CHistoryEntry GetCurrentWord() const override { return entryAt(m_current); }
  CHistoryEntry GetNextWord() const override { return entryAt(next(m_current)); }
  bool HasLanguage(const CLanguagePair& pair) const override;
  bool HasGroupLanguages(const CLanguagePair& pair) const override;
  int GetMaxEntryCountInLangsGroup() const override { return m_limit; }
  // Stores the number unchecked and trims nothing; entries already held stay.
  void SetMaxEntryCountInLangsGroup(int count) override { m_limit = count; }
  bool GetLastEntriesForLanguage(const CLanguagePair& pair, CHistoryEntryArray& entries) override;
  bool GetLastEntriesForDirection(const CLanguagePair& pair, CHistoryEntryArray& entries) override;
  bool GetLastEntriesForGroupLanguages(const CLanguagePair& pair, CHistoryEntryArray& entries) override;
  bool GetLastEntriesForCurrentGroup(CHistoryEntryArray& entries, int& currentIndex) override;
  void LoadConfiguration() override;
  void SaveConfiguration() override;

  int Count() const { return m_entries.GetSize(); }
  int GetMark() const { return m_mark; }
  // Storage order: oldest first.
  const CHistoryEntryArray& Entries() const { return m_entries; }

 private:
  // Separate bits, so that relations combine in one mask: Exact | Reverse is 5.
  enum Relation { Exact = 1, OneLanguage = 2, Reverse = 4 };
  static bool isValid(const CHistoryEntry& entry);
  static int relation(const CLanguagePair& entry, const CLanguagePair& pair);
  bool inGroup(const CLanguagePair& entry) const;
  int previous(int position) const;
  int next(int position) const;
  bool visitable(int index) const;
  CHistoryEntry entryAt(int index) const;
  void removeAt(int index);
  void notify();
  bool deleteMatching(const CLanguagePair& pair, int relations);
  bool lastEntries(const CLanguagePair& pair, int relations, CHistoryEntryArray& entries);
  void filterByDictionaries(const CLanguagePair& pair, int relations, CHistoryEntryArray& entries);

  CLanguagePair m_pair;
  CHistoryEntryArray m_entries;
  // An index into m_entries, as m_mark is, so removals must adjust both: when entry 2 goes, the
  // word at 5 moves to 4.
  int m_current;
  int m_mark;
  int m_limit;
  IHistoryCallback* m_callback;
};

}  // namespace TavimoNamespace

#endif
