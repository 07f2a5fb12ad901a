/*
 * Gives lookups their morphology, their way to report, and the words for a lookup that had nowhere
 * to look. For lexemes, supportOf finds the language that can serve the request,
 * createLanguageProcessor opens a processor for it, and getLexemes runs the queries. These steps
 * share a record of failed languages, which morphologyFailed fills and InitMorphologyEngine
 * clears. The message methods turn the state of the morphology or of the dictionary collection
 * into text, narrowest reason first.
 */
#include "Translator.h"

#include "Assert.h"
#include "Dictionaries.h"
#include "DictionariesWordList.h"
#include "Exception.h"
#include "FileSystem.h"
#include "ITavimoEngine.h"
#include "LanguagePair.h"
#include "MessageHandlers.h"
#include "MessageTexts.h"
#include "StringsCompare.h"
#include "Utils.h"
#include "WordSplitting.h"

#define TRANSLATION_SOURCE "TavimoEngine/Src/Translation"

namespace TavimoNamespace {

// The number agrees with the values formatted in below: none for 0, the pair's name for 1, a word
// and its language name for 2.
ZENT_MESSAGE(MSG_TV_TRANSLATION_WORD_IS_EMPTY, 0);
ZENT_MESSAGE(MSG_TV_NO_TRANSLATION, 2);
ZENT_MESSAGE(MSG_TV_MORPHOLOGY_NOT_INSTALLED, 2);
ZENT_MESSAGE(MSG_TV_MORPHOLOGY_LANG_NOT_INSTALLED, 2);
ZENT_MESSAGE(MSG_TV_MORPHOLOGY_LANG_INACCESSIBLE, 2);
ZENT_MESSAGE(MSG_TV_ACTIVE_DICTS_ARE_EMPTY, 1);
ZENT_MESSAGE(MSG_TV_NO_ACTIVE_DICTS_IN_DIRECTION, 1);
ZENT_MESSAGE(MSG_TV_NO_INSTALLED_DIRECTION, 1);
ZENT_MESSAGE(MSG_TV_NO_INSTALLED_DICTIONATIES, 0);

namespace {

enum { IconInformation = 64, LatinLanguage = 1540, WordDisplayLength = 40 };
// Lexemes of forms: written case must fit, no template forms, stop at the
// first analyser that finds something; then the same without the case.
enum { LexemesOfFormsFlags = 0x49, LexemesOfFormsRetryFlags = 0x48 };

Zent::CUnicodeString wordSeparators() {
  Zent::CUnicodeString separators = GetWordDelimiters();
  // Without the period as a separator a word such as "e.g." stays whole. The space is appended
  // whether or not the delimiters held one.
  separators.ReplaceAll(L".", L"");
  separators += L" ";
  return separators;
}

// Swallows each report and answers that no card or dialog is open, so code that reports needs no
// null test of its own.
class CNoCallback : public ITranslationCallback {
 public:
  bool CreateCard(const Zent::CUnicodeString&, const CLanguagePair&, const Zent::CUnicodeString&, bool) override {
    return false;
  }
  void CloseCard(bool) override {}
  bool IsCardOpen() override { return false; }
  void SelectEditText(bool) override {}
  void ShowTranslationResults(const Zent::CArray<CCardEntry>&, const CLanguagePair&, const Zent::CUnicodeString&,
                              bool) override {}
  void ShowSuggestResults(const Zent::CArray<Zent::CUnicodeString>&, const CLanguagePair&,
                          const Zent::CUnicodeString&) override {}
  void CloseResultDialogs() override {}
  bool HasResultDialogs() override { return false; }
};

}  // namespace

ITranslationCallback& CTranslator::callback() {
  static CNoCallback none;
  return m_callback ? *m_callback : none;
}

CTranslator::CTranslator()
    : m_abbreviations(Zent::MakePath(Zent::GetResourceDir(), L"Abbrev.tsd")),
      m_callback(0),
      m_busyIndicator(0),
      m_separators(wordSeparators()),
      m_options(),
      m_ownOptions(false) {}

CTranslator::~CTranslator() {
  ZENT_ASSERT_AT(!m_morphology.IsEmpty(), "~CTranslator", TRANSLATION_SOURCE, 97);
  m_morphology.Deinit();
}

// Asked from the engine on each use, because its Reset replaces the collection. The constructor
// must not call this: while the first engine is still being built, GetEngineDictionaries would
// start building another.
CDictionaries& CTranslator::collection() { return *GetEngineDictionaries(); }

CDictionariesWordListEx& CTranslator::windowWordList() { return *GetEngineObject()->GetWindowWordList(); }

void CTranslator::SetCallback(ITranslationCallback* callback, IBusyIndicator* busyIndicator) {
  m_callback = callback;
  m_busyIndicator = busyIndicator;
}

void CTranslator::InitMorphologyEngine(const Zent::CArray<Zent::CUnicodeString>& folders) {
  ZENT_ASSERT_AT(!m_morphology.IsEmpty(), "InitMorphologyEngine", TRANSLATION_SOURCE, 109);
  // New folders may hold good files of the languages that failed.
  m_morphologyOff.DeleteAll();
  if (folders.GetSize() > 0)
    m_morphology.Init(folders);
  else
    m_morphology.Deinit();
}

Zent::CUnicodeString CTranslator::GetMorphologyDictionaryFileName(LANGID language) {
  if (m_morphology.IsEmpty()) return Zent::CUnicodeString();
  return m_morphology.GetEngine()->GetDictionaryBaseName(language);
}

Morphology::CLanguageSupport CTranslator::supportOf(LANGID language) {
  // Level 0 and language 0 stand for no support and remain when there is no session to ask.
  Morphology::CLanguageSupport support;
  support.Level = 0;
  support.Language = 0;
  if (!m_morphology.IsEmpty()) m_morphology.GetEngine()->GetBestSupportLevel(language, support);
  return support;
}

Zent::CPtr<Morphology::ILanguageProcessor> CTranslator::createLanguageProcessor(LANGID language) {
  ZENT_ASSERT(!m_morphology.IsEmpty());
  // A language that failed before gets null at once, so callers must test the result.
  if (m_morphologyOff.Has(language)) return Zent::CPtr<Morphology::ILanguageProcessor>();
  Zent::CPtr<Morphology::ILanguageProcessor> processor;
  // The result is assigned inside the lambda, so it stays null if the engine call fails before
  // returning a processor.
  askMorphology(language, [&] { processor = m_morphology.GetEngine()->CreateLanguageProcessor(language); });
  return processor;
}

void CTranslator::morphologyFailed(LANGID language, Zent::CCheckException& error) {
  // A language the data cannot serve is told once and then looked up
  // without morphology.
  if (!m_morphologyOff.Has(language)) Zent::ReportException(&error);
  // Marked after the test above; marking first would silence the only report.
  m_morphologyOff.Set(language, true);
}

bool CTranslator::getLexemes(const Zent::CUnicodeString& word, LANGID language, Morphology::CLexemeArray& lexemes) {
  if (m_morphology.IsEmpty()) return false;
  const Morphology::CLanguageSupport support = supportOf(language);
  // The two early exits leave the caller's array as it was, so the return value, not the array's
  // size, tells whether lexemes were found.
  if (support.Level != 4) return false;
  const Zent::CUnicodeString written = language == LatinLanguage ? DropAccents(word, language) : word;
  // From here on the supported language counts, which may differ from the one asked for; failures
  // are recorded under it too.
  Zent::CPtr<Morphology::ILanguageProcessor> processor = createLanguageProcessor(support.Language);
  lexemes.RemoveAll();
  if (!processor) return false;
  // The looser flags are tried only when the strict query finds nothing, so a form that fits the
  // written case is not mixed with others.
  const bool asked = askMorphology(support.Language, [&] {
    processor->GetWordLexemes(written.GetText(), LexemesOfFormsFlags, lexemes);
    if (lexemes.GetSize() == 0) processor->GetWordLexemes(written.GetText(), LexemesOfFormsRetryFlags, lexemes);
  });
  // A failure may come after some lexemes were stored; a partial list is dropped.
  if (!asked) lexemes.RemoveAll();
  return lexemes.GetSize() > 0;
}

const Zent::CMessageName* CTranslator::morphologyMessage(LANGID language) {
  if (m_morphology.IsEmpty()) return &MSG_TV_MORPHOLOGY_NOT_INSTALLED;
  // Null means there is nothing to tell, not that lexemes will come: level 3 gives null here, yet
  // getLexemes asks for exactly 4.
  switch (supportOf(language).Level) {
    case 0: return &MSG_TV_NO_TRANSLATION;
    case 1: return &MSG_TV_MORPHOLOGY_LANG_NOT_INSTALLED;
    case 2: return &MSG_TV_MORPHOLOGY_LANG_INACCESSIBLE;
    default: return 0;
  }
}

void CTranslator::showMessageWithWord(const Zent::CMessageName& message, const Zent::CUnicodeString& word,
                                      LANGID language) {
  // The word is shortened before formatting, so a long query cannot crowd out the rest of the
  // message.
  const Zent::CUnicodeString text = Zent::FormatMessageText(message, TruncateWithEllipsis(word, WordDisplayLength),
                                                            GetLocalizedLanguageName(language));
  Zent::ShowMessage(text.GetText(), IconInformation);
}

void CTranslator::showMessage(const Zent::CMessageName& message, UINT flags) { Zent::ShowMessage(message, flags); }

void CTranslator::showText(const Zent::CUnicodeString& text, UINT flags) {
  // An empty text, as getNoDictionariesMessage gives before the collection is loaded, brings up no
  // box.
  if (!text.IsEmpty()) Zent::ShowMessage(text.GetText(), flags);
}

Zent::CUnicodeString CTranslator::GetNoDictionariesMessage(const CLanguagePair& pair) {
  // One zero half is enough to drop the whole pair: a headings language without a contents
  // language is answered for the current pair.
  if (pair.HeadingsLanguage == 0 || pair.ContentsLanguage == 0)
    return getNoDictionariesMessage(collection().GetCurrentLanguagePair());
  return getNoDictionariesMessage(pair);
}

Zent::CUnicodeString CTranslator::getNoDictionariesMessage(const CLanguagePair& pair) {
  CDictionaries& dictionaries = collection();
  if (!dictionaries.IsInitialized()) return Zent::CUnicodeString();
  const Zent::CUnicodeString name = GetLanguagePairDisplayName(pair);
  // Active and enabled dictionaries mean that the lookup had a place to look but found it empty;
  // enabled ones alone mean that none is active. A known pair whose dictionaries are all disabled
  // falls through and is treated like an unknown one.
  if (dictionaries.HasLanguagePair(pair)) {
    Zent::CPtr<CDictionariesGroup> group = dictionaries.GetGroup(pair);
    if (group->HasActiveAndEnabledDictionaries()) return Zent::FormatMessageText(MSG_TV_ACTIVE_DICTS_ARE_EMPTY, name);
    if (group->HasEnabledDictionaries()) return Zent::FormatMessageText(MSG_TV_NO_ACTIVE_DICTS_IN_DIRECTION, name);
  }
  // Here any enabled dictionary of another pair makes the direction the reason; with none at all,
  // the message names no pair.
  if (dictionaries.HasEnabledDictionaries()) return Zent::FormatMessageText(MSG_TV_NO_INSTALLED_DIRECTION, name);
  return Zent::GetMessageText(MSG_TV_NO_INSTALLED_DICTIONATIES);
}

}  // namespace TavimoNamespace
