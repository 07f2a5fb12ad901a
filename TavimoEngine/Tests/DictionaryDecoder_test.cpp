/*
 * Checks the decoding of headings, articles and numbers from bit streams built by hand. Tables
 * holds one valid set of decoder tables and writes it in stored order; Loaded puts it in a memory
 * file with the payload behind it, loads a decoder and leaves a stream at the first payload bit.
 * Tests change one table or one run of bits and compare text, result or position. The reads of a
 * test must follow the order in which its bits were put, since the stream only moves forward.
 */
#include <gtest/gtest.h>

#include "ArticleHeading.h"
#include "DictionaryDecoder.h"
#include "DictionaryDecoder2.h"
#include "DictionaryHeader.h"
#include "DictionaryTestUtil.h"
#include "DslTools.h"
#include "Exception.h"
#include "File.h"

using namespace DictTest;
using namespace TavimoNamespace;

namespace {

// Each pair is a symbol and the length of its code in bits. The codes follow from the lengths: {0,
// 1}, {1, 2}, {2, 2} gives 0, 10 and 11.
typedef std::vector<std::pair<int, int> > Leaves;

// Stored decoder tables: phrase, the two translation tables, four trees and
// the two number coders.
struct Tables {
  std::wstring phrase = L"abcdef";
  // Symbols 0 to 2 of the article tree index this table. In the worked example they mean the
  // character x, a phrase copy of 4 and a self copy of 3.
  std::vector<unsigned int> articleValues = {0x78, 0x10001, 0x10040};
  std::vector<unsigned int> headingValues = {'a', 'b'};
  Leaves articleTree = {{0, 1}, {1, 2}, {2, 2}};
  Leaves headingTree = {{0, 1}, {1, 1}};
  Leaves prefixTree = {{0, 1}, {1, 1}};
  Leaves postfixTree = {{0, 1}, {1, 1}};
  unsigned int pageCoder = 3;
  // With 12 here, a number takes two high bits and two low bits, so 9 is written 10 01. With 3 for
  // pages there are no low bits, and 1 is written 01. High bits 11 announce a plain 32-bit number.
  unsigned int offsetCoder = 12;

  CBitWriter Write() const {
    CBitWriter w;
    w.Put(phrase.size(), 32);
    for (wchar_t c : phrase) w.Put(c, 16);
    // Each table stores its count and the width of its values. Article values reach 0x1007F and so
    // need 17 bits, while heading values fit in 16.
    w.Put(articleValues.size(), 32).Put(17, 8);
    for (unsigned int v : articleValues) w.Put(v, 17);
    w.Put(headingValues.size(), 32).Put(16, 8);
    for (unsigned int v : headingValues) w.Put(v, 16);
    w.Tree(articleTree).Tree(headingTree).Tree(prefixTree).Tree(postfixTree);
    w.Put(pageCoder, 32).Put(offsetCoder, 32);
    return w;
  }
};

// A decoder loaded from the tables, with the payload bits after them.
struct Loaded {
  Zent::CMemoryFile file;
  // Owned here and deleted by the destructor, which runs before the file it reads from is
  // destroyed. A copy of Loaded would delete it twice.
  CBitStream* stream;
  bool loaded;
  Loaded(IDictionaryDecoder& decoder, const Tables& tables, const CBitWriter& payload) {
    // The tables are filled up to a whole byte, because the payload stream is opened at a byte
    // position.
    CBitWriter w = tables.Write();
    while (w.BitCount() % 8) w.Put(0, 1);
    std::vector<unsigned char> bytes = w.Bytes(), more = payload.Bytes();
    if (more.empty()) more.push_back(0);  // a byte count of 0 would mean no limit
    size_t tableBytes = bytes.size();
    bytes.insert(bytes.end(), more.begin(), more.end());
    FillMemoryFile(file, bytes);
    {
      // The table stream ends where the tables end, so a damaged table cannot be completed with
      // payload bits. Tests check loaded before they decode.
      CBitStream tableStream(file, 0, static_cast<int>(tableBytes));
      loaded = decoder.Load(tableStream);
    }
    file.Seek(static_cast<LONGLONG>(tableBytes), 0);
    stream = new CBitStream(file, 0, static_cast<int>(more.size()));
  }
  ~Loaded() { delete stream; }
};

// The worked example's article bits: x, phrase copy 4 from 2, self copy 3
// from 1 (position width of 8 is 4 bits).
CBitWriter WorkedExample(int positionBits = 4) {
  // Code 0 is x. Code 10 copies 4 characters from position 2 of "abcdef", giving "cdef"; the
  // position takes 3 bits for a phrase of 6. Code 11 copies 3 from position 1 of the text so far,
  // "cde". Together they make "xcdefcde".
  return CBitWriter().Put(0, 1).Put(2, 2).Put(2, 3).Put(3, 2).Put(1, positionBits);
}

std::string Narrow(const Zent::CUnicodeString& text) {
  std::string s;
  for (int i = 0; i < text.GetLength(); ++i) s += static_cast<char>(text[i]);
  return s;
}

}  // namespace

TEST(DictionaryDecoder, WorkedExampleAndLimits) {
  struct Case {
    int length;
    int limit;
    int positionBits;
    bool result;
    const char* text;
  } cases[] = {
      {8, 0, 4, true, "xcdefcde"},
      {8, 5, 4, true, "xcdef"},   // the target is reached before the self copy
      {8, 6, 4, true, "xcdefc"},  // the last copy runs to 8 and is cut to 6
      {8, 9, 4, true, "xcdefcde"},
      {7, 0, 3, false, "xcdefcd"},  // the final copy overshoots without a limit
  };
  for (const Case& c : cases) {
    TSDEncoding::CDictionaryDecoder decoder;
    Loaded data(decoder, Tables(), WorkedExample(c.positionBits));
    ASSERT_TRUE(data.loaded);
    Zent::CUnicodeString text;
    EXPECT_EQ(c.result, decoder.GetArticle(text, c.length, *data.stream, c.limit)) << c.length << "/" << c.limit;
    if (c.result) {
      EXPECT_EQ(c.text, Narrow(text)) << c.length << "/" << c.limit;
    }
  }
}

TEST(DictionaryDecoder, CopiesOutsideWhatIsThere) {
  struct Case {
    const char* what;
    CBitWriter bits;
    int length;
  } cases[] = {
      {"self copy into characters not yet decoded", CBitWriter().Put(0, 1).Put(3, 2).Put(0, 4), 8},
      {"phrase copy past the phrase text", CBitWriter().Put(2, 2).Put(3, 3), 8},
      {"bits end inside the article", CBitWriter().Put(0, 1), 16},
  };
  for (const Case& c : cases) {
    TSDEncoding::CDictionaryDecoder decoder;
    Loaded data(decoder, Tables(), c.bits);
    ASSERT_TRUE(data.loaded);
    Zent::CUnicodeString text;
    EXPECT_FALSE(decoder.GetArticle(text, c.length, *data.stream, 0)) << c.what;
  }
}

TEST(DictionaryDecoder, Coding2CodeMeanings) {
  Tables tables;
  // In this coding characters are stored with 0x80 added, so 0x80 is U+0000, and 0x7F stands for a
  // self copy of 66.
  tables.articleValues = {0x80, 0x80 + 'a', 0x7F};
  TSDEncoding2::CDictionaryDecoder2 decoder;
  CBitWriter bits;
  bits.Put(0, 1);                                 // U+0000
  for (int i = 0; i < 65; ++i) bits.Put(2, 2);    // 'a'
  // The text so far is 1 + 65 = 66 characters, and copying it all gives 132, a length whose
  // positions take 8 bits. The zero character must not end the text, so it is expected again at
  // position 66.
  bits.Put(3, 2).Put(0, 8);                       // self copy of 66 from 0
  Loaded data(decoder, tables, bits);
  ASSERT_TRUE(data.loaded);
  Zent::CUnicodeString text;
  ASSERT_TRUE(decoder.GetArticle(text, 132, *data.stream, 0));
  ASSERT_EQ(132, text.GetLength());
  EXPECT_EQ(0, text[0]);
  EXPECT_EQ(L'a', text[65]);
  EXPECT_EQ(0, text[66]);
  EXPECT_EQ(L'a', text[131]);
  EXPECT_FALSE(decoder.CanEncode());
}

TEST(DictionaryDecoder, TablesThatDoNotLoad) {
  struct Case {
    const char* what;
    // Every case starts from the valid default tables and changes one field, so the failure can
    // only come from that field.
    Tables tables;
  } cases[6];
  cases[0].what = "a heading value twice";
  cases[0].tables.headingValues = {'a', 'a'};
  cases[1].what = "an article value twice";
  cases[1].tables.articleValues = {0x78, 0x78, 0x10040};
  cases[2].what = "an article value above 0x1007F";
  cases[2].tables.articleValues = {0x78, 0x10080, 0x10040};
  cases[3].what = "an empty phrase text";
  cases[3].tables.phrase = L"";
  cases[4].what = "a number coder of 5";
  cases[4].tables.offsetCoder = 5;
  cases[5].what = "an incomplete tree";
  // Three codes of 2 bits use three quarters of the code space, which leaves one bit pattern
  // without a symbol.
  cases[5].tables.postfixTree = {{0, 2}, {1, 2}, {2, 2}};
  for (const Case& c : cases) {
    TSDEncoding::CDictionaryDecoder decoder;
    Loaded data(decoder, c.tables, CBitWriter());
    EXPECT_FALSE(data.loaded) << c.what;
  }
  // Counts that the region cannot hold are refused before anything is sized.
  CBitWriter huge[3];
  huge[0].Put(0x7FFFFFFF, 32).Put(0, 64);                               // phrase length
  huge[1].Put(1, 32).Put('a', 16).Put(0x7FFFFFFF, 32).Put(17, 8).Put(0, 64);  // article table
  // The heading table claims 0x40000000 values of 16 bits. That is 2^34 bits, and a product kept
  // in 32 bits would wrap to 0 and seem to fit.
  huge[2].Put(1, 32).Put('a', 16).Put(1, 32).Put(17, 8).Put(0x78, 17).Put(0x40000000, 32).Put(16, 8);
  for (CBitWriter& w : huge) {
    Zent::CMemoryFile file;
    FillMemoryFile(file, w.Bytes());
    CBitStream stream(file, 0, static_cast<int>(w.Bytes().size()));
    TSDEncoding::CDictionaryDecoder decoder;
    EXPECT_FALSE(decoder.Load(stream));
  }
}

// A heading tree may name the symbol N, which can lie past the heading table.
TEST(DictionaryDecoder, HeadingSymbolsOutsideTheTable) {
  Tables tables;
  // The table has the entries 0 and 1, so symbol 2 lies just behind it. The tables still load; the
  // failure comes when a heading uses the symbol.
  tables.headingTree = {{0, 1}, {2, 1}};
  TSDEncoding::CDictionaryDecoder decoder;
  Loaded data(decoder, tables, CBitWriter().Put(0, 1).Put(1, 1));
  ASSERT_TRUE(data.loaded);
  Zent::CUnicodeString text;
  // A heading of length 0 reads no symbol, so the stream still stands at its first bit for the
  // next call.
  EXPECT_TRUE(decoder.GetHeading(text, 0, *data.stream));
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_FALSE(decoder.GetHeading(text, 2, *data.stream));
}

TEST(DictionaryDecoder, HeadingsLengthsAndNumbers) {
  TSDEncoding::CDictionaryDecoder decoder;
  CBitWriter bits;
  bits.Put(1, 1).Put(0, 1).Put(1, 1);  // heading "bab"
  bits.Put(1, 1).Put(0, 1);            // prefix 1, postfix 0
  // The page number 65535 means that there is no page and comes back as -1. The same bits read as
  // an article offset are an ordinary value.
  bits.Put(3, 2).Put(65535, 32);       // page 65535 -> none
  bits.Put(1, 2);                      // page 1 (k = 2)
  bits.Put(3, 2).Put(65535, 32);       // offset 65535 stays
  bits.Put(2, 2).Put(1, 2);            // offset 9 (k = 4)
  Loaded data(decoder, Tables(), bits);
  ASSERT_TRUE(data.loaded);
  Zent::CUnicodeString text;
  ASSERT_TRUE(decoder.GetHeading(text, 3, *data.stream));
  EXPECT_EQ("bab", Narrow(text));
  int n;
  ASSERT_TRUE(decoder.GetPrefixLen(n, *data.stream));
  EXPECT_EQ(1, n);
  ASSERT_TRUE(decoder.GetPostfixLen(n, *data.stream));
  EXPECT_EQ(0, n);
  ASSERT_TRUE(decoder.GetChildPage(n, *data.stream));
  EXPECT_EQ(-1, n);
  ASSERT_TRUE(decoder.GetChildPage(n, *data.stream));
  EXPECT_EQ(1, n);
  ASSERT_TRUE(decoder.GetArticleOffset(n, *data.stream));
  EXPECT_EQ(65535, n);
  ASSERT_TRUE(decoder.GetArticleOffset(n, *data.stream));
  EXPECT_EQ(9, n);
  // The fields take 79 bits and the payload fills 10 bytes, so one bit remains, fewer than the two
  // high bits of a number.
  EXPECT_FALSE(decoder.GetArticleOffset(n, *data.stream));
  EXPECT_TRUE(data.stream->IsEndReached());
  EXPECT_DICT_ASSERTION(decoder.Load(*data.stream));  // tables already held
}

TEST(DictionaryDecoder, TablesOfTheWritersFiles) {
  struct Case {
    const char* fixture;
    int coding;
    bool loads;
  } cases[] = {{"sound", 1, true}, {"coding2", 2, true}, {"duplicate_table", 1, false}};
  for (const Case& c : cases) {
    CDictionaryHeader header;
    Zent::CFile file;
    ASSERT_TRUE(file.Open(Wide(Fixture(c.fixture)), Zent::CFile::OF_Read));
    header.Load(file);
    file.Seek(header.m_offsetA, 0);
    // The tables lie between the two offsets of the header, and the stream is limited to that
    // span.
    CBitStream stream(file, 0, static_cast<int>(header.m_offsetB - header.m_offsetA));
    TSDEncoding::CDictionaryDecoder one;
    TSDEncoding2::CDictionaryDecoder2 two;
    IDictionaryDecoder& decoder = c.coding == 1 ? static_cast<IDictionaryDecoder&>(one) : two;
    EXPECT_EQ(c.loads, decoder.Load(stream)) << c.fixture;
  }
}

TEST(UpperPrimeNumber, FirstPrimeNotBelow) {
  struct Case {
    int n;
    // The primes come from a fixed list: 54 gives 97, although 59 is nearer. Above its last entry
    // there is nothing to return, and that is an assertion, as is a negative number.
    unsigned int prime;
  } cases[] = {{0, 53}, {53, 53}, {54, 97}, {6152, 12289}, {1610612741, 1610612741u}};
  for (const Case& c : cases) EXPECT_EQ(c.prime, UpperPrimeNumber(c.n)) << c.n;
  EXPECT_DICT_ASSERTION(UpperPrimeNumber(1610612742));
  EXPECT_DICT_ASSERTION(UpperPrimeNumber(-1));
}

TEST(StoredArticle, LengthFieldThenCodes) {
  struct Case {
    CBitWriter bits;
    bool result;
    const char* text;
    // Bits expected to be left in the payload; -1 skips the check.
    long long bitsLeftAfter;
  } cases[] = {
      {CBitWriter().Put(0, 16).Put(0xFF, 8), true, "", 8},  // length 0: nothing more is read
      {CBitWriter().Put(65535, 16).Put(8, 32).Put(0, 1).Put(2, 2).Put(2, 3).Put(3, 2).Put(1, 4), true, "xcdefcde", -1},
      {CBitWriter().Put(65535, 16).Put(8, 16), false, "", -1},  // the 32-bit length is cut
      {CBitWriter().Put(0, 8), false, "", -1},                    // the 16-bit length is cut
      {CBitWriter().Put(65535, 16).Put(0x7FFFFFFF, 32).Put(0, 64), false, "", -1},  // beyond the stream
  };
  for (Case& c : cases) {
    TSDEncoding::CDictionaryDecoder decoder;
    Loaded data(decoder, Tables(), c.bits);
    ASSERT_TRUE(data.loaded);
    // Filled beforehand, so that an article of length 0 has to clear it.
    Zent::CUnicodeString text = L"old";
    EXPECT_EQ(c.result, readArticle(text, *data.stream, decoder, 0)) << c.text;
    if (c.result) {
      EXPECT_EQ(c.text, Narrow(text));
    }
    if (c.bitsLeftAfter >= 0) {
      EXPECT_EQ(c.bitsLeftAfter, data.stream->BitsLeft());
    }
  }
}

namespace {

// Tables whose prefix, postfix and heading trees code 0..7 in three bits.
Tables FrontCodingTables() {
  Tables t;
  Leaves eight;
  // Eight codes of 3 bits fill the code space exactly, and each symbol is written as its own
  // number. Entry can thus put prefix, postfix and character indexes directly.
  for (int s = 0; s < 8; ++s) eight.push_back({s, 3});
  t.headingValues = {'a', 'p', 'l', 'e', 'y', 'x', 'z', 'q'};
  t.headingTree = t.prefixTree = t.postfixTree = eight;
  return t;
}

// One compiled leaf entry: prefix, postfix, characters (as table indexes),
// offset 5 (k = 4), then the extended part.
CBitWriter Entry(int prefix, std::vector<int> characters, std::vector<std::pair<int, int> > extended = {}) {
  CBitWriter w;
  w.Put(prefix, 3).Put(characters.size(), 3);
  for (int c : characters) w.Put(c, 3);
  // High bits 01 and low bits 01 give 4 + 1 = 5.
  w.Put(1, 2).Put(1, 2);
  // One flag bit tells whether an extended part follows: a count in 8 bits, then a position in 8
  // bits and a character in 16 for each element.
  w.Put(extended.empty() ? 0 : 1, 1);
  if (!extended.empty()) {
    w.Put(extended.size(), 8);
    for (auto& e : extended) w.Put(e.first, 8).Put(e.second, 16);
  }
  return w;
}

}  // namespace

TEST(ArticleHeading, FrontCodedLeafEntries) {
  struct Case {
    const char* what;
    const wchar_t* previous;
    CBitWriter bits;
    bool result;
    const wchar_t* text;
  } cases[] = {
      {"prefix 4 and y", L"apple", Entry(4, {4}), true, L"apply"},
      {"prefix 5 and nothing", L"apple", Entry(5, {}), true, L"apple"},
      {"prefix longer than the previous heading", L"apple", Entry(6, {}), false, L""},
      {"a first entry with prefix 1", L"", Entry(1, {0}), false, L""},
      {"positions 3, 3", L"", Entry(0, {0, 1, 1, 2, 3}, {{3, '-'}, {3, '-'}}), false, L""},
      {"positions 3, 4", L"", Entry(0, {0, 1, 1, 2, 3}, {{3, '-'}, {4, '-'}}), true, L"apple"},
      {"an extended part of no elements", L"", Entry(0, {0}).Put(0, 0), true, L"a"},
  };
  // The last case gets a flag without its count: the stream ends there.
  cases[6].bits = CBitWriter().Put(0, 3).Put(1, 3).Put(0, 3).Put(1, 2).Put(1, 2).Put(1, 1).Put(0, 8);
  // These bits replace those of the table row: one character a, offset 5, the flag set and a count
  // of 0. The entry has to fail.
  cases[6].result = false;
  for (Case& c : cases) {
    TSDEncoding::CDictionaryDecoder decoder;
    Loaded data(decoder, FrontCodingTables(), c.bits);
    ASSERT_TRUE(data.loaded) << c.what;
    CArticleHeading heading;
    EXPECT_EQ(c.result, heading.readFromStream(*data.stream, decoder, c.previous)) << c.what;
    if (c.result) {
      EXPECT_EQ(0, heading.m_text.Compare(c.text)) << c.what;
      EXPECT_EQ(5, heading.m_articleOffset) << c.what;
    }
  }
  TSDEncoding::CDictionaryDecoder decoder;
  Loaded data(decoder, FrontCodingTables(), Entry(0, {0, 1, 1, 2, 3}, {{3, '-'}, {4, '-'}}));
  CArticleHeading heading;
  ASSERT_TRUE(heading.readFromStream(*data.stream, decoder, L""));
  // The positions count in the finished text: the two dashes stand at 3 and 4, between "app" and
  // "le". The plain text of the heading stays "apple", as checked above.
  EXPECT_EQ(0, heading.getExtendedName().Compare(L"app--le"));
}
