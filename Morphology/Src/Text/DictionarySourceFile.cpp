/*
 * Writes words as semicolon-separated source lines on top of the base text file. The constructor
 * settles the code page and refuses user-defined languages; WriteSourceLine then formats each line
 * and passes it to WriteLine, which opens the file on the first call.
 */
#include "DictionarySourceFile.h"

#include "Assert.h"
#include "CodePages.h"
#include "Exception.h"
#include "LanguageData.h"
#include "PortableDictionary.h"
#include "StemAttributes.h"

namespace Morphology {

ZENT_MESSAGE(ERR_MX_CANT_EXPORT_USER_LANGUAGE_TO_SOURCE, 0);

namespace {

UINT checkedCodePage(const CLanguageData& processor) {
  ZENT_ASSERT(IsCodePageSupported(processor.GetCodePage()));
  return processor.GetCodePage();
}

}  // namespace

Zent::CUnicodeString FormatSourceLine(const Zent::CUnicodeString& primaryForm, const Zent::CUnicodeString& paradigm,
                                      int confidenceClass) {
  Zent::CUnicodeString confidence;
  // A class whose value is 70, with text "cat" and paradigm "N1", gives "cat;N1;70;;;".
  confidence.Format(L"%d", GetConfidenceByClass(confidenceClass, false));
  return primaryForm + L";" + paradigm + L";" + confidence + L";;;";
}

CDictionarySourceFile::CDictionarySourceFile(const Zent::CUnicodeString& path, int mode,
                                             const CLanguageData& processor)
    : CDictionaryTextFile(path, mode, checkedCodePage(processor)), m_processor(processor) {
  // The base constructor has only stored its arguments by now, so a refused language leaves no
  // file created or overwritten.
  if (IsUserDefinedLanguage(processor)) Zent::RaiseCheckError(ERR_MX_CANT_EXPORT_USER_LANGUAGE_TO_SOURCE);
}

bool CDictionarySourceFile::GetNextWordForm(CWordFormRecord&) {
  ZENT_ASSERT(false);
  return false;
}

void CDictionarySourceFile::WriteSourceLine(const Zent::CUnicodeString& primaryForm,
                                            const Zent::CUnicodeString& paradigm, int confidenceClass) {
  ZENT_ASSERT(isWriting());
  WriteLine(FormatSourceLine(primaryForm, paradigm, confidenceClass));
}

}  // namespace Morphology
