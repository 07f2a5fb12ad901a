// The phrase search's fixtures: the forms of a word as the processor's forms
// operation gives them (word analysis with the request flags), installed in
// place of the processor's own while a guard lives, and the toy lexicon with
// a phrase grammar.
#ifndef MORPHOLOGY_TESTS_PHRASEFIXTURE_H
#define MORPHOLOGY_TESTS_PHRASEFIXTURE_H

#include <string>
#include <vector>

#include "LanguageDictionaries.h"
#include "LexiconFixture.h"
#include "TavimoLexicalAnalyser.h"

namespace MorphTest {

// Word analysis of text with flags into forms (emptied first).
void AnalysedForms(Morphology::CLanguageDictionaries& processor, const wchar_t* text, DWORD flags,
                   Morphology::CFormArray& forms);

// Installs AnalysedForms for the analyser; counts and keeps the texts asked.
class AnalysedFormsGuard {
 public:
  AnalysedFormsGuard();
  ~AnalysedFormsGuard();
  static std::vector<std::wstring>& Asked();

 private:
  Morphology::CLexicalFormsFunction m_before;
};

// Cuts the whole text chunk after chunk as the phrase finder does and checks
// that the tokens of each chunk tile it in order, word tokens with forms:
// the chunks read, or -1 with fault set.
int AnalyseAllChunks(Morphology::CLanguageDictionaries* processor, const wchar_t* text, std::string& fault);

}  // namespace MorphTest

#endif
