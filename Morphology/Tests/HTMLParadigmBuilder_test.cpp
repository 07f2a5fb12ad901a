// Paradigm pages over the kit's paradigm morphology: headings, empty cells,
// markers left alone, variant forms, the short view, references for every
// character above ASCII, hostile texts of dictionaries kept out of the
// markup, and damaged V-paradigm records refused.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "AssertionProbe.h"
#include "CompoundFixture.h"
#include "CompoundLexeme.h"
#include "DictionaryLexeme.h"
#include "FixtureKit.h"
#include "FormsFixture.h"
#include "HTMLParadigmBuilder.h"
#include "LanguageDictionaries.h"
#include "Lemmatization.h"
#include "LexiconFixture.h"
#include "MiniMorph.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

// The description with each "view NAME" line replaced.
std::string WithViews(const std::map<std::string, std::string>& views) {
  std::istringstream in(KitDescription("paradigms-en.txt"));
  std::string out;
  for (std::string line; std::getline(in, line);) {
    for (const auto& v : views) {
      if (line.compare(0, 6 + v.first.size(), "view " + v.first + " ") == 0) line = "view " + v.first + " " + v.second;
    }
    out += line + "\n";
  }
  return out;
}

class ParadigmPages : public ::testing::Test {
 protected:
  void Open(const std::string& description) { processor = OpenDescription(*session, description, folder); }
  Zent::CPtr<CLexeme> Lexeme(const wchar_t* word) {
    CLexemeArray lexemes;
    CLemmatization(processor.Get(), 0).Lemmatize(CWideWord(word), lexemes);
    EXPECT_EQ(1, lexemes.GetSize()) << "lexemes of the word";
    if (lexemes.GetSize() < 1) return Zent::CPtr<CLexeme>();
    return Zent::CPtr<CLexeme>(static_cast<CLexeme*>(lexemes[0].Get()));
  }
  std::string Page(const wchar_t* word, bool shortView = false) {
    Zent::CPtr<CLexeme> lexeme = Lexeme(word);
    if (lexeme.IsNull()) return "(no lexeme)";
    return PageText(lexeme->GetParadigmAsHtml(shortView ? 1 : 0));
  }

  EngineSession session;
  ZentTest::TempFolder folder;
  Zent::CPtr<CLanguageDictionaries> processor;
};

TEST_F(ParadigmPages, HeadingsFormsAndEmptyCells) {
  Open(KitDescription("paradigms-en.txt"));
  struct Row {
    const wchar_t* word;
    bool shortView;
    std::string page;
  } rows[] = {
      // No "%P" in the view: the primary form's heading goes in front.
      {L"cat", false,
       "<h3>cat</h3><table><tr><th>Noun</th></tr><tr><td class=\"c\">cat</td><td class=\"c\">cats</td></tr></table>"},
      {L"boxes", false,
       "<h3>box</h3><table><tr><th>Noun</th></tr><tr><td class=\"c\">box</td><td class=\"c\">boxes</td></tr></table>"},
      // The variant plural after the plain one, marked.
      {L"fish", false,
       "<h3>fish</h3><table><tr><th>Noun</th></tr><tr><td class=\"c\">fish</td><td class=\"c\">fishs, "
       "*fishes</td></tr></table>"},
      // No form for the third cell: its content is the mark alone.
      {L"walked", false,
       "<h3>walk</h3><h3>Verb</h3><table><tr><td>walk</td><td>walked</td><td class=\"p\">-</td></tr></table>"},
      {L"walked", true, "<h3>walk</h3><h3>Verb</h3><p>walked</p>"},
      {L"cafés", false,
       "<h3>caf&#233;</h3><table><tr><th>Noun</th></tr><tr><td class=\"c\">caf&#233;</td><td "
       "class=\"c\">caf&#233;s</td></tr></table>"},
      // Unchangeable words have no table.
      {L"the", false, ""},
  };
  for (const Row& row : rows) EXPECT_EQ(row.page, Page(row.word, row.shortView)) << row.page;
}

TEST_F(ParadigmPages, MarkersAtTheirPlacesAndOnlyTheFirstFilled) {
  struct Row {
    std::string view, page;
  } rows[] = {
      {"<b>x</b>", "<h3>walk</h3><h3>Verb</h3><b>x</b>"},
      {"%G|%P|%1%", "Verb|walk|walked"},
      {"%P|%G", "walk|Verb"},
      // Later copies of a marker, numbers past the cells and texts that
      // are no number stay as written.
      {"%1% %1% %3% %x% %-1%", "<h3>walk</h3><h3>Verb</h3>walked %1% %3% %x% %-1%"},
      // A cell with a marker that has forms is not empty; the marker
      // without forms is then filled with the mark.
      {"<td a=\"1\">%2% %1%</td><td>%2%</td><td>%x%</td>",
       "<h3>walk</h3><h3>Verb</h3><td a=\"1\">- walked</td><td>-</td><td>%x%</td>"},
      // Cells nested: only the last opening before a closing is one.
      {"<td><td b>%2%</td></td>", "<h3>walk</h3><h3>Verb</h3><td><td b>-</td></td>"},
      // An opening without its sign pairs with the closing's: no content,
      // so the marker is only filled.
      {"<td class=\"c\" %2% </td>", "<h3>walk</h3><h3>Verb</h3><td class=\"c\" - </td>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.view);
    Open(WithViews({{"verb", row.view}}));
    EXPECT_EQ(row.page, Page(L"walk"));
  }
}

TEST_F(ParadigmPages, MarkersSharingSignsAreFilledInTheirOrder) {
  // Markers are filled by number, each at its first place left whole: one
  // filled takes its signs from the markers beside it, and a text of
  // digits put between two signs makes a new marker.
  struct Row {
    const wchar_t* word;
    std::string view, page;
  } rows[] = {
      {L"walk", "%0%1%", "walk1%"},
      {L"walk", "%1%0%", "%1walk"},
      {L"walk", "%0%%1%", "walkwalked"},
      {L"walk", "%0%1% %1%", "walk1% walked"},
      {L"walk", "%2%1%0%", "-1walk"},
      {L"walk", "%01% %00% %0%", "%01% %00% walk"},
      {L"walk", "%1%%1%%1%", "walked%1%%1%"},
      {L"walk", "%%0%%1%%", "%walkwalked%"},
      {L"1", "%%0%%", "1s"},
      {L"1", "%1%%0%%", "1s1%"},
      {L"1", "%%%0%%%", "%1s%"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.view);
    std::string description = WithViews({{"verb", row.view}, {"noun", row.view}});
    description.replace(description.find("symbols "), 8, "symbols 1");
    description += "stem core1 1 N paradigm=N1\n";
    Open(description);
    std::string page = Page(row.word);
    // The headings go in front of every page here.
    const std::string heading = row.word[0] == L'w' ? "<h3>walk</h3><h3>Verb</h3>" : "<h3>1</h3><h3>Noun</h3>";
    ASSERT_EQ(0u, page.find(heading)) << page;
    EXPECT_EQ(row.page, page.substr(heading.size()));
  }
}

TEST_F(ParadigmPages, TextsOfDictionariesNeverBecomeMarkup) {
  // A part of speech and a stem with markup, a reference, quotes and what
  // reads as a marker.
  std::string description = KitDescription("paradigms-en.txt");
  for (size_t at = description.find("Noun"); at != std::string::npos; at = description.find("Noun", at + 1))
    description.replace(at, 4, "<script>N&amp;\"oun%1%");
  description.replace(description.find("symbols "), 8, "symbols <>&\"%/");
  description.replace(description.find("stem core1 cat "), 15, "stem core1 <script>x&y\"%0%</script> ");
  Open(description);
  const std::string word = "&lt;script&gt;x&amp;y&quot;&#37;0&#37;&lt;/script&gt;";
  EXPECT_EQ("<h3>" + word + "</h3><table><tr><th>&lt;script&gt;N&amp;amp;&quot;oun&#37;1&#37;</th></tr><tr><td class=\"c\">" +
                word + "</td><td class=\"c\">" + word + "s</td></tr></table>",
            Page(L"<script>x&y\"%0%</script>"));
}

// Compound lexemes: the V-paradigm of their major part's G-paradigm, or
// by their value alone when the rule makes the compound the major part.
TEST(CompoundParadigmPages, TheMajorPartsParadigmOrTheValueAlone) {
  Lexicon lexicon;
  lexicon.editModel = [](ModelWriter& w) {
    w.sections[kGrammarValues] = Block(GrammarValueList({{kVerbPast, 0}}) + GrammarValueList({{kVerb, 0}}) +
                                       GrammarValueList({{kNounSg, 0}}));
    CompoundRule second, composite;
    second.major = CompositeSecondPart;
    second.firstList = 32;
    composite.major = CompositeMajorPart;
    composite.firstList = 32;
    composite.value = kNoun;
    w.sections[kCompositeRules] =
        Array(2, CompositeRuleRecord(second.Words()) + CompositeRuleRecord(composite.Words()));
    w.sections[kRuleNames] = NameMap({{0, u"N+N"}, {1, u"C"}});
    Bytes record;
    record.u32(2).u32(0).u32(kNoun).u32(0).u32(0xFFFFFFFF).u32(0).u32(0xFFFFFFFF);
    record.u32(kNounSg).u32(0).u32(kNounPl).u32(0);
    w.sections[kVParadigms] = Storage({record.str()});
    w.sections[kVParadigmTexts] = Storage({TextElement(u"<td>%0%</td><td>%1%</td>")});
  };
  CLanguageDictionaries* p = lexicon.Load();
  Zent::CPtr<CDictionaryLexeme> cat(new CDictionaryLexeme(p, MakeStem(u"cat", LG0, 0, 0, LPN), DT_Core1));
  Zent::CPtr<CDictionaryLexeme> dog(new CDictionaryLexeme(p, MakeStem(u"dog", LG0, 0, 0, LPN), DT_Core1));
  for (int rule : {0, 1}) {
    SCOPED_TRACE(rule);
    Zent::CPtr<CCompoundLexeme> lexeme(new CCompoundLexeme(p, cat.Get(), dog.Get(), rule));
    EXPECT_EQ(rule == 0 ? static_cast<int>(LPN) : static_cast<int>(NoGParadigmIndex), lexeme->GetParadigmIndex());
    const std::string page = PageText(lexeme->GetParadigmAsHtml(1));
    EXPECT_EQ(0u, page.find("<h3>catdog</h3>")) << page;
    // The composite rule's forms carry its value alone: no number.
    EXPECT_NE(std::string::npos, page.find(rule == 0 ? "<td>catdog</td><td>catdogs</td>" : "<td>-</td><td>-</td>"))
        << page;
  }
}

TEST(ParadigmEscapes, EveryCharacterAboveAsciiIsAReference) {
  struct Row {
    std::wstring text;
    std::string escaped;
  } rows[] = {
      {L"caf\u00e9 <b>&amp;", "caf&#233; <b>&amp;"},
      {L"\u044f\u0431", "&#1103;&#1073;"},
      {L"\U0001F600", "&#128512;"},
      // UTF-16 units as Java hands them over: a pair is one character.
      {std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}, "&#128512;"},
      {std::wstring{L'a', wchar_t(0xD83D), L'b', wchar_t(0xDE00)}, "a&#65533;b&#65533;"},
      {std::wstring{wchar_t(0xDE00), wchar_t(0xD83D)}, "&#65533;&#65533;"},
      {std::wstring{wchar_t(0x110000)}, "&#65533;"},
      {L"\u007f\u0080", "\x7f&#128;"},
  };
  for (const Row& row : rows) {
    Zent::CUnicodeString text(row.text.c_str(), static_cast<int>(row.text.size()));
    EXPECT_EQ(row.escaped, PageText(CHTMLParadigmBuilder::escapeNonAscii(text)));
  }
}

TEST_F(ParadigmPages, ModelWithoutTablesGivesNoPage) {
  std::string description;
  std::istringstream in(KitDescription("paradigms-en.txt"));
  for (std::string line; std::getline(in, line);)
    if (line.compare(0, 5, "view ") != 0 && line.compare(0, 10, "vparadigm ") != 0) description += line + "\n";
  Open(description);
  EXPECT_EQ("", Page(L"cat"));
}

TEST_F(ParadigmPages, DamagedRecordsAreTheModelsCheckError) {
  struct Row {
    const char* what;
    std::string from, to;
    bool shortView;
  } rows[] = {
      {"a view past the texts", "vparadigm Verb verb verbshort", "vparadigm Verb @3 verbshort", false},
      {"a short view past the texts", "vparadigm Verb verb verbshort", "vparadigm Verb verb @7", true},
      {"more values than the record holds", "Verb+Past+Plural", "Verb+Past+Plural count=1000000", false},
      {"a count that wraps around", "Verb+Past+Plural", "Verb+Past+Plural count=0x80000000", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::string description = KitDescription("paradigms-en.txt");
    description.replace(description.find(row.from), row.from.size(), row.to);
    Open(description);
    Zent::CPtr<CLexeme> lexeme = Lexeme(L"walk");
    std::wstring message;
    try {
      CHTMLParadigmBuilder(lexeme.Get(), row.shortView).Process();
    } catch (Zent::CException* e) {
      const Zent::CUnicodeString text = e->GetErrorText();
      message.assign(text.GetText(), text.GetLength());
      e->Delete();
    }
    EXPECT_NE(std::wstring::npos, message.find(L"ERR_MX_INVALID_MODEL_FILE")) << std::string(message.begin(), message.end());
  }
  // The sound records of the same model still give their pages.
  Open(KitDescription("paradigms-en.txt"));
  EXPECT_NE("", Page(L"cat"));
}

// Templates of random pieces of cells and markers, with a fixed seed: a
// page or the cell error, never a crash or a hang.
TEST_F(ParadigmPages, RandomTemplatesGiveAPageOrTheCellError) {
  const char* const pieces[] = {"<td", ">", "</td>", "%", "1", "2", "%0%", "%2%", "%G", "%P", " ", "<td>", "x"};
  unsigned seed = 54;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int round = 0; round < 40; ++round) {
    std::string view;
    const unsigned count = 1 + next() % 12;
    for (unsigned i = 0; i < count; ++i) view += pieces[next() % (sizeof pieces / sizeof *pieces)];
    SCOPED_TRACE(view);
    Open(WithViews({{"verb", view}}));
    Zent::CPtr<CLexeme> lexeme = Lexeme(L"walk");
    const std::string failed = FailedIn([&] { PageText(CHTMLParadigmBuilder(lexeme.Get(), false).Process()); });
    EXPECT_TRUE(failed.empty() || failed == "preprocessString") << failed;
  }
}

}  // namespace
