// The lexeme of a compound word that no dictionary holds: its forms are the
// pairs of forms of its two component lexemes that the composite rule
// allows, with the major part's forms carrying the compound's grammar.
// The primary form is made straight from the components' primary forms
// when it can be, without building the pairs.
#ifndef MORPHOLOGY_COMPOUNDLEXEME_H
#define MORPHOLOGY_COMPOUNDLEXEME_H

#include "DynamicBitSet.h"
#include "Lexeme.h"
#include "Map.h"
#include "ModelClasses.h"

namespace Morphology {

// Most pairs a compound lexeme keeps: components that are compounds
// themselves multiply their paradigms, and the pairing stops here.
enum { CompoundLexemeFormsLimit = 1024 };

// Positions in a list of forms.
typedef Zent::CDynamicBitSet<> CPositionSet;

class CCompoundLexeme : public CLexeme {
 public:
  // Components that are not CLexemes are kept as null.
  CCompoundLexeme(CLanguageData* processor, const Zent::CPtr<ILexeme>& first,
                  const Zent::CPtr<ILexeme>& second, int ruleIndex);
  ~CCompoundLexeme() override;

  // ILexeme.
  Zent::CPtr<IForm> GetPrimaryForm() override;
  Zent::CPtr<IGrammarValue> GetClassifyingGrammarValue() override;
  int GetLexemeType() override { return LexemeByAnalysis; }
  Zent::CUnicodeString GetParadigmId() override;
  int GetParadigmNumber() override;
  Zent::CUnicodeString GetParadigmAsHtml(int option) override;
  // Bit 1: the first part varies; bit 0: only part of the second part's
  // paradigm is used; ORed with the second component's own flags. Builds
  // the forms array anew.
  DWORD GetParadigmFlags() override;

  // CLexeme.
  int GetParadigmIndex() override;
  bool IsSameLexeme(const Zent::CPtr<CLexeme>& other) override;
  void InitializeFormsArray() override;

  CLexeme* GetFirstComponent() const { return m_firstComponent.Get(); }
  CLexeme* GetSecondComponent() const { return m_secondComponent.Get(); }
  int GetRuleIndex() const { return m_ruleIndex; }
  int GetFirstFormCount() const { return m_firstFormCount; }
  int GetSecondFormCount() const { return m_secondFormCount; }
  CCompositeRule getRule() const;

 private:
  typedef Zent::CMap<int, int> CPositionMap;

  const CMorphologicalLanguageModel& model() const;
  Zent::CPtr<CLexeme> major() const;
  Zent::CPtr<CLexeme> minor() const;
  void setMajorFormCount(int count);
  void setMinorFormCount(int count);
  Zent::CPtr<CInternalForm> makeCompoundForm(CInternalForm* majorForm, CInternalForm* minorForm) const;
  bool formsFull() const { return m_forms.GetSize() >= CompoundLexemeFormsLimit; }

  void initFormsArrayWithoutCore();
  void initFormsArrayWithCore();
  void initFormsArrayWithCoreWithAgreeCat();
  bool agreeInCategories(const CGrammarValue& a, const CGrammarValue& b) const;
  void getComponentForms(DWORD listId, const CGrammarValue& primaryValue, CLexeme* component,
                         CInternalFormArray& forms, int& position) const;
  void getComponentFormCandidates(DWORD listId, const CGrammarValue& primaryValue, CLexeme* component,
                                  CInternalFormArray& forms, CPositionSet& candidates) const;
  void getPrimaryFormCandidates(DWORD listId, const CGrammarValue& primaryValue, const CInternalFormArray& forms,
                                CLexeme* component, CPositionSet& candidates) const;
  static void addMostSpecificForm(CPositionSet& set, const CInternalFormArray& forms, int k);
  bool isCompatibleOutside(const CGrammarValue& a, const CGrammarValue& q, const CGrammarValue& g) const;
  int getResultPrimaryFormIndex(const CPositionMap& positions, const CInternalFormArray& minorForms) const;
  // The value candidates are narrowed against: primaryValue, else the first
  // value of the list.
  CGrammarValue referenceValue(DWORD listId, const CGrammarValue& primaryValue) const;
  void narrowCandidates(CPositionSet& candidates, const CInternalFormArray& forms, DWORD listId,
                        const CGrammarValue& primaryValue, CLexeme* component) const;
  void calculateClassifyingGrammarValue();

  Zent::CPtr<CLexeme> m_firstComponent;
  Zent::CPtr<CLexeme> m_secondComponent;
  int m_ruleIndex;
  CGrammarValue m_classifyingGrammarValue;
  int m_firstFormCount;
  int m_secondFormCount;
};

}  // namespace Morphology

#endif
