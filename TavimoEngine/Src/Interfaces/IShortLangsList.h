// The short list of language pairs that the application offers for quick
// switching, and the recently used pairs it is built from.
#ifndef TAVIMOENGINE_ISHORTLANGSLIST_H
#define TAVIMOENGINE_ISHORTLANGSLIST_H

#include "LanguagePair.h"

namespace TavimoNamespace {

class IShortLangsList {
 public:
  virtual void SetLimits(int recentLimit, int shortLimit) = 0;
  virtual bool LoadConfiguration() = 0;
  virtual void SaveConfiguration() = 0;
  virtual int Count() const = 0;
  // Positions outside the list are an internal error.
  virtual CLanguagePair LanguagePair(int index) const = 0;
  // A position outside the list stands for the collection's current pair.
  virtual bool SetLanguagePair(int index) = 0;
  virtual bool HasActiveAndEnabledDictionaries(int index) const = 0;
  virtual bool HasActiveInvertedLanguagePair() const = 0;
  virtual bool IsFull() const = 0;
  virtual bool Update(bool allPairs) = 0;
  virtual void GetMostRecentlyUsedLanguages(CLanguagePairArray& pairs) const = 0;
  virtual ~IShortLangsList() {}
};

}  // namespace TavimoNamespace

#endif
