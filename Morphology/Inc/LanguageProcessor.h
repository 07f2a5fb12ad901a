// The interface of a language's morphology processor, in its slot order.
// The records and objects of the analysis services are declared by the
// parts of the engine that make them.
#ifndef MORPHOLOGY_LANGUAGEPROCESSOR_H
#define MORPHOLOGY_LANGUAGEPROCESSOR_H

#include "Array.h"
#include "Object.h"
#include "UnicodeSet.h"
#include "UnicodeString.h"
#include "WinTypes.h"

namespace Zent {
class CTextStream;
}

namespace Morphology {

class IForm;
class ILexeme;
class IGrammarValue;
class IEnumWordForms;
struct CWordFormRecord;

// The new-word paradigm wizard. Pages are HTML fragments whose answer
// links point to "#N"; the caller answers with N in decimal.
class IParadigmBuilder : public virtual Zent::IObject {
 public:
  virtual Zent::CUnicodeString GetFirstQuestion() = 0;
  virtual Zent::CUnicodeString GetNextQuestion(const Zent::CUnicodeString& answer) = 0;
  virtual bool CanGetLexeme() = 0;
  virtual Zent::CUnicodeString GoBackward() = 0;
  virtual Zent::CUnicodeString GoForward() = 0;
  virtual bool CanGoBackward() = 0;
  virtual bool CanGoForward() = 0;
  virtual Zent::CPtr<ILexeme> GetLexeme() = 0;
  ~IParadigmBuilder() override {}
};
// Objects of the state-machine service; their operations come with it.
class IMachineState;

// The receiver of a machine state's successors. A state is held for the
// length of the call only; a receiver that keeps it takes a reference.
class IMachineStateReceiver {
 public:
  virtual void AddState(IMachineState* state) = 0;
  virtual ~IMachineStateReceiver() {}
};

// The alphabet of a machine: the first set is filled, the pages of the
// other two are cleared.
struct CMachineAlphabet {
  Zent::CUnicodeSet sets[3];
};

class IMachineState : public virtual Zent::IObject {
 public:
  // symbols: the zero-terminated alternatives of one step.
  virtual void Step(const wchar_t* symbols, DWORD machineId, IMachineStateReceiver* receiver) = 0;
  virtual bool IsFinal(DWORD argument) = 0;
  // The state's dictionary section, or a fixed token for an initial state.
  virtual const void* GetSection() = 0;
  virtual bool Merge(IMachineState* other) = 0;
  virtual int Compare(IMachineState* other) = 0;
  virtual void Dump(Zent::CTextStream& stream) = 0;
  ~IMachineState() override {}
};

class IMachine : public virtual Zent::IObject {
 public:
  virtual Zent::CPtr<IMachineState> CreateInitialState(IMachineState* chained) = 0;
  virtual DWORD GetFlags() = 0;
  virtual void GetAlphabet(CMachineAlphabet& alphabet) = 0;
  ~IMachine() override {}
};

// The receiver of generated letter trigrams: kind 0 initial, 1 inner,
// 2 final; the trigram is three characters and a terminating 0.
class ITrigramReceiver {
 public:
  virtual void AddTrigramm(int kind, const wchar_t* trigram) = 0;
  virtual ~ITrigramReceiver() {}
};

// What the analysis of one word says: 0 a form fits the word as written,
// 2 forms were found but none fits its letter case, 3 none (or too long).
struct CAnalysisResult {
  DWORD Status;
  DWORD Properties;
  int Bonus;
};
// What slot 1 tells about the processor's dictionaries.
struct CDictionaryInfo {
  Zent::CUnicodeSet Symbols;        // the dictionaries' symbols
  DWORD ExtensionStemCount;         // stems of the extension part
  DWORD CompoundSeparatorCount;     // the model's, 0 without a model
  DWORD HeaderWord12;               // of the main header when it is mapped
};

// Two forms and the separator character that the caller put between their
// texts to make one word (0 when written together). The caller holds both.
struct CCompoundPartPair {
  IForm* First;
  IForm* Second;
  DWORD Separator;
};

struct CDictionaryTypeInfo {
  DWORD Type;  // 4 standard, 3 automatic
  WORD Language;
};

enum DictionaryType { AutomaticDictionaryType = 3, StandardDictionaryType = 4 };

// Capability bits.
enum {
  CapabilityParadigms = 2,     // a model with paradigm tables
  CapabilityNoDictionary = 4,  // started without a main dictionary
  CapabilityExtension = 8      // an extension dictionary is in use
};

typedef Zent::CArray<Zent::CPtr<IForm> > CFormArray;
typedef Zent::CArray<Zent::CPtr<ILexeme> > CLexemeArray;
typedef Zent::CArray<Zent::CUnicodeString> CStringArray;

class ILanguageProcessor : public virtual Zent::IObject {
 public:
  virtual Zent::CUnicodeString GetDictionaryPathInUse() = 0;
  virtual void GetDictionaryInfo(CDictionaryInfo& info) = 0;
  virtual void GetDictionaryType(CDictionaryTypeInfo& info) = 0;
  virtual DWORD GetCapabilities() = 0;
  virtual void AnalyseWord(const wchar_t* word, CAnalysisResult& result) = 0;
  virtual void GetWordForms(const wchar_t* word, DWORD flags, CFormArray& forms) = 0;
  virtual void GuessWordForms(const wchar_t* word, DWORD flags, CFormArray& forms) = 0;
  virtual void Lemmatize(const wchar_t* word, DWORD flags, CLexemeArray& lexemes) = 0;
  virtual void GuessLexemes(const wchar_t* word, DWORD flags, CLexemeArray& lexemes) = 0;
  virtual void Suggest(const wchar_t* word, DWORD flags, int maximum, CStringArray& texts,
                       Zent::CArray<int>* weights) = 0;
  virtual void SuggestExp(const wchar_t* word, DWORD flags, int maximum, CStringArray& texts,
                          Zent::CArray<int>* weights) {
    (void)word, (void)flags, (void)maximum, (void)texts, (void)weights;
  }
  virtual void FindPhrases(const wchar_t* text, int unused, CStringArray& phrases) = 0;
  virtual void GetLexemesOfNormalForm(const wchar_t* word, const IGrammarValue* filter, DWORD flags,
                                      CLexemeArray& lexemes) = 0;
  virtual void GetWordLexemes(const wchar_t* word, DWORD flags, CLexemeArray& lexemes) = 0;
  virtual void GetCompoundFormsOfPair(const CCompoundPartPair& pair, CFormArray& forms) = 0;
  virtual void GetCompoundForms(IForm* first, IForm* second, DWORD unused, CFormArray& forms) = 0;
  virtual void GetGrammarCategoriesNames(CStringArray& names) = 0;
  virtual Zent::CUnicodeString GetGrammarCategoryName(int category) = 0;
  virtual void GetGrammemeNames(int category, CStringArray& names) = 0;
  virtual Zent::CUnicodeString GetGrammemeName(int category, int value) = 0;
  virtual Zent::CUnicodeString GetGrammemeDisplayName(int category, int value) = 0;
  virtual int GetGrammarCategoriesCount() = 0;
  virtual int GetGrammemesCount(int category) = 0;
  virtual int FindGrammarCategory(const Zent::CUnicodeString& name) = 0;
  virtual int GetGrammemeByName(const Zent::CUnicodeString& name, int& category, int& value) = 0;
  virtual bool IsValidGrammarCategory(int category, int partOfSpeech, int grammaticalType) = 0;
  virtual bool IsValidPartOfSpeech(int partOfSpeech, int grammaticalType) = 0;
  virtual Zent::CPtr<IGrammarValue> CreateGrammarValue(int partOfSpeech, int grammaticalType) = 0;
  virtual Zent::CPtr<IGrammarValue> CreateGrammarValue(const int* values, int count) = 0;
  virtual Zent::CPtr<IParadigmBuilder> CreateParadigmBuilder(const wchar_t* word) = 0;
  // preset: a value the new word's paradigm must include, or null; the
  // flag tells that the word is its lexeme's primary form.
  virtual Zent::CPtr<IParadigmBuilder> CreateParadigmBuilder(const wchar_t* word, const IGrammarValue* preset,
                                                             BYTE primaryForm) = 0;
  virtual Zent::CPtr<IMachine> CreateMachine(DWORD argument, DWORD options) = 0;
  virtual void GenerateTrigrams(ITrigramReceiver* receiver) = 0;
  virtual void AddWords(IEnumWordForms* source, int mode) = 0;
  virtual Zent::CPtr<IEnumWordForms> PreviewWordForms(const CWordFormRecord& word, int mode) = 0;
  virtual void AddLexemes(const CLexemeArray& lexemes) = 0;
  virtual Zent::CPtr<IEnumWordForms> EnumWordForms() = 0;
  virtual Zent::CPtr<IEnumWordForms> EnumExtensionWordForms() = 0;
  virtual void DeleteLexemes(IEnumWordForms* source) = 0;
  virtual void DeleteLexemes(const CLexemeArray& lexemes) = 0;
  // Formats: 0 the user's word list, 1 the portable dictionary.
  virtual void ImportDictionary(const Zent::CUnicodeString& file, int format) = 0;
  // Formats: 0 word list in the code page, 1 word list in Unicode, 2 the
  // portable dictionary, 3 the source text.
  virtual void ExportDictionary(const Zent::CUnicodeString& file, int format) = 0;
  // Modes: 0 word list, 1 paradigms, 2 paradigms with the grammemes of the
  // categories.
  virtual void SaveAllDictionaryForms(const Zent::CUnicodeString& file, int mode,
                                      const Zent::CArray<int>& categories) = 0;
  virtual void ClearExtDictionary() = 0;
  ~ILanguageProcessor() override {}
};

}  // namespace Morphology

#endif
