// The new-word wizard over the kit's paradigm morphology, without message
// texts (keys show as their names): its first pages by the word's letter
// case, the questions, navigation and its errors, the closing pages, the
// refusal of a paradigm already in a dictionary, and the table view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssertionProbe.h"
#include "DictionaryLexeme.h"
#include "FixtureKit.h"
#include "FormsFixture.h"
#include "LanguageDictionaries.h"
#include "MiniMorph.h"
#include "ParadigmBuilder.h"
#include "SettingsFolder.h"
#include "Exception.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

// Widens byte by byte and decodes nothing. The step through unsigned char keeps bytes from 0x80 up
// positive: 0xE9 becomes 0x00E9 and is not sign-extended.
Zent::CUnicodeString Wide(const std::string& text) {
  Zent::CUnicodeString out;
  for (char c : text) out += static_cast<wchar_t>(static_cast<unsigned char>(c));
  return out;
}

// The markup expected for one answer of a page. The number i in its target is the one that Answer
// sends back to choose it; bold marks the letter case that the user typed.
std::string Link(int i, const std::string& text, bool bold = false) {
  const std::string a = "<a href=\"#" + std::to_string(i) + "\">" + text + "</a>";
  return "<p>" + (bold ? "<b>" + a + "</b>" : a) + "</p>";
}

// Opens the plain description for each test. The processor is the last member and so is released
// first, while its folder and session still exist. The destructor puts back the two view settings,
// which would otherwise carry over into the next test.
class Wizard : public ::testing::Test {
 protected:
  Wizard() { Open(KitDescription("paradigms-en.txt")); }
  ~Wizard() override {
    AddWordViewInTableSetting().Set(false);
    AddWordShortViewSetting().Set(true);
  }
  // Replaces the processor, so a test can change to another description; wizards have to be made
  // after this call to work on it.
  void Open(const std::string& description) { processor = OpenDescription(*session, description, folder); }
  Zent::CPtr<IParadigmBuilder> Make(const wchar_t* word, const IGrammarValue* preset = 0, BYTE primary = 0) {
    // With neither a preset nor the primary-form flag the one-argument overload is used, so most
    // tests also cover its defaults.
    Zent::CPtr<IParadigmBuilder> wizard = preset || primary ? processor->CreateParadigmBuilder(word, preset, primary)
                                                           : processor->CreateParadigmBuilder(word);
    EXPECT_FALSE(wizard.IsNull());
    return wizard;
  }
  // Moves the wizard one page on and returns the new page's text. The calls depend on their order,
  // since n counts the answers of the page now shown.
  static std::string Answer(IParadigmBuilder& wizard, int n) {
    return PageText(wizard.GetNextQuestion(Wide(std::to_string(n))));
  }
  CLanguageDictionaries& Processor() { return *processor; }

  ZentTest::SettingsFolder settings;
  EngineSession session;
  ZentTest::TempFolder folder;
  Zent::CPtr<CLanguageDictionaries> processor;
};

// The numbers of this page recur in the tests below: on it Answer 0 is noun, 1 is verb and 2 is
// the unchangeable word.
const std::string kPartsOfSpeech = "MSG_MX_SELECT_PART_OF_SPEECH" + Link(0, "MSG_MX_NOUN") + Link(1, "MSG_MX_VERB") +
                                    Link(2, "MSG_MX_INFLEXIBLE");

// The description with a gender that tells the noun paradigms apart: N and
// Nv masculine, Nes feminine; with a question about it when asked.
std::string WithGender(bool question) {
  std::string d = KitDescription("paradigms-en.txt");
  // Changes the first occurrence. If the text is not in the description the test fails with that
  // text, and the description stays as it was.
  auto replace = [&d](const std::string& from, const std::string& to) {
    const size_t at = d.find(from);
    EXPECT_NE(std::string::npos, at) << from;
    if (at != std::string::npos) d.replace(at, from.size(), to);
  };
  replace("category Tense Present Past\n", "category Tense Present Past\ncategory Gender Masculine Feminine\n");
  replace("row Noun Number\n", "row Noun Number Gender\n");
  // The closing space belongs to the search, so the class is matched with the bare value Noun and
  // the word after it is left alone.
  replace("gclass N Noun ", "gclass N Noun+Masculine ");
  replace("gclass Nes Noun ", "gclass Nes Noun+Feminine ");
  replace("gclass Nv Noun ", "gclass Nv Noun+Masculine ");
  // Masculine nouns get a line view of their own while the general noun table stays, so feminine
  // ones are still shown as a table. The tests use this to tell the two apart.
  replace("vparadigm Noun noun - Noun+Singular Noun+Plural\n",
          "vparadigm Noun noun - Noun+Singular Noun+Plural\nview masculine <p>%0% %1%</p>\nvparadigm "
          "Noun+Masculine masculine - Noun+Singular Noun+Plural\n");
  // The three texts added after the first question are numbers 1, 2 and 3 in the gquestion line: 1
  // is the heading Gender, 2 and 3 are the texts of its two options.
  if (question)
    replace("question Is it a noun?\n",
            "question Is it a noun?\nquestion Gender\nquestion masculine\nquestion feminine\n"
            "gquestion Noun 1 Noun+Masculine 2 Noun+Feminine 3\n");
  return d;
}

TEST_F(Wizard, FirstPageByTheWordsLetterCase) {
  struct Row {
    const wchar_t* word;
    // Non-zero says that the word is already its primary form; Make then calls the overload with
    // three arguments.
    BYTE primaryForm;
    std::string page;
  } rows[] = {
      {L"table", 0, "<p>MSG_MX_ADDED_WORD table<BR></p>" + kPartsOfSpeech},
      {L"Table", 0, "<p></p>MSG_MX_SELECT_CASE_TYPE" + Link(0, "table") + Link(1, "Table", true)},
      {L"TABLE", 0, "<p></p>MSG_MX_SELECT_CASE_TYPE" + Link(0, "table") + Link(1, "Table") + Link(2, "TABLE", true)},
      // Mixed case and a known primary form ask nothing about the case.
      {L"taBle", 0, "<p>MSG_MX_ADDED_WORD taBle<BR></p>" + kPartsOfSpeech},
      {L"table", 1, "<p>MSG_MX_ADDED_WORD table<BR></p>" + kPartsOfSpeech},
      // What the user typed never becomes markup.
      {L"ta<b>&\"", 0, "<p>MSG_MX_ADDED_WORD ta&lt;b&gt;&amp;&quot;<BR></p>MSG_MX_SELECT_PART_OF_SPEECH" +
                           Link(0, "MSG_MX_NOUN") + Link(1, "MSG_MX_VERB") + Link(2, "MSG_MX_INFLEXIBLE")},
      {L"caf\u00e9", 0, "<p>MSG_MX_ADDED_WORD caf&#233;<BR></p>" + kPartsOfSpeech},
  };
  // The case page offers the spellings up to the one typed, which is bold: two for "Table", three
  // for "TABLE". Characters outside ASCII are written by number, as with U+00E9, which is 233.
  for (const Row& row : rows) {
    Zent::CPtr<IParadigmBuilder> wizard = Make(row.word, 0, row.primaryForm);
    EXPECT_EQ(row.page, PageText(wizard->GetFirstQuestion())) << row.page;
    EXPECT_FALSE(wizard->CanGoBackward());
    EXPECT_FALSE(wizard->CanGoForward());
    EXPECT_FALSE(wizard->CanGetLexeme());
  }
}

TEST_F(Wizard, FromTheWordToItsLexeme) {
  Zent::CPtr<IParadigmBuilder> wizard = Make(L"Table");
  wizard->GetFirstQuestion();
  const std::string summary = "<p>MSG_MX_ADDED_WORD Table<BR>";
  // Answer 1 on the case page keeps "Table"; answer 0 would go on with "table".
  EXPECT_EQ(summary + "</p>" + kPartsOfSpeech, Answer(*wizard, 1));
  // The case answer gave the candidates their letter case.
  EXPECT_EQ(summary + "MSG_MX_PART_OF_SPEECH<BR></p>MSG_MX_IS_PRIMARY_FORM_CORRECT Table" + Link(0, "MSG_MX_YES") +
                Link(1, "MSG_MX_NO"),
            Answer(*wizard, 0));
  // The plural tells the three noun paradigms apart: one answer per
  // variant text, made last first.
  const std::string plural = summary + "MSG_MX_PART_OF_SPEECH<BR>MSG_MX_PRIMARY_FORM Table<BR>";
  // Three paradigms are left and differ in the plural: both forms, "Tablees" alone or "Tables"
  // alone. A variant with two forms is one answer, joined by a comma.
  EXPECT_EQ(plural + "</p>MSG_MX_SELECT_FORM_WITH_GRAMMAR_ATTRIBUTE Plural" + Link(0, "Tablees, Tables") +
                Link(1, "Tablees") + Link(2, "Tables"),
            Answer(*wizard, 0));
  // "Tablees" leaves one paradigm, so the wizard stops asking and shows it whole for a last check.
  EXPECT_EQ(plural + "MSG_MX_FORM_WITH_GRAMMAR_ATTRIBUTES Plural Tablees<BR></p><h3>Table</h3><table><tr><th>Noun</th>"
                     "</tr><tr><td class=\"c\">Table</td><td class=\"c\">Tablees</td></tr></table>"
                     "MSG_MX_IS_PARADIGM_CORRECT" + Link(0, "MSG_MX_YES") + Link(1, "MSG_MX_NO"),
            Answer(*wizard, 1));
  // An empty page means that the questions are over and the lexeme can be taken.
  EXPECT_EQ("", Answer(*wizard, 0));
  ASSERT_TRUE(wizard->CanGetLexeme());
  Zent::CPtr<ILexeme> lexeme = wizard->GetLexeme();
  EXPECT_EQ(L"Table", MorphTest::Wide(lexeme->GetPrimaryFormText(CaseTypeNative)));
  // N2 is the paradigm with the plural "Tablees", which shows that the answer chose it and not the
  // first candidate.
  EXPECT_EQ(L"N2", MorphTest::Wide(lexeme->GetParadigmId()));
  // Any answer on the last page is refused.
  EXPECT_EQ("GetNextQuestion", FailedIn([&] { Answer(*wizard, 0); }));
  // The refused answer does not undo the finished state.
  EXPECT_TRUE(wizard->CanGetLexeme());
}

TEST_F(Wizard, APresetValueKeepsOnlyTheParadigmsThatHaveIt) {
  // Verbs only: the one part of speech is not asked, the step keeps it.
  Zent::CPtr<IGrammarValue> verb = processor->CreateGrammarValue(2, 0);
  ASSERT_FALSE(verb.IsNull());
  Zent::CPtr<IParadigmBuilder> wizard = Make(L"table", verb.Get());
  // The part of speech was not answered by the user, so the summary has no line for it, unlike
  // after a choice on that page.
  EXPECT_EQ("<p>MSG_MX_ADDED_WORD table<BR></p>MSG_MX_IS_PRIMARY_FORM_CORRECT table" + Link(0, "MSG_MX_YES") +
                Link(1, "MSG_MX_NO"),
            PageText(wizard->GetFirstQuestion()));
  // There is a single verb paradigm, so confirming the primary form leads straight to its check.
  EXPECT_NE(std::string::npos, Answer(*wizard, 0).find("<h3>Verb</h3>"));
  // With the primary-form flag too, the primary-form question goes.
  Zent::CPtr<IParadigmBuilder> flagged = Make(L"table", verb.Get(), 1);
  EXPECT_NE(std::string::npos, PageText(flagged->GetFirstQuestion()).find("<h3>Verb</h3><p>tableed</p>"));
  // Only the guesses whose primary form is the word stay.
  Zent::CPtr<IParadigmBuilder> none = Make(L"tables", 0, 1);
  EXPECT_EQ("<p>MSG_MX_ADDED_WORD tables<BR></p>MSG_MX_SELECT_PART_OF_SPEECH" + Link(0, "MSG_MX_NOUN") +
                Link(1, "MSG_MX_VERB") + Link(2, "MSG_MX_INFLEXIBLE"),
            PageText(none->GetFirstQuestion()));
}

TEST_F(Wizard, NavigationOverThePagesMade) {
  Zent::CPtr<IParadigmBuilder> wizard = Make(L"table");
  const std::string first = PageText(wizard->GetFirstQuestion());
  // On the first page neither direction has a page. FailedIn gives the name of the method that
  // raised the error, so the checks compare names.
  EXPECT_EQ("GoBackward", FailedIn([&] { wizard->GoBackward(); }));
  EXPECT_EQ("GoForward", FailedIn([&] { wizard->GoForward(); }));
  // Answer 0 chooses the noun and gives the primary-form question; the next 0 confirms the form
  // and gives the plural question.
  const std::string second = Answer(*wizard, 0);
  const std::string third = Answer(*wizard, 0);
  EXPECT_TRUE(wizard->CanGoBackward());
  EXPECT_EQ(second, PageText(wizard->GoBackward()));
  EXPECT_EQ(first, PageText(wizard->GoBackward()));
  EXPECT_FALSE(wizard->CanGoBackward());
  EXPECT_TRUE(wizard->CanGoForward());
  EXPECT_EQ(second, PageText(wizard->GoForward()));
  EXPECT_EQ(third, PageText(wizard->GoForward()));
  EXPECT_EQ(second, PageText(wizard->GoBackward()));
  EXPECT_EQ(first, PageText(wizard->GoBackward()));
  // Answering again drops the pages ahead.
  const std::string verb = Answer(*wizard, 1);
  // Two noun pages lay ahead before the new answer, and both must be gone.
  EXPECT_FALSE(wizard->CanGoForward());
  EXPECT_EQ("GoForward", FailedIn([&] { wizard->GoForward(); }));
  EXPECT_EQ(first, PageText(wizard->GoBackward()));
  // Forward now leads to the verb's page; the noun page once in that place does not come back.
  EXPECT_EQ(verb, PageText(wizard->GoForward()));
  EXPECT_NE(std::string::npos, Answer(*wizard, 0).find("<h3>Verb</h3><p>tableed</p>"));
}

TEST_F(Wizard, AnswersThatThePageDoesNotHaveChangeNothing) {
  Zent::CPtr<IParadigmBuilder> wizard = Make(L"Table");
  const std::string first = PageText(wizard->GetFirstQuestion());
  // Covers text that is no number, an empty answer, numbers outside the page, a digit followed by
  // a letter and a value too large for 32 bits. Even 2 is outside, because the case page for
  // "Table" has answers 0 and 1.
  for (const char* answer : {"x", "", "7", "2", "-1", "1x", "99999999999"}) {
    EXPECT_EQ("GetNextQuestion", FailedIn([&] { wizard->GetNextQuestion(Wide(answer)); })) << answer;
    EXPECT_FALSE(wizard->CanGoBackward()) << answer;
    EXPECT_FALSE(wizard->CanGoForward()) << answer;
  }
  // The same page still takes a valid answer after seven refused ones, and answer 0 turns the word
  // to lower case.
  EXPECT_EQ("<p>MSG_MX_ADDED_WORD table<BR></p>" + kPartsOfSpeech, Answer(*wizard, 0));
  EXPECT_EQ(first, PageText(wizard->GoBackward()));
}

TEST_F(Wizard, ABrokenQuestionOfTheModelLeavesTheWizardAsItWas) {
  // A grammeme question whose option names a text the model lacks.
  std::string description = WithGender(true);
  // 15 is the length of the replaced text, so just the option's last digit changes, from text 3 to
  // text 9.
  description.replace(description.find("Noun+Feminine 3"), 15, "Noun+Feminine 9");
  Open(description);
  Zent::CPtr<IParadigmBuilder> wizard = Make(L"table");
  wizard->GetFirstQuestion();
  const std::string primary = Answer(*wizard, 0);
  bool refused = false;
  try {
    // Confirming the primary form makes the wizard build the gender question, and here the missing
    // text comes to light.
    Answer(*wizard, 0);
  } catch (Zent::CException* e) {
    refused = true;
    // The exception is thrown as a pointer, so the handler that ends it has to delete it.
    e->Delete();
  }
  EXPECT_TRUE(refused);
  // The page that failed was not added, and the wizard still stands on the primary-form page.
  EXPECT_FALSE(wizard->CanGoForward());
  EXPECT_TRUE(wizard->CanGoBackward());
  PageText(wizard->GoBackward());
  // Going back and forward again must find the same primary-form page as the last one.
  EXPECT_EQ(primary, PageText(wizard->GoForward()));
  EXPECT_FALSE(wizard->CanGoForward());
}

TEST_F(Wizard, GrammemeQuestionsSplitTheCandidates) {
  Open(WithGender(true));
  Zent::CPtr<IParadigmBuilder> wizard = Make(L"table");
  wizard->GetFirstQuestion();
  Answer(*wizard, 0);
  const std::string summary = "<p>MSG_MX_ADDED_WORD table<BR>MSG_MX_PART_OF_SPEECH<BR>MSG_MX_PRIMARY_FORM table<BR>";
  // The gender question comes before the plural one: the model's own questions are tried before
  // the forms are compared.
  EXPECT_EQ(summary + "</p>MSG_MX_IS_VALID_GRAMMAR_CATEGORY<BR>Gender" + Link(0, "masculine") + Link(1, "feminine"),
            Answer(*wizard, 0));
  // The only feminine paradigm goes straight to its check.
  EXPECT_EQ(summary + "Gender - feminine<BR></p><h3>table</h3><table><tr><th>Noun, Feminine</th></tr><tr><td "
                      "class=\"c\">table</td><td class=\"c\">tablees</td></tr></table>MSG_MX_IS_PARADIGM_CORRECT" +
                Link(0, "MSG_MX_YES") + Link(1, "MSG_MX_NO"),
            Answer(*wizard, 1));
  // Going back also takes the answer out of the summary: the Gender line is gone.
  EXPECT_EQ(summary + "</p>MSG_MX_IS_VALID_GRAMMAR_CATEGORY<BR>Gender" + Link(0, "masculine") + Link(1, "feminine"),
            PageText(wizard->GoBackward()));
  // The forms of the first masculine paradigm are all in the second: its
  // paradigm is shown first.
  EXPECT_EQ(summary + "Gender - masculine<BR></p><h3>table</h3><h3>Noun, Masculine</h3><p>table "
                      "tables</p>MSG_MX_IS_PARADIGM_CORRECT" + Link(0, "MSG_MX_YES") + Link(1, "MSG_MX_NO"),
            Answer(*wizard, 0));
  // Refusing the first masculine paradigm brings up the second, which has "tablees" as a further
  // plural, marked with a star in the line view.
  EXPECT_NE(std::string::npos, Answer(*wizard, 1).find("<p>table tables, *tablees</p>"));
}

TEST_F(Wizard, ClosingPages) {
  Zent::CPtr<IParadigmBuilder> wizard = Make(L"table");
  const std::string first = PageText(wizard->GetFirstQuestion());
  Answer(*wizard, 0);
  const std::string impossible =
      "MSG_MX_CANT_BUILD_PARADIGM" + Link(0, "MSG_MX_ADD_AS_INFLEXIBLE") + Link(1, "MSG_MX_BEGIN_PARADIGM_BUILDING");
  // Answer 1 says that "table" is not the primary form, which leaves no candidate. Two ways out
  // remain: add the word as unchangeable or begin again.
  EXPECT_EQ(impossible, Answer(*wizard, 1));
  // Starting again shows the first page as it was.
  EXPECT_EQ(first, Answer(*wizard, 1));
  // Beginning again also clears the history, so the closing page cannot be reached with forward.
  EXPECT_FALSE(wizard->CanGoBackward());
  EXPECT_FALSE(wizard->CanGoForward());
  // Walks to the same closing page once more, this time to take its other way out.
  Answer(*wizard, 0);
  Answer(*wizard, 1);
  EXPECT_EQ("", Answer(*wizard, 0));
  ASSERT_TRUE(wizard->CanGetLexeme());
  Zent::CPtr<ILexeme> lexeme = wizard->GetLexeme();
  EXPECT_EQ(L"table", MorphTest::Wide(lexeme->GetPrimaryFormText(CaseTypeNative)));
  // The unchangeable lexeme has a paradigm of its own, I1, and not one of the noun paradigms
  // refused before.
  EXPECT_EQ(L"I1", MorphTest::Wide(lexeme->GetParadigmId()));
  // Unchangeable: no table, straight to the final check.
  Zent::CPtr<IParadigmBuilder> inflexible = Make(L"table");
  inflexible->GetFirstQuestion();
  EXPECT_EQ("", Answer(*inflexible, 2));
  EXPECT_TRUE(inflexible->CanGetLexeme());
  // A wizard that has not been taken to its end has no lexeme, and GetLexeme raises an error
  // instead of returning an empty one.
  EXPECT_EQ("GetLexeme", FailedIn([&] { Make(L"table")->GetLexeme(); }));
}

TEST_F(Wizard, AWordWithoutADictionaryFormCanOnlyStartAgain) {
  // U+1F600 has no 16-bit symbol: no candidate and no unchangeable lexeme.
  Zent::CPtr<IParadigmBuilder> wizard = Make(L"table\U0001F600");
  // Adding the word as unchangeable is not offered, so beginning again moves up to answer 0; on
  // the closing page with two ways out it is answer 1.
  EXPECT_EQ("MSG_MX_CANT_BUILD_PARADIGM" + Link(0, "MSG_MX_BEGIN_PARADIGM_BUILDING"),
            PageText(wizard->GetFirstQuestion()));
  EXPECT_FALSE(wizard->CanGetLexeme());
  // The word has not changed, so beginning again ends on the same page.
  EXPECT_EQ("MSG_MX_CANT_BUILD_PARADIGM" + Link(0, "MSG_MX_BEGIN_PARADIGM_BUILDING"), Answer(*wizard, 0));
}

TEST_F(Wizard, AParadigmAlreadyInADictionaryIsRefused) {
  struct Row {
    const char* stem;
    bool refused;
  } rows[] = {
      {"stem mixed table N paradigm=N1\n", true},
      {"stem core2 table N paradigm=N1\n", true},
      // Another paradigm of the same stem is no duplicate.
      {"stem mixed table Nes paradigm=N2\n", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.stem);
    // The stem line is added to the end of the description, and the processor is opened anew so
    // that a stem from one row does not reach the next.
    Open(KitDescription("paradigms-en.txt") + row.stem);
    Zent::CPtr<IParadigmBuilder> wizard = Make(L"table");
    wizard->GetFirstQuestion();
    Answer(*wizard, 0);
    Answer(*wizard, 0);
    Answer(*wizard, 2);  // the plural "tables"
    // The last answer confirms N1, and the duplicate is found at this step: N1 is refused when
    // "table" is stored with it, but not when the stored paradigm is N2.
    const std::string last = Answer(*wizard, 0);
    if (row.refused) {
      EXPECT_EQ("MSG_MX_DUPLICATED_PARADIGM" + Link(0, "MSG_MX_BEGIN_PARADIGM_BUILDING"), last);
      EXPECT_FALSE(wizard->CanGetLexeme());
    } else {
      EXPECT_EQ("", last);
      EXPECT_TRUE(wizard->CanGetLexeme());
    }
  }
}

TEST_F(Wizard, DifferingFormsInTheViewTable) {
  // Set before the wizard makes its pages. With these two settings the plural question is replaced
  // by the paradigm's view, with the variants as links in the place of the form.
  AddWordViewInTableSetting().Set(true);
  AddWordShortViewSetting().Set(false);
  struct Row {
    std::string description, table;
  } rows[] = {
      {KitDescription("paradigms-en.txt"), "<table><tr><th></th></tr><tr><td class=\"c\">table</td><td class=\"c\">" +
                          Link(1, "tablees") + Link(2, "tablees, tables") + Link(3, "tables") + "</td></tr></table>"},
      // The feminine paradigm has another table: offered after it.
      {WithGender(false), "<p>table " + Link(1, "tablees, tables") + Link(2, "tables") + "</p>" +
                              Link(3, "MSG_MX_NO_SUCH_FORM")},
  };
  for (const Row& row : rows) {
    Open(row.description);
    Zent::CPtr<IParadigmBuilder> wizard = Make(L"table");
    wizard->GetFirstQuestion();
    Answer(*wizard, 0);
    // The answers are numbered from 1 here. In the plain description the three variants share one
    // cell; with the gender, the two masculine ones share the line view and the feminine paradigm
    // is reached through the third link.
    EXPECT_EQ("<p>MSG_MX_ADDED_WORD table<BR>MSG_MX_PART_OF_SPEECH<BR>MSG_MX_PRIMARY_FORM table<BR></p>" + row.table,
              Answer(*wizard, 0));
  }
}

}  // namespace
