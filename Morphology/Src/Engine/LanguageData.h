// What every stage of a language processor reads: one language's model,
// main and extension dictionaries and frequency and confidence tables,
// loaded once. The static part finds each language's standard dictionary in
// the data folders.
#ifndef MORPHOLOGY_LANGUAGEDATA_H
#define MORPHOLOGY_LANGUAGEDATA_H

#include "DynamicBitSet.h"
#include "FileMapping.h"
#include "LanguageModel.h"
#include "LanguageProcessor.h"
#include "Map.h"
#include "MorphoDictionary.h"
#include "Object.h"
#include "Sync.h"
#include "UnicodeSet.h"
#include "ZentString.h"

namespace Morphology {

struct CAnalysisStages;
struct CMorphoLanguage;

// What the processor reads of a dictionary file's header.
enum {
  DictionaryHeaderSize = MorphoDictionaryHeaderSize,
  DictionarySymbolsSize = 8192,
  ExtensionPartKind = DT_Extension,
  ExtensionPartSizeOffset = MorphoDictionaryDirectory + 8 * DT_Extension + 4,  // 8272
  MinimumDictionaryFileSize = 256
};

// The keys of the frequency tables by paradigm.
struct CParadigmVariantKey {
  Zent::CString name;
  int variant;
  int gClass;
};
struct CParadigmVariantHash {
  static unsigned int Hash(const CParadigmVariantKey& key) {
    return Zent::HashKey(key.name) * 33u + static_cast<unsigned int>(key.variant) * 31u +
           static_cast<unsigned int>(key.gClass);
  }
  static bool Equal(const CParadigmVariantKey& a, const CParadigmVariantKey& b) {
    return a.variant == b.variant && a.gClass == b.gClass && a.name == b.name;
  }
};

// What a dictionary form tells the frequency tables about itself.
struct CDictionaryFormInfo {
  Zent::CString paradigmName;  // empty when the form has no G-paradigm
  int variant;
  DWORD gClass;
  DWORD column;
};

// 64-bit keys of {G-class, column} pairs.
inline ULONGLONG ClassColumnKey(DWORD gClass, DWORD column) { return (static_cast<ULONGLONG>(gClass) << 32) | column; }
struct CClassColumnHash {
  static unsigned int Hash(ULONGLONG key) { return static_cast<unsigned int>(key ^ (key >> 32) * 31u); }
  static bool Equal(ULONGLONG a, ULONGLONG b) { return a == b; }
};

class CLanguageData : public virtual Zent::IObject {
 public:
  CLanguageData(const Zent::CUnicodeString& modelPath, const Zent::CUnicodeString& dictionaryPath,
                const Zent::CUnicodeString& extensionPath, DWORD dictionaryType, bool noDictionary, LANGID language);
  ~CLanguageData() override;

  // Loads model and dictionaries once, under the load lock; sets the loaded
  // flag only when everything loaded.
  void load();
  bool IsLoaded() const { return m_loaded != 0; }

  // Which languages have a standard dictionary, and where: filled by
  // FindStandardDictionaries, emptied by ForgetStandardDictionaries.
  static void FindStandardDictionaries(const Zent::CArray<Zent::CUnicodeString>& folders);
  static void ForgetStandardDictionaries();
  static bool IsStandardDictionaryFound(LANGID language);
  static Zent::CUnicodeString GetStandardDictionaryFolder(const Zent::CUnicodeString& fileName);
  static Zent::CUnicodeString GetStandardDictionaryPath(const CMorphoLanguage* row);
  static Zent::CUnicodeString GetStandardModelPath(const CMorphoLanguage* row);
  static bool IsValidDictionaryFile(const Zent::CUnicodeString& path);
  static bool IsExtensionDictionaryFile(const Zent::CUnicodeString& path);
  // The Universal language's data, kept while set; null when it has none.
  static CLanguageData* GetUniversalData();
  static void SetUniversalData(CLanguageData* data);

  DWORD getDictionaryType() const { return m_dictionaryType; }
  bool HasNoDictionary() const { return m_noDictionary != 0; }
  LANGID GetLanguageId() const { return m_languageId; }
  BYTE GetLanguageFlag() const { return m_languageFlag; }
  DWORD GetCodePage() const { return m_codePage; }
  const Zent::CUnicodeSet& GetAlphabet() const { return m_dictionarySymbols; }
  bool IsAlphabetSymbol(wchar_t symbol) const;
  const CMorphologicalLanguageModel* GetModel() const { return m_modelFile.HasModel() ? &m_modelFile.GetModel() : 0; }
  const CGrammarCategoriesMasksTable& masksTable() const;
  // The main dictionary, or the extension for a processor without one.
  Zent::CUnicodeString GetDictionaryPathInUse();
  // The capability bits of the processor interface.
  DWORD GetCapabilities() const;
  bool FindGrammemeByName(const Zent::CUnicodeString& name, int& category, int& value) const;
  const Zent::CUnicodeString& GetExtensionPathInUse() const { return m_extensionPathInUse; }
  // The open part of a kind, or null.
  const CDictionaryPart* GetPart(int kind) const { return m_parts[kind]; }
  // Whether the extension dictionary's header passed its check.
  bool HasExtensionHeader() const { return m_extensionHeaderRead != 0; }
  const BYTE* GetDictionaryHeader() const { return m_dictionaryHeader; }
  bool HasDictionaryMapping() const { return m_dictionaryMapping.IsMapped(); }
  // The G-paradigm of the words a user adds (none until one is chosen).
  DWORD GetNewWordGParadigm() const { return m_newWordGParadigm; }
  void SetNewWordGParadigm(DWORD gParadigm) { m_newWordGParadigm = gParadigm; }

  // The frequency and confidence tables.
  int GetConfidenceScale() const { return m_confidenceScale; }
  int GetTablesModelId() const { return m_tablesModelId; }
  bool HasParadigmFrequencies() const { return m_paradigmVariantCounts.GetCount() != 0; }
  // -1.0 when the tables do not know the form.
  double GetRelativeFrequency(const CDictionaryFormInfo& form) const;
  int GetExternalConfidence(DWORD stemId, DWORD gClass, DWORD column) const;
  bool LookupStemConfidence(DWORD stemId, int& value) const { return m_stemConfidences.Lookup(stemId, value); }
  bool LookupGClassConfidence(DWORD gClass, DWORD column, int& value) const {
    return m_gClassConfidences.Lookup(ClassColumnKey(gClass, column), value);
  }
  bool LookupParadigmCount(const Zent::CString& name, int variant, int gClass, int& count) const;
  bool LookupParadigmTotal(const Zent::CString& name, int& total) const { return m_paradigmTotals.Lookup(name, total); }
  bool LookupGClassCount(DWORD gClass, DWORD column, int& count) const {
    return m_gClassColumnCounts.Lookup(ClassColumnKey(gClass, column), count);
  }
  bool LookupGClassTotal(DWORD gClass, int& total) const { return m_gClassTotals.Lookup(gClass, total); }

  // The extension dictionary files: the processor maps a private working
  // copy of base.zme, and every rewrite builds a new file that replaces
  // base.zme in one step.
  // (Re)maps a fresh working copy; with raise clear a bad header is shown
  // and the processor goes on without an extension part.
  void reloadExtDictionary(bool raise);
  bool HasExtensionMapping() const { return m_extensionMapping.IsMapped(); }
  const BYTE* GetExtensionHeader() const { return m_extensionHeader; }
  const Zent::CUnicodeString& GetExtensionCopyPath() const { return m_extensionCopyPath; }

  // The stages its owner wired for the analysis (AnalysisStages.h); null
  // until one does.
  const CAnalysisStages* GetAnalysisStages() const { return m_analysisStages; }

 protected:
  bool isStandardProcessor() const { return m_dictionaryType == StandardDictionaryType && !m_noDictionary; }
  void setAnalysisStages(const CAnalysisStages* stages) { m_analysisStages = stages; }

 private:
  CLanguageData(const CLanguageData&);
  CLanguageData& operator=(const CLanguageData&);

  static bool isMainDictionaryFile(const Zent::CUnicodeString& path);
  void setLanguageId(LANGID language);
  void buildLanguageLetters();
  void pairDictionaries();
  void loadModel();
  void loadDictionaries();
  void loadExtensionDictionary();
  // False (after showing the error) when raising is off and the header fails.
  bool readDictionaryHeader(Zent::CFileMapping& mapping, const Zent::CUnicodeString& path, BYTE* header, bool raise);
  void deleteParts();
  void addHeaderSymbols(const BYTE* header);

  // Frequency and confidence tables (read by the constructor).
  void loadExternalConfidence(const Zent::CUnicodeString& dictionaryPath);
  void loadRelativeParadigmFrequencies(const Zent::CUnicodeString& dictionaryPath);
  void loadRelativeGClassFrequencies(const Zent::CUnicodeString& dictionaryPath);
  void declareTablesModelId(int modelId, const Zent::CUnicodeString& dictionaryPath);
  // The lines of the frequency table of a suffix, its model declared; false
  // when there is none.
  bool readFrequencyTable(const Zent::CUnicodeString& dictionaryPath, const wchar_t* suffix,
                          Zent::CArray<Zent::CUnicodeString>& lines);

  Zent::CUnicodeString m_dictionaryPathInUse;
  BYTE m_dictionaryHeader[DictionaryHeaderSize];
  Zent::CFileMapping m_dictionaryMapping;
  Zent::CUnicodeSet m_dictionarySymbols;
  Zent::CUnicodeString m_modelPath;
  DWORD m_dictionaryType;
  BYTE m_noDictionary;
  Zent::CUnicodeString m_extensionPathInUse;
  Zent::CUnicodeString m_extensionCopyPath;
  BYTE m_extensionHeader[DictionaryHeaderSize];
  Zent::CFileMapping m_extensionMapping;
  BYTE m_languageFlag;
  DWORD m_codePage;
  Zent::CUnicodeString m_dictionaryPath;
  Zent::CUnicodeString m_extensionPath;
  CDictionaryPart* m_parts[DictionaryKindCount];
  BYTE m_extensionHeaderRead;
  // The model file: its mapping, symbol table and loaded model.
  CModelFile m_modelFile;
  Zent::CUnicodeSet m_modelSymbols;
  LANGID m_languageId;
  BYTE m_languageSet;
  BYTE m_loaded;
  Zent::CUnicodeSet m_languageLetters;
  Zent::CMap<DWORD, int> m_stemConfidences;
  Zent::CMap<ULONGLONG, int, CClassColumnHash> m_gClassConfidences;
  int m_confidenceScale;
  Zent::CMap<CParadigmVariantKey, int, CParadigmVariantHash> m_paradigmVariantCounts;
  Zent::CMap<Zent::CString, int> m_paradigmTotals;
  Zent::CMap<ULONGLONG, int, CClassColumnHash> m_gClassColumnCounts;
  Zent::CMap<DWORD, int> m_gClassTotals;
  int m_tablesModelId;
  DWORD m_newWordGParadigm = 32767;
  const CAnalysisStages* m_analysisStages = nullptr;
};

}  // namespace Morphology

#endif
