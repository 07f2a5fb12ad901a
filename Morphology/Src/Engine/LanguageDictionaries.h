// The language processor: one language's model, main and extension
// dictionaries and frequency and confidence tables, loaded once. The static
// part finds each language's standard dictionary in the data folders.
#ifndef MORPHOLOGY_LANGUAGEDICTIONARIES_H
#define MORPHOLOGY_LANGUAGEDICTIONARIES_H

#include "DynamicBitSet.h"
#include "FileMapping.h"
#include "LanguageModel.h"
#include "LanguageProcessor.h"
#include "Map.h"
#include "MorphoDictionary.h"
#include "Sync.h"
#include "UnicodeSet.h"
#include "ZentString.h"

namespace Morphology {

struct CMorphoLanguage;
class CSortedStream;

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
inline ULONGLONG ClassColumnKey(DWORD gClass, DWORD column) {
  return (static_cast<ULONGLONG>(gClass) << 32) | column;
}
struct CClassColumnHash {
  static unsigned int Hash(ULONGLONG key) { return static_cast<unsigned int>(key ^ (key >> 32) * 31u); }
  static bool Equal(ULONGLONG a, ULONGLONG b) { return a == b; }
};

class CLanguageDictionaries : public ILanguageProcessor {
 public:
  CLanguageDictionaries(const Zent::CUnicodeString& modelPath, const Zent::CUnicodeString& dictionaryPath,
                        const Zent::CUnicodeString& extensionPath, DWORD dictionaryType, bool noDictionary,
                        LANGID language);
  ~CLanguageDictionaries() override;

  // Loads model and dictionaries once, under the load lock; sets the loaded
  // flag only when everything loaded.
  void load();
  bool IsLoaded() const { return m_loaded != 0; }

  static void Init(const Zent::CArray<Zent::CUnicodeString>& folders);
  static void Deinit();
  static bool IsStandardDictionaryFound(LANGID language);
  static Zent::CUnicodeString GetStandardDictionaryFolder(const Zent::CUnicodeString& fileName);
  static Zent::CUnicodeString GetStandardDictionaryPath(const CMorphoLanguage* row);
  static Zent::CUnicodeString GetStandardModelPath(const CMorphoLanguage* row);
  static bool IsValidDictionaryFile(const Zent::CUnicodeString& path);
  static bool IsExtensionDictionaryFile(const Zent::CUnicodeString& path);
  // The Universal language's processor of the last Init; null when it has none.
  static CLanguageDictionaries* GetUniversalProcessor();

  DWORD getDictionaryType() const { return m_dictionaryType; }
  bool HasNoDictionary() const { return m_noDictionary != 0; }
  LANGID GetLanguageId() const { return m_languageId; }
  BYTE GetLanguageFlag() const { return m_languageFlag; }
  DWORD GetCodePage() const { return m_codePage; }
  const Zent::CUnicodeSet& GetAlphabet() const { return m_dictionarySymbols; }
  bool IsAlphabetSymbol(wchar_t symbol) const;
  const CMorphologicalLanguageModel* GetModel() const {
    return m_modelFile.HasModel() ? &m_modelFile.GetModel() : 0;
  }
  const Zent::CUnicodeString& GetExtensionPathInUse() const { return m_extensionPathInUse; }
  // The open part of a kind, or null.
  const CDictionaryPart* GetPart(int kind) const { return m_parts[kind]; }
  // Whether the extension dictionary's header passed its check.
  bool HasExtensionHeader() const { return m_extensionHeaderRead != 0; }
  const BYTE* GetDictionaryHeader() const { return m_dictionaryHeader; }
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

  // ILanguageProcessor.
  Zent::CUnicodeString GetDictionaryPathInUse() override;
  void GetDictionaryInfo(CDictionaryInfo& info) override;
  void GetDictionaryType(CDictionaryTypeInfo& info) override;
  DWORD GetCapabilities() override;
  void AnalyseWord(const wchar_t* word, CAnalysisResult& result) override;
  void GetWordForms(const wchar_t* word, DWORD flags, CFormArray& forms) override;
  void GuessWordForms(const wchar_t* word, DWORD flags, CFormArray& forms) override;
  void Lemmatize(const wchar_t* word, DWORD flags, CLexemeArray& lexemes) override;
  void GuessLexemes(const wchar_t* word, DWORD flags, CLexemeArray& lexemes) override;
  void Suggest(const wchar_t* word, DWORD flags, int maximum, CStringArray& texts, Zent::CArray<int>* weights) override;
  void SuggestExp(const wchar_t* word, DWORD flags, int maximum, CStringArray& texts,
                  Zent::CArray<int>* weights) override;
  void FindPhrases(const wchar_t* text, int unused, CStringArray& phrases) override;
  void GetLexemesOfNormalForm(const wchar_t* word, const IGrammarValue* filter, DWORD flags,
                              CLexemeArray& lexemes) override;
  void GetWordLexemes(const wchar_t* word, DWORD flags, CLexemeArray& lexemes) override;
  void GetCompoundFormsOfPair(const CCompoundPartPair& pair, CFormArray& forms) override;
  void GetCompoundForms(IForm* first, IForm* second, DWORD unused, CFormArray& forms) override;
  void GetGrammarCategoriesNames(CStringArray& names) override;
  Zent::CUnicodeString GetGrammarCategoryName(int category) override;
  void GetGrammemeNames(int category, CStringArray& names) override;
  Zent::CUnicodeString GetGrammemeName(int category, int value) override;
  Zent::CUnicodeString GetGrammemeDisplayName(int category, int value) override;
  int GetGrammarCategoriesCount() override;
  int GetGrammemesCount(int category) override;
  int FindGrammarCategory(const Zent::CUnicodeString& name) override;
  int GetGrammemeByName(const Zent::CUnicodeString& name, int& category, int& value) override;
  bool IsValidGrammarCategory(int category, int partOfSpeech, int grammaticalType) override;
  bool IsValidPartOfSpeech(int partOfSpeech, int grammaticalType) override;
  Zent::CPtr<IGrammarValue> CreateGrammarValue(int partOfSpeech, int grammaticalType) override;
  Zent::CPtr<IGrammarValue> CreateGrammarValue(const int* values, int count) override;
  Zent::CPtr<IParadigmBuilder> CreateParadigmBuilder(const wchar_t* word) override;
  Zent::CPtr<IParadigmBuilder> CreateParadigmBuilder(const wchar_t* word, const IGrammarValue* preset,
                                                     BYTE primaryForm) override;
  Zent::CPtr<IMachine> CreateMachine(DWORD argument, DWORD options) override;
  void GenerateTrigrams(ITrigramReceiver* receiver) override;
  void AddWords(IEnumWordForms* source, int mode) override;
  Zent::CPtr<IEnumWordForms> PreviewWordForms(const CWordFormRecord& word, int mode) override;
  void AddLexemes(const CLexemeArray& lexemes) override;
  Zent::CPtr<IEnumWordForms> EnumWordForms() override;
  Zent::CPtr<IEnumWordForms> EnumExtensionWordForms() override;
  void DeleteLexemes(IEnumWordForms* source) override;
  void DeleteLexemes(const CLexemeArray& lexemes) override;
  void ImportDictionary(const Zent::CUnicodeString& file, int format) override;
  void ExportDictionary(const Zent::CUnicodeString& file, int format) override;
  void SaveAllDictionaryForms(const Zent::CUnicodeString& file, int mode, const Zent::CArray<int>& categories) override;
  void ClearExtDictionary() override;
  // Class-only slots.
  virtual bool FindGrammemeByName(const Zent::CUnicodeString& name, int& category, int& value);

  // The stems of the extension dictionary that the word names: of every
  // primary form written exactly as the word, its own stem or, with a
  // G-paradigm of several rules, every stem the paradigm builds. The output
  // is emptied first.
  void getStemsFromExtensionDictionary(const CWideWord& word, Zent::CArray<CStem>& stems);

  // The extension dictionary files: the processor maps a private working
  // copy of base.zme, and every rewrite builds a new file that replaces
  // base.zme in one step.
  // (Re)maps a fresh working copy; with raise clear a bad header is shown
  // and the processor goes on without an extension part.
  void reloadExtDictionary(bool raise);
  // Rewrites base.zme with the stems merged in.
  void replaceExtDictionaryFromStream(CSortedStream& stems);
  // Rewrites base.zme without the stems; false (base.zme untouched) when
  // none of them was there.
  bool removeStemsFromExtDictionary(CSortedStream& stems);
  // Whether the extension part as this processor maps it holds any of the
  // stems (another process may have changed base.zme since).
  bool mapsAnyOfStems(CSortedStream& stems) const;
  void createEmptyExtDictionary(const Zent::CUnicodeString& path);
  // Writes file with one part of a kind: the processor's stems of that kind
  // merged with the new ones.
  void rebuildDictionaryPart(CSortedStream& stems, int kind, DWORD headerWord12, const Zent::CUnicodeString& file);
  // Puts a copy of the new file in place of base.zme.
  void installExtDictionaryFile(const Zent::CUnicodeString& newFile);
  bool HasExtensionMapping() const { return m_extensionMapping.IsMapped(); }
  const BYTE* GetExtensionHeader() const { return m_extensionHeader; }
  const Zent::CUnicodeString& GetExtensionCopyPath() const { return m_extensionCopyPath; }

 private:
  CLanguageDictionaries(const CLanguageDictionaries&);
  CLanguageDictionaries& operator=(const CLanguageDictionaries&);

  bool removeStems(CSortedStream& stems);
  bool isStandardProcessor() const { return m_dictionaryType == StandardDictionaryType && !m_noDictionary; }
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
  // Builds a one-part file from the stems (none for an empty part).
  void writeDictionaryFile(CSortedStream* stems, int kind, DWORD headerWord12, DWORD generation,
                           const Zent::CUnicodeString& file);
  DWORD nextGeneration() const;
  const CGrammarCategoriesMasksTable& masksTable() const;

  // Frequency and confidence tables (read by the constructor).
  void loadExternalConfidence(const Zent::CUnicodeString& dictionaryPath);
  void loadRelativeParadigmFrequencies(const Zent::CUnicodeString& dictionaryPath);
  void loadRelativeGClassFrequencies(const Zent::CUnicodeString& dictionaryPath);
  void declareTablesModelId(int modelId, const Zent::CUnicodeString& dictionaryPath);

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
};

}  // namespace Morphology

#endif
