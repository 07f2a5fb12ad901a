// A card laid out for native drawing, as the application reads it: words
// made of blocks, each block with the formatting in force for its
// characters. The card lives inside its card document and is not
// reference-counted.
#ifndef TAVIMOENGINE_ICARDDATA_H
#define TAVIMOENGINE_ICARDDATA_H

#include "Rect.h"
#include "UnicodeString.h"
#include "WinTypes.h"

namespace TavimoNamespace {

using Zent::CRect;

class IWordBlock {
 public:
  virtual const DWORD* Attributes() const = 0;
  virtual bool IsNewAttribute(int attribute) const = 0;
  virtual const DWORD* GetNewAttributes() const = 0;
  virtual short Length() const = 0;
  virtual short Margin() const = 0;
  virtual DWORD Color() const = 0;
  virtual DWORD BackgroundColor() const = 0;
  virtual Zent::CUnicodeString StringInfo() const = 0;
  virtual LANGID Language() const = 0;
  virtual CRect Rect() const = 0;
  virtual const CRect* RectPointer() const = 0;
  virtual int BackgroundLeftOffset() const = 0;
  virtual void SetBackgroundLeftOffset(int value) = 0;
  virtual ~IWordBlock() {}
  virtual void Clear() = 0;
  virtual void ResetNewAttributes() = 0;
};

class ICardBlock : public IWordBlock {};

class IArticleBodyWord {
 public:
  virtual Zent::CUnicodeString Text() const = 0;
  virtual int FirstBlock() const = 0;
  virtual int BlockCount() const = 0;
  virtual CRect Rect() const = 0;
  virtual const CRect* RectPointer() const = 0;

 protected:
  ~IArticleBodyWord() {}
};

class ICardWord : public IArticleBodyWord {
 protected:
  ~ICardWord() {}
};

class ICardData {
 public:
  virtual int WordCount() const = 0;
  virtual int BlockCount() const = 0;
  // Indexes outside the card are an internal error: they come from Java.
  virtual ICardWord* Word(int index) = 0;
  virtual ICardBlock* Block(int index) = 0;
  virtual int GetMultimediaType(const Zent::CUnicodeString& fileName) const = 0;

 protected:
  ~ICardData() {}
};

// New at every build of the card and unlike any other card's (0 for a card
// of another kind): a new card may lie at the addresses of an old one, and
// whoever hands out its words and blocks tells the two apart by this.
unsigned int CardBuildStamp(const ICardData* card);

}  // namespace TavimoNamespace

#endif
