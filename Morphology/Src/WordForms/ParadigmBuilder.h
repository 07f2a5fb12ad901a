// The new-word paradigm wizard: multiple-choice pages that lead a user from
// a written word to the one guessed lexeme that inflects it right. Each
// page is a step; answers lead to new steps, and the caller may walk back
// and forth over the steps already made.
#ifndef MORPHOLOGY_PARADIGMBUILDER_H
#define MORPHOLOGY_PARADIGMBUILDER_H

#include "DictionaryLexeme.h"
#include "GrammarValue.h"
#include "LanguageData.h"
#include "Setup.h"

namespace Morphology {

typedef Zent::CArray<Zent::CPtr<CDictionaryLexeme> > CCandidateArray;

// The wizard's settings under "Options": the differing forms laid out in
// the view table (read when a wizard is made), and the short view of the
// pages' tables (read for each page).
Zent::CCacheSetup<bool>& AddWordViewInTableSetting();
Zent::CCacheSetup<bool>& AddWordShortViewSetting();

class CParadigmBuilder : public IParadigmBuilder {
 public:
  // preset: a value the lexeme's paradigm must include, or null.
  CParadigmBuilder(CLanguageData* processor, const wchar_t* word, const IGrammarValue* preset,
                   bool primaryFormFlag);
  ~CParadigmBuilder() override;

  Zent::CUnicodeString GetFirstQuestion() override;
  Zent::CUnicodeString GetNextQuestion(const Zent::CUnicodeString& answer) override;
  bool CanGetLexeme() override;
  Zent::CUnicodeString GoBackward() override;
  Zent::CUnicodeString GoForward() override;
  bool CanGoBackward() override;
  bool CanGoForward() override;
  Zent::CPtr<ILexeme> GetLexeme() override;

  struct CAnswer {
    CAnswer();
    Zent::CUnicodeString text;
    Zent::CUnicodeString summary;  // "%0" stands for the text; empty: no line
    int nextState;
    CGrammarValue value;
    int cell;
    CCandidateArray candidates;
  };
  struct CStep {
    CStep();
    int state;
    int grammemeQuestion;
    CGrammarValue value;
    CCandidateArray candidates;
    Zent::CUnicodeString summary;
    Zent::CUnicodeString body;
    Zent::CArray<CAnswer> answers;
    int defaultAnswer;
  };

 private:
  CStep& step() { return m_steps[m_current]; }

  // Steps, answers and pages.
  void addFirstStep();
  void prepareForNextQuestion(CStep& current, const CAnswer& answer);
  void addNextStep(const CAnswer& answer);
  void makeNextQuestion();
  void addAnswer(CAnswer& answer, bool isDefault);
  Zent::CUnicodeString getQuestionText();
  Zent::CUnicodeString page() { return escapeNonAscii(getQuestionText()); }
  static Zent::CUnicodeString escapeNonAscii(const Zent::CUnicodeString& text);

  // Candidates and the first questions.
  void findCandidates();
  void filterCandidates();
  void makeCaseTypeQuestion();
  void addCaseTypeAnswer(int caseType, bool isDefault);
  Zent::CUnicodeString getSourceFormTextInGivenCase(int caseType);
  void makePartOfSpeechQuestion();
  bool hasCandidateWithPartOfSpeech(const CGrammarValue& value);
  void addPartOfSpeechAnswer(const Zent::CUnicodeString& text, const CGrammarValue& value);
  void makePrimaryFormQuestion();
  void addPrimaryFormAnswers(const Zent::CUnicodeString& primaryForm);
  void addPrimaryFormsAnswers();
  void makeGrammemesQuestion();
  bool addGrammemesAnswers(int question);
  bool isCandidateLess(CDictionaryLexeme& a, CDictionaryLexeme& b) const;

  // Differing forms, the paradigm check and the closing pages.
  void makeDiffFormsQuestion();
  bool findDistinguishingGrammarValue(CGrammarValue& value);
  void makeDiffFormsQuestionFormVariantsOld(const CGrammarValue& value);
  CGrammarValue getCommonGrammarValue();
  Zent::CUnicodeString getDistinguishingGrammemesText(const CGrammarValue& value);
  void addDiffFormsAnswers(const CGrammarValue& value, const Zent::CUnicodeString& attributes);
  CCandidateArray addFormVariantsAnswers(const CGrammarValue& value, const Zent::CUnicodeString& attributes);
  void makeDiffFormsTableQuestion();
  int groupCandidatesByVParadigm(CCandidateArray& chosen, CCandidateArray& others);
  int findVParadigmOfLexeme(CDictionaryLexeme& lexeme);
  bool addCellAnswers(const CGrammarValue& value, int cell, const CCandidateArray& candidates);
  static Zent::CUnicodeString getFormVariantsText(const CInternalFormArray& forms);
  static int compareStarLast(const Zent::CUnicodeString& a, const Zent::CUnicodeString& b);
  Zent::CUnicodeString getDifferentialFormQuestionText();
  Zent::CUnicodeString getParadigmTable(int vParadigm, const Zent::CArray<Zent::CUnicodeString>& cells,
                                        bool shortView);
  void makeSelectParadigmQuestion();
  void addParadigmCheckAnswers();
  bool endIfNoCandidates();
  void makeBuildingImpossiblePage();
  void addInflexibleAnswer();
  void addBeginAnswer();
  Zent::CPtr<CDictionaryLexeme> makeInflexibleLexeme();
  void makeCheckLexemePage();
  bool isNotDuplicated();
  bool checkDuplicatedParadigmInDictionary(int kind);
  static bool isSameStem(const CStem& a, const CStem& b);

  CGrammarValue paradigmValue(CDictionaryLexeme& lexeme) const;
  void formsWithValue(CDictionaryLexeme& lexeme, const CGrammarValue& value, CInternalFormArray& forms) const;

  const CMorphologicalLanguageModel* m_model;
  Zent::CPtr<CLanguageData> m_processor;
  CGrammarValue m_invariableValue;
  CGrammarValue m_presetValue;
  bool m_primaryFormFlag;
  Zent::CUnicodeString m_word;
  Zent::CUnicodeString m_primaryForm;
  int m_caseType;
  bool m_tableView;
  CCandidateArray m_candidates;
  Zent::CArray<CStep> m_steps;
  int m_current;
};

}  // namespace Morphology

#endif
