// One dictionary standing in for the HTML renderer's whole collection, for
// the programs that render pages without an engine: it knows its own name
// (or any name, when asked to) and hands itself out for it.
#ifndef TAVIMOENGINE_TESTS_FAKERENDERERDICTIONARY_H
#define TAVIMOENGINE_TESTS_FAKERENDERERDICTIONARY_H

#include "ArticleHtmlRenderer.h"
#include "IDictionary.h"
#include "LanguagePair.h"
#include "UnicodeString.h"

namespace CardTest {

class FakeRendererDictionary : public TavimoNamespace::IRendererDictionaries, public TavimoNamespace::IDictionary {
 public:
  // With knowsEveryName a reference to another dictionary is rendered as
  // one the collection holds; the sound links name the archive.
  explicit FakeRendererDictionary(bool knowsEveryName = false, const Zent::CUnicodeString& archive = L"")
      : m_knowsEveryName(knowsEveryName), m_archive(archive) {}

  bool HasDictionary(const Zent::CUnicodeString& name) override { return m_knowsEveryName || name == Name(); }
  Zent::CPtr<TavimoNamespace::IDictionary> Dictionary(const Zent::CUnicodeString&) override { return this; }

  bool IsEmpty() override { return false; }
  int GetWordsCount() override { return 1; }
  bool IsEnabled() const override { return true; }
  Zent::CUnicodeString Name() const override { return L"D"; }
  CLanguagePair LanguagePair() const override { return CLanguagePair(1033, 1049); }
  Zent::CUnicodeString Path() const override { return L"/d/D.tsd"; }
  bool IsZorimDictionary() const override { return false; }
  bool IsStaffDictionary() const override { return false; }
  int GetIconIndex() const override { return 0; }
  Zent::CUnicodeString IconPath() override { return Zent::CUnicodeString(); }
  Zent::CUnicodeString IconCommonName() const override { return Zent::CUnicodeString(); }
  Zent::CUnicodeString SoundArchiveName() override { return m_archive; }
  Zent::CUnicodeString GetMorphologyDictionaryFileName() const override { return Zent::CUnicodeString(); }
  Zent::CUnicodeString GetAnnotation(LANGID) override { return Zent::CUnicodeString(); }

 private:
  bool m_knowsEveryName;
  Zent::CUnicodeString m_archive;
};

}  // namespace CardTest

#endif
