// The four-level comparison, checked on ordered word lists per language.
#include "CollationFixture.h"

#include <vector>

// Checks the comparison of words by language, from the full order down to its parts. Words are
// first prepared, which turns digraphs into single characters and splits ligatures, and are then
// compared level by level, where letters outweigh accents and accents outweigh case. Ordered word
// lists test the whole chain, while the later tests examine single levels, the preparation and the
// heading letter on their own. The tables are built once for the suite and only read here.
typedef CollationTest CollationOrderTest;

using Zent::CUnicodeString;

namespace {

// Reduces a result to -1, 0 or 1, because the tests rely on the sign of a comparison and not on
// its size.
int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

struct OrderedList {
  unsigned language;
  std::vector<const wchar_t*> words;  // strictly ascending under CAscendingCmp
};

// Compares all pairs, not just neighbours, and in both directions, so an order that is not
// transitive or not antisymmetric is caught. A list of nine words gives 36 pairs. The messages
// print positions in the list, counted from 0.
void expectAscending(const OrderedList& list) {
  CAscendingCmp cmp(lang(list.language));
  for (size_t i = 0; i < list.words.size(); ++i) {
    EXPECT_EQ(0, cmp.Compare(list.words[i], list.words[i])) << list.language << " " << i;
    for (size_t j = i + 1; j < list.words.size(); ++j) {
      CUnicodeString a(list.words[i]), b(list.words[j]);
      EXPECT_LT(cmp.Compare(a, b), 0) << list.language << ": " << i << " < " << j;
      EXPECT_GT(cmp.Compare(b, a), 0) << list.language << ": " << j << " > " << i;
    }
  }
}

}  // namespace

TEST_F(CollationOrderTest, FullOrderPerLanguage) {
  // Some lists repeat words under another language to show the contrast. In the first, resume,
  // Résumé and résumé have the same letters, so accents and then case decide, while resumes is
  // longer in letters and follows all three. With 1034 chico comes after cosa because ch is one
  // letter; with 3082 it comes before.
  const OrderedList lists[] = {
      // letters, then length, then accents, then case (capital first)
      {1033, {L"", L"a", L"ab", L"abc", L"b", L"resume", L"Résumé", L"résumé", L"resumes"}},
      {1033, {L"cote", L"coté", L"côte", L"côté"}},
      // outside the table with a base in it: like the base, after it, by marks
      {1033, {L"a", L"ā", L"ǎ", L"á", L"b"}},
      {1036, {L"ca", L"cā", L"câ"}},
      {1036, {L"cote", L"côte", L"coté", L"côté"}},  // accents from the end of the word
      {1033, {L"1", L"a", L"A-a", L"zz", L"zzя"}},  // hyphen counts; foreign letters last
      {1033, {L"zebra", L"я"}},
      {1029, {L"čaj", L"Hora", L"hora", L"Chyba", L"chyba", L"ihned"}},
      {1029, {L"cukr", L"čaj", L"hrad", L"chrám"}},
      {1034, {L"luz", L"llama", L"mama"}},   // traditional: ll is a letter after l
      {1034, {L"cosa", L"chico", L"dama"}},
      {3082, {L"chico", L"cosa", L"llama", L"luz"}},
      {1053, {L"vara", L"wara", L"vas", L"zebra", L"åsna", L"ärlig", L"ö"}},
      {1055, {L"ılık", L"Ilık", L"ilik", L"İlik", L"jale"}},
      {1031, {L"Strasse", L"Straße", L"Strassen"}},
      {1031, {L"Muller", L"Mueller", L"Müller"}},  // ue is ü, then the letters decide
      {1049, {L"еда", L"ёда", L"еж"}},           // Ё shares Е's group in Russian
      {1059, {L"еда", L"еж", L"ёда"}},           // a letter of its own in Belarusian
      {1058, {L"ябко", L"яб'ко", L"яблуко", L"'ябко"}},  // ignored inside, after the letters at the start
      {1030, {L"zebra", L"Æble", L"æble", L"ære", L"øl", L"år"}},
      {1033, {L"Aeble", L"Æble", L"aebler", L"æbler"}},
      {1032, {L"zeta", L"αβ", L"άβ", L"βα"}},
  };
  for (const OrderedList& list : lists) expectAscending(list);
}

// Zero here means equal in letters, not identical. Letters that a language keeps apart still
// differ: in Turkish ılık comes before ilik, although ılık and Ilık tie.
TEST_F(CollationOrderTest, PrimaryOrderIgnoresCaseAndAccents) {
  CAscendingCmpNoCaseNoAccents english(1033);
  struct { unsigned language; const wchar_t* a; const wchar_t* b; int expected; } cases[] = {
      {1033, L"resume", L"Résumé", 0}, {1033, L"Résumé", L"résumé", 0}, {1033, L"resume", L"resumes", -1},
      {1053, L"vara", L"wara", 0},      {1053, L"ö", L"z", 1},           {1055, L"ılık", L"Ilık", 0},
      {1055, L"ılık", L"ilik", -1},     {1055, L"I", L"İ", -1},          {1031, L"Straße", L"strasse", 0},
      {1031, L"Müller", L"Mueller", 0}, {1033, L"", L"", 0},             {1033, L"", L"a", -1},
      {1033, L"ǎ", L"a", 0},            {1033, L"я", L"z", 1},           {1033, L"я", L"Я", 0}};
  for (auto& c : cases) {
    CAscendingCmpNoCaseNoAccents cmp(lang(c.language));
    EXPECT_EQ(c.expected, sign(cmp.Compare(c.a, c.b))) << c.language << " " << c.a << " " << c.b;
    // Swapping the words must turn the sign round, and a tie must stay a tie.
    EXPECT_EQ(-c.expected, sign(cmp.Compare(c.b, c.a))) << c.language;
  }
  EXPECT_EQ(1033, english.GetLanguage());
  // The constructor itself refuses language 0, before anything is compared.
  EXPECT_TRUE(failsAssertion([] { CAscendingCmp cmp(0); }));
  EXPECT_TRUE(failsAssertion([] { CAscendingCmpNoCaseNoAccents cmp(0); }));
}

// The three results show where a difference appears. Straße is prepared as Strasse, so levels 0
// and 1 tie, yet CompareNoCase still puts Strasse first and so keeps the two spellings apart. In
// Russian ель and ёль tie on letters at level 0 and part on the accent at level 1.
TEST_F(CollationOrderTest, LigaturesAndDigraphsTieBreak) {
  struct { unsigned language; const wchar_t* a; const wchar_t* b; int noCase; int level0; int level1; } cases[] = {
      {1031, L"Strasse", L"Straße", -1, 0, 0},
      {32775, L"Strasse", L"Straße", -1, 0, 0},
      {1031, L"Mueller", L"Müller", -1, 0, 0},
      {32775, L"Mueller", L"Müller", -1, 0, 0},
      {1033, L"Strasse", L"Straße", -1, 0, 0},
      {1033, L"resume", L"RESUME", 0, 0, 0},
      {1049, L"ель", L"ёль", -1, 0, -1},
  };
  for (auto& c : cases) {
    LANGID l = lang(c.language);
    EXPECT_EQ(c.noCase, sign(CompareNoCase(c.a, c.b, l))) << c.language << " " << c.a;
    CUnicodeString pa = prepareString(c.a, l, false), pb = prepareString(c.b, l, false);
    int position;
    EXPECT_EQ(c.level0, sign(CompareStrings(pa, pb, l, 0, position))) << c.language << " " << c.a;
    EXPECT_EQ(c.level1, sign(CompareStrings(pa, pb, l, 1, position))) << c.language << " " << c.a;
  }
  // The length counts characters of the prepared word: Straße has six characters but becomes
  // Strasse, and all seven match. The result therefore must not be used as an index into the
  // original text.
  EXPECT_EQ(7, GetCommonPrefixLengthNoCaseNoAccents(L"Straße", L"strassen", 1031));
  EXPECT_EQ(2, GetCommonPrefixLengthNoCaseNoAccents(L"abc", L"abd", 1033));
  EXPECT_EQ(0, GetCommonPrefixLengthNoCaseNoAccents(L"", L"abd", 1033));
  EXPECT_EQ(2, GetCommonPrefixLengthNoCaseNoAccents(L"Ab", L"aBc", 1033));
}

// With résumé against resume, level 2 sees no difference and level 3 does. Case counts from level
// 2 on, and the capital comes first.
TEST_F(CollationOrderTest, CaseLevelsAndOutPosition) {
  // level 2 ignores accents but not case; level 3 both
  struct { const wchar_t* a; const wchar_t* b; int level; int expected; } cases[] = {
      {L"Resume", L"résumé", 2, -1}, {L"résumé", L"resume", 2, 0}, {L"résumé", L"resume", 3, 1},
      {L"resume", L"Resume", 3, 1},  {L"ab", L"ac", 2, -1},        {L"я", L"Я", 2, 1},
      {L"Я", L"я", 3, -1},           {L"ж", L"я", 3, -1},          {L"aя", L"aж", 1, 1}};
  for (auto& c : cases) {
    int position = -1;
    EXPECT_EQ(c.expected, sign(CompareStrings(c.a, c.b, 1033, c.level, position))) << c.a << " " << c.level;
  }
  // The position is the index of the first difference: abxd and abyd part at 2. When one text is
  // the beginning of the other, it is the shorter length, so an empty text gives 0.
  int position = -1;
  CompareStrings(L"abxd", L"abyd", 1033, 0, position);
  EXPECT_EQ(2, position);
  CompareStrings(L"ab", L"abcd", 1033, 0, position);
  EXPECT_EQ(2, position);
  CompareStrings(L"", L"abcd", 1033, 0, position);
  EXPECT_EQ(0, position);
}

// Digraphs become one character with separate forms for capitals, title case and small letters. A
// split ligature takes its case from its neighbours: Æ gives AE in ÆBLE and blÆ, but Ae in Æble
// and when it stands alone.
TEST_F(CollationOrderTest, Preparation) {
  // Some expected literals are written in two pieces because a hex escape takes in all hex digits
  // that follow: without the split, the a of ama would become part of the character code.
  struct { const wchar_t* word; unsigned language; bool lettersOnly; const wchar_t* prepared; } cases[] = {
      {L"Chyba", 1029, false, L"\xEC01yba"},
      {L"CHYBA", 1029, false, L"\xEC00YBA"},
      {L"chyba", 1029, false, L"\xEC02yba"},
      {L"ruChy", 1029, false, L"ruChy"},          // title case only at the start
      {L"Straße", 1031, false, L"Strasse"},
      {L"Straße", 1031, true, L"Straße"},         // ligatures are not letters
      {L"Chyba", 1029, true, L"\xEC01yba"},       // digraphs are
      {L"Æble", 1033, false, L"Aeble"},
      {L"ÆBLE", 1033, false, L"AEBLE"},
      {L"Æble", 1030, false, L"Æble"},  // Danish keeps its letter
      {L"Æ", 1033, false, L"Ae"},
      {L"blÆ", 1033, false, L"blAE"},
      {L"Þór", 1031, false, L"Thór"},
      {L"ÞÓR", 1033, false, L"THÓR"},
      {L"Aebel", 1031, false, L"Äbel"},
      {L"AEBEL", 1031, false, L"AEBEL"},  // no title-case match: the first letter is left alone
      {L"BAER", 1031, false, L"BÄR"},
      {L"'ab'c", 1058, false, L"'abc"},           // a leading apostrophe stays
      {L"a''b", 1059, false, L"ab"},
      {L"Llama", 1034, false, L"\xEC04" L"ama"},
      {L"Llama", 3082, false, L"Llama"},
      {L"Džem", 1051, false, L"\xEC0A" L"em"},
      {L"\U00010075e", 1031, false, L"\U00010075e"},  // shares u's chain, matches no rule
      {L"", 1031, false, L""}};
  for (auto& c : cases)
    EXPECT_STREQ(c.prepared, prepareString(c.word, lang(c.language), c.lettersOnly).GetText())
        << c.language << " " << c.word;
  EXPECT_TRUE(failsAssertion([] { prepareString(L"a", 1042, false); }));
}

// The result is the letter a word is filed under, so it follows the language's groups. In
// traditional Spanish chico goes under the digraph 0xEC00, in the modern sort under C. Russian
// files ёж under Е, Belarusian under Ё.
TEST_F(CollationOrderTest, FirstUpperSymbol) {
  struct { const wchar_t* word; unsigned language; wchar_t expected; } cases[] = {
      {L"chico", 1034, 0xEC00}, {L"chico", 3082, L'C'}, {L"élan", 1036, L'E'}, {L"ıslak", 1055, L'I'},
      {L"istanbul", 1055, 0x0130}, {L"ßA", 1031, L's'}, {L"ёж", 1049, L'Е'}, {L"ёж", 1059, L'Ё'},
      {L"ǎ", 1033, L'A'}};
  for (auto& c : cases)
    EXPECT_EQ(c.expected, GetFirstUpperSymbol(c.word, lang(c.language))) << c.word << " " << c.language;
  // An empty word has no first letter and asserts, so callers must rule it out before the call.
  EXPECT_TRUE(failsAssertion([] { GetFirstUpperSymbol(L"", 1033); }));
}
