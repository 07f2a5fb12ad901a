// The engine's dictionary collection as the application sees it.
#ifndef TAVIMOENGINE_IDICTIONARIES_H
#define TAVIMOENGINE_IDICTIONARIES_H

#include "Array.h"
#include "EngineCallbacks.h"
#include "IDictionariesGroup.h"
#include "IDictionary.h"
#include "LanguagePair.h"
#include "UnicodeString.h"

namespace TavimoNamespace {

// Output arrays are emptied first; list operations return whether the list
// is not empty.
class IDictionaries {
 public:
  // The collection does not own the callback, so the object must outlive its registration here.
  virtual void SetCallback(IDictionariesCallback* callback) = 0;
  virtual void LoadConfiguration() = 0;
  virtual void SaveConfiguration() = 0;
  virtual void LoadFromFolders(const Zent::CArray<Zent::CUnicodeString>& folders) = 0;
  virtual void EnableLanguage(LANGID language, bool enable) = 0;
  virtual bool IsLanguageEnabled(LANGID language) const = 0;
  virtual bool HasLanguagePair(const CLanguagePair& pair) const = 0;
  virtual bool GetAllLanguages(CLanguagePairArray& pairs) const = 0;
  virtual CLanguagePair GetCurrentLanguagePair() const = 0;
  virtual bool SetCurrentLanguagePair(const CLanguagePair& pair) = 0;
  virtual bool SetDefaultActiveLanguagePair() = 0;
  virtual bool IsCurrentLanguageEnabled() const = 0;
  // Const and returning a pair by value, so the current pair stays as it was; a caller who wants
  // to switch passes the result to SetCurrentLanguagePair.
  virtual CLanguagePair GetBestEnabledLanguagePairByHeadingsLanguage(const CLanguagePair& pair,
                                                                     LANGID language) const = 0;
  virtual CLanguagePair GetBestEnabledLanguagePairByContentsLanguage(const CLanguagePair& pair,
                                                                     LANGID language) const = 0;
  virtual bool GetEnabledHeadingsLanguages(Zent::CArray<LANGID>& languages) const = 0;
  // Second step of a choice: a headings language from the list above goes in, and each language
  // returned completes a pair with it.
  virtual bool GetEnabledContentsLanguagesForHeadingsLanguage(LANGID headings,
                                                              Zent::CArray<LANGID>& languages) const = 0;
  virtual bool GetEnabledLanguages(CLanguagePairArray& pairs) const = 0;
  virtual bool GetActiveLanguages(CLanguagePairArray& pairs) const = 0;
  // Keep the returned pointer for as long as a state from GetState is in use, because the states
  // live inside the group.
  virtual Zent::CPtr<IDictionariesGroup> Group(const CLanguagePair& pair) const = 0;
  virtual bool HasEnabledDictionaries() const = 0;
  // An overload of the method above: a derived class that overrides just one of them hides the
  // other for calls made through that class.
  virtual bool HasEnabledDictionaries(const CLanguagePair& pair) const = 0;
  virtual bool HasActiveAndEnabledDictionaries(const CLanguagePair& pair) const = 0;
  // Returns nothing, unlike the other list operations, so check the array itself for emptiness.
  virtual void GetDictionaryNames(Zent::CArray<Zent::CUnicodeString>& names) const = 0;
  virtual bool HasDictionary(const Zent::CUnicodeString& name) const = 0;
  virtual Zent::CPtr<IDictionary> Dictionary(const Zent::CUnicodeString& name) const = 0;
  // Reports no outcome; HasDictionary tells afterwards whether a name is still there.
  virtual void DeleteDictionaries(const Zent::CArray<Zent::CUnicodeString>& names) = 0;
  virtual bool GetUsedSoundFileNames(Zent::CArray<Zent::CUnicodeString>& names) const = 0;
  virtual void DeleteUnusedSoundFilesFromFolder(const Zent::CUnicodeString& folder) = 0;
  virtual bool GetDictionariesBeingUsedSoundFile(const Zent::CUnicodeString& soundFileName,
                                                 Zent::CArray<Zent::CUnicodeString>& names) const = 0;
  // Not const, so it cannot be called through a const reference as the lookups above can.
  virtual Zent::CUnicodeString GetIconCommonNameForNonInstalledDictionary(const Zent::CUnicodeString& name) = 0;
  // Public and virtual, so a collection can be deleted through this interface, which the callback
  // interfaces prevent with protected destructors.
  virtual ~IDictionaries() {}
};

}  // namespace TavimoNamespace

#endif
