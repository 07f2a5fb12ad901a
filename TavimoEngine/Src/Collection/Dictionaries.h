// The engine's one dictionary collection: every dictionary by name, found
// in folders and opened, one group per language pair, the black list of
// files not to report or take again, and the files it must delete.
#ifndef TAVIMOENGINE_DICTIONARIES_H
#define TAVIMOENGINE_DICTIONARIES_H

#include "Array.h"
#include "DictionariesGroup.h"
#include "IDictionaries.h"
#include "Map.h"
#include "PagedBitSet.h"
#include "ShellDictionary.h"
#include "ZORIMDictionaries.h"

namespace TavimoNamespace {

// Groups are keyed by pair, hashed as (headings x 32) xor contents.
typedef Zent::CMap<CLanguagePair, Zent::CPtr<CDictionariesGroup>, CLanguagePairHash> CGroupMap;
// Keyed by dictionary name, the same names a group uses for its members. The counted pointer means
// a group that took a dictionary from here shares the object.
typedef Zent::CMap<Zent::CUnicodeString, Zent::CPtr<CShellDictionary> > CDictionaryMap;
// Serves two tables that both run from a file path to a dictionary name: the index of known files
// and the black list.
typedef Zent::CMap<Zent::CUnicodeString, Zent::CUnicodeString> CPathMap;
typedef Zent::CArray<Zent::CPtr<CShellDictionary> > CShellDictionaryArray;

// What the engine root keeps in step with the collection.
class IDictionariesFollower {
 public:
  // The collection holds its follower as a plain pointer, so whoever implements this interface
  // must stay alive until another follower, or null, has been set.
  virtual void OnCurrentLanguagePairChange(const CLanguagePair& pair) = 0;
  // True when something followed the change of the pair's group.
  virtual bool OnDictionariesGroupChange(const CLanguagePair& pair, bool current) = 0;

 protected:
  // Protected and not virtual: nobody can delete a follower through this interface, which fits a
  // collection that does not own it.
  ~IDictionariesFollower() {}
};

// LoadConfiguration has to run once before SaveConfiguration has any effect. A dictionary can be
// reached by its name, by its file path and as a member of groups, so code that adds or drops one
// must keep m_dictionaries, m_pathIndex and m_groups in step. Groups find their way back here
// through GetEngineDictionaries().
class CDictionaries : public IDictionaries {
 public:
  CDictionaries();
  ~CDictionaries() override;

  // Only the address is kept, so the callback must outlive its use here or be replaced first.
  void SetCallback(IDictionariesCallback* callback) override { m_callback = callback; }
  // Told before the application's callback; may be null.
  void SetFollower(IDictionariesFollower* follower) { m_follower = follower; }
  void LoadConfiguration() override;
  void SaveConfiguration() override;
  void LoadFromFolders(const Zent::CArray<Zent::CUnicodeString>& folders) override;
  void EnableLanguage(LANGID language, bool enable) override;
  // The set records what is off, so a language nobody has disabled counts as enabled, even when
  // the collection has no dictionary for it.
  bool IsLanguageEnabled(LANGID language) const override { return !m_disabledLanguages.Has(language); }
  bool HasLanguagePair(const CLanguagePair& pair) const override { return m_groups.Has(pair); }
  bool GetAllLanguages(CLanguagePairArray& pairs) const override;
  CLanguagePair GetCurrentLanguagePair() const override { return m_currentPair; }
  bool SetCurrentLanguagePair(const CLanguagePair& pair) override;
  bool SetDefaultActiveLanguagePair() override;
  bool IsCurrentLanguageEnabled() const override;
  CLanguagePair GetBestEnabledLanguagePairByHeadingsLanguage(const CLanguagePair& pair,
                                                             LANGID language) const override;
  CLanguagePair GetBestEnabledLanguagePairByContentsLanguage(const CLanguagePair& pair,
                                                             LANGID language) const override;
  bool GetEnabledHeadingsLanguages(Zent::CArray<LANGID>& languages) const override;
  bool GetEnabledContentsLanguagesForHeadingsLanguage(LANGID headings,
                                                      Zent::CArray<LANGID>& languages) const override;
  bool GetEnabledLanguages(CLanguagePairArray& pairs) const override;
  bool GetActiveLanguages(CLanguagePairArray& pairs) const override;
  Zent::CPtr<IDictionariesGroup> Group(const CLanguagePair& pair) const override;
  bool HasEnabledDictionaries() const override;
  bool HasEnabledDictionaries(const CLanguagePair& pair) const override;
  bool HasActiveAndEnabledDictionaries(const CLanguagePair& pair) const override;
  void GetDictionaryNames(Zent::CArray<Zent::CUnicodeString>& names) const override;
  bool HasDictionary(const Zent::CUnicodeString& name) const override { return m_dictionaries.Has(name); }
  Zent::CPtr<IDictionary> Dictionary(const Zent::CUnicodeString& name) const override;
  void DeleteDictionaries(const Zent::CArray<Zent::CUnicodeString>& names) override;
  bool GetUsedSoundFileNames(Zent::CArray<Zent::CUnicodeString>& names) const override;
  void DeleteUnusedSoundFilesFromFolder(const Zent::CUnicodeString& folder) override;
  bool GetDictionariesBeingUsedSoundFile(const Zent::CUnicodeString& soundFileName,
                                         Zent::CArray<Zent::CUnicodeString>& names) const override;
  Zent::CUnicodeString GetIconCommonNameForNonInstalledDictionary(const Zent::CUnicodeString& name) override;

  // Gives the concrete class where Dictionary() gives the interface. A group uses it to fetch the
  // object for a new member, after asserting that HasDictionary is true for the name.
  Zent::CPtr<CShellDictionary> GetDictionary(const Zent::CUnicodeString& name) const;
  Zent::CPtr<CDictionariesGroup> GetGroup(const CLanguagePair& pair) const;
  // A group calls this with itself as the last step of its own change. Open also calls it, after
  // marking the group open, so the group may be open or closed on entry.
  bool OnDictionariesGroupChange(CDictionariesGroup* group);
  void addDictionaryToMap(const Zent::CPtr<CShellDictionary>& dictionary);
  // Asks only whether the path is known. The dictionary behind it can still be disabled, which is
  // why the black list step of LoadConfiguration goes on to check IsEnabled.
  bool hasDictionaryWithPath(const Zent::CUnicodeString& path) const { return m_pathIndex.Has(path); }
  bool IsBlackListed(const Zent::CUnicodeString& path) const { return m_blackList.Has(path); }
  CLanguagePair GetLanguagePairForDictionary(const Zent::CUnicodeString& name) const;
  // LoadConfiguration calls this only after a lookup of the pair has failed, so that an existing
  // group is reused and not replaced.
  Zent::CPtr<CDictionariesGroup> createGroup(const CLanguagePair& pair);
  void getDictionariesNamesForGroupLanguage(const CLanguagePair& pair,
                                            Zent::CArray<Zent::CUnicodeString>& names) const;

  bool IsInitialized() const { return m_initialized; }
  const CPathMap& GetBlackList() const { return m_blackList; }
  const Zent::CArray<Zent::CUnicodeString>& GetPendingDeletions() const { return m_pendingDeletions; }

  static bool isDictionaryOfGroupLanguage(const IDictionary& dictionary, const CLanguagePair& pair);

 private:
  static bool isDictionaryFileToLoad(const Zent::CUnicodeString& path);
  static Zent::CPtr<CShellDictionary> createDictionary(const Zent::CUnicodeString& path);
  void removeEnabledDictionaryFiles(Zent::CArray<Zent::CUnicodeString>& candidates) const;
  void releaseKnownBlackListedFiles(Zent::CArray<Zent::CUnicodeString>& candidates);
  bool createDictionaries(const Zent::CArray<Zent::CUnicodeString>& candidates, CShellDictionaryArray& added,
                          CShellDictionaryArray& unusable, Zent::CArray<Zent::CUnicodeString>& failed);
  void addNewDictionaries(CShellDictionaryArray& added);
  void removeDuplicateNewDictionaries(CShellDictionaryArray& added);
  void replaceExistingDictionaries(CShellDictionaryArray& added);
  bool shouldReplaceDictionary(CShellDictionary& existing, CShellDictionary& added);
  void createGroupsForDictionaries(const CShellDictionaryArray& added);
  void correctDictionariesInGroups(const CShellDictionaryArray& added);
  void removeUselessGroups();
  void showInstallationResults(const CShellDictionaryArray& added, const CShellDictionaryArray& unusable,
                               const Zent::CArray<Zent::CUnicodeString>& failed);
  void deleteDictionaries(const Zent::CArray<Zent::CUnicodeString>& names);
  void removeDictionariesFromGroups(const Zent::CArray<Zent::CUnicodeString>& names);
  void forgetDictionary(const Zent::CUnicodeString& name);
  void deletePendingFiles();
  void queueDeletion(const Zent::CUnicodeString& path);
  bool setCurrentLanguagePair(const CLanguagePair& pair);
  // LoadConfiguration calls this while m_initialized is still false, once for each stored language
  // that passes its checks.
  void enableLanguage(LANGID language, bool enable);
  void applyLanguageEnabling();
  CLanguagePair findEnabledLanguagePair() const;
  CLanguagePair findDefaultActiveLanguagePair(const CLanguagePair& configured) const;
  bool isGroupActiveFor(const CLanguagePair& pair, const Zent::CUnicodeString& name) const;

  // Set as the last step of LoadConfiguration. While it is false SaveConfiguration returns at
  // once, so a load that never finished cannot wipe the stored settings.
  bool m_initialized;
  // This is the pair SaveConfiguration writes, not m_configuredPair.
  CLanguagePair m_currentPair;
  // The pair read from the settings, or the default pair when the stored text is not usable.
  // Loading fills this field and leaves m_currentPair alone.
  CLanguagePair m_configuredPair;
  // Indexed by language id. The range 1 to 65535 takes every 16-bit LANGID except 0, which stands
  // for no language in the checks on pairs.
  Zent::CPagedBitSet<65535, 16> m_disabledLanguages;
  CGroupMap m_groups;
  CDictionaryMap m_dictionaries;
  // From file path to a key of m_dictionaries. Finding a dictionary by path takes two lookups,
  // first here and then by the name found.
  CPathMap m_pathIndex;
  // From file path to dictionary name. The name is saved beside the path, so the stored list
  // alternates between the two.
  CPathMap m_blackList;
  // Both this pointer and the next are borrowed, not owned.
  IDictionariesCallback* m_callback;
  IDictionariesFollower* m_follower;
  Zent::CArray<Zent::CUnicodeString> m_pendingDeletions;
};

// The registry key of a group's settings: "Dictionaries" and the pair text.
Zent::CUnicodeString getGroupKeyName(const CLanguagePair& pair);

}  // namespace TavimoNamespace

#endif
