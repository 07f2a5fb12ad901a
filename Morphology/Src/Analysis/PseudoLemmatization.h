// Guessing the lexemes and forms of a word the dictionary does not hold:
// every split into a stem and an inflexion of the model, run back through
// the paradigms of the inflexion's G-classes, kept when the paradigm
// rebuilds the observed stem, without duplicates, ranked.
#ifndef MORPHOLOGY_PSEUDOLEMMATIZATION_H
#define MORPHOLOGY_PSEUDOLEMMATIZATION_H

#include "Lemmatization.h"

namespace Morphology {

struct CLemmaCandidate {
  CLemmaCandidate() : resultIndex(-1), inflexionLength(-1), isRare(0) {}
  int resultIndex;
  int inflexionLength;
  BYTE isRare;
  Zent::CArray<CStem> stems;
};

class CPseudoLemmatization {
 public:
  // A model in the simple format cannot guess.
  CPseudoLemmatization(CLanguageData* processor, DWORD flags);

  void GetLexemes(const CWideWord& word, CLexemeArray& lexemes, int kind);
  void GetForms(const CWideWord& word, CFormArray& forms, int kind);
  // The lexeme of a guessed form; null when no reverse result rebuilds it.
  Zent::CPtr<CDictionaryLexeme> Process(const CStem& stem, const CInflexionTriple& inflexion, int resultIndex,
                                        int kind);

  // Only guesses whose primary stem is the whole word.
  void SetStemIsWord(bool on) { m_stemIsWord = on ? 1 : 0; }
  const Zent::CArray<CLemmaCandidate>& GetCandidates() const { return m_candidates; }

 private:
  CPseudoLemmatization(const CPseudoLemmatization&) = delete;
  CPseudoLemmatization& operator=(const CPseudoLemmatization&) = delete;

  void buildCandidates(const CWideWord& word);
  void addParadigmCandidates(const CInflexionTriple& inflexion, int length, const CGParadigm& paradigm, DWORD gClass);
  bool createCandidateStems(const CGParadigm& paradigm, const CReverseCandidate& result, const CGString& stem,
                            const CInflexionTriple& inflexion, Zent::CArray<CStem>& stems);
  bool setStemCaseType(const CReverseCandidate& result, CStemAttributes& attributes) const;
  bool isRareForm(DWORD gClass, const CInflexionTriple& inflexion) const;
  void createCandidateForms(const CLemmaCandidate& candidate, CFormArray& forms, int kind);
  const CMorphologicalLanguageModel& model() const { return *m_processor->GetModel(); }

  Zent::CPtr<CLanguageData> m_processor;
  DWORD m_flags;
  int m_minStemLength;
  CDictWord m_word;
  int m_caseType;
  DWORD m_caseMask[AnalysisMaskWords];
  CInflexionsByLength m_inflexions;
  Zent::CArray<CLemmaCandidate> m_candidates;
  BYTE m_stemIsWord;
  BYTE m_singleStem;
};

// The array sort of the candidates: selection for short segments, an
// iterative quicksort with a bounded upward scan for longer ones. less is a
// strict order; ties keep the order the sort leaves.
template <class T, class Less>
void SortCandidates(T* items, int count, Less less);

}  // namespace Morphology

#include "CandidateSort.inl"

#endif
