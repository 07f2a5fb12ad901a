// The words the user opened cards for, as the application moves through
// them: back and forward, the latest entries of a pair, deletion by pair.
#ifndef TAVIMOENGINE_IHISTORY_H
#define TAVIMOENGINE_IHISTORY_H

#include "Array.h"
#include "EngineCallbacks.h"
#include "EngineTypes.h"
#include "LanguagePair.h"

namespace TavimoNamespace {

typedef Zent::CArray<CHistoryEntry> CHistoryEntryArray;

// External indexes count from the newest entry.
class IHistory {
 public:
  virtual void SetCallback(IHistoryCallback* callback) = 0;
  virtual CLanguagePair LanguagePair() const = 0;
  virtual bool SetLanguagePair(const CLanguagePair& pair) = 0;
  virtual bool DeleteLanguage(const CLanguagePair& pair) = 0;
  virtual bool DeleteDirection(const CLanguagePair& pair) = 0;
  virtual bool DeleteGroup(const CLanguagePair& pair) = 0;
  virtual void DeleteAll() = 0;
  virtual bool Append(const CHistoryEntry& entry) = 0;
  virtual bool SetCurrentWord(const CHistoryEntry& entry) = 0;
  virtual int GetIndex() const = 0;
  virtual bool SetIndex(int index) = 0;
  virtual bool SetIndex(const CHistoryEntry& entry) = 0;
  virtual bool CanBack() const = 0;
  virtual void GoBack() = 0;
  virtual bool CanForward() const = 0;
  virtual void GoForward() = 0;
  virtual void GotoWordlist() = 0;
  virtual bool CanGotoPrevCard() const = 0;
  virtual bool CanGotoCurrentCard() const = 0;
  // An empty entry when there is none to give.
  virtual CHistoryEntry GetPreviousWord() const = 0;
  virtual CHistoryEntry GetCurrentWord() const = 0;
  virtual CHistoryEntry GetNextWord() const = 0;
  virtual bool HasLanguage(const CLanguagePair& pair) const = 0;
  virtual bool HasGroupLanguages(const CLanguagePair& pair) const = 0;
  virtual int GetMaxEntryCountInLangsGroup() const = 0;
  virtual void SetMaxEntryCountInLangsGroup(int count) = 0;
  virtual bool GetLastEntriesForLanguage(const CLanguagePair& pair, CHistoryEntryArray& entries) = 0;
  virtual bool GetLastEntriesForDirection(const CLanguagePair& pair, CHistoryEntryArray& entries) = 0;
  virtual bool GetLastEntriesForGroupLanguages(const CLanguagePair& pair, CHistoryEntryArray& entries) = 0;
  virtual bool GetLastEntriesForCurrentGroup(CHistoryEntryArray& entries, int& currentIndex) = 0;
  virtual void LoadConfiguration() = 0;
  virtual void SaveConfiguration() = 0;

 protected:
  ~IHistory() {}
};

}  // namespace TavimoNamespace

#endif
