// Oracles and a small dictionary for the tests of the fuzzy searches and
// the suggestions: the restricted Damerau-Levenshtein (optimal string
// alignment) distance by the textbook table, and a processor over the toy
// lexicon's model whose stem and inflexion sections the system's own
// builder writes, with the word list they stand for.
#ifndef MORPHOLOGY_TESTS_FUZZYTESTUTIL_H
#define MORPHOLOGY_TESTS_FUZZYTESTUTIL_H

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "LexiconFixture.h"
#include "WordFormsFixture.h"

namespace MorphTest {

// Substitutions, insertions, deletions and swaps of neighbours, each 1; a
// swapped pair is not edited again.
int OsaDistance(const std::u16string& a, const std::u16string& b);

struct FuzzyStem {
  std::u16string text;
  uint32_t gClass;  // LG0 {"", s}, LG1 {"", ed, ing, s} or LG2 {""}
  bool selectable = true;  // bit 27 of the stem word
  int caseType = 0;
  int confidence = 0;
};

// The endings of the lexicon's G-classes LG0, LG1 and LG2.
std::vector<std::u16string> FuzzyEndings(uint32_t gClass);

struct FuzzyLexiconOptions {
  bool directInflexions = true;
  // A second inflexion of the text "s" (id 5) in the inflexion section.
  bool doubleS = false;
  // The processor's construction flag (its bonuses come from table B).
  bool built = false;
};

// Core stems in part 3 (and periphery stems in part 5) under the lexicon
// model, with the inflexion section of s, ed, ing, es.
class FuzzyLexicon {
 public:
  FuzzyLexicon(const std::vector<FuzzyStem>& core, const std::vector<FuzzyStem>& periphery = {},
               const FuzzyLexiconOptions& options = FuzzyLexiconOptions());
  Morphology::CLanguageDictionaries& operator*() const { return **m_processor; }
  Morphology::CLanguageDictionaries* Get() const { return m_processor->processor.Get(); }
  // Every stem + ending of a selectable stem: the words the dictionary holds.
  const std::set<std::u16string>& Words() const { return m_words; }

 private:
  ModelWriter m_model;
  std::unique_ptr<SectionProcessor> m_processor;
  std::set<std::u16string> m_words;
};

// A default lexicon: cat, dog, walk, talk, carry, care, card, nato (case 2),
// house (confidence class 0, bonus 100), and a stem "cab" without bit 27.
std::vector<FuzzyStem> DefaultFuzzyStems();

}  // namespace MorphTest

#endif
