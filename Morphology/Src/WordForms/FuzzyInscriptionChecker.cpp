/*
 * Aligns two texts through a dynamic-programming table and finds the best way to turn the whole of
 * A into a prefix of B. Init has to come first: it turns both texts into arrays of prepared
 * letters and marks the table as empty. GetPrefixCost then fills the columns it still needs, and
 * valuateMinCost builds each cell from finished neighbours by omission, insertion, replacement or
 * swap. replaceSymbol prices a pair of letters, while updateCase keeps the case penalty, which
 * decides only between alignments with equally many edits.
 */
#include "FuzzyInscriptionChecker.h"

#include "Assert.h"
#include "HashTable.h"
#include "Unicode.h"

namespace Morphology {

namespace {

// Letters that look the same in the Latin and Cyrillic scripts, (Latin,
// Cyrillic), found in either order.
struct CLookAlike {
  wchar_t latin;
  wchar_t cyrillic;
};

struct CLookAlikeHash {
  static unsigned int Hash(const CLookAlike& p) {
    return static_cast<unsigned int>(p.latin) * 32u + static_cast<unsigned int>(p.cyrillic);
  }
  static bool Equal(const CLookAlike& a, const CLookAlike& b) {
    return a.latin == b.latin && a.cyrillic == b.cyrillic;
  }
};

const CLookAlike kLookAlikes[] = {
    {L'a', 0x0430}, {L'A', 0x0410}, {L'o', 0x043E}, {L'O', 0x041E}, {L'e', 0x0435}, {L'E', 0x0415}, {L'y', 0x0443},
    {L'p', 0x0440}, {L'P', 0x0420}, {L'x', 0x0445}, {L'X', 0x0425}, {L'c', 0x0441}, {L'C', 0x0421}, {L'M', 0x041C},
};

// Built while the library loads, before any caller can have installed a
// memory manager of its own.
const Zent::CHashTable<CLookAlike, CLookAlikeHash> lookAlikes(kLookAlikes,
                                                              sizeof kLookAlikes / sizeof kLookAlikes[0]);

bool isLookAlike(wchar_t x, wchar_t y) {
  CLookAlike forward = {x, y}, backward = {y, x};
  return lookAlikes.Has(forward) || lookAlikes.Has(backward);
}

const wchar_t kRussianVowels[] = {0x0430, 0x0435, 0x0451, 0x0438, 0x043E, 0x0443, 0x044B, 0x044D, 0x044E, 0x044F, 0};

bool isRussianVowel(wchar_t c) {
  for (const wchar_t* v = kRussianVowels; *v; ++v)
    if (*v == c) return true;
  return false;
}

// A middle-position cost and its first- and last-position forms.
int byClass(int middle, int k) {
  // Integer division rounds down: a middle cost of 21 becomes 25 at the first position and 31 at
  // the last.
  if (k == InscriptionFirst) return middle * 6 / 5;
  if (k == InscriptionLast) return middle * 3 / 2;
  return middle;
}

int pick(int k, int middle, int first, int last) {
  return k == InscriptionFirst ? first : k == InscriptionLast ? last : middle;
}

// A null or empty mapping leaves the character as it is; of a longer mapping only the first
// character counts.
wchar_t firstOf(const wchar_t* mapped, wchar_t c) { return mapped != 0 && mapped[0] != 0 ? mapped[0] : c; }

}  // namespace

CFuzzyInscriptionChecker::CFuzzyInscriptionChecker()
    : m_language(0), m_textA(0), m_textB(0), m_lengthA(0), m_lengthB(0), m_computedColumns(0) {
  // Stands in for indexes outside either text, so the recurrence can look one letter past an end
  // without a bounds check.
  m_none.raw = m_none.lower = m_none.base = 0;
  m_none.charCase = CharCaseNone;
}

CFuzzyInscriptionChecker::CLetter CFuzzyInscriptionChecker::letter(wchar_t c) const {
  CLetter l;
  l.raw = c;
  l.lower = firstOf(MakeLower(c, m_language, CaseModeInside), c);
  l.base = firstOf(DropOptionalAccent(l.lower, m_language), l.lower);
  // The case tables cover the Basic Multilingual Plane only.
  l.charCase = static_cast<DWORD>(c) > 0xFFFF ? static_cast<int>(CharCaseNone) : GetCharCase(c);
  return l;
}

void CFuzzyInscriptionChecker::Init(LANGID language, const CWideWord* a, const CWideWord* b) {
  ZENT_ASSERT(a != 0 && b != 0 && a->GetTextLength() <= MaxLength && b->GetTextLength() <= MaxLength);
  m_language = language;
  m_textA = a;
  m_textB = b;
  m_lengthA = a->GetTextLength();
  m_lengthB = b->GetTextLength();
  for (int i = 0; i < m_lengthA; ++i) m_a[i] = letter((*a)[i]);
  for (int j = 0; j < m_lengthB; ++j) m_b[j] = letter((*b)[j]);
  m_computedColumns = 0;
}

const CInscriptionCell& CFuzzyInscriptionChecker::GetPrefixCost(int j) {
  ZENT_ASSERT(m_textA != 0 && j >= 0 && j <= m_lengthB);
  if (j >= m_computedColumns) {
    // Columns go left to right and rows upwards because a cell reads its own column one row back
    // and the two columns before it.
    for (int column = m_computedColumns; column <= j; ++column)
      for (int row = 0; row <= m_lengthA; ++row) {
        // The origin has no predecessor, so valuateMinCost would find no candidate for it.
        if (row == 0 && column == 0) {
          CInscriptionCell zero = {0, 0, 0, 0, 0, 0};
          m_table[0][0] = zero;
        } else {
          valuateMinCost(row, column);
        }
      }
  }
  // Asking for a shorter prefix lowers the count, so a later, longer one computes the columns
  // after j again.
  m_computedColumns = j + 1;
  return m_table[j][m_lengthA];
}

int CFuzzyInscriptionChecker::positionClass(int x) const {
  if (x < 0) return InscriptionMiddle;
  // Tested before the last position, so a one-letter A counts as first.
  if (x == 0) return InscriptionFirst;
  if (x == m_lengthA - 1) return InscriptionLast;
  return InscriptionMiddle;
}

void CFuzzyInscriptionChecker::updateCase(CInscriptionCell& cell, bool flag, bool first) const {
  int f = flag ? 1 : 0;
  if (f) ++cell.caseMismatches;
  if (!first && f != cell.lastCaseMismatch) ++cell.caseRuns;
  cell.lastCaseMismatch = f;
  // The weight is the full length of B, even for a short prefix. With five letters, flags 0 1 1 0
  // 0 give 2 + 4 * 2 = 10, but five mismatches in a row give only 5.
  cell.casePenalty = cell.caseMismatches + (m_lengthB - 1) * cell.caseRuns;
}

int CFuzzyInscriptionChecker::ReplacementCost(wchar_t a, wchar_t b, int k) const {
  return replaceSymbol(letter(a), letter(b), k);
}

int CFuzzyInscriptionChecker::replaceSymbol(const CLetter& a, const CLetter& b, int k) const {
  wchar_t l = a.lower, m = b.lower;
  if (l == m) return 0;
  if (a.base == b.base) {
    // Accents are priced by direction: in the middle, é typed as e costs 7, e typed as é 15, and é
    // typed as è 30.
    if (m == a.base) return pick(k, 7, 8, 10);    // B lacks A's accent
    if (l == b.base) return pick(k, 15, 18, 22);  // B has an accent A lacks
    return pick(k, 30, 36, 45);
  }
  // The pairs hold both letter cases, so both the typed and the lower-cased
  // letters are looked up.
  if (isLookAlike(a.raw, b.raw) || isLookAlike(l, m)) return byClass(10, k);
  if (isRussianVowel(l) && isRussianVowel(m)) return byClass(21, k);
  int cost = byClass(42, k);
  ZENT_ASSERT(a.raw != b.raw);
  return cost;
}

void CFuzzyInscriptionChecker::valuateMinCost(int i, int j) {
  CInscriptionCell best = {0, 0, 0, 0, 0, 0};
  bool found = false;
  // Fewest edits first, then the cheaper; the earlier candidate keeps a tie.
  auto offer = [&](const CInscriptionCell& c) {
    // One edit costing 60 therefore beats two edits costing 20 together.
    if (!found || c.edits < best.edits || (c.edits == best.edits && c.Total() < best.Total())) {
      best = c;
      found = true;
    }
  };
  const CLetter& a1 = letterOfA(i - 1);
  const CLetter& b1 = letterOfB(j - 1);
  int k = positionClass(i - 1);
  bool same = a1.lower == b1.lower;

  if (i > 0) {  // a letter of A that B lacks
    CInscriptionCell c = m_table[j][i - 1];
    // Cheaper when the omitted letter equals the last one taken from B, as when a doubled letter
    // is typed once. No letter of B is used up, so the case flags stay as they are.
    c.cost += same ? pick(k, 25, 30, 37) : pick(k, 30, 36, 45);
    ++c.edits;
    offer(c);
  }
  if (j > 0) {  // a letter of B that A lacks
    CInscriptionCell c = m_table[j - 1][i];
    c.cost += same ? pick(k, 14, 16, 21) : pick(k, 40, 48, 60);
    ++c.edits;
    int own = b1.charCase;
    // An extra letter has no partner in A, so its case is judged against its neighbours in B and
    // flagged only if it differs from both.
    bool flag = m_lengthB > 1 && own != letterOfB(j - 2).charCase && own != letterOfB(j).charCase;
    updateCase(c, flag, j - 1 == 0);
    offer(c);
  }
  if (i > 0 && j > 0) {
    CInscriptionCell c = m_table[j - 1][i - 1];
    int cost = replaceSymbol(a1, b1, k);
    c.cost += cost;
    if (cost != 0) ++c.edits;
    updateCase(c, a1.charCase != b1.charCase, j - 1 <= 0);
    offer(c);
  }
  if (i > 1 && j > 1) {
    const CLetter& a2 = letterOfA(i - 2);
    const CLetter& b2 = letterOfB(j - 2);
    // Comparing bases lets a swap also cover accent and case differences; replaceSymbol adds the
    // accent cost below. For "form" typed as "from" the swap is one edit costing 17, against two
    // replacements at 42 each.
    if (a1.base == b2.base && b1.base == a2.base) {
      // A two-letter A is at its start and its end at once: the start wins.
      int c1, c2, extra;
      if (i - 1 == 1) {
        c1 = 0, c2 = 1, extra = 20;
      } else if (i - 1 == m_lengthA - 1) {
        c1 = 1, c2 = 2, extra = 25;
      } else {
        c1 = 1, c2 = 1, extra = 17;
      }
      if (m_lengthB == 2) c1 = 0, c2 = 2;
      CInscriptionCell c = m_table[j - 2][i - 2];
      c.cost += replaceSymbol(a2, b1, c1) + replaceSymbol(a1, b2, c2) + extra;
      ++c.edits;
      // The swap uses up two letters of B, so the flags are updated twice, in B's order, each
      // letter against its crosswise partner.
      updateCase(c, b2.charCase != a1.charCase, j - 1 == 1);
      updateCase(c, b1.charCase != a2.charCase, false);
      offer(c);
    }
  }
  ZENT_ASSERT(found);
  ZENT_ASSERT(best.cost >= 0 && best.edits >= 0 && best.caseMismatches >= 0 && best.caseRuns >= 0 &&
              best.casePenalty >= 0 && (best.cost == 0 || best.edits > 0) &&
              (best.caseMismatches > 0 || (best.casePenalty == 0 && best.caseRuns == 0)));
  m_table[j][i] = best;
}

}  // namespace Morphology
