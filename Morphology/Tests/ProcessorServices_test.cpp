// The processor's services over forms through its interface, over the toy
// lexicon: forms and lexemes of a word, lexemes of a normal form,
// lemmatisation and guessing, the information record and the extension
// stems behind a word.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DictionaryForm.h"
#include "FormsFixture.h"
#include "LexiconFixture.h"
#include "PseudoLemmatization.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

std::vector<std::wstring> PrimaryTexts(const CLexemeArray& lexemes) {
  std::vector<std::wstring> texts;
  for (int i = 0; i < lexemes.GetSize(); ++i) texts.push_back(Wide(lexemes[i]->GetPrimaryFormText(CaseTypeNative)));
  return texts;
}

// Writes each stem as text/class with blanks between, so the order and the G-class are compared
// along with the spelling: "berry/2 berri/3".
std::wstring Stems(const Zent::CArray<CStem>& stems) {
  std::wstring text;
  for (int i = 0; i < stems.GetSize(); ++i) {
    if (i) text += L" ";
    for (int k = 0; k < stems[i].GetText().GetLength(); ++k) text += static_cast<wchar_t>(stems[i].GetText()[k]);
    text += L"/" + std::to_wstring(stems[i].GetAttributes().gClass);
  }
  return text;
}

std::wstring LongWord(int length) { return std::wstring(length, L'a'); }

// A paradigm of three G-rules for the y/i stems: G2 as written, G3 with y
// turned into i, and G0 as written again. Its index is LPEmpty + 1.
enum { kThreeRuleParadigm = LPEmpty + 1 };
// Runs while the model is being written. The paradigm section opens with a four-byte header whose
// first two bytes hold the count, low byte first.
void AddThreeRuleParadigm(ModelWriter& w) {
  w.sections[kGRuleLists] = Block(CountedList({2, 3}) + CountedList({2, 3, 0}));
  std::string& paradigms = w.sections[kGParadigms];
  const uint32_t count = static_cast<unsigned char>(paradigms[0]) | static_cast<unsigned char>(paradigms[1]) << 8;
  // The old header is cut off and a new one written for one record more. The record goes last, so
  // its index is the old count; that equals kThreeRuleParadigm only while LPEmpty is the last
  // paradigm of the toy model.
  paradigms = Array(count + 1, paradigms.substr(4) + GParadigmRecord(kNoun, 0x8000000Cu, 0xFFFFFFFF));
}

}  // namespace

// With flag 0x1 the written case has to fit the stored word: "Cats" and "cats" do, "cAts" does
// not. Without the flag any case is found. The forms come back as "cats" either way, not in the
// case typed.
TEST(Services, WordFormsKeepTheWrittenCaseOnlyWhenAsked) {
  Lexicon lexicon;
  CLanguageDictionaries* p = lexicon.Load();
  struct Row {
    std::wstring word;
    DWORD flags;
    bool found;
  } rows[] = {
      {L"cAts", 0x1, false}, {L"cAts", 0, true},  {L"Cats", 0x1, true}, {L"cats", 0x1, true},
      {L"", 0, false},       {L"blork", 0, false}, {LongWord(81), 0, false},
  };
  for (const Row& row : rows) {
    CFormArray forms;
    // Filled with another word's forms first, so that a word not found must be seen to empty the
    // array.
    p->GetWordForms(L"cat", 0, forms);
    ASSERT_GT(forms.GetSize(), 0);
    p->GetWordForms(row.word.c_str(), row.flags, forms);  // emptied first
    EXPECT_EQ(row.found, forms.GetSize() > 0) << std::string(row.word.begin(), row.word.end()) << " " << row.flags;
    for (int i = 0; i < forms.GetSize(); ++i) EXPECT_EQ(L"cats", Wide(forms[i]->GetText(CaseTypeNative)));
  }
}

// GetWordForms replaces its output, but GetWordLexemes adds to it and skips lexemes already there.
// Callers wanting one word's lexemes alone must start from an empty array.
TEST(Services, WordLexemesAreAddedOnce) {
  Lexicon lexicon;
  CLanguageDictionaries* p = lexicon.Load();
  CLexemeArray lexemes;
  // Two inflexions of one text give two forms of one lexeme.
  CFormArray forms;
  p->GetWordForms(L"dogs", 0, forms);
  EXPECT_EQ(2, forms.GetSize());
  p->GetWordLexemes(L"dogs", 0, lexemes);
  EXPECT_EQ(std::vector<std::wstring>({L"dog"}), PrimaryTexts(lexemes));
  p->GetWordLexemes(L"dogs", 0, lexemes);
  EXPECT_EQ(1, lexemes.GetSize()) << "the second call finds the lexeme already there";
  p->GetWordLexemes(L"walked", 0, lexemes);  // appends
  EXPECT_EQ(std::vector<std::wstring>({L"dog", L"walk"}), PrimaryTexts(lexemes));
  // A word of 81 characters adds nothing and leaves the two earlier lexemes in place.
  p->GetWordLexemes(LongWord(81).c_str(), 0, lexemes);
  EXPECT_EQ(2, lexemes.GetSize());
}

// Only the normal form itself is looked up, so "cats" and "walked" find nothing although both are
// known forms. A null filter admits any part of speech; a verb filter turns "cat" away.
TEST(Services, LexemesOfANormalForm) {
  Lexicon lexicon;
  CLanguageDictionaries* p = lexicon.Load();
  // The rows below keep bare pointers to these values, so both must live until the loop is done.
  Zent::CPtr<IGrammarValue> noun = p->CreateGrammarValue(kNoun, 0);
  Zent::CPtr<IGrammarValue> verb = p->CreateGrammarValue(kVerb, 0);
  ASSERT_FALSE(noun.IsNull());
  ASSERT_FALSE(verb.IsNull());
  struct Row {
    const wchar_t* word;
    const IGrammarValue* filter;
    std::vector<std::wstring> lexemes;
  } rows[] = {
      {L"cat", 0, {L"cat"}},   {L"cat", noun.Get(), {L"cat"}}, {L"cat", verb.Get(), {}},
      {L"cats", 0, {}},        {L"walk", verb.Get(), {L"walk"}}, {L"walked", 0, {}},
      {L"blork", 0, {}},
  };
  for (const Row& row : rows) {
    CLexemeArray lexemes;
    p->GetLexemesOfNormalForm(row.word, row.filter, 0, lexemes);
    EXPECT_EQ(row.lexemes, PrimaryTexts(lexemes)) << std::string(row.word, row.word + wcslen(row.word));
  }
  // Appends, and once only.
  CLexemeArray lexemes;
  p->GetLexemesOfNormalForm(L"cat", 0, 0, lexemes);
  p->GetLexemesOfNormalForm(L"cat", 0, 0, lexemes);
  p->GetLexemesOfNormalForm(L"walk", 0, 0, lexemes);
  EXPECT_EQ(std::vector<std::wstring>({L"cat", L"walk"}), PrimaryTexts(lexemes));
}

// Unlike GetWordLexemes, these calls start from an empty output, even for a word too long to be
// looked at. The arrays are therefore filled with another word's results before the calls.
TEST(Services, LemmatisationAndGuessingEmptyTheirOutputFirst) {
  Lexicon lexicon;
  CLanguageDictionaries* p = lexicon.Load();
  CLexemeArray lexemes;
  p->Lemmatize(L"walked", 0, lexemes);
  ASSERT_EQ(std::vector<std::wstring>({L"walk"}), PrimaryTexts(lexemes));
  p->Lemmatize(L"cats", 0, lexemes);
  EXPECT_EQ(std::vector<std::wstring>({L"cat"}), PrimaryTexts(lexemes));
  p->Lemmatize(LongWord(81).c_str(), 0, lexemes);
  EXPECT_EQ(0, lexemes.GetSize());

  // The guesses are the pseudo-lemmatiser's, of a word no part holds.
  CLexemeArray expectedLexemes;
  // The expected guesses come straight from the pseudo-lemmatiser, with the same flags. They must
  // not be empty, or two empty lists would compare equal and prove nothing.
  CPseudoLemmatization(p, 0).GetLexemes(CWideWord(L"blorks"), expectedLexemes, DT_NoPart);
  ASSERT_GT(expectedLexemes.GetSize(), 0);
  p->Lemmatize(L"walked", 0, lexemes);
  p->GuessLexemes(L"blorks", 0, lexemes);
  EXPECT_EQ(PrimaryTexts(expectedLexemes), PrimaryTexts(lexemes));
  p->GuessLexemes(LongWord(81).c_str(), 0, lexemes);
  EXPECT_EQ(0, lexemes.GetSize());

  CFormArray expectedForms, forms;
  CPseudoLemmatization(p, 0).GetForms(CWideWord(L"blorks"), expectedForms, DT_NoPart);
  ASSERT_GT(expectedForms.GetSize(), 0);
  p->GetWordForms(L"cat", 0, forms);
  p->GuessWordForms(L"blorks", 0, forms);
  // The loop reads both arrays by one index, so the test stops here if their sizes differ.
  ASSERT_EQ(expectedForms.GetSize(), forms.GetSize());
  for (int i = 0; i < forms.GetSize(); ++i) {
    EXPECT_EQ(Wide(expectedForms[i]->GetText(CaseTypeNative)), Wide(forms[i]->GetText(CaseTypeNative)));
    EXPECT_EQ(Wide(expectedForms[i]->GetNormalFormText()), Wide(forms[i]->GetNormalFormText()));
  }
  p->GuessWordForms(LongWord(81).c_str(), 0, forms);
  EXPECT_EQ(0, forms.GetSize());
}

// The word must be the primary form in its stored case; then the stems of its paradigm are listed.
// For "berry" the rules run in the order 2, 3, 0: "berry/2", "berri/3" with y turned into i, and
// "berry/0". The last has the first one's text but another class, so both are kept.
TEST(Services, ExtensionStemsOfAWord) {
  Lexicon lexicon;
  lexicon.editModel = AddThreeRuleParadigm;
  // The fourth field of "yak" marks the capital; the text itself is stored in lower case, which is
  // why "Yak" finds the stem and it still prints as "yak/0".
  lexicon.Part(DT_Extension) = {{u"gnu", LG0, LPN}, {u"berry", LG2, kThreeRuleParadigm}, {u"yak", LG0, LPN, 1}};
  CLanguageDictionaries* p = lexicon.Load();
  struct Row {
    const wchar_t* word;
    std::wstring stems;
  } rows[] = {
      {L"gnu", L"gnu/0"},
      // Every stem that the paradigm builds from the primary form, in order.
      {L"berry", L"berry/2 berri/3 berry/0"},
      // Not a primary form; written in another case than stored; only in
      // the main dictionary; unknown; empty.
      {L"gnus", L""}, {L"Gnu", L""}, {L"yak", L""}, {L"cat", L""}, {L"blork", L""}, {L"", L""},
  };
  for (const Row& row : rows) {
    Zent::CArray<CStem> stems;
    // A leftover stem, so that the rows expecting nothing also show the array being emptied.
    stems.Add(CStem());
    p->getStemsFromExtensionDictionary(CWideWord(row.word), stems);
    EXPECT_EQ(row.stems, Stems(stems)) << std::string(row.word, row.word + wcslen(row.word));
  }
  // A stem stored with a capital is found by its own spelling only.
  Zent::CArray<CStem> stems;
  p->getStemsFromExtensionDictionary(CWideWord(L"Yak"), stems);
  EXPECT_EQ(L"yak/0", Stems(stems));
}

// With no model there are no paradigms to build from, so each word gives just its stored stem with
// its own class: 1 for "emu", 0 for "gnu". The spelling must still match in case, and each call
// replaces the stems of the one before.
TEST(Services, ExtensionStemsWithoutAModel) {
  Lexicon lexicon;
  lexicon.withModel = false;
  lexicon.Part(DT_Extension) = {{u"gnu", LG0, LPN}, {u"emu", LG1, LPV}};
  CLanguageDictionaries* p = lexicon.Load();
  ASSERT_EQ(nullptr, p->GetModel());
  Zent::CArray<CStem> stems;
  p->getStemsFromExtensionDictionary(CWideWord(L"emu"), stems);
  EXPECT_EQ(L"emu/1", Stems(stems));
  p->getStemsFromExtensionDictionary(CWideWord(L"gnu"), stems);
  EXPECT_EQ(L"gnu/0", Stems(stems));
  p->getStemsFromExtensionDictionary(CWideWord(L"GNU"), stems);
  EXPECT_EQ(L"", Stems(stems));
}

// The header word comes from the main dictionary when there is one (0x55), otherwise from the
// extension (0x66). The separators belong to the model, so without it their count is 0 despite the
// edit below, while the extension's three stems are counted in every row.
TEST(Services, DictionaryInformation) {
  struct Row {
    const char* name;
    bool model, mainDictionary;
    DWORD separators, headerWord;
  } rows[] = {
      {"model and both dictionaries", true, true, 2, 0x55},
      {"no model", false, true, 0, 0x55},
      {"extension only", true, false, 2, 0x66},
  };
  for (const Row& row : rows) {
    Lexicon lexicon;
    lexicon.withModel = row.model;
    lexicon.withMainDictionary = row.mainDictionary;
    lexicon.editModel = [](ModelWriter& w) { w.sections[kSeparators] = Array(2, Bytes().u16('-').u16('/').str()); };
    lexicon.editFiles = [](DictionaryFileLayout& main, DictionaryFileLayout& extension) {
      main.properties = 0x55;
      extension.properties = 0x66;
    };
    lexicon.Part(DT_Extension) = {{u"gnu", LG0, LPN}, {u"emu", LG0, LPN}, {u"yak", LG0, LPN}};
    CLanguageDictionaries* p = lexicon.Load();
    CDictionaryInfo info;
    // Preset to a value that no row expects, so a field left unwritten fails, also where the right
    // answer is 0.
    info.ExtensionStemCount = info.CompoundSeparatorCount = info.HeaderWord12 = 0xDEAD;
    p->GetDictionaryInfo(info);
    EXPECT_EQ(3u, info.ExtensionStemCount) << row.name;
    EXPECT_EQ(row.separators, info.CompoundSeparatorCount) << row.name;
    EXPECT_EQ(row.headerWord, info.HeaderWord12) << row.name;
    // Holds in the row without a model too, so the symbols do not depend on the model alone.
    EXPECT_TRUE(info.Symbols.Has(L'g')) << row.name;
  }
}
