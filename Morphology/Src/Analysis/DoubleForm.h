// Two-part forms: a written word read as two forms joined by a separator
// character or written together. A compound form is the two-part form that
// a composite rule of the model builds; it carries the rule's grammar value
// and bonus and gives a compound lexeme. Either part may itself be a
// two-part form, so a form is a binary tree of parts.
#ifndef MORPHOLOGY_DOUBLEFORM_H
#define MORPHOLOGY_DOUBLEFORM_H

#include "InternalForm.h"
#include "ModelClasses.h"

namespace Morphology {

// Whether the processor is the Universal language's.
bool IsUniversalProcessor(const CLanguageData* processor);

// Whether form is a dictionary form of an automatic dictionary; language
// receives its processor's language then. A null form is an internal error.
bool isFormOfAutomaticDictionary(CInternalForm* form, LANGID& language);

// A recognition record that also tells the structure of a two-part form:
// the rule name at each join, the rule name beside each leaf and the
// structure as text ("(a+b)+c").
struct CRecognitionVariantWithParts {
  CRecognitionVariantWithParts() : bonus(0), variantIndex(-1), kind(0) {}
  int bonus;
  int variantIndex;
  int kind;
  Zent::CFastArray<CSeparatorComponent, 1> components;
  Zent::CArray<Zent::CUnicodeString> joinNames;
  Zent::CArray<Zent::CUnicodeString> leafNames;
  Zent::CUnicodeString structure;
};

// Most simple forms one tree of two-part forms may join: a written word of
// at most 80 characters has no more, and every walk over the tree stays
// within this many steps even when parts are shared.
enum { DoubleFormMaxParts = 128 };

class CDoubleForm : public CInternalForm {
 public:
  // Both parts are required; the form takes the processor of the primary
  // part (a part of the Universal language gives way to the other).
  // caseType: the case type of the whole, 0-2, or -1 for none. A tree of
  // more than DoubleFormMaxParts simple forms is an internal error.
  CDoubleForm(CInternalForm* first, CInternalForm* second, DWORD separator, int caseType);
  ~CDoubleForm() override {}

  // IForm.
  void GetRecognitionVariant(CRecognitionVariant& variant) override;
  DWORD GetProperties() override;
  Zent::CPtr<ILexeme> GetLexeme() override;
  void GetComponents(DWORD flags, CFormComponentArray& components) override;

  // CInternalForm.
  Zent::CPtr<CInternalForm> Clone() override;
  void GetBodyInDictionaryFormat(CDictWord& word) override;
  int GetBonus() override;
  void InitializeBody() override;
  void InitializeCaseInfo() override;

  virtual void GetRecognitionVariantWithParts(CRecognitionVariantWithParts& variant);

  CInternalForm* GetFirstPart() const { return m_firstPart.Get(); }
  CInternalForm* GetSecondPart() const { return m_secondPart.Get(); }
  DWORD GetSeparator() const { return m_separator; }
  int GetResultCaseType() const { return m_caseType; }
  // The simple forms of the tree, and the joins on its longest path.
  int GetPartCount() const { return m_partCount; }
  int GetDepth() const { return m_depth; }

  // The structure of the tree under this form as text; appends the join
  // components (their positions counted from offset) and the rule names
  // of the joins and of the leaves to the arrays that are given.
  Zent::CUnicodeString describeStructure(DWORD offset, Zent::CFastArray<CSeparatorComponent, 1>* components,
                                         Zent::CArray<Zent::CUnicodeString>* joinNames,
                                         Zent::CArray<Zent::CUnicodeString>* leafNames);

  // The part whose processor a two-part form of a and b takes.
  static CInternalForm* getPrimaryForm(CInternalForm* a, CInternalForm* b);

 protected:
  Zent::CPtr<CInternalForm> m_firstPart;
  Zent::CPtr<CInternalForm> m_secondPart;
  DWORD m_separator;
  int m_caseType;
  int m_partCount;
  int m_depth;
};

// The number of two-part forms nested in a form, itself included (0 for a
// simple form).
int GetDoubleFormDepth(CInternalForm* form);

class CCompoundForm : public CDoubleForm {
 public:
  // processor locates the model whose composite rule ruleIndex joins the
  // parts; the form itself takes the processor of its primary part.
  CCompoundForm(CLanguageData* processor, CInternalForm* first, CInternalForm* second, int ruleIndex);
  ~CCompoundForm() override {}

  // IForm.
  DWORD GetProperties() override;
  Zent::CPtr<ILexeme> GetLexeme() override;
  Zent::CUnicodeString GetRuleName() override;

  // CInternalForm.
  Zent::CPtr<CInternalForm> Clone() override;
  int GetBonus() override { return m_bonus; }

  int GetRuleIndex() const { return m_ruleIndex; }
  CCompositeRule GetRule() const;
  CLanguageData* GetRuleProcessor() const { return m_ruleProcessor.Get(); }
  // Whether the rule's own grammar value holds a grammeme of compound parts
  // only; the compound analysis drops such forms.
  bool isRuleValuePartOnly() const;

 private:
  const CMorphologicalLanguageModel& model() const;
  void setGrammarValue();
  void calculateBonus();

  Zent::CPtr<CLanguageData> m_ruleProcessor;
  int m_ruleIndex;
  int m_bonus;
};

}  // namespace Morphology

#endif
