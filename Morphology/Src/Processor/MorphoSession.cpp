/*
 * Gives callers language processors, either for a language's standard dictionary or for files they
 * name, and reports which languages have dictionaries and how well they are supported. A session
 * keeps only its folder list. The processor cache, the extension folder and the table of standard
 * dictionaries found are shared by all sessions, so Init on one session changes what the others
 * get. Init must find the standard dictionaries before CreateLanguageProcessor can open one; the
 * path through CreateLanguageProcessorForFiles needs no folders.
 */
#include "MorphoSession.h"

#include "EngineMessages.h"
#include "Exception.h"
#include "FileSystem.h"
#include "Languages.h"
#include "MemoryManager.h"
#include "MorphoLanguages.h"
#include "ObjectFactory.h"
#include "UserMorphoDictionary.h"

namespace Morphology {

namespace {

// Keyed by the exact language id. Each entry holds a reference, so a processor stays loaded
// between calls even when no caller keeps it.
Zent::CMap<DWORD, Zent::CPtr<CLanguageDictionaries> >& processorCache() {
  static Zent::CMap<DWORD, Zent::CPtr<CLanguageDictionaries> > cache(31);
  return cache;
}

// Empty until SetExtensionFolder gives one; GetExtensionFolder then falls back to the session's
// first folder.
Zent::CUnicodeString& extensionFolder() {
  static Zent::CUnicodeString folder;
  return folder;
}

void emptyCache() {
  if (processorCache().GetCount() > 0) processorCache().DeleteAll();
}

Zent::CPtr<Zent::IObject> createSessionObject() {
  return Zent::CPtr<Zent::IObject>(new CMorphoSession);
}

// Registered for whoever creates objects by name; nothing here does.
Zent::CObjectFactoryRegistration sessionRegistration(&createSessionObject, Zent::GetObjectClassKey<CMorphoSession>(),
                                                     L"MorphologyEngine.5");

}  // namespace

int GetCachedProcessorCount() { return processorCache().GetCount(); }

// Leaves the cache and the standard dictionaries alone, since other sessions may be using them.
CMorphoSession::~CMorphoSession() { m_folders.SetSize(0); }

// The cache is emptied because its processors were opened from the earlier folders. The languages
// are set up before the dictionaries are looked for, as that step looks up the Universal
// language's row and asserts that it exists.
void CMorphoSession::Init(const Zent::CArray<Zent::CUnicodeString>& folders) {
  Deinit();
  m_folders = folders;
  emptyCache();
  InitMorphoLanguages();
  CLanguageDictionaries::Init(m_folders);
}

void CMorphoSession::Deinit() {
  m_folders.SetSize(0);
  CLanguageDictionaries::Deinit();
}

void CMorphoSession::GetSupportedLanguages(int minimumLevel, Zent::CFastArray<unsigned short, 1>& languages) {
  Zent::CMemoryManagerSwitcher heap(0);
  languages.SetSize(0);
  for (const CMorphoLanguage* row = MorphoLanguageTable; row->languageName; ++row) {
    LANGID language = GetMorphoLanguageId(row);
    // Compared as int so that a negative minimum lets every row through; as unsigned, -1 would
    // become 4294967295 and exclude them.
    if (static_cast<int>(GetSupportLevel(language)) >= minimumLevel) languages.Add(language);
  }
}

// 0 means no row for the language, 1 a row but no standard dictionary found, 2 a dictionary found
// but its file or its model now missing from the disk. Otherwise the level is the row's own. The
// files are checked at each call, so the answer can change without a new Init.
DWORD CMorphoSession::GetSupportLevel(LANGID language) {
  const CMorphoLanguage* row = FindMorphoLanguage(language);
  if (!row) return 0;
  if (!HasStandardDictionary(language)) return 1;
  Zent::CUnicodeString dictionary = CLanguageDictionaries::GetStandardDictionaryPath(row);
  Zent::CUnicodeString model = CLanguageDictionaries::GetStandardModelPath(row);
  if (dictionary.GetLength() == 0 || !Zent::FileExists(dictionary) || model.GetLength() == 0 ||
      !Zent::FileExists(model)) {
    return 2;
  }
  return static_cast<DWORD>(GetLanguageSupportLevel(row));
}

// The primary language is tried only when the exact one has level 0: an exact match at level 1
// wins even if the primary language would give more. Both fields stay 0 when neither is supported.
void CMorphoSession::GetBestSupportLevel(LANGID language, CLanguageSupport& support) {
  support.Level = 0;
  support.Language = 0;
  DWORD level = GetSupportLevel(language);
  if (level != 0) {
    support.Level = level;
    support.Language = language;
    return;
  }
  if (!LangInfo::IsKnownLanguage(language)) return;
  LANGID primary = LangInfo::GetPrimaryLanguage(language);
  level = GetSupportLevel(primary);
  if (level != 0) {
    support.Level = level;
    support.Language = primary;
  }
}

Zent::CUnicodeString CMorphoSession::GetDictionaryBaseName(LANGID language) {
  CLanguageSupport support;
  GetBestSupportLevel(language, support);
  const CMorphoLanguage* row = support.Language ? FindMorphoLanguage(support.Language) : 0;
  return row ? Zent::CUnicodeString(row->fileBaseName) : Zent::CUnicodeString();
}

Zent::CPtr<ILanguageProcessor> CMorphoSession::CreateLanguageProcessor(LANGID language) {
  Zent::CMemoryManagerSwitcher heap(0);
  // The lookup comes before the dictionary check, so a hit costs no file access. There is no
  // fallback to the primary language here.
  Zent::CPtr<CLanguageDictionaries>* cached = processorCache().Find(language);
  if (cached) return Zent::CPtr<ILanguageProcessor>(cached->Get());
  if (!HasStandardDictionary(language))
    Zent::RaiseCheckError(ERR_MX_NO_STANDARD_DICTIONARY, LangInfo::GetDisplayName(language));
  const CMorphoLanguage* row = FindMorphoLanguage(language);
  ZENT_ASSERT(row != 0);
  Zent::CUnicodeString dictionary = CLanguageDictionaries::GetStandardDictionaryPath(row);
  Zent::CUnicodeString model = Zent::MergePath(Zent::GetFolderPart(dictionary), GetModelFileName(row));
  // The path is fixed when the processor is made, which is why a change of the extension folder
  // has to empty the cache.
  Zent::CUnicodeString extension = GetExtDictionaryFilePath(row, GetExtensionFolder());
  // Released when the load throws: nothing is cached then.
  Zent::CPtr<CLanguageDictionaries> processor(
      new CLanguageDictionaries(model, dictionary, extension, StandardDictionaryType, false, language));
  if (!processor->IsLoaded()) processor->load();
  processorCache().Delete(language);
  processorCache().Set(language, processor);
  return Zent::CPtr<ILanguageProcessor>(processor.Get());
}

// The result is never cached: each call loads a new processor. A model path makes the type
// standard; a dictionary path alone makes it automatic; with neither, the type is automatic and
// noDictionary is true.
Zent::CPtr<ILanguageProcessor> CMorphoSession::CreateLanguageProcessorForFiles(
    LANGID language, const Zent::CUnicodeString& modelPath, const Zent::CUnicodeString& dictionaryPath,
    const Zent::CUnicodeString& extensionPath) {
  Zent::CMemoryManagerSwitcher heap(0);
  bool standard = modelPath.GetLength() > 0;
  bool noDictionary = !standard && dictionaryPath.GetLength() == 0;
  Zent::CPtr<CLanguageDictionaries> processor(new CLanguageDictionaries(
      modelPath, dictionaryPath, extensionPath, standard ? StandardDictionaryType : AutomaticDictionaryType,
      noDictionary, language));
  if (!processor->IsLoaded()) processor->load();
  return Zent::CPtr<ILanguageProcessor>(processor.Get());
}

void CMorphoSession::ConvertDictionary() { ZENT_ASSERT(false); }

int CMorphoSession::CompileDictionary(LANGID language, IEnumWordForms* source, DWORD flags,
                                      const Zent::CUnicodeString& targetPath, IRejectedWordCallback* rejected,
                                      int caseMode) {
  return CompileDictionaryFile(language, source, flags, targetPath, rejected, caseMode);
}

void CMorphoSession::GetFolders(Zent::CArray<Zent::CUnicodeString>& folders) { folders = m_folders; }

// Goes through Init, so cached processors are dropped and the dictionaries searched for again.
void CMorphoSession::SetFolders(const Zent::CArray<Zent::CUnicodeString>& folders) {
  static_cast<IEngine*>(this)->Init(folders);
}

Zent::CUnicodeString CMorphoSession::GetExtensionFolder() {
  if (extensionFolder().GetLength() > 0) return extensionFolder();
  if (m_folders.GetSize() > 0) return m_folders[0];
  return Zent::CUnicodeString();
}

// Applies to all sessions. An empty folder brings back the fallback to the first folder.
void CMorphoSession::SetExtensionFolder(const Zent::CUnicodeString& folder) {
  extensionFolder() = folder;
  emptyCache();
}

// Appends to the list without emptying it. A file with the right name is listed only if it also
// proves to be an extension dictionary.
void CMorphoSession::GetExtensionDictionaries(Zent::CArray<Zent::CUnicodeString>& paths) {
  for (const CMorphoLanguage* row = MorphoLanguageTable; row->languageName; ++row) {
    if (!HasStandardDictionary(GetMorphoLanguageId(row))) continue;
    Zent::CUnicodeString extension = GetExtDictionaryFilePath(row, GetExtensionFolder());
    if (Zent::FileExists(extension) && CLanguageDictionaries::IsExtensionDictionaryFile(extension))
      paths.Add(extension);
  }
}

// Appends the dictionary, then the model and the extension if they exist; the dictionary's own
// path is added without that check.
void CMorphoSession::GetStandardDictionaries(LANGID language, Zent::CArray<Zent::CUnicodeString>& paths) {
  if (!HasStandardDictionary(language))
    Zent::RaiseCheckError(ERR_MX_NO_STANDARD_DICTIONARY, LangInfo::GetDisplayName(language));
  const CMorphoLanguage* row = FindMorphoLanguage(language);
  Zent::CUnicodeString dictionary = CLanguageDictionaries::GetStandardDictionaryPath(row);
  paths.Add(dictionary);
  Zent::CUnicodeString model = Zent::MergePath(Zent::GetFolderPart(dictionary), GetModelFileName(row));
  if (Zent::FileExists(model)) paths.Add(model);
  Zent::CUnicodeString extension = GetExtDictionaryFilePath(row, GetExtensionFolder());
  if (Zent::FileExists(extension) && CLanguageDictionaries::IsExtensionDictionaryFile(extension))
    paths.Add(extension);
}

// The Universal language counts as having none, so CreateLanguageProcessor raises an error for it,
// although Init loads its processor separately.
int CMorphoSession::HasStandardDictionary(LANGID language) {
  if (language == UniversalLanguageId) return 0;
  return CLanguageDictionaries::IsStandardDictionaryFound(language) ? 1 : 0;
}

}  // namespace Morphology

Zent::CPtr<Morphology::IEngine> CreateMorphoSession() {
  return Zent::CPtr<Morphology::IEngine>(new Morphology::CMorphoSession);
}
