/*
 * Turns the stems of each search result into lexemes and writes them as lines of text. NestFound
 * drives the work: it picks one of three writers by the format given at construction, and the two
 * paradigm writers collect a lexeme's forms and drop repeats before writing. The primary form
 * leads its paradigm. The file is opened at construction if need be and is not closed here, so
 * finishing it stays with the caller.
 */
#include "AllFormsFilter.h"

#include "Assert.h"
#include "Map.h"
#include "ModelClasses.h"

namespace Morphology {

// Only pointers to the file and the categories are kept, so both must outlive the filter.
CAllFormsFilter::CAllFormsFilter(CUnicodeTextFile* file, CLanguageData* processor, int format,
                                 const Zent::CArray<int>* categories)
    : m_file(file), m_processor(processor), m_format(format), m_categories(categories) {
  ZENT_ASSERT(file != 0 && file->GetMode() == CUnicodeTextFile::WriteMode);
  if (!file->IsOpen()) file->Open();
}

void CAllFormsFilter::NestFound(const CPrefixSearchResult& result) {
  const CMorphologicalLanguageModel& model = *m_processor->GetModel();
  for (int i = 0; i < result.GetStemCount(); ++i) {
    CStem stem = result.GetStem(i);
    // A stem without the primary form is written through the stem that has it.
    if (!CStemGClassesList(model, stem.GetGClass()).GetPrimaryFormGClass()) continue;
    // A stem that belongs to no dictionary part still gives a lexeme, of kind DT_NoPart.
    int kind = stem.GetPart() ? stem.GetPart()->GetKind() : DT_NoPart;
    Zent::CPtr<CDictionaryLexeme> lexeme(new CDictionaryLexeme(m_processor.Get(), stem, kind));
    switch (m_format) {
      case AllFormsWordList: saveLemma(*lexeme); break;
      case AllFormsParadigms: saveParadigm(*lexeme); break;
      case AllFormsParadigmsWithGrammemes: saveParadigmWithGrammarValue(*lexeme); break;
      default: break;
    }
  }
}

void CAllFormsFilter::saveLemma(CLexeme& lexeme) { m_file->WriteLine(lexeme.GetPrimaryFormText(CaseTypeAsStored)); }

// Writes one line per lexeme: the primary text, then the other distinct texts, separated by tabs.
void CAllFormsFilter::saveParadigm(CLexeme& lexeme) {
  CInternalFormArray forms;
  lexeme.GetForms(forms);
  Zent::CMap<Zent::CUnicodeString, int> texts(30);
  // Only the keys matter: the map serves as a set of texts, and the value 0 is never read.
  for (int i = 0; i < forms.GetSize(); ++i) texts.Set(forms[i]->GetText(CaseTypeNative), 0);
  Zent::CUnicodeString primary = lexeme.GetPrimaryForm()->GetText(CaseTypeNative);
  Zent::CUnicodeString line = primary;
  for (int p = texts.GetFirst(); p >= 0; p = texts.GetNext(p)) {
    const Zent::CUnicodeString& text = texts.GetKeyAt(p);
    if (text == primary) continue;
    // An empty primary text puts no tab at the start of the line.
    if (!line.IsEmpty()) line += L'\t';
    line += text;
  }
  ZENT_ASSERT(!line.IsEmpty());
  m_file->WriteLine(line);
}

// Writes one line per pair of text and grammemes, the primary pair first, and ends the paradigm
// with an empty line.
void CAllFormsFilter::saveParadigmWithGrammarValue(CLexeme& lexeme) {
  CInternalFormArray forms;
  lexeme.GetForms(forms);
  // Each distinct (text, grammemes) pair once.
  Zent::CMap<Zent::CUnicodeString, Zent::CUnicodeString> pairs(30);
  for (int i = 0; i < forms.GetSize(); ++i) {
    Zent::CUnicodeString text = forms[i]->GetText(CaseTypeNative);
    Zent::CUnicodeString grammemes = grammarValueText(*forms[i]);
    bool known = false;
    // One text can stand in the map several times with different grammemes, so its entries are
    // walked until one matches.
    for (int p = pairs.GetFirstPosition(text); p >= 0 && !known; p = pairs.findKeyInIndex(text, p))
      known = pairs.GetValueAt(p) == grammemes;
    if (!known) pairs.Add(text, grammemes);
  }
  Zent::CPtr<IForm> primary = lexeme.GetPrimaryForm();
  Zent::CUnicodeString primaryText = primary->GetText(CaseTypeNative);
  Zent::CUnicodeString primaryGrammemes = grammarValueText(*primary);
  m_file->WriteLine(primaryText + L"\t" + primaryGrammemes);
  for (int p = pairs.GetFirst(); p >= 0; p = pairs.GetNext(p)) {
    const Zent::CUnicodeString& text = pairs.GetKeyAt(p);
    const Zent::CUnicodeString& grammemes = pairs.GetValueAt(p);
    // Both halves are compared: another reading spelled like the primary form keeps its own line.
    if (text == primaryText && grammemes == primaryGrammemes) continue;
    Zent::CUnicodeString line = text + L"\t" + grammemes;
    ZENT_ASSERT(!line.IsEmpty());
    m_file->WriteLine(line);
  }
  m_file->WriteLine(Zent::CUnicodeString());
}

// Joins the grammeme names in the order of the categories. A separator is written even beside an
// empty name, so the columns stay aligned: three categories with the middle name empty give
// "a;;c". Without categories the result is empty, and forms then differ by text alone.
Zent::CUnicodeString CAllFormsFilter::grammarValueText(IForm& form) {
  Zent::CUnicodeString text;
  if (!m_categories || m_categories->GetSize() == 0) return text;
  Zent::CPtr<IGrammarValue> value = form.GrammarValue();
  for (int i = 0; i < m_categories->GetSize(); ++i) {
    if (i > 0) text += L";";
    text += value->GetGrammemeName((*m_categories)[i]);
  }
  return text;
}

}  // namespace Morphology
