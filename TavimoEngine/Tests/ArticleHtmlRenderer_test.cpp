// Articles as HTML pages: the tag tree and its reopening of crossed tags,
// class names, links, sounds and pictures, and dictionary text that never
// turns into markup.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "ArticleHtmlRenderer.h"
#include "AssertionProbe.h"
#include "CardTestUtil.h"
#include "FakeRendererDictionary.h"
#include "SoundEngine.h"
#include "TempFolder.h"

using namespace TavimoNamespace;
using CardTest::FakeDictionary;
using CardTest::repeat;
using CardTest::ws;

namespace {

class CFakeCollection : public IRendererDictionaries {
 public:
  bool HasDictionary(const Zent::CUnicodeString& name) override { return dictionaries.count(ws(name)) > 0; }
  Zent::CPtr<IDictionary> Dictionary(const Zent::CUnicodeString& name) override {
    return dictionaries.at(ws(name));
  }
  std::map<std::wstring, Zent::CPtr<IDictionary> > dictionaries;
};

class CPictures : public IArticlePictureSource {
 public:
  Zent::CUnicodeString GetPictureHtml(const Zent::CUnicodeString& fileName) override {
    asked = ws(fileName);
    return L"<P>";
  }
  std::wstring asked;
};

class ArticleHtmlRenderer : public CardTest::TextServicesTest {
 protected:
  void SetUp() override {
    collection.dictionaries[L"D"] = new FakeDictionary(L"D", CLanguagePair(1033, 1049), L"/dicts/D.tsd", L"En");
    collection.dictionaries[L"Mute"] = new FakeDictionary(L"Mute", CLanguagePair(1033, 1049), L"/d/M.tsd", L"");
    sounds.Write("En.tsa", "any");
    Zent::CArray<Zent::CUnicodeString> folders;
    folders.Add(sounds.Wide(""));
    GetSoundEngine().SetSoundPathes(folders);
  }
  void TearDown() override { GetSoundEngine().Reset(); }

  // The page's body between the heading division and the closing division.
  std::wstring body(const wchar_t* article, const wchar_t* dictionary = L"D", bool accents = false,
                    bool data = false, IArticlePictureSource* pictures = 0) {
    CArticleHtmlRenderer renderer(collection);
    if (!renderer.Render(dictionary, L"h", article, accents, data, pictures)) return L"(not rendered)";
    std::wstring page = ws(renderer.GetHtml());
    const std::wstring head = L"<div class=\"card\">\n<div class=\"heading no-click\">h</div>\n";
    const std::wstring tail = L"</div>\n";
    EXPECT_EQ(page.substr(0, head.size()), head);
    EXPECT_EQ(page.substr(page.size() - tail.size()), tail);
    return page.substr(head.size(), page.size() - head.size() - tail.size());
  }

  CFakeCollection collection;
  ZentTest::TempFolder sounds;
};

TEST_F(ArticleHtmlRenderer, WholePage) {
  CArticleHtmlRenderer renderer(collection);
  ASSERT_TRUE(renderer.Render(L"D", L"cat", L"[b]x[/b]", false, false, 0));
  EXPECT_EQ(ws(renderer.GetHtml()),
            L"<div class=\"card\">\n<div class=\"heading no-click\">cat</div>\n<b>x</b></div>\n");
  EXPECT_FALSE(renderer.Render(L"D", L"", L"x", false, false, 0));
  EXPECT_FALSE(renderer.Render(L"D", L"cat", L"", false, false, 0));
  EXPECT_FALSE(renderer.Render(L"D", L"cat", L"[/b]", false, false, 0));
}

TEST_F(ArticleHtmlRenderer, Bodies) {
  struct {
    const wchar_t* article;
    const wchar_t* html;
  } cases[] = {
      {L"[b]a[i]b[/b]c[/i]", L"<b>a<i>b</i></b><i>c</i>"},
      {L"[b]a[i]b[u]c[/b]d[/u]e[/i]", L"<b>a<i>b<u>c</u></i></b><i><u>d</u>e</i>"},
      {L"[/b]x", L"x"},
      {L"[b][/b]x", L"x"},
      {L"a\nb", L"a<br/>\nb"},
      {L"[m1]x[/m]\ny", L"<div class=\"m1\">x</div>\ny"},
      {L"[m3]a[m1]b[/m]", L"<div class=\"m3\">a</div>\n<div class=\"m1\">b</div>\n"},
      {L"[m0]x[/m]", L"<span class=\"unknown\">x</span>"},
      {L"[m]x[/m]", L"<span class=\"unknown\">x</span>"},
      {L"a{{c}}b", L"ab"},
      {L"a{{c}b}}d", L"ad"},
      {L"a{b", L"a{b"},
      {L"a<b", L"a&lt;b"},
      {L"\\[[t]abc[/t]\\]", L"<span class=\"transcr no-click\">[abc]</span>"},
      {L"\\[[t]abc[/t]\\]x", L"<span class=\"transcr no-click\">[abc]</span>x"},
      {L"a\\ b", L"a&nbsp;b"},
      {L"\\[b]", L"[b]"},
      {L"[i]x[/i] [*]o[/*] [ex]e[/ex] [com]c[/com] [!trs]n[/!trs]",
       L"<i>x</i> <span class=\"optional\">o</span> <span class=\"example\">e</span> "
       L"<span class=\"comment\">c</span> n"},
      {L"[sup]2[/sup][sub]3[/sub][u]u[/u]", L"<sup>2</sup><sub>3</sub><u>u</u>"},
      {L"[']a[/']", L"a"},
      {L"[c]x[/c][c red]y[/c]", L"<span class=\"colored\">x</span><span color=\"red\">y</span>"},
      {L"[zz]x[/zz]", L"<span class=\"unknown\">x</span>"},
      {L"[trn]t[/trn]", L"<span class=\"lang\" data-lang=\"1049\">t</span>"},
      {L"[lang id=1031]g[/lang][lang name=Russian]r[/lang][lang x=1]?[/lang]",
       L"<span class=\"lang\" data-lang=\"1031\">g</span><span class=\"lang\" data-lang=\"1049\">r</span>"
       L"<span class=\"lang\" data-lang=\"\">?</span>"},
      {L"[b]open", L"<b>open</b>"},
      {L"x[b", L"x<b></b>"},
      {L"tail\\", L"tail"},
  };
  for (const auto& c : cases) EXPECT_EQ(body(c.article), c.html) << c.article;
  EXPECT_EQ(body(L"[']a[/']", L"D", true), L"<span class=\"accent\">a</span>");
}

// Known names are told apart by every character and by their length: a name
// that begins or continues one, or differs in case, is still unknown.
TEST_F(ArticleHtmlRenderer, NamesNearKnownOnesAreUnknown) {
  const wchar_t* const names[] = {L"bb", L"tr",  L"trnn", L"m10", L"B",    L"s1",  L"lan", L"langs",
                                  L"!tr", L"'x", L"ex1",  L"\u0431", L"refs", L"ur", L"mm",  L"m1x"};
  for (const wchar_t* name : names) {
    const Zent::CUnicodeString n(name);
    EXPECT_EQ(body((L"[" + n + L"]x[/" + n + L"]").GetText()), L"<span class=\"unknown\">x</span>") << name;
  }
}

TEST_F(ArticleHtmlRenderer, Links) {
  struct {
    const wchar_t* article;
    const wchar_t* html;
  } cases[] = {
      {L"<<cat>>", L"<a href=\"tavimo://reference/En-Ru/cat\" class=\"ref\">cat</a>"},
      {L"<< a>b >>", L"<a href=\"tavimo://reference/En-Ru/a%3Eb%20\" class=\"ref\">a&gt;b </a>"},
      {L"[ref dict=\"Big Dict\"]dog[/ref]",
       L"<a href=\"tavimo://reference/En-Ru/dog#Big%20Dict\" class=\"ref\">dog</a>"},
      {L"[p]n[/p]", L"<a href=\"tavimo://abbrv/D/n\" class=\"abbrev\">n</a>"},
      {L"[url]https://x.org/?a=1&b=2[/url]",
       L"<a href=\"https://x.org/?a=1&amp;b=2\" class=\"url\">https://x.org/?a=1&amp;b=2</a>"},
      {L"[url]javascript:alert(1)[/url]", L"javascript:alert(1)"},
      {L"[url] JavaScript:x[/url]", L" JavaScript:x"},
      {L"[url]file:///etc[/url]", L"file:///etc"},
      {L"[url]MAILTO:a@b[/url]", L"<a href=\"MAILTO:a@b\" class=\"url\">MAILTO:a@b</a>"},
      // A link opened inside another is not opened: its text belongs to the outer one.
      {L"[ref]a[ref]b[/ref]c[/ref]", L"<a href=\"tavimo://reference/En-Ru/ab\" class=\"ref\">ab</a>c"},
      {L"[ref]a[p]b[/p][s]c.wav[/s][/ref]", L"<a href=\"tavimo://reference/En-Ru/abc.wav\" class=\"ref\">abc.wav</a>"},
  };
  for (const auto& c : cases) EXPECT_EQ(body(c.article), c.html) << c.article;
  EXPECT_EQ(body(L"<<cat>>", L"D", false, true), L"<a data-url=\"tavimo://reference/En-Ru/cat\" class=\"ref\">cat</a>");
}

// Text, tag names and parameters are taken in runs up to the next character
// that may end them: each run ends where the markup, an escape, a NUL or the
// text does.
TEST_F(ArticleHtmlRenderer, TextRunsEndWhereMarkupBegins) {
  struct {
    std::wstring article;
    const wchar_t* html;
  } cases[] = {
      {L"ab]cd ef", L"ab]cd ef"},
      {L"run\\[x] y", L"run[x] y"},
      {L"a b[b]c d[/b]e", L"a b<b>c d</b>e"},
      {L"ab<<r>>cd", L"ab<a href=\"tavimo://reference/En-Ru/r\" class=\"ref\">r</a>cd"},
      {L"ab{{c}}d{e", L"abd{e"},
      {L"a\nb", L"a<br/>\nb"},
      {std::wstring(L"ab\0cd[b]x[/b]", 14), L"ab"},
      {L"a&b\x00a0" L"c<d", L"a&amp;b&nbsp;c&lt;d"},
      {L"end\\", L"end"},
      {L"[c re\\]d]x[/c]", L"<span color=\"re]d\">x</span>"},
      {L"[zz\\ y]t[/zz]", L"<span class=\"unknown\">t</span>"},
      {L"[b\\x]t[/bx]", L"<span class=\"unknown\">t</span>"},
      {L"[c red", L"<span color=\"red\"></span>"},
  };
  for (const auto& c : cases) {
    Zent::CUnicodeString article;
    article.SetString(c.article.data(), static_cast<int>(c.article.size()));
    CArticleHtmlRenderer renderer(collection);
    ASSERT_TRUE(renderer.Render(L"D", L"h", article, false, false, 0));
    const std::wstring head = L"<div class=\"card\">\n<div class=\"heading no-click\">h</div>\n";
    EXPECT_EQ(ws(renderer.GetHtml()), head + c.html + L"</div>\n") << ws(article);
  }
}

TEST_F(ArticleHtmlRenderer, DictionaryTextNeverBecomesMarkup) {
  struct {
    const wchar_t* article;
    const wchar_t* html;
  } cases[] = {
      {L"<script>alert(1)</script>", L"&lt;script&gt;alert(1)&lt;/script&gt;"},
      {L"a & b > c", L"a &amp; b &gt; c"},
      {L"[c red\" onclick=\"x]y[/c]", L"<span color=\"red&quot; onclick=&quot;x\">y</span>"},
      {L"[lang id=1\"><script>]y[/lang]", L"<span class=\"lang\" data-lang=\"1&quot;>&lt;script>\">y</span>"},
      {L"[url]http://a\"onmouseover=\"x[/url]",
       L"<a href=\"http://a&quot;onmouseover=&quot;x\" class=\"url\">http://a\"onmouseover=\"x</a>"},
      {L"[p]o'clock[/p]", L"<a href=\"tavimo://abbrv/D/o&#39;clock\" class=\"abbrev\">o'clock</a>"},
  };
  for (const auto& c : cases) EXPECT_EQ(body(c.article), c.html) << c.article;
}

// Surrogates as Java's strings hold them: a pair is the character it
// encodes, anything else that is no character is U+FFFD, in text, in
// attribute values and in the bytes of a link.
TEST_F(ArticleHtmlRenderer, EveryCharacterOfThePageIsUnicode) {
  const std::wstring high(1, static_cast<wchar_t>(0xD800)), low(1, static_cast<wchar_t>(0xDC00));
  const std::wstring pair = std::wstring(1, static_cast<wchar_t>(0xD83D)) + static_cast<wchar_t>(0xDE00);
  const std::wstring beyond(1, static_cast<wchar_t>(0x110000));
  const std::wstring bad(1, static_cast<wchar_t>(0xFFFD)), smile(1, static_cast<wchar_t>(0x1F600));
  const std::wstring first(1, static_cast<wchar_t>(0x10000));
  struct {
    std::wstring article;
    std::wstring html;
  } cases[] = {
      {L"a" + high + L"b", L"a" + bad + L"b"},
      {low + high, bad + bad},
      {high + high + low, bad + first},
      {pair, smile},
      {L"x" + beyond, L"x" + bad},
      {L"[c red" + high + L"]y[/c]", L"<span color=\"red" + bad + L"\">y</span>"},
      {L"<<" + high + L">>", L"<a href=\"tavimo://reference/En-Ru/%EF%BF%BD\" class=\"ref\">" + bad + L"</a>"},
      {L"<<" + pair + L">>", L"<a href=\"tavimo://reference/En-Ru/%F0%9F%98%80\" class=\"ref\">" + smile + L"</a>"},
      {L"[url]http://a/" + low + L"[/url]",
       L"<a href=\"http://a/" + bad + L"\" class=\"url\">http://a/" + bad + L"</a>"},
  };
  for (const auto& c : cases) EXPECT_EQ(body(c.article.c_str()), c.html);
}

// Any depth renders on a small thread; tags opened past a fixed depth are
// not opened, their text stays in the deepest open tag, and every tag of
// the page is closed. The page stays small: a deep stack of links does not
// write the article into an address at every level.
TEST_F(ArticleHtmlRenderer, AnyDepthOfNesting) {
  EXPECT_EQ(body((repeat(L"[i]", 20) + L"x").c_str()), repeat(L"<i>", 20) + L"x" + repeat(L"</i>", 20));
  struct {
    std::wstring article;
    std::wstring contains;
  } deep[] = {
      {repeat(L"[b]", 100000) + L"x" + repeat(L"[/b]", 100000) + L"y", L"x</b>"},
      {repeat(L"[i][b][u]", 33000) + L"x", L"x</"},
      {repeat(L"[ref]", 100000) + L"w", L"href=\"tavimo://reference/En-Ru/w\""},
      {repeat(L"[url]", 100000) + L"http://w", L"href=\"http://w\""},
      {repeat(L"[s]", 100000) + L"a.wav", L"href=\"tavimo://sound/En/a.wav\""},
      {repeat(L"[m1][*]", 50000) + L"z", L"z</"},
  };
  CardTest::RunOnStack(CardTest::smallStack, [&] {
    for (const auto& c : deep) {
      const std::wstring html = body(c.article.c_str());
      EXPECT_NE(html.find(c.contains), std::wstring::npos) << html.substr(0, 300);
      EXPECT_LT(html.size(), 4000u) << html.substr(0, 300);
      // Every element opened is closed.
      size_t opened = 0, closed = 0;
      for (size_t at = html.find(L'<'); at != std::wstring::npos; at = html.find(L'<', at + 1))
        (html[at + 1] == L'/' ? closed : opened) += 1;
      EXPECT_EQ(opened, closed) << html.substr(0, 300);
    }
    EXPECT_NE(body((repeat(L"[b]", 100000) + L"x" + repeat(L"[/b]", 100000) + L"y").c_str()).find(L"</b>y"),
              std::wstring::npos);
    const std::wstring links = repeat(L"[ref]", 40) + std::wstring(100000, L'w');
    EXPECT_LT(body(links.c_str()).size(), 3 * links.size());
    CArticleHtmlRenderer renderer(collection);
    EXPECT_TRUE(renderer.Render(L"D", (repeat(L"[b]", 100000) + L"h").c_str(), L"a", false, false, 0));
    EXPECT_NE(ws(renderer.GetHtml()).find(L"h</b>"), std::wstring::npos);
  });
}

// Tags crossed by a close are reopened after it. An article that opens two
// hundred tags and then closes each in turn, the lowest open one first,
// would reopen nearly all of them at every close: the page still grows with
// the article, by at most a fixed factor.
TEST_F(ArticleHtmlRenderer, CrossedTagsKeepThePageInProportion) {
  const int names = 200;
  for (int closes : {100, 3000}) {
    std::wstring article;
    for (int n = 0; n < names; ++n) article += L"[t" + std::to_wstring(n) + L"]";
    for (int k = 0; k < closes; ++k) {
      const std::wstring name = L"t" + std::to_wstring(k % names);
      article += L"x[/" + name + L"][" + name + L"]";
    }
    const std::wstring html = body(article.c_str());
    EXPECT_EQ(std::count(html.begin(), html.end(), L'x'), closes);
    EXPECT_LT(html.size(), 100 * article.size()) << closes;
  }
}

TEST_F(ArticleHtmlRenderer, SoundsAndPictures) {
  EXPECT_EQ(body(L"[s]x.wav[/s]"), L"<a href=\"tavimo://sound/En/x.wav\" class=\"sound\"></a>");
  EXPECT_EQ(body(L"[s]x.wav[/s]", L"Mute"), L"<a href=\"tavimo://sound//x.wav\" class=\"sound disabled\"></a>");
  collection.dictionaries[L"D"] = new FakeDictionary(L"D", CLanguagePair(1033, 1049), L"/dicts/D.tsd", L"Gone");
  EXPECT_EQ(body(L"[s]x.wav[/s]"), L"<a href=\"tavimo://sound/Gone/x.wav\" class=\"sound disabled\"></a>");
  GetSoundEngine().Reset();
  collection.dictionaries[L"D"] = new FakeDictionary(L"D", CLanguagePair(1033, 1049), L"/dicts/D.tsd", L"En");
  EXPECT_EQ(body(L"[s]x.wav[/s]"), L"<a href=\"tavimo://sound/En/x.wav\" class=\"sound disabled\"></a>");
  EXPECT_EQ(body(L"[s][/s]x"), L"x");
  CPictures pictures;
  EXPECT_EQ(body(L"[s]p.png[/s]", L"D", false, false, &pictures), L"<P>");
  EXPECT_EQ(pictures.asked, L"p.png");
  EXPECT_EQ(body(L"[s]p.png[/s]"), L"<img src=\"/dicts/p.png\">");
  EXPECT_EQ(body(L"[s]p\".png[/s]"), L"<img src=\"/dicts/p&quot;.png\">");
  EXPECT_EQ(body(L"[s]p.png[/s]", L"Gone"), L"");
  // The picture's name is joined to the dictionary's folder without its own folders.
  for (const wchar_t* outside : {L"[s]../p.png[/s]", L"[s]a/../../p.png[/s]", L"[s]/etc/p.png[/s]"})
    EXPECT_EQ(body(outside), L"<img src=\"/dicts/p.png\">") << outside;
  // The extension is compared as written: P.PNG is a sound.
  EXPECT_EQ(body(L"[s]P.PNG[/s]", L"Mute"), L"<a href=\"tavimo://sound//P.PNG\" class=\"sound disabled\"></a>");
}

TEST_F(ArticleHtmlRenderer, WritersThatNeedTheDictionary) {
  for (const wchar_t* article : {L"[trn]t[/trn]", L"<<r>>", L"[s]a.wav[/s]"}) {
    CArticleHtmlRenderer renderer(collection);
    ASSERT_TRUE(renderer.Render(L"Gone", L"h", article, false, false, 0));
    EXPECT_NE(ZentTest::FailedAssertion([&] { renderer.GetHtml(); }), "") << article;
  }
}

}  // namespace
