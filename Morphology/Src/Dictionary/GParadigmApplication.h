// Applying G-paradigms: the forward and reverse interpreters of G-functions
// and the operations that build a stem's forms from its dictionary stem or
// take a form back to candidate dictionary stems.
#ifndef MORPHOLOGY_GPARADIGMAPPLICATION_H
#define MORPHOLOGY_GPARADIGMAPPLICATION_H

#include "Array.h"
#include "GOperators.h"
#include "GParadigmModel.h"
#include "MorphoDictionary.h"

namespace Morphology {

// Runs a G-function forward on text; true when it completed and the text
// is not empty. operands is the rule's operand list id (-1 for none).
bool Apply(const CGFunction& function, CGString& text, DWORD operands, const CGParadigm& paradigm, int extract);
// Runs a reverse G-function from text; false when no candidate survives.
bool ReverseApplyFunction(const CGFunction& function, const CGString& text, DWORD operands,
                          const CGParadigm& paradigm, CGCandidateList& survivors);

CGrammarValue GetGRuleGrammarValue(const CGParadigm& paradigm, int rule);
bool ApplyRule(const CGParadigm& paradigm, int rule, const CGString& stem, const CStemAttributes& attributes,
               CStem& out);
bool BuildAllForms(const CGParadigm& paradigm, const CGString& stem, const CStemAttributes& attributes,
                   Zent::CArray<CStem>& out, int extract);
bool BuildPrimaryForm(const CGParadigm& paradigm, const CGString& stem, int caseType, CStem& out);

struct CReverseCandidate {
  CGString text;
  int rule;
};
void ReverseApply(const CGParadigm& paradigm, const CGString& form, DWORD gClassId,
                  Zent::CArray<CReverseCandidate>& out, int minimumLength);
bool MatchesTemplateStrings(const CGParadigm& paradigm, const WORD* word, int length);
// -1, 0 or 1 by the first differing symbol of at most n, stopping at a 0.
int DoCompareStrings(const WORD* a, const WORD* b, int n);

}  // namespace Morphology

#endif
