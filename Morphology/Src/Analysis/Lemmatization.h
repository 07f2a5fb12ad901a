// Lemmatisation: the lexemes of a written word from the dictionary's stems,
// and the searches that the guessing of unknown words shares with it.
#ifndef MORPHOLOGY_LEMMATIZATION_H
#define MORPHOLOGY_LEMMATIZATION_H

#include "DictionaryLexeme.h"
#include "GParadigmApplication.h"

namespace Morphology {

enum {
  LF_CheckCase = 0x1,
  LF_NoExtensionDictionary = 0x2,
  LF_ShortStems = 0x4,
  LF_ExactSymbols = 0x100,
  LF_NoGrammarCheck = 0x400
};

// The inflexions that end the word and leave at least its first character,
// by length; key 0 always holds the empty inflexion. The first takes the
// lower-cased word's own symbols, the second the written word with the
// language's accent variants of each letter.
void findWordInflexions(const CLanguageData& processor, const CDictWord& word, CInflexionsByLength& map);
void findWordInflexionVariants(const CLanguageData& processor, const CWideWord& word,
                               CInflexionsByLength& map);
// Whether stem + inflexion may stand as a word of its own (not only as a
// part of a compound).
bool isIndependentForm(const CMorphologicalLanguageModel& model, const CStem& stem, const CInflexionTriple& inflexion);
// Whether the written word's letter case fits the dictionary form.
bool checkInscriptionCase(const CLanguageData& processor, const CWideWord& written, const CStem& stem,
                          const CInflexionTriple& inflexion);

class CLemmatization {
 public:
  CLemmatization(CLanguageData* processor, DWORD flags);

  // Empties lexemes, then one lexeme per way a stem of parts 3-6 (and 7)
  // completes the word, in part order and stem-search order.
  void Lemmatize(const CWideWord& word, CLexemeArray& lexemes);
  // The lexeme of a stem of the part of kind (3-7).
  Zent::CPtr<CDictionaryLexeme> Process(const CStem& stem, int kind);
  bool hasPrimaryFormGClass(const CStem& stem) const;
  // The stem of the same part that carries the primary form of stem's lexeme.
  bool findPrimaryStem(const CStem& stem, int kind, CStem& primary) const;
  bool checkPrimaryStemBackwardComparison(const CReverseCandidate& candidate, const CStemAttributes& attributes,
                                          const CStem& stem) const;

 private:
  CLemmatization(const CLemmatization&) = delete;
  CLemmatization& operator=(const CLemmatization&) = delete;
  void processPart(int kind, const CWideWord& written, const CSymbolVariants& positions, CLexemeArray& lexemes);

  Zent::CPtr<CLanguageData> m_processor;
  DWORD m_flags;
  CDictWord m_word;
  CInflexionsByLength m_inflexions;
};

}  // namespace Morphology

#endif
