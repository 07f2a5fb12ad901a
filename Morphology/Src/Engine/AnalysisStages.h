// The stages that the analysis hands its recursion to: word analysis asks
// for the compounds of a word (which analyse their parts as words again), a
// dictionary form for the compound readings of its own text, the lexical
// analyser for the forms of a word. The processor that owns the data wires
// them when it is made; data without them finds nothing there.
#ifndef MORPHOLOGY_ANALYSISSTAGES_H
#define MORPHOLOGY_ANALYSISSTAGES_H

#include "LanguageProcessor.h"
#include "MorphoForms.h"
#include "UnicodeString.h"

namespace Morphology {

class CAnalysisWord;
class CGrammarValue;
class CLanguageData;

// The compounds of a word, appended to results.
typedef void (*CCompoundAnalysisFunction)(const CAnalysisWord& word, DWORD flags, CInternalFormArray& results);
// The compound readings of a dictionary form's text in its own grammar
// value, appended to forms.
typedef void (*CCompoundFormsFunction)(CLanguageData& processor, const Zent::CUnicodeString& text,
                                       const CGrammarValue& filter, DWORD flags, CInternalFormArray& forms);
// The forms of a word with flags, appended to forms.
typedef void (*CLexicalFormsFunction)(CLanguageData& processor, const wchar_t* text, DWORD flags,
                                      CFormArray& forms);

// Any of them may be null: nothing is found there.
struct CAnalysisStages {
  CCompoundAnalysisFunction wordCompounds;
  CCompoundFormsFunction formCompounds;
  CLexicalFormsFunction lexicalForms;
};

}  // namespace Morphology

#endif
