// How well a dictionary text A is written by the first characters of a typed
// text B: a weighted edit distance whose costs depend on the letters (the
// same letter, a missing or extra accent, Latin and Cyrillic look-alikes,
// two Russian vowels) and on where in A the edit falls, with letter-case
// mismatches counted apart. Columns (prefixes of B) are computed on demand
// and kept, so longer prefixes of the same B reuse the shorter ones.
#ifndef MORPHOLOGY_FUZZYINSCRIPTIONCHECKER_H
#define MORPHOLOGY_FUZZYINSCRIPTIONCHECKER_H

#include "WinTypes.h"
#include "WordBuffers.h"

namespace Morphology {

// The best alignment of a prefix of A with a prefix of B.
struct CInscriptionCell {
  int cost;
  int edits;  // edit steps that cost something
  int caseMismatches;
  int lastCaseMismatch;  // flag of the last aligned character
  int caseRuns;          // how often the mismatch flag changed
  int casePenalty;       // caseMismatches + (length of B - 1) * caseRuns

  int Total() const { return cost + casePenalty; }
};

// Position classes of an index of A.
enum { InscriptionFirst = 0, InscriptionMiddle = 1, InscriptionLast = 2 };

class CFuzzyInscriptionChecker {
 public:
  enum { MaxLength = 63 };

  CFuzzyInscriptionChecker();
  // The texts are not copied and must outlive the checker; each holds at
  // most MaxLength characters.
  void Init(LANGID language, const CWideWord* a, const CWideWord* b);
  // The whole of A against the first j characters of B (0 <= j <= length
  // of B). Columns after j count as invalid afterwards.
  const CInscriptionCell& GetPrefixCost(int j);

  // The cost of writing b for a at a position of class k: 0 for the same
  // letter in any case.
  int ReplacementCost(wchar_t a, wchar_t b, int k) const;

 private:
  CFuzzyInscriptionChecker(const CFuzzyInscriptionChecker&);
  CFuzzyInscriptionChecker& operator=(const CFuzzyInscriptionChecker&);

  // What the costs look at of one character, worked out once per text.
  struct CLetter {
    wchar_t raw;
    wchar_t lower;
    wchar_t base;  // lower without its optional accent
    int charCase;
  };

  void valuateMinCost(int i, int j);
  int replaceSymbol(const CLetter& a, const CLetter& b, int k) const;
  int positionClass(int x) const;
  const CLetter& letterOfA(int x) const { return x < 0 || x >= m_lengthA ? m_none : m_a[x]; }
  const CLetter& letterOfB(int x) const { return x < 0 || x >= m_lengthB ? m_none : m_b[x]; }
  CLetter letter(wchar_t c) const;
  void updateCase(CInscriptionCell& cell, bool flag, bool first) const;

  LANGID m_language;
  const CWideWord* m_textA;
  const CWideWord* m_textB;
  int m_lengthA;
  int m_lengthB;
  int m_computedColumns;
  CLetter m_a[MaxLength];
  CLetter m_b[MaxLength];
  CLetter m_none;
  CInscriptionCell m_table[MaxLength + 1][MaxLength + 1];  // [column j][row i]
};

}  // namespace Morphology

#endif
