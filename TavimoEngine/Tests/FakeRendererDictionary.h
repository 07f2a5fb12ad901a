// Dictionaries standing in for what the HTML renderer asks of a collection:
// a dictionary that only answers who it is, and one that is also the
// renderer's whole collection, for the programs that render pages without
// an engine.
#ifndef TAVIMOENGINE_TESTS_FAKERENDERERDICTIONARY_H
#define TAVIMOENGINE_TESTS_FAKERENDERERDICTIONARY_H

#include "ArticleHtmlRenderer.h"
#include "IDictionary.h"
#include "LanguagePair.h"
#include "UnicodeString.h"

namespace CardTest {

// Its name, pair, path and sound archive; nothing else to read.
class FakeDictionary : public TavimoNamespace::IDictionary {
 public:
  FakeDictionary(const Zent::CUnicodeString& name, CLanguagePair pair, const Zent::CUnicodeString& path,
                 const Zent::CUnicodeString& archive)
      : m_name(name), m_pair(pair), m_path(path), m_archive(archive) {}

  bool IsEmpty() override { return false; }
  int GetWordsCount() override { return 1; }
  bool IsEnabled() const override { return true; }
  Zent::CUnicodeString Name() const override { return m_name; }
  CLanguagePair LanguagePair() const override { return m_pair; }
  Zent::CUnicodeString Path() const override { return m_path; }
  bool IsZorimDictionary() const override { return false; }
  bool IsStaffDictionary() const override { return false; }
  int GetIconIndex() const override { return 0; }
  Zent::CUnicodeString IconPath() override { return Zent::CUnicodeString(); }
  Zent::CUnicodeString IconCommonName() const override { return Zent::CUnicodeString(); }
  Zent::CUnicodeString SoundArchiveName() override { return m_archive; }
  Zent::CUnicodeString GetMorphologyDictionaryFileName() const override { return Zent::CUnicodeString(); }
  Zent::CUnicodeString GetAnnotation(LANGID) override { return Zent::CUnicodeString(); }

 private:
  Zent::CUnicodeString m_name;
  CLanguagePair m_pair;
  Zent::CUnicodeString m_path;
  Zent::CUnicodeString m_archive;
};

// Dictionary "D" that hands itself out for its own name.
class FakeRendererDictionary : public TavimoNamespace::IRendererDictionaries, public FakeDictionary {
 public:
  // With knowsEveryName a reference to another dictionary is rendered as
  // one the collection holds; the sound links name the archive.
  explicit FakeRendererDictionary(bool knowsEveryName = false, const Zent::CUnicodeString& archive = L"")
      : FakeDictionary(L"D", CLanguagePair(1033, 1049), L"/d/D.tsd", archive), m_knowsEveryName(knowsEveryName) {}

  bool HasDictionary(const Zent::CUnicodeString& name) override { return m_knowsEveryName || name == Name(); }
  Zent::CPtr<TavimoNamespace::IDictionary> Dictionary(const Zent::CUnicodeString&) override { return this; }

 private:
  bool m_knowsEveryName;
};

}  // namespace CardTest

#endif
