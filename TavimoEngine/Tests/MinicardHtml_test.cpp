// The mini-card's HTML: class list, sections, the substitute section, the
// sound link, at most five variants, and escaped texts.
#include <gtest/gtest.h>

#include <string>

#include "CardTestUtil.h"
#include "MinicardHtml.h"
#include "SoundEngine.h"
#include "TempFolder.h"

using namespace TavimoNamespace;
using CardTest::ws;

namespace {

const CLanguagePair enRu(1033, 1049);

// Without an archive and a sound name the card gets no sound, which suits the tests that look only
// at texts and classes.
CShortCard shortCard(const wchar_t* name, const wchar_t* translation, const wchar_t* archive = L"",
                     const wchar_t* sound = L"") {
  CShortCard card;
  card.DictionaryName = L"D";
  card.Languages = enRu;
  card.Name = name;
  card.Translation = translation;
  card.SoundArchive = archive;
  card.SoundName = sound;
  return card;
}

// The class list of the outer division.
std::wstring classes(const std::wstring& html) {
  const std::wstring open = L"<div class='";
  EXPECT_EQ(html.substr(0, open.size()), open);
  // Takes everything up to the next apostrophe, which closes the attribute. The check above does
  // not stop the test, so after a mismatch the result means nothing.
  return html.substr(open.size(), html.find(L'\'', open.size()) - open.size());
}

// Puts an archive named En into a temporary folder and points the sound engine there, so that
// links to En count as available. The content of the file does not matter to these tests.
class MinicardHtml : public CardTest::TextServicesTest {
 protected:
  void SetUp() override {
    sounds.Write("En.tsa", "any");
    Zent::CArray<Zent::CUnicodeString> folders;
    folders.Add(sounds.Wide(""));
    GetSoundEngine().SetSoundPathes(folders);
  }
  // The sound engine is shared by the whole program, so the folder must be taken out again before
  // it disappears with the fixture.
  void TearDown() override { GetSoundEngine().Reset(); }
  ZentTest::TempFolder sounds;
};

// Without a short card a substitute section shows the entry's heading and the given text. Its
// links carry an escaped "?-?" as the pair, even though the entry has en-ru.
TEST_F(MinicardHtml, NothingFound) {
  CMinicard minicard;
  minicard.Entry = CCardEntry(L"word", enRu);
  EXPECT_EQ(ws(MinicardToHtml(minicard, L"NT")),
            L"<div class='minicard'>"
            L"<div class='minicard-heading'><a class='minicard-zone' href='tavimo://reference/%3F-%3F/word?zone=heading'>"
            L"word</a></div>"
            L"<div class='minicard-translation'><a class='minicard-zone' "
            L"href='tavimo://reference/%3F-%3F/word?zone=translation'>NT</a></div>"
            L"<div class='minicard-variants'><ul></ul></div></div>");
}

// An exact match is case-sensitive: "Word" does not match "word". Variants alone already bring
// has-translation, as the row with no card and three suggestions shows, and the suggestions flag
// has no effect without variants.
TEST_F(MinicardHtml, ClassLists) {
  struct {
    int cards;
    const wchar_t* firstName;
    int variants;
    bool suggestions;
    const wchar_t* classes;
  } cases[] = {
      {1, L"word", 0, false, L"minicard has-translation exact-match"},
      {1, L"Word", 0, false, L"minicard has-translation"},
      {1, L"word", 2, false, L"minicard has-translation has-variants exact-match"},
      {0, L"", 3, true, L"minicard has-translation has-variants has-suggestions"},
      {0, L"", 0, true, L"minicard"},
      {2, L"words", 0, true, L"minicard has-translation"},
  };
  for (const auto& c : cases) {
    CMinicard minicard;
    minicard.Entry = CCardEntry(L"word", enRu);
    // Only the first card bears the name under test; a second one is called "other".
    for (int i = 0; i < c.cards; ++i) minicard.ShortCards.Add(shortCard(i ? L"other" : c.firstName, L"t"));
    for (int i = 0; i < c.variants; ++i) minicard.Variants.Add(CCardEntry(L"v", enRu));
    minicard.VariantsAreSuggestions = c.suggestions;
    EXPECT_EQ(classes(ws(MinicardToHtml(minicard, L"NT"))), c.classes);
  }
}

// Of the three cards the first has a sound in an existing archive, the second names a missing
// archive and gets a disabled link, and the third has no sound name and gets no link. That makes
// three headings but two sound links.
TEST_F(MinicardHtml, SectionsSoundsAndVariants) {
  CMinicard minicard;
  minicard.Entry = CCardEntry(L"word", enRu);
  minicard.ShortCards.Add(shortCard(L"word", L"\x0441\x043b\x043e\x0432\x043e", L"En", L"word.wav"));
  minicard.ShortCards.Add(shortCard(L"word", L"t2", L"Missing", L"w.wav"));
  minicard.ShortCards.Add(shortCard(L"word", L"t3", L"En", L""));
  for (int i = 0; i < 8; ++i) minicard.Variants.Add(CCardEntry(L"v" + Zent::IntToString(i), enRu));
  const std::wstring html = ws(MinicardToHtml(minicard, L"NT"));
  auto count = [&](const std::wstring& what) {
    int n = 0;
    for (size_t at = html.find(what); at != std::wstring::npos; at = html.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(L"<div class='minicard-heading'>"), 3);
  EXPECT_EQ(count(L"<li>"), 5);
  EXPECT_NE(html.find(L"<li><a class='minicard-variant' href='tavimo://reference/En-Ru/v4?zone=variant'>v4</a></li>"),
            std::wstring::npos);
  // Eight variants go in and v0 to v4 come out, so v5 must not appear anywhere.
  EXPECT_EQ(html.find(L"v5"), std::wstring::npos);
  EXPECT_NE(html.find(L"<a class='minicard-sound' href='tavimo://sound/En/word.wav'></a>"), std::wstring::npos);
  EXPECT_NE(html.find(L"<a class='minicard-sound disabled' href='tavimo://sound/Missing/w.wav'></a>"),
            std::wstring::npos);
  EXPECT_EQ(count(L"minicard-sound"), 2);
  EXPECT_NE(html.find(L">\x0441\x043b\x043e\x0432\x043e</a>"), std::wstring::npos);
  EXPECT_NE(html.find(L"</ul></div></div>"), std::wstring::npos);
}

// Attributes are in single quotes, so an apostrophe inside a link becomes &#39; and angle brackets
// are percent-encoded. In visible text the apostrophe stays, while angle brackets and the
// ampersand become entities.
TEST_F(MinicardHtml, TextsAreEscaped) {
  CMinicard minicard;
  minicard.Entry = CCardEntry(L"o'clock", enRu);
  minicard.ShortCards.Add(shortCard(L"o'clock", L"<b>x</b> & 100%0"));
  minicard.Variants.Add(CCardEntry(L"a'<b>", enRu));
  const std::wstring html = ws(MinicardToHtml(minicard, L"<script>"));
  EXPECT_NE(html.find(L"href='tavimo://reference/En-Ru/o&#39;clock?zone=heading'>o'clock</a>"), std::wstring::npos);
  EXPECT_NE(html.find(L">&lt;b&gt;x&lt;/b&gt; &amp; 100%0</a>"), std::wstring::npos);
  EXPECT_NE(html.find(L"href='tavimo://reference/En-Ru/a&#39;%3Cb%3E?zone=variant'>a'&lt;b&gt;</a>"),
            std::wstring::npos);
  EXPECT_EQ(html.find(L"<b>"), std::wstring::npos);
  CMinicard empty;
  empty.Entry = CCardEntry(L"w", enRu);
  // The substitute text is used only when there is no card, hence the second, empty mini-card. It
  // is escaped like any other text, so callers cannot pass markup in it.
  EXPECT_NE(ws(MinicardToHtml(empty, L"<script>")).find(L">&lt;script&gt;</a>"), std::wstring::npos);
}

}  // namespace

