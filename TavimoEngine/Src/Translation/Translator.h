// The translator: serves every lookup request of the application and
// reports what it found through the application's callback.
#ifndef TAVIMOENGINE_TRANSLATOR_H
#define TAVIMOENGINE_TRANSLATOR_H

#include "Array.h"
#include "EngineCallbacks.h"
#include "EngineTypes.h"
#include "ErrorBoundary.h"
#include "ITranslator.h"
#include "LanguagePair.h"
#include "LanguageWordsArray.h"
#include "LanguageProcessor.h"
#include "MorphoForms.h"
#include "Map.h"
#include "MessageHandlers.h"
#include "MessageNames.h"
#include "Minicard.h"
#include "MorphologyEngine.h"
#include "TavimoDictionary.h"
#include "TranslationOptions.h"
#include "UnicodeString.h"
#include "WinTypes.h"

namespace TavimoNamespace {

class CDictionaries;
class CDictionariesGroup;
class CDictionariesWordListEx;

// The headings already taken in one word pass.
typedef Zent::CMap<Zent::CUnicodeString, bool> CHeadingSet;

// Result codes of the lookups: nothing shown, pair not held, unknown pair
// or dictionary, no active dictionary, one result, suggestions, several.
enum TranslationResult {
  TR_Nothing = 0,
  TR_NoPair = 1,
  TR_Unknown = 2,
  TR_NoActiveDictionaries = 4,
  TR_OneResult = 5,
  TR_Suggestions = 6,
  TR_SeveralResults = 7
};

class CTranslator : public ITranslator, public IMinicardLookups {
 public:
  CTranslator();
  ~CTranslator() override;

  bool HasParadigms(const Zent::CUnicodeString& word, LANGID language) override;
  bool GetParadigmsAsHtmlPages(const Zent::CUnicodeString& word, LANGID language,
                               Zent::CArray<ParadigmPage>& pages) override;
  bool GetParadigmsAsHtml(const Zent::CUnicodeString& word, LANGID language,
                          Zent::CArray<Zent::CUnicodeString>& htmlPages,
                          Zent::CArray<Zent::CUnicodeString>& titles) override;
  void SetCallback(ITranslationCallback* callback, IBusyIndicator* busyIndicator) override;
  void InitMorphologyEngine(const Zent::CArray<Zent::CUnicodeString>& folders) override;
  Zent::CUnicodeString GetMorphologyDictionaryFileName(LANGID language) override;
  void TranslateSelectedWord() override;
  bool TranslateEditLine() override;
  bool CanTranslateEditLine() override;
  void TranslateTextFromWordList() override;
  void TranslateWordFromCard(const CLanguageWord& word, const CLanguagePair& pair) override;
  void TranslateTextFromCard(ILanguageWordsArray& words) override;
  Zent::CUnicodeString GetShortTranslation(const CHistoryEntry& entry) override;
  bool GetShortCard(const CHistoryEntry& entry, CShortCard& card) override;
  bool GetShortTranslations(const Zent::CArray<CCardEntry>& entries,
                            Zent::CArray<Zent::CUnicodeString>& translations) override;
  bool GetShortTranslationsOfWords(const Zent::CArray<Zent::CUnicodeString>& words, const CLanguagePair& pair,
                                   Zent::CArray<Zent::CUnicodeString>& translations) override;
  int GetCards(const Zent::CUnicodeString& text, const CLanguagePair& pair, Zent::CArray<CCardEntry>& entries,
               const CCardsParameters& parameters) override;
  bool TranslateAbbreviation(const Zent::CUnicodeString& abbreviation, const Zent::CUnicodeString& dictionaryName,
                             Zent::CUnicodeString& article) override;
  bool TranslateReference(const Zent::CUnicodeString& heading, const Zent::CUnicodeString& dictionaryName,
                          const CLanguagePair& pair) override;
  bool TranslateHistoryEntryFromCard() override;
  bool TranslateCardEntry(const CCardEntry& entry) override;
  bool TranslateSuggestion(const CCardEntry& entry) override;
  bool TranslateHistoryEntry(const CHistoryEntry& entry) override;
  int ShowSuggest(const Zent::CUnicodeString& word, const CLanguagePair& pair, bool flag) override;
  bool CanShowSuggest(const Zent::CUnicodeString& word, const CLanguagePair& pair) override;
  int ShowSuggestEditLine() override;
  bool CanShowSuggestEditLine() override;
  bool GetSuggestResults(const Zent::CUnicodeString& word, const CLanguagePair& pair,
                         Zent::CArray<Zent::CUnicodeString>& suggestions) override;
  Zent::CUnicodeString GetNoDictionariesMessage(const CLanguagePair& pair) override;
  bool SetBestDirectionForEditLine() override;
  void GetMinicard(const CHistoryEntry& entry, const CMinicardParameters& parameters, CMinicard& minicard) override;
  Zent::CUnicodeString GetMinicardAsHtml(const CHistoryEntry& entry, const CMinicardParameters& parameters,
                                         const Zent::CUnicodeString& noTranslationText) override;

  // The dictionary headings of text taken as one word in the pair, its
  // lemmas included; false when there are none.
  virtual bool FindWordHeadings(const Zent::CUnicodeString& text, const CLanguagePair& pair,
                                Zent::CArray<Zent::CUnicodeString>& headings);
  // The language's processor from the session; empty when the session
  // cannot serve the language (that is reported once, as a message).
  Zent::CPtr<Morphology::ILanguageProcessor> createLanguageProcessor(LANGID language);
  // Runs body, a request to the language's morphology. A damaged morphology
  // file that it finds (the check error names it) is shown once, and the
  // language is looked up without morphology until the engine is started
  // again. False when the damage stopped body.
  template <class Body>
  bool askMorphology(LANGID language, const Body& body) {
    return Zent::CatchErrorsWith<Zent::CCheckException>(
        body, [this, language](Zent::CCheckException& error) { morphologyFailed(language, error); });
  }
  void morphologyFailed(LANGID language, Zent::CCheckException& error);
  // The lexemes of the forms of a word; only at the full support level.
  bool getLexemes(const Zent::CUnicodeString& word, LANGID language, Morphology::CLexemeArray& lexemes);

  // The session's holder; tests put a double in it.
  MorphologyEngineHolder& MorphologyHolder() { return m_morphology; }
  const Zent::CUnicodeString& WordSeparators() const { return m_separators; }
  // The lookup options: the process's record, read on first use; a test
  // may put others in place.
  const TranslationOptions& Options() const { return m_ownOptions ? m_options : GetTranslationOptions(); }
  void SetOptions(const TranslationOptions& options) {
    m_options = options;
    m_ownOptions = true;
  }

 protected:
  int translateEditLine(bool addSelectedWord);
  void lookupText(const Zent::CUnicodeString& text, const CLanguagePair& pair, Zent::CArray<CCardEntry>& results,
                  bool prefixVariantsForLastWord);
  void getPhrases(const Zent::CUnicodeString& text, LANGID language, Zent::CArray<Zent::CUnicodeString>& phrases);
  static Zent::CUnicodeString limitTextToTranslate(const Zent::CUnicodeString& text, int count);
  void findPhrases(const Zent::CArray<Zent::CUnicodeString>& candidates, Zent::CArray<Zent::CUnicodeString>& found,
                   const CLanguagePair& pair, bool sorted);
  static void splitToWords(const Zent::CUnicodeString& text, LANGID language,
                           Zent::CArray<Zent::CUnicodeString>& words);
  void translateSingleWordsInLanguage(const Zent::CArray<Zent::CUnicodeString>& words,
                                      Zent::CArray<Zent::CUnicodeString>& found, const CLanguagePair& pair,
                                      bool prefixVariantsForLastWord, bool lemmasAlways);
  void showTranslationResults(const Zent::CArray<CCardEntry>& results, const CLanguagePair& pair,
                              const Zent::CUnicodeString& text, bool picked);
  Zent::CUnicodeString getSelectedWord();

  bool getSuggest(const Zent::CUnicodeString& word, const CLanguagePair& pair,
                  Zent::CArray<Zent::CUnicodeString>& suggestions);
  bool checkSuggestPossible(const Zent::CUnicodeString& word, const CLanguagePair& pair);
  int getSuggestCards(const Zent::CUnicodeString& word, const CLanguagePair& pair, Zent::CArray<CCardEntry>& entries);

  Zent::CUnicodeString getNoDictionariesMessage(const CLanguagePair& pair);

  int openCard(const Zent::CUnicodeString& heading, const CLanguagePair& pair, bool flag);
  bool translateCardEntry(const CCardEntry& entry, int kind);
  int translateReference(const Zent::CUnicodeString& heading, const Zent::CUnicodeString& dictionaryName,
                         const CLanguagePair& pair, bool flag);

  int getCards(const Zent::CUnicodeString& text, const CLanguagePair& pair, Zent::CArray<CCardEntry>& entries,
               const CCardsParameters& parameters);

  int countWords(const Zent::CUnicodeString& text) const;
  // The steps that shorten a short translation of more than 15 words; each
  // keeps at least 5 and gives the words left.
  void shortenTranslation(Zent::CUnicodeString& text, const CLanguagePair& pair) const;
  int removeBracketedParts(Zent::CUnicodeString& text, int words) const;
  int cutAtSentenceEnd(Zent::CUnicodeString& text, int words, const CLanguagePair& pair) const;
  bool startsSentence(const Zent::CUnicodeString& text, int from, const CLanguagePair& pair) const;
  int cutAtSemicolon(Zent::CUnicodeString& text, int words) const;
  void cutToWords(Zent::CUnicodeString& text) const;

  int translateTextInPair(const Zent::CUnicodeString& text, const CLanguagePair& pair, bool fromCard);
  int translateTextFromCard(const Zent::CUnicodeString& text, const CLanguagePair& pair);
  CLanguagePair getBestTranslationDirection(const Zent::CUnicodeString& text, bool alwaysCompare);
  int getMatchLength(const Zent::CUnicodeString& text, const CLanguagePair& pair);
  bool canSwitchToPair(const CLanguagePair& pair);
  CLanguagePair getBestTranslationDirectionForWords(const ILanguageWordsArray& words);

  // Level and serving language; {0, 0} without a session.
  Morphology::CLanguageSupport supportOf(LANGID language);
  // The message that says why morphology cannot serve the language, or
  // null when it can.
  const Zent::CMessageName* morphologyMessage(LANGID language);
  // %0 the word cut to 40 characters, %1 the language's localized name; icon 64.
  static void showMessageWithWord(const Zent::CMessageName& message, const Zent::CUnicodeString& word,
                                  LANGID language);
  static void showMessage(const Zent::CMessageName& message, UINT flags);
  static void showText(const Zent::CUnicodeString& text, UINT flags);

  // The application's callback; before one is set, a callback that shows
  // nothing and opens no card, so that an early request cannot crash.
  ITranslationCallback& callback();

  static CDictionaries& collection();
  static CDictionariesWordListEx& windowWordList();

  CAbbreviationDictionary m_abbreviations;
  ITranslationCallback* m_callback;
  IBusyIndicator* m_busyIndicator;
  MorphologyEngineHolder m_morphology;
  Zent::CMap<DWORD, bool> m_morphologyOff;  // languages whose files failed
  Zent::CUnicodeString m_separators;
  TranslationOptions m_options;
  bool m_ownOptions;

 private:
  CTranslator(const CTranslator&);
  CTranslator& operator=(const CTranslator&);
  bool translateWord(const Zent::CUnicodeString& word, const CLanguagePair& pair, CHeadingSet& seen,
                     Zent::CArray<Zent::CUnicodeString>& found, bool collectVariants);
};

// Begin on construction and exactly one End, also when an exception leaves.
class CBusyIndicatorScope {
 public:
  explicit CBusyIndicatorScope(IBusyIndicator* indicator) : m_indicator(indicator) {
    if (m_indicator) m_indicator->Begin(true);
  }
  ~CBusyIndicatorScope() { End(); }
  void End() {
    if (m_indicator) m_indicator->End();
    m_indicator = 0;
  }

 private:
  CBusyIndicatorScope(const CBusyIndicatorScope&);
  CBusyIndicatorScope& operator=(const CBusyIndicatorScope&);
  IBusyIndicator* m_indicator;
};

// The empty message handler on this thread while it lives: what inner code
// shows goes nowhere; the previous handler is back afterwards.
class CMutedMessages {
 public:
  CMutedMessages() : m_switcher(&m_handler, true, true) {}

 private:
  CMutedMessages(const CMutedMessages&);
  CMutedMessages& operator=(const CMutedMessages&);
  Zent::CEmptyMessageHandler m_handler;
  Zent::CMessageHandlerSwitcher m_switcher;
};

}  // namespace TavimoNamespace

#endif
