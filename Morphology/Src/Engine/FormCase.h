// Letter case of forms: one 3-bit code per character saying how it behaves
// in a requested case type, the case type the form is meant in, writing a
// body in a case type, enumerating every case variant of a body and finding
// the case type a written word was written in.
#ifndef MORPHOLOGY_FORMCASE_H
#define MORPHOLOGY_FORMCASE_H

#include "Array.h"
#include "FastArray.h"
#include "WinTypes.h"
#include "WordBuffers.h"

namespace Morphology {

// Case codes.
enum {
  CaseCodeFollows = 0,
  CaseCodeLowerOnly = 1,
  CaseCodeCapital = 2,
  CaseCodeAfterDash = 3,
  CaseCodeNone = 4
};

// Case types.
enum {
  CaseTypeUnknown = -1,
  CaseTypeNative = 0,
  CaseTypeFirstCapital = 1,
  CaseTypeAllCapitals = 2,
  CaseTypeMixed = 3,
  CaseTypeDashCapitals = 4,
  CaseTypeAsStored = 5
};

enum { FormCaseMaxLength = 80 };

// The stored form of a case: the type and, for mixed case, the capitals.
struct CCaseInfo {
  int caseType;
  DWORD mask[AnalysisMaskWords];
};

bool IsDashCharacter(wchar_t c);
// The case type a single code stands for.
int ConvertCaseType(int code);

class CFormCase {
 public:
  CFormCase();
  CFormCase(const wchar_t* text, int count, int stemCaseType, const DWORD* mask);

  void InitByWordText(const wchar_t* word, bool dashHandling);
  void InitByWord(const wchar_t* word, const Zent::CArray<int>& dashIndexes, bool dashHandling);
  void InitByStemCaseMask(const wchar_t* text, int count, int stemCaseType, const DWORD* mask);
  // The stem's text followed by the inflexion's, in the stem's case type and
  // capital mask (the attributes decoded first).
  void InitByStem(const CStem& stem, const wchar_t* inflexion);
  void ChangeCaseType(int caseType);
  bool GetCaseInfo(int zero, CCaseInfo& info) const;
  int GetCaseTypes(Zent::CArray<int>& caseTypes) const;
  bool ConvertBodyToCaseType(LANGID language, int caseType, const wchar_t* body, CWideWord& out, bool dropUpper,
                             bool dropLower) const;
  void ConvertBodyToAllCases(LANGID language, const wchar_t* body, Zent::CArray<CWideWord>& out, bool upperOption,
                             bool lowerOption) const;
  bool GetInscriptionCaseType(LANGID language, const wchar_t* written, const wchar_t* body, int& caseType,
                              bool upperOption, bool lowerOption) const;

  int GetCaseType() const { return m_caseType; }
  int GetLength() const { return m_length; }
  int GetCode(int index) const;
  bool HasDashLetter() const { return m_hasDashLetter != 0; }
  bool IsUniform() const { return m_uniform != 0; }
  bool HasLowerOnly() const { return m_hasLowerOnly != 0; }

 private:
  void clearCodes();
  void appendCode(int code);
  void setCode(int index, int code);
  void detectCaseType();

  int m_caseType;
  int m_length;
  Zent::CFastArray<DWORD, 2> m_codes;
  BYTE m_hasDashLetter;
  BYTE m_uniform;
  BYTE m_hasLowerOnly;
};

}  // namespace Morphology

#endif
