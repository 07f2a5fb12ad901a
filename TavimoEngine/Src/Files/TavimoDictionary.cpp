/*
 * Sorts dictionary files by name and version, creates the matching dictionary object and keeps the
 * open count that the dictionary classes share. CreateDictionary picks the class from the
 * extension. CAbbreviationDictionary puts off loading its file until the first lookup, then opens
 * and closes it around each one.
 */
#include "TavimoDictionary.h"

#include "Assert.h"
#include "DictionaryTextServices.h"
#include "ErrorBoundary.h"
#include "Exception.h"
#include "File.h"
#include "FileException.h"
#include "FileSystem.h"
#include "SystemDictionary.h"
#include "UserDictionary.h"

namespace TavimoNamespace {

static bool hasExtension(const Zent::CUnicodeString& path, const wchar_t* extension) {
  return Zent::GetPathExtension(path).CompareNoCase(extension) == 0;
}

bool IsTsdFileName(const Zent::CUnicodeString& path) { return hasExtension(path, L".tsd"); }

bool IsTudFileName(const Zent::CUnicodeString& path) { return hasExtension(path, L".tud"); }

// The 5 is the length of "_abrv". Case is ignored, so "Law_ABRV" matches, and so does a title that
// is nothing else.
bool IsAbbreviationDictionaryFileName(const Zent::CUnicodeString& path) {
  Zent::CUnicodeString title = Zent::GetPathTitle(path);
  int n = title.GetLength();
  return n >= 5 && title.Mid(n - 5, 5).CompareNoCase(L"_abrv") == 0;
}

// The abbreviation suffix excludes only .tsd files; "Law_abrv.tud" still counts as a dictionary.
bool IsDictionaryFileName(const Zent::CUnicodeString& path) {
  return IsTudFileName(path) || (IsTsdFileName(path) && !IsAbbreviationDictionaryFileName(path));
}

// The major version is in the top 16 bits, then 4 bits of kind and 12 of minor. 0x00131001 is
// major 19, kind 1, minor 1 and passes; minor 2 would not. Major 7 and 9 to 18 pass with any kind
// and minor.
bool IsSupportedDictionaryVersion(unsigned int version) {
  unsigned int major = version >> 16, kind = (version >> 12) & 15, minor = version & 0xFFF;
  if (major != 7 && major < 9) return false;
  if (major < 19) return true;
  return kind >= 1 && kind <= 3 && minor <= 1;
}

// "Law.tsd" gives "Law_abrv.tsd". An abbreviation file gives an empty path, which
// CAbbreviationDictionary takes as nothing to load.
Zent::CUnicodeString GetAbbreviationDictionaryPath(const Zent::CUnicodeString& path) {
  if (IsAbbreviationDictionaryFileName(path)) return Zent::CUnicodeString();
  Zent::CUnicodeString drive, folder, name, extension;
  Zent::SplitPath(path, drive, folder, name, extension);
  return Zent::MergePathParts(drive, folder, name + L"_abrv", extension);
}

CDictionary::CDictionary(const Zent::CUnicodeString& path)
    : m_headingsLanguage(0), m_version(0), m_contentsLanguage(0), m_kind(0), m_revision(0), m_ownDictionary(false),
      m_path(path), m_headingCount(0), m_openCount(0) {}

CDictionary::~CDictionary() {}

int CDictionary::Open() {
  ZENT_ASSERT_AT(m_openCount >= 0, "Open", "TavimoEngine/Src/TavimoDictionary", 60);
  ++m_openCount;
  return DR_Opened;
}

// Only lowers the count, and must pair with a successful Open.
void CDictionary::Close() {
  ZENT_ASSERT_AT(m_openCount >= 1, "Close", "TavimoEngine/Src/TavimoDictionary", 66);
  --m_openCount;
}

// The word may not be empty: if GetBestMatch found nothing, its empty answer would compare equal.
bool CDictionary::HasMatch(const Zent::CUnicodeString& word) {
  ZENT_ASSERT_AT(!word.IsEmpty(), "HasMatch", "TavimoEngine/Src/TavimoDictionary", 71);
  return CompareHeadings(m_headingsLanguage, GetBestMatch(word), word) == 0;
}

bool CDictionary::IsTUDDictionary() const {
  ZENT_ASSERT_AT(m_kind == UserDictionaryKind || m_kind == SystemDictionaryKind, "IsTUDDictionary", "TavimoEngine/Src/TavimoDictionary", 76);
  return m_kind == UserDictionaryKind || GetMajorVersion() < 17;
}

bool CDictionary::ReadAnnotation(Zent::CUnicodeString& text) {
  ZENT_ASSERT_AT(!m_path.IsEmpty(), "ReadAnnotation", "TavimoEngine/Src/TavimoDictionary", 81);
  text.Empty();
  // A missing or unreadable file means no annotation; other errors are told.
  if (Zent::CatchErrors([&] { text = Zent::CFile::ReadText(Zent::ReplaceExtension(m_path, L".ann"), 0); },
                        Zent::ER_ReportButFiles))
    return true;
  text.Empty();
  return false;
}

// The pointer must be null on entry. An unknown extension gives the same result as a missing file
// and leaves it null.
int CreateDictionary(const Zent::CUnicodeString& path, CDictionary*& dictionary) {
  ZENT_ASSERT_AT(dictionary == 0, "CreateDictionary", "TavimoEngine/Src/TavimoDictionary", 97);
  if (!Zent::FileExists(path, Zent::FileExistsByAccess)) return DR_FileMissing;
  if (IsTsdFileName(path)) return CreateSystemDictionary(path, dictionary);
  if (IsTudFileName(path)) return CreateUserDictionary(path, dictionary);
  return DR_FileMissing;
}

CAbbreviationDictionary::CAbbreviationDictionary(const Zent::CUnicodeString& path) : m_dictionary(0), m_path(path) {}

CAbbreviationDictionary::~CAbbreviationDictionary() { delete m_dictionary; }

bool CAbbreviationDictionary::load() {
  ZENT_ASSERT_AT(!m_path.IsEmpty() && m_dictionary == 0, "load", "TavimoEngine/Src/TavimoDictionary", 111);
  Zent::CUnicodeString path = m_path;
  // Emptying the path first marks the load as tried, so a failure or an exception is not followed
  // by another attempt.
  m_path.Empty();
  if (!Zent::FileExists(path, Zent::FileExistsByAccess) || CreateSystemDictionary(path, m_dictionary) != DR_Opened)
    return false;
  ZENT_ASSERT_AT(m_dictionary != 0, "load", "TavimoEngine/Src/TavimoDictionary", 116);
  // Gives back the count taken at creation, since each lookup opens the dictionary for itself.
  m_dictionary->Close();
  return true;
}

// The early returns leave the caller's text as it was; it is emptied only once there is a
// dictionary with headings to search.
bool CAbbreviationDictionary::GetArticleText(const Zent::CUnicodeString& abbreviation, Zent::CUnicodeString& text) {
  if (abbreviation.IsEmpty()) return false;
  if (!m_path.IsEmpty() && !load()) return false;
  if (!m_dictionary || m_dictionary->GetHeadingCount() == 0) return false;
  text.Empty();
  m_dictionary->Open();
  bool result;
  try {
    Zent::CUnicodeString heading;
    result = m_dictionary->GetArticleText(abbreviation, text, heading, 0);
  } catch (Zent::CException*) {
    // Without this Close an exception would leave the count raised, and later Opens would no
    // longer read the file afresh.
    m_dictionary->Close();
    throw;
  }
  m_dictionary->Close();
  return result;
}

}  // namespace TavimoNamespace
