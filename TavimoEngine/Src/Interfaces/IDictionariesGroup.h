// A group of the collection's dictionaries for one language pair, as the
// application and the translator see it.
#ifndef TAVIMOENGINE_IDICTIONARIESGROUP_H
#define TAVIMOENGINE_IDICTIONARIESGROUP_H

#include "Array.h"
#include "IDictionary.h"
#include "LanguagePair.h"
#include "Object.h"
#include "UnicodeString.h"

namespace TavimoNamespace {

// One member of a group: its dictionary, the user's switch and the position
// at which it joined. Lives inside the group; never freed by callers.
class IDictionaryState {
 public:
  virtual IDictionary* Dictionary() const = 0;
  virtual bool IsActive() const = 0;
  virtual int Priority() const = 0;
  // Only store the value: the group's word list and listeners are untouched.
  virtual void SetActive(bool active) = 0;
  virtual void SetPriority(int priority) = 0;

 protected:
  ~IDictionaryState() {}
};

// Counters of the last group asked; one object shared by every group.
class IGroupStatistics {
 public:
  virtual int TotalCount() const = 0;
  virtual int EnabledCount() const = 0;
  virtual int ActiveCount() const = 0;

 protected:
  ~IGroupStatistics() {}
};

class IDictionariesGroup : public virtual Zent::IObject {
 public:
  virtual bool Enable(bool enable) = 0;
  virtual bool IsEnabled() const = 0;
  virtual CLanguagePair LanguagePair() const = 0;
  virtual bool IsEmpty() = 0;
  virtual bool HasDictionaries() const = 0;
  virtual bool HasActiveAndEnabledDictionaries() const = 0;
  virtual bool HasEnabledDictionaries() const = 0;
  virtual bool HasDictionary(const Zent::CUnicodeString& name) const = 0;
  virtual IGroupStatistics* Statistics() const = 0;
  virtual void GetAllDictionaryNames(Zent::CArray<Zent::CUnicodeString>& names) const = 0;
  virtual void GetEnabledDictionaryNames(Zent::CArray<Zent::CUnicodeString>& names) const = 0;
  virtual int Count() const = 0;
  // Positions outside the members are an internal error.
  virtual IDictionaryState* GetState(int index) = 0;
  virtual bool IsDictionaryActive(const Zent::CUnicodeString& name) const = 0;
  virtual bool IsDictionaryEnable(const Zent::CUnicodeString& name) const = 0;
  virtual bool SetDictionaryActive(const Zent::CUnicodeString& name, bool active) = 0;
  virtual bool SetDictionariesActive(const Zent::CArray<Zent::CUnicodeString>& names, bool active) = 0;
  virtual bool SetTheOnlyDictionaryActive(const Zent::CUnicodeString& name) = 0;
  virtual bool SetAllDictionariesActive(bool active) = 0;
  virtual void MoveDictionary(const Zent::CUnicodeString& name, const Zent::CUnicodeString& after) = 0;
  virtual void MoveDictionary(int from, int to) = 0;
  virtual void SortByPriority(bool all) = 0;
  virtual bool RemoveDictionary(const Zent::CUnicodeString& name) = 0;
  virtual bool RemoveDictionaries(const Zent::CArray<Zent::CUnicodeString>& names) = 0;
  virtual bool RemoveAllDictionaries() = 0;
  virtual ~IDictionariesGroup() {}
};

}  // namespace TavimoNamespace

#endif
