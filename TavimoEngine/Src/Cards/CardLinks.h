// Links of HTML cards and mini-cards: the private "tavimo" scheme, a host
// naming the kind of link, percent-encoded UTF-8 path parts.
#ifndef TAVIMOENGINE_CARDLINKS_H
#define TAVIMOENGINE_CARDLINKS_H

#include "Array.h"
#include "LanguagePair.h"
#include "Map.h"
#include "UnicodeString.h"

namespace TavimoNamespace {

class CardLinkBuilder {
 public:
  CardLinkBuilder(const Zent::CUnicodeString& scheme, const Zent::CUnicodeString& host);
  CardLinkBuilder& AddPart(const Zent::CUnicodeString& text);
  CardLinkBuilder& AddParameter(const Zent::CUnicodeString& key, const Zent::CUnicodeString& value);
  CardLinkBuilder& SetFragment(const Zent::CUnicodeString& text);
  // scheme://host[/part/part][?key=value&...][#fragment]
  Zent::CUnicodeString GetUrl() const;

 private:
  Zent::CUnicodeString m_scheme;
  Zent::CUnicodeString m_host;
  Zent::CArray<Zent::CUnicodeString> m_parts;
  Zent::CMap<Zent::CUnicodeString, Zent::CUnicodeString> m_parameters;
  Zent::CUnicodeString m_fragment;
};

// The character at i, i moved onto the second half of a pair of surrogates
// (as Java's strings hold a character past U+FFFF); a lone surrogate, or a
// value past U+10FFFF, is no character and reads as U+FFFD.
unsigned int UnicodeCharacterAt(const Zent::CUnicodeString& text, int& i);
// The text with every unit read by UnicodeCharacterAt.
Zent::CUnicodeString ToUnicodeCharacters(const Zent::CUnicodeString& text);

// UTF-8 bytes of the characters (see ToUnicodeCharacters), those outside
// the unreserved set as %XY (upper case).
Zent::CUnicodeString EncodeUrlPart(const Zent::CUnicodeString& text);

Zent::CUnicodeString GetSoundLink(const Zent::CUnicodeString& archive, const Zent::CUnicodeString& fileName);
Zent::CUnicodeString GetAbbreviationLink(const Zent::CUnicodeString& dictionary, const Zent::CUnicodeString& text);
// The fragment names the dictionary; none when the name is empty.
Zent::CUnicodeString GetReferenceLink(const CLanguagePair& direction, const Zent::CUnicodeString& text,
                                      const Zent::CUnicodeString& dictionary);
Zent::CUnicodeString GetZoneLink(const CLanguagePair& direction, const Zent::CUnicodeString& text,
                                 const Zent::CUnicodeString& zone);

}  // namespace TavimoNamespace

#endif
