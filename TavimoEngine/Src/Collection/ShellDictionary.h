// A dictionary's properties kept as plain values, so that the collection can
// list, group and compare dictionaries without keeping their files open; the
// file dictionary is attached (created and opened) only when needed.
#ifndef TAVIMOENGINE_SHELLDICTIONARY_H
#define TAVIMOENGINE_SHELLDICTIONARY_H

#include "DictionaryId.h"
#include "IDictionary.h"
#include "TavimoDictionary.h"

namespace TavimoNamespace {

class CShellDictionary : public IDictionary {
 public:
  // From a file dictionary that CreateDictionary made (and the caller closed
  // again), with its result; a result other than 5 keeps no file.
  CShellDictionary(CDictionary* dictionary, int result);
  // From stored properties; the file is only tested for existence.
  CShellDictionary(const Zent::CUnicodeString& name, const Zent::CUnicodeString& path, const CLanguagePair& pair,
                   bool ownDictionary);

  bool IsEmpty() override;
  int GetWordsCount() override;
  bool IsEnabled() const override { return m_openResult == DR_Reopened || m_openResult == DR_Opened; }
  Zent::CUnicodeString Name() const override { return m_name; }
  CLanguagePair LanguagePair() const override { return m_languagePair; }
  Zent::CUnicodeString Path() const override { return m_path; }
  bool IsZorimDictionary() const override { return m_ownDictionary; }
  bool IsStaffDictionary() const override;
  int GetIconIndex() const override;
  Zent::CUnicodeString IconPath() override;
  Zent::CUnicodeString IconCommonName() const override;
  Zent::CUnicodeString SoundArchiveName() override;
  Zent::CUnicodeString GetMorphologyDictionaryFileName() const override;
  Zent::CUnicodeString GetAnnotation(LANGID language) override;
  ~CShellDictionary() override;

  void Open();
  void Close();
  CDictionary* Dictionary();
  const CDictionary* Dictionary() const;
  CDictionary* AttachedDictionary();
  bool GetArticleText(const Zent::CUnicodeString& word, Zent::CUnicodeString& text,
                      Zent::CUnicodeString& displayedHeading, int limit);
  bool IsSameDictionary(const CShellDictionary& other) const;
  bool IsOldFormat() const;
  bool isValid() const;
  void setDictionaryProperties();
  void attachToDictionaryAndOpen();
  bool updateFileState();

  int GetOpenResult() const { return m_openResult; }
  // An attached file dictionary that is open; attaches nothing.
  bool IsFileOpen() const { return m_dictionary != 0 && m_dictionary->IsOpen(); }
  const CDictionaryId& GetDictionaryId() const { return m_dictionaryId; }

 private:
  void releaseDictionary();

  Zent::CUnicodeString m_name;
  Zent::CUnicodeString m_path;
  Zent::CUnicodeString m_iconPath;
  Zent::CUnicodeString m_soundArchiveName;
  CLanguagePair m_languagePair;
  bool m_ownDictionary;
  CDictionaryId m_dictionaryId;
  CDictionary* m_dictionary;
  int m_openResult;
};

// The abbreviation companion's path when that file exists, else "".
Zent::CUnicodeString GetExistingAbbreviationDictionaryPath(const IDictionary& dictionary);

}  // namespace TavimoNamespace

#endif
