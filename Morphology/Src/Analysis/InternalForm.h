// The common record of every form: body, letter case, grammar value and
// marks, built lazily, with the operations the analysers use among
// themselves; and the two small forms, numbers and template matches.
#ifndef MORPHOLOGY_INTERNALFORM_H
#define MORPHOLOGY_INTERNALFORM_H

#include "FormCase.h"
#include "GrammarValue.h"
#include "LanguageData.h"
#include "MorphoForms.h"
#include "WordBuffers.h"

namespace Morphology {

// Form kinds.
enum {
  FormKindNumber = 0,
  FormKindDictionary = 1,
  FormKindDouble = 2,
  FormKindCache = 3,
  FormKindTemplate = 5
};

class CInternalForm : public IForm {
 public:
  ~CInternalForm() override {}

  // IForm.
  Zent::CUnicodeString GetText(int caseType) override;
  int GetCaseTypes(Zent::CArray<int>& caseTypes) override;
  Zent::CPtr<IGrammarValue> GrammarValue() override;
  void GetRecognitionVariant(CRecognitionVariant& variant) override;
  DWORD GetProperties() override;
  void GetComponents(DWORD flags, CFormComponentArray& components) override;
  Zent::CUnicodeString GetRuleName() override;
  bool IsCompositePartOnly() override;
  Zent::CUnicodeString GetNormalFormText() override;
  double GetRelativeFrequency() override;

  // The operations of the analysers.
  virtual Zent::CPtr<CInternalForm> Clone() = 0;
  virtual bool IsUsable() { return true; }
  // Characters of the body, terminator not counted.
  virtual int GetBodyLength();
  virtual void GetBodyInDictionaryFormat(CDictWord& word);
  virtual int GetBonus() = 0;
  // Builds the body when it is still empty.
  virtual void InitializeBody() {}
  // Builds the letter case when it is still unknown.
  virtual void InitializeCaseInfo() = 0;
  virtual CInternalForm* GetInternalForm() { return this; }

  // The body: lower-cased for the language unless keepCase (or language 0).
  void SetBody(const wchar_t* text, LANGID language, bool keepCase);
  // Once only.
  void SetGrammarValue(const CGrammarValue& value);
  const CGrammarValue& GetGrammarValue() const;
  bool HasGrammarValue() const { return m_hasGrammarValue != 0; }
  void ensureCaseInfoInitialized();
  // False when the body cannot be written in the case type.
  bool GetBodyInCaseType(int caseType, CWideWord& word);
  void GetBodyInNativeCase(CWideWord& word);
  void GetBodyInAllCases(Zent::CArray<CWideWord>& words);
  // Case types 0-2.
  void SetCaseType(int caseType);

  int GetKind() const { return m_kind; }
  CLanguageData* GetProcessor() const { return m_processor.Get(); }
  LANGID GetLanguage() const { return m_language; }
  BYTE GetLanguageFlag() const { return m_languageFlag; }
  void SetLanguageFlag(BYTE flag) { m_languageFlag = flag; }
  int GetVariantIndex() const { return m_variantIndex; }
  void SetVariantIndex(int index) { m_variantIndex = index; }
  bool IsLowerCaseStem() const { return m_lowerCaseStem != 0; }
  // The letter case (built first).
  const CFormCase& GetCaseInfo();
  // The body, built first.
  const CWideWord& GetBody();

 protected:
  // Only number and cache forms come without a processor.
  CInternalForm(int kind, CLanguageData* processor, LANGID language, BYTE languageFlag);
  CInternalForm(const CInternalForm&) = delete;
  CInternalForm& operator=(const CInternalForm&) = delete;

  bool bodyReady() const { return m_body.GetLength() >= 2; }
  void makeBodyReady() {
    if (!bodyReady()) InitializeBody();
  }

  CFormCase m_caseInfo;
  Zent::CPtr<CLanguageData> m_processor;
  BYTE m_languageFlag;
  LANGID m_language;
  CWideWord m_body;
  CGrammarValue m_grammarValue;
  int m_kind;
  int m_variantIndex;
  BYTE m_hasGrammarValue;
  BYTE m_lowerCaseStem;
};

// A number or another token the template analysers recognise.
class CNumberForm : public CInternalForm {
 public:
  // caseCode: the case code the token was written in.
  CNumberForm(const wchar_t* text, int caseCode, LANGID language);

  Zent::CPtr<ILexeme> GetLexeme() override;
  DWORD GetProperties() override;
  Zent::CPtr<CInternalForm> Clone() override;
  void GetBodyInDictionaryFormat(CDictWord& word) override;
  int GetBonus() override { return 50; }
  void InitializeCaseInfo() override;

 private:
  CNumberForm(LANGID language, BYTE languageFlag);
};

}  // namespace Morphology

#endif
