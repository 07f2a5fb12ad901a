// Dictionary forms: a stem of a morphological dictionary followed by an
// inflexion of the model. The form keeps both and derives body, letter
// case, bonus, lexeme and frequency from them when asked. The factory turns
// one stem and one inflexion into every form they stand for.
#ifndef MORPHOLOGY_DICTIONARYFORM_H
#define MORPHOLOGY_DICTIONARYFORM_H

#include "InternalForm.h"
#include "MorphoDictionary.h"

namespace Morphology {

// Dictionary kind of stems that no part holds (guessed or built).
enum { DT_NoPart = 8 };

// The empty inflexion {0, 0, -1} and the invalid one {0x7FFFFFFF, 0, -1}.
inline CInflexionTriple EmptyInflexion() {
  CInflexionTriple t = {0, 0, 0xFFFFFFFF};
  return t;
}
inline CInflexionTriple InvalidInflexion() {
  CInflexionTriple t = {0x7FFFFFFF, 0, 0xFFFFFFFF};
  return t;
}
inline bool IsEmptyInflexionId(DWORD id) { return (id & 0x7FFFFFFF) == 0; }

// What a dictionary form tells about itself (the frequency tables read the
// paradigm name, the variant, the G-class id and the position).
struct CDictionaryFormFullInfo {
  Zent::CUnicodeString stemText;
  Zent::CUnicodeString normalFormText;
  Zent::CUnicodeString paradigmName;
  int variant;
  int stemId;
  int gClassIndex;
  int formPosition;
  int gClassId;
};

class CDictionaryForm : public CInternalForm {
 public:
  // Without a model: no grammar value.
  CDictionaryForm(CLanguageData* processor, const CStem& stem, DWORD inflexion, int gClassId,
                  int formPosition, int dictionaryKind);
  CDictionaryForm(CLanguageData* processor, const CStem& stem, DWORD inflexion, int gClassId,
                  int formPosition, int gClassIndex, const CGrammarValue& value, BYTE aClassFlag, bool markBit,
                  int dictionaryKind, int resultIndex);

  // IForm.
  DWORD GetProperties() override;
  Zent::CPtr<ILexeme> GetLexeme() override;
  void GetComponents(DWORD flags, CFormComponentArray& components) override;
  Zent::CUnicodeString GetRuleName() override;
  Zent::CUnicodeString GetNormalFormText() override;
  double GetRelativeFrequency() override;

  // CInternalForm.
  Zent::CPtr<CInternalForm> Clone() override;
  int GetBodyLength() override;
  void GetBodyInDictionaryFormat(CDictWord& word) override;
  int GetBonus() override;
  void InitializeBody() override;
  void InitializeCaseInfo() override;

  bool IsFormTextEqualToPrimaryForm();
  bool IsPrimaryForm();
  // False when the form has no G-paradigm or no rule of it gives the stem
  // back from the normal form.
  bool GetFormInfo(CDictionaryFormFullInfo& info);

  const CStem& GetStem() const { return m_stem; }
  DWORD GetInflexion() const { return m_inflexion; }
  int GetGClassId() const { return m_gClassId; }
  int GetFormPosition() const { return m_formPosition; }
  int GetGClassIndex() const { return m_gClassIndex; }
  BYTE GetAClassFlag() const { return m_aClassFlag; }
  bool IsMarkedForm() const { return m_markedForm != 0; }
  int GetDictionaryKind() const { return m_dictionaryKind; }
  int GetResultIndex() const { return m_resultIndex; }

 private:
  const CMorphologicalLanguageModel* model() const { return m_processor->GetModel(); }
  bool hasInflexionText() const;

  CStem m_stem;
  DWORD m_inflexion;
  int m_gClassId;
  int m_formPosition;
  int m_gClassIndex;
  BYTE m_aClassFlag;
  BYTE m_markedForm;
  int m_dictionaryKind;
  int m_resultIndex;
};

class CDictionaryFormFactory {
 public:
  CDictionaryFormFactory(CLanguageData* processor, const CStem& stem, const CInflexionTriple& inflexion,
                         int dictionaryKind, bool allowCompositePartOnly, int resultIndex);

  // Empties forms, then one form per G-class of the stem and position that
  // admits the inflexion, G-class by G-class, position by position.
  void CreateForms(CInternalFormArray& forms);

 private:
  Zent::CPtr<CLanguageData> m_processor;
  CStem m_stem;
  CInflexionTriple m_inflexion;
  int m_dictionaryKind;
  BYTE m_allowCompositePartOnly;
  int m_resultIndex;
};

// The text of a stem followed by an inflexion's text, in the stem's stored
// letter case.
void BuildStemFormText(const CMorphologicalLanguageModel* model, const CStem& stem, DWORD inflexion,
                       CWideWord& text);
// The letter case of text, the stem followed by the inflexion: the stem's
// case type and mask, except that a capital stem takes a small ending
// outside Greek. True when the stem is lower case.
bool InitStemFormCase(CFormCase& info, const CMorphologicalLanguageModel* model, LANGID language, const CStem& stem,
                      DWORD inflexion, const CWideWord& text);

}  // namespace Morphology

#endif
