// The card data model: secondary attributes and their shared manager, words
// over blocks, the block iterator, transcriptions and multimedia types.
#include <gtest/gtest.h>

#include "AssertionProbe.h"
#include "CardData.h"
#include "CardTestUtil.h"
#include "TranscriptionMap.h"

using namespace TavimoNamespace;
using CardTest::ws;

namespace {

class CardData : public CardTest::TextServicesTest {};

// The last extension decides, whatever its case: x.y.Tif is 1, but a.wav.txt is 3. Type 3 is also
// the answer for an empty name, a name without an extension and an extension not known here, such
// as png.
TEST_F(CardData, MultimediaTypeByExtension) {
  struct {
    const wchar_t* name;
    int type;
  } cases[] = {{L"a.WAV", 0}, {L"a.JPG", 1}, {L"a.bmp", 1}, {L"x.y.Tif", 1}, {L"a.dcx", 1}, {L"a.pcx", 1},
               {L"a.avi", 2}, {L"a.png", 3}, {L"noext", 3},  {L"a.wav.txt", 3}, {L"", 3}};
  CCardData card;
  for (const auto& c : cases) EXPECT_EQ(card.GetMultimediaType(c.name), c.type) << c.name;
}

TEST_F(CardData, SecondaryAttributesOnlyWhileNeeded) {
  // The count is shared by blocks everywhere, so the exact numbers below hold only if nothing is
  // in use at the start.
  ASSERT_EQ(GetSecondaryAttributesInUse(), 0);
  {
    CWordBlock block;
    EXPECT_EQ(block.Color(), 0u);
    EXPECT_EQ(block.BackgroundColor(), 0xFFFFFFu);
    EXPECT_EQ(ws(block.StringInfo()), L"");
    EXPECT_EQ(block.Language(), 0);
    // Setting a value that equals its default must not create a record; the getters above answer
    // the defaults without one.
    block.SetColor(0);
    block.SetLanguage(0);
    block.SetStringInfo(L"");
    EXPECT_FALSE(block.HasSecondaryAttributes());
    EXPECT_EQ(GetSecondaryAttributesInUse(), 0);

    // The value 27 reads back as 1033 while 28 is kept as it is. Both go into the one record of
    // this block, so the count is 1 after the second call.
    block.SetLanguage(27);
    EXPECT_EQ(block.Language(), 1033);
    block.SetLanguage(28);
    EXPECT_EQ(block.Language(), 28);
    EXPECT_EQ(GetSecondaryAttributesInUse(), 1);

    CWordBlock info;
    info.SetStringInfo(L"Big Dict");
    info.SetLength(4);
    info.SetNewAttributes(0x202);
    // The reset also clears the length and the string info. Nothing in the record differs from its
    // default then, so the record itself is given back.
    info.ResetNewAttributes();
    EXPECT_FALSE(info.HasSecondaryAttributes());
    EXPECT_EQ(info.Length(), 0);
    EXPECT_EQ(*info.GetNewAttributes(), 0u);

    CWordBlock colored;
    colored.SetColor(0xFF);
    colored.SetStringInfo(L"x");
    // The colour survives a reset and the string info does not, so this block keeps its record.
    colored.ResetNewAttributes();
    EXPECT_TRUE(colored.HasSecondaryAttributes());
    EXPECT_EQ(colored.Color(), 0xFFu);
    EXPECT_EQ(ws(colored.StringInfo()), L"");
    // One record belongs to block and one to colored; info has returned its own.
    EXPECT_EQ(GetSecondaryAttributesInUse(), 2);
  }
  EXPECT_EQ(GetSecondaryAttributesInUse(), 0);
}

TEST_F(CardData, CopiesOwnTheirRecords) {
  {
    CCardData card;
    for (int i = 0; i < 100; ++i) {  // the array moves its blocks while growing
      CWordBlock block;
      // Starts at 1, because colour 0 is the default and would take no record.
      block.SetColor(i + 1);
      block.SetLength(1);
      block.SetBackgroundLeftOffset(5);
      card.AddBlock(block);
    }
    // A hundred characters for a hundred blocks of length 1, so the word's text and its blocks
    // agree.
    card.AddWord(Zent::CUnicodeString(L'x', 100));
    EXPECT_EQ(GetSecondaryAttributesInUse(), 100);
    CCardData copy(card);
    // Copying a card copies the records too, 100 for each card. If they were shared, clearing one
    // card would take the colours from the other.
    EXPECT_EQ(GetSecondaryAttributesInUse(), 200);
    card.Clear();
    EXPECT_EQ(GetSecondaryAttributesInUse(), 100);
    for (int i = 0; i < 100; ++i) {
      EXPECT_EQ(copy.GetBlock(i).Color(), static_cast<DWORD>(i + 1));
      // The left offset of 5 set above does not come along with the block, while the colour does.
      EXPECT_EQ(copy.GetBlock(i).BackgroundLeftOffset(), 0);
    }
  }
  EXPECT_EQ(GetSecondaryAttributesInUse(), 0);
}

TEST_F(CardData, WordsOwnTheBlocksStoredSinceThePreviousWord) {
  CCardData card;
  // No block waits for a word here, so the call adds nothing.
  card.AddWord(L"none");
  EXPECT_EQ(card.WordCount(), 0);
  for (int i = 0; i < 3; ++i) card.AddBlock(CWordBlock());
  card.AddWord(L"abc");
  ASSERT_EQ(card.WordCount(), 1);
  EXPECT_EQ(card.Word(0)->FirstBlock(), 0);
  EXPECT_EQ(card.Word(0)->BlockCount(), 3);
  // The three blocks already belong to "abc" and none has been stored since, so this word is not
  // added either.
  card.AddWord(L"again");
  EXPECT_EQ(card.WordCount(), 1);
  card.AddBlock(CWordBlock());
  card.AddWord(L"d");
  // The range starts where the previous word's ended: 0 + 3.
  EXPECT_EQ(card.Word(1)->FirstBlock(), 3);
  EXPECT_EQ(card.Word(1)->BlockCount(), 1);
  // A new word has no extent until something sets its rectangle.
  EXPECT_EQ(card.Word(1)->Rect().right, 0);
}

// A word handed its text to take keeps the very buffer; the text is only
// given up when a word is made, and a copy made before stays as it was.
TEST_F(CardData, WordsTakenOverKeepTheirTextAndLeaveTheRestAlone) {
  for (bool withBlock : {false, true}) {
    CCardData card;
    if (withBlock) card.AddBlock(CWordBlock());
    Zent::CUnicodeString text(L"word");
    const Zent::CUnicodeString copy = text;
    // Noted before the hand-over; comparing the pointers later shows that the text was moved and
    // not copied.
    const wchar_t* buffer = text.GetText();
    card.AddWord(static_cast<Zent::CUnicodeString&&>(text));
    ASSERT_EQ(card.WordCount(), withBlock ? 1 : 0);
    // Without a block no word is made, so the caller must still have the text.
    EXPECT_EQ(ws(text), withBlock ? L"" : L"word") << withBlock;
    EXPECT_EQ(ws(copy), L"word");
    if (withBlock) {
      EXPECT_EQ(card.GetWord(0).GetText().GetText(), buffer);
      EXPECT_EQ(card.GetWord(0).BlockCount(), 1);
    }
  }
}

// Room made ahead keeps what the card holds and changes no answer.
TEST_F(CardData, RoomMadeAheadKeepsTheCard) {
  CCardData card;
  for (int i = 0; i < 3; ++i) {
    CWordBlock block;
    block.SetLength(1);
    block.SetColor(i + 1);
    card.AddBlock(block);
    card.AddWord(Zent::CUnicodeString(static_cast<wchar_t>(L'a' + i), 1));
  }
  // 0 and 2 are less than the card already holds and must not cut it; 1000 is more than it holds.
  for (int room : {0, 2, 1000}) {
    card.Reserve(room, room);
    ASSERT_EQ(card.WordCount(), 3) << room;
    ASSERT_EQ(card.BlockCount(), 3) << room;
    EXPECT_TRUE(card.IsConsistent()) << room;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(ws(card.GetWord(i).GetText()), Zent::CUnicodeString(static_cast<wchar_t>(L'a' + i), 1).GetText());
      EXPECT_EQ(card.GetBlock(i).Color(), static_cast<DWORD>(i + 1));
    }
  }
  // Three coloured blocks, still three records: making room neither doubled nor lost one.
  EXPECT_EQ(GetSecondaryAttributesInUse(), 3);
}

TEST_F(CardData, IndexesOutsideTheCardAreInternalErrors) {
  CCardData card;
  card.AddBlock(CWordBlock());
  card.AddWord(L"a");
  // FailedAssertion answers an empty text when nothing fails; index 0 is valid for both, so this
  // guards the checks below against failing for another reason.
  EXPECT_EQ(ZentTest::FailedAssertion([&] { card.Word(0); card.Block(0); }), "");
  // Just below the range, just past the only element, and the largest int.
  for (int bad : {-1, 1, 0x7FFFFFFF}) {
    EXPECT_NE(ZentTest::FailedAssertion([&] { card.Word(bad); }), "") << bad;
    EXPECT_NE(ZentTest::FailedAssertion([&] { card.Block(bad); }), "") << bad;
  }
  CWordBlock block;
  EXPECT_NE(ZentTest::FailedAssertion([&] { block.SetLength(-1); }), "");
  // One more than 32767, the largest length a block can have.
  EXPECT_NE(ZentTest::FailedAssertion([&] { block.SetLength(32768); }), "");
}

TEST_F(CardData, IteratorWalksOneWord) {
  CCardData card;
  const int lengths[] = {2, 3, 1};
  for (int length : lengths) {
    CWordBlock block;
    block.SetLength(length);
    card.AddBlock(block);
  }
  card.AddWord(L"abcdef");
  CCardBlockIterator it(card);
  // A new iterator stands on no word until SetWord is called.
  EXPECT_FALSE(it.IsValid());
  std::wstring texts;
  // The block lengths cut the word's text: 2, 3 and 1 over "abcdef" give ab, cde and f.
  for (it.SetWord(0); it.IsValid(); ++it) texts += ws(it.BlockText()) + L"|";
  EXPECT_EQ(texts, L"ab|cde|f|");
  // With true the iterator starts at the last block, whose text begins at 2 + 3 = 5.
  it.SetWord(0, true);
  EXPECT_EQ(it.BlockStartPosition(), 5);
  EXPECT_NE(ZentTest::FailedAssertion([&] { it.SetWord(1); }), "");
}

TEST_F(CardData, TranscriptionsConvertedInPlace) {
  // The map has to be filled before the search below converts anything.
  InitTranscriptionMap();
  // A transcription-font character that the map turns into a longer text.
  wchar_t grown = 0;
  Zent::CUnicodeString converted;
  // The loop ends at the first character that grows, so converted still holds its conversion,
  // which the expectations below use.
  for (wchar_t c = 0x20; c < 0x100 && !grown; ++c) {
    converted = ConvertTranscription(Zent::CUnicodeString(c, 1));
    if (converted.GetLength() > 1) grown = c;
  }
  ASSERT_NE(grown, 0) << "the map has no character that becomes longer";
  CCardData card;
  const int lengths[] = {2, 2, 2};
  for (int i = 0; i < 3; ++i) {
    CWordBlock block;
    block.SetLength(lengths[i]);
    if (i == 1) block.SetAttribute(CBA_Transcription, true);
    card.AddBlock(block);
  }
  Zent::CUnicodeString text = L"ab";
  text += grown;
  text += grown;
  text += L"cd";
  card.AddWord(text);
  EXPECT_TRUE(card.ConvertTranscriptions());
  // Each of the two characters adds the length of its conversion less one; a conversion of two
  // characters takes the block from 2 to 4.
  const int growth = 2 * (converted.GetLength() - 1);
  EXPECT_EQ(card.GetBlock(1).Length(), 2 + growth);
  EXPECT_EQ(ws(card.GetWord(0).GetText()), L"ab" + ws(converted) + ws(converted) + L"cd");
  CCardBlockIterator it(card);
  it.SetWord(0);
  ++it;
  ++it;
  // The third block still reads its own text, so its start has moved along with the growth before
  // it.
  EXPECT_EQ(ws(it.BlockText()), L"cd");

  CCardData plain;
  CWordBlock block;
  block.SetLength(1);
  plain.AddBlock(block);
  plain.AddWord(L"a");
  // False tells the caller that no block needed converting.
  EXPECT_FALSE(plain.ConvertTranscriptions());

  // A word of many transcription blocks between plain ones, and one block
  // that grows past a block's 16-bit length, which is cut there.
  CCardData many;
  std::wstring expected;
  Zent::CUnicodeString text2;
  for (int i = 0; i < 2000; ++i) {
    CWordBlock b;
    b.SetLength(1);
    // Odd blocks are transcriptions, even ones are plain, so each start depends on the growth of
    // the blocks before it.
    b.SetAttribute(CBA_Transcription, i % 2 == 1);
    many.AddBlock(b);
    text2 += i % 2 ? grown : L'x';
    expected += i % 2 ? ws(converted) : L"x";
  }
  many.AddWord(text2);
  CWordBlock big;
  big.SetLength(30000);
  big.SetAttribute(CBA_Transcription, true);
  many.AddBlock(big);
  // Each character becomes at least two, which makes 60000 or more and passes the limit of 32767.
  many.AddWord(Zent::CUnicodeString(grown, 30000));
  EXPECT_TRUE(many.ConvertTranscriptions());
  EXPECT_EQ(ws(many.GetWord(0).GetText()), expected);
  // Blocks 0 to 1999 belong to the first word, so the long one is 2000. The word's text is cut to
  // the same length as its block, which keeps the card consistent.
  EXPECT_EQ(many.GetBlock(2000).Length(), 0x7FFF);
  EXPECT_EQ(many.GetWord(1).GetText().GetLength(), 0x7FFF);
  EXPECT_TRUE(many.IsConsistent());
}

}  // namespace
