// A scripted morphology for the translator's tests: support levels and
// serving languages per language, and processors whose phrases, lemmas,
// lexemes and suggestions come from tables, with a record of what they were
// asked.
#ifndef TAVIMOENGINE_FAKEMORPHOLOGY_H
#define TAVIMOENGINE_FAKEMORPHOLOGY_H

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "EnumWordForms.h"
#include "LanguageProcessor.h"
#include "MorphoForms.h"
#include "MorphoSessionDouble.h"

namespace EngineTest {

class FakeLexeme : public Morphology::ILexeme {
 public:
  explicit FakeLexeme(const std::wstring& primary) : primary(primary) {}
  // Forms and grammar values are not scripted; the translator asks for none.
  Zent::CPtr<Morphology::IForm> GetPrimaryForm() override { throw std::logic_error("no forms"); }
  Zent::CUnicodeString GetPrimaryFormText(int) override { return primary.c_str(); }
  Zent::CPtr<Morphology::IGrammarValue> GetClassifyingGrammarValue() override {
    throw std::logic_error("no grammar values");
  }
  int GetLexemeType() override { return Morphology::LexemeMainDictionary; }
  Zent::CUnicodeString GetParadigmId() override { return Zent::CUnicodeString(); }
  int GetParadigmNumber() override { return 0; }
  void GetForms(Morphology::CInternalFormArray&) override {}
  void GetCompatibleForms(const Morphology::IGrammarValue*, Morphology::CInternalFormArray&) override {}
  void GetFormsByGrammarValue(const Morphology::IGrammarValue*, Morphology::CInternalFormArray&) override {}
  Zent::CUnicodeString GetParadigmAsHtml(int) override { return Zent::CUnicodeString(); }
  std::wstring primary;
};

typedef std::map<std::wstring, std::vector<std::wstring> > WordTable;

class FakeProcessor : public Morphology::ILanguageProcessor {
 public:
  FakeProcessor() : honourMaximum(true) {}

  // A processor over a damaged file: every query below raises the
  // dictionary file's check error naming damagedFile, once it is set.
  std::wstring damagedFile;

  // Answers: the normal forms of a word (Lemmatize), the lexemes of the
  // forms of a word by the flags asked, the phrases of any text, the
  // corrections of any word (cut to the maximum asked when honourMaximum).
  WordTable lemmas;
  std::map<DWORD, WordTable> lexemesOfForms;
  std::vector<std::wstring> phrases;
  std::vector<std::wstring> corrections;
  bool honourMaximum;

  // What was asked: the texts of the phrase query, the words lemmatised,
  // "word/flags" of the lexeme queries, the word and the maximum of each
  // suggestion query.
  std::vector<std::wstring> phraseQueries;
  std::vector<std::wstring> lemmatized;
  std::vector<std::wstring> lexemeQueries;
  std::vector<std::wstring> suggestQueries;
  std::vector<int> suggestMaximums;

  void FindPhrases(const wchar_t* text, int, Morphology::CStringArray& out) override;
  void Lemmatize(const wchar_t* word, DWORD flags, Morphology::CLexemeArray& lexemes) override;
  void GetWordLexemes(const wchar_t* word, DWORD flags, Morphology::CLexemeArray& lexemes) override;
  void Suggest(const wchar_t* word, DWORD flags, int maximum, Morphology::CStringArray& texts,
               Zent::CArray<int>* weights) override;

  // The rest answers nothing.
  Zent::CUnicodeString GetDictionaryPathInUse() override { return Zent::CUnicodeString(); }
  void GetDictionaryInfo(Morphology::CDictionaryInfo&) override {}
  void GetDictionaryType(Morphology::CDictionaryTypeInfo&) override {}
  DWORD GetCapabilities() override { return 0; }
  void AnalyseWord(const wchar_t*, Morphology::CAnalysisResult&) override {}
  void GetWordForms(const wchar_t*, DWORD, Morphology::CFormArray&) override {}
  void GuessWordForms(const wchar_t*, DWORD, Morphology::CFormArray&) override {}
  void GuessLexemes(const wchar_t*, DWORD, Morphology::CLexemeArray&) override {}
  void GetLexemesOfNormalForm(const wchar_t*, const Morphology::IGrammarValue*, DWORD,
                              Morphology::CLexemeArray&) override {}
  void GetCompoundFormsOfPair(const Morphology::CCompoundPartPair&, Morphology::CFormArray&) override {}
  void GetCompoundForms(Morphology::IForm*, Morphology::IForm*, DWORD, Morphology::CFormArray&) override {}
  void GetGrammarCategoriesNames(Morphology::CStringArray&) override {}
  Zent::CUnicodeString GetGrammarCategoryName(int) override { return Zent::CUnicodeString(); }
  void GetGrammemeNames(int, Morphology::CStringArray&) override {}
  Zent::CUnicodeString GetGrammemeName(int, int) override { return Zent::CUnicodeString(); }
  Zent::CUnicodeString GetGrammemeDisplayName(int, int) override { return Zent::CUnicodeString(); }
  int GetGrammarCategoriesCount() override { return 0; }
  int GetGrammemesCount(int) override { return 0; }
  int FindGrammarCategory(const Zent::CUnicodeString&) override { return -1; }
  int GetGrammemeByName(const Zent::CUnicodeString&, int&, int&) override { return 0; }
  bool IsValidGrammarCategory(int, int, int) override { return false; }
  bool IsValidPartOfSpeech(int, int) override { return false; }
  Zent::CPtr<Morphology::IGrammarValue> CreateGrammarValue(int, int) override {
    throw std::logic_error("no grammar values");
  }
  Zent::CPtr<Morphology::IGrammarValue> CreateGrammarValue(const int*, int) override {
    throw std::logic_error("no grammar values");
  }
  Zent::CPtr<Morphology::IParadigmBuilder> CreateParadigmBuilder(const wchar_t*) override {
    return Zent::CPtr<Morphology::IParadigmBuilder>();
  }
  Zent::CPtr<Morphology::IParadigmBuilder> CreateParadigmBuilder(const wchar_t*, const Morphology::IGrammarValue*,
                                                                 BYTE) override {
    return Zent::CPtr<Morphology::IParadigmBuilder>();
  }
  Zent::CPtr<Morphology::IMachine> CreateMachine(DWORD, DWORD) override { return Zent::CPtr<Morphology::IMachine>(); }
  void GenerateTrigrams(Morphology::ITrigramReceiver*) override {}
  void AddWords(Morphology::IEnumWordForms*, int) override {}
  Zent::CPtr<Morphology::IEnumWordForms> PreviewWordForms(const Morphology::CWordFormRecord&, int) override {
    return Zent::CPtr<Morphology::IEnumWordForms>();
  }
  void AddLexemes(const Morphology::CLexemeArray&) override {}
  Zent::CPtr<Morphology::IEnumWordForms> EnumWordForms() override { return Zent::CPtr<Morphology::IEnumWordForms>(); }
  Zent::CPtr<Morphology::IEnumWordForms> EnumExtensionWordForms() override {
    return Zent::CPtr<Morphology::IEnumWordForms>();
  }
  void DeleteLexemes(Morphology::IEnumWordForms*) override {}
  void DeleteLexemes(const Morphology::CLexemeArray&) override {}
  void ImportDictionary(const Zent::CUnicodeString&, int) override {}
  void ExportDictionary(const Zent::CUnicodeString&, int) override {}
  void SaveAllDictionaryForms(const Zent::CUnicodeString&, int, const Zent::CArray<int>&) override {}
  void ClearExtDictionary() override {}
};

// The session: each language listed in levels has that level and is served
// by the given language (itself when 0); a language whose processor is
// asked for gets the one in processors, or a check error when failProcessor
// names it.
class FakeMorphology : public ZentTest::CMorphoSessionDouble {
 public:
  struct Support {
    DWORD level;
    LANGID serving;
  };
  std::map<LANGID, Support> levels;
  std::map<LANGID, Zent::CPtr<FakeProcessor> > processors;
  std::map<LANGID, std::wstring> baseNames;
  LANGID failProcessor = 0;
  std::vector<LANGID> processorRequests;

  DWORD GetSupportLevel(LANGID language) override;
  void GetBestSupportLevel(LANGID language, Morphology::CLanguageSupport& support) override;
  Zent::CUnicodeString GetDictionaryBaseName(LANGID language) override;
  int HasStandardDictionary(LANGID language) override;
  Zent::CPtr<Morphology::ILanguageProcessor> CreateLanguageProcessor(LANGID language) override;

  // A processor for language at level (served by itself), made when missing.
  FakeProcessor& Serve(LANGID language, DWORD level);
};

}  // namespace EngineTest

#endif
