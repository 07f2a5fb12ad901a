// The word values: length counting the terminator, inline room and growth,
// the lower-cased analysis word and its mask, the per-position unit lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssertionProbe.h"
#include "LanguageDictionaries.h"
#include "WordBuffers.h"

using namespace Morphology;

namespace {

const LANGID English = 1033, Greek = 1032;

std::vector<WORD> Units(const CDictWord& word) {
  return std::vector<WORD>(word.GetText(), word.GetText() + word.GetLength());
}
std::wstring Text(const CDictWord& word) {
  return std::wstring(word.GetText(), word.GetText() + word.GetTextLength());
}
std::wstring Text(const CWideWord& word) { return std::wstring(word.GetText(), word.GetTextLength()); }
std::vector<WORD> Repeat(int n) { return std::vector<WORD>(n, 'x'); }

// Nothing is loaded here: the three names are empty, the no-dictionary flag is set and load() is
// not called.
Zent::CPtr<CLanguageDictionaries> Processor(LANGID language = English) {
  const Zent::CUnicodeString none;
  return Zent::CPtr<CLanguageDictionaries>(
      new CLanguageDictionaries(none, none, none, StandardDictionaryType, true, language));
}

// The expected capacities fit a step of 20 units or the exact need, whichever is larger, starting
// from the 20 inline units. With the terminator, 20 units need 21 and get 40, while 40 units need
// 41 and get exactly 41.
TEST(WordBuffers, LengthCountsTheTerminatorAndShortWordsStayInline) {
  struct Row {
    int units;
    int length, capacity;
    bool isInline;
  } rows[] = {{0, 1, 20, true}, {1, 2, 20, true}, {19, 20, 20, true}, {20, 21, 40, false}, {39, 40, 40, false},
              {40, 41, 41, false}, {99, 100, 100, false}};
  for (const Row& row : rows) {
    std::vector<WORD> text = Repeat(row.units);
    CDictWord word;
    word.Assign(text.data(), row.units);
    EXPECT_EQ(row.length, word.GetLength()) << row.units;
    EXPECT_EQ(row.capacity, word.GetCapacity()) << row.units;
    EXPECT_EQ(row.isInline, word.IsInline()) << row.units;
    EXPECT_EQ(0, word[word.GetLength() - 1]) << row.units;
  }
  CDictWord empty;
  EXPECT_EQ(1, empty.GetLength());
  EXPECT_EQ(20, empty.GetCapacity());
  EXPECT_EQ(0, empty[0]);
}

TEST(WordBuffers, GrowthFromAHeapBlockAndExactCopies) {
  // From 40: needing 41 gives 60, needing 100 gives 100.
  struct Row {
    int grown, capacity;
  } rows[] = {{40, 60}, {99, 100}};
  for (const Row& row : rows) {
    std::vector<WORD> start = Repeat(39), more = Repeat(row.grown - 39);
    // 39 units and the terminator fill the 40 exactly, so the append below has to grow a heap
    // block, not the inline room. Growing to 40 units appends one and needs 41; growing to 99
    // appends 60 and needs 100.
    CDictWord word(start.data(), 39);
    ASSERT_EQ(40, word.GetCapacity());
    word.Append(more.data(), static_cast<int>(more.size()));
    EXPECT_EQ(row.capacity, word.GetCapacity()) << row.grown;
    EXPECT_EQ(row.grown + 1, word.GetLength());
  }
  // A copy holds exactly the source's length; shrinking moves back inline.
  std::vector<WORD> long25 = Repeat(25);
  CDictWord source(long25.data(), 25), copy;
  copy = source;
  EXPECT_EQ(26, copy.GetCapacity());
  EXPECT_FALSE(copy != source);
  // Self-assignment must keep the 25 units and the terminator; releasing the block before copying
  // would lose them.
  copy = copy;
  EXPECT_EQ(26, copy.GetLength());
  copy.Assign(long25.data(), 3);
  copy.reallocateBuffer(20);
  EXPECT_TRUE(copy.IsInline());
  EXPECT_EQ(L"xxx", Text(copy));
  // Assigning a piece of the word's own heap text.
  source.Assign(source.GetText() + 20, 5);
  EXPECT_EQ(L"xxxxx", Text(source));
}

TEST(WordBuffers, PiecesAndComparisons) {
  const WORD abc[] = {'a', 'b', 'c'};
  CDictWord word(abc, 3);
  EXPECT_EQ(L"bc", Text(CDictWord(word, 2)));  // the ending, not the start
  // A count above the length keeps the whole word and a negative one gives the empty word.
  EXPECT_EQ(L"abc", Text(CDictWord(word, 9)));
  EXPECT_EQ(L"", Text(CDictWord(word, -1)));
  EXPECT_EQ(L"c", Text(word.Mid(2)));
  EXPECT_EQ(L"", Text(word.Mid(7)));
  EXPECT_TRUE(CDictWord(abc, 2) != word);
  EXPECT_FALSE(CDictWord(abc, 3) != word);
  const WORD abd[] = {'a', 'b', 'd'};
  EXPECT_TRUE(CDictWord(abd, 3) != word);

  CWideWord wide(L"bc");
  // The count passed in leaves out the terminator, but GetLength includes it, hence 4 for abc.
  wide.InsertAt(L"a", 1, 0);
  EXPECT_EQ(L"abc", Text(wide));
  EXPECT_EQ(4, wide.GetLength());
  wide.InsertAt(L"Z", 1, 99);  // past the end: appended
  EXPECT_EQ(L"abcZ", Text(wide));
  wide += L"yz";
  EXPECT_EQ(L"abcZyz", Text(wide));
  // Here the number says how many leading characters to drop, unlike CDictWord(word, 2), which
  // keeps the last two: abcZyz without ab is cZyz.
  EXPECT_EQ(L"cZyz", Text(CWideWord(wide, 2)));
  EXPECT_EQ(L"", Text(CWideWord(wide, 50)));
  EXPECT_EQ(1, CWideWord(L'q', 0).GetLength());
  EXPECT_EQ(L"qqq", Text(CWideWord(L'q', 3)));
  EXPECT_TRUE(CWideWord(L"ab") == CWideWord(L"ab"));
  EXPECT_FALSE(CWideWord(L"ab") == CWideWord(L"abc"));
  EXPECT_FALSE(CWideWord(L"ab") == CWideWord(L"ax"));

  CWideWord direct;
  // Filling the buffer directly takes this order: set the length to the bare characters, write
  // them, then append the terminator, which brings the length from 2 to 3.
  direct.SetLength(2);
  direct.GetBuffer()[0] = L'h';
  direct.GetBuffer()[1] = L'i';
  direct.AppendTerminator();
  EXPECT_EQ(3, direct.GetLength());
  EXPECT_EQ(L"hi", Text(direct));
}

TEST(WordBuffers, DictWordsFromWideText) {
  // U+1F600 is stored as a surrogate pair: 0xF600 above 0x10000 splits into 0x3D and 0x200, giving
  // 0xD83D and 0xDE00. Case is left alone, as Ab shows.
  EXPECT_EQ((std::vector<WORD>{0xD83D, 0xDE00, 0}), Units(CreateDictWord(L"\U0001F600")));
  EXPECT_EQ((std::vector<WORD>{'A', 'b', 0}), Units(CreateDictWord(L"Ab")));
  EXPECT_EQ("CreateDictWord", ZentTest::FailedAssertion([] { CreateDictWord(0); }).substr(0, 14));

  // Unlike CreateDictWord, this conversion lower-cases, and it refuses a character that needs two
  // units. On refusal the word keeps what came before it: ab, terminated, with length 3.
  struct Row {
    const wchar_t* text;
    LANGID language;
    bool converted;
    std::wstring units;
  } rows[] = {
      {L"", English, true, L""},
      {L"PaRiS", English, true, L"paris"},
      {L"\u039F\u0394\u039F\u03A3", Greek, true, L"\u03BF\u03B4\u03BF\u03C2"},  // final sigma last
      {L"ab\U0001D400c", English, false, L"ab"},  // one unit cannot hold it
  };
  for (const Row& row : rows) {
    CDictWord word;
    EXPECT_EQ(row.converted, ConvertToDictWord(row.text, row.language, word)) << row.units.size();
    EXPECT_EQ(row.units, Text(word));
    EXPECT_EQ(static_cast<int>(row.units.size()) + 1, word.GetLength());
  }
}

TEST(WordBuffers, AnalysisWordRestoresCapitals) {
  Zent::CPtr<CLanguageDictionaries> processor = Processor();
  // Bit i of the mask, counted through 32-bit words, is set where lower-casing changed the
  // character. P is position 0, so the first word is 1.
  CAnalysisWord paris(processor, L"Paris");
  EXPECT_EQ(L"paris", Text(paris.GetWord()));
  EXPECT_EQ(1u, paris.GetChanged()[0]);
  EXPECT_EQ(0u, paris.GetChanged()[1] | paris.GetChanged()[2]);
  EXPECT_EQ(std::wstring(L"Paris"), paris.GetText().GetText());

  // The mask moves with the piece: position 0 is now the a, which was no capital, so the bit of P
  // must not carry over.
  CAnalysisWord ari = paris.Mid(1, 3);
  EXPECT_EQ(L"ari", Text(ari.GetWord()));
  EXPECT_EQ(0u, ari.GetChanged()[0]);
  EXPECT_EQ(processor.Get(), ari.GetProcessor());
  CAnalysisWord pa = paris.Mid(0, 99);  // clamped to the text
  EXPECT_EQ(L"paris", Text(pa.GetWord()));

  CAnalysisWord shifted(processor, L"abcdefghijklmnopqrstuvwxyzabcdefghijKL");
  // The two capitals are bits 4 and 5 of the second word, 0x10 + 0x20 = 0x30. Taking the piece
  // from 36 moves them to bits 0 and 1, which is 3.
  EXPECT_EQ(0x30u, shifted.GetChanged()[1]);  // positions 36 and 37
  EXPECT_EQ(3u, shifted.Mid(36, 2).GetChanged()[0]);

  // Unconvertible and too long texts give the empty word, not a part.
  std::wstring longText(97, L'A');
  const wchar_t* refused[] = {L"Ab\U0001D400", longText.c_str()};
  for (const wchar_t* text : refused) {
    CAnalysisWord word(processor, text);
    EXPECT_EQ(1, word.GetWord().GetLength());
    EXPECT_EQ(0u, word.GetChanged()[0] | word.GetChanged()[1] | word.GetChanged()[2]);
  }
  // 96 is three words of 32 positions, the most the mask can mark; all capitals set every bit, up
  // to the last of the third word.
  std::wstring fits(96, L'A');
  EXPECT_EQ(0xFFFFFFFFu, CAnalysisWord(processor, fits.c_str()).GetChanged()[2]);

  // A processor is required only when there is text; with empty text null passes.
  EXPECT_TRUE(ZentTest::FailsAssertion([] { CAnalysisWord(0, L"x"); }));
  EXPECT_EQ(1, CAnalysisWord(0, L"").GetWord().GetLength());
}

// The terminator gets no position, so the empty word yields no lists and ab yields two.
TEST(WordBuffers, SymbolVariantsOneUnitPerPosition) {
  CSymbolVariants variants;
  InitSymbolVariantsByWord(variants, CDictWord());
  EXPECT_EQ(0, variants.GetSize());
  const WORD ab[] = {'a', 'b'};
  InitSymbolVariantsByWord(variants, CDictWord(ab, 2));
  ASSERT_EQ(2, variants.GetSize());
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(1, variants[i].GetSize());
    EXPECT_EQ(ab[i], variants[i][0]);
  }
}

}  // namespace
