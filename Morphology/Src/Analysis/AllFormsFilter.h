// Writing every lexeme of a dictionary to a Unicode text file while its
// stem parts are walked: a word list, paradigms, or paradigms with the
// grammemes of chosen categories.
#ifndef MORPHOLOGY_ALLFORMSFILTER_H
#define MORPHOLOGY_ALLFORMSFILTER_H

#include "DictionaryLexeme.h"
#include "Unsup/UnicodeTextFile.h"

namespace Morphology {

enum { AllFormsWordList = 0, AllFormsParadigms = 1, AllFormsParadigmsWithGrammemes = 2 };

class CAllFormsFilter {
 public:
  // The file (opened here when it is not yet) must be in write mode; file
  // and categories stay the caller's.
  CAllFormsFilter(CUnicodeTextFile* file, CLanguageData* processor, int format,
                  const Zent::CArray<int>* categories);

  // Writes the lexemes of the leaf's stems that carry a primary form.
  void NestFound(const CPrefixSearchResult& result);

  void saveLemma(CLexeme& lexeme);
  void saveParadigm(CLexeme& lexeme);
  void saveParadigmWithGrammarValue(CLexeme& lexeme);
  Zent::CUnicodeString grammarValueText(IForm& form);

 private:
  CUnicodeTextFile* m_file;
  Zent::CPtr<CLanguageData> m_processor;
  int m_format;
  const Zent::CArray<int>* m_categories;
};

}  // namespace Morphology

#endif
