// Articles and headers into card data: words, blocks, attributes, the header
// in front, words split at slashes and dashes, brief cards, and the errors
// of damaged markup.
#include <gtest/gtest.h>

#include <platform/log_capture.h>

#include <string>
#include <vector>

#include "AssertionProbe.h"
#include "CardDataBuilder.h"
#include "CardTestUtil.h"
#include "Exception.h"
#include "StringsCompare.h"

using namespace TavimoNamespace;
using CardTest::ws;

namespace {

// Turns a bit set into readable numbers, lowest bit first: 0x202 gives "{1,9}" and 0 gives "{}".
// The expected texts below use this form, so the order matters when they are compared.
std::wstring attributes(DWORD set) {
  std::wstring out = L"{";
  for (int a = 0; a < 32; ++a) {
    if (!((set >> a) & 1)) continue;
    // The text is one character long while it holds just the brace, so no comma goes before the
    // first number.
    if (out.size() > 1) out += L",";
    out += std::to_wstring(a);
  }
  return out + L"}";
}

// "word: len{attributes}{new} ..." per word; the language and the string
// info follow a block that has them.
std::vector<std::wstring> describe(const CCardData& card) {
  std::vector<std::wstring> out;
  for (int w = 0; w < card.WordCount(); ++w) {
    const CCardWord& word = card.GetWord(w);
    std::wstring line = ws(word.GetText()) + L":";
    // A word refers to a range of the card's blocks. Walking that range makes a wrong first index
    // or count show up as a wrong line.
    for (int b = word.FirstBlock(); b < word.FirstBlock() + word.BlockCount(); ++b) {
      const CWordBlock& block = card.GetBlock(b);
      // Length first, then the whole set, then the attributes that open at this block: in "ab cd"
      // the second word gives {1}{} because 1 carries on from the first.
      line += L" " + std::to_wstring(block.Length()) + attributes(*block.Attributes()) +
              attributes(*block.GetNewAttributes());
      if (block.Language()) line += L"@" + std::to_wstring(block.Language());
      if (!block.StringInfo().IsEmpty()) line += L"\"" + ws(block.StringInfo()) + L"\"";
    }
    out.push_back(line);
  }
  return out;
}

typedef std::vector<std::wstring> Words;

class CardDataBuilder : public CardTest::TextServicesTest {
 protected:
  void SetUp() override { builder.Initialize(); }
  Words build(const wchar_t* article, const wchar_t* header = L"", bool brief = false, bool truncated = false,
              CLanguagePair pair = CLanguagePair(1033, 1049)) {
    card.Clear();
    // hasOptional is not reset here, so a caller can set it and see whether the build wrote to it.
    // If the build throws, built keeps the result of the call before.
    built = brief ? builder.BuildBriefCardData(pair, header, article, card, hasOptional, truncated)
                  : builder.BuildCardData(pair, header, article, card, hasOptional, truncated);
    return describe(card);
  }
  CCardDataBuilder builder;
  CCardData card;
  bool hasOptional = false;
  bool built = false;
};

// Blanks and line ends are not part of a word's text; they show as 7 or 6 on the block before
// them. A tag inside a word starts a block, not a word: wo[b]rd[/b] is one word of two blocks. A
// word that runs into an unfinished tag, as y in "y[b", is dropped and the build still succeeds. A
// backslash makes a bracket or a blank plain text, and before a line end it joins both sides.
TEST_F(CardDataBuilder, ArticleBodies) {
  struct {
    const wchar_t* article;
    Words words;
  } cases[] = {
      {L"wo[b]rd[/b]", {L"word: 2{1}{1} 2{1,9}{1,9}"}},
      {L"ab cd", {L"ab: 2{1,7}{1,7}", L"cd: 2{1}{}"}},
      {L"ab\ncd", {L"ab: 2{1,6}{1,6}", L"cd: 2{1}{}"}},
      {L"ab\n cd", {L"ab: 2{1,6}{1,6}", L"cd: 2{1}{}"}},
      {L"[b]word[/b] more", {L"word: 4{1,7,9}{1,7,9}", L"more: 4{1}{1}"}},
      {L"<<link>>", {L"link: 4{1,22}{1,22}"}},
      {L"[ref dict=\"Big Dict\"]x[/ref]", {L"x: 1{1,22}{1,22}\"Big Dict\""}},
      {L"\\[x\\]", {L"[x]: 3{1}{1}"}},
      {L"[[x]]", {L"[x]: 3{1}{1}"}},
      {L"a\\\nb", {L"ab: 2{1}{1}"}},
      {L"a\\ b", {L"a b: 3{1}{1}"}},
      {L"[s]x.wav[/s] y", {L"x.wav: 5{7,21}{7,21}", L"y: 1{1}{1}"}},
      {L"[m1]x[/m]\ny", {L"x: 1{1,2,6}{1,2,6}", L"y: 1{1}{1}"}},
      {L"[c red]r[/c]", {L"r: 1{1,10}{1,10}"}},
      {L"[lang id=1031]x[/lang]", {L"x: 1{1,17}{1,17}@1031"}},
      {L"[b]x[/b] y[b", {L"x: 1{1,7,9}{1,7,9}"}},
      {L"a [b x", {L"a: 1{1,7}{1,7}"}},
      {L"[t]a b[/t]", {L"a: 1{1,7,24}{1,7,24}", L"b: 1{1,24}{}"}},
      {L"", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(build(c.article), c.words) << c.article;
    EXPECT_TRUE(built) << c.article;
  }
}

// With the truncated flag a tag left open or cut in two is accepted. Dots join a word that the cut
// may have shortened, as in "x...", and also stand as a word of their own; the remains of "[b" are
// dropped.
TEST_F(CardDataBuilder, TruncatedTextsEndInEllipses) {
  EXPECT_EQ(build(L"[b]x", L"", false, true), Words({L"x...: 4{1,6,9}{1,6,9}", L"...: 3{1,9}{}"}));
  EXPECT_TRUE(built);
  EXPECT_EQ(build(L"a [b", L"", false, true), Words({L"a: 1{1,7}{1,7}", L"...: 3{1,6}{6}", L"...: 3{1}{}"}));
  EXPECT_TRUE(built);
  // The same open tag without the flag: the build reports failure through its result, not by an
  // exception, and the card has no words.
  build(L"[b]x");
  EXPECT_FALSE(built);
  EXPECT_EQ(card.WordCount(), 0);
}

// An article is outside data: markup the tags do not allow is a check
// error, never an assertion, in the reader or on the way to the card.
TEST_F(CardDataBuilder, DamagedMarkupRaisesItsError) {
  struct {
    const wchar_t* article;
    const Zent::CMessageName* error;
  } cases[] = {{L"x]", &ERR_TV_DSL_CANNOT_FIND_BEGIN_TAG},
               {L"[zz]", &ERR_TV_DSL_CANNOT_BUILD_VALID_TAG},
               {L"[b]a]", &ERR_TV_DSL_CANNOT_FIND_BEGIN_TAG},
               {L"[c Red]x[/c]", &ERR_TV_DSL_CANNOT_BUILD_VALID_TAG},
               {L"[b]x[b]", &ERR_TV_DSL_CANNOT_BUILD_VALID_TAG},
               {L"a[/b]", &ERR_TV_DSL_CANNOT_BUILD_VALID_TAG},
               {L"[lang]x[/lang]", &ERR_TV_DSL_CANNOT_BUILD_VALID_TAG},
               {L"[m1][trn]x[/trn][/b][/m]", &ERR_TV_DSL_CANNOT_BUILD_VALID_TAG},
               {L"[t]a[b]b[/b][/t]", &ERR_TV_DSL_CANNOT_BUILD_VALID_TAG},
               {L"[m10]x[/m]", &ERR_TV_DSL_CANNOT_BUILD_VALID_TAG}};
  // Set up before the first build so that the records of each one are there for the check at the
  // end.
  platform::LogCapture capture;
  for (const auto& c : cases) {
    for (bool brief : {false, true}) {
      // Starts at null so that a build that raises nothing fails the comparison. Message names are
      // compared by address, not by text.
      const Zent::CMessageName* raised = 0;
      try {
        build(c.article, L"", brief);
      } catch (Zent::CCheckException* e) {
        // The address is noted before the exception is deleted, since the exception must not be
        // touched afterwards.
        raised = &e->GetMessage();
        e->Delete();
      }
      EXPECT_EQ(raised, c.error) << c.article;
    }
    // The same in the header.
    const Zent::CMessageName* raised = 0;
    try {
      // The article is plain here, so the error can come from the header alone.
      build(L"a", c.article);
    } catch (Zent::CCheckException* e) {
      raised = &e->GetMessage();
      e->Delete();
    }
    EXPECT_EQ(raised, c.error) << c.article;
  }
  for (const platform::LogRecord& r : capture.records())
    EXPECT_EQ(r.text.find("Assertion false in function"), std::string::npos) << r.text;
  // Builds broken off by an exception must not leave records of secondary attributes in use.
  EXPECT_EQ(GetSecondaryAttributesInUse(), 0);
}

// A block's length is 16 bits: a longer word goes on in blocks of the same
// attributes, and the word keeps all of its text.
TEST_F(CardDataBuilder, LongWordsGoOnInFurtherBlocks) {
  // The longest block is 32767. "{{" is plain text, so that word has 100002 characters: three full
  // blocks make 98301 and 1701 remain. For the bold word 40000 - 32767 leaves 7233; the blank
  // after it puts 7 on the last block alone, where it is the one new attribute.
  struct {
    std::wstring article;
    int wordLength;
    std::wstring blocks;
  } cases[] = {
      {std::wstring(32767, L'a'), 32767, L" 32767{1}{1}"},
      {std::wstring(32768, L'a'), 32768, L" 32767{1}{1} 1{1}{}"},
      {L"{{" + std::wstring(100000, L'c'), 100002, L" 32767{1}{1} 32767{1}{} 32767{1}{} 1701{1}{}"},
      {L"[b]" + std::wstring(40000, L'b') + L"[/b] y", 40000, L" 32767{1,9}{1,9} 7233{1,7,9}{7}"},
  };
  for (const auto& c : cases) {
    const Words words = build(c.article.c_str());
    // An assert, since the lines below index the first word.
    ASSERT_GE(words.size(), 1u);
    EXPECT_EQ(static_cast<int>(card.GetWord(0).GetText().GetLength()), c.wordLength);
    EXPECT_EQ(words[0].substr(words[0].find(L':') + 1), c.blocks);
    EXPECT_TRUE(built);
    EXPECT_TRUE(card.IsConsistent());
  }
}

// Nesting costs the reader no stack: a hundred thousand tags deep is
// answered on a small thread like any other damage.
TEST_F(CardDataBuilder, AnyDepthOfNesting) {
  // A [b] inside a [b] is already an invalid tag, so the markup is refused for its nesting and not
  // for its depth. The second text does the same with optional zones.
  const std::wstring deep = CardTest::repeat(L"[b]", 100000) + L"x";
  const std::wstring zones = CardTest::repeat(L"[*]", 100000) + L"x";
  CardTest::RunOnStack(CardTest::smallStack, [&] {
    for (const std::wstring* article : {&deep, &zones}) {
      // Stays false when nothing is raised or when the error is another one, so both fail the
      // check.
      bool refused = false;
      try {
        build(article->c_str(), L"h", true);
      } catch (Zent::CCheckException* e) {
        refused = &e->GetMessage() == &ERR_TV_DSL_CANNOT_BUILD_VALID_TAG;
        e->Delete();
      }
      EXPECT_TRUE(refused);
    }
  });
}

// Header words carry 5, 9 and 17 and the first language of the pair, 1033. Blanks between them
// show as 7 and the last one gets 6, which puts the article on a new line. With an empty article
// the header stands alone.
TEST_F(CardDataBuilder, HeaderInFront) {
  EXPECT_EQ(build(L"dog", L"cat"), Words({L"cat: 3{1,5,6,9,17}{1,5,6,9,17}@1033", L"dog: 3{1}{1}"}));
  EXPECT_EQ(build(L"[b]dog[/b]", L"big cat"),
            Words({L"big: 3{1,5,7,9,17}{1,5,7,9,17}@1033", L"cat: 3{1,5,6,9,17}{6}@1033", L"dog: 3{1,9}{1,9}"}));
  EXPECT_EQ(build(L"", L"cat"), Words({L"cat: 3{1,5,6,9,17}{1,5,6,9,17}@1033"}));
  EXPECT_TRUE(built);
  build(L"dog", L"[b]cat");
  EXPECT_FALSE(built);
  // The word that an unclosed "[" drops leaves no blocks behind in the card.
  EXPECT_EQ(build(L"dog", L"a[b]b[/b]c["), Words({L"dog: 3{1}{1}"}));
  EXPECT_TRUE(built);
  // Two blocks of the dropped header word end before the "[", so a build that removed just the
  // word would leave them here. The one block is that of dog.
  EXPECT_EQ(card.BlockCount(), 1);
  EXPECT_EQ(build(L"x[b]y[/b]z[", L"cat"), Words({L"cat: 3{1,5,6,9,17}{1,5,6,9,17}@1033"}));
  EXPECT_EQ(card.BlockCount(), 1);
}

// Each slash or dash is a word of its own, even two in a row, and a blank after it belongs to it
// and not to the word before. The literal with the dash is split because a following b would be
// read as another digit of the hex escape.
TEST_F(CardDataBuilder, WordsSplitAtSlashesAndDashes) {
  struct {
    const wchar_t* article;
    Words words;
  } cases[] = {
      {L"a/b", {L"a: 1{1}{1}", L"/: 1{1}{}", L"b: 1{1}{}"}},
      {L"a\x2014" L"b", {L"a: 1{1}{1}", L"\x2014: 1{1}{}", L"b: 1{1}{}"}},
      {L"/", {L"/: 1{1}{1}"}},
      {L"//", {L"/: 1{1}{1}", L"/: 1{1}{}"}},
      {L"a/[b]b[/b] c", {L"a: 1{1}{1}", L"/: 1{1}{}", L"b: 1{1,7,9}{1,7,9}", L"c: 1{1}{1}"}},
      {L"ab/ x", {L"ab: 2{1}{1}", L"/: 1{1,7}{}", L"x: 1{1}{}"}},
  };
  for (const auto& c : cases) EXPECT_EQ(build(c.article), c.words) << c.article;
}

TEST_F(CardDataBuilder, BriefCardsDropOptionalZones) {
  hasOptional = false;
  EXPECT_EQ(build(L"a [*]b[/*] c"), Words({L"a: 1{1,7}{1,7}", L"b: 1{1,4,7}{1,4,7}", L"c: 1{1}{1}"}));
  EXPECT_TRUE(hasOptional);
  EXPECT_EQ(build(L"a [*]b[/*] c", L"", true), Words({L"a: 1{1,7}{1,7}", L"c: 1{1}{1}"}));
  // The block of b is gone as well as its word, so c moves from block 2 to block 1.
  EXPECT_EQ(card.GetWord(1).FirstBlock(), 1);
  EXPECT_TRUE(hasOptional);
  // The bold tag opens inside the dropped zone but closes after it: y is still bold, and 9 counts
  // as new there because the block that opened it is gone.
  EXPECT_EQ(build(L"[*][b]x[/*] y[/b]", L"", true), Words({L"y: 1{1,9}{1,9}"}));
  EXPECT_EQ(build(L"[*]x y[/*] z [*]w[/*]", L"h", true), Words({L"h: 1{1,5,6,9,17}{1,5,6,9,17}@1033", L"z: 1{1,7}{1,7}"}));
  EXPECT_EQ(build(L"plain", L"", true), Words({L"plain: 5{1}{1}"}));
  EXPECT_FALSE(hasOptional);
  // Set to true first, so that a build that wrote its usual false would be noticed.
  hasOptional = true;
  build(L"", L"h", true);
  EXPECT_TRUE(hasOptional);  // untouched without an article
  // The words after the zones move up over them with their own languages,
  // string infos and later blocks; no record of a dropped block is left.
  EXPECT_EQ(build(L"[lang id=1049]a[/lang] [*]b [c red]c[/c][/*] [ref dict=\"D\"]x[/ref]y[b]v[/b] [*]z[/*] "
                  L"[*][lang id=1033]q[/lang][/*][lang id=1033]w[/lang]",
                  L"h", true),
            Words({L"h: 1{1,5,6,9,17}{1,5,6,9,17}@1033", L"a: 1{1,7,17}{1,7,17}@1049", L"x: 1{1,22}{1,22}\"D\"",
                   L"yv: 1{1}{1} 1{1,7,9}{1,7,9}", L"w: 1{1,17}{1,17}@1033"}));
  EXPECT_TRUE(card.IsConsistent());
  // The words that stayed hold records for their languages and string info; once they are cleared,
  // a count above 0 would come from a dropped block.
  card.Clear();
  EXPECT_EQ(GetSecondaryAttributesInUse(), 0);
}

TEST_F(CardDataBuilder, SymbolicLanguagesGiveAWordPerLetter) {
  const CLanguagePair toChinese(1033, 2052);
  ASSERT_TRUE(IsSymbolicLanguage(2052));
  // Two letters without a blank between them become two words, both with the pair's second
  // language, and 1 is new on the first alone.
  EXPECT_EQ(build(L"\x4e2d\x6587", L"", false, false, toChinese),
            Words({L"\x4e2d: 1{1}{1}@2052", L"\x6587: 1{1}{}@2052"}));
  EXPECT_EQ(build(L"\x4e2d[b]\x6587[/b]", L"", false, false, toChinese),
            Words({L"\x4e2d: 1{1}{1}", L"\x6587: 1{1,9}{1,9}@2052"}));
  // The pair alone does not split a word: Latin letters stay together and get no language.
  EXPECT_EQ(build(L"ab", L"", false, false, toChinese), Words({L"ab: 2{1}{1}"}));
}

}  // namespace
