// Lemmatisation over the toy lexicon: stems completed by the inflexions
// that end the word, the case check, accent variants, part order, primary
// stems, and the guessing of unknown words.
#include <gtest/gtest.h>

#include <vector>

#include "AssertionProbe.h"
#include "FormsFixture.h"
#include "LexiconFixture.h"
#include "PseudoLemmatization.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

// Checks the way back from a word to its lexemes, first through stems in the dictionary parts and
// then by guessing for words that are in none. A test adds its own stems to a Lexicon, loads it
// once, and runs CLemmatization or CPseudoLemmatization over the processor it gets. Results are
// reduced to primary form texts and compared as ordered lists, so ranking and repeated lexemes
// count as well as presence. Stems have to be added before Load(), and the Lexicon is kept alive
// while its processor is in use.
CWideWord Word(const wchar_t* text) { return CWideWord(text); }

// Type 0 marks a lexeme of the main dictionary and 1 one of the extension, as the rows for cats
// show.
struct Found {
  std::wstring text;
  int type;
  bool operator==(const Found& o) const { return text == o.text && type == o.type; }
};
// Lets a failed comparison print its lists. Wide characters are narrowed one by one, so Russian or
// Greek texts come out unreadable in the message, though the comparison itself is not affected.
std::ostream& operator<<(std::ostream& out, const Found& f) {
  return out << std::string(f.text.begin(), f.text.end()) << "/" << f.type;
}

// Keeps order and duplicates as the lemmatiser gives them. The stored text does not carry the
// capitals of a stem, which is why NATOs is expected as nato.
std::vector<Found> Lemmas(CLanguageDictionaries* p, const wchar_t* word, DWORD flags) {
  CLexemeArray lexemes;
  // Were the array only appended to, this null lexeme would stay at index 0 and the loop below
  // would call through it.
  lexemes.Add(Zent::CPtr<ILexeme>());  // emptied first
  CLemmatization(p, flags).Lemmatize(Word(word), lexemes);
  std::vector<Found> found;
  for (int i = 0; i < lexemes.GetSize(); ++i)
    found.push_back({Wide(lexemes[i]->GetPrimaryFormText(CaseTypeAsStored)), lexemes[i]->GetLexemeType()});
  return found;
}

}  // namespace

TEST(Lemmatize, DictionaryWords) {
  Lexicon lexicon;
  lexicon.Part(DT_Core1).push_back({u"x", LG0, LPN});
  // berries splits into berri and es, but berri has no primary form of its own. Its primary stem
  // berry is put in another part on purpose, so the word gives nothing, whereas carries finds
  // carry beside carri.
  lexicon.Part(DT_Core1).push_back({u"berri", LG3, LPNY});
  lexicon.Part(DT_Periphery).push_back({u"berry", LG2, LPNY});
  lexicon.Part(DT_Extension).push_back({u"gnu", LG0, LPN});
  // The stem cat is now in the main dictionary and in the extension, so cats must give two lexemes
  // unless the extension is switched off.
  lexicon.Part(DT_Extension).push_back({u"cat", LG0, LPN});
  CLanguageDictionaries* p = lexicon.Load();
  struct Row {
    const wchar_t* word;
    DWORD flags;
    // Expected in order; an empty list means that the word is not found, which is no error. The
    // last row adds a character beyond 16 bits to a known word, and the whole word must then fail
    // rather than match as walk.
    std::vector<Found> lexemes;
  } rows[] = {
      {L"walked", LF_CheckCase, {{L"walk", 0}}},
      {L"Walked", LF_CheckCase, {{L"walk", 0}}},
      {L"WALKING", LF_CheckCase, {{L"walk", 0}}},
      {L"wALKED", LF_CheckCase, {}},
      {L"wALKED", 0, {{L"walk", 0}}},
      // The extension comes last; a word in both dictionaries is found in both.
      {L"cats", 0, {{L"cat", 0}, {L"cat", 1}}},
      {L"cats", LF_NoExtensionDictionary, {{L"cat", 0}}},
      {L"gnus", 0, {{L"gnu", 1}}},
      {L"gnus", LF_NoExtensionDictionary, {}},
      // A capital stem takes a small ending; small letters do not fit it.
      {L"NATOs", LF_CheckCase, {{L"nato", 0}}},
      {L"natos", LF_CheckCase, {}},
      {L"natos", 0, {{L"nato", 0}}},
      // Two inflexion ids of one text: the lexeme once per way.
      {L"dogs", 0, {{L"dog", 0}, {L"dog", 0}}},
      // A stem without the primary form gives its primary stem's lexeme,
      // found in the same part only.
      {L"carries", 0, {{L"carry", 0}}},
      {L"berries", 0, {}},
      {L"x", 0, {{L"x", 0}}},
      {L"zebras", 0, {{L"zebra", 0}}},
      {L"blorked", 0, {}},
      {L"", 0, {}},
      {L"walk\U0001D400", 0, {}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.lexemes, Lemmas(p, row.word, row.flags)) << std::wstring(row.word).size();
  }
}

// A word typed with the plain letter finds the stem stored with the accented one, unless
// LF_ExactSymbols asks for the letters as written.
TEST(Lemmatize, AccentVariants) {
  // The language tables give Russian е the optional accent of ё.
  Lexicon lexicon(1049);
  lexicon.Part(DT_Core1).push_back({u"\u0451\u0436", LG0, LPN});
  CLanguageDictionaries* p = lexicon.Load();
  const std::vector<Found> hedgehog = {{L"\u0451\u0436", 0}};
  EXPECT_EQ(hedgehog, Lemmas(p, L"\u0435\u0436", LF_CheckCase));
  // The Latin s is the toy paradigm's ending: the accent variant has to work in the stem when an
  // ending follows too.
  EXPECT_EQ(hedgehog, Lemmas(p, L"\u0435\u0436s", LF_CheckCase));
  EXPECT_EQ(std::vector<Found>{}, Lemmas(p, L"\u0435\u0436", LF_CheckCase | LF_ExactSymbols));
  EXPECT_EQ(hedgehog, Lemmas(p, L"\u0451\u0436", LF_CheckCase | LF_ExactSymbols));
}

// The case rule for endings depends on the language. After a stem in capitals English accepts a
// small s, while Greek wants the capital S and refuses the small one.
TEST(Lemmatize, GreekCapitalsKeepTheirCaseOverTheEnding) {
  Lexicon english, greek(1032);
  greek.Part(DT_Core1).push_back({u"\u03B1\u03B2\u03B3", LG0, LPN, 2});
  CLanguageDictionaries* e = english.Load();
  CLanguageDictionaries* g = greek.Load();
  EXPECT_EQ(1u, Lemmas(e, L"NATOs", LF_CheckCase).size());
  // One capital is not enough for a stem that is capital throughout.
  EXPECT_EQ(0u, Lemmas(e, L"Natos", LF_CheckCase).size());
  EXPECT_EQ(1u, Lemmas(g, L"\u0391\u0392\u0393S", LF_CheckCase).size());
  EXPECT_EQ(0u, Lemmas(g, L"\u0391\u0392\u0393s", LF_CheckCase).size());
}

TEST(Lemmatize, ACapitalSigmaEndingTheWordIsTheFinalSmallOne) {
  // Each letter is lowered in the mode of its place: the last capital sigma
  // of a word is the final small sigma, one inside it the plain one.
  Lexicon greek(1032);
  // This stem is stored with the final sigma, so the capital word matches only if its last letter
  // is lowered to that form. The next stem begins with the plain sigma and covers the other place.
  greek.Part(DT_Core1).push_back({u"\u03BB\u03BF\u03B3\u03BF\u03C2", LG0, LPN});
  greek.Part(DT_Core1).push_back({u"\u03C3\u03B1", LG0, LPN});
  CLanguageDictionaries* g = greek.Load();
  struct Row {
    const wchar_t* word;
    size_t lexemes;
  } rows[] = {{L"\u039B\u039F\u0393\u039F\u03A3", 1}, {L"\u03A3\u0391", 1}, {L"\u03A3\u0391S", 1}};
  for (const Row& row : rows) {
    EXPECT_EQ(row.lexemes, Lemmas(g, row.word, 0).size()) << std::wstring(row.word).size();
    // Words wholly in capitals pass the case check, so both calls must agree.
    EXPECT_EQ(row.lexemes, Lemmas(g, row.word, LF_CheckCase).size()) << std::wstring(row.word).size();
  }
}

// Calls Process on a stem directly. When the stem lacks the primary form, its primary stem must be
// in the part that is passed in.
TEST(Lemmatize, ProcessAStem) {
  Lexicon lexicon;
  CLanguageDictionaries* p = lexicon.Load();
  CLemmatization lemmatization(p, 0);
  CStem carri = MakeStem(u"carri", LG3, 0, 0, LPNY);
  EXPECT_FALSE(lemmatization.hasPrimaryFormGClass(carri));
  EXPECT_EQ(L"carry", Wide(lemmatization.Process(carri, DT_Core1)->GetPrimaryFormText(CaseTypeNative)));
  // A missing primary stem is an assertion, not an empty result: first the right stem with the
  // wrong part, then a stem that has no partner in the right part.
  EXPECT_EQ("Process", FailedIn([&] { lemmatization.Process(carri, DT_Periphery); }));
  EXPECT_EQ("Process", FailedIn([&] { lemmatization.Process(MakeStem(u"zzzi", LG3, 0, 0, LPNY), DT_Core1); }));
}

TEST(Lemmatize, DictionaryFormsGiveTheirLexeme) {
  Lexicon lexicon;
  CLanguageDictionaries* p = lexicon.Load();
  CLexemeArray lexemes;
  CLemmatization(p, 0).Lemmatize(Word(L"carries"), lexemes);
  ASSERT_EQ(1, lexemes.GetSize());
  // The forms of the stem carri, and their lexeme.
  CInternalFormArray forms;
  // The inflexion es completes carri to carries, the same word that was lemmatised above.
  CInflexionTriple es = {4, 0, 0xFFFFFFFF};
  CDictionaryFormFactory(p, MakeStem(u"carri", LG3, 0, 0, LPNY), es, DT_Core1, false, -1).CreateForms(forms);
  ASSERT_EQ(1, forms.GetSize());
  Zent::CPtr<ILexeme> lexeme = forms[0]->GetLexeme();
  ASSERT_FALSE(lexeme.IsNull());
  // The form builds its own lexeme object, so the two are compared by IsSameLexeme and not by
  // pointer.
  EXPECT_TRUE(static_cast<CLexeme*>(lexeme.Get())->IsSameLexeme(Zent::CPtr<CLexeme>(static_cast<CLexeme*>(lexemes[0].Get()))));
  EXPECT_EQ(L"carry", Wide(forms[0]->GetNormalFormText()));
}

TEST(PseudoLemmatize, Ranking) {
  Lexicon lexicon;
  CLanguageDictionaries* p = lexicon.Load();
  struct Guess {
    std::wstring primary;
    std::string paradigm;
    bool operator==(const Guess& o) const { return primary == o.primary && paradigm == o.paradigm; }
  };
  // Gives each guess as primary form and paradigm id, in ranked order. For blorked the ending ed
  // comes first with blork/V, followed by the readings that take the whole word as the stem. In
  // blorks the rare blork/NR drops behind even those, although its ending is longer.
  auto guesses = [&](const wchar_t* word, DWORD flags, bool stemIsWord) {
    CPseudoLemmatization guesser(p, flags);
    guesser.SetStemIsWord(stemIsWord);
    CLexemeArray lexemes;
    guesser.GetLexemes(Word(word), lexemes, DT_NoPart);
    std::vector<std::wstring> out;
    for (int i = 0; i < lexemes.GetSize(); ++i) {
      std::wstring id = Wide(lexemes[i]->GetParadigmId());
      out.push_back(Wide(lexemes[i]->GetPrimaryFormText(CaseTypeAsStored)) + L"/" + id);
      EXPECT_GT(lexemes[i]->GetParadigmNumber(), 0);
    }
    return out;
  };
  // The longer ending first, then the larger paradigm number.
  EXPECT_EQ((std::vector<std::wstring>{L"blork/V", L"blorked/V", L"blorked/N", L"blorked/NR", L"blorked/N5"}),
            guesses(L"blorked", 0, false));
  // With the stem required to be the whole word, blork/V disappears and the other four keep their
  // order.
  EXPECT_EQ((std::vector<std::wstring>{L"blorked/V", L"blorked/N", L"blorked/NR", L"blorked/N5"}),
            guesses(L"blorked", 0, true));
  // Rare readings last; the two ids of "s" through N5 give one lexeme.
  EXPECT_EQ((std::vector<std::wstring>{L"blork/V", L"blork/N", L"blork/N5", L"blorks/V", L"blorks/N",
                                       L"blorks/NR", L"blorks/N5", L"blork/NR"}),
            guesses(L"blorks", 0, false));
  // Two-letter stems only with short stems allowed.
  EXPECT_EQ((std::vector<std::wstring>{L"abs/V", L"abs/N", L"abs/NR", L"abs/N5"}), guesses(L"abs", 0, false));
  // ab has two letters, so the split into ab and s appears only under LF_ShortStems. The order is
  // then that of blorks, with the rare ab/NR last.
  EXPECT_EQ((std::vector<std::wstring>{L"ab/V", L"ab/N", L"ab/N5", L"abs/V", L"abs/N", L"abs/NR", L"abs/N5",
                                       L"ab/NR"}),
            guesses(L"abs", LF_ShortStems, false));
  EXPECT_TRUE(guesses(L"", 0, false).empty());
}

// Forms and lexemes are guessed separately for one word, and each form must lead back to one of
// the lexemes.
TEST(PseudoLemmatize, FormsAndTheirLexemes) {
  Lexicon lexicon;
  CLanguageDictionaries* p = lexicon.Load();
  CPseudoLemmatization guesser(p, 0);
  CLexemeArray lexemes;
  guesser.GetLexemes(Word(L"blorked"), lexemes, DT_NoPart);
  CFormArray forms;
  CPseudoLemmatization(p, 0).GetForms(Word(L"blorked"), forms, DT_NoPart);
  ASSERT_GE(forms.GetSize(), 4);
  for (int i = 0; i < forms.GetSize(); ++i) {
    CDictionaryForm* form = static_cast<CDictionaryForm*>(static_cast<CInternalForm*>(forms[i].Get()));
    EXPECT_EQ(L"blorked", Wide(form->GetText(CaseTypeNative)));
    EXPECT_EQ(DT_NoPart, form->GetDictionaryKind());
    CInflexionTriple inflexion = {form->GetInflexion(), 0, 0xFFFFFFFF};
    // Process has to reach a known lexeme both with the form's own result index and with -1 in its
    // place.
    for (int index : {form->GetResultIndex(), -1}) {
      Zent::CPtr<CDictionaryLexeme> lexeme =
          CPseudoLemmatization(p, LF_ShortStems | LF_NoGrammarCheck).Process(form->GetStem(), inflexion, index, DT_NoPart);
      ASSERT_FALSE(lexeme.IsNull());
      bool same = false;
      // Searches the whole list, since a form's position need not be that of its lexeme.
      for (int k = 0; k < lexemes.GetSize(); ++k)
        same = same || lexeme->IsSameLexeme(Zent::CPtr<CLexeme>(static_cast<CLexeme*>(lexemes[k].Get())));
      EXPECT_TRUE(same) << i << " " << index;
    }
    // The form rebuilds its lexeme itself.
    ASSERT_FALSE(form->GetLexeme().IsNull());
  }
  // An inflexion that does not suit the stem is stopped by an assertion in Process, not answered
  // with a null lexeme.
  EXPECT_EQ("Process", FailedIn([&] {
              CInflexionTriple empty = {0, 0, 0xFFFFFFFF};
              CPseudoLemmatization(p, 0).Process(MakeStem(u"blork", LG5, 0, 0, LPNC), empty, -1, DT_NoPart);
            }));
  FormsModelOptions simple;
  simple.simple = true;
  FormsProcessor simpleModel(simple);
  // Over a simple model the constructor itself asserts, so no guesser ever comes into being there.
  EXPECT_EQ("CPseudoLemmatization", FailedIn([&] { CPseudoLemmatization(simpleModel.Get(), 0); }));
}

TEST(PseudoLemmatize, MixedCaseKeepsCapitalsInTheSharedPart) {
  Lexicon lexicon;
  CLanguageDictionaries* p = lexicon.Load();
  CPseudoLemmatization guesser(p, LF_CheckCase);
  CLexemeArray lexemes;
  // Capitals inside the guessed primary stem "blOrk" stay; one in the ending does not.
  guesser.GetLexemes(Word(L"blOrked"), lexemes, DT_NoPart);
  ASSERT_FALSE(lexemes.GetSize() == 0);
  // The first guess is blork with the ending ed. The capital O lies in the part that word and
  // primary form share, so it is carried over.
  EXPECT_EQ(L"blOrk", Wide(lexemes[0]->GetPrimaryFormText(CaseTypeNative)));
  // The array is used again without clearing: a guess left from the word before would fail the
  // loop. The capital D does not fit the ending ed, which rules out the split into blork and ed.
  guesser.GetLexemes(Word(L"blorkeD"), lexemes, DT_NoPart);
  for (int i = 0; i < lexemes.GetSize(); ++i)
    EXPECT_EQ(L"blorkeD", Wide(lexemes[i]->GetPrimaryFormText(CaseTypeNative))) << "only the whole word keeps D";
}
