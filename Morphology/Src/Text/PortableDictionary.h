// The portable text form of a user's morphological dictionary: three header
// lines (a warning, the format's name, the language), then one lexeme per
// line: a word, its grammar value in brackets, and after ":" the forms that
// identify it.
#ifndef MORPHOLOGY_PORTABLEDICTIONARY_H
#define MORPHOLOGY_PORTABLEDICTIONARY_H

#include "Array.h"
#include "DictionaryTextFile.h"
#include "MessageNames.h"
#include "UnicodeString.h"

namespace Morphology {

extern Zent::CMessageName ERR_MX_PMD_NOT_VALID;

extern const wchar_t PortableWarningLine[];
extern const wchar_t PortableFormatLine[];
extern const wchar_t UserDefinedLanguageLine[];

struct CPortableLexemeLine {
  Zent::CArray<Zent::CUnicodeString> strings;  // the word, then the forms
  bool hasGrammarValue;
  Zent::CUnicodeString grammarValue;  // the bracketed text
};

// Parses one trimmed, non-empty line; raises ERR_MX_PMD_NOT_VALID.
CPortableLexemeLine ParsePortableLexemeLine(const Zent::CUnicodeString& line);

// The reading side and the header of the file, for a language named by its
// language line. Lines are delivered as their first string.
class CPortableMorphologicalDictionary : public CDictionaryTextFile {
 public:
  CPortableMorphologicalDictionary(const Zent::CUnicodeString& path, int mode, UINT codePage,
                                   const Zent::CUnicodeString& languageLine);

  void WriteHeader() override;
  // Checks the header; raises ERR_MX_PMD_NOT_VALID.
  void Reset() override;
  bool GetNextWordForm(CWordFormRecord& form) override;
  // The next lexeme line; false at the end.
  bool GetNextLexemeLine(CPortableLexemeLine& lexeme);

 private:
  void findHeaderLine(const Zent::CUnicodeString& wanted, bool prefix);
  Zent::CUnicodeString m_languageLine;
};

}  // namespace Morphology

#endif
