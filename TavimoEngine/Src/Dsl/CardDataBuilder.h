// Turns an article and its DSL header into card data, full or without its
// optional zones.
#ifndef TAVIMOENGINE_CARDDATABUILDER_H
#define TAVIMOENGINE_CARDDATABUILDER_H

#include "CardData.h"
#include "CardDataReader.h"
#include "DslLexemParser.h"
#include "DslTagHandlers.h"
#include "DslTags.h"
#include "LanguagePair.h"
#include "Object.h"

namespace TavimoNamespace {

class ICardDataBuilder : public virtual Zent::IObject {
 public:
  virtual void Initialize() = 0;
  // False when a tag is left open in a text that was not truncated (the card
  // holds what was built); damaged markup raises Zent::CCheckException.
  virtual bool BuildCardData(const CLanguagePair& pair, const Zent::CUnicodeString& header,
                             const Zent::CUnicodeString& article, CCardData& card, bool& hasOptional,
                             bool truncated) = 0;
  // The full card without the words of its optional zones.
  virtual bool BuildBriefCardData(const CLanguagePair& pair, const Zent::CUnicodeString& header,
                                  const Zent::CUnicodeString& article, CCardData& card, bool& hasOptional,
                                  bool truncated) = 0;
  ~ICardDataBuilder() override {}
};

class CCardDataBuilder : public ICardDataBuilder {
 public:
  CCardDataBuilder();
  void Initialize() override;
  bool BuildCardData(const CLanguagePair& pair, const Zent::CUnicodeString& header,
                     const Zent::CUnicodeString& article, CCardData& card, bool& hasOptional,
                     bool truncated) override;
  bool BuildBriefCardData(const CLanguagePair& pair, const Zent::CUnicodeString& header,
                          const Zent::CUnicodeString& article, CCardData& card, bool& hasOptional,
                          bool truncated) override;

 private:
  bool readText(const Zent::CUnicodeString& text, CCardData& card, LANGID headings, LANGID contents,
                bool truncated);

  CLexemDescription m_lexems;
  CTagDescription m_tags;
  CTagHandlers m_handlers;
};

}  // namespace TavimoNamespace

#endif
