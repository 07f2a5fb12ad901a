// The lexeme of a dictionary word: its stems and the model's description
// of how they inflect. The primary form and its text come from the primary
// stem alone; the other stems and every form are built when first asked.
#ifndef MORPHOLOGY_DICTIONARYLEXEME_H
#define MORPHOLOGY_DICTIONARYLEXEME_H

#include "DictionaryForm.h"
#include "GParadigmModel.h"
#include "Lexeme.h"

namespace Morphology {

class CDictionaryLexeme : public CLexeme {
 public:
  // The stem must have a G-paradigm and a G-class list with a primary form.
  CDictionaryLexeme(CLanguageData* processor, const CStem& stem, int dictionaryKind);
  // Every stem of the lexeme, as its G-paradigm builds them.
  CDictionaryLexeme(CLanguageData* processor, const Zent::CArray<CStem>& stems, int dictionaryKind);
  ~CDictionaryLexeme() override {}

  // ILexeme.
  Zent::CPtr<IForm> GetPrimaryForm() override;
  Zent::CUnicodeString GetPrimaryFormText(int caseType) override;
  Zent::CPtr<IGrammarValue> GetClassifyingGrammarValue() override;
  int GetLexemeType() override;
  Zent::CUnicodeString GetParadigmId() override;
  int GetParadigmNumber() override;
  Zent::CUnicodeString GetParadigmAsHtml(int option) override;

  // CLexeme.
  int GetParadigmIndex() override { return m_gParadigm.GetIndex(); }
  bool IsSameLexeme(const Zent::CPtr<CLexeme>& other) override;
  void InitializeFormsArray() override;

  const CStem& Stem(int n);
  int GetStemCount() const { return m_stems.GetSize(); }
  bool HasStems() const { return m_stemsInitialized != 0; }
  int GetDictionaryKind() const { return m_dictionaryKind; }
  const CStem& GetPrimaryStem() const { return m_stems[m_primaryStemIndex]; }
  void initializeStems();
  int findPrimaryStem() const;
  void SetCaseType(int caseType);
  CDictWord getPrimaryFormDictWord() const;
  // The value shared by the forms flagged by their A-class; all ones when
  // none is flagged.
  CGrammarValue getPrimaryFormsGrammarValue();
  bool hasFormText(const Zent::CUnicodeString& text, bool ignoreCase);
  bool hasCompatibleFormWithText(const Zent::CUnicodeString& text, const CGrammarValue& value);
  bool findFormGrammarValue(CDictionaryLexeme& other, CGrammarValue& value);

 private:
  const CMorphologicalLanguageModel& model() const;
  // The grammar value of position i of G-class gClass (A-class aClass) of stem.
  CGrammarValue formValue(const CStem& stem, const BYTE* gClass, const BYTE* aClass, int i, bool withAClass) const;

  CGParadigm m_gParadigm;
  Zent::CArray<CStem> m_stems;
  int m_primaryStemIndex;
  BYTE m_stemsInitialized;
  int m_dictionaryKind;
  CGrammarValue m_classifyingGrammarValue;
};

// The paradigm page of a lexeme, short with a non-zero option
// (HTMLParadigmBuilder.cpp).
Zent::CUnicodeString GetParadigmPage(CLexeme& lexeme, int option);

}  // namespace Morphology

#endif
