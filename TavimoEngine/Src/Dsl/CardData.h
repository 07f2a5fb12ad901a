// The card of an article laid out for native drawing: words made of blocks,
// each block with the formatting in force for its characters. Card data is
// not reference-counted; it lives inside its card document.
#ifndef TAVIMOENGINE_CARDDATA_H
#define TAVIMOENGINE_CARDDATA_H

#include "Array.h"
#include "ICardData.h"
#include "Rect.h"
#include "UnicodeString.h"
#include "WinTypes.h"

namespace TavimoNamespace {

// Bit numbers of a block's attribute set.
enum CardBlockAttribute {
  CBA_Text = 1,            // cleared inside an [s] reference
  CBA_Margin = 2,
  CBA_Label = 3,           // [p]
  CBA_Optional = 4,        // [*]
  CBA_Heading = 5,         // blocks of the DSL header
  CBA_LineBreakAfter = 6,
  CBA_BlankAfter = 7,
  CBA_Italic = 8,
  CBA_Bold = 9,
  CBA_Color = 10,
  CBA_Underline = 12,
  CBA_Translation = 13,    // [trn]
  CBA_Example = 14,        // [ex]
  CBA_Comment = 15,        // [com]
  CBA_NotIndexed = 16,     // [!trs]
  CBA_Language = 17,
  CBA_Subscript = 18,
  CBA_Superscript = 19,
  CBA_Accent = 20,         // [']
  CBA_Multimedia = 21,     // [s]
  CBA_Reference = 22,
  CBA_Url = 23,
  CBA_Transcription = 24
};

enum { MT_Sound = 0, MT_Picture = 1, MT_Video = 2, MT_Other = 3 };

// The rarely used values of a block, kept apart so that plain blocks stay small.
struct CSecondaryAttributes {
  DWORD color;
  DWORD backgroundColor;
  Zent::CUnicodeString stringInfo;
  LANGID language;
};

class CWordBlock : public ICardBlock {
 public:
  CWordBlock();
  // A copy starts with a zero rectangle and offset and owns its own record.
  CWordBlock(const CWordBlock& other);
  CWordBlock& operator=(const CWordBlock& other);
  ~CWordBlock() override;

  const DWORD* Attributes() const override { return &m_attributes; }
  bool IsNewAttribute(int attribute) const override { return (m_newAttributes >> attribute) & 1; }
  const DWORD* GetNewAttributes() const override { return &m_newAttributes; }
  short Length() const override { return m_length; }
  short Margin() const override { return m_margin; }
  DWORD Color() const override;
  DWORD BackgroundColor() const override;
  Zent::CUnicodeString StringInfo() const override;
  LANGID Language() const override;
  CRect Rect() const override { return m_rect; }
  const CRect* RectPointer() const override { return &m_rect; }
  int BackgroundLeftOffset() const override { return m_backgroundLeftOffset; }
  void SetBackgroundLeftOffset(int value) override { m_backgroundLeftOffset = value; }
  void Clear() override;
  void ResetNewAttributes() override;

  bool HasAttribute(int attribute) const { return (m_attributes >> attribute) & 1; }
  // Sets or clears the bit in the attribute set and in the new-attribute set.
  void SetAttribute(int attribute, bool on);
  void SetNewAttribute(int attribute, bool on);
  void SetAttributes(DWORD attributes) { m_attributes = attributes; }
  void SetNewAttributes(DWORD attributes) { m_newAttributes = attributes; }
  void SetLength(int length);
  void SetMargin(short margin) { m_margin = margin; }
  void SetColor(DWORD color);
  void SetStringInfo(const Zent::CUnicodeString& text);
  // Values 1 to 27 are language numbers of old dictionaries.
  void SetLanguage(int language);
  bool HasSecondaryAttributes() const { return m_secondary != 0; }

 private:
  void createSecondaryAttributes();
  void deleteSecondaryAttributes();
  void copyFrom(const CWordBlock& other);

  DWORD m_attributes;
  DWORD m_newAttributes;
  short m_length;
  short m_margin;
  CSecondaryAttributes* m_secondary;
  CRect m_rect;
  int m_backgroundLeftOffset;
};

// Records of the shared secondary-attribute manager in use (for tests and
// benchmarks: 0 once every card is released).
int GetSecondaryAttributesInUse();

class CCardWord : public ICardWord {
 public:
  CCardWord() : m_firstBlock(0), m_blockCount(0) {}
  CCardWord(const Zent::CUnicodeString& text, int firstBlock, int blockCount)
      : m_text(text), m_firstBlock(firstBlock), m_blockCount(blockCount) {}
  CCardWord(const CCardWord& other)
      : ICardWord(), m_text(other.m_text), m_firstBlock(other.m_firstBlock), m_blockCount(other.m_blockCount) {}
  CCardWord& operator=(const CCardWord& other) {
    m_text = other.m_text;
    m_firstBlock = other.m_firstBlock;
    m_blockCount = other.m_blockCount;
    m_rect = CRect();
    return *this;
  }
  virtual ~CCardWord() {}

  Zent::CUnicodeString Text() const override { return m_text; }
  int FirstBlock() const override { return m_firstBlock; }
  int BlockCount() const override { return m_blockCount; }
  CRect Rect() const override { return m_rect; }
  const CRect* RectPointer() const override { return &m_rect; }

  const Zent::CUnicodeString& GetText() const { return m_text; }
  void SetText(const Zent::CUnicodeString& text) { m_text = text; }
  void SetFirstBlock(int first) { m_firstBlock = first; }

 private:
  friend class CCardData;  // fills a word in place in its array
  Zent::CUnicodeString m_text;
  int m_firstBlock;
  int m_blockCount;
  CRect m_rect;
};

class CCardData : public ICardData {
 public:
  CCardData() : m_stamp(newStamp()) {}
  CCardData(const CCardData& other) : ICardData(), m_stamp(0) { Copy(other); }
  CCardData& operator=(const CCardData& other) {
    Copy(other);
    return *this;
  }
  virtual ~CCardData() {}

  int WordCount() const override { return m_words.GetSize(); }
  int BlockCount() const override { return m_blocks.GetSize(); }
  ICardWord* Word(int index) override { return &GetWord(index); }
  ICardBlock* Block(int index) override { return &GetBlock(index); }
  int GetMultimediaType(const Zent::CUnicodeString& fileName) const override;

  CCardWord& GetWord(int index);
  const CCardWord& GetWord(int index) const;
  CWordBlock& GetBlock(int index);
  const CWordBlock& GetBlock(int index) const;

  // A word owning every block stored after the last word's; nothing when
  // there is no such block.
  void AddWord(const Zent::CUnicodeString& text);
  // The same, the word taking the text's buffer over (the text is left
  // empty when a word is made).
  void AddWord(Zent::CUnicodeString&& text);
  void AddBlock(const CWordBlock& block) { m_blocks.Add(block); }
  void Copy(const CCardData& other);
  // Room for at least so many words and blocks (the arrays never shrink here).
  void Reserve(int words, int blocks);
  void Clear();
  // Old dictionaries store transcriptions in a font's characters; true when
  // some block was converted.
  bool ConvertTranscriptions();
  // Every word owns blocks of the card, in order, whose lengths add up to
  // its text.
  bool IsConsistent() const;

  Zent::CArray<CCardWord>& Words() { return m_words; }
  Zent::CArray<CWordBlock>& Blocks() { return m_blocks; }

  // New at every Clear and unlike any other card's: a new card may lie at
  // the addresses of an old one, and whoever hands out its words and blocks
  // tells the two apart by this.
  unsigned int BuildStamp() const { return m_stamp; }

 private:
  static unsigned int newStamp();
  // The new word, its text not yet set; 0 when no block is left to own.
  CCardWord* newWord();
  Zent::CArray<CCardWord> m_words;
  Zent::CArray<CWordBlock> m_blocks;
  unsigned int m_stamp;
};

// Multimedia type of a file name by its extension (case ignored).
int GetMultimediaTypeOf(const Zent::CUnicodeString& fileName);

// Walks the blocks of one word.
class CCardBlockIterator {
 public:
  explicit CCardBlockIterator(const CCardData& card)
      : m_card(&card), m_word(-1), m_first(0), m_current(0), m_last(-1), m_position(0) {}
  void SetWord(int word, bool fromEnd = false);
  bool IsValid() const { return m_word != -1 && m_first <= m_current && m_current <= m_last; }
  CCardBlockIterator& operator++();
  int BlockIndex() const { return m_current; }
  const CWordBlock& Block() const { return m_card->GetBlock(m_current); }
  int BlockStartPosition() const;
  Zent::CUnicodeString BlockText() const;

 private:
  const CCardData* m_card;
  int m_word;
  int m_first;
  int m_current;
  int m_last;
  int m_position;  // of the current block in the word's text
};

}  // namespace TavimoNamespace

namespace Zent {

// A block owns its record alone and a word is a string and numbers: when
// the card's arrays grow, their bytes move instead of each element being
// copied and destroyed (which would take and give back a record apiece).
// Rectangles are zero while a card is being filled, so nothing is lost.
template <>
struct IsRawRelocatable<TavimoNamespace::CWordBlock> {
  static const bool value = true;
};

template <>
struct IsRawRelocatable<TavimoNamespace::CCardWord> {
  static const bool value = true;
};

}  // namespace Zent

#endif
