#include "LanguageDictionaries.h"

#include "AnalysisStages.h"
#include "CompoundAnalysis.h"
#include "MorphoLanguages.h"
#include "WordAnalysis.h"
#include "WordFormsServices.h"

namespace Morphology {

namespace {

// Where the analysis recurses: a word's compounds read their parts as words
// again, a form's components are its text's compounds.
const CAnalysisStages& analysisStages() {
  static const CAnalysisStages stages = {AnalyseWordCompounds, AnalyseFormCompounds, GetWordFormsOf};
  return stages;
}

}  // namespace

CLanguageDictionaries::CLanguageDictionaries(const Zent::CUnicodeString& modelPath,
                                             const Zent::CUnicodeString& dictionaryPath,
                                             const Zent::CUnicodeString& extensionPath, DWORD dictionaryType,
                                             bool noDictionary, LANGID language)
    : CLanguageData(modelPath, dictionaryPath, extensionPath, dictionaryType, noDictionary, language),
      m_wordServices(&WordFormsServices()),
      m_extension(*this) {
  setAnalysisStages(&analysisStages());
}

const CAnalysisStages* CLanguageDictionaries::UseAnalysisStages(const CAnalysisStages* stages) {
  const CAnalysisStages* before = GetAnalysisStages();
  setAnalysisStages(stages);
  return before;
}

const CWordServices* CLanguageDictionaries::UseWordServices(const CWordServices* services) {
  const CWordServices* before = m_wordServices;
  m_wordServices = services;
  return before;
}

void CLanguageDictionaries::Deinit() { ForgetStandardDictionaries(); }

void CLanguageDictionaries::Init(const Zent::CArray<Zent::CUnicodeString>& folders) {
  FindStandardDictionaries(folders);
  const CMorphoLanguage* universal = FindMorphoLanguage(UniversalLanguageId);
  ZENT_ASSERT(universal != 0);
  // The Universal files are looked for where the first-folder rule found
  // its dictionary, not in the folder of whichever row came last.
  Zent::CUnicodeString folder = GetStandardDictionaryFolder(GetDictionaryFileName(universal));
  if (!IsValidDictionaryFile(GetDictionaryFilePath(universal, folder))) return;
  Zent::CPtr<CLanguageDictionaries> processor(
      new CLanguageDictionaries(GetModelFilePath(universal, folder), GetDictionaryFilePath(universal, folder),
                                GetExtDictionaryFilePath(universal, folder), StandardDictionaryType, false, 0));
  // Kept only once loaded: its users search it without asking.
  if (!processor->IsLoaded()) processor->load();
  SetUniversalData(processor.Get());
}

CLanguageDictionaries* CLanguageDictionaries::GetUniversalProcessor() {
  // Only Init sets it, and always to a processor.
  return static_cast<CLanguageDictionaries*>(GetUniversalData());
}

}  // namespace Morphology
