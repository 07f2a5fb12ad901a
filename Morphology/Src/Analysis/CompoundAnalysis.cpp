/*
 * Reads a word as a compound by joining shorter pieces under the model's composite rules. The
 * positions between characters are the vertices of a graph, and each piece is an arc from its
 * start to its end. Pieces come from dictionary lookups or are given to a constructor; Analyse
 * then runs passes that join an arc ending at a vertex with one starting there. A joined arc that
 * covers the whole length becomes a result, and a shorter one waits for the next pass. Rules must
 * be selected before arcs are added, since arcs are checked against that list and refer to it by
 * index.
 */
#include "CompoundAnalysis.h"

#include "Assert.h"
#include "DictionaryForm.h"
#include "DoubleForm.h"
#include "LanguageModel.h"
#include "PtrOwner.h"

// Assertions report the analyser's own source.
#define COMPOUND_ANALYSIS_SOURCE "Morphology/Src/Engine/CompoundFormMorphoAnalyser"

namespace Morphology {

namespace {

const wchar_t kSlash = L'/';

// Accepts null because the constructors compute the length before they check the forms.
int bodyLength(CInternalForm* form) { return form ? form->GetBodyLength() : 0; }

// The analysis word of the two bodies with a '/' between them when joining
// holds one; the empty word otherwise (the arcs then read the bodies).
CAnalysisWord slashedWord(CLanguageData* processor, CInternalForm* first, CInternalForm* second,
                          bool slash) {
  if (!slash || !first || !second) return CAnalysisWord(processor, L"");
  CWideWord a, b;
  first->GetBodyInNativeCase(a);
  second->GetBodyInNativeCase(b);
  // The bodies "and" and "or" give "and/or".
  CWideWord text(a);
  text += L"/";
  text += b.GetText();
  return CAnalysisWord(processor, text.GetText());
}

bool holdsSlash(const Zent::CUnicodeString& joining) {
  for (int i = 0; i < joining.GetLength(); ++i)
    if (joining.GetText()[i] == kSlash) return true;
  return false;
}

// One form stands for its whole list when lengths are computed, so the forms of a list must have
// bodies of equal length.
CInternalForm* firstOf(const CInternalFormArray& forms) { return forms.GetSize() > 0 ? forms[0].Get() : 0; }

}  // namespace

void AnalyseWordCompounds(const CAnalysisWord& word, DWORD flags, CInternalFormArray& results) {
  CCompoundFormMorphoAnalyser(word, 0, flags, results).Analyse();
}

void AnalyseFormCompounds(CLanguageData& processor, const Zent::CUnicodeString& text, const CGrammarValue& filter,
                          DWORD flags, CInternalFormArray& forms) {
  CAnalysisWord word(&processor, text.GetText());
  // The analyser keeps only a pointer to the filter; this local outlives the temporary analyser
  // that uses it.
  CGrammarValueFilter values;
  values.Add(filter);
  CCompoundFormMorphoAnalyser(word, &values, flags, forms).Analyse();
}

// ---------------------------------------------------------------------------
// Construction.

CCompoundFormMorphoAnalyser::CCompoundFormMorphoAnalyser(const CAnalysisWord& word, CLanguageData* processor,
                                                         int length, const CGrammarValueFilter* filter, DWORD flags,
                                                         CInternalFormArray& results, bool prepared)
    : m_word(word),
      m_length(length),
      m_processor(processor),
      m_results(&results),
      m_filter(filter),
      m_flags(flags),
      m_graph(0, length),
      m_prepared(prepared ? 1 : 0),
      m_passes(0),
      m_ruleTests(0),
      m_joinedArcs(0) {
  // These counts say how many arcs at each vertex have already been paired; processNewPairs moves
  // them on.
  for (int i = 0; i <= CompoundWordMaxLength; ++i) m_incomingDone[i] = m_outgoingDone[i] = 0;
}

// Leaves the analyser unprepared: Analyse itself finds the separators, the rules and the arcs.
CCompoundFormMorphoAnalyser::CCompoundFormMorphoAnalyser(const CAnalysisWord& word, const CGrammarValueFilter* filter,
                                                         DWORD flags, CInternalFormArray& results)
    : CCompoundFormMorphoAnalyser(word, word.GetProcessor(), word.GetWord().GetTextLength(), filter, flags, results,
                                  false) {}

// Joins two given forms. The length is that of the two bodies without the separator, so "and" and
// "or" with a '/' have length 5, and the second arc runs from 3 to 5.
CCompoundFormMorphoAnalyser::CCompoundFormMorphoAnalyser(CLanguageData* processor, CInternalForm* first,
                                                         CInternalForm* second, DWORD flags,
                                                         CInternalFormArray& results, DWORD separator)
    : CCompoundFormMorphoAnalyser(slashedWord(processor, first, second, separator == kSlash), processor,
                                  bodyLength(first) + bodyLength(second), 0, flags, results, true) {
  // Leaving here keeps the rule list empty, which makes Analyse return false.
  if (!model() || !first || !second || m_length > CompoundWordMaxLength) return;
  CSymbolList symbols;
  symbols.Add(separator);
  selectRules(symbols);
  int length1 = bodyLength(first);
  addGivenArc(0, 0, first, separator, length1, 0);
  // The analysed text holds the '/' that the extents leave out: the second
  // part's text begins after it.
  addGivenArc(length1, separator, second, 0, m_length, m_word.GetWord().IsEmpty() ? length1 : length1 + 1);
}

// Joins a given pair inside an existing word. Here the first arc takes in the separator: bodies of
// 3 and 4 characters with a separator give arcs 0 to 4 and 4 to 8, and the word must be 8 long.
CCompoundFormMorphoAnalyser::CCompoundFormMorphoAnalyser(const CAnalysisWord& word, const CGrammarValueFilter* filter,
                                                         DWORD flags, const CCompoundPartPair& pair,
                                                         CInternalFormArray& results)
    : CCompoundFormMorphoAnalyser(word, word.GetProcessor(), word.GetWord().GetTextLength(), filter, flags, results,
                                  true) {
  CInternalForm* first = pair.First ? dynamic_cast<CInternalForm*>(pair.First) : 0;
  CInternalForm* second = pair.Second ? dynamic_cast<CInternalForm*>(pair.Second) : 0;
  ZENT_ASSERT_AT(first != 0 && second != 0, "CCompoundFormMorphoAnalyser", COMPOUND_ANALYSIS_SOURCE, 538);
  if (!model() || m_length > CompoundWordMaxLength) return;
  int end1 = bodyLength(first) + (pair.Separator != 0 ? 1 : 0);
  CSymbolList symbols;
  // Rules without a separator are tried as well as those with the pair's own.
  symbols.Add(0);
  symbols.Add(pair.Separator);
  selectRules(symbols);
  int end2 = end1 + bodyLength(second);
  ZENT_ASSERT_AT(end2 == m_length, "CCompoundFormMorphoAnalyser", COMPOUND_ANALYSIS_SOURCE, 538);
  addGivenArc(0, 0, first, pair.Separator, end1, 0);
  addGivenArc(end1, pair.Separator, second, 0, end2, end1);
}

// Joins two lists of readings, one arc per reading, so that the passes try each first part with
// each second part.
CCompoundFormMorphoAnalyser::CCompoundFormMorphoAnalyser(CLanguageData* processor,
                                                         const CInternalFormArray& first,
                                                         const CInternalFormArray& second, DWORD flags,
                                                         CInternalFormArray& results,
                                                         const Zent::CUnicodeString& joining)
    : CCompoundFormMorphoAnalyser(slashedWord(processor, firstOf(first), firstOf(second), holdsSlash(joining)),
                                  processor, bodyLength(firstOf(first)) + bodyLength(firstOf(second)), 0, flags,
                                  results, true) {
  if (!model() || first.GetSize() == 0 || second.GetSize() == 0 || m_length > CompoundWordMaxLength) return;
  CSymbolList symbols;
  // Each character is one separator a rule may have. An empty string selects no rules, and Analyse
  // then finds nothing.
  for (int i = 0; i < joining.GetLength(); ++i) symbols.Add(static_cast<DWORD>(joining.GetText()[i]));
  selectRules(symbols);
  int length1 = bodyLength(firstOf(first));
  // In "and/or" the second body starts at character 4 although its arc starts at 3.
  int textStart = m_word.GetWord().IsEmpty() ? length1 : length1 + 1;
  // Forms of other languages join only as the Universal language's, and
  // those are never joined: they stay out.
  for (int i = 0; i < first.GetSize(); ++i) {
    CLanguageData* p = first[i]->GetProcessor();
    if (p != m_processor && !IsUniversalProcessor(p)) continue;
    addGivenArc(0, 0, first[i].Get(), SeparatorSome, length1, 0);
  }
  for (int i = 0; i < second.GetSize(); ++i) {
    CLanguageData* p = second[i]->GetProcessor();
    if (p != m_processor && !IsUniversalProcessor(p)) continue;
    addGivenArc(length1, SeparatorSome, second[i].Get(), 0, m_length, textStart);
  }
}

// Arcs left here were joined but never entered the graph, so no one else deletes them. Slots
// already handed over are null.
CCompoundFormMorphoAnalyser::~CCompoundFormMorphoAnalyser() {
  for (int i = 0; i < m_pendingArcs.GetSize(); ++i) delete m_pendingArcs[i];
}

// ---------------------------------------------------------------------------
// Rules and separators.

void CCompoundFormMorphoAnalyser::selectRules(const CSymbolList& symbols) {
  Zent::CArray<int> all;
  model()->GetAllCompositeRules(all);
  bool any = false;
  // SeparatorSome among the symbols keeps every rule, whatever its separator.
  for (int i = 0; i < symbols.GetSize(); ++i) any = any || symbols[i] == SeparatorSome;
  if (all.GetSize() > m_rules.GetCapacity()) m_rules.reallocateBuffer(all.GetSize());
  for (int i = 0; i < all.GetSize(); ++i) {
    bool keep = any;
    if (!keep) {
      DWORD separator = CCompositeRule(*model(), all[i]).GetSeparator();
      for (int s = 0; s < symbols.GetSize() && !keep; ++s) keep = symbols[s] == separator;
    }
    // The model's order is kept, and the index in this list is the number that arcs and
    // processRules use for a rule.
    if (keep) m_rules.Add(all[i]);
  }
}

// Records where separators stand and which ones occur. A repeated symbol does no harm, as
// selectRules adds a rule once.
void CCompoundFormMorphoAnalyser::collectSeparators(CSymbolList& symbols) {
  symbols.Add(0);
  // A separator needs a character on each side, so a word of 5 is searched at positions 1 to 3.
  if (m_length < 3) return;
  const CDictWord& word = m_word.GetWord();
  for (int p = 1; p <= m_length - 2; ++p) {
    if (!model()->IsCompoundSeparator(word[p])) continue;
    m_separatorPositions.Include(p);
    symbols.Add(word[p]);
  }
}

// The word's end may be asked about; it is never in the set, so the answer there is false.
bool CCompoundFormMorphoAnalyser::isSeparatorSymbol(int position) const {
  ZENT_ASSERT_AT(position >= 0 && position <= m_length, "isSeparatorSymbol", COMPOUND_ANALYSIS_SOURCE, 67);
  return m_separatorPositions.Has(position);
}

// ---------------------------------------------------------------------------
// The dictionary arcs.

void CCompoundFormMorphoAnalyser::buildArcs() {
  // Positions where a piece may start. Every arc ends after its start, so positions added during
  // the sweep still lie ahead of it and are visited in the same loop.
  CPositionSet reached;
  reached.Include(0);
  DWORD prefixFlags = (m_flags & ~static_cast<DWORD>(0xE40)) | AF_NoCompounds | AF_CompositePartOnly;
  for (int p = 0; p != -1;) {
    // From position 0 one character less, so that no piece covers the word.
    CAnalysisWord tail = m_word.Mid(p, m_length - (p > 1 ? p : 1));
    CInternalFormArray found;
    CLanguageMorphoAnalyser(prefixFlags, tail, found).GetPrefixes();
    addJointArcs(p, found, reached);
    p = reached.FindNextElement(p);
    if (p > CompoundWordMaxLength) p = -1;
  }
  // Some arcs went in unchecked, so the graph is ready only after this.
  pruneDeadEnds();
}

// Gives each found piece an arc to its end and, when a separator follows, a second arc that
// includes it. In "tea-time" the piece "tea" gives 0 to 3 and 0 to 4, and "time" starts at 4 with
// '-' as the symbol before it.
void CCompoundFormMorphoAnalyser::addJointArcs(int position, CInternalFormArray& forms, CPositionSet& reached) {
  const CDictWord& word = m_word.GetWord();
  for (int i = 0; i < forms.GetSize(); ++i) {
    CInternalForm* form = forms[i].Get();
    int end = position + form->GetBodyLength();
    // A piece covers at least one character of the word and no more than
    // the rest of it.
    if (end <= position || end > m_length) continue;
    // The character at end exists only inside the word; 0 stands for none.
    DWORD next = end < m_length ? word[end] : 0;
    DWORD before = position > 0 && isSeparatorSymbol(position - 1) ? word[position - 1] : 0;
    addArc(reached, position, before, form, 0, end);
    if (isSeparatorSymbol(end)) {
      ZENT_ASSERT_AT(next != 0, "addJointArcs", COMPOUND_ANALYSIS_SOURCE, 126);
      // The same piece taking in the separator after it.
      addArc(reached, position, before, form, next, end + 1);
    }
  }
}

// The last argument tells the arc whether it touches the end of the word.
bool CCompoundFormMorphoAnalyser::check(CCompoundArc& arc) {
  return arc.FindApplicableRules(m_word.GetWord(), *model(), m_rules, arc.GetEnd() >= m_length);
}

// The first arc to a new end is checked at once, because only a usable piece may open a position
// for further lookups. Later arcs to that end are stored as they are and wait for pruneDeadEnds.
void CCompoundFormMorphoAnalyser::addArc(CPositionSet& reached, int start, DWORD before, CInternalForm* form,
                                         DWORD after, int end) {
  CPtrOwner<CCompoundArc> arc(new CCompoundArc(start, before, form, after, end));
  // An arc to a position already reached is checked with the pruning.
  if (!reached.Has(end)) {
    if (!check(*arc)) return;
    reached.Include(end);
  }
  m_graph.InsertArc(arc.Get());
  // The graph owns the arc from here; on the early return above, the owner deletes it.
  arc.Detach();
}

// Works from right to left: a vertex with no way onward loses its incoming arcs, which may empty
// vertices further left that are still to come. One sweep is therefore enough. The end of the word
// is left out, since arcs may stop there.
void CCompoundFormMorphoAnalyser::pruneDeadEnds() {
  for (int v = m_length - 1; v >= 0; --v) {
    // Deleting arc i moves only the arcs after it, which are done.
    for (int i = m_graph.GetOutgoingCount(v) - 1; i >= 0; --i) {
      CCompoundArc* arc = m_graph.GetNode(v)->GetOutgoing(i);
      // An arc with a rule for either part has already passed its check.
      if (arc->GetFirstPartRule() != -1 || arc->GetSecondPartRule() != -1) continue;
      if (!check(*arc)) m_graph.DeleteArc(arc);
    }
    if (m_graph.GetOutgoingCount(v) == 0) m_graph.DeleteIncomingArcs(v);
  }
}

// Takes over the arc in every case: one that no selected rule fits is deleted, the others pass to
// the graph.
void CCompoundFormMorphoAnalyser::addArcToGLDOwnership(CCompoundArc* arc) {
  ZENT_ASSERT_AT(arc != 0, "addArcToGLDOwnership", COMPOUND_ANALYSIS_SOURCE, 245);
  CPtrOwner<CCompoundArc> owner(arc);
  if (!check(*arc)) return;
  m_graph.InsertArc(arc);
  owner.Detach();
}

// start and end are places in the graph, textStart the place in the analysed text; they differ
// when the text holds a '/' that the lengths leave out.
void CCompoundFormMorphoAnalyser::addGivenArc(int start, DWORD before, CInternalForm* form, DWORD after, int end,
                                              int textStart) {
  // A given form with an empty body covers nothing.
  if (end <= start) return;
  CCompoundArc* arc = new CCompoundArc(start, before, form, after, end);
  arc->SetTextStart(textStart);
  addArcToGLDOwnership(arc);
}

// ---------------------------------------------------------------------------
// Joining.

bool CCompoundFormMorphoAnalyser::Analyse() {
  if (m_length < 2 || m_length > CompoundWordMaxLength) return false;
  int before = m_results->GetSize();
  if (!model()) return false;
  if (!m_prepared) {
    // The separators come first because the rules are chosen by them, and buildArcs needs both.
    CSymbolList symbols;
    collectSeparators(symbols);
    selectRules(symbols);
  }
  if (m_rules.GetSize() == 0) return false;
  if (!m_prepared) {
    buildArcs();
    // A second call must not insert the dictionary arcs again.
    m_prepared = 1;
  }
  pass();
  // One pass joins two arcs, so longer chains need more. With pieces 0 to 3, 3 to 6 and 6 to 10,
  // the first pass can make 0 to 6 and the second joins that with 6 to 10.
  for (int i = 0; i < CompoundFurtherPasses; ++i) {
    if ((m_flags & AF_StopAtFirst) && m_results->GetSize() > 0) break;
    // Without waiting arcs the graph would not change, and another pass would have no new pairs.
    if (m_pendingArcs.GetSize() == 0 || exhausted()) break;
    pass();
  }
  return m_results->GetSize() > before;
}

void CCompoundFormMorphoAnalyser::pass() {
  ++m_passes;
  // The waiting arcs must be in the graph before pairs are formed, or this pass would not see
  // them.
  processPendingArcs();
  processNewPairs();
}

void CCompoundFormMorphoAnalyser::processPendingArcs() {
  for (int i = 0; i < m_pendingArcs.GetSize(); ++i) {
    CCompoundArc* arc = m_pendingArcs[i];
    // The slot is cleared before the call takes over the arc, so the destructor cannot delete it
    // twice.
    m_pendingArcs[i] = 0;
    addArcToGLDOwnership(arc);
  }
  m_pendingArcs.RemoveAll();
}

// Tries each pair at a vertex once over all passes. If 2 incoming and 3 outgoing arcs were done
// and there are now 4 and 5, the first loop takes 4 x 2 pairs and the second 3 x 2: 14 new ones
// beside the 6 old. This relies on arcs being appended and none being deleted once the passes
// begin.
void CCompoundFormMorphoAnalyser::processNewPairs() {
  for (int v = 1; v <= m_length - 1 && !exhausted(); ++v) {
    const CCompoundArcGraph::Node* node = m_graph.GetNode(v);
    int in = node ? node->GetIncomingCount() : 0;
    int out = node ? node->GetOutgoingCount() : 0;
    int i0 = m_incomingDone[v], o0 = m_outgoingDone[v];
    for (int x = 0; x < in && !exhausted(); ++x)
      for (int y = o0; y < out; ++y) processRules(node->GetIncoming(x), node->GetOutgoing(y));
    for (int y = 0; y < o0 && !exhausted(); ++y)
      for (int x = i0; x < in; ++x) processRules(node->GetIncoming(x), node->GetOutgoing(y));
    // The counts read above are still right, because joined arcs go to the waiting list and not
    // into the graph.
    m_incomingDone[v] = in;
    m_outgoingDone[v] = out;
  }
}

void CCompoundFormMorphoAnalyser::processRules(CCompoundArc* x, CCompoundArc* y) {
  ZENT_ASSERT_AT(x != 0 && y != 0, "processRules", COMPOUND_ANALYSIS_SOURCE, 313);
  ZENT_ASSERT_AT(x->GetEnd() == y->GetStart(), "processRules", COMPOUND_ANALYSIS_SOURCE, 314);
  // The left arc must fit some rule as first part and the right arc some rule as second part.
  if (x->GetFirstPartRule() == -1 || y->GetSecondPartRule() == -1) return;
  bool whole = x->GetStart() == 0 && y->GetEnd() >= m_length;
  // Each arc holds the index of its first fitting rule, so with 2 and 5 the search can start at 5;
  // any earlier rule fails on one side.
  int from = x->GetFirstPartRule() > y->GetSecondPartRule() ? x->GetFirstPartRule() : y->GetSecondPartRule();
  for (int i = from; i < m_rules.GetSize(); ++i) {
    if (exhausted()) return;
    CCompositeRule rule(*model(), m_rules[i]);
    // The filter applies only to a join that covers the whole word. A partial join instead needs a
    // rule that allows its result to be a part again.
    if (whole ? !isRuleAllowedByFilter(rule) : !rule.AllowsSeparatedParts()) continue;
    ++m_ruleTests;
    CPtrOwner<CCompoundArc> z(x->Combine(m_processor, rule, m_rules[i], *y));
    // The rule does not join these two arcs.
    if (z.IsEmpty()) continue;
    if (z->GetEnd() - z->GetStart() >= m_length) {
      // The result array takes its own reference to the form, so the arc can be deleted at the end
      // of this round.
      processResult(z->GetForm());
    } else {
      ++m_joinedArcs;
      m_pendingArcs.Add(z.Get());
      // The waiting list now owns the arc.
      z.Detach();
    }
  }
}

// Without a filter every rule passes; a filter with no values lets none through. Otherwise one
// value must include what the rule requires and, if the rule has a major part, also find a match
// in that part's grammar values.
bool CCompoundFormMorphoAnalyser::isRuleAllowedByFilter(const CCompositeRule& rule) const {
  if (!m_filter) return true;
  CGrammarValue value = rule.GetRequiredGrammarValue();
  for (int i = 0; i < m_filter->GetSize(); ++i) {
    const CGrammarValue& g = (*m_filter)[i];
    if (!g.Includes(value)) continue;
    if (rule.GetMajorPart() == 0 || rule.GetGrammarValuesList(CompositeMajorPart, g)) return true;
  }
  return false;
}

void CCompoundFormMorphoAnalyser::processResult(CInternalForm* form) {
  ZENT_ASSERT_AT(form != 0, "processResult", COMPOUND_ANALYSIS_SOURCE, 300);
  ZENT_ASSERT_AT((form->GetProperties() & FormPropertyTwoPart) != 0, "processResult", COMPOUND_ANALYSIS_SOURCE, 301);
  CCompoundForm* compound = dynamic_cast<CCompoundForm*>(form);
  // Such a form may only serve as part of a longer compound, so it is not reported as a reading of
  // the whole word.
  if (compound && compound->isRuleValuePartOnly()) return;
  m_results->Add(Zent::CPtr<CInternalForm>(form));
}

}  // namespace Morphology
