// Sorted stem streams and the stem collector: the stem order, the archive
// form of a stem, creating, merging and subtracting streams, and the
// collector's batches in its bounded arena.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "Archive.h"
#include "AssertionProbe.h"
#include "FileBytes.h"
#include "ModelWriter.h"
#include "SourceBuffer.h"
#include "StreamsTestUtil.h"
#include "ZentString.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

typedef std::function<void(CStemAttributes&)> Tweak;

// The comparison is held to the sign of its result, not to a particular size.
int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

std::vector<std::u16string> Words(std::initializer_list<const char16_t*> words) {
  std::vector<std::u16string> out;
  for (const char16_t* w : words) out.push_back(w);
  return out;
}

std::vector<CStem> StemsOf(const std::vector<std::u16string>& words) {
  std::vector<CStem> stems;
  for (const std::u16string& w : words) stems.push_back(StemOf(w));
  return stems;
}

// Writes the number in base 26 with three digits from a to z, so the order of the texts is the
// order of the numbers: 0 gives "aaa" and 7710 gives "lko". The letters stay within a to z up to
// 17575.
std::u16string ThreeLetters(int i) {
  return {static_cast<char16_t>(u'a' + i / 676), static_cast<char16_t>(u'a' + i / 26 % 26),
          static_cast<char16_t>(u'a' + i % 26)};
}

}  // namespace

TEST(StemOrder, AttributesDecideInTheirOrder) {
  // Each row changes the attributes of two stems with the same text and gives the expected sign of
  // comparing the first with the second. Where a row sets two attributes, they pull in opposite
  // directions, so the sign shows which one ranks higher.
  const struct {
    const char* name;
    Tweak a, b;
    int expected;
  } rows[] = {
      {"G-class", [](CStemAttributes& x) { x.gClass = 3; }, [](CStemAttributes& x) { x.gClass = 5; }, -1},
      {"G-class before word 0", [](CStemAttributes& x) { x.gClass = 3, x.id0 = 9; },
       [](CStemAttributes& x) { x.gClass = 5, x.id0 = 1; }, -1},
      {"word 0 by its low 31 bits", [](CStemAttributes& x) { x.id0 = 0x80000001u; },
       [](CStemAttributes& x) { x.id0 = 2; }, -1},
      {"bit 31 of word 0 does not count", [](CStemAttributes& x) { x.id0 = 0x80000005u; },
       [](CStemAttributes& x) { x.id0 = 5; }, 0},
      {"confidence class", [](CStemAttributes& x) { x.confidenceClass = 1; },
       [](CStemAttributes& x) { x.confidenceClass = 2; }, -1},
      {"case type", [](CStemAttributes& x) { x.recordForm = 2; }, [](CStemAttributes& x) { x.recordForm = 1; }, 1},
      {"byte 25 outranks byte 24", [](CStemAttributes& x) { x.flags[0] = true, x.flags[1] = false; },
       [](CStemAttributes& x) { x.flags[0] = false, x.flags[1] = true; }, -1},
      {"byte 26", [](CStemAttributes& x) { x.flags[2] = true; }, [](CStemAttributes&) {}, 1},
      {"byte 27", [](CStemAttributes&) {}, [](CStemAttributes& x) { x.flags[3] = true; }, -1},
      {"bytes 28 and 29 do not count", [](CStemAttributes& x) { x.flags[4] = false, x.flags[5] = true; },
       [](CStemAttributes&) {}, 0},
      {"words 1 and 2 do not count", [](CStemAttributes& x) { x.id1 = 7, x.id2 = 8; }, [](CStemAttributes&) {}, 0},
      {"first part before second", [](CStemAttributes& x) { x.recordForm = 1, x.recordValue = 0; },
       [](CStemAttributes& x) { x.recordForm = 0, x.recordValue = 9; }, 1},
      {"G-paradigm index", [](CStemAttributes& x) { x.recordValue = 1; }, [](CStemAttributes& x) { x.recordValue = 2; },
       -1},
      {"word 12 before word 11", [](CStemAttributes& x) { x.pair.second = 1, x.pair.first = 9; },
       [](CStemAttributes& x) { x.pair.second = 2, x.pair.first = 0; }, -1},
      {"word 12 unsigned", [](CStemAttributes& x) { x.pair.second = 0xFFFFFFFFu; },
       [](CStemAttributes& x) { x.pair.second = 1; }, 1},
      {"word 11 unsigned", [](CStemAttributes& x) { x.pair.first = 0x80000000u; },
       [](CStemAttributes& x) { x.pair.first = 1; }, 1},
      // 0x0100 is the bytes 00 01 in memory, 0x0001 the bytes 01 00.
      {"mask bytes in memory order", [](CStemAttributes& x) { x.triple[0] = 0x0100; },
       [](CStemAttributes& x) { x.triple[0] = 0x0001; }, -1},
      {"last mask byte", [](CStemAttributes& x) { x.triple[2] = 0x01000000; }, [](CStemAttributes&) {}, 1},
      {"equal", [](CStemAttributes&) {}, [](CStemAttributes&) {}, 0},
  };
  for (const auto& row : rows) {
    CStem a = StemOf(u"cat", row.a), b = StemOf(u"cat", row.b);
    EXPECT_EQ(row.expected, sign(CStem::Compare(a, b))) << row.name;
    // Comparing the other way round must give the opposite sign, or 0 again; sorting and merging
    // rely on that.
    EXPECT_EQ(-row.expected, sign(CStem::Compare(b, a))) << row.name << " (reversed)";
  }
  // The text decides before any attribute.
  EXPECT_EQ(-1, sign(CStem::Compare(StemOf(u"ca", [](CStemAttributes& x) { x.gClass = 9; }), StemOf(u"cat"))));
}

TEST(StemOrder, TextsAsUnsigned16BitUnits) {
  // UTF-16 code-unit order: a prefix first, a surrogate (U+1F600) before
  // U+FF21, the reverse of code-point (and UTF-8) order.
  std::vector<std::u16string> words = Words({u"\uFF21", u"b", u"abc", u"\xD83D\xDE00", u"a\u00E9", u"ab", u"abc"});
  CSourceBuffer buffer;
  for (const std::u16string& w : words) buffer.Add(StemOf(w));
  std::unique_ptr<CSortedStream> stream = buffer.MakeSortedStream();
  // U+1F600 begins with the unit D83D, which is below FF21 although its code point is higher. A
  // signed comparison would put both before the letters. The repeated "abc" comes out once.
  EXPECT_EQ(Words({u"ab", u"abc", u"a\u00E9", u"b", u"\xD83D\xDE00", u"\uFF21"}), TextsOf(*stream));
}

TEST(StemArchive, StoredBytes) {
  ZentTest::TempFolder folder;
  CStemAttributes attributes;
  attributes.gClass = 5;
  attributes.confidenceClass = 2;
  attributes.recordForm = 3;
  attributes.triple[0] = 0x12;
  attributes.pair.first = 7;
  attributes.pair.second = 8;
  attributes.recordValue = 9;
  // The expected bytes in little-endian order, including the attributes the test leaves at their
  // defaults.
  const std::string attributeBytes =
      "FFFFFF7F 00000000 FFFFFFFF 05000000"  // inflexion triple (none), G-class list id 5
      "0200 0000 03000000"                   // confidence class 2, case type 3
      "01 00 00 00 01 00 0000"               // bytes 24-29 and padding
      "12000000 00000000 00000000"           // capital mask
      "07000000 08000000 09000000";          // own grammar value, G-paradigm index
  // The text is preceded by its number of symbols in one byte. From 255 on, that byte is FF and a
  // 32-bit count follows, so 255 is written as FF FF000000. The last two rows give just the
  // beginning of the record.
  const struct {
    const char* name;
    std::u16string text;
    bool bigEndian;
    std::string expected;
  } rows[] = {
      {"short text", u"abc", false, "03 6100 6200 6300" + attributeBytes},
      {"big-endian archive", u"ab", true, "02 0061 0062"},
      {"255 symbols take the long count", std::u16string(255, u'x'), false, "FF FF000000"},
  };
  for (const auto& row : rows) {
    CStem stem = StemOf(row.text, [&](CStemAttributes& a) { a = attributes; });
    {
      // The block ends before the file is read back. The archive is closed before its file so that
      // what it still buffers reaches the disk.
      Zent::CFile file(folder.Wide("stem"), Zent::CFile::OF_Create | Zent::CFile::OF_Write);
      file.SetBigEndian(row.bigEndian);
      Zent::CArchive archive(&file, Zent::CArchive::store);
      stem.Store(archive);
      archive.Close();
      file.Close();
    }
    std::vector<unsigned char> bytes = ZentTest::ReadFileBytes(folder.File("stem"));
    std::string expected = FromHex(row.expected);
    // Must stop the test on failure, because the next line takes that many bytes from the array
    // and would run past its end.
    ASSERT_LE(expected.size(), bytes.size()) << row.name;
    EXPECT_EQ(expected, std::string(bytes.begin(), bytes.begin() + expected.size())) << row.name;
    Zent::CFile file(folder.Wide("stem"), Zent::CFile::OF_Read);
    // The byte order is not taken from the data, so the reader has to set the same one as the
    // writer.
    file.SetBigEndian(row.bigEndian);
    Zent::CArchive archive(&file, Zent::CArchive::load);
    CStem loaded;
    loaded.Load(archive);
    // Loading has to use up exactly what was stored; a field left unread would show here.
    EXPECT_TRUE(archive.IsEndOfArchive()) << row.name;
    EXPECT_EQ(0, CStem::Compare(stem, loaded)) << row.name;
    // The comparison above passes over words 1 and 2 and bytes 28 and 29, so the attributes are
    // also compared in full.
    EXPECT_TRUE(SameAttributes(attributes, loaded.GetAttributes())) << row.name;
    EXPECT_EQ(0u, loaded.GetPositionId()) << row.name;
  }
}

TEST(Streams, CreateKeepsOrderAndDropsRepeats) {
  std::vector<CStem> stems = StemsOf(Words({u"a", u"b", u"b", u"c"}));
  Zent::CArray<const CStem*> pointers;
  // The array holds addresses of the vector's elements, so the vector must not grow while the
  // array is in use.
  for (const CStem& s : stems) pointers.Add(&s);
  CSortedStream stream;
  stream.Create(pointers);
  EXPECT_EQ(Words({u"a", u"b", u"c"}), TextsOf(stream));
  EXPECT_EQ(Words({u"a", u"b", u"c"}), TextsOf(stream)) << "every pass starts from the beginning";

  CStem a = StemOf(u"a"), b = StemOf(u"b");
  // Create needs its input in ascending order. With "b" before "a" it stops at an assertion whose
  // text begins with its own name.
  Zent::CArray<const CStem*> descending;
  descending.Add(&b);
  descending.Add(&a);
  CSortedStream refused;
  EXPECT_EQ(0u, ZentTest::FailedAssertion([&] { refused.Create(descending); }).find("Create ("));

  // A stream created from no stems is a valid one that is finished at once, unlike the stream
  // below that was never created, where reading and even asking for the end fail an assertion.
  CSortedStream empty;
  empty.Create(Zent::CArray<const CStem*>());
  CStem stem;
  EXPECT_FALSE(empty.ReadRecord(stem));
  EXPECT_TRUE(empty.IsFinished());

  CSortedStream neverWritten;
  EXPECT_ASSERTION(neverWritten.ReadRecord(stem));
  EXPECT_ASSERTION(neverWritten.IsFinished());
}

TEST(Streams, Merge) {
  // The rows cover empty inputs, interleaved and equal ones, and the cases where one input ends
  // while the other still has records to copy.
  const struct {
    std::vector<std::u16string> first, second, expected;
  } rows[] = {
      {{}, {}, {}},
      {{}, Words({u"a"}), Words({u"a"})},
      {Words({u"a"}), {}, Words({u"a"})},
      {Words({u"a", u"c"}), Words({u"b", u"d"}), Words({u"a", u"b", u"c", u"d"})},
      {Words({u"a", u"b"}), Words({u"a", u"b"}), Words({u"a", u"b"})},
      {Words({u"d"}), Words({u"a", u"b", u"c"}), Words({u"a", u"b", u"c", u"d"})},
      {Words({u"a", u"b", u"c"}), Words({u"d"}), Words({u"a", u"b", u"c", u"d"})},
      {Words({u"b", u"c"}), Words({u"a", u"c", u"e"}), Words({u"a", u"b", u"c", u"e"})},
  };
  for (const auto& row : rows) {
    std::unique_ptr<CSortedStream> first = StreamOf(StemsOf(row.first)), second = StreamOf(StemsOf(row.second));
    CSortedStream merged;
    merged.MergeStreams(*first, *second);
    EXPECT_EQ(row.expected, TextsOf(merged));
  }
  // Of two equal records the second input's is kept: word 1 does not take
  // part in the order but travels with the record.
  std::unique_ptr<CSortedStream> first = StreamOf({StemOf(u"a", [](CStemAttributes& x) { x.id1 = 1; }), StemOf(u"b")});
  // The two "a" stems differ in word 1 alone, with 1 in the first input and 2 in the second, so
  // the value in the merged record tells which input it came from.
  std::unique_ptr<CSortedStream> second = StreamOf({StemOf(u"a", [](CStemAttributes& x) { x.id1 = 2; })});
  CSortedStream merged;
  merged.MergeStreams(*first, *second);
  std::vector<StreamRecord> records = RecordsOf(merged);
  ASSERT_EQ(2u, records.size());
  EXPECT_EQ(2u, records[0].attributes.id1);
}

TEST(Streams, Subtract) {
  // The flag tells whether at least one record was removed. It stays false when the second input
  // has records but none of them occurs in the first, even if the result is empty because the
  // first input was.
  const struct {
    std::vector<std::u16string> first, second, expected;
    bool removed;
  } rows[] = {
      {Words({u"x", u"y", u"z"}), {}, Words({u"x", u"y", u"z"}), false},
      {{}, Words({u"x"}), {}, false},
      {Words({u"a", u"c", u"e"}), Words({u"c"}), Words({u"a", u"e"}), true},
      {Words({u"a", u"c", u"e"}), Words({u"b", u"d", u"f"}), Words({u"a", u"c", u"e"}), false},
      {Words({u"a", u"c", u"e"}), Words({u"a", u"e"}), Words({u"c"}), true},
      {Words({u"c", u"d"}), Words({u"a", u"b"}), Words({u"c", u"d"}), false},
      {Words({u"a", u"b"}), Words({u"c", u"d"}), Words({u"a", u"b"}), false},
      {Words({u"a"}), Words({u"a"}), {}, true},
  };
  for (const auto& row : rows) {
    std::unique_ptr<CSortedStream> first = StreamOf(StemsOf(row.first)), second = StreamOf(StemsOf(row.second));
    CSortedStream rest;
    EXPECT_EQ(row.removed, rest.SubtractStreams(*first, *second));
    EXPECT_EQ(row.expected, TextsOf(rest));
  }
  // Equal texts with other attributes are other stems.
  std::unique_ptr<CSortedStream> first = StreamOf({StemOf(u"a", [](CStemAttributes& x) { x.gClass = 1; })});
  std::unique_ptr<CSortedStream> second = StreamOf({StemOf(u"a", [](CStemAttributes& x) { x.gClass = 2; })});
  CSortedStream rest;
  EXPECT_FALSE(rest.SubtractStreams(*first, *second));
  EXPECT_EQ(1u, TextsOf(rest).size());
}

TEST(Streams, TemporaryFilesLiveAsLongAsTheirStreams) {
  // Created before the streams and outside their block, so it can still be asked for its files
  // after they are gone.
  PrivateTemporaryFolder temporary;
  {
    std::unique_ptr<CSortedStream> stream = StreamOf(StemsOf(Words({u"a"})));
    EXPECT_EQ(1u, temporary.Files().size());
    CSortedStream merged;
    merged.MergeStreams(*stream, *stream);
    // The merged stream has a file of its own beside that of its input, which remains until the
    // input stream is destroyed.
    EXPECT_EQ(2u, temporary.Files().size());
  }
  EXPECT_TRUE(temporary.Files().empty());
}

TEST(Collector, Batches) {
  CSourceBuffer buffer;
  std::vector<std::u16string> expected;
  // Added in descending order; 7,710 records of 136 bytes fill the arena.
  for (int i = 7710; i >= 1; --i) {
    buffer.Add(StemOf(ThreeLetters(i)));
    expected.push_back(ThreeLetters(i));
  }
  EXPECT_EQ(0, buffer.GetStreamCount());
  EXPECT_EQ(7710, buffer.GetHeldCount());
  // 7,710 times 136 is 1,048,560 bytes, 16 short of a mebibyte, so there is no room for another
  // record.
  EXPECT_EQ(7710 * 136, buffer.GetAllocatedBytes());
  // The record that does not fit makes the collector write the full batch out as a stream. The
  // record itself then starts the next batch, which leaves one stream, one held stem and 136
  // allocated bytes.
  buffer.Add(StemOf(ThreeLetters(0)));
  expected.push_back(ThreeLetters(0));
  EXPECT_EQ(1, buffer.GetStreamCount());
  EXPECT_EQ(1, buffer.GetHeldCount());
  EXPECT_EQ(136, buffer.GetAllocatedBytes());
  // Takes in the batch still held in memory as well as the stream already written, and leaves the
  // collector without streams.
  std::unique_ptr<CSortedStream> stream = buffer.MakeSortedStream();
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, TextsOf(*stream));
  EXPECT_EQ(0, buffer.GetStreamCount());
}

TEST(Collector, LongTextsTakeArenaRoom) {
  // Texts of up to 19 symbols fit into the record itself. Longer ones take two bytes more for each
  // symbol and for a terminator: 20 symbols need 21 * 2 = 42 and 30 need 31 * 2 = 62.
  const struct {
    int length;
    int bytes;
  } rows[] = {{0, 136}, {19, 136}, {20, 136 + 42}, {30, 136 + 62}};
  for (const auto& row : rows) {
    CSourceBuffer buffer;
    buffer.Add(StemOf(std::u16string(row.length, u'q')));
    EXPECT_EQ(row.bytes, buffer.GetAllocatedBytes()) << row.length;
    EXPECT_EQ(Words({std::u16string(row.length, u'q').c_str()}), TextsOf(*buffer.MakeSortedStream()));
  }
}

TEST(Collector, RepeatsGiveOneRecordInOneBatchOrAcross) {
  // Two records per batch: (cat, dog) (cat, ant) (ant).
  CSourceBuffer buffer(400);
  for (const char16_t* w : {u"cat", u"dog", u"cat", u"ant", u"ant"}) buffer.Add(StemOf(w));
  EXPECT_EQ(2, buffer.GetStreamCount());
  EXPECT_EQ(Words({u"ant", u"cat", u"dog"}), TextsOf(*buffer.MakeSortedStream()));
}

TEST(Collector, EqualTextsWithOtherAttributesAreKeptInOrder) {
  CSourceBuffer buffer;
  buffer.Add(StemOf(u"cat", [](CStemAttributes& x) { x.gClass = 5; }));
  buffer.Add(StemOf(u"cat", [](CStemAttributes& x) { x.gClass = 3; }));
  // Differs from the stem before it in the prefix flag alone, so the two count as repeats and
  // three added stems give two records, ordered by G-class.
  buffer.Add(StemOf(u"cat", [](CStemAttributes& x) { x.gClass = 3, x.flags[4] = false; }));
  std::vector<StreamRecord> records = RecordsOf(*buffer.MakeSortedStream());
  ASSERT_EQ(2u, records.size()) << "the prefix flag takes no part in the order";
  EXPECT_EQ(3u, records[0].attributes.gClass);
  EXPECT_EQ(5u, records[1].attributes.gClass);
}

TEST(Collector, TheLatestBatchWinsAcrossMerges) {
  // Batches of one "cat" each, told apart by word 1: three, and more than
  // one merge can take at once (the latest ones are merged first, then the
  // earlier ones with their union).
  for (DWORD batches : {3u, 70u, 130u}) {
    // 200 bytes have room for a single record of 136, so each further stem pushes the one before
    // it out into a stream. The last stem stays in memory, hence one stream fewer than stems.
    CSourceBuffer buffer(200);
    for (DWORD batch = 1; batch <= batches; ++batch)
      buffer.Add(StemOf(u"cat", [&](CStemAttributes& x) { x.id1 = batch; }));
    EXPECT_EQ(static_cast<int>(batches) - 1, buffer.GetStreamCount());
    std::vector<StreamRecord> records = RecordsOf(*buffer.MakeSortedStream());
    ASSERT_EQ(1u, records.size()) << batches;
    // The number in word 1 is that of the batch, so the surviving record must carry the highest
    // one. This holds only if later batches are passed as the second input of a merge, whose
    // records are kept.
    EXPECT_EQ(batches, records[0].attributes.id1) << batches;
  }
}

TEST(Collector, ManySmallBatchesGiveTheSortedSet) {
  std::mt19937 random(4404);
  CSourceBuffer buffer(1000);  // about seven stems a batch
  std::set<std::u16string> expected;
  for (int i = 0; i < 700; ++i) {
    std::u16string w;
    // One to four letters out of five. There are just five one-letter words, so repeats turn up
    // within batches and across them.
    for (int n = 1 + random() % 4; n > 0; --n) w += static_cast<char16_t>(u'a' + random() % 5);
    buffer.Add(StemOf(w));
    expected.insert(w);
  }
  // At seven stems a batch, 700 stems make 100 batches, of which the last is still held: 99
  // streams, well above the bound.
  EXPECT_GT(buffer.GetStreamCount(), 50);
  // The set orders its strings by 16-bit units and holds each once, which is what the collector
  // has to deliver.
  EXPECT_EQ(std::vector<std::u16string>(expected.begin(), expected.end()), TextsOf(*buffer.MakeSortedStream()));
}

TEST(Collector, EmptyAndAbandonedCollectors) {
  PrivateTemporaryFolder temporary;
  {
    CSourceBuffer buffer;
    // A collector that was given nothing still returns a stream that can be read and is simply
    // empty.
    std::unique_ptr<CSortedStream> stream = buffer.MakeSortedStream();
    CStem stem;
    EXPECT_FALSE(stream->ReadRecord(stem));
  }
  {
    CSourceBuffer buffer(400);
    // With two stems to a batch, nine stems give four streams, each in a file, and one stem that
    // is still in memory when the collector is destroyed.
    for (int i = 0; i < 9; ++i) buffer.Add(StemOf(ThreeLetters(i)));
    EXPECT_EQ(4, buffer.GetStreamCount());
    EXPECT_EQ(4u, temporary.Files().size());
  }
  EXPECT_TRUE(temporary.Files().empty()) << "a collector destroyed before its result deletes its streams";
}
