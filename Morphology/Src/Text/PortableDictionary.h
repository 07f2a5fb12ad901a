// The portable text form of a user's morphological dictionary: three header
// lines (a warning, the format's name, the language), then one lexeme per
// line: a word, its grammar value in brackets, and after ":" the forms that
// identify it.
#ifndef MORPHOLOGY_PORTABLEDICTIONARY_H
#define MORPHOLOGY_PORTABLEDICTIONARY_H

#include "Array.h"
#include "DictionaryTextFile.h"
#include "GrammarValue.h"
#include "MessageNames.h"
#include "UnicodeString.h"

namespace Morphology {

extern Zent::CMessageName ERR_MX_PMD_NOT_VALID;

extern const wchar_t PortableWarningLine[];
extern const wchar_t PortableFormatLine[];
extern const wchar_t UserDefinedLanguageLine[];

class CLanguageData;

struct CPortableLexemeLine {
  Zent::CArray<Zent::CUnicodeString> strings;  // the word, then the forms
  bool hasGrammarValue;
  Zent::CUnicodeString grammarValue;  // the bracketed text
  // Parsed with a model: the bracketed value, or the default value when
  // there is none or it does not parse.
  CGrammarValue value;
};

// Parses one trimmed, non-empty line; raises ERR_MX_PMD_NOT_VALID. With a
// masks table the grammar value text is parsed too.
CPortableLexemeLine ParsePortableLexemeLine(const Zent::CUnicodeString& line,
                                            const CGrammarCategoriesMasksTable* table = 0);

// A form of a lexeme line as written: its text and grammar value text.
struct CPortableForm {
  Zent::CUnicodeString text;
  Zent::CUnicodeString grammarValue;
};
// The line of a lexeme: the primary form, then ": " before the first listed
// form and ", " between the later ones, so that every form reads back.
Zent::CUnicodeString FormatPortableLexemeLine(const CPortableForm& primary, const Zent::CArray<CPortableForm>& forms);

// The third header line for a processor: its language's name, or the line
// of a user-defined language (one without a model of its own).
Zent::CUnicodeString GetPortableLanguageLine(const CLanguageData& processor);
bool IsUserDefinedLanguage(const CLanguageData& processor);

// The reading side and the header of the file, for a language named by its
// language line. Lines are delivered as their first string.
class CPortableMorphologicalDictionary : public CDictionaryTextFile {
 public:
  CPortableMorphologicalDictionary(const Zent::CUnicodeString& path, int mode, UINT codePage,
                                   const Zent::CUnicodeString& languageLine);
  // For a processor: its code page and language line; lines are parsed with
  // its model when it has one.
  CPortableMorphologicalDictionary(const Zent::CUnicodeString& path, int mode, const CLanguageData& processor);

  void WriteHeader() override;
  // Checks the header; raises ERR_MX_PMD_NOT_VALID.
  void Reset() override;
  bool GetNextWordForm(CWordFormRecord& form) override;
  // The next lexeme line; false at the end.
  bool GetNextLexemeLine(CPortableLexemeLine& lexeme);
  // The next non-empty line, trimmed, not parsed; false at the end.
  bool ReadLexemeLine(Zent::CUnicodeString& line);

  // Writes a lexeme's line; a lexeme whose primary form holds a separator is
  // skipped (false) and counted.
  bool WriteLexeme(const CPortableForm& primary, const Zent::CArray<CPortableForm>& forms);
  // A word of a user-defined language, on a line of its own unless it holds
  // a separator (then skipped and counted).
  bool WriteWord(const Zent::CUnicodeString& word);
  int GetSkippedCount() const { return m_skipped; }

 private:
  void findHeaderLine(const Zent::CUnicodeString& wanted, bool prefix);
  Zent::CUnicodeString m_languageLine;
  const CGrammarCategoriesMasksTable* m_masks;
  int m_skipped;
};

}  // namespace Morphology

#endif
