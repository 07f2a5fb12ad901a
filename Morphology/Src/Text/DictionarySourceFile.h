// The source text of the user's words: one line per lexeme with its
// primary form, its paradigm identifier and its confidence.
#ifndef MORPHOLOGY_DICTIONARYSOURCEFILE_H
#define MORPHOLOGY_DICTIONARYSOURCEFILE_H

#include "DictionaryTextFile.h"
#include "MessageNames.h"

namespace Morphology {

extern Zent::CMessageName ERR_MX_CANT_EXPORT_USER_LANGUAGE_TO_SOURCE;

class CLanguageData;

// "text;paradigm;confidence;;;"; the confidence is the class's value in
// table A whatever table the dictionary uses.
Zent::CUnicodeString FormatSourceLine(const Zent::CUnicodeString& primaryForm, const Zent::CUnicodeString& paradigm,
                                      int confidenceClass);

class CDictionarySourceFile : public CDictionaryTextFile {
 public:
  // Raises ERR_MX_CANT_EXPORT_USER_LANGUAGE_TO_SOURCE for a user-defined
  // language: it has no paradigms to name.
  CDictionarySourceFile(const Zent::CUnicodeString& path, int mode, const CLanguageData& processor);

  // Written only.
  bool GetNextWordForm(CWordFormRecord& form) override;
  void WriteSourceLine(const Zent::CUnicodeString& primaryForm, const Zent::CUnicodeString& paradigm,
                       int confidenceClass);

  const CLanguageData& GetProcessor() const { return m_processor; }

 private:
  const CLanguageData& m_processor;
};

}  // namespace Morphology

#endif
