// The fuzzy prefix search: every dictionary word that matches some beginning
// of a text within a small number of errors, allowing at most (symbols read
// + 1) / 2 of them and never more than the search's limit, each form with
// the set of text prefix lengths it matches (bit n: the first n characters).
#ifndef MORPHOLOGY_FUZZYPREFIXCHECKER_H
#define MORPHOLOGY_FUZZYPREFIXCHECKER_H

#include "FuzzySymbolMasks.h"
#include "InternalForm.h"
#include "LanguageData.h"
#include "MorphoDictionary.h"

namespace Morphology {

enum { FuzzyPrefixMaxTextLength = 62, FuzzyPrefixLevels = 4 };

class CFuzzyTextPattern {
 public:
  // The text lower-cased for the language; at most 62 characters.
  CFuzzyTextPattern(LANGID language, const CWideWord& text);

  int GetLength() const { return m_length; }
  ULONGLONG GetMask(WORD symbol) const { return m_masks.Get(symbol); }

 private:
  CFuzzySymbolMasks<WORD> m_masks;
  int m_length;
};

// One error level: A bit n when the symbols read match the first n text
// characters with at most that many errors; T the swap memory; C the
// memory of text characters skipped.
struct CFuzzyPrefixLevel {
  ULONGLONG a, t, c;
};

class CFuzzyPrefixFilter {
 public:
  // k: the error limit, 0 to 3.
  CFuzzyPrefixFilter(CLanguageData* processor, const CFuzzyTextPattern* pattern, int k,
                     CInternalFormArray* forms, Zent::CArray<ULONGLONG>* masks);

  bool Step(WORD symbol) { return StepFrom(*this, symbol); }
  // This filter's matcher becomes the parent's stepped with the symbol
  // (the parent may be this filter).
  bool StepFrom(const CFuzzyPrefixFilter& parent, WORD symbol);
  // The arcs below one filter: each steps from it.
  class CArcSteps {
   public:
    explicit CArcSteps(const CFuzzyPrefixFilter& parent) : m_parent(parent) {}
    bool Step(CFuzzyPrefixFilter& arc, WORD symbol) const { return arc.StepFrom(m_parent, symbol); }

   private:
    const CFuzzyPrefixFilter& m_parent;
  };
  // A stem leaf: on through the inflexions, or the stem alone. Below a
  // stem (the inflexion walk) a leaf is an inflexion.
  void ProcessLeaf(const CPrefixSearchResult& leaf);
  // An inflexion leaf below the stem: each variant one ending.
  void NestFound(const CPrefixSearchResult& inflexion);
  // The prefix lengths matched at the end of the word read, bits 0 to the
  // text's length.
  ULONGLONG GetPrefixMask() const;

 private:
  void finish(const CInflexionTriple& inflexion);

  const CFuzzyTextPattern* m_pattern;
  int m_symbolsRead;
  int m_k;
  CFuzzyPrefixLevel m_levels[FuzzyPrefixLevels];
  CLanguageData* m_processor;
  CInternalFormArray* m_forms;
  Zent::CArray<ULONGLONG>* m_masks;
  const CPrefixSearchResult* m_stem;  // set below a stem
};

// The search over one text: forms of the processor's stem sections (kinds
// 3 to 7 in order) with the prefix mask of each in masks.
void FindFuzzyPrefixForms(CLanguageData& processor, const CWideWord& text, int k, CInternalFormArray& forms,
                          Zent::CArray<ULONGLONG>& masks);

}  // namespace Morphology

#endif
