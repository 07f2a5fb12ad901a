/*
 * Decides whether a piece of the analysed word can stand on either side of a composite rule, and
 * joins two pieces that a rule accepts. FindApplicableRules has to come first: it fills the text
 * that the template test reads, and until then an arc matches no rule. Combine then puts a pair
 * through the full set of tests in MatchesRule and wraps their compound form in a new arc. That
 * arc begins without text or rule indexes, so it needs its own FindApplicableRules before it can
 * be joined further.
 */
#include "CompoundArc.h"

#include "Assert.h"
#include "DoubleForm.h"
#include "LanguageModel.h"
#include "Templates.h"

namespace Morphology {

CCompoundArc::CCompoundArc(int start, DWORD separatorBefore, CInternalForm* form, DWORD separatorAfter, int end)
    : m_start(start),
      m_form(form),
      m_separatorBefore(separatorBefore),
      m_separatorAfter(separatorAfter),
      m_end(end),
      m_firstPartRule(-1),
      m_secondPartRule(-1),
      m_textStart(start) {}

// A rule without separator takes parts written together (or where any
// separator will do) and never a form that must stand apart (0x400); a rule
// with one takes its own character or an unknown one. The second part's
// left side is already settled by the first part's right side when the rule
// has no separator.
bool CCompoundArc::separatorFits(const CCompositeRule& rule, DWORD separator, bool firstPart) {
  DWORD own = rule.GetSeparator();
  if (own == 0) {
    if (m_form->GetProperties() & FormPropertyFlagB) return false;
    return !firstPart || separator == 0 || separator == SeparatorAny;
  }
  // For a rule with '-', a side holding '-', SeparatorSome or SeparatorAny passes and 0 fails.
  return separator == own || separator == SeparatorSome || separator == SeparatorAny;
}

bool CCompoundArc::separatorFitsFirstPart(const CCompositeRule& rule) {
  return separatorFits(rule, m_separatorAfter, true);
}

bool CCompoundArc::separatorFitsSecondPart(const CCompositeRule& rule) {
  return separatorFits(rule, m_separatorBefore, false);
}

bool CCompoundArc::caseTypeFits(int required) {
  if (required == -1) return true;
  // The case info is filled on demand, so this call has to precede GetCaseInfo.
  m_form->ensureCaseInfoInitialized();
  return m_form->GetCaseInfo().GetCaseType() == required;
}

bool CCompoundArc::grammarFits(const CCompositeRule& rule, CompositePart part) const {
  return rule.GetGrammarValuesList(part, m_form->GetGrammarValue());
}

bool CCompoundArc::textFits(const CMorphologicalLanguageModel& model, DWORD templates) const {
  // A piece always covers a character; an empty text fits no template.
  if (m_text.IsEmpty()) return false;
  return IsFormAllowedByTemplate(CGTemplatesList(model, templates), m_text.GetText(), m_text.GetTextLength());
}

bool CCompoundArc::majorPartFits(const CCompositeRule& rule, int part) const {
  // Just the rule's major part is held to the required grammar value; the other part passes
  // untested.
  if (rule.GetMajorPart() != part) return true;
  return m_form->GetGrammarValue().IsCompatible(rule.GetRequiredGrammarValue());
}

// Passing here is needed but not enough for a join: agreement between the parts is tested in
// MatchesRule, where both are known.
bool CCompoundArc::MatchesFirstPart(const CCompositeRule& rule, const CMorphologicalLanguageModel& model) {
  return separatorFitsFirstPart(rule) && caseTypeFits(rule.GetFirstPartCaseType()) &&
         grammarFits(rule, CompositeFirstPart) && textFits(model, rule.GetFirstPartTemplates()) &&
         majorPartFits(rule, 1);
}

bool CCompoundArc::MatchesSecondPart(const CCompositeRule& rule, const CMorphologicalLanguageModel& model) {
  return separatorFitsSecondPart(rule) && caseTypeFits(rule.GetSecondPartCaseType()) &&
         grammarFits(rule, CompositeSecondPart) && textFits(model, rule.GetSecondPartTemplates()) &&
         majorPartFits(rule, 2);
}

bool CCompoundArc::MatchesRule(CCompoundArc& second, const CCompositeRule& rule,
                               const CMorphologicalLanguageModel& model) {
  if (!separatorFitsFirstPart(rule) || !second.separatorFitsSecondPart(rule)) return false;
  if (!caseTypeFits(rule.GetFirstPartCaseType()) || !second.caseTypeFits(rule.GetSecondPartCaseType())) return false;
  if (!grammarFits(rule, CompositeFirstPart) || !second.grammarFits(rule, CompositeSecondPart)) return false;
  if (!textFits(model, rule.GetFirstPartTemplates()) || !second.textFits(model, rule.GetSecondPartTemplates()))
    return false;
  if (!majorPartFits(rule, 1) || !second.majorPartFits(rule, 2)) return false;
  ULONGLONG agreement = rule.GetAgreementCategories();
  if (agreement == 0) return true;
  const CGrammarValue& a = m_form->GetGrammarValue();
  const CGrammarValue& b = second.m_form->GetGrammarValue();
  // Categories the model does not have hold nothing in either value.
  int categories = model.GetMasksTable().GetCategoriesCount();
  // Bit c of the mask stands for category c, so a mask of 5 compares categories 0 and 2. A field
  // that is zero in one value and set in the other counts as disagreement. The bound of 64 keeps
  // the shift within the width of the mask.
  for (int c = 0; c < 64 && c < categories; ++c) {
    if ((agreement >> c & 1) && a.GetField(c) != b.GetField(c)) return false;
  }
  return true;
}

bool CCompoundArc::FindApplicableRules(const CDictWord& word, const CMorphologicalLanguageModel& model,
                                       const CCompositeRuleList& rules, bool endsAtWordEnd) {
  if (!word.IsEmpty()) {
    // The piece lies inside the word: a body that would reach past its end
    // reads only what is there.
    int from = m_textStart < word.GetTextLength() ? m_textStart : word.GetTextLength();
    int length = m_form->GetBodyLength();
    // In a word of 10 characters, a body of 5 that begins at 7 is cut to 3. A text start past the
    // end gives length 0, and the empty text then fits no rule.
    if (length > word.GetTextLength() - from) length = word.GetTextLength() - from;
    m_text.Assign(word.GetText() + from, length);
  } else {
    m_text = CDictWord();
    m_form->GetBodyInDictionaryFormat(m_text);
  }
  for (int i = 0; i < rules.GetSize(); ++i) {
    CCompositeRule rule(model, rules[i]);
    bool firstSettled = true;
    // A side that does not apply or already has its rule counts as settled, and the loop ends once
    // both are. The number stored is the position i in the candidate list, not the model's index
    // rules[i]. A new arc over the whole word has both sides settled at once and comes out false.
    if (!endsAtWordEnd && m_firstPartRule == -1) {
      if (MatchesFirstPart(rule, model))
        m_firstPartRule = i;
      else
        firstSettled = false;
    }
    bool secondSettled = true;
    if (m_start != 0 && m_secondPartRule == -1) {
      if (MatchesSecondPart(rule, model))
        m_secondPartRule = i;
      else
        secondSettled = false;
    }
    if (firstSettled && secondSettled) break;
  }
  return m_firstPartRule != -1 || m_secondPartRule != -1;
}

CCompoundArc* CCompoundArc::Combine(CLanguageData* processor, const CCompositeRule& rule, int ruleIndex,
                                    CCompoundArc& second) {
  if (IsUniversalProcessor(m_form->GetProcessor()) || IsUniversalProcessor(second.m_form->GetProcessor())) return 0;
  if (!MatchesRule(second, rule, *processor->GetModel())) return 0;
  // Holds the compound form until the new arc has taken its own reference.
  Zent::CPtr<CInternalForm> form(new CCompoundForm(processor, m_form.Get(), second.m_form.Get(), ruleIndex));
  // The outer positions and separators carry over and the inner ones drop out: 0..4 and 5..9
  // become 0..9. Positions are not compared here, so the caller has to pass neighbours in word
  // order, and it owns the arc it gets.
  return new CCompoundArc(m_start, m_separatorBefore, form.Get(), second.m_separatorAfter, second.m_end);
}

}  // namespace Morphology
