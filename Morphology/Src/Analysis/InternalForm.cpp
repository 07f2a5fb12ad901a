/*
 * Answers questions about a recognised form's text, case and grammar from one stored body, one set
 * of case codes and one grammar value. Body and case are built on first use: accessors go through
 * makeBodyReady or ensureCaseInfoInitialized, which call the virtual InitializeBody and
 * InitializeCaseInfo, and later calls reuse the result. Text in a requested case is made by
 * applying m_caseInfo to m_body. The grammar value is not lazy and must be set before it is read.
 * Number forms fill body and case on construction instead.
 */
#include "InternalForm.h"

#include "Assert.h"
#include "MorphoLanguages.h"
#include "Unicode.h"

namespace Morphology {

namespace {

// Recognition kind code by form kind.
const int kRecognitionKinds[6] = {6, 0, 0, 0, 0, 5};

int textLength(const wchar_t* text) {
  int n = 0;
  while (text[n] != 0) ++n;
  return n;
}

}  // namespace

CInternalForm::CInternalForm(int kind, CLanguageData* processor, LANGID language, BYTE languageFlag)
    : m_processor(processor),
      m_languageFlag(languageFlag),
      m_language(language),
      m_grammarValue(0, 0xFFFFFFFF, 0xFFFFFFFF),
      m_kind(kind),
      m_variantIndex(-1),
      m_hasGrammarValue(0),
      m_lowerCaseStem(0) {
  if (processor) {
    // The processor's language and flag replace the arguments, which count only for forms made
    // without a processor.
    m_language = processor->GetLanguageId();
    m_languageFlag = processor->GetLanguageFlag();
  } else {
    ZENT_ASSERT(kind == FormKindNumber || kind == FormKindCache);
  }
}

void CInternalForm::SetBody(const wchar_t* text, LANGID language, bool keepCase) {
  ZENT_ASSERT(text != 0 && text[0] != 0);
  int n = textLength(text);
  m_body.Assign(text, n);
  if (language != 0 && !keepCase) {
    // The whole text is one word: its first and last characters take their
    // position rules.
    ::ConvertToLowerCase(m_body.GetBuffer(), m_body.GetBuffer(), n, language, CaseModeWhole);
  }
}

void CInternalForm::SetGrammarValue(const CGrammarValue& value) {
  ZENT_ASSERT(!m_hasGrammarValue);
  m_grammarValue = value;
  m_hasGrammarValue = 1;
}

const CGrammarValue& CInternalForm::GetGrammarValue() const {
  ZENT_ASSERT(m_hasGrammarValue);
  return m_grammarValue;
}

// An override of InitializeCaseInfo must leave a known case type behind, or the assertion fails.
void CInternalForm::ensureCaseInfoInitialized() {
  if (m_caseInfo.GetCaseType() == CaseTypeUnknown) InitializeCaseInfo();
  ZENT_ASSERT(m_caseInfo.GetCaseType() != CaseTypeUnknown);
}

const CFormCase& CInternalForm::GetCaseInfo() {
  ensureCaseInfoInitialized();
  return m_caseInfo;
}

const CWideWord& CInternalForm::GetBody() {
  makeBodyReady();
  return m_body;
}

// The stored spelling needs no case codes, so that request returns before they are built and
// cannot fail.
bool CInternalForm::GetBodyInCaseType(int caseType, CWideWord& word) {
  if (caseType == CaseTypeAsStored) {
    makeBodyReady();
    word = m_body;
    return true;
  }
  ensureCaseInfoInitialized();
  makeBodyReady();
  return m_caseInfo.ConvertBodyToCaseType(m_language, caseType, m_body.GetText(), word, false, false);
}

void CInternalForm::GetBodyInNativeCase(CWideWord& word) {
  bool written = GetBodyInCaseType(CaseTypeNative, word);
  ZENT_ASSERT(written);
}

void CInternalForm::GetBodyInAllCases(Zent::CArray<CWideWord>& words) {
  words.RemoveAll();
  ensureCaseInfoInitialized();
  makeBodyReady();
  m_caseInfo.ConvertBodyToAllCases(m_language, m_body.GetText(), words, m_languageFlag != 0,
                                   m_language == RussianLanguageId);
}

void CInternalForm::SetCaseType(int caseType) {
  // Built first, so that a later lazy build does not replace the type chosen here.
  ensureCaseInfoInitialized();
  ZENT_ASSERT(caseType >= CaseTypeNative && caseType <= CaseTypeAllCapitals);
  m_caseInfo.ChangeCaseType(caseType);
}

// A case type the body cannot be written in fails the assertion here, while GetBodyInCaseType
// reports it by returning false.
Zent::CUnicodeString CInternalForm::GetText(int caseType) {
  if (caseType == CaseTypeAsStored) {
    makeBodyReady();
    return Zent::CUnicodeString(m_body.GetText());
  }
  CWideWord word;
  bool written = GetBodyInCaseType(caseType, word);
  ZENT_ASSERT(written);
  return Zent::CUnicodeString(word.GetText());
}

int CInternalForm::GetCaseTypes(Zent::CArray<int>& caseTypes) {
  ensureCaseInfoInitialized();
  return m_caseInfo.GetCaseTypes(caseTypes);
}

Zent::CPtr<IGrammarValue> CInternalForm::GrammarValue() {
  ZENT_ASSERT(m_hasGrammarValue);
  return Zent::CPtr<IGrammarValue>(new CGrammarValueImpl(m_grammarValue));
}

void CInternalForm::GetRecognitionVariant(CRecognitionVariant& variant) {
  variant.bonus = GetBonus();
  variant.variantIndex = m_variantIndex;
  // The range test guards the table index: kind 0 gives 6, kind 5 gives 5, and kinds 1 to 4 or
  // anything outside the table give 0.
  variant.kind = m_kind >= 0 && m_kind <= 5 ? kRecognitionKinds[m_kind] : 0;
  variant.components.SetSize(0);
}

DWORD CInternalForm::GetProperties() {
  ensureCaseInfoInitialized();
  DWORD properties = 0;
  // The length test comes first because an empty case record has no code 0 to read.
  if (m_caseInfo.GetLength() > 0 && m_caseInfo.GetCode(0) == CaseCodeCapital) properties |= FormPropertyCapital;
  if (m_language == UniversalLanguageId) properties |= FormPropertyUniversal;
  return properties;
}

void CInternalForm::GetComponents(DWORD, CFormComponentArray& components) { components.RemoveAll(); }

Zent::CUnicodeString CInternalForm::GetRuleName() { return Zent::CUnicodeString(); }

bool CInternalForm::IsCompositePartOnly() {
  ZENT_ASSERT(m_hasGrammarValue);
  // A value with table 0 answers false without being asked further.
  return m_grammarValue.GetTable() != 0 && m_grammarValue.IsCompositePartOnly();
}

Zent::CUnicodeString CInternalForm::GetNormalFormText() {
  Zent::CPtr<ILexeme> lexeme = GetLexeme();
  ZENT_ASSERT(!lexeme.IsNull());
  return lexeme->GetPrimaryFormText(CaseTypeNative);
}

double CInternalForm::GetRelativeFrequency() { return -1.0; }

int CInternalForm::GetBodyLength() {
  makeBodyReady();
  // The stored length counts the terminator: a three-letter body has length 4 and gives 3. That is
  // also why bodyReady asks for at least 2.
  return m_body.GetLength() - 1;
}

void CInternalForm::GetBodyInDictionaryFormat(CDictWord&) { ZENT_ASSERT(!"GetBodyInDictionaryFormat"); }

// Number forms.

CNumberForm::CNumberForm(LANGID language, BYTE languageFlag)
    : CInternalForm(FormKindNumber, 0, language, languageFlag) {}

CNumberForm::CNumberForm(const wchar_t* text, int caseCode, LANGID language)
    : CInternalForm(FormKindNumber, 0, language, 0) {
  // The order matters: SetBody lowers the text unless language is 0, the case codes are then made
  // from that stored body, and caseCode finally restores the case the token was written in.
  SetBody(text, language, false);
  m_caseInfo.InitByWordText(m_body.GetText(), true);
  m_caseInfo.ChangeCaseType(ConvertCaseType(caseCode));
}

Zent::CPtr<ILexeme> CNumberForm::GetLexeme() {
  ZENT_ASSERT(!"GetLexeme");
  return Zent::CPtr<ILexeme>();
}

DWORD CNumberForm::GetProperties() { return CInternalForm::GetProperties() | FormPropertyNumber; }

Zent::CPtr<CInternalForm> CNumberForm::Clone() {
  // The copy starts with an empty body and unknown case, so both are copied below; its
  // InitializeCaseInfo could not supply the case. The grammar value and variant index stay at
  // their initial state.
  CNumberForm* copy = new CNumberForm(m_language, m_languageFlag);
  Zent::CPtr<CInternalForm> result(copy);
  makeBodyReady();
  copy->m_body = m_body;
  copy->m_caseInfo = m_caseInfo;
  return result;
}

void CNumberForm::GetBodyInDictionaryFormat(CDictWord& word) {
  makeBodyReady();
  word = CreateDictWord(m_body.GetText());
}

// Reached only if the case is still unknown, which the public constructor and Clone are meant to
// rule out by filling m_caseInfo themselves.
void CNumberForm::InitializeCaseInfo() { ZENT_ASSERT(!"InitializeCaseInfo"); }

}  // namespace Morphology
