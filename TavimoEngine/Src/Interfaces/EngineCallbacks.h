// The interfaces through which the engine reports to the application. The
// engine keeps plain pointers to them and never owns or deletes one.
#ifndef TAVIMOENGINE_ENGINECALLBACKS_H
#define TAVIMOENGINE_ENGINECALLBACKS_H

#include "Array.h"
#include "EngineTypes.h"
#include "IDictionariesGroup.h"
#include "IDictionary.h"
#include "Object.h"

namespace TavimoNamespace {

class ITranslationCallback {
 public:
  // True when the application opened the card. The flag is false only for
  // a history entry translated from a card.
  virtual bool CreateCard(const Zent::CUnicodeString& heading, const CLanguagePair& pair,
                          const Zent::CUnicodeString& dictionaryName, bool flag) = 0;
  virtual void CloseCard(bool flag) = 0;
  virtual bool IsCardOpen() = 0;
  virtual void SelectEditText(bool select) = 0;
  // Never called with an empty array; picked is true for a text picked in a card.
  virtual void ShowTranslationResults(const Zent::CArray<CCardEntry>& results, const CLanguagePair& pair,
                                      const Zent::CUnicodeString& text, bool picked) = 0;
  virtual void ShowSuggestResults(const Zent::CArray<Zent::CUnicodeString>& suggestions, const CLanguagePair& pair,
                                  const Zent::CUnicodeString& word) = 0;
  virtual void CloseResultDialogs() = 0;
  virtual bool HasResultDialogs() = 0;

 protected:
  ~ITranslationCallback() {}
};

class IDictionariesCallback {
 public:
  virtual void OnCurrentLanguageChange() = 0;
  virtual void OnDictionariesGroupChange(Zent::CPtr<IDictionariesGroup> group) = 0;
  // The dictionaries that a scan added, then those it found unusable, and
  // the paths of the files it could not open at all.
  virtual void ShowInstallationResults(const Zent::CArray<Zent::CPtr<IDictionary> >& dictionaries,
                                       const Zent::CArray<Zent::CUnicodeString>& failedPaths) = 0;

 protected:
  ~IDictionariesCallback() {}
};

class IHistoryCallback {
 public:
  virtual void OnHistoryChange() = 0;

 protected:
  ~IHistoryCallback() {}
};

// Told when a long request starts and ends: every Begin is followed by
// exactly one End, also when the request leaves by an exception. The first
// two operations are the application's own; the engine does not call them.
class IBusyIndicator {
 public:
  virtual void SetText(const Zent::CUnicodeString& text) = 0;
  virtual void SetProgress(int percent) = 0;
  virtual void Begin(bool cancellable) = 0;
  virtual void End() = 0;

 protected:
  ~IBusyIndicator() {}
};

}  // namespace TavimoNamespace

#endif
