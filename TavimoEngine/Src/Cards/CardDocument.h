// The object behind one card window: the request, the dictionaries of its
// direction that hold the word, the selected one, and the article of that
// dictionary as DSL texts, as card data and, on request, as HTML. Nothing is
// fetched when the request changes; the getters fetch what they need.
#ifndef TAVIMOENGINE_CARDDOCUMENT_H
#define TAVIMOENGINE_CARDDOCUMENT_H

#include "Array.h"
#include "ArticleHtmlRenderer.h"
#include "CardData.h"
#include "DynamicBitSet.h"
#include "ICardDocument.h"
#include "IDictionary.h"
#include "LanguagePair.h"
#include "Object.h"
#include "UnicodeString.h"

namespace TavimoNamespace {

class CCardDocument : public ICardDocument {
 public:
  CCardDocument();
  ~CCardDocument() override;

  bool IsEmpty() const override;
  const CCardParameters* GetParameters() const override { return &m_parameters; }
  bool SetParameters(const CCardParameters& parameters) override;
  bool IsCardContentUsed() const override { return m_cardContentUsed; }
  bool SetIsCardContentUsed(bool used) override;
  bool Update() override;
  CLanguagePair Languages() override;
  Zent::CUnicodeString ActiveDictionaryName() override;
  bool HasOptionalData() override;
  Zent::CPtr<IDictionary> GetActiveDictionary() override;
  int DictionaryIndex() const override { return m_dictionaryIndex; }
  int DictionaryCount() override;
  bool SelectDictionary(int index) override;
  bool SelectDictionary(const Zent::CUnicodeString& name) override;
  bool GetDictionaries(Zent::CArray<Zent::CPtr<IDictionary> >& dictionaries) override;
  bool GetDictionaryNames(Zent::CArray<Zent::CUnicodeString>& names) override;
  ICardData* GetCardContent() override { return &GetCardData(); }
  Zent::CUnicodeString GetDslHeader() override;
  Zent::CUnicodeString GetDslArticle() override;
  Zent::CUnicodeString GetArticleAsHtml(bool showAccents, bool linksAsData,
                                        IArticlePictureSource* pictures) override;

  // The card data itself, for the engine's own readers.
  CCardData& GetCardData();

 private:
  CCardDocument(const CCardDocument&);
  CCardDocument& operator=(const CCardDocument&);

  bool ensureDictionaryNames();
  bool ensureCardContents();
  bool buildCardContents();
  void resetCardContents();
  void resetAll();

  CCardParameters m_parameters;
  bool m_cardContentUsed;
  Zent::CArray<Zent::CUnicodeString> m_dictionaryNames;
  CLanguagePair m_languages;
  Zent::CUnicodeString m_activeDictionaryName;
  int m_dictionaryIndex;
  bool m_hasOptionalData;
  CCardData m_cardData;
  Zent::CUnicodeString m_dslHeader;
  Zent::CUnicodeString m_dslArticle;
  bool m_busy;
};

// The text of the run of blocks that carry the attribute, from the first
// word up to the last (-1: to the card's last word, and backwards from the
// first word as well). Blocks with an attribute of the left-out set, or of
// another language than a non-zero one given, give no text. With several
// zones a new opening of the attribute adds a line break instead of ending
// the run.
Zent::CUnicodeString ExtractShortTranslation(CCardDocument& document, int firstWord, int lastWord,
                                             int attribute, bool stopAtNonText,
                                             const Zent::CDynamicBitSet<>& leftOut, LANGID language,
                                             bool severalZones);

// The DSL text helpers of the brief view.
// Drops every optional zone ("[*]" to "[/*]"; an unclosed one to the end of
// the text) and then the margin lines left empty; whether a zone was dropped.
bool removeOptionalZones(Zent::CUnicodeString& text);
// Drops the margin lines ("[m..." to "[/m]") that hold nothing but tags,
// with the white space after them.
void removeDslEmptyLines(Zent::CUnicodeString& text);
// The text outside square brackets, escaped brackets kept with their
// backslashes, trimmed.
Zent::CUnicodeString getTextWithoutDlsTags(const Zent::CUnicodeString& text);

}  // namespace TavimoNamespace

#endif
