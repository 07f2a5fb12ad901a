// The phrase search's fixtures: the processor's forms of a word, counted,
// given to the lexical analyser while a guard lives; phrase grammars of noun
// phrases for the toy lexicon; typed text from fuzz input.
#ifndef MORPHOLOGY_TESTS_PHRASEFIXTURE_H
#define MORPHOLOGY_TESTS_PHRASEFIXTURE_H

#include <stdint.h>

#include <string>
#include <vector>

#include "LanguageDictionaries.h"
#include "LexiconFixture.h"
#include "StageSpies.h"
#include "TavimoLexicalAnalyser.h"

namespace MorphTest {

// The processor's forms of text with flags (emptied first).
void AnalysedForms(Morphology::CLanguageData& processor, const wchar_t* text, DWORD flags,
                   Morphology::CFormArray& forms);

// Gives the processor AnalysedForms as the analyser's forms; counts and
// keeps the texts asked.
class AnalysedFormsGuard {
 public:
  explicit AnalysedFormsGuard(Morphology::CLanguageDictionaries* processor);
  static std::vector<std::wstring>& Asked();

 private:
  StageSpies m_spies;
};

// Cuts the whole text chunk after chunk as the phrase finder does and checks
// that the tokens of each chunk tile it in order, word tokens with forms:
// the chunks read, or -1 with fault set.
int AnalyseAllChunks(Morphology::CLanguageDictionaries* processor, const wchar_t* text, std::string& fault);

// The Number category of the toy model (ModelWriter.h) as a category set.
enum : uint64_t { kNumberCategorySet = 1u << 2 };

// A noun head (head kind: 0 lemma, 1 lemma value forms, 2 as written) with
// one rule (direction 0 before, 1 after, 2 either side) over child.
PhraseNodeLayout NounNode(int headKind, int direction, bool required, const PhraseConditionLayout& child);
// A noun child of an alternative kind (0 agreeing, 1 own value, 2 its own
// node's), agreeing in the categories of agreement.
PhraseConditionLayout NounChild(int kind, uint64_t agreement = kNumberCategorySet);
// Gives the lexicon's model a phrase grammar whose nodes are all top-level.
void UsePhraseGrammar(Lexicon& lexicon, const std::vector<PhraseNodeLayout>& nodes);

// One toy lexicon for the process, with "'" and "-" as letters and a grammar
// of noun phrases (an agreeing child on the left, and a node with two
// required rules; neither nested), the word-form services installed: the
// fuzz targets'.
Morphology::CLanguageDictionaries* SharedPhraseLexicon();

// Three input bytes a character: one of frequent when the top bit of the
// third is set, else any code point below U+200000 (surrogates included);
// 0 becomes a blank. Zero-terminated.
std::vector<wchar_t> TypedTextOf(const uint8_t* data, size_t size, const std::wstring& frequent);
// A fuzz target's input as typed text (TypedTextOf), messages silenced for
// the process from the first call on; empty for input of more than maxSize
// bytes, which the target skips.
std::vector<wchar_t> FuzzTypedText(const uint8_t* data, size_t size, size_t maxSize, const std::wstring& frequent);

}  // namespace MorphTest

#endif
