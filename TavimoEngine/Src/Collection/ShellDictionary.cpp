/*
 * Holds a dictionary's name, path, languages and state as plain values and attaches the real file
 * dictionary on demand. Open() reopens an attached object or creates one through
 * attachToDictionaryAndOpen(), which accepts it only if the file still agrees with the stored
 * values. m_openResult records the outcome and decides IsEnabled(), while m_dictionary may be null
 * even for an enabled entry. Methods that open the file for a single answer close it again, but
 * leave it open if it was open before. The attached object is owned here and deleted in
 * releaseDictionary().
 */
#include "ShellDictionary.h"

#include "Annotation.h"
#include "Assert.h"
#include "FileApi.h"
#include "FileSystem.h"
#include "ITavimoEngine.h"
#include "ZORIMDictionaries.h"

namespace TavimoNamespace {

#define SHELL_SOURCE "TavimoEngine/Src/ShellDictionary"

namespace {

// Icon file extensions, letter case included.
const wchar_t* const iconExtensions[] = {L".png", L".icns", L".bmp", L".jpg", L".gif"};

// The extension is compared with its leading dot.
bool isIconExtension(const Zent::CUnicodeString& extension) {
  for (const wchar_t* known : iconExtensions)
    if (extension == known) return true;
  return false;
}

// The first file of the folder, in listing order, named title plus an icon
// extension. The title comes from outside data, so it is matched as it is,
// never as a mask.
Zent::CUnicodeString findIcon(const Zent::CUnicodeString& folder, const Zent::CUnicodeString& title) {
  // An empty title would otherwise match a file whose name is just an extension, such as ".png".
  if (folder.IsEmpty() || title.IsEmpty()) return Zent::CUnicodeString();
  Zent::CArray<Zent::CFolderEntry> entries;
  Zent::GetFolderEntries(folder, entries, L"*.*");
  for (int i = 0; i < entries.GetSize(); ++i) {
    const Zent::CFolderEntry& entry = entries[i];
    if ((entry.Attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    // The last dot splits the name, so a title may hold dots itself: "a.b.png" gives the title
    // "a.b" and the extension ".png".
    const int dot = entry.Name.ReverseFindChar(L'.', entry.Name.GetLength());
    if (dot < 0 || entry.Name.Mid(0, dot) != title) continue;
    if (isIconExtension(entry.Name.Mid(dot, entry.Name.GetLength() - dot))) return Zent::MakePath(folder, entry.Name);
  }
  return Zent::CUnicodeString();
}

}  // namespace

// Takes ownership of the object. The properties are copied first because the object may be deleted
// at the end, when the result is not DR_Opened or the file has gone; the entry then lives on with
// its plain values.
CShellDictionary::CShellDictionary(CDictionary* dictionary, int result)
    : m_ownDictionary(false), m_dictionary(dictionary), m_openResult(result) {
  ZENT_ASSERT_AT(dictionary != 0, "CShellDictionary", SHELL_SOURCE, __LINE__);
  setDictionaryProperties();
  ZENT_ASSERT_AT(isValid(), "CShellDictionary", SHELL_SOURCE, __LINE__);
  updateFileState();
  if (m_openResult != DR_Opened) releaseDictionary();
}

CShellDictionary::CShellDictionary(const Zent::CUnicodeString& name, const Zent::CUnicodeString& path,
                                   const CLanguagePair& pair, bool ownDictionary)
    : m_name(name),
      m_path(path),
      m_languagePair(pair),
      m_ownDictionary(ownDictionary),
      m_dictionary(0),
      m_openResult(DR_FileMissing) {
  // m_openResult starts as DR_FileMissing so that updateFileState() turns it into DR_Opened when
  // the file exists. The entry then counts as enabled although its contents have not been checked;
  // that happens at the first attach.
  ZENT_ASSERT_AT(isValid(), "CShellDictionary", SHELL_SOURCE, __LINE__);
  updateFileState();
}

CShellDictionary::~CShellDictionary() { releaseDictionary(); }

// The pointer is set to null after the delete, so a second call does nothing.
void CShellDictionary::releaseDictionary() {
  if (m_dictionary == 0) return;
  if (m_dictionary->IsOpen()) m_dictionary->Close();
  delete m_dictionary;
  m_dictionary = 0;
}

bool CShellDictionary::isValid() const {
  return !m_name.IsEmpty() && !m_path.IsEmpty() && !m_languagePair.IsEmpty();
}

// The cached icon path is cleared because it was found from the name and path that are being
// replaced.
void CShellDictionary::setDictionaryProperties() {
  ZENT_ASSERT_AT(m_dictionary != 0, "setDictionaryProperties", SHELL_SOURCE, __LINE__);
  m_name = m_dictionary->GetTitle();
  m_path = m_dictionary->GetPath();
  m_languagePair = CLanguagePair(m_dictionary->GetHeadingsLanguage(), m_dictionary->GetContentsLanguage());
  m_ownDictionary = m_dictionary->IsOwnDictionary();
  m_dictionaryId = m_dictionary->GetDictionaryId();
  m_soundArchiveName = m_dictionary->GetSoundArchiveName();
  m_iconPath = Zent::CUnicodeString();
}

// A vanished file closes the attached object but does not delete it. When the file exists, only
// DR_FileMissing is lifted; another failure, such as DR_InvalidFormat, stays until the next
// attempt to open.
bool CShellDictionary::updateFileState() {
  if (!Zent::FileExists(m_path)) {
    if (m_dictionary != 0 && m_dictionary->IsOpen()) m_dictionary->Close();
    m_openResult = DR_FileMissing;
    return false;
  }
  if (m_openResult == DR_FileMissing) m_openResult = DR_Opened;
  return true;
}

// Failure is reported through m_openResult alone, and m_dictionary can still be null afterwards.
// Callers test IsEnabled() or the pointer before using it.
void CShellDictionary::Open() {
  ZENT_ASSERT_AT(isValid(), "Open", SHELL_SOURCE, __LINE__);
  if (m_dictionary != 0)
    m_openResult = m_dictionary->Open();
  else
    attachToDictionaryAndOpen();
}

// Needs an attached object, so it must not follow an Open() that failed to attach one.
void CShellDictionary::Close() {
  ZENT_ASSERT_AT(m_dictionary != 0, "Close", SHELL_SOURCE, __LINE__);
  m_dictionary->Close();
}

// Asks for an attached and enabled dictionary but does not check that its file is open.
CDictionary* CShellDictionary::Dictionary() {
  ZENT_ASSERT_AT(m_dictionary != 0 && IsEnabled(), "Dictionary", SHELL_SOURCE, __LINE__);
  return m_dictionary;
}

const CDictionary* CShellDictionary::Dictionary() const {
  ZENT_ASSERT_AT(m_dictionary != 0 && IsEnabled(), "Dictionary", SHELL_SOURCE, __LINE__);
  return m_dictionary;
}

void CShellDictionary::attachToDictionaryAndOpen() {
  ZENT_ASSERT_AT(m_dictionary == 0, "attachToDictionaryAndOpen", SHELL_SOURCE, __LINE__);
  CDictionary* created = 0;
  int result = CreateDictionary(m_path, created);
  ZENT_ASSERT_AT(result != DR_Reopened, "attachToDictionaryAndOpen", SHELL_SOURCE, __LINE__);
  if (result == DR_Opened) {
    ZENT_ASSERT_AT(created != 0, "attachToDictionaryAndOpen", SHELL_SOURCE, __LINE__);
    // The file may have been replaced since its properties were stored. A file that opens but
    // differs in title, path, languages or ownership flag is refused as DR_InvalidFormat, so the
    // entry never changes into another dictionary.
    const bool matches = created->GetTitle() == m_name && created->GetPath() == m_path &&
                         created->GetHeadingsLanguage() == m_languagePair.HeadingsLanguage &&
                         created->GetContentsLanguage() == m_languagePair.ContentsLanguage &&
                         created->IsOwnDictionary() == m_ownDictionary;
    if (matches) {
      m_dictionary = created;
      // Ownership has passed to m_dictionary; clearing the local pointer keeps the cleanup below
      // from deleting the object.
      created = 0;
      setDictionaryProperties();
    } else {
      result = DR_InvalidFormat;
    }
  }
  if (created != 0) {
    if (created->IsOpen()) created->Close();
    delete created;
  }
  m_openResult = result;
}

// An object attached here is returned with its file closed, while one attached earlier is returned
// as it is, open or closed. The result is null when attaching fails.
CDictionary* CShellDictionary::AttachedDictionary() {
  if (m_dictionary != 0) return m_dictionary;
  attachToDictionaryAndOpen();
  if (m_dictionary != 0) m_dictionary->Close();
  return m_dictionary;
}

// An entry with nothing attached counts as empty; unlike GetWordsCount(), this does not open the
// file to find out.
bool CShellDictionary::IsEmpty() { return m_dictionary == 0 || m_dictionary->GetHeadingCount() <= 0; }

int CShellDictionary::GetWordsCount() {
  // A file that is already open belongs to some other user of the entry, so it is read without
  // being closed. Otherwise it is opened for the count and closed again, and a failed open gives
  // 0.
  if (m_dictionary != 0 && m_dictionary->IsOpen()) return m_dictionary->GetHeadingCount();
  Open();
  if (!IsEnabled()) return 0;
  const int count = m_dictionary->GetHeadingCount();
  Close();
  return count;
}

bool CShellDictionary::IsStaffDictionary() const {
  return m_ownDictionary && GetStaffDictionaries().HasDictionary(m_name, m_languagePair);
}

// The staff table wins over the file name test, and the default icon is left for entries that pass
// neither.
int CShellDictionary::GetIconIndex() const {
  CStaffDictionaries& table = GetStaffDictionaries();
  if (IsStaffDictionary()) return static_cast<int>(table.GetIconIndex(m_name, m_languagePair));
  if (IsTudFileName(m_path)) return static_cast<int>(table.GetUserDictionaryIconIndex());
  return static_cast<int>(table.GetDefaultIconIndex());
}

// The resource folder is searched by the common icon name first, then the dictionary's own folder
// by its file name without extension. Only a found path is cached, so a missing icon is looked for
// again on each call.
Zent::CUnicodeString CShellDictionary::IconPath() {
  if (!m_iconPath.IsEmpty()) return m_iconPath;
  Zent::CUnicodeString found = findIcon(Zent::GetResourceDir(), IconCommonName());
  if (found.IsEmpty()) {
    Zent::CUnicodeString drive, folder, name, extension;
    Zent::SplitPath(m_path, drive, folder, name, extension);
    found = findIcon(Zent::MergePathParts(drive, folder, Zent::CUnicodeString(), Zent::CUnicodeString()), name);
  }
  m_iconPath = found;
  return found;
}

Zent::CUnicodeString CShellDictionary::IconCommonName() const {
  return GetEngineObject()->Dictionaries()->GetIconCommonNameForNonInstalledDictionary(m_name);
}

Zent::CUnicodeString CShellDictionary::SoundArchiveName() {
  // A dictionary number of 0 is taken to mean that the file's own properties have not been read
  // yet. Attaching fills in the archive name; if that fails, the stored name is returned as it is.
  if (m_dictionaryId.GetDictionaryNumber() == 0) AttachedDictionary();
  return m_soundArchiveName;
}

Zent::CUnicodeString CShellDictionary::GetMorphologyDictionaryFileName() const {
  return GetEngineObject()->Translator()->GetMorphologyDictionaryFileName(m_languagePair.HeadingsLanguage);
}

Zent::CUnicodeString CShellDictionary::GetAnnotation(LANGID language) {
  Zent::CUnicodeString text;
  // Remembers whether this call opened the file, so that a file opened by the caller stays open.
  bool openedHere = false;
  if (m_dictionary == 0 || !m_dictionary->IsOpen()) {
    Open();
    openedHere = m_dictionary != 0 && m_dictionary->IsOpen();
  }
  if (m_dictionary != 0 && m_dictionary->IsOpen()) {
    Dictionary()->ReadAnnotation(text);
    if (openedHere) Close();
  }
  if (text.IsEmpty()) return text;
  AnnotationSections sections;
  ParseAnnotationSections(sections, text);
  return ChooseAnnotationSection(sections, language);
}

// Does not open the file itself: the caller must keep it open around the call, for instance with a
// CDictionariesOpeningController.
bool CShellDictionary::GetArticleText(const Zent::CUnicodeString& word, Zent::CUnicodeString& text,
                                      Zent::CUnicodeString& displayedHeading, int limit) {
  ZENT_ASSERT_AT(m_dictionary != 0 && m_dictionary->IsOpen(), "GetArticleText", SHELL_SOURCE, __LINE__);
  return m_dictionary->GetArticleText(word, text, displayedHeading, limit);
}

bool CShellDictionary::IsOldFormat() const { return m_dictionary != 0 && m_dictionary->IsOldFormat(); }

// Entries with different paths can still be the same dictionary, as with two copies of one file.
// This is accepted only if both are attached and their sizes on disk agree; otherwise different
// paths mean different dictionaries.
bool CShellDictionary::IsSameDictionary(const CShellDictionary& other) const {
  if (this == &other) return true;
  if (m_name != other.m_name || m_languagePair != other.m_languagePair ||
      m_dictionaryId.GetDictionaryNumber() != other.m_dictionaryId.GetDictionaryNumber() ||
      m_ownDictionary != other.m_ownDictionary)
    return false;
  if (m_path == other.m_path) return true;
  return m_dictionary != 0 && other.m_dictionary != 0 &&
         m_dictionary->GetSizeOnDisk() == other.m_dictionary->GetSizeOnDisk();
}

Zent::CUnicodeString GetExistingAbbreviationDictionaryPath(const IDictionary& dictionary) {
  const Zent::CUnicodeString companion = GetAbbreviationDictionaryPath(dictionary.Path());
  if (!companion.IsEmpty() && Zent::FileExists(companion)) return companion;
  return Zent::CUnicodeString();
}

}  // namespace TavimoNamespace
