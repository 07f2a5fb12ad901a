// Morphological dictionary files: the header checks, the four searches over
// the hand-typed example and over assembled parts, attribute words,
// secondary records and confidence classes.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "AssertionProbe.h"
#include "DictionaryWriter.h"
#include "MemoryFile.h"
#include "ModelTestUtil.h"
#include "MorphoDictionary.h"
#include "MorphologyMessages.h"
#include "Unicode.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

// Opens one part of a dictionary from bytes written to a temporary file. Members are destroyed in
// reverse order of declaration, so the part goes before the mapping it points to, and the mapping
// before the folder that holds the file. Keep that order when adding members.
struct OpenDictionary {
  OpenDictionary(const std::string& bytes, int kind, const CMorphologicalLanguageModel* model = 0) {
    folder.Write("English.zme", bytes);
    mapping.Open(folder.Wide("English.zme"), Zent::CFileMapping::ReadOnly);
    // A variable rather than a literal, because the header check takes the language by reference
    // and fills it in when it arrives as zero.
    LANGID language = 1033;
    header = CheckDictionaryHeader(mapping, language, -1);
    part.reset(new CDictionaryPart(model, &mapping, header.partOffset[kind], header.partSize[kind], kind));
  }
  ZentTest::TempFolder folder;
  Zent::CFileMapping mapping;
  CMorphoDictionaryHeader header;
  std::unique_ptr<CDictionaryPart> part;
};

// A file whose single part is the typed one, placed in the extension slot. Tests that need a
// damaged or altered file start from the same layout.
std::string example() {
  DictionaryFileLayout layout;
  layout.parts[DT_Extension] = ExamplePart();
  return DictionaryFile(layout);
}

CSymbolVariants variants(const wchar_t* word) {
  CSymbolVariants v;
  InitLowerCaseSymbolVariants(v, word, 1033, false);
  return v;
}

// Casts each character to char, so it suits only the plain ASCII words used here.
std::string narrow(const CGString& s) { return std::string(s.GetData(), s.GetData() + s.GetLength()); }

// Collects the dictionary words that begin the given word, in the order the search reports them.
// The expectations list shorter words first, so that order is part of what is checked.
std::vector<std::string> prefixes(const CDictionaryPart& part, const wchar_t* word) {
  Zent::CArray<CPrefixSearchResult> results;
  part.FindDictionaryPrefixes(variants(word), results);
  std::vector<std::string> out;
  for (int i = 0; i < results.GetSize(); ++i) out.push_back(narrow(results[i].GetText()));
  return out;
}

// attribute word of a stem: G-class, confidence class, record form, flags (bits 27 and up).
uint32_t stemWord(uint32_t gClass, uint32_t flagBits = 1u << 27, uint32_t recordForm = 0) {
  // The shifts leave bits 0 and 1 clear for the tag that tells kinds of reference apart.
  // stemWord(5) gives 5 << 2 | 1 << 27 = 0x08000014, the word used in the typed example.
  return gClass << 2 | recordForm << 21 | flagBits;
}

}  // namespace

TEST(MorphoDictionary, ExampleFileAsHandTyped) {
  std::string file = example();
  // The header takes 8532 bytes and the part 64, which makes 8596.
  EXPECT_EQ(8596u, file.size());
  // The writer's part equals the typed bytes, and so does the assembler's.
  PartAssembler a;
  // The number after each reference is how many letters are kept from the previous label. The
  // second entry keeps the 1 letter of "b" and adds "c", so under the root 'a' the two entries
  // spell ab and abc.
  uint32_t node = a.SmallNode(0, {{Inline(0x08000014), 0, u"b"}, {Inline(0x08000014), 1, u"c"}});
  a.Root('a', node);
  // One 32-bit number per entry, then the records. An even number is a byte offset from the start
  // of the block: 8 leads to the third number and 12 to the fourth, each a record of its own.
  a.SecondaryBlock({8, 12, 0xFFFE, 0xFFFE});
  EXPECT_EQ(Hex(ExamplePart()), Hex(a.Build()));
  // A directory entry is an offset and a size, both little-endian, at 8 bytes a kind. Here 0x2154
  // = 8532, right after the header, and 0x40 = 64.
  EXPECT_EQ(Hex(FromHex("54210000 40000000")), Hex(file.substr(8212 + 8 * 7, 8)));
  // Little-endian too: 0x1A6 = 422 is the signature, then version 1, and 09 04 reads 0x0409 =
  // 1033, the language.
  EXPECT_EQ(Hex(FromHex("a6010000 01000000 0000 0904 01000000")), Hex(file.substr(0, 16)));
}

TEST(MorphoDictionary, SearchesOverTheExample) {
  OpenDictionary d(example(), DT_Extension);
  CPrefixSearchResult result;
  struct Case {
    const wchar_t* word;
    bool found;
  } words[] = {{L"ab", true}, {L"abc", true}, {L"AB", true}, {L"a", false}, {L"abd", false}, {L"b", false},
               {L"abcd", false}, {L"", false}};
  // AB is found because variants() lowers the case first. "a" and "abcd" fail although the first
  // begins a stored word and the second continues one: this search wants the whole word, neither
  // less nor more.
  for (const Case& c : words) EXPECT_EQ(c.found, d.part->FindDictionaryWord(variants(c.word), result)) << Narrow(c.word);
  EXPECT_EQ((std::vector<std::string>{"ab", "abc"}), prefixes(*d.part, L"abcd"));
  EXPECT_EQ((std::vector<std::string>{"ab"}), prefixes(*d.part, L"abx"));
  EXPECT_EQ((std::vector<std::string>{}), prefixes(*d.part, L"zz"));

  ASSERT_TRUE(d.part->FindDictionaryWord(variants(L"ab"), result));
  EXPECT_EQ(1, result.GetStemCount());
  // Held in a variable because the next line keeps a reference to its attributes, which must not
  // outlive the stem.
  CStem ab = result.GetStem(0);
  const CStemAttributes& a = ab.GetAttributes();
  EXPECT_EQ(5u, a.gClass);
  EXPECT_EQ(0, a.confidenceClass);
  EXPECT_EQ(0u, a.recordForm);
  EXPECT_EQ((std::vector<bool>{true, false, false, false, true, false}), std::vector<bool>(a.flags, a.flags + 6));
  EXPECT_EQ(NoRecordValue, a.recordValue);
  // The position is the byte offset of the stem's attribute word, counted after the 16-byte zone
  // directory. The word of ab lies at byte 32 of the part, so 32 - 16 = 16, and that of abc
  // follows 4 bytes later at 20.
  EXPECT_EQ(16u, ab.GetPositionId());
  ASSERT_TRUE(d.part->FindDictionaryWord(variants(L"abc"), result));
  EXPECT_EQ(20u, result.GetStem(0).GetPositionId());
  EXPECT_EQ(1, result.GetChildIndex());
  EXPECT_EQ(NoRecordValue, result.GetStem(0).GetAttributes().recordValue);
}

// The view is mapped by whichever search comes first; the others must see
// its zones as well as its bytes, without waiting for the lock.
TEST(MorphoDictionary, APartFirstSearchedFromSeveralThreadsAnswersInEach) {
  const std::string file = example();
  for (int round = 0; round < 20; ++round) {
    // Each round needs a fresh part, since only the first search on a part maps the view and a
    // reused one would no longer exercise that race.
    OpenDictionary d(file, DT_Extension);
    std::atomic<bool> go(false);
    std::atomic<int> right(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
      threads.emplace_back([&] {
        // Prepared before the wait, so that the search is the first thing every thread does once
        // released.
        CSymbolVariants abc = variants(L"abc");
        while (!go.load()) std::this_thread::yield();
        CPrefixSearchResult result;
        bool found = d.part->FindDictionaryWord(abc, result) && narrow(result.GetText()) == "abc";
        // The threads only count successes. The check itself is made on the main thread after the
        // join, when no worker still uses the part or the counters captured by reference.
        if (found && prefixes(*d.part, L"abcd") == std::vector<std::string>{"ab", "abc"}) ++right;
      });
    }
    go.store(true);
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(8, right.load()) << "round " << round;
  }
}

TEST(MorphoDictionary, AttributeWordsAndRecords) {
  CStemAttributes a;
  a.gClass = 5;
  EXPECT_EQ(0x08000014u, a.Pack());
  // Bit 0 is the inline tag and not part of the attributes, so 0x08000015 unpacks to the same
  // value as 0x08000014.
  CStemAttributes b = CStemAttributes::Unpack(0x08000015, DT_Extension);
  EXPECT_EQ(a.Pack(), b.Pack());
  EXPECT_EQ(5u, b.gClass);
  // This flag is on by default and stored inverted: turning it off sets bit 24, which changes
  // 0x08000014 to 0x09000014.
  a.flags[4] = false;
  EXPECT_EQ(0x09000014u, a.Pack());
  CStemAttributes inflexion;
  // For an inflexion the same bits carry id0 instead of a G-class, 3 << 2 = 0x0C, and the default
  // flags add nothing. Unpack therefore has to be told the kind of part.
  inflexion.id0 = 3;
  EXPECT_EQ(0x0000000Cu, inflexion.Pack());
  CStemAttributes i = CStemAttributes::Unpack(0x0000000D, DT_DirectInflexions);
  EXPECT_EQ(3u, i.id0);
  EXPECT_EQ(0xFFFFFFFFu, i.id2);
  CStemAttributes all;
  all.gClass = 0xC010;
  all.confidenceClass = 3;
  all.recordForm = 3;
  // Flipping the flags moves each one off its default, so a bit lost or swapped on the way through
  // Unpack would show in the second Pack.
  for (bool& f : all.flags) f = !f;
  EXPECT_EQ(all.Pack(), CStemAttributes::Unpack(all.Pack(), DT_Core1).Pack());
  // Record form 3 has everything: 4 bytes of value, 12 of the triple and 4 for the pair, 20 in
  // all.
  EXPECT_EQ(20, CStemAttributes::RecordSize(all.Pack()));

  Zent::CArray<CStemPair> pairs;
  pairs.Add(CStemPair{1, 2});
  pairs.Add(CStemPair{7, 8});
  CStemAttributes r;
  r.recordValue = 5;
  r.triple[0] = 9;
  r.pair = CStemPair{7, 8};
  BYTE buffer[24];
  EXPECT_EQ(20, r.GetData(true, true, 0, pairs, buffer));
  // The value is stored doubled, 5 << 1 = 0x0A, which leaves its low bit clear. The triple 9, 0, 0
  // follows, and the pair is written as its index in the list: {7, 8} is the second one, so 1.
  EXPECT_EQ(Hex(FromHex("0a000000 09000000 00000000 00000000 01000000")),
            Hex(std::string(reinterpret_cast<char*>(buffer), 20)));
  // A non-zero third argument adds 4 bytes to the record.
  EXPECT_EQ(24, r.GetData(true, true, 6, pairs, buffer));
  EXPECT_EQ(4, r.GetData(false, false, 0, pairs, buffer));
  // A pair that is not in the list has no index to write, so GetData asserts.
  r.pair = CStemPair{3, 3};
  EXPECT_NE("", ZentTest::FailedAssertion([&] { r.GetData(false, true, 0, pairs, buffer); }));
}

TEST(MorphoDictionary, ConfidenceClasses) {
  struct Case {
    int value;
    bool tableB;
    int confidenceClass;
  } cases[] = {{60, false, 1}, {150, true, 0}, {100, false, 0}, {0, false, 3}, {40, false, 2},
               {-2147483647 - 1, false, 3}, {2147483647, true, 0}, {75, true, 1}, {37, true, 3}};
  for (const Case& c : cases) EXPECT_EQ(c.confidenceClass, GetConfidenceClass(c.value, c.tableB)) << c.value;
  // A class gives back one fixed value, so the conversion loses detail: 40 falls in class 2, which
  // reads back as 50.
  EXPECT_EQ(50, GetConfidenceByClass(2, false));
  EXPECT_EQ(200, GetConfidenceByClass(0, true));
  EXPECT_EQ(25, GetConfidenceByClass(3, true));
}

TEST(MorphoDictionary, StoredFormOfAttributes) {
  CStemAttributes a;
  a.gClass = 0x8001;
  a.confidenceClass = 2;
  a.recordForm = 3;
  a.triple[2] = 0x01020304;
  a.pair = CStemPair{5, 6};
  a.recordValue = 99;
  Zent::CMemoryFile file;
  Zent::CArchive out(&file, Zent::CArchive::store);
  a.Serialize(out);
  out.Close();
  // The archive form is separate from the 20-byte record: it has a fixed place for every field,
  // including the ids left at their defaults, so changing its length changes the stored format.
  EXPECT_EQ(56, file.GetLength());
  // Loading goes through the same file object, so it has to be rewound after the store.
  file.Seek(0, 0);
  Zent::CArchive in(&file, Zent::CArchive::load);
  CStemAttributes b;
  b.Serialize(in);
  EXPECT_EQ(a.Pack(), b.Pack());
  EXPECT_EQ(a.triple[2], b.triple[2]);
  EXPECT_EQ(a.pair, b.pair);
  EXPECT_EQ(99u, b.recordValue);
  EXPECT_EQ(NoStemId0, b.id0);
}

TEST(MorphoDictionary, HeaderChecks) {
  // Takes a plain function pointer, so the lambdas passed in cannot capture. Each one alters a
  // valid layout in a single respect, so the expected error can come only from that change.
  auto with = [](void (*change)(DictionaryFileLayout&)) {
    DictionaryFileLayout layout;
    layout.parts[DT_Extension] = ExamplePart();
    change(layout);
    return DictionaryFile(layout);
  };
  struct Case {
    const char* what;
    std::string file;
    const char* error;
  } cases[] = {
      {"8,531 bytes", example().substr(0, 8531), "ERR_MX_INVALID_DICTIONARY_FILE"},
      {"signature 421", with([](DictionaryFileLayout& s) { s.signature = 421; }), "ERR_MX_INVALID_DICTIONARY_FILE"},
      {"version 2", with([](DictionaryFileLayout& s) { s.version = 2; }), "ERR_MX_INVALID_DICTIONARY_FILE"},
      {"another language", with([](DictionaryFileLayout& s) { s.language = 1049; }), "ERR_MX_INVALID_DICTIONARY_FILE"},
      {"part past the end", with([](DictionaryFileLayout& s) { s.directoryPatches[7] = {8532, 4096}; }),
       "ERR_MX_INVALID_DICTIONARY_FILE"},
      {"part inside the header", with([](DictionaryFileLayout& s) { s.directoryPatches[3] = {100, 16}; }),
       "ERR_MX_INVALID_DICTIONARY_FILE"},
      {"misaligned part", with([](DictionaryFileLayout& s) { s.directoryPatches[7] = {8534, 16}; }),
       "ERR_MX_INVALID_DICTIONARY_FILE"},
      {"another model", with([](DictionaryFileLayout& s) { s.modelId = 8; }), "ERR_MX_MODEL_DICTIONARY_CONFLICT"},
  };
  for (const Case& c : cases) {
    ZentTest::TempFolder folder;
    folder.Write("English.zmd", c.file);
    Zent::CFileMapping mapping;
    mapping.Open(folder.Wide("English.zmd"), Zent::CFileMapping::ReadOnly);
    LANGID language = 1033;
    std::string parameter;
    const Zent::CMessageName* error = CheckErrorOf([&] { CheckDictionaryHeader(mapping, language, 0); }, &parameter);
    ASSERT_NE(nullptr, error) << c.what;
    EXPECT_EQ(c.error, Narrow(error->GetName())) << c.what;
    // The message carries the full path of the file, so that a user can tell which dictionary was
    // refused.
    EXPECT_EQ(folder.File("English.zmd"), parameter) << c.what;
  }
  // A processor without a language takes the file's.
  ZentTest::TempFolder folder;
  folder.Write("x.zmd", example());
  Zent::CFileMapping mapping;
  mapping.Open(folder.Wide("x.zmd"), Zent::CFileMapping::ReadOnly);
  LANGID language = 0;
  CMorphoDictionaryHeader h = CheckDictionaryHeader(mapping, language, -1);
  EXPECT_EQ(1033, language);
  EXPECT_EQ(1u, h.properties);
  EXPECT_EQ(64u, h.partSize[DT_Extension]);
}

TEST(MorphoDictionary, DamagedPartsAreRefused) {
  std::string good = ExamplePart();
  // Overwrites four bytes, lowest first, in a copy of the part, so each case damages one number
  // and the good part stays intact for the next.
  auto put = [](std::string s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
    return s;
  };
  struct Case {
    const char* what;
    std::string part;
  } cases[] = {
      {"zones past the part", put(good, 12, 200)},
      {"zones out of order", put(good, 4, 20)},
      {"misaligned zone", put(good, 8, 50)},
      {"root table past zone 1", put(good, 16, 0x00090009)},
      {"root reference past zone 1", put(good, 20, 0x00000100)},
      {"root reference to a leaf", put(good, 20, 0x00000001)},
      {"small node of 21 entries", put(good, 28, 21)},
      {"tail past zone 1", put(good, 44, 0x63000109)},
      {"record past zone 3", put(good, 52, 0x100)},
      {"block past zone 3", put(good, 28, 0x00000502)},
      {"homonym list past zone 2", put(good, 32, 0x00000103)},
      {"part shorter than its zone directory", good.substr(0, 12)},
  };
  for (const Case& c : cases) {
    DictionaryFileLayout layout;
    layout.parts[DT_Extension] = c.part;
    // Opening stays outside the error probe: the header check does not look inside a part, so the
    // damage has to surface during the search or the reading of attributes.
    OpenDictionary d(DictionaryFile(layout), DT_Extension);
    std::string parameter;
    const Zent::CMessageName* error = CheckErrorOf([&] {
      CPrefixSearchResult result;
      Zent::CArray<CPrefixSearchResult> results;
      d.part->FindDictionaryPrefixes(variants(L"abcd"), results);
      for (int i = 0; i < results.GetSize(); ++i) {
        // Reading the attributes also follows the record offsets, so damage there is reached as
        // well as damage on the search path.
        for (int v = 0; v < results[i].GetStemCount(); ++v) results[i].GetStem(v).GetAttributes();
      }
    }, &parameter);
    EXPECT_EQ(&ERR_MX_INVALID_DICTIONARY_FILE, error) << c.what;
    EXPECT_EQ(d.folder.File("English.zme"), parameter) << c.what;
  }
}

TEST(MorphoDictionary, IndexNodesHomonymsRecordsAndComplexLists) {
  // a: index node of width 2 with children "" (the word a), "b\0" (ab), "bc"
  // -> small node {"" , "d"} (abc, abcd), "x" -> width-1 node {"y"} (axy).
  // ab has two homonyms: a record-form-3 stem with a pair (20 bytes) and a
  // plain one. abc names the complex list 0xC000 (G-classes 1, 3, 4).
  PartAssembler p;
  uint32_t rich = stemWord(2, 1u << 27 | 1u << 28, 3), plain = stemWord(6);
  // Parts are assembled from the leaves up, because a parent needs the references its children
  // return.
  uint32_t homonyms = p.Homonyms({rich, plain});
  uint32_t pair = p.Pair(11, 12);
  // Blocks: 0 for the root node (11 words), 11 for the small node, 15 for the width-1 node.
  uint32_t small = p.SmallNode(11, {{Inline(stemWord(0xC000)), 0, u""}, {Inline(stemWord(9)), 0, u"d"}});
  uint32_t narrowNode = p.IndexNode(1, 15, {{u"y", Inline(stemWord(4))}});
  uint32_t root = p.IndexNode(2, 0, {{u"", Inline(stemWord(1))}, {u"b", homonyms}, {u"bc", small}, {u"x", narrowNode}});
  p.Root('a', root);
  // Block 0 (root node: 4 children): a at +16, ab at +20 (a 20-byte record
  // with V 5, the triple 7 8 9 and the pair, then a 4-byte one with V 0x18);
  // bc and x are nodes (inline 1).
  p.SecondaryBlock({16, 20, 1, 1, 0x14, 5u << 1, 7, 8, 9, pair, 0x18u << 1});
  // Block 11: abc's record at +8 (V 0x20), abcd inline (V 7).
  EXPECT_EQ(11u, p.SecondaryBlock({8, 0x0F, 0x40, 0x50}));
  // Inline again: 0x3F >> 1 = 0x1F, the value expected for axy.
  EXPECT_EQ(15u, p.SecondaryBlock({0x3F}));
  DictionaryFileLayout layout;
  layout.parts[DT_Core1] = p.Build();
  std::unique_ptr<LoadedModel> model = LoadModel(ClassesModel().Build());
  OpenDictionary d(DictionaryFile(layout), DT_Core1, &model->model());

  EXPECT_EQ((std::vector<std::string>{"a", "ab", "abc", "abcd"}), prefixes(*d.part, L"abcde"));
  EXPECT_EQ((std::vector<std::string>{"a", "axy"}), prefixes(*d.part, L"axy"));
  EXPECT_EQ((std::vector<std::string>{"a"}), prefixes(*d.part, L"axz"));
  CPrefixSearchResult result;
  ASSERT_TRUE(d.part->FindDictionaryWord(variants(L"ab"), result));
  ASSERT_EQ(2, result.GetStemCount());
  CStem first = result.GetStem(0), second = result.GetStem(1);
  EXPECT_EQ(0u, first.GetRecordOffset());
  // Records of homonyms lie one after another, so the second starts where the first one's 20 bytes
  // end. Finding it depends on the size given by the first stem's record form.
  EXPECT_EQ(20u, second.GetRecordOffset());
  EXPECT_EQ(1, second.GetWordIndex());
  EXPECT_EQ(2u, first.GetAttributes().gClass);
  EXPECT_EQ(5u, first.GetAttributes().recordValue);
  EXPECT_EQ(9u, first.GetAttributes().triple[2]);
  EXPECT_EQ(11u, first.GetAttributes().pair.first);
  EXPECT_EQ(12u, first.GetAttributes().pair.second);
  EXPECT_EQ(6u, second.GetAttributes().gClass);
  EXPECT_EQ(0x18u, second.GetAttributes().recordValue);
  EXPECT_EQ(second.GetPositionId(), first.GetPositionId() + 4);

  ASSERT_TRUE(d.part->FindDictionaryWord(variants(L"abc"), result));
  ASSERT_EQ(3, result.GetStemCount());
  DWORD classes[3];
  for (int v = 0; v < 3; ++v) {
    CStem s = result.GetStem(v);
    classes[v] = s.GetAttributes().gClass;
    // The three stems come from one entry expanded by the model's list, so they share one record,
    // 0x40 >> 1 = 0x20.
    EXPECT_EQ(0u, s.GetRecordOffset());
    EXPECT_EQ(0x20u, s.GetAttributes().recordValue);
  }
  EXPECT_EQ((std::vector<DWORD>{1, 3, 4}), std::vector<DWORD>(classes, classes + 3));
  // The extension part has no model: the same word counts once.
  OpenDictionary plainPart(DictionaryFile(layout), DT_Core1);
  ASSERT_TRUE(plainPart.part->FindDictionaryWord(variants(L"abc"), result));
  EXPECT_EQ(1, result.GetStemCount());
  ASSERT_TRUE(d.part->FindDictionaryWord(variants(L"abcd"), result));
  EXPECT_EQ(7u, result.GetStem(0).GetAttributes().recordValue);
  ASSERT_TRUE(d.part->FindDictionaryWord(variants(L"a"), result));
  EXPECT_EQ(10u, result.GetStem(0).GetAttributes().recordValue);
  ASSERT_TRUE(d.part->FindDictionaryWord(variants(L"axy"), result));
  EXPECT_EQ(0x1Fu, result.GetStem(0).GetAttributes().recordValue);
}

TEST(MorphoDictionary, InflexionsAndStems) {
  // Direct inflexions "e" (id 3) and "ed" (id 4) and "ing" (id 2).
  PartAssembler inflexions;
  uint32_t e = inflexions.SmallNode(0, {{Inline(3u << 2), 0, u""}, {Inline(4u << 2), 0, u"d"}});
  inflexions.Root('e', e);
  inflexions.Root('i', inflexions.SmallNode(1, {{Inline(2u << 2), 0, u"ng"}}));
  // Entries of 1 are inline values of 0, enough for parts whose records are not under test.
  inflexions.SecondaryBlock({1, 1, 1});
  DictionaryFileLayout layout;
  layout.parts[DT_DirectInflexions] = inflexions.Build();
  PartAssembler stems;
  stems.Root('c', stems.SmallNode(0, {{Inline(stemWord(1)), 0, u"at"}, {Inline(stemWord(2)), 0, u"atch"}}));
  stems.SecondaryBlock({1, 1});
  layout.parts[DT_Core1] = stems.Build();
  std::string file = DictionaryFile(layout);
  OpenDictionary ends(file, DT_DirectInflexions);
  CInflexionsByLength found;
  ends.part->FindInflexions(variants(L"eds"), found);
  // The empty inflexion counts too: length 0, then "e" and "ed". The final "s" matches nothing and
  // ends the search.
  EXPECT_EQ(3, found.GetCount());
  EXPECT_EQ(0u, found.Get(0).id0);
  EXPECT_EQ(0xFFFFFFFFu, found.Get(0).id2);
  EXPECT_EQ(3u, found.Get(1).id0);
  EXPECT_EQ(4u, found.Get(2).id0);
  ends.part->FindInflexions(variants(L"xyz"), found);
  // The previous results are dropped, and only the empty inflexion remains.
  EXPECT_EQ(1, found.GetCount());
  // Looking for stems in a part of inflexions is a caller's mistake and trips an assertion.
  EXPECT_NE("", ZentTest::FailedAssertion([&] {
    Zent::CArray<CStemInflexion> out;
    ends.part->FindAllStems(variants(L"x"), found, out);
  }));

  // "cats": stem "cat" with the ending "s" (length 1), "catch" with none.
  CInflexionsByLength byLength;
  // The first argument is the number of letters left after the stem, the second the inflexion that
  // covers them.
  byLength.Add(1, CInflexionTriple{1, 0, 0xFFFFFFFF});
  byLength.Add(0, CInflexionTriple{0, 0, 0xFFFFFFFF});
  OpenDictionary core(file, DT_Core1);
  Zent::CArray<CStemInflexion> out;
  core.part->FindAllStems(variants(L"cats"), byLength, out);
  ASSERT_EQ(1, out.GetSize());
  EXPECT_EQ("cat", narrow(out[0].stem.GetText()));
  EXPECT_EQ(1u, out[0].inflexion.id0);
  core.part->FindAllStems(variants(L"catch"), byLength, out);
  // FindAllStems adds to the array without emptying it, so cat from the previous call is still at
  // 0. This call adds only catch: cat would leave the two letters "ch", and byLength has nothing
  // of length 2.
  ASSERT_EQ(2, out.GetSize());
  EXPECT_EQ("catch", narrow(out[1].stem.GetText()));
  EXPECT_EQ(0u, out[1].inflexion.id0);
}

TEST(MorphoDictionary, SymbolVariantsOfAWord) {
  CSymbolVariants v;
  ASSERT_TRUE(InitLowerCaseSymbolVariants(v, L"AbC", 1033, false));
  ASSERT_EQ(3, v.GetSize());
  EXPECT_EQ('a', v[0][0]);
  EXPECT_EQ('c', v[2][0]);
  // Beyond 16 bits nothing is truncated onto another letter.
  std::wstring wide = L"a";
  // Cut to 16 bits, 0x10061 would become 0x61, the letter a. The test relies on a wchar_t wider
  // than 16 bits to hold it.
  wide.push_back(static_cast<wchar_t>(0x10061));
  EXPECT_FALSE(InitLowerCaseSymbolVariants(v, wide.c_str(), 1033, false));
  EXPECT_TRUE(v[1].IsEmpty());
  // Accent variants: the letters that may stand for the typed one.
  LANGID french = 1036;
  ASSERT_TRUE(InitLowerCaseSymbolVariants(v, L"cafe", french, true));
  std::vector<WORD> last(v[3].GetData(), v[3].GetData() + v[3].GetSize());
  std::vector<WORD> expected;
  for (const wchar_t* l = GetLettersWithOptionalAccents(L'e', french); *l; ++l) {
    expected.push_back(static_cast<WORD>(ConvertToLowerCase(*l, french, CaseModeLast)));
  }
  // The variants of a symbol are kept in ascending order, so the expected letters are sorted
  // before comparing.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, last);
  Zent::CPagedBitSet<> set;
  Zent::CMap<DWORD, int> symbols;
  symbols.Set('a', 1);
  symbols.Set(0x4E00, 1);
  BuildSymbolSet(set, symbols);
  // Zero is in the set although the map does not hold it. 0x4E00 lies far from 'a', which
  // exercises a distant page of the set.
  EXPECT_TRUE(set.Has(0) && set.Has('a') && set.Has(0x4E00));
  EXPECT_FALSE(set.Has('b'));
}

TEST(MorphoDictionary, SampleDictionaryOfThreeParts) {
  std::string file = SampleDictionary();
  OpenDictionary core(file, DT_Core1);
  CPrefixSearchResult result;
  ASSERT_TRUE(core.part->FindDictionaryWord(variants(L"cat"), result));
  EXPECT_EQ(7u, result.GetStem(0).GetAttributes().gClass);
  EXPECT_EQ(1u, result.GetStem(0).GetAttributes().recordValue);
  ASSERT_TRUE(core.part->FindDictionaryWord(variants(L"catch"), result));
  ASSERT_EQ(2, result.GetStemCount());
  CStem rich = result.GetStem(0);
  const CStemAttributes& a = rich.GetAttributes();
  EXPECT_EQ(2u, a.recordValue);
  EXPECT_EQ((std::vector<DWORD>{6, 7, 8}), std::vector<DWORD>(a.triple, a.triple + 3));
  EXPECT_EQ(1u, a.pair.first);
  EXPECT_EQ(2u, a.pair.second);
  EXPECT_EQ(5u, result.GetStem(1).GetAttributes().recordValue);
  // A word that ends inside a width-2 label ("o" then 0) under c.
  EXPECT_EQ((std::vector<std::string>{"co"}), prefixes(*core.part, L"cow"));
  // From catch the search also reports cat on the way, and the letters after catch do not matter.
  EXPECT_EQ((std::vector<std::string>{"cat", "catch"}), prefixes(*core.part, L"catches"));
  OpenDictionary extension(file, DT_Extension);
  EXPECT_TRUE(extension.part->FindDictionaryWord(variants(L"abc"), result));
  EXPECT_EQ(1u, extension.header.properties);
}
