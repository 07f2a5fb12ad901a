// Lexemes: a word of the language with all its forms. The base keeps the
// forms array, built once by the kind of lexeme when first needed, and
// answers what only needs that array.
#ifndef MORPHOLOGY_LEXEME_H
#define MORPHOLOGY_LEXEME_H

#include "InternalForm.h"
#include "MorphoForms.h"

namespace Morphology {

// The G-paradigm index of a lexeme that has none.
enum { NoGParadigmIndex = 32767 };

class CLexeme : public ILexeme {
 public:
  ~CLexeme() override {}

  // ILexeme, over the forms array.
  Zent::CPtr<IForm> GetPrimaryForm() override;
  Zent::CUnicodeString GetPrimaryFormText(int caseType) override;
  void GetForms(CInternalFormArray& forms) override;
  void GetCompatibleForms(const IGrammarValue* value, CInternalFormArray& forms) override;
  void GetFormsByGrammarValue(const IGrammarValue* value, CInternalFormArray& forms) override;

  virtual int GetParadigmIndex() { return NoGParadigmIndex; }
  virtual bool IsSameLexeme(const Zent::CPtr<CLexeme>& other) = 0;
  // Fills the forms array and the primary form's index.
  virtual void InitializeFormsArray() = 0;

  // Case types 0-2; a larger one fails before any form changes.
  void SetFormsCaseType(int caseType);
  // The forms whose value includes one of the list's values (-1: every
  // form), and the primary form's index among them (-1 when it is not).
  void GetFormsByGrammarValuesList(DWORD listId, CInternalFormArray& forms, int& primaryIndex);

  CLanguageData* GetProcessor() const { return m_processor.Get(); }
  bool HasFormsArray() const { return m_formsInitialized != 0; }

 protected:
  explicit CLexeme(CLanguageData* processor);
  CLexeme(const CLexeme&) = delete;
  CLexeme& operator=(const CLexeme&) = delete;

  void ensureFormsArray() {
    if (!m_formsInitialized) InitializeFormsArray();
  }

  Zent::CPtr<CLanguageData> m_processor;
  CInternalFormArray m_forms;
  BYTE m_formsInitialized;
  int m_primaryFormIndex;
};

}  // namespace Morphology

#endif
