// Word analysis: every reading of one written word as dictionary forms,
// template forms, compounds or, failing those, numbers and Roman numerals,
// and how well the best reading fits the letter case it was written in.
#ifndef MORPHOLOGY_WORDANALYSIS_H
#define MORPHOLOGY_WORDANALYSIS_H

#include "DictionaryForm.h"
#include "InternalForm.h"
#include "LanguageData.h"
#include "WordBuffers.h"

namespace Morphology {

// The analysis flags, one set for every analyser and its callers.
enum AnalysisFlags {
  AF_WrittenCaseMustFit = 0x1,
  AF_NoTemplates = 0x8,
  AF_Universal = 0x10,
  AF_FromWordAnalysis = 0x20,
  AF_StopAtFirst = 0x40,
  AF_OnlyFlag0Rules = 0x80,
  AF_ExactSymbols = 0x100,
  AF_NoCompounds = 0x200,
  AF_CompositePartOnly = 0x400,
  AF_CompoundsOnly = 0x800,
  AF_PrefixStemsOnly = 0x1000,
  // What the translator asks of the analysis: the written case must fit,
  // no templates, the first analyser with results; then without the case.
  AF_TranslatorFirst = 0x49,
  AF_TranslatorSecond = 0x48
};

enum {
  AnalysisMaxWordLength = 80,
  // Properties of the forms the suggestion generator may drop, and those
  // by which forms are ranked.
  FormPropertiesDropped = 0x204,
  FormPropertiesRanked = 0x143,
  // A word with more compound separators than this is never a compound.
  CompoundSeparatorsMax = 6
};

// The readings of a word as stem + inflexion of the processor's dictionary
// parts and as a whole word of the Universal dictionary; and the prefix
// search, dictionary forms that begin the word.
class CDictionaryFormMorphoAnalyser {
 public:
  CDictionaryFormMorphoAnalyser(const CAnalysisWord& word, CInternalFormArray& results, DWORD flags);

  void Analyse();
  void AnalysePart(int kind);
  void FindPrefixes();

 private:
  void symbolLists(int start, CSymbolVariants& lists) const;
  void findInflexions();
  bool analysePart(int kind);
  bool analyseUniversal();
  bool universalSharesLetters() const;
  bool universalUsable() const;
  bool prefixesInPart(int kind);
  bool formsOfPrefix(const CPrefixSearchResult& result);
  void inflexionsAfter(int position);
  bool universalPrefixes();
  bool addForms(CLanguageData* processor, const CStem& stem, const CInflexionTriple& inflexion);

  const CAnalysisWord* m_word;
  Zent::CPtr<CLanguageData> m_processor;
  Zent::CPtr<CLanguageData> m_universalProcessor;
  CInflexionsByLength m_inflexions;
  DWORD m_flags;
  CInternalFormArray* m_results;
  BYTE m_allowCompositePartOnly;
};

// Runs the analysers over one word in their fixed order; the compounds
// last, through the processor's stages (AnalysisStages.h).
class CLanguageMorphoAnalyser {
 public:
  CLanguageMorphoAnalyser(DWORD flags, const CAnalysisWord& word, CInternalFormArray& results)
      : m_flags(flags), m_word(&word), m_results(&results) {}

  void Analyse();
  // The forms that begin the word; the flags must hold 0x200 and neither
  // 0x800 nor 0x40.
  void GetPrefixes();

 private:
  DWORD m_flags;
  const CAnalysisWord* m_word;
  CInternalFormArray* m_results;
};

// The analysis of one word for the processor, as slot 4 and the suggestion
// generator see it.
void AnalyseWordOf(CLanguageData& processor, const wchar_t* word, CAnalysisResult& result,
                   bool noCompounds, bool dropFilteredForms);

// The forms of a word, as processor slot 5 gives them: none for a word
// longer than the analysis takes.
void GetWordFormsOf(CLanguageData& processor, const wchar_t* word, DWORD flags, CFormArray& forms);

// The properties of the best form, its bonus in bonus; 0 and bonus left
// alone without forms.
DWORD getBestFormProperties(CInternalFormArray& forms, int& bonus);
// Drops, last to first, the forms whose letter case does not admit written.
void removeFormsNotMatchingInscription(CInternalFormArray& forms, const wchar_t* written);

}  // namespace Morphology

#endif
