// The walk over every stem of a dictionary part: the hand-typed example
// part, parts the builder wrote, refused root references and bounded
// random damage.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "DictionaryWalk.h"
#include "DictionaryWriter.h"
#include "Exception.h"
#include "FixtureKit.h"
#include "ModelTestUtil.h"
#include "MorphologyMessages.h"
#include "StreamsTestUtil.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

struct Visit {
  std::u16string word;
  int position;
  DWORD attributeWord;
};

// Copies the word out of the leaf during the call, so that a test can compare the order and data
// of the walk after Process has returned.
struct Recorder : CUnfilteredAction {
  std::vector<Visit> visits;
  void operator()(const CDictionaryLeaf& leaf) {
    visits.push_back({std::u16string(reinterpret_cast<const char16_t*>(leaf.word.GetData()), leaf.word.GetLength()),
                      leaf.position, leaf.attributeWord});
  }
};

std::string OnePartFile(const std::string& part, int kind) {
  DictionaryFileLayout layout;
  layout.parts[kind] = part;
  return DictionaryFile(layout);
}

}  // namespace

TEST(DictionaryWalk, ExamplePartInStoredOrder) {
  OpenedPart opened(DictionaryFile(ExtensionDictionary()), DT_Extension);
  Recorder recorder;
  CRecursiveDictionaryIterator<Recorder>::Process(opened.part(), 0, recorder);
  ASSERT_EQ(2u, recorder.visits.size());
  EXPECT_EQ(u"ab", recorder.visits[0].word);
  EXPECT_EQ(0, recorder.visits[0].position);
  // The attribute word arrives as stored, with the inline mark still in bit 0: 0x15 is 5 << 2 | 1,
  // and 0x08000000 is bit 27.
  EXPECT_EQ(0x08000015u, recorder.visits[0].attributeWord);
  // The second tail stores c alone and shares one symbol with the tail before it, so this word
  // comes out right only if the walk keeps the b of the first leaf.
  EXPECT_EQ(u"abc", recorder.visits[1].word);
  EXPECT_EQ(1, recorder.visits[1].position);
  CStemCounter counter;
  CRecursiveDictionaryIterator<CStemCounter>::Process(opened.part(), 0, counter);
  EXPECT_EQ(2, counter.count);
}

TEST(DictionaryWalk, BuiltPartsGiveBackTheirStems) {
  // Wide index nodes of both label widths, long tails and homonyms.
  std::vector<std::pair<std::u16string, uint32_t>> stems;
  std::mt19937 random(711);
  for (int i = 0; i < 400; ++i) {
    std::u16string w;
    // Lengths run from 1 to 12. The first 200 words draw on 26 letters and spread wide; the rest
    // draw on three, which makes long common beginnings and repeated words likely.
    for (int n = 1 + random() % 12; n > 0; --n) w += static_cast<char16_t>(u'a' + random() % (i < 200 ? 26 : 3));
    stems.push_back({w, static_cast<uint32_t>(random() % 3)});
  }
  stems.push_back({std::u16string(40, u'z'), 1});
  stems.push_back({u"q", 1});
  stems.push_back({u"q", 2});
  std::vector<CStem> expected;
  for (const auto& s : stems) expected.push_back(StemOf(s.first, [&](CStemAttributes& a) { a.gClass = s.second; }));
  // The expected stems pass through a sorted stream as well, so the two sides can be compared
  // index by index.
  std::unique_ptr<CSortedStream> reference = StreamOf(expected);
  std::vector<StreamRecord> want = RecordsOf(*reference);

  for (int kind : {DT_Core1, DT_Extension}) {
    OpenedPart opened(OnePartFile(BuiltPart(stems, kind), kind), kind);
    std::vector<StreamRecord> got = RecordsOf(*SortedStemsOfPart(opened.part()));
    ASSERT_EQ(want.size(), got.size()) << kind;
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(want[i].text, got[i].text) << i;
      EXPECT_EQ(want[i].attributes.gClass, got[i].attributes.gClass) << i;
    }
    CStemCounter counter;
    CRecursiveDictionaryIterator<CStemCounter>::Process(opened.part(), 0, counter);
    EXPECT_EQ(static_cast<int>(want.size()), counter.count);
  }
}

TEST(DictionaryWalk, EmptyPartHasNoLeaves) {
  OpenedPart opened(OnePartFile(BuiltPart({}, DT_Extension), DT_Extension), DT_Extension);
  CStemCounter counter;
  CRecursiveDictionaryIterator<CStemCounter>::Process(opened.part(), 0, counter);
  EXPECT_EQ(0, counter.count);
}

TEST(DictionaryWalk, RootReferencesToLeavesAreRefused) {
  // A root entry must lead to a node; a leaf there is a damaged file.
  PartAssembler inline_;
  inline_.Root('a', Inline(5u << 2));
  PartAssembler homonyms;
  homonyms.Root('a', homonyms.Homonyms({5u << 2}));
  // Neither assembler adds a node, so zone 1 is empty; the root reference has type 1 in one part
  // and type 3 in the other.
  for (PartAssembler* assembler : {&inline_, &homonyms}) {
    OpenedPart opened(OnePartFile(assembler->Build(), DT_Extension), DT_Extension);
    CStemCounter counter;
    // The part is opened outside the checked call, so the refusal has to come from the walk
    // itself.
    EXPECT_EQ(&ERR_MX_INVALID_DICTIONARY_FILE, CheckErrorOf([&] {
                CRecursiveDictionaryIterator<CStemCounter>::Process(opened.part(), 0, counter);
              }));
  }
}

TEST(DictionaryWalk, RandomDamageIsRefusedCleanly) {
  ZentTest::TempFolder folder;
  std::mt19937 random(7113);
  std::vector<std::pair<std::u16string, uint32_t>> stems;
  // The first letter comes from i % 5 and the last from i / 5, so the 60 words all differ: i = 8
  // gives "ddb" with value 0.
  for (int i = 0; i < 60; ++i) stems.push_back({std::u16string(1 + i % 7, static_cast<char16_t>(u'a' + i % 5)) +
                                                    static_cast<char16_t>(u'a' + i / 5), static_cast<uint32_t>(i % 2)});
  const std::string originals[] = {SampleDictionary(), OnePartFile(BuiltPart(stems, DT_Extension), DT_Extension)};
  int refused = 0;
  for (const std::string& original : originals) {
    for (int i = 0; i < 300; ++i) {
      std::string bytes = original;
      for (int k = 1 + random() % 4; k > 0; --k) {
        // The header and directory take the first 8,532 bytes, so the damage lands in the parts
        // and leaves the directory offsets whole.
        size_t at = 8532 + random() % (bytes.size() - 8532);
        bytes[at] = static_cast<char>(random() % 4 == 0 ? 0xFF : random());
      }
      const std::string answer = DamageAnswer([&] {
        OpenedPart opened(bytes, DT_Extension);
        for (int kind = 0; kind < DictionaryKindCount; ++kind) {
          if (!opened.Part(kind)) continue;
          CSourceBuffer buffer;
          CollectPartStems(*opened.Part(kind), buffer);
          buffer.MakeSortedStream();
        }
      });
      if (!answer.empty()) ++refused;
      // Damage that still reads gives an empty answer and passes. FAIL leaves the test at once, so
      // the bytes have to be written before it.
      if (!answer.empty() && answer != "ERR_MX_INVALID_DICTIONARY_FILE") {
        folder.Write("failing-" + std::to_string(i) + ".zmd", bytes);
        FAIL() << "damage #" << i << " answered " << answer;
      }
    }
  }
  // Without a lower bound the test would also pass if no damage were ever noticed; 600 files are
  // tried.
  EXPECT_GT(refused, 50);
}
