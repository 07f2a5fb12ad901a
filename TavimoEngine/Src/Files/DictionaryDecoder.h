// Decoders of the headings, index numbers and articles of a compiled
// dictionary. Coding 1 and coding 2 share the stored tables and differ only
// in the meaning of article codes.
#ifndef TAVIMOENGINE_DICTIONARYDECODER_H
#define TAVIMOENGINE_DICTIONARYDECODER_H

#include "BitStream.h"
#include "FastArray.h"
#include "HuffmanEncoder.h"
#include "UnicodeString.h"

namespace TavimoNamespace {

class IDictionaryDecoder {
 public:
  virtual ~IDictionaryDecoder() {}
  virtual bool Load(CBitStream& stream) = 0;
  virtual bool GetHeading(Zent::CUnicodeString& text, int count, CBitStream& stream) = 0;
  // The same characters written to room for count of them: a heading is
  // built in place behind the prefix it shares with the one before.
  virtual bool GetHeadingCharacters(wchar_t* characters, int count, CBitStream& stream) = 0;
  virtual bool GetArticle(Zent::CUnicodeString& text, int length, CBitStream& stream, int limit) = 0;
  virtual bool GetPrefixLen(int& length, CBitStream& stream) = 0;
  virtual bool GetPostfixLen(int& length, CBitStream& stream) = 0;
  virtual bool GetChildPage(int& page, CBitStream& stream) = 0;
  virtual bool GetArticleOffset(int& offset, CBitStream& stream) = 0;
  // No coding here can write its own tables.
  virtual bool CanEncode() = 0;
};

}  // namespace TavimoNamespace

namespace TSDEncoding {

using TavimoNamespace::CBitStream;
using TavimoNamespace::CHuffmanTree;
using TavimoNamespace::CNumberCoder;
using TavimoNamespace::IDictionaryDecoder;

typedef Zent::CFastArray<unsigned int, 1> CTranslationTable;

bool ReadNumber(const CNumberCoder& coder, int& value, CBitStream& stream);
bool ReadNumber(const CNumberCoder& coder, int& value, TavimoNamespace::CBitCursor& bits);
bool loadTransTable(CBitStream& stream, CTranslationTable& table, unsigned int largestValue);
bool isCorrectTransTable(const CTranslationTable& table);

class CDictionaryDecoder : public IDictionaryDecoder {
 public:
  CDictionaryDecoder();
  ~CDictionaryDecoder() override;

  bool Load(CBitStream& stream) override;
  bool GetHeading(Zent::CUnicodeString& text, int count, CBitStream& stream) override;
  bool GetHeadingCharacters(wchar_t* characters, int count, CBitStream& stream) override;
  bool GetArticle(Zent::CUnicodeString& text, int length, CBitStream& stream, int limit) override;
  bool GetPrefixLen(int& length, CBitStream& stream) override;
  bool GetPostfixLen(int& length, CBitStream& stream) override;
  bool GetChildPage(int& page, CBitStream& stream) override;
  bool GetArticleOffset(int& offset, CBitStream& stream) override;
  bool CanEncode() override { return false; }

  // The fields of index pages read straight from a page's bytes: the same
  // values and the same refusals as through a stream.
  bool GetPrefixLen(int& length, TavimoNamespace::CBitCursor& bits) const { return m_prefixTree.Get(length, bits); }
  bool GetPostfixLen(int& length, TavimoNamespace::CBitCursor& bits) const { return m_postfixTree.Get(length, bits); }
  bool GetHeadingCharacters(wchar_t* characters, int count, TavimoNamespace::CBitCursor& bits) const;
  bool GetChildPage(int& page, TavimoNamespace::CBitCursor& bits) const;
  bool GetArticleOffset(int& offset, TavimoNamespace::CBitCursor& bits) const {
    return ReadNumber(m_offsetCoder, offset, bits);
  }

  int GetPhraseLength() const { return m_phrase.GetSize(); }
  int GetPhraseIndexWidth() const { return m_phraseIndexWidth; }

 protected:
  enum { Character, PhraseCopy, SelfCopy, Skip };
  // What an article code means: a character or a copy of length n.
  virtual int classifyCode(unsigned int code, unsigned int& value) const;

 private:
  bool loadPhrase(CBitStream& stream);
  void buildHeadingSteps();

  // The heading tree's table with the characters its symbols stand for:
  // one step a character while the codes are short and their symbols in the
  // table.
  struct CHeadingStep {
    wchar_t character;
    unsigned char length;
    bool isCharacter;
  };
  Zent::CFastArray<CHeadingStep, 1> m_headingSteps;

  CTranslationTable m_phrase;
  CTranslationTable m_articleTable;
  CTranslationTable m_headingTable;
  CHuffmanTree m_articleTree;
  CHuffmanTree m_headingTree;
  CHuffmanTree m_prefixTree;
  CHuffmanTree m_postfixTree;
  CNumberCoder m_pageCoder;
  CNumberCoder m_offsetCoder;
  int m_phraseIndexWidth;
};

}  // namespace TSDEncoding

#endif
