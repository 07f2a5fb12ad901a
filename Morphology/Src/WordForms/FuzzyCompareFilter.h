// The whole-word fuzzy search of a processor's dictionaries: a bit-parallel
// matcher of a pattern within at most three substitutions, insertions,
// deletions or swaps of neighbours (each counting 1), carried down each stem
// section's trie and on through the inflexion section, so that a stem and
// its ending are matched as one text; every word within the pattern's error
// limit gives its dictionary forms with the distance.
#ifndef MORPHOLOGY_FUZZYCOMPAREFILTER_H
#define MORPHOLOGY_FUZZYCOMPAREFILTER_H

#include <unordered_map>
#include <vector>

#include "FuzzySymbolMasks.h"
#include "InternalForm.h"
#include "LanguageData.h"

namespace Morphology {

enum { FuzzyMaxPatternLength = 63, FuzzyMaxErrors = 3, FuzzyLevels = 4 };

class CFuzzyComparePattern {
 public:
  // 0 to 63 symbols.
  explicit CFuzzyComparePattern(int length);
  // Exactly as many characters as the length.
  void Add(const Zent::CUnicodeString& text);

  int GetLength() const { return m_length; }
  int GetMaxErrors() const { return m_maxErrors; }
  // Bit j + 1 for each position j of the symbol; 0 when it is not there.
  ULONGLONG GetMask(DWORD symbol) const { return m_masks.Get(symbol); }

 private:
  int m_length;
  int m_maxErrors;
  CFuzzySymbolMasks<DWORD> m_masks;
};

// Per error count i: R bit j when the first j pattern symbols are matched by
// the symbols read with at most i errors; T the swap memory of the last step.
struct CFuzzyMatchState {
  ULONGLONG r[FuzzyLevels];
  ULONGLONG t[FuzzyLevels];

  void Init() {
    for (int i = 0; i < FuzzyLevels; ++i) {
      r[i] = 1ull << i;
      t[i] = 0;
    }
  }
  // False when no level up to the pattern's limit is alive.
  bool Step(const CFuzzyComparePattern& pattern, DWORD symbol) {
    ULONGLONG mask = pattern.GetMask(symbol);
    ULONGLONG skipped = 0, before = 0, swapBefore = 0, alive = 0;
    for (int i = 0; i <= pattern.GetMaxErrors(); ++i) {
      ULONGLONG old = r[i], oldSwap = t[i];
      skipped = (skipped | old) << 1;
      t[i] = (old << 2) & mask;
      r[i] = (skipped & mask) | before | (before << 1) | ((mask << 1) & swapBefore);
      alive |= r[i];
      before = old;
      swapBefore = oldSwap;
    }
    return alive != 0;
  }
  // The errors of the whole text read against the whole pattern; -1 when
  // more than the pattern allows.
  int Distance(const CFuzzyComparePattern& pattern) const;
};

// The endings found below a stem depend on nothing but the matcher's state
// after the stem: the inflexion section is walked once for each state, and
// every stem that ends in a state seen before gets that walk's endings, in
// the walk's order.
class CFuzzyInflexionMemo {
 public:
  struct Ending {
    CInflexionTriple inflexion;
    int distance;
  };
  typedef std::vector<Ending> Endings;
  // The endings of a state walked before, or null.
  const Endings* Find(const CFuzzyMatchState& state) const;
  // A new state's list, for its walk to fill.
  Endings& Add(const CFuzzyMatchState& state);

 private:
  struct Key {
    ULONGLONG words[2 * FuzzyLevels];
    bool operator==(const Key& other) const;
  };
  struct Hash {
    size_t operator()(const Key& key) const;
  };
  static Key keyOf(const CFuzzyMatchState& state);
  std::unordered_map<Key, Endings, Hash> m_endings;
};

struct CFuzzyFormMatch {
  Zent::CPtr<CInternalForm> form;
  int distance;
};
typedef Zent::CArray<CFuzzyFormMatch> CFuzzyFormArray;

class CInflexionTrie;

// The matcher of a stem section; below a stem it walks the inflexion
// section (null when there is none).
class CFuzzyCompareFilter {
 public:
  CFuzzyCompareFilter(CLanguageData* processor, const CFuzzyComparePattern* pattern, CFuzzyFormArray* output,
                      CFuzzyInflexionMemo* memo, CInflexionTrie* inflexions);
  bool Step(WORD symbol) { return m_state.Step(*m_pattern, symbol); }
  void ProcessLeaf(const CPrefixSearchResult& stem);

  const CFuzzyMatchState& GetState() const { return m_state; }
  CLanguageData* GetProcessor() const { return m_processor; }
  const CFuzzyComparePattern* GetPattern() const { return m_pattern; }
  // The forms of the stem's variants with an inflexion, at a distance.
  void AddForms(const CPrefixSearchResult& stem, const CInflexionTriple& inflexion, bool checkInflexion,
                int distance) const;

 private:
  CFuzzyMatchState m_state;
  CLanguageData* m_processor;
  const CFuzzyComparePattern* m_pattern;
  CFuzzyFormArray* m_output;
  CFuzzyInflexionMemo* m_memo;
  CInflexionTrie* m_inflexions;
};

// Every form of the processor's stem sections (kinds 3 to 7 in order) within
// the pattern's error limit of the pattern (lower case, 16-bit units),
// appended in the order the walk reaches them.
void FindFuzzyForms(CLanguageData& processor, const WORD* pattern, int length, CFuzzyFormArray& output);

}  // namespace Morphology

#endif
