// Arcs of compound-word analysis: a form that covers the characters of the
// analysed word from a start to an end position, with the separators on its
// two sides; the tests that admit an arc as a part of a composite rule; and
// the joining of two neighbouring arcs into a compound arc.
#ifndef MORPHOLOGY_COMPOUNDARC_H
#define MORPHOLOGY_COMPOUNDARC_H

#include "FastArray.h"
#include "Gld.h"
#include "InternalForm.h"
#include "ModelClasses.h"

namespace Morphology {

// Separator values of an arc's sides: 0 none (written together), a
// character of the word, or one of these two.
enum : DWORD {
  SeparatorSome = 0xFFFFFFFE,  // some separator whose character is not known
  SeparatorAny = 0xFFFFFFFF    // accepted by every rule
};

// The candidate composite rules of one analysis (indexes into the model's
// rule table), in model order.
typedef Zent::CFastArray<int, 128> CCompositeRuleList;

class CCompoundArc {
 public:
  // Takes a reference to the form.
  CCompoundArc(int start, DWORD separatorBefore, CInternalForm* form, DWORD separatorAfter, int end);

  int GetStart() const { return m_start; }
  int GetEnd() const { return m_end; }
  CInternalForm* GetForm() const { return m_form.Get(); }
  const CDictWord& GetText() const { return m_text; }
  DWORD GetSeparatorBefore() const { return m_separatorBefore; }
  DWORD GetSeparatorAfter() const { return m_separatorAfter; }
  // Indexes into the candidate list of the first rule for which the arc
  // may be the first (second) part; -1 for none or not applicable.
  int GetFirstPartRule() const { return m_firstPartRule; }
  int GetSecondPartRule() const { return m_secondPartRule; }
  // Where the arc's text begins in the analysed word: its start, unless
  // the word holds a separator that the arc's extent does not count.
  void SetTextStart(int position) { m_textStart = position; }

  // Fills the text from word (from the form's dictionary body when word is
  // empty) and finds the first rules of the list for which the arc may be
  // a first and a second part. An arc that ends at the word's end is never
  // a first part, one that starts at 0 never a second. True when the arc
  // can be either.
  bool FindApplicableRules(const CDictWord& word, const CMorphologicalLanguageModel& model,
                           const CCompositeRuleList& rules, bool endsAtWordEnd);

  bool MatchesFirstPart(const CCompositeRule& rule, const CMorphologicalLanguageModel& model);
  bool MatchesSecondPart(const CCompositeRule& rule, const CMorphologicalLanguageModel& model);
  // This arc as the first part and second as the second part of rule.
  bool MatchesRule(CCompoundArc& second, const CCompositeRule& rule, const CMorphologicalLanguageModel& model);

  // The arc of the compound form that rule (ruleIndex in the model) makes
  // of this arc and second, or null when the rule does not join them.
  CCompoundArc* Combine(CLanguageData* processor, const CCompositeRule& rule, int ruleIndex,
                        CCompoundArc& second);

  // The separator and case tests, by themselves for the tests of the rules.
  bool separatorFitsFirstPart(const CCompositeRule& rule);
  bool separatorFitsSecondPart(const CCompositeRule& rule);

 private:
  CCompoundArc(const CCompoundArc&);
  CCompoundArc& operator=(const CCompoundArc&);

  bool caseTypeFits(int required);
  bool grammarFits(const CCompositeRule& rule, CompositePart part) const;
  bool textFits(const CMorphologicalLanguageModel& model, DWORD templates) const;
  bool majorPartFits(const CCompositeRule& rule, int part) const;
  bool separatorFits(const CCompositeRule& rule, DWORD separator, bool firstPart);

  int m_start;
  Zent::CPtr<CInternalForm> m_form;
  CDictWord m_text;
  DWORD m_separatorBefore;
  DWORD m_separatorAfter;
  int m_end;
  int m_firstPartRule;
  int m_secondPartRule;
  int m_textStart;
};

// The arcs of a word by position; the graph owns what is inserted.
typedef CGLD<CCompoundArc> CCompoundArcGraph;

}  // namespace Morphology

#endif
