// The weighted inscription distance: case mismatches and their runs, the cost
// of each kind of edit by position, the choice between alignments, the
// columns kept between calls and the edit count against an outside oracle.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AssertionProbe.h"
#include "FuzzyInscriptionChecker.h"

using namespace Morphology;

namespace {

const LANGID kEnglish = 1033, kRussian = 1049;

// A checker over its own copies of the texts.
struct Inscription {
  Inscription(const wchar_t* a, const wchar_t* b, LANGID language = kEnglish)
      : textA(a), textB(b), checker(new CFuzzyInscriptionChecker) {
    // Init gets the addresses of the two members. They are declared before the checker, so they
    // are destroyed after it.
    checker->Init(language, &textA, &textB);
  }
  // Whole A against whole B is the prefix as long as B. The cell comes back by reference, so the
  // Inscription has to live while it is read.
  const CInscriptionCell& Full() { return checker->GetPrefixCost(textB.GetTextLength()); }
  CWideWord textA, textB;
  std::unique_ptr<CFuzzyInscriptionChecker> checker;
};

struct CellCase {
  const wchar_t* a;
  const wchar_t* b;
  // caseRuns counts the changes between matching and mismatching letters: hoUse has one into the U
  // and one out of it, housE has one, HOUSE none. In the rows here the penalty is the mismatches
  // plus the runs times the length of B less one, so hoUse gives 1 + 2 * (5 - 1) = 9.
  int cost, edits, caseMismatches, caseRuns, casePenalty;
};

TEST(FuzzyInscription, LetterCaseIsCountedApartFromTheCost) {
  const CellCase cases[] = {
      {L"house", L"house", 0, 0, 0, 0, 0},
      // One letter in another case: two runs, each weighing the whole of B.
      {L"house", L"hoUse", 0, 0, 1, 2, 1 + 2 * 4},
      {L"house", L"housE", 0, 0, 1, 1, 1 + 1 * 4},
      // All capitals: every letter mismatched from the first on, no run.
      {L"house", L"HOUSE", 0, 0, 5, 0, 5},
      {L"House", L"house", 0, 0, 1, 1, 1 + 4},
      {L"\u043a\u043e\u0442", L"\u041a\u041e\u0422", 0, 0, 3, 0, 3},
  };
  for (const CellCase& c : cases) {
    // The Cyrillic block begins at U+0400, so the first character of A picks the language.
    Inscription s(c.a, c.b, c.a[0] > 0x400 ? kRussian : kEnglish);
    const CInscriptionCell& cell = s.Full();
    SCOPED_TRACE(std::string(c.b, c.b + wcslen(c.b)));
    // Letters that differ only in case are no replacement, so cost and edits stay 0 in all the
    // rows.
    EXPECT_EQ(c.cost, cell.cost);
    EXPECT_EQ(c.edits, cell.edits);
    EXPECT_EQ(c.caseMismatches, cell.caseMismatches);
    EXPECT_EQ(c.caseRuns, cell.caseRuns);
    EXPECT_EQ(c.casePenalty, cell.casePenalty);
  }
}

struct CostCase {
  const char* what;
  // The rows name an edit by what B did to A: a missing letter is in A and not in B. Direction
  // matters, so the two texts cannot be exchanged: an accent missing at the end costs 10, an extra
  // one there 22.
  const wchar_t* a;
  const wchar_t* b;
  LANGID language;
  int cost, edits;
};

TEST(FuzzyInscription, EachEditCostsByItsLettersAndPosition) {
  const CostCase cases[] = {
      {"missing accent, middle", L"\u0431\u0435\u0440\u0451\u0437\u0430", L"\u0431\u0435\u0440\u0435\u0437\u0430",
       kRussian, 7, 1},
      {"missing accent, first", L"\u0451\u043b\u043a\u0430", L"\u0435\u043b\u043a\u0430", kRussian, 8, 1},
      {"missing accent, last", L"\u0432\u0441\u0451", L"\u0432\u0441\u0435", kRussian, 10, 1},
      {"extra accent, last", L"\u0432\u0441\u0435", L"\u0432\u0441\u0451", kRussian, 22, 1},
      {"extra accent, first", L"\u0435\u043b\u043a\u0430", L"\u0451\u043b\u043a\u0430", kRussian, 18, 1},
      {"swapped middle pair", L"house", L"huose", kEnglish, 17, 1},
      {"swapped first pair", L"house", L"ohuse", kEnglish, 20, 1},
      {"swapped last pair", L"house", L"houes", kEnglish, 25, 1},
      {"latin o for cyrillic o", L"\u043a\u043e\u0442", L"\u043ao\u0442", kRussian, 10, 1},
      {"latin O for cyrillic O", L"\u041a\u041e\u0422", L"\u041aO\u0422", kRussian, 10, 1},
      {"look-alike, first", L"\u0441\u043e\u043a", L"c\u043e\u043a", kRussian, 12, 1},
      {"look-alike, last", L"\u0441\u043e\u043a\u0430", L"\u0441\u043e\u043aa", kRussian, 15, 1},
      {"russian vowel for vowel", L"\u043a\u043e\u0442", L"\u043a\u0438\u0442", kRussian, 21, 1},
      {"russian vowel, first", L"\u043e\u043a\u043e", L"\u0430\u043a\u043e", kRussian, 25, 1},
      {"russian vowel, last", L"\u043e\u043a\u043e", L"\u043e\u043a\u0451", kRussian, 31, 1},
      {"other letter, middle", L"cat", L"cut", kEnglish, 42, 1},
      {"other letter, first", L"cat", L"bat", kEnglish, 50, 1},
      {"other letter, last", L"cat", L"cab", kEnglish, 63, 1},
      {"doubled letter, middle", L"cat", L"caat", kEnglish, 14, 1},
      {"doubled letter, first", L"cat", L"ccat", kEnglish, 16, 1},
      {"doubled letter, last", L"cat", L"catt", kEnglish, 21, 1},
      {"missing doubled letter, middle", L"caat", L"cat", kEnglish, 25, 1},
      {"missing letter, last", L"cats", L"cat", kEnglish, 45, 1},
      {"extra letter before A", L"cat", L"xcat", kEnglish, 40, 1},
      // Fewest edits first: one replacement (42) beats a deletion and an
      // insertion of repeated letters (25 + 14).
      {"fewest edits before cost", L"caatx", L"cattx", kEnglish, 42, 1},
      // A two-letter A: the swap is taken as one at the start.
      {"two-letter swap", L"ab", L"ba", kEnglish, 20, 1},
      {"empty B", L"cat", L"", kEnglish, 36 + 30 + 45, 3},
  };
  for (const CostCase& c : cases) {
    Inscription s(c.a, c.b, c.language);
    const CInscriptionCell& cell = s.Full();
    EXPECT_EQ(c.cost, cell.cost) << c.what;
    // All rows but the empty B have one edit, so their cost is the price of that edit alone.
    EXPECT_EQ(c.edits, cell.edits) << c.what;
  }
}

TEST(FuzzyInscription, AnInsertedLetterIsJudgedByItsNeighboursBeyondThePrefix) {
  struct Case {
    const wchar_t* b;
    int caseMismatches;
  } cases[] = {
      {L"cAb", 1},  // upper between two lower: a mismatch
      {L"cAB", 0},  // the letter after the prefix has its case: none
      {L"ca", 0},
  };
  for (const Case& c : cases) {
    Inscription s(L"c", c.b);
    // The prefix is cA in both of the first rows. They differ only in the third letter, which the
    // cell still takes into account, so a cell does not carry over to another B that merely shares
    // the prefix.
    const CInscriptionCell& cell = s.checker->GetPrefixCost(2);
    // The only letter of A is both its first and its last, and the first decides: 40 * 1.2 = 48,
    // where the last would give 40 * 1.5 = 60.
    EXPECT_EQ(48, cell.cost) << "an inserted letter next to A's first";
    EXPECT_EQ(1, cell.edits);
    EXPECT_EQ(c.caseMismatches, cell.caseMismatches) << std::string(c.b, c.b + wcslen(c.b));
  }
  // Here the inserted capital has a letter of A on each side. The case changes into it and out of
  // it again, which makes the 2 runs.
  Inscription between(L"ct", L"cAt");
  const CInscriptionCell& cell = between.Full();
  EXPECT_EQ(48, cell.cost);
  EXPECT_EQ(1, cell.caseMismatches);
  EXPECT_EQ(2, cell.caseRuns);
  EXPECT_EQ(1 + 2 * 2, cell.casePenalty);
}

TEST(FuzzyInscription, PrefixesOfTheTypedText) {
  Inscription s(L"cat", L"catdog");
  // The number counts characters of B, while A is taken whole: 3 characters of catdog are cat and
  // match entirely.
  EXPECT_EQ(0, s.checker->GetPrefixCost(3).Total());
  EXPECT_EQ(0, s.checker->GetPrefixCost(3).edits);
  EXPECT_EQ(60, s.checker->GetPrefixCost(4).cost) << "a d typed after A's last letter";
  EXPECT_EQ(1, s.checker->GetPrefixCost(4).edits);
  // A two-letter A whose B is longer: the swap still counts as one at the start.
  Inscription swap(L"ab", L"bac");
  // The pair is also the last one of A, which would cost 25. The c after the prefix does not alter
  // the choice.
  EXPECT_EQ(20, swap.checker->GetPrefixCost(2).cost);
  EXPECT_EQ(1, swap.checker->GetPrefixCost(2).edits);
}

TEST(FuzzyInscription, ColumnsAskedInAnyOrderGiveTheSameCells) {
  const wchar_t* a = L"kitchen";
  const wchar_t* b = L"kichtenware";
  Inscription reused(a, b);
  // The order steps back, jumps to the whole of B at 11, asks for the empty prefix at 0 and
  // repeats 7 at once and 11 later, so columns kept from earlier calls are met in each of these
  // ways.
  const int order[] = {5, 2, 11, 0, 7, 7, 3, 11};
  for (int j : order) {
    // The fresh checker has been asked for no other column, which makes its cell the one to
    // compare with.
    Inscription fresh(a, b);
    CInscriptionCell expected = fresh.checker->GetPrefixCost(j);
    CInscriptionCell got = reused.checker->GetPrefixCost(j);
    EXPECT_EQ(expected.cost, got.cost) << j;
    EXPECT_EQ(expected.edits, got.edits) << j;
    EXPECT_EQ(expected.casePenalty, got.casePenalty) << j;
  }
  // Init starts over: no column of the old pair is taken for the new one.
  CWideWord other(L"kitten");
  // The new B shares only ki with the old one, so columns from the third on would be wrong if they
  // were kept.
  reused.checker->Init(kEnglish, &reused.textA, &other);
  // The c becomes t and the h is dropped.
  EXPECT_EQ(2, reused.checker->GetPrefixCost(6).edits);
  EXPECT_EQ(4, reused.checker->GetPrefixCost(3).edits) << "kitchen against kit";
}

TEST(FuzzyInscription, RefusesPrefixesBeyondBAndTextsBeyondTheTable) {
  Inscription s(L"cat", L"cot");
  // The report opens with the name of the function, so position 0 means that GetPrefixCost itself
  // refused. B has three characters, and 4 is the first length beyond it.
  EXPECT_EQ(0u, ZentTest::FailedAssertion([&] { s.checker->GetPrefixCost(4); }).find("GetPrefixCost"));
  EXPECT_EQ(0u, ZentTest::FailedAssertion([&] { s.checker->GetPrefixCost(-1); }).find("GetPrefixCost"));
  EXPECT_EQ(42, s.checker->GetPrefixCost(3).cost) << "a refused call leaves the checker usable";

  // This constructor repeats one character the given number of times. MaxLength itself is allowed
  // and one more is refused.
  CWideWord longest(L'a', CFuzzyInscriptionChecker::MaxLength), tooLong(L'a', CFuzzyInscriptionChecker::MaxLength + 1);
  CFuzzyInscriptionChecker checker;
  checker.Init(kEnglish, &longest, &longest);
  EXPECT_EQ(0, checker.GetPrefixCost(CFuzzyInscriptionChecker::MaxLength).Total());
  // The long text stands in each place in turn, because each of the two lengths has to be checked.
  EXPECT_EQ(0u, ZentTest::FailedAssertion([&] { checker.Init(kEnglish, &tooLong, &longest); }).find("Init"));
  EXPECT_EQ(0u, ZentTest::FailedAssertion([&] { checker.Init(kEnglish, &longest, &tooLong); }).find("Init"));
}

TEST(FuzzyInscription, AnyCharactersAreAligned) {
  // Unpaired surrogates, controls, characters above the Basic Multilingual
  // Plane and beyond Unicode are letters without case or accent.
  const wchar_t odd[] = {0xD800, 0x0001, 0x1F600, 0x7FFFFFFF, L'a', 0xDFFF, 0};
  // shifted starts one element later in the same array, so it is a without its first character and
  // has length 5.
  CWideWord a(odd), b(odd), shifted(odd + 1);
  CFuzzyInscriptionChecker checker;
  checker.Init(kEnglish, &a, &b);
  // Each element is one character. 0x1F600 and 0x7FFFFFFF are among the six before the closing 0,
  // which takes a 32-bit wchar_t.
  EXPECT_EQ(0, checker.GetPrefixCost(6).Total());
  checker.Init(kRussian, &a, &shifted);
  EXPECT_EQ(1, checker.GetPrefixCost(5).edits);
  // 30 for a missing letter, raised by a fifth for the first position: the same 36 as for the c of
  // cat against an empty B.
  EXPECT_EQ(36, checker.GetPrefixCost(5).cost) << "the first character missing";
}

// Rows from tools/editdistance/osa_cases.py: the optimal-string-alignment
// distance of Debian's python3-textdistance.
struct OsaCase {
  const wchar_t* a;
  const wchar_t* b;
  int distance;
};
// The rows mix near pairs, unrelated ones and empty texts for B. cddd and dcdd are at distance 1
// because a swap of neighbours is one edit; as two replacements it would be 2.
const OsaCase kOsaCases[] = {
    {L"x", L"nbefz", 5},
    {L"cda", L"bdca", 2},
    {L"cddd", L"dcdd", 1},
    {L"cebbdeebcac", L"cebdeebcac", 1},
    {L"eddbbababeb", L"eddbbbabadbeb", 2},
    {L"bed", L"babaeaccad", 7},
    {L"baedeabcd", L"eb", 7},
    {L"cwx", L"uglig", 5},
    {L"yy", L"", 2},
    {L"zghrkklljaf", L"cphw", 10},
    {L"bcccdedaeedc", L"e", 11},
    {L"addbaceacceb", L"ebbac", 9},
    {L"cbaa", L"ebcececdadbe", 10},
    {L"ebccbbabad", L"ebccbbcabad", 1},
    {L"edddadd", L"dbdadacecee", 8},
    {L"cddcbeeca", L"dd", 7},
    {L"ddee", L"dde", 1},
    {L"e", L"cbe", 2},
    {L"aocdgim", L"aocdgig", 1},
    {L"vgdxswdtst", L"vgxdswdtts", 2},
    {L"vmiqjdkzuusk", L"bshjurzrwu", 10},
    {L"s", L"", 1},
    {L"r", L"", 1},
    {L"ddeadbb", L"dddebb", 3},
    {L"dcccddadaa", L"aacaabaddb", 7},
    {L"abdc", L"adecbceecae", 8},
    {L"dcd", L"dcbbd", 2},
    {L"cbaddcbecbca", L"cbaddcbbbcca", 2},
    {L"oxcqhiqipng", L"oxcqihripng", 2},
    {L"bdebcbddeba", L"dbebcbddeba", 1},
    {L"eed", L"eedd", 1},
    {L"bbcccaedcabb", L"bbccbcaedcabb", 1},
    {L"bbadca", L"a", 5},
    {L"ac", L"edaaccbdcced", 10},
    {L"abb", L"edadddd", 6},
    {L"eaaaeaadaee", L"abcacddac", 8},
    {L"eeabaacda", L"ced", 7},
    {L"d", L"e", 1},
    {L"eceaa", L"edeba", 2},
    {L"inetxgzndl", L"eqbicvgt", 9},
    {L"cdebcd", L"", 6},
    {L"edcccccbbeb", L"dedaccdcc", 7},
    {L"aaaad", L"", 5},
    {L"dcbdcbeecec", L"cdbdcbeecec", 1},
    {L"cbcdccbaaa", L"cbdddccbaaa", 2},
    {L"vcgjqppzf", L"jcgejqpwzf", 3},
    {L"dceaade", L"deceade", 2},
    {L"baacadeaee", L"bde", 7},
    {L"edb", L"eeb", 1},
    {L"bebdedbb", L"ad", 7},
    {L"dbcdd", L"aaebdcdc", 5},
    {L"lnsvpmrwey", L"swzyfyzdabum", 12},
    {L"pmwzyvrzy", L"mwzyvrzy", 1},
    {L"ccaecbacaaae", L"ceeadc", 9},
    {L"baeaeeccbdaa", L"baeaeeecabdaa", 2},
    {L"dnxvuxaj", L"dnvuxza", 3},
    {L"xjbnyizlfffg", L"bti", 10},
    {L"aaddd", L"c", 5},
    {L"ccedbacedeaa", L"ccbdaeed", 6},
    {L"aty", L"tty", 1},
    {L"pkxwriht", L"pkhwrsiht", 2},
    {L"aaeb", L"acadbebaddcd", 8},
    {L"rgcldzdl", L"rgclzddl", 1},
    {L"edacd", L"dacd", 1},
    {L"pjij", L"tvsmaxem", 8},
    {L"a", L"acdeebbb", 7},
    {L"bceccabdcedb", L"daddbcccecba", 10},
    {L"bbe", L"bbde", 1},
    {L"ddedbcecbc", L"ddcedbcecbc", 1},
    {L"aea", L"dadde", 4},
    {L"c", L"", 1},
    {L"q", L"jq", 1},
    {L"wpwogqznv", L"wpwoqznv", 1},
    {L"bbceaedbddc", L"ddbbd", 8},
    {L"hlpf", L"hlf", 1},
    {L"ocl", L"zqqqqrwzaxd", 11},
    {L"c", L"ddccabea", 7},
    {L"lnmoxncmgr", L"lipuay", 9},
    {L"ceaebaeeacbd", L"ebacecada", 7},
    {L"bdeabddbcb", L"dbdeabdbcb", 2},
};

// Only the edits are compared and not the cost. They can equal an unweighted distance because the
// fewest edits are chosen before the cost is considered: by cost alone, caatx against cattx would
// take two edits at 25 + 14 = 39 over the single one at 42.
TEST(FuzzyInscription, EditsAreTheOptimalStringAlignmentDistanceOnPlainLetters) {
  for (const OsaCase& c : kOsaCases) {
    Inscription s(c.a, c.b);
    // An empty B is asked as prefix 0 and has to give the length of A, as yy does with 2.
    EXPECT_EQ(c.distance, s.Full().edits) << std::string(c.a, c.a + wcslen(c.a)) << " / "
                                          << std::string(c.b, c.b + wcslen(c.b));
  }
}

}  // namespace
