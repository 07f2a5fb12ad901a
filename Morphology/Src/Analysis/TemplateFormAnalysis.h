// Template forms: words that the model's template rules recognise (a
// prefix, a run of allowed symbols, a suffix; or one of a list of whole
// words), over the whole word and over the beginning of a word.
#ifndef MORPHOLOGY_TEMPLATEFORMANALYSIS_H
#define MORPHOLOGY_TEMPLATEFORMANALYSIS_H

#include "InternalForm.h"
#include "Lexeme.h"
#include "TemplateRules.h"
#include "WordBuffers.h"

namespace Morphology {

class CTemplateFormMorphoAnalyser {
 public:
  CTemplateFormMorphoAnalyser(const CAnalysisWord& word, DWORD flags, CInternalFormArray& results);

  void processWordRules();
  void processPrefixRules();

  bool checkFixedFormRuleApplicability(const CTemplateRule& rule) const;
  bool checkRuleApplicability(const CTemplateRule& rule) const;
  int findMaxSuffixLength(const CTemplateRule& rule, int start, int minimum) const;
  void getFixedFormPrefixes(const CTemplateRule& rule);
  void getPrefixes(const CTemplateRule& rule);
  void processPrefixResult(int length, const CTemplateRule& rule);

 private:
  // Bit n of a 96-bit set of lengths.
  struct CLengths {
    DWORD bits[3];
    CLengths() { bits[0] = bits[1] = bits[2] = 0; }
    void Set(int n) { bits[n / 32] |= 1u << (n % 32); }
    bool Has(int n) const { return n >= 0 && n < 96 && (bits[n / 32] >> (n % 32)) & 1; }
    // The smallest set bit above n, or -1.
    int Above(int n) const;
    // The largest set bit at most n, or -1.
    int AtMost(int n) const;
  };

  bool selected(const CTemplateRule& rule) const;
  bool sameUnits(int start, const WORD* units, int count) const;
  CLengths getPrefixLengths(const CTemplateRule& rule) const;
  CLengths getSuffixLengths(const CTemplateRule& rule) const;
  bool isSymbol(wchar_t c, const WORD* symbols, int count) const;
  const CTemplateRuleTable& rules() const;
  int prefixSymbolsLength() const;

  const CAnalysisWord* m_word;
  CWideWord m_text;
  int m_length;
  BYTE m_onlyFlag0Rules;
  BYTE m_onlyFlag1Rules;
  CInternalFormArray* m_results;
};

// The lexeme of a template form: the one form with its grammar value.
class CTemplateLexeme : public CLexeme {
 public:
  // Without a value the lexeme takes the empty value of the model.
  CTemplateLexeme(CLanguageData* processor, const wchar_t* text, const CGrammarValue* value);

  Zent::CPtr<IGrammarValue> GetClassifyingGrammarValue() override;
  int GetLexemeType() override { return LexemeByAnalysis; }
  Zent::CUnicodeString GetParadigmId() override { return Zent::CUnicodeString(); }
  int GetParadigmNumber() override { return 0; }
  Zent::CUnicodeString GetParadigmAsHtml(int) override { return Zent::CUnicodeString(); }
  bool IsSameLexeme(const Zent::CPtr<CLexeme>& other) override;
  void InitializeFormsArray() override;

  const CGrammarValue& GetValue() const { return m_grammarValue; }
  const CWideWord& GetText() const { return m_text; }

 private:
  CGrammarValue m_grammarValue;
  CWideWord m_text;
};

// A word that a template of the model recognises.
class CTemplateForm : public CInternalForm {
 public:
  // The processor must have a model.
  CTemplateForm(CLanguageData* processor, const wchar_t* text, DWORD grammarLow, DWORD grammarHigh);

  Zent::CPtr<ILexeme> GetLexeme() override;
  DWORD GetProperties() override;
  Zent::CPtr<CInternalForm> Clone() override;
  void GetBodyInDictionaryFormat(CDictWord& word) override;
  int GetBonus() override { return 50; }
  void InitializeCaseInfo() override;
};

}  // namespace Morphology

#endif
