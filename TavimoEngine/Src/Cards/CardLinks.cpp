/*
 * Builds the private links that cards point to for sounds, abbreviations, references and zones.
 * CardLinkBuilder encodes each text as it comes in, so GetUrl only joins finished pieces with raw
 * separators, and a slash or hash inside a text cannot be taken for one. Encoding reads the text
 * by characters, turns them into UTF-8 and escapes the bytes missing from one shared table. The
 * link functions at the end differ in host, parts and whether a fragment or a parameter follows.
 */
#include "CardLinks.h"

#include "ZentString.h"

namespace TavimoNamespace {

namespace {

const char* const unreservedChars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz$-_.+!*'(),";

struct CUnreserved {
  bool bytes[256];
  CUnreserved() {
    for (bool& b : bytes) b = false;
    // The cast keeps the index from going negative where char is signed. The loop stops at the
    // terminating zero, so byte 0 stays outside the set and is escaped.
    for (const char* p = unreservedChars; *p; ++p) bytes[static_cast<unsigned char>(*p)] = true;
  }
};

const CUnreserved& unreserved() {
  static CUnreserved table;
  return table;
}

// Builds the table during static initialization. An initializer elsewhere that runs earlier still
// finds it ready, because the static inside unreserved() is constructed on the first call.
const CUnreserved& unreservedAtLoad = unreserved();

const wchar_t* const scheme = L"tavimo";

}  // namespace

unsigned int UnicodeCharacterAt(const Zent::CUnicodeString& text, int& i) {
  const unsigned int c = static_cast<unsigned int>(text[i]);
  if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.GetLength()) {
    const unsigned int low = static_cast<unsigned int>(text[i + 1]);
    if (low >= 0xDC00 && low <= 0xDFFF) {
      ++i;
      // For example D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      return 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
    }
  }
  // A high surrogate without its low half also lands here with i unmoved, so the unit after it is
  // read on its own.
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return 0xFFFD;
  return c;
}

Zent::CUnicodeString ToUnicodeCharacters(const Zent::CUnicodeString& text) {
  Zent::CUnicodeString out;
  out.Reserve(text.GetLength());
  for (int i = 0; i < text.GetLength(); ++i) out += static_cast<wchar_t>(UnicodeCharacterAt(text, i));
  return out;
}

Zent::CUnicodeString EncodeUrlPart(const Zent::CUnicodeString& text) {
  static const wchar_t hex[] = L"0123456789ABCDEF";
  // A part of unreserved ASCII alone, as most are, is its own encoding.
  int plain = 0;
  // The test against 128 comes first and keeps the index inside the 256 entries of the table.
  while (plain < text.GetLength() && static_cast<unsigned int>(text[plain]) < 128 &&
         unreserved().bytes[static_cast<unsigned int>(text[plain])])
    ++plain;
  if (plain == text.GetLength()) return text;
  const Zent::CString bytes = Zent::UnicodeToUtf8(ToUnicodeCharacters(text));
  Zent::CUnicodeString out;
  // The worst case is three characters for each byte: U+00E9 is the bytes C3 A9 and comes out as
  // %C3%A9.
  out.Reserve(3 * bytes.GetLength());
  for (int i = 0; i < bytes.GetLength(); ++i) {
    const unsigned char b = static_cast<unsigned char>(bytes.GetText()[i]);
    if (unreserved().bytes[b]) {
      out += static_cast<wchar_t>(b);
    } else {
      out += L'%';
      out += hex[b >> 4];
      out += hex[b & 15];
    }
  }
  return out;
}

CardLinkBuilder::CardLinkBuilder(const Zent::CUnicodeString& schemeText, const Zent::CUnicodeString& host)
    : m_scheme(EncodeUrlPart(schemeText)), m_host(EncodeUrlPart(host)), m_parameters(30) {}

CardLinkBuilder& CardLinkBuilder::AddPart(const Zent::CUnicodeString& text) {
  m_parts.Add(EncodeUrlPart(text));
  return *this;
}

CardLinkBuilder& CardLinkBuilder::AddParameter(const Zent::CUnicodeString& key, const Zent::CUnicodeString& value) {
  m_parameters.Set(EncodeUrlPart(key), EncodeUrlPart(value));
  return *this;
}

CardLinkBuilder& CardLinkBuilder::SetFragment(const Zent::CUnicodeString& text) {
  m_fragment = EncodeUrlPart(text);
  return *this;
}

Zent::CUnicodeString CardLinkBuilder::GetUrl() const {
  // Parameters are left out of this sum, so it is a starting capacity and not the final length.
  int length = m_scheme.GetLength() + 3 + m_host.GetLength() + 1 + m_fragment.GetLength();
  for (int i = 0; i < m_parts.GetSize(); ++i) length += 1 + m_parts[i].GetLength();
  Zent::CUnicodeString url;
  url.Reserve(length);
  url += m_scheme;
  url += L"://";
  url += m_host;
  for (int i = 0; i < m_parts.GetSize(); ++i) {
    url += L'/';
    url += m_parts[i];
  }
  bool first = true;
  for (int p = m_parameters.GetFirst(); p >= 0; p = m_parameters.GetNext(p)) {
    url += first ? L'?' : L'&';
    first = false;
    url += m_parameters.GetKeyAt(p);
    url += L'=';
    url += m_parameters.GetValueAt(p);
  }
  if (!m_fragment.IsEmpty()) {
    url += L'#';
    url += m_fragment;
  }
  return url;
}

Zent::CUnicodeString GetSoundLink(const Zent::CUnicodeString& archive, const Zent::CUnicodeString& fileName) {
  return CardLinkBuilder(scheme, L"sound").AddPart(archive).AddPart(fileName).GetUrl();
}

Zent::CUnicodeString GetAbbreviationLink(const Zent::CUnicodeString& dictionary, const Zent::CUnicodeString& text) {
  return CardLinkBuilder(scheme, L"abbrv").AddPart(dictionary).AddPart(text).GetUrl();
}

Zent::CUnicodeString GetReferenceLink(const CLanguagePair& direction, const Zent::CUnicodeString& text,
                                      const Zent::CUnicodeString& dictionary) {
  CardLinkBuilder link(scheme, L"reference");
  link.AddPart(GetLanguagePairShortName(direction)).AddPart(text);
  if (!dictionary.IsEmpty()) link.SetFragment(dictionary);
  return link.GetUrl();
}

// Shares its host with GetReferenceLink; the zone parameter is what tells the two apart.
Zent::CUnicodeString GetZoneLink(const CLanguagePair& direction, const Zent::CUnicodeString& text,
                                 const Zent::CUnicodeString& zone) {
  return CardLinkBuilder(scheme, L"reference")
      .AddPart(GetLanguagePairShortName(direction))
      .AddPart(text)
      .AddParameter(L"zone", zone)
      .GetUrl();
}

}  // namespace TavimoNamespace
