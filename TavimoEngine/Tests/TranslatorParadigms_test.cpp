// The translator's paradigm pages over scripted lexemes: titles numbered
// per part of speech, compound lexemes giving way to plain ones, repeated
// lexemes and pages skipped, the V-paradigm paragraph cut, sorted titles,
// and a word without lexemes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CardTestUtil.h"
#include "CollectionTestUtil.h"
#include "FakeMorphology.h"
#include "MorphoForms.h"
#include "Translator.h"

using namespace TavimoNamespace;
using CardTest::ws;

namespace {

// A grammar value that knows only its part of speech's display name and
// its hash.
class NamedValue : public Morphology::IGrammarValue {
 public:
  NamedValue(const wchar_t* name, unsigned int hash) : m_name(name), m_hash(hash) {}
  int GetCategoriesCount() const override { return 1; }
  Zent::CUnicodeString GetGrammemeName(int) const override { return m_name; }
  Zent::CUnicodeString GetGrammemeDisplayName(int c) const override {
    // Category 0 alone has a display name, and that name becomes the page title.
    return c == 0 ? m_name : Zent::CUnicodeString();
  }
  Zent::CUnicodeString GetCategoryName(int) const override { return L"pos"; }
  void GetGrammemes(Zent::CArray<int>&) const override {}
  int GetGrammeme(int) const override { return 0; }
  void SetGrammeme(int, int) override {}
  // Any two values compare equal, so these fakes can be told apart just by name and hash.
  int Compare(const Morphology::IGrammarValue*) const override { return 0; }
  unsigned int GetHashCode() const override { return m_hash; }

 private:
  Zent::CUnicodeString m_name;
  unsigned int m_hash;
};

// A lexeme whose part of speech, hash, HTML and kind are scripted. The compound flag shows up only
// as the lexeme type.
class PagedLexeme : public EngineTest::FakeLexeme {
 public:
  PagedLexeme(const wchar_t* primary, const wchar_t* pos, unsigned int hash, const wchar_t* html, bool compound)
      : FakeLexeme(primary), m_value(new NamedValue(pos, hash)), m_html(html), m_compound(compound) {}
  Zent::CPtr<Morphology::IGrammarValue> GetClassifyingGrammarValue() override { return m_value; }
  int GetLexemeType() override { return m_compound ? Morphology::LexemeByAnalysis : Morphology::LexemeMainDictionary; }
  Zent::CUnicodeString GetParadigmAsHtml(int option) override {
    // Records each request, so a test can check both the option passed and how often the HTML was
    // asked for.
    options.push_back(option);
    return m_html;
  }
  std::vector<int> options;

 private:
  Zent::CPtr<Morphology::IGrammarValue> m_value;
  Zent::CUnicodeString m_html;
  bool m_compound;
};

// Gives the scripted lexemes for every word but "unknown".
class PagedProcessor : public EngineTest::FakeProcessor {
 public:
  void GetWordLexemes(const wchar_t* word, DWORD, Morphology::CLexemeArray& lexemes) override {
    // Cleared before the word is checked, so "unknown" gives an empty array and not leftovers from
    // an earlier call.
    lexemes.RemoveAll();
    if (std::wstring(word) == L"unknown") return;
    // Hands out the scripted objects themselves, not copies, which lets a test read a lexeme's
    // recorded options afterwards.
    for (size_t i = 0; i < scripted.size(); ++i) lexemes.Add(Zent::CPtr<Morphology::ILexeme>(scripted[i].Get()));
  }
  std::vector<Zent::CPtr<PagedLexeme> > scripted;
};

class Paradigms : public EngineTest::CollectionTest {
 protected:
  static void SetUpTestSuite() { InitLanguageNames(); }
  static void TearDownTestSuite() { DeinitLanguageNames(); }
  // Puts a fake morphology into the engine's own translator. Only language 1033 gets a processor,
  // and the fixture keeps a pointer to it, so lexemes can still be added once the morphology is in
  // place.
  Paradigms() : translator(*GetTavimoEngine()->GetTranslator()), processor(new PagedProcessor) {
    Zent::CPtr<EngineTest::FakeMorphology> morphology(new EngineTest::FakeMorphology);
    morphology->levels[1033] = EngineTest::FakeMorphology::Support{4, 1033};
    morphology->processors[1033] = processor.Get();
    translator.MorphologyHolder().Replace(Zent::CPtr<Morphology::IEngine>(morphology.Get()));
  }
  // The order of the calls matters: lexemes are returned in this order, and pages of one part of
  // speech are numbered by it.
  void Add(const wchar_t* primary, const wchar_t* pos, unsigned int hash, const wchar_t* html, bool compound = false) {
    processor->scripted.push_back(Zent::CPtr<PagedLexeme>(new PagedLexeme(primary, pos, hash, html, compound)));
  }
  // Flattens each page to "title=html#count", so that a whole result can be compared at once, for
  // example "noun (1)=<p>n1</p>#2".
  std::vector<std::wstring> Titles(const wchar_t* word = L"word") {
    Zent::CArray<ParadigmPage> pages;
    translator.GetParadigmsAsHtmlPages(word, 1033, pages);
    std::vector<std::wstring> out;
    for (int i = 0; i < pages.GetSize(); ++i)
      out.push_back(ws(pages[i].Title) + L"=" + ws(pages[i].Html) + L"#" + std::to_wstring(pages[i].Count));
    return out;
  }

  // Refers to the engine's translator as it was at construction. A test that called Reset would
  // leave this reference dangling.
  CTranslator& translator;
  Zent::CPtr<PagedProcessor> processor;
};

// The two nouns are numbered, while the single adjective keeps its bare name. The first page of a
// part of speech carries the number of its pages, here 2, and the later ones carry 0.
TEST_F(Paradigms, TitlesNumberedAndSorted) {
  Add(L"a", L"noun", 1, L"<p>n1</p>");
  Add(L"b", L"noun", 2, L"<p>n2</p>");
  Add(L"c", L"adjective", 3, L"<p>adj</p>");
  EXPECT_EQ((std::vector<std::wstring>{L"adjective=<p>adj</p>#1", L"noun (1)=<p>n1</p>#2", L"noun (2)=<p>n2</p>#0"}),
            Titles());
  EXPECT_TRUE(translator.HasParadigms(L"word", 1033));
  // Still one entry after Titles and HasParadigms have both run, so HasParadigms answers without
  // asking for the HTML.
  EXPECT_EQ(std::vector<int>{1}, processor->scripted[0]->options) << "the paradigm's HTML with option 1";
}

TEST_F(Paradigms, SkippedAndKeptLexemes) {
  struct Lexeme {
    const wchar_t* primary;
    const wchar_t* pos;
    unsigned int hash;
    const wchar_t* html;
    bool compound;
  };
  // In the first case the plain noun comes after the compound, so the choice needs a look at all
  // lexemes first. In the sixth, compound a is dropped for plain noun c, yet its HTML "n" still
  // counts as seen, so verb b goes too and only "m" is left. In the last, the cut runs from the
  // V-paradigm paragraph to the end, taking <p>y</p> with it.
  struct {
    const char* what;
    std::vector<Lexeme> lexemes;
    std::vector<std::wstring> pages;
  } cases[] = {
      {"a compound gives way to a plain lexeme of its part of speech",
       {{L"a", L"noun", 1, L"n", true}, {L"b", L"noun", 2, L"m", false}},
       {L"noun=m#1"}},
      {"a compound of its own part of speech stays",
       {{L"a", L"verb", 1, L"v", true}, {L"b", L"noun", 2, L"m", false}},
       {L"noun=m#1", L"verb=v#1"}},
      {"the same hash and primary form: one page",
       {{L"a", L"noun", 1, L"n", false}, {L"a", L"noun", 1, L"other", false}},
       {L"noun=n#1"}},
      {"the same primary form under another hash: two pages",
       {{L"a", L"noun", 1, L"n", false}, {L"a", L"noun", 2, L"other", false}},
       {L"noun (1)=n#2", L"noun (2)=other#0"}},
      {"the same HTML: one page",
       {{L"a", L"noun", 1, L"n", false}, {L"b", L"verb", 2, L"n", false}},
       {L"noun=n#1"}},
      {"a skipped compound's HTML is remembered all the same",
       {{L"a", L"noun", 1, L"n", true}, {L"b", L"verb", 2, L"n", false}, {L"c", L"noun", 3, L"m", false}},
       {L"noun=m#1"}},
      {"the V-paradigm paragraph is cut",
       {{L"a", L"noun", 1, L"<p>x</p><p><b>V-paradigm: 7</b></p><p>y</p>", false}},
       {L"noun=<p>x</p>#1"}},
  };
  for (const auto& c : cases) {
    // The cases share one processor, so the lexemes of the previous case must go first.
    processor->scripted.clear();
    for (const Lexeme& l : c.lexemes) Add(l.primary, l.pos, l.hash, l.html, l.compound);
    EXPECT_EQ(c.pages, Titles()) << c.what;
  }
}

TEST_F(Paradigms, TenAndMorePagesSortByCodeUnits) {
  // The primary form is the same throughout, but hash and HTML differ for each lexeme, so none is
  // skipped as a repeat.
  for (int i = 0; i < 11; ++i)
    Add(L"a", L"noun", static_cast<unsigned int>(i), Zent::CUnicodeString(std::to_wstring(i).c_str()));
  const std::vector<std::wstring> titles = Titles();
  ASSERT_EQ(11u, titles.size());
  EXPECT_EQ(L"noun (1)=0#11", titles[0]);
  // Numbers are given before sorting, so "noun (10)" holds the tenth lexeme's HTML, "9". It sorts
  // ahead of "noun (2)" because the titles are compared as text, and after "noun (1)" because ')'
  // comes before '0'. A page's position is therefore not its number.
  EXPECT_EQ(L"noun (10)=9#0", titles[1]);
  EXPECT_EQ(L"noun (11)=10#0", titles[2]);
  EXPECT_EQ(L"noun (2)=1#0", titles[3]);
}

TEST_F(Paradigms, HtmlAndTitlesInPageOrder) {
  // Added noun first, so the expected adjective-first order shows that both arrays follow the
  // sorted pages and match index by index.
  Add(L"a", L"noun", 1, L"n");
  Add(L"b", L"adjective", 2, L"j");
  Zent::CArray<Zent::CUnicodeString> pages, titles;
  ASSERT_TRUE(translator.GetParadigmsAsHtml(L"word", 1033, pages, titles));
  EXPECT_EQ((std::vector<std::wstring>{L"j", L"n"}), EngineTest::Texts(pages));
  EXPECT_EQ((std::vector<std::wstring>{L"adjective", L"noun"}), EngineTest::Texts(titles));

  // No lexemes: false, the arrays as they were.
  EXPECT_FALSE(translator.GetParadigmsAsHtml(L"unknown", 1033, pages, titles));
  // Still the two pages of the earlier call, so a caller must check the return value before using
  // the arrays.
  EXPECT_EQ(2, pages.GetSize());
  EXPECT_FALSE(translator.HasParadigms(L"unknown", 1033));
  EXPECT_FALSE(translator.HasParadigms(L"word", 1049)) << "a language without morphology";
  EXPECT_TRUE(Titles(L"unknown").empty());
}

}  // namespace
