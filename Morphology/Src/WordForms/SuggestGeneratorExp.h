// Suggestions for a typed text that may be two words run together or
// mistyped across the word boundary: a graph over the text's positions whose
// arcs are dictionary forms covering a stretch of it, each weighted by how
// well the form is written there, with separators at fixed costs between
// the two words; the cheapest readings of the whole text come out.
#ifndef MORPHOLOGY_SUGGESTGENERATOREXP_H
#define MORPHOLOGY_SUGGESTGENERATOREXP_H

#include "Array.h"
#include "FuzzyInscriptionChecker.h"
#include "Gld.h"
#include "InternalForm.h"
#include "PointerArray.h"
#include "WordServices.h"

namespace Morphology {

enum {
  // The fuzzy prefix search reads at most this many characters.
  SuggestExpMaxLength = 62,
  SuggestExpMaxErrors = 1,
  SuggestExpMaxCost = 140
};

// One dictionary form on a stretch of the text.
struct CSuggestArc {
  Zent::CPtr<IForm> form;
  Zent::CUnicodeString text;  // the body and any separator after it
  int start;
  int end;
  int errors;
  int cost;
  bool joined;         // glued to the next word
  bool compositePart;  // only the first part of a compound

  int GetStart() const { return start; }
  int GetEnd() const { return end; }
  void AppendText(const wchar_t* t, int c) {
    text += t;
    cost += c;
  }
  void ExtendEnd(int n) { end += n; }
  void MarkJoined(int c) {
    joined = true;
    cost += c;
  }
};

typedef CGLD<CSuggestArc> CSuggestGraph;

class CSuggestGeneratorExp {
 public:
  // text: at most SuggestExpMaxLength characters.
  CSuggestGeneratorExp(CLanguageData& processor, const CWideWord& text, DWORD flags,
                       Zent::CArray<CSuggestResult>& result);
  ~CSuggestGeneratorExp();

  // At most maximum readings (at least 1), cheapest first, equal costs in
  // code-unit order of their texts.
  void Generate(int maximum);

  const CSuggestGraph& GetGraph() const { return m_graph; }

 private:
  CSuggestGeneratorExp(const CSuggestGeneratorExp&);
  CSuggestGeneratorExp& operator=(const CSuggestGeneratorExp&);

  struct CPositionState {
    int errors;
    int cost;
    bool plain;  // reached without gluing two words (or the start)
  };
  struct CAllowance {
    int errors;
    int cost;
  };
  struct CReading {
    Zent::CUnicodeString text;
    int cost;
    int errors;
  };
  typedef Zent::CArray<CSuggestArc> CArcs;
  typedef Zent::CArray<CReading> CReadings;

  void buildGld();
  void findArcCandidates(int p, int errorAllowance, CInternalFormArray& forms, Zent::CArray<ULONGLONG>& masks);
  void getArcs(int p, CInternalForm& form, ULONGLONG mask, int errorAllowance, int costAllowance, CArcs& arcs);
  void addArcs(const CArcs& arcs);
  void insertArcWithinLimits(const CSuggestArc& arc);
  void processPunctuator(const CSuggestArc& arc);
  void prune(bool strict);
  void generateVariants(int maximum);
  static void deleteDuplicates(CReadings& readings, int maximum);
  int length() const { return m_word.GetTextLength(); }

  Zent::CPtr<CLanguageData> m_processor;
  LANGID m_language[1];
  DWORD m_flags;  // accepted, without effect
  CWideWord m_word;
  CSuggestGraph m_graph;
  ULONGLONG m_active;
  CPositionState m_states[SuggestExpMaxLength + 1];
  Zent::CArray<CSuggestResult>* m_result;
  // Kept from form to form: each holds a whole table.
  Zent::CPointerArray<CFuzzyInscriptionChecker> m_checkers;
};

}  // namespace Morphology

#endif
