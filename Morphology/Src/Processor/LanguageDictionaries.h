// The language processor: the face of one language's data to the rest of
// the library. It owns the stages that work over the data (analysis, word
// forms, the extension dictionary's rewrites) and hands each call to one.
#ifndef MORPHOLOGY_LANGUAGEDICTIONARIES_H
#define MORPHOLOGY_LANGUAGEDICTIONARIES_H

#include "ExtensionDictionary.h"
#include "LanguageData.h"
#include "LanguageProcessor.h"

namespace Morphology {

struct CAnalysisStages;
class CSortedStream;
struct CWordServices;

class CLanguageDictionaries : public CLanguageData, public ILanguageProcessor {
 public:
  CLanguageDictionaries(const Zent::CUnicodeString& modelPath, const Zent::CUnicodeString& dictionaryPath,
                        const Zent::CUnicodeString& extensionPath, DWORD dictionaryType, bool noDictionary,
                        LANGID language);

  // Finds the standard dictionaries in the folders and loads the Universal
  // language's processor; Deinit forgets both.
  static void Init(const Zent::CArray<Zent::CUnicodeString>& folders);
  static void Deinit();
  // The Universal language's processor of the last Init; null when it has none.
  static CLanguageDictionaries* GetUniversalProcessor();

  // ILanguageProcessor.
  Zent::CUnicodeString GetDictionaryPathInUse() override { return CLanguageData::GetDictionaryPathInUse(); }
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
  void ClearExtDictionary() override { m_extension.ClearExtDictionary(); }
  // Class-only slots.
  virtual bool FindGrammemeByName(const Zent::CUnicodeString& name, int& category, int& value);

  // The stems of the extension dictionary that the word names: of every
  // primary form written exactly as the word, its own stem or, with a
  // G-paradigm of several rules, every stem the paradigm builds. The output
  // is emptied first.
  void getStemsFromExtensionDictionary(const CWideWord& word, Zent::CArray<CStem>& stems);

  // The word-form, suggestion and phrase services in use (a test gives
  // others, or none); returns the ones before.
  const CWordServices* UseWordServices(const CWordServices* services);
  // The stages its analysis hands on to: the compounds of a word and of a
  // form's text, the forms the lexical analyser asks for (a test gives
  // others, or none); returns the ones before.
  const CAnalysisStages* UseAnalysisStages(const CAnalysisStages* stages);

  // The extension dictionary's rewrites.
  void replaceExtDictionaryFromStream(CSortedStream& stems) { m_extension.replaceExtDictionaryFromStream(stems); }
  bool removeStemsFromExtDictionary(CSortedStream& stems) { return m_extension.removeStemsFromExtDictionary(stems); }
  bool mapsAnyOfStems(CSortedStream& stems) const { return m_extension.mapsAnyOfStems(stems); }
  void createEmptyExtDictionary(const Zent::CUnicodeString& path) { m_extension.createEmptyExtDictionary(path); }
  void rebuildDictionaryPart(CSortedStream& stems, int kind, DWORD headerWord12, const Zent::CUnicodeString& file) {
    m_extension.rebuildDictionaryPart(stems, kind, headerWord12, file);
  }
  void installExtDictionaryFile(const Zent::CUnicodeString& newFile) { m_extension.installExtDictionaryFile(newFile); }

 private:
  CLanguageDictionaries(const CLanguageDictionaries&);
  CLanguageDictionaries& operator=(const CLanguageDictionaries&);

  const CWordServices* m_wordServices;
  CExtDictionaryWriter m_extension;
};

}  // namespace Morphology

#endif
