// Word splitting, normalisation, the phrase test and the language of a word.
#include "TextServicesFixture.h"

#include "Throws.h"
#include "WordSplitting.h"

namespace {

// Drives the text helpers with tables of inputs and expected results: cleaning spaces, cutting
// text into words and delimiter runs, and the language-dependent phrase test, symbolic splitting
// and word detection. Tests that pass a language id run under the fixture; the others need none.
// Result arrays are often filled with "stale" beforehand, which shows that a call replaces old
// contents instead of appending.
typedef TextServicesTest WordSplittingTest;

// The brackets keep empty parts visible: an array holding one empty string gives "[]", an empty
// array gives "".
std::wstring joined(const Zent::CUnicodeStringArray& parts) {
  std::wstring text;
  for (int i = 0; i < parts.GetSize(); ++i) text += L"[" + ws(parts[i]) + L"]";
  return text;
}

// Each function edits its argument in place. CollapseSpaces leaves the first character of a mixed
// run, so a tab followed by a space stays a tab, while NormalizeSpaces turns the run into a plain
// space. NormalizeText strips brackets, quotes, commas and full stops around words but keeps a
// lone "?" or "!!!". Some literals are split in two because a following b would be read as another
// hex digit of the escape.
TEST(SpaceNormalisationTest, CollapseNormalizeAndCleanText) {
  struct Case {
    void (*function)(Zent::CUnicodeString&);
    const wchar_t* text;
    const wchar_t* expected;
  } cases[] = {
      {CollapseSpaces, L"  a\t b ", L"a\tb"},
      {CollapseSpaces, L"a\x00A0\x00A0 b", L"a\x00A0" L"b"},
      {CollapseSpaces, L"   ", L""},
      {CollapseSpaces, L"", L""},
      {CollapseSpaces, L"ab", L"ab"},
      {CollapseSpaces, L"a  ", L"a"},
      {NormalizeSpaces, L"a\t\x00A0" L"b", L"a b"},
      {NormalizeSpaces, L"\x0001x\ny\x001F", L"x y"},
      {NormalizeText, L"(word) ?", L"word ?"},
      {NormalizeText, L"  \x00AB" L"quoted\x00BB,  text.  ", L"quoted text"},
      {NormalizeText, L"!!! \x055Bok", L"!!! ok"},
      {NormalizeText, L"a-b's", L"a-b's"},
  };
  for (const Case& c : cases) {
    Zent::CUnicodeString text(c.text);
    c.function(text);
    EXPECT_EQ(c.expected, ws(text)) << c.text;
  }
}

TEST(SpaceNormalisationTest, CharacterSets) {
  EXPECT_EQ(L" \t\x00A0", ws(GetSpaceCharacters()));
  Zent::CUnicodeString delimiters = GetWordDelimiters();
  EXPECT_EQ(ws(GetPunctuationDelimiters()), ws(delimiters.Mid(0, GetPunctuationDelimiters().GetLength())));
  // The word delimiters begin with the punctuation ones, in the same order, and add 32 more
  // characters.
  EXPECT_EQ(GetPunctuationDelimiters().GetLength() + 32, delimiters.GetLength());
  EXPECT_EQ(L'[', GetPunctuationDelimiters()[0]);
  EXPECT_EQ(L'\x055F', GetPunctuationDelimiters()[GetPunctuationDelimiters().GetLength() - 1]);
  EXPECT_TRUE(GetPunctuationDelimiterSet().Has(L'\x201F'));
  EXPECT_FALSE(GetPunctuationDelimiterSet().Has(L'-'));
  EXPECT_TRUE(GetControlCharacters().Has(L'\x00A0'));
  EXPECT_FALSE(GetControlCharacters().Has(L' '));
  EXPECT_FALSE(GetControlCharacters().Has(L'\0'));
  EXPECT_TRUE(GetLatinLetters().Has(L'-'));
  EXPECT_FALSE(GetLatinLetters().Has(L'\x00E9'));
}

// There is always one run more than there are words: run i stands before word i and the last one
// ends the text, either possibly empty. ",a,,b" gives the runs ",", ",," and "", and joining them
// alternately with a and b restores the text. U+1F600 splits where U+1F601 does not, so delimiters
// above U+FFFF are matched whole.
TEST(SplitTextTest, WordsAndDelimiterRunsRoundTrip) {
  struct Case {
    const wchar_t* text;
    const wchar_t* delimiters;
    const wchar_t* words;
    const wchar_t* runs;
  } cases[] = {
      {L",a,,b", L",", L"[a][b]", L"[,][,,][]"},
      {L"", L",", L"", L"[]"},
      {L",;,", L",;", L"", L"[,;,]"},
      {L"ab", L",", L"[ab]", L"[][]"},
      {L"a, b.", L" ,.", L"[a][b]", L"[][, ][.]"},
      {L"x\x1F600y\x1F601z", L"\x1F600", L"[x][y\x1F601z]", L"[][\x1F600][]"},
      {L"a\tb c", L"", L"[a\tb c]", L"[][]"},
  };
  for (const Case& c : cases) {
    Zent::CUnicodeStringArray words, runs;
    words.Add(L"stale");
    runs.Add(L"stale");
    SplitTextToWordsAndDelimiters(c.text, c.delimiters, words, runs);
    EXPECT_EQ(c.words, joined(words)) << c.text;
    EXPECT_EQ(c.runs, joined(runs)) << c.text;
    EXPECT_EQ(c.text, ws(GetTextFromWords(words, runs)));
    Zent::CUnicodeStringArray only;
    only.Add(L"stale");
    SplitText(only, c.text, c.delimiters);
    EXPECT_EQ(c.words, joined(only)) << c.text;
  }
  Zent::CUnicodeStringArray words, runs;
  words.Add(L"a");
  // One word needs two runs around it, so an empty run array is refused.
  EXPECT_TRUE(failsAssertion([&] { GetTextFromWords(words, runs); }));
}

// Only a plain space between other characters makes a phrase; outer spaces and a tab do not. In
// 2052 two letters suffice without any space, but not in 1042.
TEST_F(WordSplittingTest, PhraseTest) {
  struct Case {
    const wchar_t* text;
    LANGID language;
    bool expected;
  } cases[] = {
      {L"a", 1033, false},  {L"a", 2052, false},   {L"ab", 1033, false}, {L"ab", 2052, true},
      {L"a b", 1033, true}, {L" a ", 1033, false}, {L"a\tb", 1033, false}, {L"a  b", 1049, true},
      {L"ab", 1042, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, IsPhrase(c.text, c.language)) << c.text << c.language;
}

TEST_F(WordSplittingTest, SymbolicLanguagesSplitEveryLetter) {
  // The expected splits hold only if the three characters belong to the alphabet and x does not,
  // so this is settled first.
  const Zent::CUnicodeSet& alphabet = GetLanguageAlphabet(2052);
  ASSERT_TRUE(alphabet.Has(L'\x4E2D'));
  ASSERT_TRUE(alphabet.Has(L'\x6587'));
  ASSERT_TRUE(alphabet.Has(L'\x5B57'));
  ASSERT_FALSE(alphabet.Has(L'x'));
  Zent::CUnicodeStringArray words;
  words.Add(L"stale");
  SplitWordInSymbolicLang(L"\x4E2D\x6587\x5B57xy", 2052, words);
  EXPECT_EQ(L"[\x4E2D][\x6587][\x5B57][xy]", joined(words));
  // The text is cut at spaces first and each part then split by alphabet. A tab is no separator
  // here and stays with the z.
  SplitTextInSymbolicLang(L"ab\x4E2D" L"c  \x6587\tz", 2052, words);
  EXPECT_EQ(L"[ab][\x4E2D][c][\x6587][\tz]", joined(words));
  // Other languages keep the parts whole.
  SplitTextInSymbolicLang(L" one  two ", 1033, words);
  EXPECT_EQ(L"[one][two]", joined(words));
  EXPECT_TRUE(failsAssertion([&] { SplitWordInSymbolicLang(L"ab", 1033, words); }));
}

TEST_F(WordSplittingTest, AlphabetOfAnUnknownLanguageRaises) {
  for (LANGID language : {0, 1042}) {
    try {
      GetLanguageAlphabet(language);
      ADD_FAILURE() << language;
    } catch (Zent::CCheckException* e) {
      EXPECT_EQ(L"ERR_TV_NOT_SUPPORTED_LANGUAGE MSG_LANGUAGE_OTHER", ws(e->GetErrorText()));
      // The exception is thrown as a pointer, so the handler has to release it.
      e->Delete();
    }
  }
  EXPECT_ZENT_THROW(DetectWordLanguage(L"a", 1033, 1042, false), Zent::CCheckException*);
}

// With two languages, plain Latin letters do not count: "cat" gives 0 even for 1033. Without
// anyLetter, letters pointing to both languages give 0. With it the larger number wins, so one é
// against two Cyrillic letters gives 1049, and one against one gives 0. For a single language the
// strict mode accepts the empty word, as no letter breaks the rule.
TEST_F(WordSplittingTest, DetectWordLanguage) {
  const wchar_t* russian = L"\x0436\x0443\x043A";  // жук
  struct Case {
    const wchar_t* word;
    LANGID first, second;
    bool anyLetter;
    LANGID expected;
  } cases[] = {
      {L"cat", 1033, 1049, false, 0},
      {L"cat", 1033, 1049, true, 0},
      {russian, 1033, 1049, false, 1049},
      {russian, 1049, 1033, true, 1049},
      {L"\x0436" L"a", 1033, 1049, false, 1049},
      {L"\x00E9t\x00E9", 1036, 1049, false, 1036},
      {L"\x00E9\x0436\x0443", 1036, 1049, false, 0},
      {L"\x00E9\x0436\x0443", 1036, 1049, true, 1049},
      {L"\x00E9\x00E9\x0436", 1036, 1049, true, 1036},
      {L"\x00E9\x0436", 1036, 1049, true, 0},
      {L"", 1033, 1049, false, 0},
      // One language: letters of its alphabet only, or any of them.
      {L"cat", 1033, 1033, false, 1033},
      {L"c4t", 1033, 1033, false, 0},
      {L"c4t", 1033, 1033, true, 1033},
      {L"44", 1033, 1033, true, 0},
      {L"", 1033, 1033, false, 1033},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, DetectWordLanguage(c.word, c.first, c.second, c.anyLetter))
        << ws(c.word) << " " << c.first << "/" << c.second << " " << c.anyLetter;
}

}  // namespace
