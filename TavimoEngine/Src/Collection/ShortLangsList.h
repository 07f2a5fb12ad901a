// The short list of language pairs that the application offers for quick
// switching, built from the current pair, the recently used pairs and the
// pairs with installed dictionaries.
#ifndef TAVIMOENGINE_SHORTLANGSLIST_H
#define TAVIMOENGINE_SHORTLANGSLIST_H

#include "Array.h"
#include "IShortLangsList.h"
#include "LanguagePair.h"

namespace TavimoNamespace {

class CShortLangsList : public IShortLangsList {
 public:
  CShortLangsList();

  void SetLimits(int recentLimit, int shortLimit) override;
  bool LoadConfiguration() override;
  void SaveConfiguration() override;
  int Count() const override { return m_short.GetSize(); }
  CLanguagePair LanguagePair(int index) const override;
  bool SetLanguagePair(int index) override;
  bool HasActiveAndEnabledDictionaries(int index) const override;
  bool HasActiveInvertedLanguagePair() const override;
  bool IsFull() const override { return m_full; }
  bool Update(bool allPairs) override;
  void GetMostRecentlyUsedLanguages(CLanguagePairArray& pairs) const override { pairs = m_recent; }

 private:
  bool moveToFront(const CLanguagePair& pair);
  bool fill(const CLanguagePairArray& candidates, bool test);

  CLanguagePairArray m_recent;
  CLanguagePairArray m_short;
  int m_recentLimit;
  int m_shortLimit;
  bool m_full;
};

}  // namespace TavimoNamespace

#endif
