// Test double of the morphology engine session: scripted answers and a
// record of the calls, for the tests of the rooms that hold the contract
// (MorphologyContract_testutil).
#ifndef MORPHOLOGY_TESTS_MORPHOSESSIONDOUBLE_H
#define MORPHOLOGY_TESTS_MORPHOSESSIONDOUBLE_H

#include <map>
#include <string>
#include <vector>

#include "MorphologyServices.h"

namespace ZentTest {

class CMorphoSessionDouble : public Morphology::IEngine {
 public:
  CMorphoSessionDouble();
  ~CMorphoSessionDouble() override;
  void Init(const Zent::CArray<Zent::CUnicodeString>& folders) override;
  void Deinit() override;
  // The other slots: no language supported, no processor, nothing found.
  void GetSupportedLanguages(int, Zent::CFastArray<unsigned short, 1>& languages) override { languages.SetSize(0); }
  DWORD GetSupportLevel(LANGID) override { return 0; }
  Zent::CUnicodeString GetDictionaryBaseName(LANGID) override { return Zent::CUnicodeString(); }
  void GetBestSupportLevel(LANGID, Morphology::CLanguageSupport& support) override {
    support.Level = 0;
    support.Language = 0;
  }
  Zent::CPtr<Morphology::ILanguageProcessor> CreateLanguageProcessor(LANGID) override;
  Zent::CPtr<Morphology::ILanguageProcessor> CreateLanguageProcessorForFiles(LANGID, const Zent::CUnicodeString&,
                                                                             const Zent::CUnicodeString&,
                                                                             const Zent::CUnicodeString&) override;
  void ConvertDictionary() override {}
  int CompileDictionary(LANGID, Morphology::IEnumWordForms*, DWORD, const Zent::CUnicodeString&,
                        Morphology::IRejectedWordCallback*, int) override {
    return 0;
  }
  void GetFolders(Zent::CArray<Zent::CUnicodeString>& out) override { out = folders; }
  void SetFolders(const Zent::CArray<Zent::CUnicodeString>& newFolders) override { Init(newFolders); }
  Zent::CUnicodeString GetExtensionFolder() override { return Zent::CUnicodeString(); }
  void SetExtensionFolder(const Zent::CUnicodeString&) override {}
  void GetExtensionDictionaries(Zent::CArray<Zent::CUnicodeString>&) override {}
  void GetStandardDictionaries(LANGID, Zent::CArray<Zent::CUnicodeString>&) override {}
  int HasStandardDictionary(LANGID) override { return 0; }

  Zent::CArray<Zent::CUnicodeString> folders;
  int initCalls;
  int deinitCalls;
  // Set to make the next Init throw a Zent::CInternalError.
  bool failNextInit;
};

// Every session CreateMorphoSession made and that is still alive, oldest first.
std::vector<CMorphoSessionDouble*>& LiveMorphoSessions();

}  // namespace ZentTest

#endif
