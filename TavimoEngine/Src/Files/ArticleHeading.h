// An entry of a dictionary's word index and the readers of stored records
// and articles.
#ifndef TAVIMOENGINE_ARTICLEHEADING_H
#define TAVIMOENGINE_ARTICLEHEADING_H

#include "BitStream.h"
#include "DictionaryDecoder.h"
#include "File.h"
#include "UnicodeString.h"

namespace TavimoNamespace {

// One insertion of the extended part: a character shown at a position of
// the displayed heading.
struct CExtendedElement {
  short Position;
  unsigned int Character;
};

// The fields of a compiled page entry through a stream and the decoder's
// interface.
struct CStreamEntryFields {
  CBitStream& stream;
  IDictionaryDecoder& decoder;
  CStreamEntryFields(CBitStream& s, IDictionaryDecoder& d) : stream(s), decoder(d) {}
  bool Prefix(int& length) { return decoder.GetPrefixLen(length, stream); }
  bool Postfix(int& length) { return decoder.GetPostfixLen(length, stream); }
  bool Characters(wchar_t* characters, int count) { return decoder.GetHeadingCharacters(characters, count, stream); }
  bool Offset(int& offset) { return decoder.GetArticleOffset(offset, stream); }
  bool ChildPage(int& page) { return decoder.GetChildPage(page, stream); }
  bool Read(int n, unsigned int& value) { return stream.Read(n, value); }
  long long BitsLeft() const { return stream.BitsLeft(); }
  void Ended() { stream.SetEndReached(); }
};

// The same fields straight from a page's bytes: no virtual call, no word to
// refill.
struct CPageEntryFields {
  CBitCursor& bits;
  const TSDEncoding::CDictionaryDecoder& decoder;
  CPageEntryFields(CBitCursor& b, const TSDEncoding::CDictionaryDecoder& d) : bits(b), decoder(d) {}
  bool Prefix(int& length) { return decoder.GetPrefixLen(length, bits); }
  bool Postfix(int& length) { return decoder.GetPostfixLen(length, bits); }
  bool Characters(wchar_t* characters, int count) { return decoder.GetHeadingCharacters(characters, count, bits); }
  bool Offset(int& offset) { return decoder.GetArticleOffset(offset, bits); }
  bool ChildPage(int& page) { return decoder.GetChildPage(page, bits); }
  bool Read(int n, unsigned int& value) { return bits.Read(n, value); }
  long long BitsLeft() const { return bits.BitsLeft(); }
  void Ended() {}
};

class CArticleHeading {
 public:
  CArticleHeading();
  CArticleHeading(const CArticleHeading& other);
  CArticleHeading& operator=(const CArticleHeading& other);
  ~CArticleHeading();

  bool readFromStream(CBitStream& stream, IDictionaryDecoder& decoder, const Zent::CUnicodeString& previous);
  bool readFromPage(CBitCursor& bits, const TSDEncoding::CDictionaryDecoder& decoder,
                    const Zent::CUnicodeString& previous);
  bool readFromUserPage(const BYTE* bytes, int size);
  Zent::CUnicodeString getExtendedName() const;
  Zent::CUnicodeString GetDisplayText() const;

  // The extended part: shared between copies, copied before a change.
  int GetExtendedCount() const;
  const CExtendedElement& GetExtendedElement(int i) const;
  void makeUnique();
  void reserve(int capacity);
  void setSize(int size);
  void insertRoom(int index, int count);
  void appendElement(short position, unsigned int character);
  void dropExtendedPart();

  void reset();

  Zent::CUnicodeString m_text;
  int m_articleOffset;
  bool m_isTudDictionary;

 private:
  template <class Fields>
  bool readEntry(Fields& fields, const Zent::CUnicodeString& previous);
  // Every element of the extended part can be placed, in increasing order.
  bool extendedPartFits() const;
  struct CExtendedPart;
  CExtendedPart* m_extended;
};

// An entry of a node page: the separator key and its child page.
struct CBTreeNode {
  Zent::CUnicodeString Key;
  int Page;
  CBTreeNode() : Page(-1) {}
  CBTreeNode(const Zent::CUnicodeString& key, int page);
};

// A front-coded heading: the first prefix characters of the previous one,
// then postfix decoded characters, built in one string.
bool readFrontCodedText(Zent::CUnicodeString& text, const Zent::CUnicodeString& previous, int prefix, int postfix,
                        CBitStream& stream, IDictionaryDecoder& decoder);
bool readFrontCodedText(Zent::CUnicodeString& text, const Zent::CUnicodeString& previous, int prefix, int postfix,
                        CPageEntryFields& fields);
bool readArticle(Zent::CUnicodeString& text, CBitStream& stream, IDictionaryDecoder& decoder, int limit);
void readUserArticle(Zent::CUnicodeString& text, Zent::CBaseFile& file, int limit);
bool readNodeRecord(CBTreeNode& node, const BYTE* bytes, int size);
int getNodeRecordSize(const CBTreeNode& node);

// Escapes the markup characters of a heading, each once, for display.
Zent::CUnicodeString EscapeHeadingForDisplay(const Zent::CUnicodeString& text);

}  // namespace TavimoNamespace

namespace Zent {
// A string and a counted pointer: moving the bytes moves the references.
template <>
struct IsRawRelocatable<TavimoNamespace::CArticleHeading> {
  static const bool value = true;
};
template <>
struct IsRawRelocatable<TavimoNamespace::CBTreeNode> {
  static const bool value = true;
};
}  // namespace Zent

#endif
