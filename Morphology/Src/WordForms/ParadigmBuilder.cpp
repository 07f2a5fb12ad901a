/*
 * Runs a question-and-answer wizard that narrows the guessed paradigms of a new word down to one
 * lexeme and renders each page as HTML text. GetFirstQuestion collects the candidates and makes
 * the first step, so it has to come before the other calls. GetNextQuestion copies the candidates
 * and grammar value of the chosen answer into a new step, whose state selects the routine that
 * fills the page. A routine with nothing to ask changes the state of the same step and calls the
 * next routine. The steps and the current index are shared by all this: going back moves the
 * index, and a new answer cuts off the steps after it.
 */
#include "ParadigmBuilder.h"

#include <algorithm>

#include "Assert.h"
#include "DictionaryForm.h"
#include "ErrorBoundary.h"
#include "Exception.h"
#include "FileSystem.h"
#include "FormCase.h"
#include "GParadigmApplication.h"
#include "GParadigmModel.h"
#include "HTMLParadigmBuilder.h"
#include "MessageTexts.h"
#include "ModelClasses.h"
#include "MorphologyMessages.h"
#include "PseudoLemmatization.h"
#include "WordBuffers.h"
#include "WordFormsMessages.h"

namespace Morphology {

namespace {

// Page states.
enum {
  // A state serves both as the kind of a step and as the target of an answer. It can change while
  // the page is being made: a first step created with StateCaseType may be StatePartOfSpeech,
  // StatePrimaryForm or later by the time it is shown, so code that looks at an earlier step sees
  // the state it ended in.
  StateCaseType = 0,
  StatePartOfSpeech = 1,
  StatePrimaryForm = 2,
  StateGrammemes = 3,
  StateDiffForms = 4,
  StateParadigmCheck = 5,
  StateBuildingImpossible = 6,
  StateCheckLexeme = 7
};

// Grammeme question record: N, -, value {low, high}, text, -, then N
// options {low, high, text}.
enum { QuestionCount = 0, QuestionLow = 2, QuestionHigh = 3, QuestionText = 4, QuestionOptions = 6 };
// Guessing as the wizard asks for it: short stems, no grammar check.
enum { WizardGuessFlags = 5 };
// Mask over the low word of a grammar value. Two values count as the same part of speech when
// these five bits agree, whatever the rest holds: 0x23 and 0x43 both give 3.
const DWORD PartOfSpeechBits = 0x1F;

const wchar_t kSummary[] = L"<p>%0</p>";
// The link target is the index of the answer in its step. GetNextQuestion parses the same number
// back, so the order of the answers array and the numbers on the page must stay in agreement.
const wchar_t kLink[] = L"<p><a href=\"#%0\">%1</a></p>";
const wchar_t kDefaultLink[] = L"<p><b><a href=\"#%0\">%1</a></b></p>";
const wchar_t kSummaryLine[] = L"%0<BR>";
const wchar_t kQuestionBody[] = L"%0<BR>%1";
const wchar_t kOptionSummary[] = L"%0 - %1";
const wchar_t kStar[] = L"*";

// Records are arrays of 32-bit words and the index counts words, not bytes: index 9 reads from
// byte 36. There is no range check here; addGrammemesAnswers checks the size of a record before
// reading it.
inline DWORD word(const BYTE* record, int i) { return ReadU32(record + i * 4); }

// Absent and empty are different things. Absent means no table or a half with all bits set, and
// stands for nothing being known; empty has both halves zero. addAnswer treats either as an answer
// that adds no value of its own.
CGrammarValue absentValue() { return CGrammarValue(0, 0xFFFFFFFF, 0xFFFFFFFF); }
bool isAbsent(const CGrammarValue& v) { return !v.GetTable() || v.GetLow() == 0xFFFFFFFF || v.GetHigh() == 0xFFFFFFFF; }
bool isEmptyValue(const CGrammarValue& v) { return v.GetLow() == 0 && v.GetHigh() == 0; }
// An absent value takes nothing and is compatible with everything.
bool includes(const CGrammarValue& value, const CGrammarValue& other) {
  return !isAbsent(value) && !isAbsent(other) && value.Includes(other);
}
bool compatible(const CGrammarValue& value, const CGrammarValue& other) {
  return isAbsent(value) || isAbsent(other) || value.IsCompatible(other);
}
// An absent source changes nothing and an absent target is replaced outright, so Merge runs just
// on two values that are both present.
void mergeInto(CGrammarValue& value, const CGrammarValue& other) {
  if (isAbsent(other)) return;
  if (isAbsent(value)) value = other;
  else value.Merge(other);
}

Zent::CUnicodeString number(int n) { return Zent::IntToString(n, 10); }

// Without a documents folder there are no settings: their defaults.
bool setting(Zent::CCacheSetup<bool>& value, bool fallback) {
  return Zent::GetDocumentDirIfSet().IsEmpty() ? fallback : value.Get();
}

int caseTypeOf(const Zent::CUnicodeString& text) {
  CFormCase info;
  info.InitByWordText(text.GetText(), true);
  return info.GetCaseType();
}

// Widens the 16-bit symbols one by one, because wchar_t can be larger than WORD and a block copy
// would then pack two symbols into one character. The length is set at the end, since the
// characters are written straight into the buffer.
Zent::CUnicodeString fromSymbols(const WORD* symbols, int length) {
  Zent::CUnicodeString text;
  wchar_t* out = text.GetBuffer(length);
  for (int i = 0; i < length; ++i) out[i] = symbols[i];
  text.SetLength(length);
  return text;
}

}  // namespace

Zent::CCacheSetup<bool>& AddWordViewInTableSetting() {
  static Zent::CCacheSetup<bool> setting(L"Options", L"AddWordViewInTable", Zent::CSetupBase::KindUser, false);
  return setting;
}

Zent::CCacheSetup<bool>& AddWordShortViewSetting() {
  static Zent::CCacheSetup<bool> setting(L"Options", L"AddWordShortView", Zent::CSetupBase::KindUser, true);
  return setting;
}

// A cell of -1 marks an answer that belongs to no cell of the paradigm table;
// getDifferentialFormQuestionText relies on it to find the link that goes below the table.
CParadigmBuilder::CAnswer::CAnswer() : nextState(0), value(absentValue()), cell(-1) {}

// The -1 in grammemeQuestion means that no grammeme question was asked on this step.
// makeGrammemesQuestion adds one to the value of the previous step, so -1 makes it begin with
// question 0. A defaultAnswer of -1 means that no link is set in bold.
CParadigmBuilder::CStep::CStep() : state(0), grammemeQuestion(-1), value(absentValue()), defaultAnswer(-1) {}

CParadigmBuilder::CParadigmBuilder(CLanguageData* processor, const wchar_t* word, const IGrammarValue* preset,
                                   bool primaryFormFlag)
    : m_model(0),
      m_processor(processor),
      m_presetValue(absentValue()),
      m_primaryFormFlag(primaryFormFlag),
      m_word(word ? word : L""),
      m_caseType(CaseTypeUnknown),
      m_tableView(false),
      m_current(-1) {
  // Both the processor and its model are required, as the next lines and nearly all later steps
  // read the model.
  ZENT_ASSERT(processor != 0 && processor->GetModel() != 0);
  m_model = processor->GetModel();
  m_invariableValue = m_model->GetInvariableGrammarValue();
  if (preset) {
    // The preset comes through an interface, but its value can be read just from a
    // CGrammarValueImpl; any other implementation fails the assertion. Without a preset the value
    // stays absent, which is compatible with everything.
    const CGrammarValueImpl* impl = dynamic_cast<const CGrammarValueImpl*>(preset);
    ZENT_ASSERT(impl != 0);
    m_presetValue = impl->GetValue();
  }
  // Read once for the life of the builder, so the pages of one run keep the same layout when the
  // user goes back and forth. The short view setting, by contrast, is read each time a paradigm is
  // rendered.
  m_tableView = setting(AddWordViewInTableSetting(), false);
}

CParadigmBuilder::~CParadigmBuilder() {}

// Pages and navigation.

Zent::CUnicodeString CParadigmBuilder::GetFirstQuestion() {
  // The order matters: addFirstStep copies the candidate list into the step, so finding and
  // filtering must be done by then. Later pages work on the copies held by the steps and answers,
  // not on this list.
  findCandidates();
  filterCandidates();
  addFirstStep();
  makeCaseTypeQuestion();
  return page();
}

Zent::CUnicodeString CParadigmBuilder::GetNextQuestion(const Zent::CUnicodeString& answer) {
  // The number is filled in by the assertion that follows, which parses the answer and checks it
  // against the current page in one condition. The rest of the method depends on that having run.
  int n = -1;
  // Only the number of one of the page's answers.
  ZENT_ASSERT(m_current >= 0 && Zent::StringToInt(answer, n, 10) && n >= 0 && n < step().answers.GetSize());
  // Nothing of a failed answer stays: the steps, the place and the word's
  // case and primary form are those before it.
  const Zent::CArray<CStep> steps = m_steps;
  const int current = m_current;
  const int caseType = m_caseType;
  const Zent::CUnicodeString primaryForm = m_primaryForm;
  try {
    // Taken as a copy, because addNextStep resizes the array of steps that owns the original
    // answer, and a reference into it would not survive that.
    const CAnswer chosen = step().answers[n];
    // An answer that gives up or starts again picks neither a letter case nor a primary form, so
    // there is nothing to carry over from it.
    if (chosen.nextState != StateBuildingImpossible && chosen.nextState != StateCaseType)
      prepareForNextQuestion(step(), chosen);
    addNextStep(chosen);
    makeNextQuestion();
    return page();
  } catch (...) {
    m_steps = steps;
    m_current = current;
    m_caseType = caseType;
    m_primaryForm = primaryForm;
    throw;
  }
}

// One remaining candidate is enough, whatever the page. After a duplicate is found
// makeCheckLexemePage empties the list, which turns this false and keeps the rejected lexeme from
// being fetched.
bool CParadigmBuilder::CanGetLexeme() {
  return m_current >= 0 && m_steps[m_current].candidates.GetSize() == 1;
}

Zent::CUnicodeString CParadigmBuilder::GoBackward() {
  ZENT_ASSERT(CanGoBackward());
  --m_current;
  return page();
}

Zent::CUnicodeString CParadigmBuilder::GoForward() {
  ZENT_ASSERT(CanGoForward());
  ++m_current;
  return page();
}

bool CParadigmBuilder::CanGoBackward() { return m_current > 0; }

// Steps after the current one exist when the user has gone back and has not answered since. With
// three steps and the index at 1 it is true; at 2 it is false.
bool CParadigmBuilder::CanGoForward() { return m_current >= 0 && m_current < m_steps.GetSize() - 1; }

Zent::CPtr<ILexeme> CParadigmBuilder::GetLexeme() {
  ZENT_ASSERT(CanGetLexeme());
  return Zent::CPtr<ILexeme>(step().candidates[0].Get());
}

// Drops the steps of an earlier run, so GetFirstQuestion can be called again to start from a fresh
// list.
void CParadigmBuilder::addFirstStep() {
  m_steps.RemoveAll();
  CStep first;
  first.state = StateCaseType;
  m_candidates.CopyTo(first.candidates);
  m_steps.Add(first);
  m_current = 0;
}

void CParadigmBuilder::prepareForNextQuestion(CStep& current, const CAnswer& answer) {
  if (current.state == StateCaseType) {
    // The case is worked out from the text of the answer, as an answer does not store the case
    // type it was made for. The type is kept for addPrimaryFormsAnswers, which writes the word in
    // that case to find its default.
    m_caseType = caseTypeOf(answer.text);
    // A mixed pattern is not one uniform case that could be set on a lexeme, so the candidates
    // then keep the case they have.
    if (m_caseType != CaseTypeMixed) {
      for (int i = 0; i < current.candidates.GetSize(); ++i) current.candidates[i]->SetCaseType(m_caseType);
    }
  } else if (current.state == StatePrimaryForm && answer.candidates.GetSize() > 0) {
    // The chosen answer's primary form: a page of several offers each
    // with its own candidates.
    m_primaryForm = answer.candidates[0]->GetPrimaryFormText(CaseTypeNative);
  }
}

void CParadigmBuilder::addNextStep(const CAnswer& answer) {
  ZENT_ASSERT(m_current != -1);
  CStep next;
  next.state = answer.nextState;
  answer.candidates.CopyTo(next.candidates);
  // The summary grows from page to page: each step begins with the lines of the step before it and
  // adds one for the chosen answer. An answer without a summary, such as a plain No, adds no line.
  next.summary = step().summary;
  if (!answer.summary.IsEmpty())
    next.summary += Zent::SubstParam(kSummaryLine, Zent::SubstParam(answer.summary, EscapeMarkup(answer.text)));
  next.value = answer.value;
  // Answering after going back discards the old continuation. With five steps and the index at 1,
  // the size becomes 2 and the new step takes index 2; the former steps 2 to 4 are gone.
  m_steps.SetSize(m_current + 1);
  m_steps.Add(next);
  m_current = m_steps.GetSize() - 1;
}

void CParadigmBuilder::makeNextQuestion() {
  switch (step().state) {
    case StateCaseType:
      // Start again: the first page as it was built.
      m_current = 0;
      // addNextStep has already appended a step for the restart answer. Cutting back to one
      // removes it along with the rest, and the first page is shown with the answers it already
      // has, so no routine is run for it.
      m_steps.SetSize(1);
      break;
    case StatePartOfSpeech: makePartOfSpeechQuestion(); break;
    case StatePrimaryForm: makePrimaryFormQuestion(); break;
    case StateGrammemes: makeGrammemesQuestion(); break;
    case StateDiffForms: makeDiffFormsQuestion(); break;
    case StateParadigmCheck: makeSelectParadigmQuestion(); break;
    case StateBuildingImpossible: makeBuildingImpossiblePage(); break;
    case StateCheckLexeme: makeCheckLexemePage(); break;
    default: ZENT_ASSERT(!"makeNextQuestion");
  }
}

// Adds an answer to the current step after joining its value with what earlier answers
// established. The argument itself is changed, which is why it is not const. Since the value is
// already cumulative, addNextStep can simply copy it.
void CParadigmBuilder::addAnswer(CAnswer& answer, bool isDefault) {
  CStep& current = step();
  // An answer without a value of its own passes on that of the step: a Yes on a page whose step
  // already carries a noun value goes on with the same noun value.
  if (isAbsent(answer.value) || isEmptyValue(answer.value)) answer.value = current.value;
  else if (!isAbsent(current.value)) answer.value.Merge(current.value);
  current.answers.Add(answer);
  if (isDefault) {
    // At most one answer of a step may be the default. Code that reuses a step for the next
    // question after such an answer must reset the index to -1 first.
    ZENT_ASSERT(current.defaultAnswer == -1);
    current.defaultAnswer = current.answers.GetSize() - 1;
  }
}

Zent::CUnicodeString CParadigmBuilder::getQuestionText() {
  CStep& current = step();
  ZENT_ASSERT(current.defaultAnswer < current.answers.GetSize());
  Zent::CUnicodeString text;
  // The two closing pages leave out the summary of the answers given so far and consist of their
  // body and links.
  if (current.state != StateBuildingImpossible && current.state != StateCheckLexeme)
    text += Zent::SubstParam(kSummary, current.summary);
  text += current.body;
  // In table view the answers of this state carry cell numbers and are laid out inside the
  // paradigm table; otherwise they are listed as links one after another.
  if (current.state == StateDiffForms && m_tableView) {
    text += getDifferentialFormQuestionText();
  } else {
    for (int i = 0; i < current.answers.GetSize(); ++i)
      text += Zent::SubstParam(i == current.defaultAnswer ? kDefaultLink : kLink, number(i),
                               EscapeMarkup(current.answers[i].text));
  }
  // An accepted lexeme has no question left, so its page may be empty. Any other state must have
  // produced some text.
  ZENT_ASSERT(!text.IsEmpty() || current.state == StateCheckLexeme);
  return text;
}

Zent::CUnicodeString CParadigmBuilder::escapeNonAscii(const Zent::CUnicodeString& text) {
  return CHTMLParadigmBuilder::escapeNonAscii(text);
}

// Candidates and the first questions.

CGrammarValue CParadigmBuilder::paradigmValue(CDictionaryLexeme& lexeme) const {
  return m_model->GetGParadigmModel().GetGParadigmGrammarValue(lexeme.GetParadigmIndex());
}

// Collects the forms of a lexeme that match a value. The value is wrapped because the lexeme takes
// its filter through the interface; an empty result is how callers recognize a candidate without
// such a form.
void CParadigmBuilder::formsWithValue(CDictionaryLexeme& lexeme, const CGrammarValue& value,
                                      CInternalFormArray& forms) const {
  Zent::CPtr<IGrammarValue> filter(new CGrammarValueImpl(value));
  lexeme.GetFormsByGrammarValue(filter.Get(), forms);
}

void CParadigmBuilder::findCandidates() {
  m_candidates.RemoveAll();
  // The guess needs the full format's inflexion lists; a model of the
  // simple format offers no candidates.
  if (m_model->IsSimpleFormat()) return;
  CLexemeArray lexemes;
  CPseudoLemmatization(m_processor.Get(), WizardGuessFlags).GetLexemes(CWideWord(m_word.GetText()), lexemes, DT_NoPart);
  for (int i = 0; i < lexemes.GetSize(); ++i) {
    CDictionaryLexeme* lexeme = dynamic_cast<CDictionaryLexeme*>(lexemes[i].Get());
    // Lexemes of another class are passed over, as the wizard needs the paradigm index and form
    // access of CDictionaryLexeme.
    if (lexeme) m_candidates.Add(Zent::CPtr<CDictionaryLexeme>(lexeme));
  }
}

void CParadigmBuilder::filterCandidates() {
  // With neither a preset value nor the demand that the word be its own primary form, there is
  // nothing to filter by and all guesses stay.
  if (isAbsent(m_presetValue) && !m_primaryFormFlag) return;
  // Goes from the end so that DeleteAt does not shift a candidate still to be looked at. Counting
  // up, removing index 2 would move the old 3 into its place and the loop would step over it.
  for (int i = m_candidates.GetSize() - 1; i >= 0; --i) {
    CDictionaryLexeme& c = *m_candidates[i];
    if ((m_primaryFormFlag && c.GetPrimaryFormText(CaseTypeNative).Compare(m_word) != 0) ||
        (!isAbsent(m_presetValue) && !paradigmValue(c).Includes(m_presetValue)))
      m_candidates.DeleteAt(i);
  }
}

// Asks about letter case just when the spelling leaves a choice. A word written with a first
// capital may be that by nature or merely as written, so it gets two answers; one in capitals gets
// three. The spelling as typed is the default in both.
void CParadigmBuilder::makeCaseTypeQuestion() {
  ZENT_ASSERT(step().state == StateCaseType);
  const int caseType = caseTypeOf(m_word);
  if (!m_primaryFormFlag && caseType != CaseTypeMixed && caseType != CaseTypeNative) {
    step().body = Zent::GetMessageText(MSG_MX_SELECT_CASE_TYPE);
    if (caseType == CaseTypeFirstCapital) {
      addCaseTypeAnswer(CaseTypeNative, false);
      addCaseTypeAnswer(CaseTypeFirstCapital, true);
    } else {
      ZENT_ASSERT(caseType == CaseTypeAllCapitals);
      addCaseTypeAnswer(CaseTypeNative, false);
      addCaseTypeAnswer(CaseTypeFirstCapital, false);
      addCaseTypeAnswer(CaseTypeAllCapitals, true);
    }
    return;
  }
  // No case question is needed, so the line naming the word is put into the summary here. On the
  // other path it comes from the summary of the chosen case answer, through addNextStep.
  step().summary = Zent::SubstParam(kSummaryLine, Zent::FormatMessageText(MSG_MX_ADDED_WORD, EscapeMarkup(m_word)));
  m_caseType = caseType;
  // The same step becomes the part of speech page. The state must change before the call, because
  // the routine asserts it.
  step().state = StatePartOfSpeech;
  makePartOfSpeechQuestion();
}

void CParadigmBuilder::addCaseTypeAnswer(int caseType, bool isDefault) {
  ZENT_ASSERT(step().candidates.GetSize() > 0);
  CAnswer answer;
  answer.text = getSourceFormTextInGivenCase(caseType);
  answer.summary = Zent::FormatMessageText(MSG_MX_ADDED_WORD, EscapeMarkup(answer.text));
  answer.nextState = StatePartOfSpeech;
  step().candidates.CopyTo(answer.candidates);
  addAnswer(answer, isDefault);
}

// Writes the word in the requested case. For a mixed type the pattern read from the word itself is
// kept, and when the conversion fails the word is returned as it was typed, so callers always get
// a text to show.
Zent::CUnicodeString CParadigmBuilder::getSourceFormTextInGivenCase(int caseType) {
  ZENT_ASSERT(caseType != CaseTypeUnknown);
  CFormCase info;
  info.InitByWordText(m_word.GetText(), true);
  if (caseType != CaseTypeMixed) info.ChangeCaseType(caseType);
  CWideWord written;
  if (!info.ConvertBodyToCaseType(m_processor->GetLanguageId(), caseType, m_word.GetText(), written, false, false))
    return m_word;
  return Zent::CUnicodeString(written.GetText());
}

void CParadigmBuilder::makePartOfSpeechQuestion() {
  ZENT_ASSERT(step().state == StatePartOfSpeech);
  const CGrammarCategoriesMasksTable& table = m_model->GetMasksTable();
  struct {
    const wchar_t* name;
    const Zent::CMessageName* text;
  } const parts[] = {{L"Noun", &MSG_MX_NOUN}, {L"Verb", &MSG_MX_VERB}, {L"Adjective", &MSG_MX_ADJECTIVE},
                     {L"Adverb", &MSG_MX_ADVERB}};
  step().body = Zent::GetMessageText(MSG_MX_SELECT_PART_OF_SPEECH);
  for (const auto& part : parts) {
    CGrammarValue value(&table);
    // A model without this part of speech does not offer it.
    if (!Zent::CatchErrors([&] { value = table.GetPartOfSpeechBody(part.name, L"Undefined"); })) continue;
    // Two tests guard an offer: the value must be nonzero, and some candidate must share its part
    // of speech bits. That avoids a link leading to a page without candidates.
    if (!isEmptyValue(value) && hasCandidateWithPartOfSpeech(value))
      addPartOfSpeechAnswer(Zent::GetMessageText(*part.text), value);
  }
  if (hasCandidateWithPartOfSpeech(m_invariableValue))
    addPartOfSpeechAnswer(Zent::GetMessageText(MSG_MX_INFLEXIBLE), m_invariableValue);
  CStep& current = step();
  // A single possible answer is not worth a page. The step takes over its value and moves on to
  // the primary form; answers and default are cleared because the next question fills the same
  // step with its own.
  if (current.answers.GetSize() == 1) {
    current.state = StatePrimaryForm;
    current.value = current.answers[0].value;
    current.answers.RemoveAll();
    current.defaultAnswer = -1;
    makePrimaryFormQuestion();
  } else if (current.answers.GetSize() == 0) {
    current.state = StateBuildingImpossible;
    makeBuildingImpossiblePage();
  }
}

bool CParadigmBuilder::hasCandidateWithPartOfSpeech(const CGrammarValue& value) {
  // A preset value that contradicts the part of speech rules it out before the candidates are
  // looked at. An absent preset rules out nothing.
  if (!compatible(m_presetValue, value)) return false;
  const CCandidateArray& candidates = step().candidates;
  for (int i = 0; i < candidates.GetSize(); ++i) {
    if ((paradigmValue(*candidates[i]).GetLow() & PartOfSpeechBits) == (value.GetLow() & PartOfSpeechBits)) return true;
  }
  return false;
}

void CParadigmBuilder::addPartOfSpeechAnswer(const Zent::CUnicodeString& text, const CGrammarValue& value) {
  CAnswer answer;
  // Words that do not change have no guessed paradigm to choose from, so a lexeme is built for the
  // answer instead of picking from the candidates.
  if (m_invariableValue.Includes(value)) {
    Zent::CPtr<CDictionaryLexeme> inflexible = makeInflexibleLexeme();
    if (!inflexible.IsNull()) answer.candidates.Add(inflexible);
  } else {
    const CCandidateArray& candidates = step().candidates;
    for (int i = 0; i < candidates.GetSize(); ++i)
      if (paradigmValue(*candidates[i]).Includes(value)) answer.candidates.Add(candidates[i]);
  }
  // Includes compares the value itself rather than just the part of speech bits, and the
  // inflexible lexeme may fail to be built, so the list can be empty even after the test in the
  // caller. Then no answer is added.
  if (answer.candidates.GetSize() == 0) return;
  answer.text = text;
  // The message still has its parameter open here; addNextStep puts the text of the answer into it
  // when the answer is chosen.
  answer.summary = Zent::GetMessageText(MSG_MX_PART_OF_SPEECH);
  answer.nextState = StatePrimaryForm;
  answer.value = value;
  addAnswer(answer, false);
}

void CParadigmBuilder::makePrimaryFormQuestion() {
  ZENT_ASSERT(step().state == StatePrimaryForm);
  CStep& current = step();
  if (endIfNoCandidates()) return;
  // The first candidate decides for the whole list. An invariable word has no other forms to ask
  // about and goes straight to the duplicate check.
  if ((paradigmValue(*current.candidates[0]).GetLow() & PartOfSpeechBits) ==
      (m_invariableValue.GetLow() & PartOfSpeechBits)) {
    current.state = StateCheckLexeme;
    makeCheckLexemePage();
    return;
  }
  // filterCandidates has already kept just the candidates whose primary form is the word itself,
  // so asking for the primary form would add nothing.
  if (m_primaryFormFlag) {
    current.state = StateGrammemes;
    makeGrammemesQuestion();
    return;
  }
  Zent::CArray<Zent::CUnicodeString> texts;
  for (int i = 0; i < current.candidates.GetSize(); ++i) {
    const Zent::CUnicodeString text = current.candidates[i]->GetPrimaryFormText(CaseTypeNative);
    // Compares with the last text alone, so it counts runs rather than distinct texts: A, A, B
    // gives two entries, while A, B, A gives three. addPrimaryFormsAnswers groups by runs in the
    // same way.
    if (texts.GetSize() == 0 || texts[texts.GetSize() - 1].Compare(text) != 0) texts.Add(text);
  }
  if (texts.GetSize() == 1) {
    current.body = Zent::FormatMessageText(MSG_MX_IS_PRIMARY_FORM_CORRECT, EscapeMarkup(texts[0]));
    addPrimaryFormAnswers(texts[0]);
  } else {
    current.body = Zent::GetMessageText(MSG_MX_SELECT_PRIMARY_FORM);
    addPrimaryFormsAnswers();
  }
}

void CParadigmBuilder::addPrimaryFormAnswers(const Zent::CUnicodeString& primaryForm) {
  CAnswer yes;
  yes.text = Zent::GetMessageText(MSG_MX_YES);
  yes.summary = Zent::FormatMessageText(MSG_MX_PRIMARY_FORM, EscapeMarkup(primaryForm));
  yes.nextState = StateGrammemes;
  const CCandidateArray& candidates = step().candidates;
  for (int i = 0; i < candidates.GetSize(); ++i)
    ZENT_ASSERT(candidates[i]->GetPrimaryFormText(CaseTypeNative).Compare(primaryForm) == 0);
  candidates.CopyTo(yes.candidates);
  addAnswer(yes, false);
  CAnswer no;
  no.text = Zent::GetMessageText(MSG_MX_NO);
  // No candidates are copied to this answer: rejecting the one primary form rejects them all, and
  // the page that follows offers the inflexible word or a new start.
  no.nextState = StateBuildingImpossible;
  addAnswer(no, false);
}

void CParadigmBuilder::addPrimaryFormsAnswers() {
  // The word as typed, in the case chosen earlier, is the likeliest primary form, so an answer
  // with exactly this text becomes the default.
  const Zent::CUnicodeString written = getSourceFormTextInGivenCase(m_caseType);
  const CCandidateArray candidates = step().candidates;
  bool defaultTaken = false;
  for (int i = 0; i < candidates.GetSize();) {
    CAnswer answer;
    answer.text = candidates[i]->GetPrimaryFormText(CaseTypeNative);
    // Takes in the whole run of candidates with one primary form and moves the outer index past
    // it. The first comparison is of a candidate with its own text, so the index advances by at
    // least one on each pass.
    while (i < candidates.GetSize() && candidates[i]->GetPrimaryFormText(CaseTypeNative).Compare(answer.text) == 0)
      answer.candidates.Add(candidates[i++]);
    answer.summary = Zent::GetMessageText(MSG_MX_PRIMARY_FORM);
    answer.nextState = StateGrammemes;
    // A text offered twice (runs apart) is the default once.
    const bool isDefault = !defaultTaken && answer.text.Compare(written) == 0;
    defaultTaken = defaultTaken || isDefault;
    addAnswer(answer, isDefault);
  }
}

void CParadigmBuilder::makeGrammemesQuestion() {
  ZENT_ASSERT(step().state == StateGrammemes);
  // Continues after the question asked on the previous step: if that was 2, the search begins at
  // 3. Questions passed over in between are not tried again, because their index is lower.
  int q = m_current == 0 ? 0 : m_steps[m_current - 1].grammemeQuestion + 1;
  if (q < 0) q = 0;
  for (; q < m_model->GetGrammemesQuestionsCount(); ++q) {
    // False means that the question does not apply or is already settled. It may still have
    // narrowed the value of the step, so the following questions are judged by the updated value.
    if (!addGrammemesAnswers(q)) continue;
    const BYTE* record = m_model->GetGrammemesQuestion(q);
    const int text = static_cast<int>(word(record, QuestionText));
    step().grammemeQuestion = q;
    step().body = Zent::SubstParam(
        kQuestionBody, Zent::GetMessageText(MSG_MX_IS_VALID_GRAMMAR_CATEGORY),
        EscapeMarkup(fromSymbols(m_model->GetNewWordQuestionText(text), m_model->GetNewWordQuestionTextLength(text))));
    return;
  }
  CStep& current = step();
  current.state = StateDiffForms;
  // An insertion sort: the order is not strict, so no library sort.
  CCandidateArray& c = current.candidates;
  for (int i = 1; i < c.GetSize(); ++i) {
    Zent::CPtr<CDictionaryLexeme> moving = c[i];
    int j = i;
    // Moves a candidate forward just when it is less and its neighbour is not less in return.
    // isCandidateLess is true both ways for equal candidates, and the second test leaves such a
    // pair in its present order.
    for (; j > 0 && isCandidateLess(*moving, *c[j - 1]) && !isCandidateLess(*c[j - 1], *moving); --j) c[j] = c[j - 1];
    c[j] = moving;
  }
  makeDiffFormsQuestion();
}

bool CParadigmBuilder::addGrammemesAnswers(int question) {
  const CDataStorage& questions = m_model->Storage(SectionGrammemeQuestions);
  // The fixed part of a record is six words, 24 bytes. The index and this size are checked before
  // any word is read.
  if (question < 0 || question >= questions.GetCount() || questions.GetElementSpace(question) < QuestionOptions * 4)
    m_model->Refuse();
  const BYTE* record = questions.GetElement(question);
  const DWORD options = word(record, QuestionCount);
  // Each option takes three words, 12 bytes: an element of 48 bytes has room for (48 - 24) / 12 =
  // 2 options. Dividing the space, rather than multiplying the count from the data, keeps a huge
  // count from wrapping around and passing.
  if (options > (questions.GetElementSpace(question) - QuestionOptions * 4) / 12) m_model->Refuse();
  const CGrammarCategoriesMasksTable* table = &m_model->GetMasksTable();
  const CGrammarValue questionValue(table, word(record, QuestionLow), word(record, QuestionHigh));
  CStep& current = step();
  // A question about a value that conflicts with what is already known does not apply to this
  // word.
  if (!compatible(current.value, questionValue)) return false;
  auto text = [this](DWORD id) {
    const CDataStorage& texts = m_model->Storage(SectionNewWordQuestions);
    // The comparison is unsigned, so an identifier too large for an int is refused too and does
    // not turn into a negative index on the next line.
    if (id >= static_cast<DWORD>(texts.GetCount())) m_model->Refuse();
    const int i = static_cast<int>(id);
    return fromSymbols(m_model->GetNewWordQuestionText(i), m_model->GetNewWordQuestionTextLength(i));
  };
  const Zent::CUnicodeString questionText = text(word(record, QuestionText));
  Zent::CArray<CAnswer> provisional;
  Zent::CArray<CGrammarValue> optionValues;
  for (DWORD o = 0; o < options; ++o) {
    // Options follow each other in steps of three words: option 1 has its low half at word 9, its
    // high half at 10 and its text at 11.
    const int at = QuestionOptions + 3 * static_cast<int>(o);
    const CGrammarValue optionValue(table, word(record, at), word(record, at + 1));
    // The known value already contains this option, so the question has been answered and is
    // skipped. Nothing has been added to the step at this point.
    if (!isEmptyValue(optionValue) && includes(current.value, optionValue)) return false;
    CAnswer answer;
    answer.text = text(word(record, at + 2));
    answer.summary = Zent::SubstParam(kOptionSummary, EscapeMarkup(questionText), EscapeMarkup(answer.text));
    answer.nextState = StateGrammemes;
    // An option with an empty value stands for the value of the question itself, so choosing it
    // still records something for later questions.
    answer.value = isEmptyValue(optionValue) ? questionValue : optionValue;
    provisional.Add(answer);
    optionValues.Add(optionValue);
  }
  for (int i = 0; i < current.candidates.GetSize(); ++i) {
    const CGrammarValue forms = current.candidates[i]->getPrimaryFormsGrammarValue();
    if (isAbsent(forms)) continue;
    for (int o = 0; o < optionValues.GetSize(); ++o) {
      // A candidate goes to the first option that its primary forms include and to no other, so
      // the order of options in the record matters. One that fits none is left out of all the
      // answers.
      if (forms.Includes(optionValues[o])) {
        provisional[o].candidates.Add(current.candidates[i]);
        break;
      }
    }
  }
  for (int o = 0; o < provisional.GetSize(); ++o)
    if (provisional[o].candidates.GetSize() > 0) addAnswer(provisional[o], false);
  CStep& after = step();
  if (after.answers.GetSize() == 0) return false;
  // With one option left there is nothing to choose. Its value goes into the step and the answer
  // is removed, since the next question would otherwise add its own links behind it.
  if (after.answers.GetSize() == 1) {
    mergeInto(after.value, after.answers[0].value);
    after.answers.RemoveAll();
    return false;
  }
  return true;
}

// Orders candidates by how specifically their paradigm fits the end of the word of the first
// argument. Both paradigms are tested on the same ending, from the longest to the empty one, and
// the first length at which just one matches decides: if one matches the last three symbols and
// the other no more than two, the former comes first.
bool CParadigmBuilder::isCandidateLess(CDictionaryLexeme& a, CDictionaryLexeme& b) const {
  const CDictWord w = a.getPrimaryFormDictWord();
  const CGParadigm pa = m_model->GetGParadigmModel().GetGParadigm(a.GetParadigmIndex());
  const CGParadigm pb = m_model->GetGParadigmModel().GetGParadigm(b.GetParadigmIndex());
  const int length = w.GetTextLength();
  for (int n = length; n >= 0; --n) {
    const bool ma = MatchesTemplateStrings(pa, w.GetText() + length - n, n);
    const bool mb = MatchesTemplateStrings(pb, w.GetText() + length - n, n);
    if (ma && !mb) return true;
    if (mb && !ma) return false;
    if (ma && mb) break;
  }
  // Reached when both match at the same length or neither matches at all. The paradigm with the
  // larger word 2 goes first, and equal ones give true in both directions, which the sort in
  // makeGrammemesQuestion allows for.
  return static_cast<int>(pa.GetWord(2)) >= static_cast<int>(pb.GetWord(2));
}

// Differing forms, the paradigm check and the closing pages.

void CParadigmBuilder::makeDiffFormsQuestion() {
  ZENT_ASSERT(step().state == StateDiffForms);
  if (endIfNoCandidates()) return;
  if (m_tableView) {
    makeDiffFormsTableQuestion();
    return;
  }
  CGrammarValue value;
  // No listed form tells the candidates apart, which is also the outcome for a single candidate,
  // so the whole paradigm is shown for confirmation instead.
  if (!findDistinguishingGrammarValue(value)) {
    step().state = StateParadigmCheck;
    makeSelectParadigmQuestion();
    return;
  }
  makeDiffFormsQuestionFormVariantsOld(value);
}

// Looks for a value to ask about by comparing each candidate with those after it, and stops at the
// first one found. The forms come from the earlier candidate of a pair, so the order of the list
// influences which question is asked.
bool CParadigmBuilder::findDistinguishingGrammarValue(CGrammarValue& value) {
  const CCandidateArray& c = step().candidates;
  for (int i = 0; i < c.GetSize(); ++i) {
    CInternalFormArray forms;
    c[i]->GetForms(forms);
    for (int j = i + 1; j < c.GetSize(); ++j) {
      // The value of a form of i that j does not have: its forms for the
      // value tell the two apart.
      for (int f = 0; f < forms.GetSize(); ++f) {
        CDictionaryForm* form = dynamic_cast<CDictionaryForm*>(forms[f].Get());
        if (!form || !form->GetAClassFlag()) continue;
        const CGrammarValue& own = form->GetGrammarValue();
        // The question names the value to the user, so a value without a display text cannot be
        // asked about.
        if (GetGrammarValueDisplayText(own).IsEmpty()) continue;
        if (!c[j]->hasCompatibleFormWithText(form->GetText(CaseTypeNative), own)) {
          value = own;
          return true;
        }
      }
    }
  }
  return false;
}

void CParadigmBuilder::makeDiffFormsQuestionFormVariantsOld(const CGrammarValue& value) {
  const Zent::CUnicodeString attributes = getDistinguishingGrammemesText(value);
  step().body = Zent::FormatMessageText(MSG_MX_SELECT_FORM_WITH_GRAMMAR_ATTRIBUTE, EscapeMarkup(attributes));
  addDiffFormsAnswers(value, attributes);
}

CGrammarValue CParadigmBuilder::getCommonGrammarValue() {
  const CCandidateArray& c = step().candidates;
  CGrammarValue common = paradigmValue(*c[0]);
  const int categories = m_model->GetMasksTable().GetCategoriesCount();
  for (int i = 1; i < c.GetSize(); ++i) {
    const CGrammarValue other = paradigmValue(*c[i]);
    // A category on which the candidates disagree is set to 0: grammemes 2 and 5 in category 3
    // leave 0 there. Categories 0 and 1 are not compared and stay as in the first candidate.
    for (int k = 2; k < categories; ++k)
      if (common.GetGrammeme(k) != other.GetGrammeme(k)) common.SetGrammeme(k, 0);
  }
  return common;
}

Zent::CUnicodeString CParadigmBuilder::getDistinguishingGrammemesText(const CGrammarValue& value) {
  const CGrammarValue common = getCommonGrammarValue();
  const CGrammarCategoriesMasksTable& table = m_model->GetMasksTable();
  Zent::CUnicodeString text;
  for (int k = 0; k < table.GetCategoriesCount(); ++k) {
    const int grammeme = value.GetGrammeme(k);
    // Names just what sets the form apart: a category without a grammeme is passed over, and so is
    // one in which the value matches what the candidates have in common.
    if (grammeme < 0 || grammeme == common.GetGrammeme(k)) continue;
    const Zent::CUnicodeString name = table.GetGrammemeDisplayName(k, grammeme);
    if (!text.IsEmpty() && !name.IsEmpty()) text += L", ";
    text += name;
  }
  return text;
}

void CParadigmBuilder::addDiffFormsAnswers(const CGrammarValue& value, const Zent::CUnicodeString& attributes) {
  CAnswer none;
  none.candidates = addFormVariantsAnswers(value, attributes);
  // The answer that there is no such form makes sense just when some candidate lacks it; the list
  // returned by addFormVariantsAnswers holds exactly those.
  if (none.candidates.GetSize() == 0) return;
  none.text = Zent::GetMessageText(MSG_MX_NO_SUCH_FORM);
  none.summary = Zent::FormatMessageText(MSG_MX_FORM_WITH_GRAMMAR_ATTRIBUTES, EscapeMarkup(attributes),
                                         EscapeMarkup(none.text));
  none.nextState = StateDiffForms;
  addAnswer(none, false);
}

CCandidateArray CParadigmBuilder::addFormVariantsAnswers(const CGrammarValue& value,
                                                         const Zent::CUnicodeString& attributes) {
  CCandidateArray without;
  Zent::CArray<CAnswer> provisional;
  const CCandidateArray candidates = step().candidates;
  for (int i = 0; i < candidates.GetSize(); ++i) {
    CInternalFormArray forms;
    formsWithValue(*candidates[i], value, forms);
    if (forms.GetSize() == 0) {
      without.Add(candidates[i]);
      continue;
    }
    Zent::CArray<Zent::CUnicodeString> texts;
    for (int f = 0; f < forms.GetSize(); ++f) texts.Add(forms[f]->GetText(CaseTypeNative));
    // Sorting gives candidates with the same forms the same text whatever order the forms came in,
    // and it brings duplicates together for the loop below: b, a, b becomes "a, b". The list is
    // not empty here, as a candidate without forms was passed over above.
    std::sort(&texts[0], &texts[0] + texts.GetSize(),
              [](const Zent::CUnicodeString& a, const Zent::CUnicodeString& b) { return a.Compare(b) < 0; });
    Zent::CUnicodeString variant;
    for (int t = 0; t < texts.GetSize(); ++t) {
      if (t > 0 && texts[t].Compare(texts[t - 1]) == 0) continue;
      if (!variant.IsEmpty()) variant += L", ";
      variant += texts[t];
    }
    int found = -1;
    for (int a = 0; a < provisional.GetSize() && found < 0; ++a)
      if (provisional[a].text.Compare(variant) == 0) found = a;
    if (found >= 0) {
      CCandidateArray& group = provisional[found].candidates;
      if (group[group.GetSize() - 1].Get() != candidates[i].Get()) group.Add(candidates[i]);
      continue;
    }
    CAnswer answer;
    answer.text = variant;
    answer.summary = Zent::FormatMessageText(MSG_MX_FORM_WITH_GRAMMAR_ATTRIBUTES, EscapeMarkup(attributes),
                                             EscapeMarkup(variant));
    answer.nextState = StateDiffForms;
    answer.candidates.Add(candidates[i]);
    provisional.Add(answer);
  }
  // The groups are added from last to first, so three groups found in the order X, Y, Z get the
  // numbers 2, 1 and 0.
  for (int a = provisional.GetSize() - 1; a >= 0; --a) addAnswer(provisional[a], false);
  return without;
}

void CParadigmBuilder::makeDiffFormsTableQuestion() {
  CCandidateArray chosen, others;
  const int v = groupCandidatesByVParadigm(chosen, others);
  bool differs = false;
  if (v != -1) {
    const CVParadigmRecord record(*m_model, v);
    // The call stands before the "or" so that it runs for each cell. The other way round, the
    // first differing cell would end the calls, and the cells after it would have no answers and
    // stay blank in the table.
    for (int i = 0; i < record.GetValueCount(); ++i) differs = addCellAnswers(record.GetValue(i), i, chosen) || differs;
  }
  if (!differs) {
    // Cells that do not differ have added answers as well. They are dropped before the step turns
    // into the paradigm check, which adds its own.
    step().answers.RemoveAll();
    step().defaultAnswer = -1;
    step().state = StateParadigmCheck;
    makeSelectParadigmQuestion();
    return;
  }
  // Candidates with another table layout cannot be shown in this table and are offered together
  // behind one link. It has to be added last and without a cell, because the rendering looks for
  // it at the end.
  if (others.GetSize() > 0) {
    CAnswer none;
    none.text = Zent::GetMessageText(MSG_MX_NO_SUCH_FORM);
    none.nextState = StateDiffForms;
    none.candidates = others;
    addAnswer(none, false);
  }
}

int CParadigmBuilder::groupCandidatesByVParadigm(CCandidateArray& chosen, CCandidateArray& others) {
  chosen.RemoveAll();
  others.RemoveAll();
  const CCandidateArray& c = step().candidates;
  if (c.GetSize() == 1) return -1;
  Zent::CArray<int> paradigms, groupParadigms;
  Zent::CArray<int> sizes;
  int best = -1, bestSize = 0;
  for (int i = 0; i < c.GetSize(); ++i) {
    const int v = findVParadigmOfLexeme(*c[i]);
    paradigms.Add(v);
    int g = 0;
    while (g < groupParadigms.GetSize() && groupParadigms[g] != v) ++g;
    if (g == groupParadigms.GetSize()) {
      groupParadigms.Add(v);
      sizes.Add(0);
    }
    // A group must exceed the best size to replace it, so among equal groups the first to reach
    // that size wins. For paradigms 4, 7, 7, 4 the group of 7 gets to two first and stays the
    // best; candidates 0 and 3 then go to the others.
    if (++sizes[g] > bestSize) {
      bestSize = sizes[g];
      best = v;
    }
  }
  for (int i = 0; i < c.GetSize(); ++i)
    if (paradigms[i] == best) chosen.Add(c[i]);
  // The other groups one after the other, each in candidate order.
  for (int g = 0; g < groupParadigms.GetSize(); ++g) {
    if (groupParadigms[g] == best) continue;
    for (int i = 0; i < c.GetSize(); ++i)
      if (paradigms[i] == groupParadigms[g]) others.Add(c[i]);
  }
  return best;
}

int CParadigmBuilder::findVParadigmOfLexeme(CDictionaryLexeme& lexeme) {
  if (m_model->Storage(SectionVParadigms).GetCount() < 1) return -1;
  return FindLexemeVParadigm(*m_model, lexeme);
}

bool CParadigmBuilder::addCellAnswers(const CGrammarValue& value, int cell, const CCandidateArray& candidates) {
  CCandidateArray without;
  Zent::CArray<Zent::CUnicodeString> texts;
  Zent::CArray<CCandidateArray> groups;
  for (int i = 0; i < candidates.GetSize(); ++i) {
    CInternalFormArray forms;
    formsWithValue(*candidates[i], value, forms);
    if (forms.GetSize() == 0) {
      without.Add(candidates[i]);
      continue;
    }
    // Candidates whose forms for this cell read the same cannot be told apart by it and share one
    // answer.
    const Zent::CUnicodeString text = getFormVariantsText(forms);
    int g = 0;
    while (g < texts.GetSize() && texts[g].Compare(text) != 0) ++g;
    if (g == texts.GetSize()) {
      texts.Add(text);
      groups.Add(CCandidateArray());
    }
    groups[g].Add(candidates[i]);
  }
  Zent::CArray<int> order;
  for (int g = 0; g < texts.GetSize(); ++g) order.Add(g);
  std::stable_sort(&order[0], &order[0] + order.GetSize(),
                   [&texts](int a, int b) { return compareStarLast(texts[a], texts[b]) < 0; });
  for (int k = 0; k < order.GetSize(); ++k) {
    CAnswer answer;
    answer.text = texts[order[k]];
    answer.nextState = StateDiffForms;
    answer.cell = cell;
    answer.candidates = groups[order[k]];
    addAnswer(answer, false);
  }
  if (without.GetSize() > 0) {
    CAnswer none;
    none.text = Zent::GetMessageText(MSG_MX_NO_SUCH_FORM);
    none.nextState = StateDiffForms;
    none.cell = cell;
    none.candidates = without;
    addAnswer(none, false);
  }
  // Just the differing texts count. One text plus candidates without the form gives false,
  // although both answers have been added for the cell.
  return texts.GetSize() >= 2;
}

Zent::CUnicodeString CParadigmBuilder::getFormVariantsText(const CInternalFormArray& forms) {
  Zent::CArray<Zent::CUnicodeString> texts;
  for (int f = 0; f < forms.GetSize(); ++f) {
    // Forms of another class do not count; if there are no others, the joined text is empty.
    if (!dynamic_cast<CDictionaryForm*>(forms[f].Get())) continue;
    const Zent::CUnicodeString text = forms[f]->GetText(CaseTypeNative);
    bool seen = false;
    for (int t = 0; t < texts.GetSize() && !seen; ++t) seen = texts[t].Compare(text) == 0;
    if (!seen) texts.Add(text);
  }
  if (texts.GetSize() > 1)
    std::sort(&texts[0], &texts[0] + texts.GetSize(),
              [](const Zent::CUnicodeString& a, const Zent::CUnicodeString& b) { return a.Compare(b) < 0; });
  Zent::CUnicodeString joined;
  for (int t = 0; t < texts.GetSize(); ++t) {
    if (t > 0) joined += L", ";
    joined += texts[t];
  }
  return joined;
}

// Texts that begin with a star go behind all others, and within each kind the usual comparison
// holds: "z" comes before "*a". The length is tested first, so an empty text counts as having no
// star.
int CParadigmBuilder::compareStarLast(const Zent::CUnicodeString& a, const Zent::CUnicodeString& b) {
  const bool aStar = a.GetLength() > 0 && a[0] == kStar[0];
  const bool bStar = b.GetLength() > 0 && b[0] == kStar[0];
  if (aStar != bStar) return aStar ? 1 : -1;
  return a.Compare(b);
}

Zent::CUnicodeString CParadigmBuilder::getDifferentialFormQuestionText() {
  const Zent::CArray<CAnswer>& answers = step().answers;
  ZENT_ASSERT(answers.GetSize() > 0 && answers[0].cell != -1 && answers[0].candidates.GetSize() > 0);
  // The answers do not store their table. The first one comes from the chosen group, whose
  // candidates share one table paradigm, so its first candidate gives the same table again.
  const int v = findVParadigmOfLexeme(*answers[0].candidates[0]);
  ZENT_ASSERT(v != -1);
  const CVParadigmRecord record(*m_model, v);
  const bool lastOutside = answers[answers.GetSize() - 1].cell == -1;
  // The answers in the table come first, so this is also the index, and thus the link number, of
  // the one outside it.
  const int inTable = lastOutside ? answers.GetSize() - 1 : answers.GetSize();
  Zent::CArray<int> counts;
  counts.InsertAt(0, 0, record.GetValueCount());
  for (int k = 0; k < inTable; ++k) {
    ZENT_ASSERT(answers[k].cell >= 0 && answers[k].cell < record.GetValueCount());
    ++counts[answers[k].cell];
  }
  Zent::CArray<Zent::CUnicodeString> cells;
  cells.SetSize(record.GetValueCount());
  for (int k = 0; k < inTable; ++k) {
    const int cell = answers[k].cell;
    // A cell with one answer offers no choice and shows plain text. With several, each becomes a
    // link numbered by its place among all answers of the step, not within the cell.
    if (counts[cell] <= 1) cells[cell] = EscapeMarkup(answers[k].text);
    else cells[cell] += Zent::SubstParam(kLink, number(k), EscapeMarkup(answers[k].text));
  }
  Zent::CUnicodeString text = getParadigmTable(v, cells, setting(AddWordShortViewSetting(), true));
  if (lastOutside)
    text += Zent::SubstParam(kLink, number(inTable), EscapeMarkup(answers[inTable].text));
  return text;
}

Zent::CUnicodeString CParadigmBuilder::getParadigmTable(int vParadigm, const Zent::CArray<Zent::CUnicodeString>& cells,
                                                        bool shortView) {
  if (m_model->Storage(SectionVParadigms).GetCount() < 1 || cells.GetSize() == 0 || vParadigm == -1)
    return Zent::CUnicodeString();
  const CVParadigmRecord record(*m_model, vParadigm);
  Zent::CUnicodeString table = record.GetViewTemplate(shortView);
  const int g = table.Find(L"%G");
  if (g >= 0) table.DeleteAt(g, 2);
  const int p = table.Find(L"%P");
  if (p >= 0) table.DeleteAt(p, 2);
  for (int i = 0; i < record.GetValueCount() && i < cells.GetSize(); ++i) {
    // Cell 3 is marked %3% in the template. The closing sign keeps %1% from being found at the
    // start of %12%. A cell whose marker is missing from the template is left out.
    Zent::CUnicodeString marker(L"%");
    marker += number(i);
    marker += L'%';
    const int at = table.Find(marker);
    if (at >= 0) table.Replace(at, marker.GetLength(), cells[i].GetText(), cells[i].GetLength());
  }
  // Escaping comes last so that it covers the inserted cell texts as well as the template.
  return escapeNonAscii(table);
}

void CParadigmBuilder::makeSelectParadigmQuestion() {
  ZENT_ASSERT(step().state == StateParadigmCheck);
  if (endIfNoCandidates()) return;
  // Shows the first candidate, which the sort in makeGrammemesQuestion has placed by how well it
  // fits. Each No drops it and shows the next one.
  CHTMLParadigmBuilder html(step().candidates[0].Get(), setting(AddWordShortViewSetting(), true));
  step().body = html.Process();
  step().body += Zent::GetMessageText(MSG_MX_IS_PARADIGM_CORRECT);
  addParadigmCheckAnswers();
}

void CParadigmBuilder::addParadigmCheckAnswers() {
  const CCandidateArray candidates = step().candidates;
  CAnswer yes;
  yes.text = Zent::GetMessageText(MSG_MX_YES);
  yes.nextState = StateCheckLexeme;
  yes.candidates.Add(candidates[0]);
  addAnswer(yes, false);
  CAnswer no;
  no.text = Zent::GetMessageText(MSG_MX_NO);
  // With three candidates a No leaves two and leads to another check; with one there is nothing
  // left to show and the closing page follows.
  no.nextState = candidates.GetSize() == 1 ? StateBuildingImpossible : StateParadigmCheck;
  for (int i = 1; i < candidates.GetSize(); ++i) no.candidates.Add(candidates[i]);
  addAnswer(no, false);
}

// A step left without candidates cannot go on: its page becomes the closing one.
bool CParadigmBuilder::endIfNoCandidates() {
  if (step().candidates.GetSize() != 0) return false;
  step().state = StateBuildingImpossible;
  makeBuildingImpossiblePage();
  return true;
}

void CParadigmBuilder::makeBuildingImpossiblePage() {
  ZENT_ASSERT(step().state == StateBuildingImpossible);
  step().body = Zent::GetMessageText(MSG_MX_CANT_BUILD_PARADIGM);
  addInflexibleAnswer();
  addBeginAnswer();
}

void CParadigmBuilder::addInflexibleAnswer() {
  // Offered only with a lexeme to end on.
  Zent::CPtr<CDictionaryLexeme> inflexible = makeInflexibleLexeme();
  if (inflexible.IsNull()) return;
  CAnswer answer;
  answer.text = Zent::GetMessageText(MSG_MX_ADD_AS_INFLEXIBLE);
  answer.nextState = StateCheckLexeme;
  answer.candidates.Add(inflexible);
  addAnswer(answer, false);
}

void CParadigmBuilder::addBeginAnswer() {
  CAnswer answer;
  answer.text = Zent::GetMessageText(MSG_MX_BEGIN_PARADIGM_BUILDING);
  // The answer carries no candidates, since makeNextQuestion returns to the first step, which
  // still has its own.
  answer.nextState = StateCaseType;
  addAnswer(answer, false);
}

Zent::CPtr<CDictionaryLexeme> CParadigmBuilder::makeInflexibleLexeme() {
  // The model's paradigm of unchangeable words: the first of the invariable
  // part of speech.
  const CGParadigmModel& paradigms = m_model->GetGParadigmModel();
  int index = -1;
  for (int i = 0; i < paradigms.GetGParadigmsCount() && index < 0; ++i) {
    if ((paradigms.GetGParadigmGrammarValue(i).GetLow() & PartOfSpeechBits) ==
        (m_invariableValue.GetLow() & PartOfSpeechBits))
      index = i;
  }
  if (index < 0 || m_word.IsEmpty()) return Zent::CPtr<CDictionaryLexeme>();
  CFormCase info;
  info.InitByWordText(m_word.GetText(), true);
  CCaseInfo caseInfo;
  caseInfo.caseType = CaseTypeNative;
  for (int i = 0; i < AnalysisMaskWords; ++i) caseInfo.mask[i] = 0;
  info.GetCaseInfo(0, caseInfo);
  // The letter mask describes an irregular pattern of capitals and has meaning just for the mixed
  // type; for the others it is cleared so that it does not get into the stem attributes.
  if (caseInfo.caseType != CaseTypeMixed)
    for (int i = 0; i < AnalysisMaskWords; ++i) caseInfo.mask[i] = 0;
  CDictWord word;
  if (!ConvertToDictWord(m_word.GetText(), m_processor->GetLanguageId(), word)) return Zent::CPtr<CDictionaryLexeme>();
  CStemAttributes attributes;
  // The attribute is unsigned, so a negative case type is stored as 0 instead of turning into a
  // very large number.
  attributes.recordForm = static_cast<DWORD>(caseInfo.caseType < 0 ? 0 : caseInfo.caseType);
  for (int i = 0; i < AnalysisMaskWords; ++i) attributes.triple[i] = caseInfo.mask[i];
  Zent::CArray<CStem> stems;
  const bool built = BuildAllForms(paradigms.GetGParadigm(index), CGString(word.GetText(), word.GetTextLength()),
                                   attributes, stems, -1);
  ZENT_ASSERT(built && stems.GetSize() > 0);
  return Zent::CPtr<CDictionaryLexeme>(new CDictionaryLexeme(m_processor.Get(), stems, DT_NoPart));
}

void CParadigmBuilder::makeCheckLexemePage() {
  ZENT_ASSERT(step().state == StateCheckLexeme);
  // For a new lexeme the step is left as it is, with its single candidate, no body and no answers.
  // That lets the caller fetch the result through GetLexeme.
  if (isNotDuplicated()) return;
  // Without candidates CanGetLexeme turns false, so a lexeme already in the dictionary cannot be
  // taken as the result; starting again is the one answer offered.
  step().candidates.RemoveAll();
  step().body = Zent::GetMessageText(MSG_MX_DUPLICATED_PARADIGM);
  addBeginAnswer();
}

bool CParadigmBuilder::isNotDuplicated() {
  if (step().candidates.GetSize() != 1) return true;
  // Each section is checked by itself. A word counts as a duplicate when one section holds all of
  // its stems; stems spread over two sections do not add up.
  for (int kind = DT_Core1; kind <= DT_Extension; ++kind)
    if (!checkDuplicatedParadigmInDictionary(kind)) return false;
  return true;
}

// True means that this section does not hold the candidate. All stems are built from the primary
// form and looked up, and the first one missing settles it; false needs each of them to be
// present.
bool CParadigmBuilder::checkDuplicatedParadigmInDictionary(int kind) {
  CDictionaryLexeme& candidate = *step().candidates[0];
  // The chosen primary form, or the candidate's own where no question
  // chose one.
  const Zent::CUnicodeString primary =
      m_primaryForm.IsEmpty() ? candidate.GetPrimaryFormText(CaseTypeNative) : m_primaryForm;
  CDictWord word;
  const bool converted = ConvertToDictWord(primary.GetText(), m_processor->GetLanguageId(), word);
  ZENT_ASSERT(converted);
  Zent::CArray<CStem> stems;
  if (!BuildAllForms(m_model->GetGParadigmModel().GetGParadigm(candidate.GetParadigmIndex()),
                     CGString(word.GetText(), word.GetTextLength()), CStemAttributes(), stems, -1))
    return true;
  ZENT_ASSERT(stems.GetSize() > 0);
  const CDictionaryPart* part = m_processor->GetPart(kind);
  if (!part) return true;
  for (int s = 0; s < stems.GetSize(); ++s) {
    const CGString& text = stems[s].GetText();
    CDictWord stemWord(text.GetData(), text.GetLength());
    CSymbolVariants variants;
    InitSymbolVariantsByWord(variants, stemWord);
    CPrefixSearchResult found;
    if (!part->FindDictionaryWord(variants, found)) return true;
    bool present = false;
    // The search can return several stems for one text, so each is compared in full until one
    // agrees in both text and attributes.
    for (int v = 0; v < found.GetStemCount() && !present; ++v) present = isSameStem(stems[s], found.GetStem(v));
    if (!present) return true;
  }
  return false;
}

// Two stems are the same when their symbols and both parts of their attributes agree, so equal
// spelling alone does not make a duplicate. Lengths are compared first, which keeps the loop
// within both texts.
bool CParadigmBuilder::isSameStem(const CStem& a, const CStem& b) {
  const CGString& ta = a.GetText();
  const CGString& tb = b.GetText();
  if (ta.GetLength() != tb.GetLength()) return false;
  for (int i = 0; i < ta.GetLength(); ++i)
    if (ta.GetData()[i] != tb.GetData()[i]) return false;
  return a.GetAttributes().compareFirstPart(b.GetAttributes()) == 0 &&
         a.GetAttributes().compareSecondPart(b.GetAttributes()) == 0;
}

}  // namespace Morphology
