// Turns the DSL text of one article body into card data: words of blocks,
// each block with the attributes in force for its text.
#ifndef TAVIMOENGINE_CARDDATAREADER_H
#define TAVIMOENGINE_CARDDATAREADER_H

#include "CardData.h"
#include "DslLexemParser.h"
#include "DslTagHandlers.h"
#include "DslTags.h"
#include "MessageNames.h"

namespace TavimoNamespace {

class CCardDataReader {
 public:
  CCardDataReader(CLexemParser& parser, const CTagDescription& description, const CTagHandlers& handlers);
  virtual ~CCardDataReader() {}
  // Reads the whole stream into the card (emptied by the caller). A zero
  // language keeps the previous one. False when a tag is left open in a
  // text that was not truncated; damaged markup raises check errors.
  bool ReadBody(CCardData& card, LANGID headingsLanguage, LANGID contentsLanguage, bool truncated);
  virtual bool OnText(const Zent::CUnicodeString& text);

 private:
  void reset();
  bool onNextSymbolIsText();
  bool onCloseTag();
  // A blank, a line feed, or 0 for none.
  bool onWordDelimiter(wchar_t delimiter);
  bool onNewTag();
  bool flushBlock();
  bool isPlainRun(LANGID language);
  void addBlock();
  bool addWord();
  bool addSymbolsAsWords(const Zent::CUnicodeStringArray& pieces, LANGID language);
  void finishTruncated();
  bool onArticleBodyEnd(bool truncated);

  CLexemParser& m_parser;
  const CTagDescription& m_description;
  const CTagHandlers& m_handlers;
  CCardData* m_card;
  CWordBlock m_block;
  bool m_insideTag;
  Zent::CUnicodeString m_wordText;
  Zent::CUnicodeString m_tagText;
  CTagInfo m_tag;
  bool m_wordStarted;
  int m_plainLength;  // leading characters of the word text with no letter of m_plainLanguage
  LANGID m_plainLanguage;
  LANGID m_headingsLanguage;
  LANGID m_contentsLanguage;
};

extern Zent::CMessageName ERR_TV_DSL_CANNOT_FIND_BEGIN_TAG;
extern Zent::CMessageName ERR_TV_DSL_CANNOT_BUILD_VALID_TAG;

}  // namespace TavimoNamespace

#endif
