// Compound words for the tests of two-part and compound forms, compound
// lexemes and compound analysis: the forms model (FormsFixture.h) with
// composite rules and grammar-value lists of a test's choice, and forms and
// lexemes whose text, bonus, grammar value and paradigm a test sets by hand.
#ifndef MORPHOLOGY_TESTS_COMPOUNDFIXTURE_H
#define MORPHOLOGY_TESTS_COMPOUNDFIXTURE_H

#include <string>
#include <utility>
#include <vector>

#include "FormsFixture.h"
#include "LexiconFixture.h"
#include "InternalForm.h"
#include "Lexeme.h"

namespace MorphTest {

// Grammar values of the toy grammar (ToyMasks): Noun {Number at bit 10},
// Verb {Tense at bit 10, Number at bit 12}. Categories: 0 part of speech,
// 1 grammatical type, 2 Number, 3 Tense.
enum : uint32_t {
  kNounSg = kNoun | 1u << 10,
  kNounPl = kNoun | 2u << 10,
  kVerbPresent = kVerb | 1u << 10,
  kVerbPast = kVerb | 2u << 10,
  kVerbSg = kVerb | 1u << 12,
  kVerbPl = kVerb | 2u << 12
};
enum { kCategoryNumber = 2, kCategoryTense = 3 };

// Grammar-value lists of the compound model, by offset: the classes
// model's {Noun} and {Verb}, then {Noun, Verb}, {Noun Sg}, {Noun Pl}.
enum : uint32_t {
  kListAll = 0xFFFFFFFF,
  kListNoun = 24,
  kListVerb = 40,
  kListNounOrVerb = 56,
  kListNounSg = 80,
  kListNounPl = 96
};

// One composite rule, word by word.
struct CompoundRule {
  uint32_t firstList = kListAll;
  uint32_t secondList = kListAll;
  uint32_t value = 0;  // words 2-3, low word
  uint32_t firstPrimary = 0;
  uint32_t secondPrimary = 0;
  uint64_t agreement = 0;  // bit c: category c
  int major = 0;
  int resultCase = -1;  // -1 none
  int confidenceRule = 0;
  uint32_t percentage = 100;
  uint32_t separator = 0;
  // Case types the parts must have (-1 any), G-template lists of their
  // texts, and bit 13: the rule also joins pieces inside a word.
  int firstCase = -1;
  int secondCase = -1;
  uint32_t firstTemplates = 0xFFFFFFFF;
  uint32_t secondTemplates = 0xFFFFFFFF;
  bool separatedParts = false;
  std::vector<uint32_t> Words() const;
};

// The forms model with these rules; rule i is named names[i] under key i
// when names are given.
FormsModelOptions CompoundModelOptions(const std::vector<CompoundRule>& rules,
                                       const std::vector<std::u16string>& names = {});

// The toy lexicon (LexiconFixture.h) with these rules, the compound
// separators, the grammar-value lists above, two G-templates (kAnyText: any
// text; kOstText: exactly "ost") and the nouns nord, ost, wind, a, b and c;
// with pluralPartOnly the noun plural is a grammeme of compound parts only.
enum : uint32_t { kAnyTextTemplate = 0, kOstTextTemplate = 1 };
void UseCompoundLexicon(Lexicon& lexicon, const std::vector<CompoundRule>& rules,
                        const std::u16string& separators = u"-/", bool pluralPartOnly = false);

// A form whose body (as written), bonus, grammar value and lexeme the test
// gives; its letter case comes from the text as written.
class StubForm : public Morphology::CInternalForm {
 public:
  StubForm(Morphology::CLanguageData* processor, const wchar_t* text, int bonus, uint32_t value,
           Morphology::ILexeme* lexeme = 0);

  Zent::CPtr<Morphology::ILexeme> GetLexeme() override { return Zent::CPtr<Morphology::ILexeme>(m_lexeme); }
  DWORD GetProperties() override { return CInternalForm::GetProperties() | extraProperties; }
  Zent::CPtr<Morphology::CInternalForm> Clone() override;
  void GetBodyInDictionaryFormat(Morphology::CDictWord& word) override;
  int GetBonus() override { return m_bonus; }
  void InitializeCaseInfo() override;

  DWORD extraProperties = 0;

 private:
  std::wstring m_text;
  int m_bonus;
  Morphology::ILexeme* m_lexeme;  // not owned: the lexeme holds its forms
};

// A lexeme of stub forms {text, grammar value}; primary: the index of the
// primary form (-1 none).
class StubLexeme : public Morphology::CLexeme {
 public:
  StubLexeme(Morphology::CLanguageData* processor, const std::vector<std::pair<std::wstring, uint32_t>>& forms,
             int primary, int paradigmIndex = Morphology::NoGParadigmIndex, DWORD paradigmFlags = 0);

  Zent::CPtr<Morphology::IGrammarValue> GetClassifyingGrammarValue() override;
  int GetLexemeType() override { return Morphology::LexemeMainDictionary; }
  Zent::CUnicodeString GetParadigmId() override { return Zent::CUnicodeString(); }
  int GetParadigmNumber() override { return 0; }
  Zent::CUnicodeString GetParadigmAsHtml(int) override { return Zent::CUnicodeString(); }
  DWORD GetParadigmFlags() override { return m_paradigmFlags; }
  int GetParadigmIndex() override { return m_paradigmIndex; }
  // The same object only.
  bool IsSameLexeme(const Zent::CPtr<Morphology::CLexeme>& other) override { return other.Get() == this; }
  void InitializeFormsArray() override;

  // The stub form at i of the forms array (built first).
  Morphology::CInternalForm* Form(int i);
  int initializations = 0;

 private:
  std::vector<std::pair<std::wstring, uint32_t>> m_entries;
  int m_primary;
  int m_paradigmIndex;
  DWORD m_paradigmFlags;
};

// Texts of the forms, "text" each, in order (as stored).
std::vector<std::wstring> Texts(const Morphology::CInternalFormArray& forms);

}  // namespace MorphTest

#endif
