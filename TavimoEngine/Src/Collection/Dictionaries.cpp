/*
 * Keeps the collection of dictionaries: loads them from folders, settles which one of a name
 * stays, sorts them into groups by language pair and deletes their files. m_dictionaries leads
 * from name to dictionary and m_pathIndex from path to name; they must change together.
 * m_blackList holds paths that were refused or replaced. A load collects candidate files, filters
 * out known ones, opens the rest, merges them and reports the outcome. Deletion leaves the groups
 * first, then the maps, then the disk; files that cannot be removed wait in m_pendingDeletions.
 */
#include "Dictionaries.h"

#include "Assert.h"
#include "FileApi.h"
#include "FileNames.h"
#include "FileSystem.h"
#include "MessageHandlers.h"
#include "MessageTexts.h"
#include "StringsCompare.h"
#include "TavimoDictionary.h"

ZENT_MESSAGE(MSG_TV_REPLACE_DICT, 3);

namespace TavimoNamespace {

namespace {

// Answers and icons of the question shown before a dictionary replaces
// another one of its name.
enum { QuestionYesNo = 36, AnswerYes = 6 };

const wchar_t soundArchiveExtension[] = L".tsa";

bool isOneLanguagePair(const CLanguagePair& pair) { return pair.HeadingsLanguage == pair.ContentsLanguage; }

int findPath(const Zent::CArray<Zent::CUnicodeString>& paths, const Zent::CUnicodeString& path) {
  for (int i = 0; i < paths.GetSize(); ++i)
    if (Zent::IsSamePath(paths[i], path)) return i;
  return -1;
}

// The archive name that a listed sound file stands for: the file name
// without a final ".tsa" in any case.
Zent::CUnicodeString archiveNameOf(const Zent::CUnicodeString& fileName) {
  const int n = fileName.GetLength();
  // The array counts its terminating zero, so e is 5 - 1 = 4, and "En.TSA" is cut to "En".
  const int e = static_cast<int>(sizeof soundArchiveExtension / sizeof soundArchiveExtension[0]) - 1;
  if (n >= e && fileName.Mid(n - e, e).CompareNoCase(soundArchiveExtension) == 0) return fileName.Mid(0, n - e);
  return fileName;
}

}  // namespace

CDictionaries::CDictionaries() : m_initialized(false), m_callback(0), m_follower(0) {}

CDictionaries::~CDictionaries() {
  // Groups first, so that the files they opened are closed; the path index
  // is still there for the last attempt at the pending deletions.
  m_groups.DeleteAll();
  deletePendingFiles();
  m_dictionaries.DeleteAll();
  m_pathIndex.DeleteAll();
  m_blackList.DeleteAll();
}

bool CDictionaries::isDictionaryFileToLoad(const Zent::CUnicodeString& path) {
  return IsDictionaryFileName(path) && Zent::FileExists(path, Zent::FileExistsByAccess);
}

// A dictionary within one language serves each group that has its headings language: an
// English-English one fits English-Russian as well as its own pair.
bool CDictionaries::isDictionaryOfGroupLanguage(const IDictionary& dictionary, const CLanguagePair& pair) {
  const CLanguagePair own = dictionary.LanguagePair();
  return own == pair || (isOneLanguagePair(own) && own.HeadingsLanguage == pair.HeadingsLanguage);
}

// The path must already have passed the file name test. The result is null only when no dictionary
// object was made; an object that did not open properly is still wrapped with its result code, so
// that createDictionaries can report it as unusable.
Zent::CPtr<CShellDictionary> CDictionaries::createDictionary(const Zent::CUnicodeString& path) {
  ZENT_ASSERT(IsDictionaryFileName(path));
  CDictionary* file = 0;
  int result;
  {
    // Opening never talks to the user.
    Zent::CEmptyMessageHandler silence;
    Zent::CMessageHandlerSwitcher mute(&silence, true, false);
    result = CreateDictionary(path, file);
    if (result == DR_Opened) {
      ZENT_ASSERT(file != 0);
      try {
        // The dictionary is closed again at once. Nothing owns it yet, so if Close throws it has
        // to be deleted here.
        file->Close();
      } catch (...) {
        delete file;
        throw;
      }
    }
  }
  if (file == 0) return Zent::CPtr<CShellDictionary>();
  return Zent::CPtr<CShellDictionary>(new CShellDictionary(file, result));
}

void CDictionaries::LoadFromFolders(const Zent::CArray<Zent::CUnicodeString>& folders) {
  Zent::CArray<Zent::CUnicodeString> unique;
  // The first spelling of a folder is kept. Scanning a folder twice would yield its files twice as
  // candidates.
  for (int i = 0; i < folders.GetSize(); ++i)
    if (findPath(unique, folders[i]) < 0) unique.Add(folders[i]);

  Zent::CArray<Zent::CUnicodeString> candidates;
  for (int i = 0; i < unique.GetSize(); ++i) {
    const Zent::CUnicodeString folder = Zent::MergePath(Zent::GetResourceDir(), unique[i]);
    if (!Zent::DirectoryExists(folder)) continue;
    Zent::CArray<Zent::CFolderEntry> entries;
    Zent::GetFolderEntries(folder, entries, L"*.*");
    for (int k = 0; k < entries.GetSize(); ++k) {
      // A folder named like a dictionary is not a file to open.
      if (entries[k].Attributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      const Zent::CUnicodeString path = Zent::MakePath(folder, entries[k].Name);
      if (isDictionaryFileToLoad(path)) candidates.Add(path);
    }
  }
  // Both filters run before any file is opened, so dictionaries already in use are not opened a
  // second time.
  removeEnabledDictionaryFiles(candidates);
  releaseKnownBlackListedFiles(candidates);

  CShellDictionaryArray added;
  CShellDictionaryArray unusable;
  Zent::CArray<Zent::CUnicodeString> failed;
  createDictionaries(candidates, added, unusable, failed);
  if (added.GetSize() > 0) addNewDictionaries(added);
  // By now addNewDictionaries has taken duplicates and rejected dictionaries out of added, so
  // those are not announced as installed.
  showInstallationResults(added, unusable, failed);
  // DeleteDictionaries asserts this flag, so it must not be called before the first load has
  // ended.
  m_initialized = true;
  SetDefaultActiveLanguagePair();
}

void CDictionaries::removeEnabledDictionaryFiles(Zent::CArray<Zent::CUnicodeString>& candidates) const {
  // Runs backwards because DeleteAt shifts the entries behind i. A known but disabled dictionary
  // stays a candidate and gets another try.
  for (int i = candidates.GetSize() - 1; i >= 0; --i) {
    Zent::CUnicodeString name;
    Zent::CPtr<CShellDictionary> known;
    if (m_pathIndex.Lookup(candidates[i], name) && m_dictionaries.Lookup(name, known) && known->IsEnabled())
      candidates.DeleteAt(i);
  }
}

// A black-listed file may already be the one behind a usable dictionary of the collection. Such a
// path leaves the black list and the candidates, and the dictionary is kept without being opened
// again.
void CDictionaries::releaseKnownBlackListedFiles(Zent::CArray<Zent::CUnicodeString>& candidates) {
  for (int i = candidates.GetSize() - 1; i >= 0; --i) {
    Zent::CUnicodeString name;
    if (!m_blackList.Lookup(candidates[i], name)) continue;
    Zent::CPtr<CShellDictionary> known;
    if (!m_dictionaries.Lookup(name, known) || known->Path() != candidates[i]) continue;
    if (known->AttachedDictionary() == 0 || !IsSupportedLanguagePair(known->LanguagePair())) continue;
    m_blackList.Delete(candidates[i]);
    candidates.DeleteAt(i);
  }
}

// Sorts the candidates three ways: no object made, object made but disabled or of an unsupported
// pair, and usable. A bad file is reported only if it was not black-listed before, so repeated
// loads do not announce it again; a file that has become usable leaves the black list.
bool CDictionaries::createDictionaries(const Zent::CArray<Zent::CUnicodeString>& candidates,
                                       CShellDictionaryArray& added, CShellDictionaryArray& unusable,
                                       Zent::CArray<Zent::CUnicodeString>& failed) {
  added.RemoveAll();
  unusable.RemoveAll();
  failed.RemoveAll();
  for (int i = 0; i < candidates.GetSize(); ++i) {
    const Zent::CUnicodeString& path = candidates[i];
    Zent::CPtr<CShellDictionary> dictionary = createDictionary(path);
    if (dictionary.IsNull()) {
      if (!m_blackList.Has(path)) {
        failed.Add(path);
        // No dictionary was made, so there is no name to store with the path.
        m_blackList.Set(path, Zent::CUnicodeString());
      }
    } else if (dictionary->IsEnabled() && IsSupportedLanguagePair(dictionary->LanguagePair())) {
      added.Add(dictionary);
      m_blackList.Delete(path);
    } else if (!m_blackList.Has(path)) {
      unusable.Add(dictionary);
      m_blackList.Set(path, dictionary->Name());
    }
  }
  return added.GetSize() > 0;
}

// The order matters. Duplicates and old entries must go before addDictionaryToMap, which asserts
// that name and path are free. Groups for new pairs are made before the new dictionaries enter the
// map, and correctDictionariesInGroups then puts them into each fitting group, asserting that they
// are not there yet. Useless groups are judged last, on the final membership.
void CDictionaries::addNewDictionaries(CShellDictionaryArray& added) {
  if (added.GetSize() == 0) return;
  removeDuplicateNewDictionaries(added);
  replaceExistingDictionaries(added);
  createGroupsForDictionaries(added);
  for (int i = 0; i < added.GetSize(); ++i) addDictionaryToMap(added[i]);
  correctDictionariesInGroups(added);
  removeUselessGroups();
}

// The earliest of several new dictionaries with one name wins, so the order of the folders
// decides. With the name at 0, 2 and 5, entry 0 stays and the paths of the others are
// black-listed.
void CDictionaries::removeDuplicateNewDictionaries(CShellDictionaryArray& added) {
  for (int i = 0; i < added.GetSize(); ++i) {
    for (int j = added.GetSize() - 1; j > i; --j) {
      if (added[j]->Name() != added[i]->Name()) continue;
      m_blackList.Set(added[j]->Path(), added[j]->Name());
      added.DeleteAt(j);
    }
  }
}

// Compares each new dictionary with the one it would displace. It is either dropped from added,
// takes over the file of the old one, or supersedes a dictionary kept in another file, which is
// then deleted from the disk too.
void CDictionaries::replaceExistingDictionaries(CShellDictionaryArray& added) {
  Zent::CArray<Zent::CUnicodeString> superseded;
  Zent::CArray<Zent::CUnicodeString> replacedInPlace;
  for (int i = added.GetSize() - 1; i >= 0; --i) {
    CShellDictionary& fresh = *added[i];
    Zent::CPtr<CShellDictionary> existing;
    if (!m_dictionaries.Lookup(fresh.Name(), existing)) {
      Zent::CUnicodeString name;
      // No dictionary has this name, but the same file may have been known under another one; that
      // entry has to give way as well.
      if (m_pathIndex.Lookup(fresh.Path(), name)) m_dictionaries.Lookup(name, existing);
    }
    if (existing.IsNull()) continue;
    if (!shouldReplaceDictionary(*existing, fresh)) {
      m_blackList.Set(fresh.Path(), fresh.Name());
      added.DeleteAt(i);
      continue;
    }
    if (Zent::IsSamePath(existing->Path(), fresh.Path())) {
      // The file was replaced in place: the old entry goes, the file stays,
      // and the new dictionary's path must not stay black-listed.
      replacedInPlace.Add(existing->Name());
      m_blackList.Delete(fresh.Path());
      continue;
    }
    superseded.Add(existing->Name());
    if (existing->IsEnabled()) m_blackList.Set(existing->Path(), existing->Name());
  }
  // These must not go through deleteDictionaries, which would queue the path for deletion, and the
  // new dictionary now lives in that file.
  if (replacedInPlace.GetSize() > 0) {
    removeDictionariesFromGroups(replacedInPlace);
    removeUselessGroups();
    for (int i = 0; i < replacedInPlace.GetSize(); ++i) forgetDictionary(replacedInPlace[i]);
  }
  deleteDictionaries(superseded);
}

// True means that fresh takes the place of existing. The black list may change on the way, so this
// is more than a test.
bool CDictionaries::shouldReplaceDictionary(CShellDictionary& existing, CShellDictionary& fresh) {
  if (existing.AttachedDictionary() == 0 || !existing.IsEnabled()) {
    // If fresh comes from this same path, replaceExistingDictionaries takes the path off the list
    // again.
    m_blackList.Set(existing.Path(), existing.Name());
    return true;
  }
  if (m_blackList.Has(fresh.Path())) return false;
  const CDictionary* e = existing.Dictionary();
  const CDictionary* n = fresh.Dictionary();
  // A Zorim dictionary gives way only to another one with a higher revision or, at equal
  // revisions, a higher version. Revision 3 replaces revision 2 whatever their versions; when both
  // are equal the existing one stays.
  if (existing.IsZorimDictionary()) {
    if (!fresh.IsZorimDictionary()) return false;
    if (n->GetRevision() != e->GetRevision()) return n->GetRevision() > e->GetRevision();
    if (n->GetVersion() != e->GetVersion()) return n->GetVersion() > e->GetVersion();
    return false;
  }
  if (fresh.IsZorimDictionary()) return true;
  if (existing.IsSameDictionary(fresh)) return false;
  // The user is asked because a yes also deletes the old file when the two paths differ. Any other
  // answer keeps the existing dictionary.
  const Zent::CUnicodeString question =
      Zent::FormatMessageText(MSG_TV_REPLACE_DICT, n->GetTitle(), e->GetPath(), n->GetPath());
  return Zent::ShowMessage(question.GetText(), QuestionYesNo) == AnswerYes;
}

void CDictionaries::createGroupsForDictionaries(const CShellDictionaryArray& added) {
  for (int i = 0; i < added.GetSize(); ++i) {
    const CLanguagePair pair = added[i]->LanguagePair();
    if (m_groups.Has(pair)) continue;
    Zent::CArray<Zent::CUnicodeString> names;
    getDictionariesNamesForGroupLanguage(pair, names);
    createGroup(pair)->AddDictionaries(names, true, true);
  }
}

// Fills both maps, so name and path must be free; replaceExistingDictionaries clears them
// beforehand.
void CDictionaries::addDictionaryToMap(const Zent::CPtr<CShellDictionary>& dictionary) {
  const Zent::CUnicodeString name = dictionary->Name();
  const Zent::CUnicodeString path = dictionary->Path();
  ZENT_ASSERT(!m_dictionaries.Has(name));
  ZENT_ASSERT(!m_pathIndex.Has(path));
  m_dictionaries.Set(name, dictionary);
  m_pathIndex.Set(path, name);
  // A file whose deletion failed earlier is in use again: it must survive
  // the next attempt.
  for (int i = m_pendingDeletions.GetSize() - 1; i >= 0; --i)
    if (Zent::IsSamePath(m_pendingDeletions[i], path)) m_pendingDeletions.DeleteAt(i);
}

// Collects the changes first, so that each group gets at most one removal and one addition. A
// group that lists the name of a new dictionary whose languages do not fit loses it.
void CDictionaries::correctDictionariesInGroups(const CShellDictionaryArray& added) {
  for (int p = m_groups.GetFirst(); p >= 0; p = m_groups.GetNext(p)) {
    Zent::CPtr<CDictionariesGroup> group = m_groups.GetValueAt(p);
    const CLanguagePair pair = m_groups.GetKeyAt(p);
    Zent::CArray<Zent::CUnicodeString> removals;
    Zent::CArray<Zent::CUnicodeString> additions;
    for (int i = 0; i < added.GetSize(); ++i) {
      const bool belongs = isDictionaryOfGroupLanguage(*added[i], pair);
      if (group->HasDictionary(added[i]->Name())) {
        ZENT_ASSERT(!belongs);
        removals.Add(added[i]->Name());
      }
      if (belongs) additions.Add(added[i]->Name());
    }
    if (removals.GetSize() > 0) group->RemoveDictionaries(removals);
    if (additions.GetSize() > 0) group->AddDictionaries(additions, true, true);
  }
}

// Drops empty groups, and groups of two languages whose dictionaries are all within one language:
// English-Russian holding just an English-English dictionary translates nothing. A single
// dictionary of two languages is enough to keep such a group.
void CDictionaries::removeUselessGroups() {
  CLanguagePairArray useless;
  for (int p = m_groups.GetFirst(); p >= 0; p = m_groups.GetNext(p)) {
    const CDictionariesGroup& group = *m_groups.GetValueAt(p);
    bool remove = !group.HasDictionaries();
    if (!remove && !isOneLanguagePair(group.LanguagePair())) {
      remove = true;
      for (int i = 0; i < group.Count() && remove; ++i)
        if (!isOneLanguagePair(group.StateAt(i).Dictionary()->LanguagePair())) remove = false;
    }
    if (remove) useless.Add(m_groups.GetKeyAt(p));
  }
  // Deleted after the walk, so that the map does not change while its positions are in use.
  for (int i = 0; i < useless.GetSize(); ++i) m_groups.Delete(useless[i]);
}

void CDictionaries::showInstallationResults(const CShellDictionaryArray& added, const CShellDictionaryArray& unusable,
                                            const Zent::CArray<Zent::CUnicodeString>& failed) {
  // Failed files alone do not trigger the report; at least one dictionary object must have come
  // out of the load.
  if (m_callback == 0 || added.GetSize() + unusable.GetSize() == 0) return;
  Zent::CArray<Zent::CPtr<IDictionary> > dictionaries;
  // Making a second CPtr from the raw pointer relies on the reference count living in the object
  // itself.
  for (int i = 0; i < added.GetSize(); ++i) dictionaries.Add(Zent::CPtr<IDictionary>(added[i].Get()));
  for (int i = 0; i < unusable.GetSize(); ++i) dictionaries.Add(Zent::CPtr<IDictionary>(unusable[i].Get()));
  m_callback->ShowInstallationResults(dictionaries, failed);
}

void CDictionaries::GetDictionaryNames(Zent::CArray<Zent::CUnicodeString>& names) const {
  names.RemoveAll();
  for (int p = m_dictionaries.GetFirst(); p >= 0; p = m_dictionaries.GetNext(p))
    names.Add(m_dictionaries.GetKeyAt(p));
}

// The name must be in the collection. Callers here use the result without testing it for null.
Zent::CPtr<CShellDictionary> CDictionaries::GetDictionary(const Zent::CUnicodeString& name) const {
  Zent::CPtr<CShellDictionary> dictionary;
  const bool found = m_dictionaries.Lookup(name, dictionary);
  ZENT_ASSERT(found);
  return dictionary;
}

Zent::CPtr<IDictionary> CDictionaries::Dictionary(const Zent::CUnicodeString& name) const {
  return Zent::CPtr<IDictionary>(GetDictionary(name).Get());
}

bool CDictionaries::isGroupActiveFor(const CLanguagePair& pair, const Zent::CUnicodeString& name) const {
  // The pair may have no group (the current pair need not), and the user
  // may have taken the dictionary out of it: then it is not active there.
  if (!HasLanguagePair(pair)) return false;
  const Zent::CPtr<CDictionariesGroup> group = GetGroup(pair);
  return group->HasDictionary(name) && group->IsDictionaryActive(name);
}

// Looks for a pair under which the dictionary is active, preferring the current pair, then its
// own. A one-language dictionary may then fall back on another group: English-English, switched
// off in English-Russian and in its own group, can still be found through English-German. An empty
// pair means that it is active nowhere.
CLanguagePair CDictionaries::GetLanguagePairForDictionary(const Zent::CUnicodeString& name) const {
  const CLanguagePair own = GetDictionary(name)->LanguagePair();
  const CLanguagePair current = m_currentPair;
  const bool oneLanguage = isOneLanguagePair(own);
  if ((own == current || (oneLanguage && own.HeadingsLanguage == current.HeadingsLanguage)) &&
      isGroupActiveFor(current, name))
    return current;
  if (own != current && isGroupActiveFor(own, name)) return own;
  if (oneLanguage) {
    for (int p = m_groups.GetFirst(); p >= 0; p = m_groups.GetNext(p)) {
      const CLanguagePair pair = m_groups.GetKeyAt(p);
      if (pair.HeadingsLanguage == own.HeadingsLanguage && isGroupActiveFor(pair, name)) return pair;
    }
  }
  return CLanguagePair();
}

// The public entry requires a finished load. Replacement during the first load calls
// deleteDictionaries directly, since the flag is not set yet.
void CDictionaries::DeleteDictionaries(const Zent::CArray<Zent::CUnicodeString>& names) {
  ZENT_ASSERT(m_initialized);
  deleteDictionaries(names);
}

void CDictionaries::removeDictionariesFromGroups(const Zent::CArray<Zent::CUnicodeString>& names) {
  for (int p = m_groups.GetFirst(); p >= 0; p = m_groups.GetNext(p)) {
    Zent::CPtr<CDictionariesGroup> group = m_groups.GetValueAt(p);
    Zent::CArray<Zent::CUnicodeString> members;
    // Each group is asked to remove only the names it really holds.
    for (int i = 0; i < names.GetSize(); ++i)
      if (group->HasDictionary(names[i])) members.Add(names[i]);
    if (members.GetSize() > 0) group->RemoveDictionaries(members);
  }
}

// The path is read from the dictionary before either map loses its entry; a path left behind would
// keep deletePendingFiles from removing the file.
void CDictionaries::forgetDictionary(const Zent::CUnicodeString& name) {
  const Zent::CPtr<CShellDictionary> dictionary = GetDictionary(name);
  m_pathIndex.Delete(dictionary->Path());
  m_dictionaries.Delete(name);
}

// The names must be known and distinct, as each is looked up again when it is forgotten. Groups
// let go first, paths are queued while the dictionaries can still be asked for them, and only then
// are the entries forgotten, because deletePendingFiles spares any path that is still in
// m_pathIndex.
void CDictionaries::deleteDictionaries(const Zent::CArray<Zent::CUnicodeString>& names) {
  if (names.GetSize() == 0) return;
  removeDictionariesFromGroups(names);
  removeUselessGroups();
  for (int i = 0; i < names.GetSize(); ++i) {
    const Zent::CPtr<CShellDictionary> dictionary = GetDictionary(names[i]);
    queueDeletion(dictionary->Path());
    // The abbreviation dictionary that goes with this one is deleted along with it.
    const Zent::CUnicodeString companion = GetExistingAbbreviationDictionaryPath(*dictionary);
    if (!companion.IsEmpty()) queueDeletion(companion);
  }
  for (int i = 0; i < names.GetSize(); ++i) forgetDictionary(names[i]);
  deletePendingFiles();
}

void CDictionaries::queueDeletion(const Zent::CUnicodeString& path) {
  if (findPath(m_pendingDeletions, path) < 0) m_pendingDeletions.Add(path);
}

// A file that cannot be removed stays in the list and is tried again at the next deletion, at the
// latest in the destructor. Paths in use again are dropped from the list without touching the
// file.
void CDictionaries::deletePendingFiles() {
  for (int i = m_pendingDeletions.GetSize() - 1; i >= 0; --i) {
    // A file that is a dictionary of the collection again is the user's.
    if (m_pathIndex.Has(m_pendingDeletions[i]) || Zent::TryRemoveFile(m_pendingDeletions[i]))
      m_pendingDeletions.DeleteAt(i);
  }
}

// Lists each archive once, as the dictionaries name it, and skips dictionaries without sound.
// False means that no archive is named at all.
bool CDictionaries::GetUsedSoundFileNames(Zent::CArray<Zent::CUnicodeString>& names) const {
  names.RemoveAll();
  Zent::CArray<Zent::CUnicodeString> dictionaries;
  GetDictionaryNames(dictionaries);
  for (int i = 0; i < dictionaries.GetSize(); ++i) {
    const Zent::CUnicodeString archive = GetDictionary(dictionaries[i])->SoundArchiveName();
    if (archive.IsEmpty()) continue;
    bool listed = false;
    for (int k = 0; k < names.GetSize() && !listed; ++k) listed = names[k] == archive;
    if (!listed) names.Add(archive);
  }
  return names.GetSize() > 0;
}

bool CDictionaries::GetDictionariesBeingUsedSoundFile(const Zent::CUnicodeString& soundFileName,
                                                      Zent::CArray<Zent::CUnicodeString>& names) const {
  names.RemoveAll();
  Zent::CArray<Zent::CUnicodeString> dictionaries;
  GetDictionaryNames(dictionaries);
  for (int i = 0; i < dictionaries.GetSize(); ++i)
    if (Zent::IsSamePath(GetDictionary(dictionaries[i])->SoundArchiveName(), soundFileName))
      names.Add(dictionaries[i]);
  return names.GetSize() > 0;
}

void CDictionaries::DeleteUnusedSoundFilesFromFolder(const Zent::CUnicodeString& folder) {
  Zent::CArray<Zent::CUnicodeString> files;
  Zent::GetFileNames(folder, files, Zent::CUnicodeString(L"*") + soundArchiveExtension);
  if (files.GetSize() == 0) return;
  Zent::CArray<Zent::CUnicodeString> used;
  // If no dictionary names an archive, nothing is deleted; otherwise an empty collection would
  // clear the whole folder.
  if (!GetUsedSoundFileNames(used)) return;
  for (int i = 0; i < files.GetSize(); ++i) {
    // Dictionaries name their archive without the extension.
    const Zent::CUnicodeString archive = archiveNameOf(files[i]);
    bool inUse = false;
    for (int k = 0; k < used.GetSize() && !inUse; ++k)
      inUse = Zent::IsSamePath(files[i], used[k]) || Zent::IsSamePath(archive, used[k]);
    if (!inUse) queueDeletion(Zent::MergePath(folder, files[i]));
  }
  deletePendingFiles();
}

// Cuts at the last opening bracket after a blank, so "Law (UK) (En-Ru)" becomes "Law (UK)". A name
// without one stays whole, and characters not allowed in file names are removed last.
Zent::CUnicodeString CDictionaries::GetIconCommonNameForNonInstalledDictionary(const Zent::CUnicodeString& name) {
  Zent::CUnicodeString cut = name;
  const int at = name.ReverseFind(L" (", name.GetLength());
  if (at >= 0) cut = name.Mid(0, at);
  return RemoveInvalidFileNameChars(cut);
}

}  // namespace TavimoNamespace
