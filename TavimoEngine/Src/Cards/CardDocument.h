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
#include "IDictionary.h"
#include "LanguagePair.h"
#include "Object.h"
#include "UnicodeString.h"

namespace TavimoNamespace {

// The request of a card document. Java has a class with the same fields.
struct CCardParameters {
  Zent::CUnicodeString Name;
  CLanguagePair Direction;
  Zent::CUnicodeString DictionaryName;
  bool IsFullView;
  // Most characters of article text to fetch; -1 for no limit.
  int MaxCardTextLength;

  CCardParameters() : IsFullView(true), MaxCardTextLength(-1) {}
  CCardParameters(const Zent::CUnicodeString& name, const CLanguagePair& direction,
                  const Zent::CUnicodeString& dictionaryName, bool isFullView, int maxCardTextLength)
      : Name(name),
        Direction(direction),
        DictionaryName(dictionaryName),
        IsFullView(isFullView),
        MaxCardTextLength(maxCardTextLength) {}
};

class ICardDocument : public virtual Zent::IObject {
 public:
  // Word empty, direction not supported, or no dictionary selected; fetches
  // nothing.
  virtual bool IsEmpty() const = 0;
  virtual const CCardParameters* GetParameters() const = 0;
  // Whether something changed; what the change makes stale is dropped.
  virtual bool SetParameters(const CCardParameters& parameters) = 0;
  virtual bool IsCardContentUsed() const = 0;
  virtual bool SetIsCardContentUsed(bool used) = 0;
  // Drops everything and fetches the dictionary list again; whether it is
  // not empty.
  virtual bool Update() = 0;
  virtual CLanguagePair Languages() = 0;
  virtual Zent::CUnicodeString ActiveDictionaryName() = 0;
  virtual bool HasOptionalData() = 0;
  virtual Zent::CPtr<IDictionary> GetActiveDictionary() = 0;
  virtual int DictionaryIndex() const = 0;
  virtual int DictionaryCount() = 0;
  virtual bool SelectDictionary(int index) = 0;
  virtual bool SelectDictionary(const Zent::CUnicodeString& name) = 0;
  virtual bool GetDictionaries(Zent::CArray<Zent::CPtr<IDictionary> >& dictionaries) = 0;
  virtual bool GetDictionaryNames(Zent::CArray<Zent::CUnicodeString>& names) = 0;
  // Only while card content is used; the card lives inside the document.
  virtual ICardData* GetCardContent() = 0;
  virtual Zent::CUnicodeString GetDslHeader() = 0;
  virtual Zent::CUnicodeString GetDslArticle() = 0;
  // Empty when the renderer fails; the picture source may be null.
  virtual Zent::CUnicodeString GetArticleAsHtml(bool showAccents, bool linksAsData,
                                                IArticlePictureSource* pictures) = 0;
  ~ICardDocument() override {}
};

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
