// The translator as the application and the collection's shell dictionaries
// see it: the lookup requests and a word's paradigm pages.
#ifndef TAVIMOENGINE_ITRANSLATOR_H
#define TAVIMOENGINE_ITRANSLATOR_H

#include "Array.h"
#include "EngineCallbacks.h"
#include "EngineTypes.h"
#include "LanguagePair.h"
#include "UnicodeString.h"
#include "WinTypes.h"

namespace TavimoNamespace {

class ILanguageWordsArray;

// One page of a word's paradigm: a lexeme's forms as HTML.
struct ParadigmPage {
  Zent::CUnicodeString PrimaryFormText;
  // The part of speech, numbered when several pages share it.
  Zent::CUnicodeString Title;
  Zent::CUnicodeString Html;
  // On the first page of a title: how many pages carry it.
  int Count;
  ParadigmPage() : Count(0) {}
};

class IParadigmDataProvider {
 public:
  virtual bool HasParadigms(const Zent::CUnicodeString& word, LANGID language) = 0;
  // Sorted by title; false without a page.
  virtual bool GetParadigmsAsHtmlPages(const Zent::CUnicodeString& word, LANGID language,
                                       Zent::CArray<ParadigmPage>& pages) = 0;
  // The pages' HTML and titles; without a page false, the arrays untouched.
  virtual bool GetParadigmsAsHtml(const Zent::CUnicodeString& word, LANGID language,
                                  Zent::CArray<Zent::CUnicodeString>& htmlPages,
                                  Zent::CArray<Zent::CUnicodeString>& titles) = 0;

 protected:
  ~IParadigmDataProvider() {}
};

class ITranslator : public IParadigmDataProvider {
 public:
  // Either may be empty; the callback must be set before a request that
  // reports results.
  virtual void SetCallback(ITranslationCallback* callback, IBusyIndicator* busyIndicator) = 0;
  // A non-empty list starts the morphology session on the folders; an
  // empty one shuts it down.
  virtual void InitMorphologyEngine(const Zent::CArray<Zent::CUnicodeString>& folders) = 0;
  // Empty when the translator holds no morphology engine session.
  virtual Zent::CUnicodeString GetMorphologyDictionaryFileName(LANGID language) = 0;
  virtual void TranslateSelectedWord() = 0;
  virtual bool TranslateEditLine() = 0;
  virtual bool CanTranslateEditLine() = 0;
  virtual void TranslateTextFromWordList() = 0;
  virtual void TranslateWordFromCard(const CLanguageWord& word, const CLanguagePair& pair) = 0;
  virtual void TranslateTextFromCard(ILanguageWordsArray& words) = 0;
  // Empty when the entry has no short card.
  virtual Zent::CUnicodeString GetShortTranslation(const CHistoryEntry& entry) = 0;
  virtual bool GetShortCard(const CHistoryEntry& entry, CShortCard& card) = 0;
  virtual bool GetShortTranslations(const Zent::CArray<CCardEntry>& entries,
                                    Zent::CArray<Zent::CUnicodeString>& translations) = 0;
  virtual bool GetShortTranslationsOfWords(const Zent::CArray<Zent::CUnicodeString>& words, const CLanguagePair& pair,
                                           Zent::CArray<Zent::CUnicodeString>& translations) = 0;
  // Shows nothing: every outcome is the code.
  virtual int GetCards(const Zent::CUnicodeString& text, const CLanguagePair& pair, Zent::CArray<CCardEntry>& entries,
                       const CCardsParameters& parameters) = 0;
  virtual bool TranslateAbbreviation(const Zent::CUnicodeString& abbreviation, const Zent::CUnicodeString& dictionaryName,
                                     Zent::CUnicodeString& article) = 0;
  // A pair with a zero half is not checked against the dictionary's.
  virtual bool TranslateReference(const Zent::CUnicodeString& heading, const Zent::CUnicodeString& dictionaryName,
                                  const CLanguagePair& pair) = 0;
  virtual bool TranslateHistoryEntryFromCard() = 0;
  virtual bool TranslateCardEntry(const CCardEntry& entry) = 0;
  virtual bool TranslateSuggestion(const CCardEntry& entry) = 0;
  virtual bool TranslateHistoryEntry(const CHistoryEntry& entry) = 0;
  // The flag changes nothing.
  virtual int ShowSuggest(const Zent::CUnicodeString& word, const CLanguagePair& pair, bool flag) = 0;
  virtual bool CanShowSuggest(const Zent::CUnicodeString& word, const CLanguagePair& pair) = 0;
  virtual int ShowSuggestEditLine() = 0;
  virtual bool CanShowSuggestEditLine() = 0;
  virtual bool GetSuggestResults(const Zent::CUnicodeString& word, const CLanguagePair& pair,
                                 Zent::CArray<Zent::CUnicodeString>& suggestions) = 0;
  // Why the pair has nothing to look in; a pair with a zero half stands
  // for the current pair. Empty until the collection was loaded.
  virtual Zent::CUnicodeString GetNoDictionariesMessage(const CLanguagePair& pair) = 0;
  virtual bool SetBestDirectionForEditLine() = 0;
  // The word's short cards and other entries as the parameters ask.
  virtual void GetMinicard(const CHistoryEntry& entry, const CMinicardParameters& parameters, CMinicard& minicard) = 0;
  virtual Zent::CUnicodeString GetMinicardAsHtml(const CHistoryEntry& entry, const CMinicardParameters& parameters,
                                                 const Zent::CUnicodeString& noTranslationText) = 0;
  virtual ~ITranslator() {}
};

}  // namespace TavimoNamespace

#endif
