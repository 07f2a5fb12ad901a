// The paradigm page of one lexeme: its forms laid out in the view table
// that the model gives the lexeme's V-paradigm, as 7-bit HTML. Built on
// the caller's stack for one page and dropped.
#ifndef MORPHOLOGY_HTMLPARADIGMBUILDER_H
#define MORPHOLOGY_HTMLPARADIGMBUILDER_H

#include "GrammarValue.h"
#include "LanguageModel.h"
#include "Lexeme.h"

namespace Morphology {

// One V-paradigm record: its grammar values (one per table cell) and its
// two views. Everything read from the model is checked against the storage
// first, so a damaged record is the model's check error.
class CVParadigmRecord {
 public:
  CVParadigmRecord(const CMorphologicalLanguageModel& model, int index);

  int GetValueCount() const { return m_count; }
  CGrammarValue GetValue(int i) const;
  // The short view when asked for and the record has one.
  int GetView(bool shortView) const;
  // The view's template text, one character per stored symbol.
  Zent::CUnicodeString GetViewTemplate(bool shortView) const;

 private:
  const CMorphologicalLanguageModel& m_model;
  const BYTE* m_record;
  int m_count;
};

// The V-paradigm the model chooses for a lexeme, -1 when none fits.
int FindLexemeVParadigm(const CMorphologicalLanguageModel& model, CLexeme& lexeme);

// Text from a dictionary or a user made safe to put into a page: & < > "
// become references, and so does '%', which would read as a marker of the
// templates.
Zent::CUnicodeString EscapeMarkup(const Zent::CUnicodeString& text);

class CHTMLParadigmBuilder {
 public:
  CHTMLParadigmBuilder(CLexeme* lexeme, bool shortView);
  ~CHTMLParadigmBuilder();

  // The page; empty when the model has no V-paradigm for the lexeme.
  Zent::CUnicodeString Process();

  // Every character above 127 as a decimal reference; a surrogate pair
  // held as two units is one character, a lone surrogate is U+FFFD.
  static Zent::CUnicodeString escapeNonAscii(const Zent::CUnicodeString& text);

 private:
  CHTMLParadigmBuilder(const CHTMLParadigmBuilder&) = delete;
  CHTMLParadigmBuilder& operator=(const CHTMLParadigmBuilder&) = delete;

  void putHeadings(Zent::CUnicodeString& page, const CGrammarValue& value);
  void preprocessString(Zent::CUnicodeString& page);
  bool isEmptyCell(const Zent::CUnicodeString& page, int start, int end);
  void fillFormPlaceholders(Zent::CUnicodeString& page);
  // One marker after another, each found again in the page as it stands.
  void fillFormPlaceholdersInTurn(Zent::CUnicodeString& page);
  // The lexeme's forms with value i of the V-paradigm, fetched once a page.
  const CInternalFormArray& formsOf(int i);
  Zent::CUnicodeString getFormsText(const CInternalFormArray& forms);
  // A form's text in its own case, asked of the form once a page: the
  // primary form is most often in a cell too.
  Zent::CUnicodeString formText(IForm* form);

  Zent::CPtr<CLexeme> m_lexeme;
  bool m_shortView;
  const CVParadigmRecord* m_record;
  Zent::CArray<CInternalFormArray> m_forms;
  Zent::CArray<BYTE> m_fetched;
  // The forms asked for their texts (held, so that no other form takes the
  // place of one that went) and the texts.
  Zent::CArray<Zent::CPtr<IForm> > m_textForms;
  Zent::CArray<Zent::CUnicodeString> m_texts;
};

}  // namespace Morphology

#endif
