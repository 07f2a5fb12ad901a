// Spelling suggestions for one word: the collection of proposed texts with
// their weights (smaller is better), and the generator that proposes texts
// by seven strategies in a fixed order (splitting, hyphens, punctuation,
// the fuzzy dictionary search, line-break hyphens), keeping only candidates
// that the morphology finds in the letter case they are written in.
#ifndef MORPHOLOGY_SUGGESTGENERATOR_H
#define MORPHOLOGY_SUGGESTGENERATOR_H

#include "FastArray.h"
#include "FuzzyCompareFilter.h"
#include "HashTable.h"
#include "InternalForm.h"
#include "LanguageData.h"
#include "Map.h"
#include "WordBuffers.h"

namespace Morphology {

// Request flags: each bit turns a strategy off.
enum SuggestFlags {
  SF_NoFuzzy = 1,
  SF_NoSplit = 2,
  SF_NoHyphenToSpace = 4,
  SF_NoPunctuation = 8,
  SF_NoHyphens = 16,
  SF_NoSeparatorSplit = 32,  // also reads candidates with the prefix analysis
  SF_NoCarry = 64,
  SF_NoHyphenToDash = 128
};

enum { SuggestMaxWordLength = 80, SuggestMaxFuzzyLength = 63 };

struct CWideWordHash {
  static unsigned int Hash(const CWideWord& word) { return Zent::HashKey(word.GetText(), word.GetTextLength()); }
  static bool Equal(const CWideWord& a, const CWideWord& b) { return a == b; }
};

class CSuggestVariants {
 public:
  explicit CSuggestVariants(int maximum);

  // weight = 100 x (level + 1) + (100 - score), the score taken within 0 to 100.
  void AddVariant(const CWideWord& text, int level, int score);
  // A present text keeps the smaller weight.
  void addVariant(const CWideWord& text, int weight);
  // Ascending weight, then ascending text; at most the maximum count.
  void GetResult(CStringArray& texts, Zent::CArray<int>& weights) const;

  int GetCount() const { return m_weights.GetCount(); }
  int GetMaximum() const { return m_maximum; }

 private:
  int m_maximum;
  Zent::CMap<CWideWord, int, CWideWordHash> m_weights;
};

class CSuggestGenerator {
 public:
  CSuggestGenerator(CLanguageData* processor, const CWideWord& word, DWORD flags, CSuggestVariants* variants);

  void Generate();
  const CWideWord& GetWord() const { return m_word; }
  int GetNativeCaseType() const { return m_nativeCaseType; }
  const Zent::CFastArray<int, 1>& GetCarryPositions() const { return m_carryPositions; }

  // The whole-word fuzzy search of a lower-case pattern.
  void findFuzzyForms(const CDictWord& pattern, CFuzzyFormArray& output);

 private:
  bool checkWord(const CWideWord& text, int& score);
  void generateSplitVariants();
  void generateHyphenSeparatorVariants(const wchar_t* separator);
  void generateHyphenVariants();
  void generatePunctuationVariants();
  void generateFuzzyVariants();
  void generateCarryVariants();
  int findSeparatorPosition() const;
  void addFormVariants(CInternalForm* form, int distance);
  Zent::CPtr<CInternalForm> createNumberForm(const CWideWord& text, int& skipped) const;
  void combineNumberResults(const CWideWord& left, const CWideWord& right, const CFuzzyFormArray& first,
                            const CFuzzyFormArray& second, wchar_t separator);
  void combineFuzzyResults(const CFuzzyFormArray& first, const CFuzzyFormArray& second, wchar_t separator);
  void addDoubleFormVariant(CInternalForm* first, CInternalForm* second, int distance, wchar_t separator);
  bool full() const { return m_variants->GetCount() > m_variants->GetMaximum(); }

  Zent::CPtr<CLanguageData> m_processor;
  CWideWord m_word;
  bool m_enableSplit;
  bool m_enableHyphens;
  bool m_enableHyphenToDash;
  bool m_enableHyphenToSpace;
  bool m_enableFuzzy;
  bool m_enablePunctuation;
  bool m_enableSeparatorSplit;
  bool m_enableCarry;
  CSuggestVariants* m_variants;
  int m_nativeCaseType;
  Zent::CFastArray<int, 1> m_carryPositions;
};

// The processor's suggestion operation behind its interface.
void SuggestWords(CLanguageData& processor, const wchar_t* word, DWORD flags, int maximum, CStringArray& texts,
                  Zent::CArray<int>& weights);

}  // namespace Morphology

#endif
