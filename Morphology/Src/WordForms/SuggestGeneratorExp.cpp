/*
 * Suggests readings of one or two words for typed text, using a graph whose nodes are text
 * positions and whose arcs are dictionary words covering the stretch between two of them. Arcs are
 * built forwards from position 0, pruned backwards from the end, and then joined into texts with
 * summed costs. Building is steered by m_active, the positions reached so far, and m_states, the
 * best errors and cost at each, which together limit what is searched next.
 */
#include "SuggestGeneratorExp.h"

#include "Assert.h"
#include "FuzzyPrefixChecker.h"
#include "PtrOwner.h"
#include "QuickSort.h"
#include "TemplateFormAnalysis.h"

namespace Morphology {

namespace {

// Costs of what stands between the two words.
enum {
  // Each is added on top of the first word's own edit cost and counts against SuggestExpMaxCost.
  BlankCost = 60,
  JoinedCost = 30,
  DashBlankCost = 75,
  LineBreakCost = 25,
  SpacedDashCost = 60,
  PunctuatorCost = 60
};

const wchar_t kDashes[] = {L'-', 0x2013, 0x2014, L'_', 0};
const wchar_t kPunctuators[] = L".,:;!?'";
const wchar_t kLineBreakMark[] = {0x00AC, 0};
const wchar_t kSpacedDash[] = {L' ', 0x2013, L' ', 0};

bool isOneOf(wchar_t c, const wchar_t* set) {
  for (; *set; ++set)
    if (*set == c) return true;
  return false;
}

struct CReadingsByText {
  template <class R>
  static int Compare(const R& a, const R& b) {
    return a.text.Compare(b.text);
  }
};

// The text settles equal costs, so the order does not depend on how the sort treats ties.
struct CReadingsByCost {
  template <class R>
  static int Compare(const R& a, const R& b) {
    if (a.cost != b.cost) return a.cost < b.cost ? -1 : 1;
    return a.text.Compare(b.text);
  }
};

}  // namespace

CSuggestGeneratorExp::CSuggestGeneratorExp(CLanguageData& processor, const CWideWord& text, DWORD flags,
                                           Zent::CArray<CSuggestResult>& result)
    : m_processor(&processor),
      m_flags(flags),
      m_word(text),
      m_graph(0, text.GetTextLength()),
      m_active(0),
      m_result(&result) {
  // m_states has one entry and m_active one bit for each position, so longer text would run past
  // them.
  ZENT_ASSERT(text.GetTextLength() <= SuggestExpMaxLength);
  m_language[0] = processor.GetLanguageId();
}

CSuggestGeneratorExp::~CSuggestGeneratorExp() {}

// The strict pass comes second: it drops the joined and composite-part arcs that the build and the
// first pass let through, and works out the allowances again without them.
void CSuggestGeneratorExp::Generate(int maximum) {
  if (length() == 0) return;  // nothing typed, nothing to suggest
  buildGld();
  prune(false);
  prune(true);
  generateVariants(maximum);
}

void CSuggestGeneratorExp::buildGld() {
  m_graph.Clear();
  for (int i = 0; i <= SuggestExpMaxLength; ++i) {
    m_states[i].errors = m_states[i].cost = 0;
    m_states[i].plain = false;
  }
  m_active = 1;
  m_states[0].plain = true;
  // Arcs lead forward only, so a position reached while the loop runs is
  // still ahead of it. The end has nothing left to read.
  for (int p = 0; p < length(); ++p) {
    if (!(m_active >> p & 1)) continue;
    const CPositionState& state = m_states[p];
    ZENT_ASSERT(state.errors <= SuggestExpMaxErrors && state.cost <= SuggestExpMaxCost);
    int errorAllowance = SuggestExpMaxErrors - state.errors;
    int costAllowance = SuggestExpMaxCost - state.cost;
    CInternalFormArray forms;
    Zent::CArray<ULONGLONG> masks;
    findArcCandidates(p, errorAllowance, forms, masks);
    CArcs arcs;
    for (int i = 0; i < forms.GetSize(); ++i) getArcs(p, *forms[i], masks[i], errorAllowance, costAllowance, arcs);
    addArcs(arcs);
  }
}

// forms and masks run in parallel: bit n of a mask says that the form may cover n typed
// characters, so an exact body of 3 characters has mask 8.
void CSuggestGeneratorExp::findArcCandidates(int p, int errorAllowance, CInternalFormArray& forms,
                                             Zent::CArray<ULONGLONG>& masks) {
  CWideWord rest(m_word, p);
  CAnalysisWord word(m_processor.Get(), rest.GetText());
  CTemplateFormMorphoAnalyser(word, 0, forms).processPrefixRules();
  for (int i = 0; i < forms.GetSize(); ++i) {
    int n = forms[i]->GetBodyLength();
    // A body of 0 or more than 63 characters gets an empty mask and makes no arc; a shift by 64 or
    // more would be undefined.
    masks.Add(n > 0 && n < 64 ? 1ULL << n : 0);
  }
  CInternalFormArray found;
  Zent::CArray<ULONGLONG> foundMasks;
  FindFuzzyPrefixForms(*m_processor, rest, errorAllowance < 1 ? errorAllowance : 1, found, foundMasks);
  for (int i = 0; i < found.GetSize(); ++i) {
    forms.Add(found[i]);
    masks.Add(foundMasks[i]);
  }
}

void CSuggestGeneratorExp::getArcs(int p, CInternalForm& form, ULONGLONG mask, int errorAllowance,
                                   int costAllowance, CArcs& arcs) {
  if (form.GetProperties() & FormPropertyNoFlagA) return;
  Zent::CArray<CWideWord> bodies;
  form.GetBodyInAllCases(bodies);
  if (form.GetKind() == FormKindCache)
    for (int i = 0; i < bodies.GetSize(); ++i) bodies[i] += L".";
  CWideWord rest(m_word, p);
  // The checkers point into bodies and rest: neither changes from here on.
  Zent::CArray<int> used;
  for (int i = 0; i < bodies.GetSize(); ++i) {
    // A body longer than the checker's table (a 63-character one with its
    // "." added) cannot be weighed, so it makes no arc.
    if (bodies[i].GetTextLength() > CFuzzyInscriptionChecker::MaxLength) continue;
    // The checkers are kept between calls and set up anew for each body. As skipped bodies leave
    // gaps, used leads from a checker's index back to its body.
    if (used.GetSize() == m_checkers.GetSize()) m_checkers.Add(new CFuzzyInscriptionChecker);
    m_checkers[used.GetSize()]->Init(m_language[0], &bodies[i], &rest);
    used.Add(i);
  }
  if (used.GetSize() == 0) return;
  bool compositePart = form.IsCompositePartOnly();
  for (int n = 1; n < 64; ++n) {
    if (!(mask >> n & 1)) continue;
    ZENT_ASSERT(p + n <= length());
    int best = -1;
    CInscriptionCell bestCell = {0, 0, 0, 0, 0, 0};
    for (int c = 0; c < used.GetSize(); ++c) {
      const CInscriptionCell& cell = m_checkers[c]->GetPrefixCost(n);
      if (best < 0 || cell.edits < bestCell.edits ||
          (cell.edits == bestCell.edits && cell.Total() < bestCell.Total())) {
        best = c;
        bestCell = cell;
      }
    }
    // Edits may reach half the covered length, rounded up, unless less is left: 1 for one
    // character, 2 for three or four, 3 for five.
    int limit = (n + 1) / 2 < errorAllowance ? (n + 1) / 2 : errorAllowance;
    if (bestCell.edits > limit || bestCell.Total() > costAllowance) continue;
    CSuggestArc arc;
    arc.form = Zent::CPtr<IForm>(&form);
    arc.text = Zent::CUnicodeString(bodies[used[best]].GetText());
    arc.start = p;
    arc.end = p + n;
    arc.errors = bestCell.edits;
    arc.cost = bestCell.Total();
    arc.joined = false;
    arc.compositePart = compositePart;
    arcs.Add(arc);
  }
}

void CSuggestGeneratorExp::addArcs(const CArcs& arcs) {
  for (int i = 0; i < arcs.GetSize(); ++i) {
    const CSuggestArc& a = arcs[i];
    // getArcs has already held this arc to what its start position leaves, so it goes in without
    // another check. The end needs no state, as no word is read from there.
    if (a.end == length()) {
      CPtrOwner<CSuggestArc> copy(new CSuggestArc(a));
      m_graph.InsertArc(copy.Get());
      copy.Detach();
      continue;
    }
    // A second word must reach the end: no reading has three.
    if (a.start > 0) continue;
    if (!a.compositePart) {
      CSuggestArc blank(a);
      blank.AppendText(L" ", BlankCost);
      insertArcWithinLimits(blank);
    }
    // A joined arc opens its end position to a second word during the build, but the strict pass
    // deletes it, so its text reaches no result.
    if (m_states[0].plain) {
      CSuggestArc joined(a);
      joined.MarkJoined(JoinedCost);
      insertArcWithinLimits(joined);
    }
    if (a.compositePart) continue;
    wchar_t next = m_word[a.end];
    if (isOneOf(next, kDashes)) {
      // All three variants take in the dash and replace it in the text. For "cat-dog" with "cat"
      // at cost 0, position 4 is reached with a blank at 75, the line-break mark at 25 and the
      // spaced dash at 60.
      CSuggestArc variant(a);
      variant.ExtendEnd(1);
      CSuggestArc blank(variant), mark(variant), dash(variant);
      blank.AppendText(L" ", DashBlankCost);
      mark.AppendText(kLineBreakMark, LineBreakCost);
      dash.AppendText(kSpacedDash, SpacedDashCost);
      insertArcWithinLimits(blank);
      insertArcWithinLimits(mark);
      insertArcWithinLimits(dash);
    } else if (isOneOf(next, kPunctuators)) {
      processPunctuator(a);
    }
  }
}

// Keeps the whole run of marks and adds a blank after it: "cat,,dog" goes on from position 5 with
// "cat,, " as the first text.
void CSuggestGeneratorExp::processPunctuator(const CSuggestArc& arc) {
  int run = 0;
  while (arc.end + run < length() && isOneOf(m_word[arc.end + run], kPunctuators)) ++run;
  ZENT_ASSERT(run > 0);
  CSuggestArc variant(arc);
  Zent::CUnicodeString separator(m_word.GetText() + arc.end, run);
  separator += L" ";
  variant.ExtendEnd(run);
  variant.AppendText(separator.GetText(), PunctuatorCost);
  insertArcWithinLimits(variant);
}

void CSuggestGeneratorExp::insertArcWithinLimits(const CSuggestArc& arc) {
  const CPositionState& from = m_states[arc.start];
  int errors = from.errors + arc.errors;
  int cost = from.cost + arc.cost;
  if (errors > SuggestExpMaxErrors || cost > SuggestExpMaxCost) return;
  bool plain = !arc.joined || from.plain;
  // The owner frees the copy if the insertion throws; after Detach it belongs to the graph.
  CPtrOwner<CSuggestArc> copy(new CSuggestArc(arc));
  m_graph.InsertArc(copy.Get());
  copy.Detach();
  CPositionState& to = m_states[arc.end];
  ULONGLONG bit = 1ULL << arc.end;
  if (!(m_active & bit)) {
    m_active |= bit;
    to.errors = errors;
    to.cost = cost;
    to.plain = plain;
    return;
  }
  // The two minimums are kept apart: arcs with 1 error at cost 30 and 0 errors at cost 60 leave 0
  // and 30. The state is thus a lower bound and shuts out no arc that could fit.
  if (errors < to.errors) to.errors = errors;
  if (cost < to.cost) to.cost = cost;
  to.plain = to.plain || plain;
}

// Walks from the end to the start. allowances[q] holds the most errors and the most cost a path
// may have on reaching q and still finish within the limits. Arcs lead forward, so those leaving q
// have been judged before q comes up.
void CSuggestGeneratorExp::prune(bool strict) {
  int last = length();
  CAllowance allowances[SuggestExpMaxLength + 1];
  for (int i = 0; i <= last; ++i) allowances[i].errors = allowances[i].cost = 0;
  allowances[last].errors = SuggestExpMaxErrors;
  allowances[last].cost = SuggestExpMaxCost;
  for (int q = last; q >= 0; --q) {
    // Nothing leads on from here, so the arcs leading in are useless. The strict pass creates such
    // places itself by its deletions at later positions.
    if (q != last && m_graph.GetOutgoingCount(q) == 0) {
      m_graph.DeleteIncomingArcs(q);
      continue;
    }
    const CAllowance& allowance = allowances[q];
    // Deleting an arc may free the node: it is looked up again each time.
    for (int i = 0;;) {
      CSuggestGraph::Node* node = m_graph.GetNode(q);
      if (!node || i >= node->GetIncomingCount()) break;
      CSuggestArc* a = node->GetIncoming(i);
      bool fits = allowance.errors >= a->errors && allowance.cost >= a->cost;
      if (strict && (a->joined || a->compositePart)) fits = false;
      if (!fits) {
        // i stays where it is, since the next arc has taken the deleted one's place.
        m_graph.DeleteArc(a);
        continue;
      }
      CAllowance& before = allowances[a->start];
      if (allowance.errors - a->errors > before.errors) before.errors = allowance.errors - a->errors;
      if (allowance.cost - a->cost > before.cost) before.cost = allowance.cost - a->cost;
      ++i;
    }
  }
}

// Builds texts position by position. Arcs lead forward, so readings[p] is complete when p comes
// up, and it is cut down before being extended. Results are appended to m_result after what it
// already holds.
void CSuggestGeneratorExp::generateVariants(int maximum) {
  ZENT_ASSERT(maximum >= 1);
  int last = length();
  CReadings readings[SuggestExpMaxLength + 1];
  CReading empty = {Zent::CUnicodeString(), 0, 0};
  readings[0].Add(empty);
  for (int p = 0; p <= last; ++p) {
    deleteDuplicates(readings[p], maximum);
    if (p == last) break;
    CSuggestGraph::Node* node = m_graph.GetNode(p);
    for (int k = 0; node && k < node->GetOutgoingCount(); ++k) {
      const CSuggestArc& a = *node->GetOutgoing(k);
      if (a.joined || a.compositePart) continue;
      for (int r = 0; r < readings[p].GetSize(); ++r) {
        const CReading& from = readings[p][r];
        CReading next = {from.text + a.text, from.cost + a.cost, from.errors + a.errors};
        // The state of a position keeps the best errors and the best cost
        // of different arcs, so a path may still exceed either limit.
        if (next.cost <= SuggestExpMaxCost && next.errors <= SuggestExpMaxErrors) readings[a.end].Add(next);
      }
    }
  }
  const CReadings& done = readings[last];
  // Ties may have left more than maximum readings, so the count is limited again here.
  for (int r = 0; r < done.GetSize() && r < maximum; ++r) {
    CSuggestResult result = {done[r].text, done[r].cost};
    m_result->Add(result);
  }
}

// Sorting by text puts equal texts side by side, and the cheapest of each is moved down in place.
// maximum must be at least 1, because the cut reads the entry at maximum - 1.
void CSuggestGeneratorExp::deleteDuplicates(CReadings& readings, int maximum) {
  ZENT_ASSERT(maximum >= 1);
  int count = readings.GetSize();
  if (count == 0) return;
  Zent::QuickSortBy<CReading, CReadingsByText>(readings.GetData(), count);
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    if (kept > 0 && readings[kept - 1].text == readings[i].text) {
      if (readings[i].cost < readings[kept - 1].cost) readings[kept - 1] = readings[i];
      continue;
    }
    if (kept != i) readings[kept] = readings[i];
    ++kept;
  }
  readings.SetSize(kept);
  Zent::QuickSortBy<CReading, CReadingsByCost>(readings.GetData(), kept);
  if (kept <= maximum) return;
  // Readings that cost the same as the last one within the maximum stay too: costs 10, 30, 30, 40
  // with maximum 2 leave three.
  int end = maximum;
  while (end < kept && readings[end].cost == readings[maximum - 1].cost) ++end;
  readings.SetSize(end);
}

}  // namespace Morphology
