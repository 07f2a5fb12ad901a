// Compound-word analysis: a word that no dictionary holds read as a row of
// dictionary forms, written together or joined by separator characters,
// that the composite rules of the model join two neighbours at a time until
// one joined piece covers the whole word. Every such reading is a compound
// form appended to the caller's array.
#ifndef MORPHOLOGY_COMPOUNDANALYSIS_H
#define MORPHOLOGY_COMPOUNDANALYSIS_H

#include "BitSet.h"
#include "CompoundArc.h"
#include "WordAnalysis.h"

namespace Morphology {

typedef Zent::CArray<CGrammarValue> CGrammarValueFilter;

enum {
  // Positions 0 .. L of a word of at most this many characters; longer
  // words are never compounds.
  CompoundWordMaxLength = AnalysisMaxWordLength,
  // Passes over the pending arcs: the first and at most three more.
  CompoundFurtherPasses = 3,
  // The work of one analysis is bounded: pairs of arcs tried under a rule,
  // and joined arcs made. A word that many short pieces can cover stops
  // there with the readings found so far.
  CompoundRuleTestsMax = 1 << 18,
  CompoundJoinedArcsMax = 1 << 13
};

class CCompoundFormMorphoAnalyser {
 public:
  // The word as word analysis sees it; filter: grammar values one of which
  // a reading of the whole word must fit, or null.
  CCompoundFormMorphoAnalyser(const CAnalysisWord& word, const CGrammarValueFilter* filter, DWORD flags,
                              CInternalFormArray& results);
  // Two given forms joined by separator (0: written together).
  CCompoundFormMorphoAnalyser(CLanguageData* processor, CInternalForm* first, CInternalForm* second,
                              DWORD flags, CInternalFormArray& results, DWORD separator);
  // A word made of the pair's two forms with its separator between them.
  CCompoundFormMorphoAnalyser(const CAnalysisWord& word, const CGrammarValueFilter* filter, DWORD flags,
                              const CCompoundPartPair& pair, CInternalFormArray& results);
  // Candidate forms of a first and a second word, joined by one of the
  // joining characters.
  CCompoundFormMorphoAnalyser(CLanguageData* processor, const CInternalFormArray& first,
                              const CInternalFormArray& second, DWORD flags, CInternalFormArray& results,
                              const Zent::CUnicodeString& joining);
  ~CCompoundFormMorphoAnalyser();

  // True when readings were added to the results.
  bool Analyse();

  // For the arcs and the tests.
  const CAnalysisWord& GetWord() const { return m_word; }
  int GetLength() const { return m_length; }
  const CCompositeRuleList& GetRules() const { return m_rules; }
  const CCompoundArcGraph& GetGraph() const { return m_graph; }
  int GetPendingArcCount() const { return m_pendingArcs.GetSize(); }
  int GetPassCount() const { return m_passes; }
  int GetRuleTestCount() const { return m_ruleTests; }
  int GetJoinedArcCount() const { return m_joinedArcs; }
  bool isSeparatorSymbol(int position) const;

 private:
  CCompoundFormMorphoAnalyser(const CCompoundFormMorphoAnalyser&);
  CCompoundFormMorphoAnalyser& operator=(const CCompoundFormMorphoAnalyser&);
  typedef Zent::CFastArray<DWORD, 8> CSymbolList;
  typedef Zent::CBitSet<96> CPositionSet;

  CCompoundFormMorphoAnalyser(const CAnalysisWord& word, CLanguageData* processor, int length,
                              const CGrammarValueFilter* filter, DWORD flags, CInternalFormArray& results,
                              bool prepared);
  const CMorphologicalLanguageModel* model() const { return m_processor ? m_processor->GetModel() : 0; }
  void selectRules(const CSymbolList& symbols);
  void collectSeparators(CSymbolList& symbols);
  void buildArcs();
  void addJointArcs(int position, CInternalFormArray& forms, CPositionSet& reached);
  void addArc(CPositionSet& reached, int start, DWORD before, CInternalForm* form, DWORD after, int end);
  bool check(CCompoundArc& arc);
  void pruneDeadEnds();
  void addArcToGLDOwnership(CCompoundArc* arc);
  void addGivenArc(int start, DWORD before, CInternalForm* form, DWORD after, int end, int textStart);
  void processPendingArcs();
  void processNewPairs();
  void processRules(CCompoundArc* x, CCompoundArc* y);
  bool isRuleAllowedByFilter(const CCompositeRule& rule) const;
  void processResult(CInternalForm* form);
  void pass();
  bool exhausted() const { return m_ruleTests >= CompoundRuleTestsMax || m_joinedArcs >= CompoundJoinedArcsMax; }

  CAnalysisWord m_word;
  int m_length;
  CLanguageData* m_processor;
  CInternalFormArray* m_results;
  const CGrammarValueFilter* m_filter;
  DWORD m_flags;
  CCompositeRuleList m_rules;
  CPositionSet m_separatorPositions;
  CCompoundArcGraph m_graph;
  BYTE m_prepared;
  Zent::CArray<CCompoundArc*> m_pendingArcs;  // owned
  int m_incomingDone[CompoundWordMaxLength + 1];
  int m_outgoingDone[CompoundWordMaxLength + 1];
  int m_passes;
  int m_ruleTests;
  int m_joinedArcs;
};

// The stages a processor gives word analysis and its dictionary forms
// (AnalysisStages.h): the compounds of a word, and those of a form's text
// in its grammar value (the form's components).
void AnalyseWordCompounds(const CAnalysisWord& word, DWORD flags, CInternalFormArray& results);
void AnalyseFormCompounds(CLanguageData& processor, const Zent::CUnicodeString& text, const CGrammarValue& filter,
                          DWORD flags, CInternalFormArray& forms);

}  // namespace Morphology

#endif
