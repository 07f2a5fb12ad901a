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

class CArticleHeading {
 public:
  CArticleHeading();
  CArticleHeading(const CArticleHeading& other);
  CArticleHeading& operator=(const CArticleHeading& other);
  ~CArticleHeading();

  bool readFromStream(CBitStream& stream, IDictionaryDecoder& decoder, const Zent::CUnicodeString& previous);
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
