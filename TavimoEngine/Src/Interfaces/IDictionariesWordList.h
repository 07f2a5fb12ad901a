// The window word list as the application pages through it: the headings
// of the current pair that begin with the typed text, and the selected one.
#ifndef TAVIMOENGINE_IDICTIONARIESWORDLIST_H
#define TAVIMOENGINE_IDICTIONARIESWORDLIST_H

#include "LanguagePair.h"
#include "UnicodeString.h"

namespace TavimoNamespace {

class IDictionariesWordList {
 public:
  virtual CLanguagePair Language() const = 0;
  virtual int Count() = 0;
  virtual bool IsCountKnown() = 0;
  virtual Zent::CUnicodeString Item(int index) = 0;
  virtual Zent::CUnicodeString SearchString() const = 0;
  virtual bool SetSearchString(const Zent::CUnicodeString& text) = 0;
  virtual bool SelectItem(int index) = 0;
  virtual int GetSelectedIndex() const = 0;
  virtual int BufferedItemCount() const = 0;
  virtual bool SetBufferedItemCount(int count) = 0;
  virtual ~IDictionariesWordList() {}
  virtual void Reset() = 0;
};

}  // namespace TavimoNamespace

#endif
