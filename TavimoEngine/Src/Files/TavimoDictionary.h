// The file dictionary: the properties of a dictionary file and the
// operations of every kind of dictionary; file-name tests, supported
// versions, the factory and the abbreviation companions.
#ifndef TAVIMOENGINE_TAVIMODICTIONARY_H
#define TAVIMOENGINE_TAVIMODICTIONARY_H

#include "Array.h"
#include "DictionaryId.h"
#include "FastArray.h"
#include "UnicodeString.h"
#include "WinTypes.h"

namespace TavimoNamespace {

class CDictionaryHeader;

// Result codes of Construct, Open and CreateDictionary.
enum {
  // Two groups matter to callers. CreateUserDictionary deletes the object after 0, 2 and 3 and
  // gives back null, while after 1 it still hands the object over.
  DR_Unreadable = 0,
  DR_UnsupportedLanguages = 1,
  DR_FileMissing = 2,
  DR_InvalidFormat = 3,
  DR_Reopened = 4,
  DR_Opened = 5
};

// The kinds of file dictionary (GetKind); 0 until one is set.
enum { UserDictionaryKind = 1, SystemDictionaryKind = 2 };

bool IsTsdFileName(const Zent::CUnicodeString& path);
bool IsTudFileName(const Zent::CUnicodeString& path);
bool IsAbbreviationDictionaryFileName(const Zent::CUnicodeString& path);
bool IsDictionaryFileName(const Zent::CUnicodeString& path);
bool IsSupportedDictionaryVersion(unsigned int version);
Zent::CUnicodeString GetAbbreviationDictionaryPath(const Zent::CUnicodeString& path);

// The base of the dictionary kinds, holding the properties read from the file and the open count.
// A derived class that keeps files open has to open them before it calls the base Open and may
// close them only when the count is back at zero, as CUserDictionary does.
class CDictionary {
 public:
  explicit CDictionary(const Zent::CUnicodeString& path);

  // A result of DR_Reopened means the file had changed and was read again, so headings and
  // positions a caller kept from before may no longer hold.
  virtual int Open();
  virtual void Close();
  virtual bool IsOpen() const { return m_openCount > 0; }
  // Read-only unless a derived class says otherwise; CUserDictionary finds out by probing its
  // files.
  virtual bool IsReadOnly() const { return true; }
  virtual int GetSizeOnDisk() = 0;
  virtual Zent::CUnicodeString GetBestMatch(const Zent::CUnicodeString& word) = 0;
  virtual Zent::CUnicodeString GetPrevName(const Zent::CUnicodeString& heading) = 0;
  virtual Zent::CUnicodeString GetNextName(const Zent::CUnicodeString& heading) = 0;
  virtual int GetPrevBlock(const Zent::CUnicodeString& word, int count, Zent::CArray<Zent::CUnicodeString>& names) = 0;
  virtual int GetNextBlock(const Zent::CUnicodeString& word, int count, Zent::CArray<Zent::CUnicodeString>& names) = 0;
  virtual void GetHomonyms(const Zent::CArray<Zent::CUnicodeString>& words, Zent::CArray<Zent::CUnicodeString>& headings,
                           bool exact, int first = 0, int end = -1, int page = -1) = 0;
  virtual bool GetArticleText(const Zent::CUnicodeString& word, Zent::CUnicodeString& text,
                              Zent::CUnicodeString& displayedHeading, int limit) = 0;
  virtual bool ReadAnnotation(Zent::CUnicodeString& text);
  virtual bool GetAbbreviationArticleText(const Zent::CUnicodeString& abbreviation, Zent::CUnicodeString& text) = 0;
  virtual ~CDictionary();
  // In CUserDictionary a successful call leaves the dictionary open, and a failed one closes it
  // again.
  virtual int Construct() = 0;

  bool HasMatch(const Zent::CUnicodeString& word);
  bool IsTUDDictionary() const;
  // The major version is the upper 16 bits of m_version: 0x00120005 gives 18 and is old,
  // 0x00130000 gives 19 and is not.
  bool IsOldFormat() const { return (m_version >> 16) < 19; }
  int GetMajorVersion() const { return static_cast<int>(m_version >> 16); }

  const Zent::CUnicodeString& GetTitle() const { return m_title; }
  const Zent::CUnicodeString& GetPath() const { return m_path; }
  LANGID GetHeadingsLanguage() const { return m_headingsLanguage; }
  LANGID GetContentsLanguage() const { return m_contentsLanguage; }
  unsigned int GetVersion() const { return m_version; }
  unsigned int GetRevision() const { return m_revision; }
  int GetHeadingCount() const { return m_headingCount; }
  int GetOpenCount() const { return m_openCount; }
  int GetKind() const { return m_kind; }
  bool IsOwnDictionary() const { return m_ownDictionary; }
  const CDictionaryId& GetDictionaryId() const { return m_dictionaryId; }
  const Zent::CUnicodeString& GetSoundArchiveName() const { return m_soundArchiveName; }
  const Zent::CUnicodeString& GetFirstHeading() const { return m_firstHeading; }
  const Zent::CUnicodeString& GetLastHeading() const { return m_lastHeading; }
  const Zent::CFastArray<unsigned int, 64>& GetAlphabet() const { return m_alphabet; }

 protected:
  Zent::CUnicodeString m_title;
  LANGID m_headingsLanguage;
  unsigned int m_version;
  LANGID m_contentsLanguage;
  int m_kind;
  // CUserDictionary compares this with the revision in the file header at Open; a difference makes
  // it read the index again.
  unsigned int m_revision;
  bool m_ownDictionary;
  CDictionaryId m_dictionaryId;
  Zent::CUnicodeString m_path;
  Zent::CUnicodeString m_soundArchiveName;
  Zent::CUnicodeString m_secondString;
  Zent::CUnicodeString m_thirdString;
  int m_headingCount;
  Zent::CFastArray<unsigned int, 64> m_alphabet;
  Zent::CUnicodeString m_firstHeading;
  Zent::CUnicodeString m_lastHeading;
  // IsOpen depends on this count alone, so it must not rise before the files are really open.
  int m_openCount;

 private:
  // Private, so that a dictionary cannot be copied together with its open count.
  CDictionary(const CDictionary&);
  CDictionary& operator=(const CDictionary&);
};

// The object comes back through the reference, and the caller owns it and deletes it. Set the
// pointer to null before the call and test it afterwards, since a failure may leave no object.
int CreateDictionary(const Zent::CUnicodeString& path, CDictionary*& dictionary);

// The articles of the abbreviations of a dictionary, from the companion
// file beside it; loaded on the first request, tried only once.
class CAbbreviationDictionary {
 public:
  explicit CAbbreviationDictionary(const Zent::CUnicodeString& path);
  virtual ~CAbbreviationDictionary();

  bool GetArticleText(const Zent::CUnicodeString& abbreviation, Zent::CUnicodeString& text);
  // Returns the pointer as it stands and does not start the load, so asking does not use up the
  // single attempt.
  const CDictionary* GetLoadedDictionary() const { return m_dictionary; }
  const Zent::CUnicodeString& GetPath() const { return m_path; }

 private:
  bool load();

  CDictionary* m_dictionary;
  Zent::CUnicodeString m_path;
};

}  // namespace TavimoNamespace

#endif
