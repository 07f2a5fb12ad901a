// Numbers written with digits and number punctuation, and Roman numerals:
// the readings word analysis tries when nothing else knew the word.
#ifndef MORPHOLOGY_ROMANNUMBER_H
#define MORPHOLOGY_ROMANNUMBER_H

#include "InternalForm.h"
#include "LanguageData.h"
#include "UnicodeSet.h"
#include "WordBuffers.h"

namespace Morphology {

class CRomanNumberRecognizer {
 public:
  // The digit and punctuation sets are those of every processor's language;
  // the forms take the first one's language, English without any.
  CRomanNumberRecognizer(const Zent::CArray<Zent::CPtr<CLanguageData> >& processors, const CWideWord& word,
                         CInternalFormArray& results);

  void Process();

  // Table 0: upper case, 1: lower case.
  bool isRomanNumber(int table) const;
  bool isNumber(const wchar_t* text, int count) const;

 private:
  void addRomanForms(int table);

  const CWideWord* m_word;
  CInternalFormArray* m_results;
  Zent::CUnicodeSet m_digits;
  Zent::CUnicodeSet m_numberPrefixes;
  Zent::CUnicodeSet m_numberSuffixes;
  Zent::CUnicodeSet m_numberSeparators;
  LANGID m_language;
};

}  // namespace Morphology

#endif
