// The dictionary builder: its file against the hand-typed example, and
// what it builds read back by the searches, over shapes that need index
// nodes, long tails, homonym lists, records with triples and pairs, wide
// nodes and split nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <random>

#include "AssertionProbe.h"
#include <cstring>
#include "DictionaryBuilder.h"
#include "DictionaryWriter.h"
#include "Languages.h"
#include "ModelTestUtil.h"
#include "TempFile.h"
#include "TempFolder.h"
#include "Throws.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

// Builds dictionary files from small stem lists and checks them byte by byte or by searching them
// again. The usual path is stemOf and plain for the stems, build for the bytes of a written file,
// and Reader, which maps those bytes and opens one part, to be searched with the pattern that
// exact makes of a word. The builder takes stems in ascending order only, so larger lists are
// sorted with its own Compare first. A part has to be read with the kind it was built with. Random
// input comes from fixed seeds, so a failure can be repeated.
CStem stemOf(const std::u16string& text, const CStemAttributes& a) {
  return CStem(CGString(reinterpret_cast<const WORD*>(text.data()), static_cast<int>(text.size())), a);
}

// Leaves all but the G-class at the default, so that stems of equal text differ in this one value.
CStemAttributes plain(DWORD gClass) {
  CStemAttributes a;
  a.gClass = gClass;
  return a;
}

// Adds the stems in the order given, so the caller must sort them. A stem for which AddStem
// returns 0 is left out of the file and counted in zeros, if that is given. The result is a copy
// of the file's bytes, which outlasts the temporary folder.
std::string build(const std::vector<CStem>& stems, int kind = DT_Extension, int* zeros = 0) {
  ZentTest::TempFolder folder;
  CDictionaryBuilder builder;
  int dropped = 0;
  for (const CStem& s : stems) dropped += builder.AddStem(s) == 0;
  if (zeros) *zeros = dropped;
  Zent::CPagedBitSet<> symbols;
  builder.WriteToFile(folder.Wide("out.zme"), kind, 7, 3, 1033, symbols, 1);
  return folder.Read("out.zme");
}

// Opens one part of a dictionary given as bytes. The order of the members matters: they are
// destroyed from the last to the first, so the part goes before the mapping it points to, and the
// mapping before the folder that holds the file.
struct Reader {
  explicit Reader(const std::string& bytes, int kind = DT_Extension) {
    folder.Write("x.zme", bytes);
    mapping.Open(folder.Wide("x.zme"), Zent::CFileMapping::ReadOnly);
    LANGID language = 1033;
    header = CheckDictionaryHeader(mapping, language, 7);
    // Offset and size come from the header's table, indexed by kind. The null model is enough as
    // long as the part was built without one.
    part.reset(new CDictionaryPart(0, &mapping, header.partOffset[kind], header.partSize[kind], kind));
  }
  ZentTest::TempFolder folder;
  Zent::CFileMapping mapping;
  CMorphoDictionaryHeader header;
  std::unique_ptr<CDictionaryPart> part;
};

// Gives each position a single alternative, the word's own character, so a search can match this
// spelling only.
CSymbolVariants exact(const std::u16string& word) {
  CSymbolVariants v;
  v.SetSize(static_cast<int>(word.size()));
  for (size_t i = 0; i < word.size(); ++i) v[static_cast<int>(i)].Add(word[i]);
  return v;
}

// Cuts each character to one byte, which is lossless for the ASCII words used here; meant for
// failure messages.
std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

}  // namespace

TEST(DictionaryBuilder, TwoStemsGiveTheExampleFile) {
  std::string file = build({stemOf(u"ab", plain(5)), stemOf(u"abc", plain(5))});
  ASSERT_EQ(8596u, file.size());
  EXPECT_EQ(Hex(ExamplePart()), Hex(file.substr(8532)));
  // The table entry of the extension part, number 7 at 8 bytes each: offset 0x2154 = 8532 and size
  // 0x40 = 64, which add up to the file size 8596. The seven entries before it stay zero.
  EXPECT_EQ(Hex(FromHex("54210000 40000000")), Hex(file.substr(8212 + 56, 8)));
  for (int k = 0; k < 7; ++k) EXPECT_EQ(Hex(std::string(8, '\0')), Hex(file.substr(8212 + 8 * k, 8))) << k;
  // All numbers are little-endian. The arguments of WriteToFile can be found again here: 7, then
  // 0x0409 = 1033 for the language, then 1; the 3 stands behind the symbol set at 8208.
  EXPECT_EQ(Hex(FromHex("a6010000 01000000 0700 0904 01000000")), Hex(file.substr(0, 16)));
  EXPECT_EQ(Hex(FromHex("03000000")), Hex(file.substr(8208, 4)));
  // The alphabet's letters are in the symbol set: 'a' is bit 1 of word 3.
  EXPECT_NE(0, file[16 + 4 * 3] & 2);
}

// The header's symbol set holds every character of the given symbols and of
// the language's alphabet, and no other: for every language, with no
// symbols and with symbols spread over the pages (both ends included).
TEST(DictionaryBuilder, HeaderSymbolSetIsTheSymbolsAndTheAlphabet) {
  Zent::CArray<LANGID> languages;
  LangInfo::GetAllLanguages(languages);
  // Guards the loop below against passing because there was nothing to loop over.
  ASSERT_GT(languages.GetSize(), 3);
  const std::vector<std::vector<int>> symbolSets = {
      {}, {0, 31, 32, 'a', 0x3FF, 0x400, 0x4E00, 0x9FA5, 0xFFFE, 0xFFFF}, {'-', '\'', 0xE9, 0x2019}};
  ZentTest::TempFolder folder;
  for (int l = 0; l < languages.GetSize(); ++l) {
    const Zent::CUnicodeSet& alphabet = LangInfo::GetAlphabet(languages[l]);
    for (size_t k = 0; k < symbolSets.size(); ++k) {
      Zent::CPagedBitSet<> symbols;
      for (int c : symbolSets[k]) symbols.Include(c);
      CDictionaryBuilder builder;
      builder.WriteToFile(folder.Wide("h.zme"), DT_Extension, 7, 3, languages[l], symbols, 1);
      const std::string file = folder.Read("h.zme");
      ASSERT_GE(file.size(), 8208u);
      int wrong = 0;
      // Stops after five wrong characters per file, so that a shifted bit set does not flood the
      // output.
      for (int c = 0; c < 65536 && wrong < 5; ++c) {
        const bool expected = symbols.Has(c) || alphabet.Has(static_cast<wchar_t>(c));
        // The set is one bit per character from byte 16 on. Character 0x3FF = 1023 is bit 7 of
        // byte 127, so it is read from file[143]. The cast keeps a byte above 0x7F from being
        // extended with its sign.
        const bool written = (static_cast<unsigned char>(file[16 + c / 8]) >> (c % 8) & 1) != 0;
        if (expected != written) {
          ADD_FAILURE() << "language " << languages[l] << ", set " << k << ", character " << c;
          ++wrong;
        }
      }
      // The 65536 bits fill 8192 bytes, so the next field begins at 16 + 8192 = 8208, and a set
      // written too long would overwrite it.
      EXPECT_EQ(Hex(FromHex("03000000")), Hex(file.substr(8208, 4)));
    }
  }
}

TEST(DictionaryBuilder, EmptyBuildAndRefusedStems) {
  std::string file = build({});
  ASSERT_EQ(8532u + 16, file.size());
  // An empty part is just four numbers, each 16, the length of the part itself.
  EXPECT_EQ(Hex(FromHex("10000000 10000000 10000000 10000000")), Hex(file.substr(8532)));
  Reader r(file);
  EXPECT_TRUE(r.part->IsEmpty());
  CPrefixSearchResult result;
  EXPECT_FALSE(r.part->FindDictionaryWord(exact(u"a"), result));

  // A stem longer than a tail holds is skipped and counted, never written.
  CDictionaryBuilder builder;
  // A return of 0 refuses the stem without ending the build: the next stem is accepted as usual.
  EXPECT_EQ(0, builder.AddStem(stemOf(std::u16string(45, u'a'), plain(1))));
  EXPECT_EQ(1, builder.GetSkippedCount());
  EXPECT_EQ(1, builder.AddStem(stemOf(u"b", plain(1))));
  // Descending input is a broken invariant.
  EXPECT_NE("", ZentTest::FailedAssertion([&] { builder.AddStem(stemOf(u"a", plain(1))); }));
}

TEST(DictionaryBuilder, HomonymsAndDuplicates) {
  int zeros = 0;
  std::string file = build({stemOf(u"ab", plain(1)), stemOf(u"ab", plain(2)), stemOf(u"ab", plain(2)),
                            stemOf(u"ac", plain(3)), stemOf(u"ad", plain(4))},
                           DT_Extension, &zeros);
  // Only the second "ab" of class 2 is refused. Equal text alone is no duplicate; the attributes
  // must agree as well.
  EXPECT_EQ(1, zeros);
  Reader r(file);
  CPrefixSearchResult result;
  ASSERT_TRUE(r.part->FindDictionaryWord(exact(u"ab"), result));
  ASSERT_EQ(2, result.GetStemCount());
  CStem first = result.GetStem(0), second = result.GetStem(1);
  EXPECT_EQ(1u, first.GetAttributes().gClass);
  EXPECT_EQ(2u, second.GetAttributes().gClass);
  EXPECT_EQ(4u, second.GetRecordOffset());
  // The result object is used again, and stem 0 below must be that of "ac", so a search has to
  // replace what the last one left.
  ASSERT_TRUE(r.part->FindDictionaryWord(exact(u"ac"), result));
  EXPECT_EQ(3u, result.GetStem(0).GetAttributes().gClass);
  ASSERT_TRUE(r.part->FindDictionaryWord(exact(u"ad"), result));
}

TEST(DictionaryBuilder, RoundTripOfManyShapes) {
  // The seed fixes the sequence of numbers, and with it the stems, for every run.
  std::mt19937 random(7);
  std::vector<std::pair<std::u16string, CStemAttributes>> stems;
  auto add = [&](const std::u16string& text, DWORD gClass) {
    CStemAttributes a = plain(gClass);
    a.confidenceClass = static_cast<short>(random() % 4);
    // Two of three stems on average get no record value, the others one from 0 to 999, so both
    // kinds of record are written.
    a.recordValue = random() % 3 ? NoRecordValue : random() % 1000;
    if (random() % 4 == 0) {
      a.recordForm = 3;
      a.triple[0] = random();
      a.triple[2] = random();
    }
    if (random() % 4 == 0) {
      // Flag 1 says that the pair is present; the comparison further down looks at the pair only
      // where this flag is set.
      a.flags[1] = true;
      a.pair = CStemPair{static_cast<DWORD>(random() % 3), 9};
    }
    a.flags[2] = random() % 2;
    stems.push_back({text, a});
  };
  // A wide node: 70 children under "q" (split into width 1), 30 children
  // under "r" (an index node with long tails), short and long words,
  // words that end inside labels, homonyms.
  for (int i = 0; i < 70; ++i) {
    // i % 7 and i / 7 together give 70 different letter pairs: i = 9 makes "qcb", and as 9 is
    // divisible by 3, "qcbtail".
    std::u16string w = u"q";
    w += static_cast<char16_t>(u'a' + i % 7);
    w += static_cast<char16_t>(u'a' + i / 7);
    if (i % 3 == 0) w += u"tail";
    add(w, static_cast<DWORD>(i));
  }
  // The second character runs from "A" to "^", past "Z", because 30 different ones are needed.
  for (int i = 0; i < 30; ++i) add(u"r" + std::u16string(1, static_cast<char16_t>(u'A' + i)) + u"xyz", 100 + i);
  const char16_t* words[] = {u"a", u"ab", u"abc", u"abcd", u"abcde", u"abd", u"b", u"bcdefghijklmnopqrstuvwxyzabcdefghijklmn",
                             u"cat", u"cat", u"catch", u"cathedral", u"cats", u"x", u"xy"};
  // The class grows with the list, from 300 for "a" as 100 stems are already there. The two "cat"
  // entries thus get 308 and 309 and are homonyms, not duplicates.
  for (const char16_t* w : words) add(w, 200 + static_cast<DWORD>(stems.size()));
  std::vector<CStem> sorted;
  for (const auto& s : stems) sorted.push_back(stemOf(s.first, s.second));
  std::sort(sorted.begin(), sorted.end(), [](const CStem& a, const CStem& b) { return CDictionaryBuilder::Compare(a, b) < 0; });
  Reader r(build(sorted, DT_Core1), DT_Core1);
  for (const CStem& expected : sorted) {
    std::u16string text(reinterpret_cast<const char16_t*>(expected.GetText().GetData()), expected.GetText().GetLength());
    CPrefixSearchResult result;
    ASSERT_TRUE(r.part->FindDictionaryWord(exact(text), result)) << narrow(text);
    bool found = false;
    // Homonyms share one result, so it is enough that one of its stems has all the attributes
    // expected.
    for (int v = 0; v < result.GetStemCount() && !found; ++v) {
      CStem stem = result.GetStem(v);
      const CStemAttributes& got = stem.GetAttributes();
      const CStemAttributes& want = expected.GetAttributes();
      found = got.Pack() == want.Pack() && got.recordValue == want.recordValue &&
              std::equal(got.triple, got.triple + 3, want.triple) && (!want.flags[1] || got.pair == want.pair);
    }
    EXPECT_TRUE(found) << narrow(text);
  }
  // Prefixes come in traversal order, the word's own last.
  Zent::CArray<CPrefixSearchResult> prefixes;
  // "abcdef" is not a stem itself, so the list ends with "abcde"; "abd" shares only the first two
  // letters and must not appear.
  r.part->FindDictionaryPrefixes(exact(u"abcdef"), prefixes);
  std::vector<std::string> texts;
  for (int i = 0; i < prefixes.GetSize(); ++i) {
    const CGString& t = prefixes[i].GetText();
    texts.push_back(std::string(t.GetData(), t.GetData() + t.GetLength()));
  }
  EXPECT_EQ((std::vector<std::string>{"a", "ab", "abc", "abcd", "abcde"}), texts);
  CPrefixSearchResult none;
  EXPECT_FALSE(r.part->FindDictionaryWord(exact(u"qz"), none));
  // "rAxy" is one letter short of the stem "rAxyz", so the search must not accept a word that ends
  // inside a label.
  EXPECT_FALSE(r.part->FindDictionaryWord(exact(u"rAxy"), none));
}

TEST(DictionaryBuilder, StatisticsLog) {
  ZentTest::TempFolder folder;
  auto logOf = [&](const std::vector<CStem>& stems, const std::string& name) {
    {
      // The inner block destroys the builder before the log is read.
      CDictionaryBuilder builder(0, folder.Wide(name + ".log"));
      for (const CStem& s : stems) builder.AddStem(s);
      Zent::CPagedBitSet<> symbols;
      builder.WriteToFile(folder.Wide(name + ".zme"), DT_Extension, 0, 0, 1033, symbols, 1);
    }
    std::string text;
    for (char c : folder.Read(name + ".log")) {
      if (c) text.push_back(c);  // the log's own encoding is UTF-16
    }
    return text;
  };
  std::string empty = logOf({}, "empty");
  EXPECT_EQ(0u, empty.find("Starting new dictionary...\r\n"));
  EXPECT_NE(std::string::npos, empty.find("NumberOfNodes: 1\r\nLevels:\r\n0 : 1\r\n"));
  EXPECT_NE(std::string::npos, empty.find("NumberOfItems: 0\r\n"));
  // With no items to count, the minimum keeps the largest int, 2147483647, although the root
  // itself counts as a node.
  EXPECT_NE(std::string::npos, empty.find("MinNumberOfItems: 2147483647\r\n"));
  size_t end = empty.find("Dictionary DT_Extension completed...\r\n\r\n");
  ASSERT_NE(std::string::npos, end);
  EXPECT_EQ(empty.size(), end + std::strlen("Dictionary DT_Extension completed...\r\n\r\n"));
  // ab and abc: the root (one item) and one small node of two items.
  std::string two = logOf({stemOf(u"ab", plain(5)), stemOf(u"abc", plain(5))}, "two");
  EXPECT_NE(std::string::npos, two.find("NumberOfNodes: 2\r\nLevels:\r\n0 : 1\r\n1 : 1\r\n"));
  EXPECT_NE(std::string::npos, two.find("NumberOfItems: 3\r\nLevels:\r\n0 : 1\r\n1 : 2\r\n"));
  EXPECT_NE(std::string::npos, two.find("NumberOfLeaves: 1\r\n"));
  // The average is a whole number: 3 items in 2 nodes give 1.
  EXPECT_NE(std::string::npos, two.find("AverageNumberOfItems: 1\r\n0 : 1\r\n1 : 2\r\n"));
  // A second build appends to the same log.
  std::string again = logOf({}, "two");
  // The first and the last place of the opening line differ only if the log holds it at least
  // twice.
  EXPECT_NE(again.find("Starting new dictionary..."), again.rfind("Starting new dictionary..."));
}

TEST(DictionaryBuilder, HomonymsMergedThroughTheModel) {
  CMorphologicalLanguageModel model(1033);
  ZentTest::TempFolder folder;
  {
    // With a model the builder can store a set of homonyms as a reference to a list kept in the
    // model, so the model has to outlive it and is also needed for reading.
    CDictionaryBuilder builder(&model);
    EXPECT_EQ(1, builder.AddStem(stemOf(u"cat", plain(1))));
    EXPECT_EQ(1, builder.AddStem(stemOf(u"cat", plain(3))));
    EXPECT_EQ(1, builder.AddStem(stemOf(u"cow", plain(1))));
    EXPECT_EQ(1, builder.AddStem(stemOf(u"cow", plain(3))));
    EXPECT_EQ(1, builder.AddStem(stemOf(u"dog", plain(2))));
    Zent::CPagedBitSet<> symbols;
    builder.WriteToFile(folder.Wide("m.zmd"), DT_Core1, 7, 0, 1033, symbols, 1);
  }
  Reader r(folder.Read("m.zmd"), DT_Core1);
  // The part inside the Reader was opened without a model, so a second one is opened over the same
  // mapping, this time with the model that holds the lists.
  CDictionaryPart part(&model, &r.mapping, r.header.partOffset[DT_Core1], r.header.partSize[DT_Core1], DT_Core1);
  CPrefixSearchResult result;
  for (const char16_t* word : {u"cat", u"cow"}) {
    ASSERT_TRUE(part.FindDictionaryWord(exact(word), result));
    ASSERT_EQ(2, result.GetStemCount());
    EXPECT_EQ(1u, result.GetStem(0).GetAttributes().gClass);
    EXPECT_EQ(3u, result.GetStem(1).GetAttributes().gClass);
  }
  // One complex list for the one set of G-classes.
  EXPECT_EQ(12u, model.Block(SectionComplexLists).GetSize());
  ASSERT_TRUE(part.FindDictionaryWord(exact(u"dog"), result));
  EXPECT_EQ(1, result.GetStemCount());
}

// The zones are streamed to four temporary files of the private temporary
// folder while the builder lives, and the part to a fifth while the file is
// written; none stays, whether the build succeeds or fails.
TEST(DictionaryBuilder, ZonesLiveInPrivateTemporaryFiles) {
  ZentTest::TempFolder temp;
  ZentTest::TempFolder target;
  const Zent::CUnicodeString before = Zent::GetTemporaryFolder();
  // Must come before the first builder, whose constructor already creates the four zone files.
  Zent::SetTemporaryFolder(temp.Wide(""));
  // Counts the files below the folder that only their owner can read and write. Other permissions
  // would make the count fall short of 4, so privacy is tested along with the number.
  auto files = [&] {
    std::string list;
    FILE* p = popen(("find " + temp.Path() + " -type f -perm 600 | wc -l").c_str(), "r");
    char line[32] = {0};
    if (p && fgets(line, sizeof line, p)) list = line;
    if (p) pclose(p);
    return std::atoi(list.c_str());
  };
  for (bool fails : {false, true}) {
    {
      CDictionaryBuilder builder;
      EXPECT_EQ(files(), 4) << fails;
      builder.AddStem(stemOf(u"ab", plain(5)));
      builder.AddStem(stemOf(u"abc", plain(5)));
      Zent::CPagedBitSet<> symbols;
      // The folder "missing" does not exist, so the file cannot be created and WriteToFile throws;
      // the builder is then destroyed as in the good case.
      const Zent::CUnicodeString path = fails ? target.Wide("missing/out.zme") : target.Wide("out.zme");
      if (fails) {
        EXPECT_ZENT_THROW(builder.WriteToFile(path, DT_Extension, 7, 3, 1033, symbols, 1), Zent::CException*);
      } else {
        builder.WriteToFile(path, DT_Extension, 7, 3, 1033, symbols, 1);
      }
    }
    EXPECT_EQ(files(), 0) << fails;
  }
  Zent::SetTemporaryFolder(before);
  // The good build ran first, so this also shows that the failed one left its file alone.
  EXPECT_EQ(Hex(ExamplePart()), Hex(target.Read("out.zme").substr(8532)));
}

// A real word list (Debian's wamerican) with 2,000 random words over a, b
// and c: every word is found, non-words are not, and the prefixes found are
// exactly the listed words that begin the word, shortest first.
TEST(DictionaryBuilder, WordListRoundTrip) {
  std::ifstream list("/usr/share/dict/american-english");
  if (!list) GTEST_SKIP() << "wamerican is not installed";
  std::set<std::u16string> words;
  for (std::string line; std::getline(list, line) && words.size() < 20000;) {
    std::u16string w;
    // The limit of 40 characters keeps the words short enough for the builder, which refuses one
    // of 45 above.
    bool ascii = !line.empty() && line.size() <= 40;
    for (unsigned char c : line) {
      if (c >= 0x80) ascii = false;
      w += static_cast<char16_t>(std::tolower(c));
    }
    // Lowering the case can make two lines equal; the set keeps one of them, so no stem is refused
    // as a duplicate.
    if (ascii) words.insert(w);
  }
  std::mt19937 random(2000);
  for (int i = 0; i < 2000; ++i) {
    std::u16string w;
    // Lengths run from 1 to 40. With only three letters, many of the words share their beginnings,
    // which real words do less.
    for (int n = 1 + random() % 40; n > 0; --n) w += static_cast<char16_t>(u'a' + random() % 3);
    words.insert(w);
  }
  std::vector<CStem> sorted;
  for (const std::u16string& w : words) sorted.push_back(stemOf(w, plain(1)));
  std::sort(sorted.begin(), sorted.end(), [](const CStem& a, const CStem& b) { return CDictionaryBuilder::Compare(a, b) < 0; });
  Reader r(build(sorted, DT_Core1), DT_Core1);
  int checked = 0;
  for (const std::u16string& w : words) {
    CPrefixSearchResult found;
    ASSERT_TRUE(r.part->FindDictionaryWord(exact(w), found)) << narrow(w);
    // Every word is searched, but the costlier prefix check runs only when the count is a multiple
    // of 7.
    if (++checked % 7) continue;  // the prefixes of every seventh word
    std::vector<std::u16string> expected;
    // Going from length 1 up to the full word gives the order the search must keep, shortest first
    // and the word itself last.
    for (size_t n = 1; n <= w.size(); ++n)
      if (words.count(w.substr(0, n))) expected.push_back(w.substr(0, n));
    Zent::CArray<CPrefixSearchResult> prefixes;
    r.part->FindDictionaryPrefixes(exact(w), prefixes);
    std::vector<std::u16string> got;
    for (int i = 0; i < prefixes.GetSize(); ++i) {
      const CGString& t = prefixes[i].GetText();
      got.push_back(std::u16string(reinterpret_cast<const char16_t*>(t.GetData()), t.GetLength()));
    }
    EXPECT_EQ(got, expected) << narrow(w);
  }
  int nonWords = 0;
  for (int i = 0; nonWords < 5000 && i < 100000; ++i) {
    // Starts from one of the first 1000 words, since stepping through a set takes time in
    // proportion to the distance, and puts one letter anywhere in it, both ends included. The
    // result is close to a real word and so a harder test than random letters.
    std::u16string w = *std::next(words.begin(), random() % 1000);
    w.insert(random() % (w.size() + 1), 1, static_cast<char16_t>(u'a' + random() % 26));
    if (words.count(w)) continue;
    ++nonWords;
    CPrefixSearchResult found;
    EXPECT_FALSE(r.part->FindDictionaryWord(exact(w), found)) << narrow(w);
  }
  // Shows that the loop ended by reaching its goal and not by running out of its 100000 tries.
  EXPECT_EQ(nonWords, 5000);
}
