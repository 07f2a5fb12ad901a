// Links of the tavimo scheme and the percent-encoding of their parts.
#include <gtest/gtest.h>

#include "CardLinks.h"
#include "CardTestUtil.h"

using namespace TavimoNamespace;
using CardTest::ws;

namespace {

class CardLinks : public CardTest::TextServicesTest {};

// Works on the UTF-8 bytes of a character, one escape for each byte: é is C3 A9 and gives two, the
// emoji gives four and needs a wchar_t of 32 bits to fit one element. The tilde is escaped
// although RFC 3986 leaves it unreserved, so a stock encoder would not match.
TEST_F(CardLinks, EncodeUrlPart) {
  struct {
    const wchar_t* text;
    const wchar_t* encoded;
  } cases[] = {
      {L"\x00e9", L"%C3%A9"},
      {L"~", L"%7E"},
      {L"/", L"%2F"},
      {L"a b", L"a%20b"},
      {L"$-_.+!*'(),", L"$-_.+!*'(),"},
      {L"azAZ09", L"azAZ09"},
      {L"\"#%&<>?=@[]\\^`{|}:;", L"%22%23%25%26%3C%3E%3F%3D%40%5B%5D%5C%5E%60%7B%7C%7D%3A%3B"},
      {L"\x0434\x043e\x043c", L"%D0%B4%D0%BE%D0%BC"},
      {L"\x0001f600", L"%F0%9F%98%80"},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(ws(EncodeUrlPart(c.text)), c.encoded) << c.text;
}

// An empty part still adds its slash (x, "" and b give x//b), while an empty dictionary name
// leaves out the # as well. A second AddParameter with the same key replaces the first value, and
// the fragment stays last even when a part is added after it.
TEST_F(CardLinks, LinkKinds) {
  const CLanguagePair enRu(1033, 1049);
  struct {
    Zent::CUnicodeString url;
    const wchar_t* expected;
  } cases[] = {
      {GetSoundLink(L"En", L"a b.wav"), L"tavimo://sound/En/a%20b.wav"},
      {GetAbbreviationLink(L"Big Dict", L"n."), L"tavimo://abbrv/Big%20Dict/n."},
      {GetReferenceLink(enRu, L"cat", L""), L"tavimo://reference/En-Ru/cat"},
      {GetReferenceLink(enRu, L"cat", L"Big Dict"), L"tavimo://reference/En-Ru/cat#Big%20Dict"},
      {GetZoneLink(enRu, L"o'clock", L"heading"), L"tavimo://reference/En-Ru/o'clock?zone=heading"},
      {CardLinkBuilder(L"tavimo", L"sound").GetUrl(), L"tavimo://sound"},
      {CardLinkBuilder(L"tavimo", L"x").AddPart(L"").AddPart(L"b").GetUrl(), L"tavimo://x//b"},
      {CardLinkBuilder(L"tavimo", L"x").AddParameter(L"k", L"v").AddParameter(L"k", L"w").GetUrl(),
       L"tavimo://x?k=w"},
      {CardLinkBuilder(L"tavimo", L"x").SetFragment(L"#a").AddPart(L"p").GetUrl(), L"tavimo://x/p#%23a"},
  };
  for (const auto& c : cases) EXPECT_EQ(ws(c.url), c.expected);
}

}  // namespace
