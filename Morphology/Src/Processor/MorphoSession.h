// The morphology engine session: the data folders, the support level of each
// language, and one loaded processor per language from a process-wide cache.
#ifndef MORPHOLOGY_MORPHOSESSION_H
#define MORPHOLOGY_MORPHOSESSION_H

#include "LanguageDictionaries.h"
#include "MorphologyServices.h"

namespace Morphology {

// Puts dictionary lookup, processor creation and dictionary compilation behind the IEngine
// interface. The folder list is the one data member, and Init and SetFolders both take a new list
// for it. A caller asks about the support of a language by its LANGID, then gets a processor
// either by language or by naming the model, dictionary and extension files itself.
class CMorphoSession : public IEngine {
 public:
  CMorphoSession() {}
  ~CMorphoSession() override;

  void Init(const Zent::CArray<Zent::CUnicodeString>& folders) override;
  void Deinit() override;
  void GetSupportedLanguages(int minimumLevel, Zent::CFastArray<unsigned short, 1>& languages) override;
  DWORD GetSupportLevel(LANGID language) override;
  Zent::CUnicodeString GetDictionaryBaseName(LANGID language) override;
  void GetBestSupportLevel(LANGID language, CLanguageSupport& support) override;
  Zent::CPtr<ILanguageProcessor> CreateLanguageProcessor(LANGID language) override;
  Zent::CPtr<ILanguageProcessor> CreateLanguageProcessorForFiles(LANGID language, const Zent::CUnicodeString& modelPath,
                                                                 const Zent::CUnicodeString& dictionaryPath,
                                                                 const Zent::CUnicodeString& extensionPath) override;
  void ConvertDictionary() override;
  // Takes the same arguments in the same order as CompileDictionaryFile. There the lowest bit of
  // flags selects an extension dictionary instead of a core one, and the result is 2 when no word
  // was left out and 1 otherwise.
  int CompileDictionary(LANGID language, IEnumWordForms* source, DWORD flags, const Zent::CUnicodeString& targetPath,
                        IRejectedWordCallback* rejected, int caseMode) override;
  void GetFolders(Zent::CArray<Zent::CUnicodeString>& folders) override;
  void SetFolders(const Zent::CArray<Zent::CUnicodeString>& folders) override;
  Zent::CUnicodeString GetExtensionFolder() override;
  void SetExtensionFolder(const Zent::CUnicodeString& folder) override;
  void GetExtensionDictionaries(Zent::CArray<Zent::CUnicodeString>& paths) override;
  void GetStandardDictionaries(LANGID language, Zent::CArray<Zent::CUnicodeString>& paths) override;
  int HasStandardDictionary(LANGID language) override;

 private:
  // Private, so that code outside the class cannot copy a session; pass it by pointer or
  // reference.
  CMorphoSession(const CMorphoSession&);
  CMorphoSession& operator=(const CMorphoSession&);

  // Starts empty, as the constructor adds nothing to it.
  Zent::CArray<Zent::CUnicodeString> m_folders;
};

// The process-wide cache of processors, by language (for tests and tools).
int GetCachedProcessorCount();

}  // namespace Morphology

#endif
