// The template matcher: up to 64 spelling variants of one block of a
// context pattern read in one masked walk per dictionary part. The
// template says, per position and lower-cased character, which variants
// accept it; the walk ANDs the masks of the characters it reads and leaves
// every branch no variant accepts. Inflexions come from a backward walk
// over the reverse inflexions, stems from forward walks over the stem
// parts; the cache, numbers and the Universal dictionary add their forms.
#ifndef MORPHOLOGY_TEMPLATEMATCHER_H
#define MORPHOLOGY_TEMPLATEMATCHER_H

#include "Array.h"
#include "ContextPattern.h"
#include "FastArray.h"
#include "InternalForm.h"
#include "MorphoDictionary.h"

namespace Morphology {

// Whether the two sets have a character in common.
bool shareLetters(const Zent::CUnicodeSet& a, const Zent::CUnicodeSet& b);

struct CSymbolMask {
  DWORD symbol;  // the lower-cased 16-bit dictionary character
  DWORD alignment;
  ULONGLONG mask;
};

struct CTemplatePosition {
  CTemplatePosition() : any(0) {}
  Zent::CFastArray<CSymbolMask, 8> symbols;
  ULONGLONG any;  // variants that accept any character here
};

typedef Zent::CArray<CTemplatePosition> CTemplateArray;

class CTemplate {
 public:
  // The variants that accept the character at the position; 0 beyond the
  // template.
  static ULONGLONG GetMask(const CTemplateArray& positions, int position, WORD symbol);
  // Enters the alternatives of a variant position with the mask; false when
  // none of them has a dictionary character.
  static bool AddSymbols(CTemplateArray& positions, int position, const wchar_t* alternatives, UINT mode,
                         LANGID language, ULONGLONG mask);
};

struct CInflexionMatch {
  ULONGLONG mask;  // variants whose end fits the inflexion
  int length;
  DWORD words[3];  // of the inflexion's record: id (bit 31 a flag), then two words
};

enum { FormsPerVariant = 300, CacheLongestWord = 30 };

class CTemplateMatcher {
 public:
  CTemplateMatcher(CMorphoContextPattern* pattern, CTemplateArray* positions, CInternalFormArray* forms,
                   CLanguageData* processor);
  virtual ~CTemplateMatcher();

  bool initializeTemplate(bool forward);
  bool InitializeTemplateForward();
  bool InitializeTemplateBackward();
  void FillInflexionsArray();
  // Part kinds 2 to 7.
  void ProcessStemDictionary(int kind);
  void ProcessUniversalDictionary();
  void ProcessCacheDictionary();
  void ProcessNumbers();
  void addEmptyInflexion();
  void addFoundForm(CInternalForm* form);
  // The plain matcher: forward over the mixed and extension parts and the
  // cache.
  void Process();
  void resetTemplate();

  int GetBlockVariantCount() const { return m_blockVariantCount; }
  int GetMinimumLength() const { return m_minimumLength; }
  int GetMaximumLength() const { return m_maximumLength; }
  ULONGLONG GetFoundMask() const { return m_foundMask; }
  ULONGLONG GetLowerCaseStemMask() const { return m_lowerCaseStemMask; }
  int GetInflexionCount() const { return m_inflexions.GetSize(); }
  const CInflexionMatch& GetInflexion(int index) const { return m_inflexions[index]; }
  void SetFactoryFlag(bool flag) { m_factoryFlag = flag; }
  bool IsInitialized() const { return m_initialized; }

  // What the filters of the walks call back.
  void addSucceededForm(const CStem& stem, int kind, ULONGLONG mask, const CInflexionMatch& inflexion);
  void addUniversalForm(CLanguageData& universal, const CStem& stem, ULONGLONG mask);
  void addInflexion(const CInflexionMatch& inflexion) { m_inflexions.Add(inflexion); }
  const CTemplateArray& GetTemplate() const { return *m_template; }

 protected:
  // A block is complete when every variant it looked at has a bit.
  bool isComplete(ULONGLONG mask) const;
  bool variantExists(int g);
  void addVariant(const CSpellingVariant& variant, int bit, const CPositionMask& leftOut, bool forward,
                  bool& added, int& dropped);

  CMorphoContextPattern* m_pattern;
  CTemplateArray* m_template;
  CInternalFormArray* m_forms;
  Zent::CPtr<CLanguageData> m_processor;
  LANGID m_language;
  Zent::CFastArray<CInflexionMatch, 64> m_inflexions;
  int m_blockVariantCount;
  int m_minimumLength;
  int m_maximumLength;
  bool m_initialized;
  bool m_forward;
  ULONGLONG m_lowerCaseStemMask;
  ULONGLONG m_foundMask;
  bool m_languageFlag;
  bool m_factoryFlag;

 private:
  CTemplateMatcher(const CTemplateMatcher&);
  CTemplateMatcher& operator=(const CTemplateMatcher&);
};

// The complete search of one block of a one-word pattern in one language.
class CNormalTemplateMatcher : public CTemplateMatcher {
 public:
  CNormalTemplateMatcher(CMorphoContextPattern* pattern, CTemplateArray* positions, CInternalFormArray* forms,
                         CLanguageData* processor);
  // Every source, no word properties.
  void ProcessAll();
  // The core parts first; the periphery, cache, numbers and the Universal
  // dictionary only while a variant lacks a form from a lower-case stem.
  void Process();
  void setContextPatternWordsProperties();
};

// One split of a variant with forms for both of its words.
struct CBiNormalMatch {
  int variantIndex;
  int splitPosition;
  CInternalFormArray firstForms;
  Zent::CUnicodeString joining;
  CInternalFormArray secondForms;
};

class CBiNormalTemplateMatcher {
 public:
  CBiNormalTemplateMatcher(CMorphoBiNormalContextPattern* pattern, CTemplateArray* positions,
                           Zent::CPointerArray<CBiNormalMatch>* matches, CLanguageData* first,
                           CLanguageData* second);
  void Process();

 private:
  void runBlock(CNormalTemplateMatcher& matcher, DWORD capabilities);
  void group(const CInternalFormArray& forms);

  CMorphoBiNormalContextPattern* m_pattern;
  CTemplateArray* m_template;
  Zent::CPointerArray<CBiNormalMatch>* m_matches;
  Zent::CPtr<CLanguageData> m_first;
  Zent::CPtr<CLanguageData> m_second;
};

}  // namespace Morphology

#endif
