// The whole-word fuzzy search of a processor's dictionaries: a bit-parallel
// matcher of a pattern within at most three substitutions, insertions,
// deletions or swaps of neighbours (each counting 1), carried down each stem
// section's trie and on through the inflexion section, so that a stem and
// its ending are matched as one text; every word within the pattern's error
// limit gives its dictionary forms with the distance.
#ifndef MORPHOLOGY_FUZZYCOMPAREFILTER_H
#define MORPHOLOGY_FUZZYCOMPAREFILTER_H

#include <deque>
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
  bool Step(const CFuzzyComparePattern& pattern, DWORD symbol) { return StepFrom(*this, pattern, symbol); }
  // This state becomes from's stepped with the symbol (from may be this
  // state). After a false step the state is not to be read: a symbol that
  // stands nowhere in the pattern leaves alive only what the levels below
  // the limit carry, so with all of them dead the step ends before it writes.
  bool StepFrom(const CFuzzyMatchState& from, const CFuzzyComparePattern& pattern, DWORD symbol) {
    ULONGLONG mask = pattern.GetMask(symbol);
    int limit = pattern.GetMaxErrors();
    if (mask == 0) {
      ULONGLONG below = 0;
      for (int i = 0; i < limit; ++i) below |= from.r[i];
      if (below == 0) return false;
    }
    return stepFrom(from, mask, limit);
  }
  // The errors of the whole text read against the whole pattern; -1 when
  // more than the pattern allows.
  int Distance(const CFuzzyComparePattern& pattern) const;

 private:
  // The step itself, once the symbol's mask is known.
  bool stepFrom(const CFuzzyMatchState& from, ULONGLONG mask, int limit);
};

// The steps of the arcs below one state: what a step takes from the state
// is worked out once for all of them, and the symbol only picks its mask.
// Levels above the pattern's limit are never stepped: they stay the start's.
class CFuzzyMatchSteps {
  static_assert(FuzzyLevels == 4, "the steps are written out for four levels");

 public:
  CFuzzyMatchSteps(const CFuzzyMatchState& parent, const CFuzzyComparePattern& pattern) : m_pattern(pattern) {
    int limit = pattern.GetMaxErrors();
    ULONGLONG skipped = 0, before = 0, swapBefore = 0, below = 0;
    for (int i = 0; i < FuzzyLevels; ++i) {
      if (i > limit) {
        m_skipped[i] = m_swapped[i] = m_shifted[i] = m_live[i] = 0;
        m_kept[i] = parent.r[i];
        continue;
      }
      ULONGLONG old = parent.r[i];
      skipped = (skipped | old) << 1;
      m_skipped[i] = skipped;
      m_kept[i] = before | (before << 1);
      m_swapped[i] = swapBefore;
      m_shifted[i] = old << 2;
      m_live[i] = ~0ull;
      if (i < limit) below |= old;
      before = old;
      swapBefore = parent.t[i];
    }
    m_strangersDie = below == 0;
  }
  // The child becomes the parent stepped with the symbol; after a false
  // step it is not to be read.
  bool Step(CFuzzyMatchState& child, DWORD symbol) const {
    ULONGLONG mask = m_pattern.GetMask(symbol);
    // Most arcs end here: the test stays small enough to go inline.
    if (mask == 0 && m_strangersDie) return false;
    return stepWith(child, mask);
  }

 private:
  // The rest of the step, for a symbol of the pattern or a live state.
  bool stepWith(CFuzzyMatchState& child, ULONGLONG mask) const;

  const CFuzzyComparePattern& m_pattern;
  // A symbol of no pattern position carries on only what the levels below
  // the limit hold: with all of them dead it kills the state.
  bool m_strangersDie;
  ULONGLONG m_skipped[FuzzyLevels], m_kept[FuzzyLevels], m_swapped[FuzzyLevels], m_shifted[FuzzyLevels],
      m_live[FuzzyLevels];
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
  static Key keyOf(const CFuzzyMatchState& state);
  static size_t hashOf(const Key& key);
  // Where the key stands in the slots, or the free slot it would take.
  size_t probe(const Key& key) const;
  void grow();
  // Open addressing, every stem leaf asks: a slot holds one more than the
  // index of its key, 0 when free, and the slots are at most half taken.
  std::vector<Key> m_keys;
  std::deque<Endings> m_endings;
  std::vector<unsigned> m_slots;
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
  bool StepFrom(const CFuzzyCompareFilter& parent, WORD symbol) {
    return m_state.StepFrom(parent.m_state, *m_pattern, symbol);
  }
  // The arcs below one filter.
  class CArcSteps {
   public:
    explicit CArcSteps(const CFuzzyCompareFilter& parent) : m_steps(parent.m_state, *parent.m_pattern) {}
    bool Step(CFuzzyCompareFilter& arc, WORD symbol) const { return m_steps.Step(arc.m_state, symbol); }

   private:
    CFuzzyMatchSteps m_steps;
  };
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
