#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "BitStream.h"
#include "DictionaryTestUtil.h"
#include "Exception.h"
#include "HuffmanEncoder.h"

using namespace DictTest;
using namespace TavimoNamespace;

TEST(BitStream, ValuesMostSignificantBitFirst) {
  Zent::CMemoryFile file;
  FillMemoryFile(file, {0xB5, 0x0F});
  CBitStream stream(file, 0, 2);
  unsigned int v;
  ASSERT_TRUE(stream.Read(4, v));
  EXPECT_EQ(11u, v);
  ASSERT_TRUE(stream.Read(12, v));
  EXPECT_EQ(0x50Fu, v);
  EXPECT_FALSE(stream.Read(1, v));
}

TEST(BitStream, HardEndOfARegion) {
  Zent::CMemoryFile file;
  FillMemoryFile(file, {1, 2, 3, 4, 5, 6});
  CBitStream stream(file, 0, 3);
  unsigned int v;
  for (int i = 0; i < 24; ++i) ASSERT_TRUE(stream.Read(1, v)) << i;
  EXPECT_FALSE(stream.IsEndReached());
  EXPECT_FALSE(stream.Read(1, v));
  EXPECT_TRUE(stream.IsEndReached());
  EXPECT_FALSE(stream.Read(0 + 1, v));
  EXPECT_TRUE(stream.IsEndReached());  // never cleared
}

TEST(BitStream, ReadsAcrossWords) {
  Zent::CMemoryFile file;
  FillMemoryFile(file, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x11, 0x22});
  struct Case {
    int first;
    int second;
    unsigned int expected;
  } cases[] = {
      {8, 32, 0x3456789Au},   // the last 24 bits of one word and 8 of the next
      {0, 32, 0x12345678u},   // a whole word
      {32, 32, 0x9ABCDEF0u},  // a whole word after a used-up one
      {4, 8, 0x23u},          // inside a word
      {31, 2, 0x1u},          // two bits across the boundary: 0 then 1
  };
  for (const Case& c : cases) {
    file.Seek(0, 0);
    CBitStream stream(file, 0, 10);
    unsigned int v = 0;
    if (c.first) {
      ASSERT_TRUE(stream.Read(c.first, v));
    }
    ASSERT_TRUE(stream.Read(c.second, v));
    EXPECT_EQ(c.expected, v) << c.first << "+" << c.second;
  }
}

TEST(BitStream, ZeroByteCountHasNoLimitAndLengthsOfValues) {
  Zent::CMemoryFile file;
  FillMemoryFile(file, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  CBitStream stream(file, 0, 0);
  EXPECT_EQ(0x7FFFFFFF, stream.GetLimit());
  struct {
    unsigned int value;
    int bits;
  } lengths[] = {{0, 1}, {1, 1}, {2, 2}, {255, 8}, {256, 9}, {0x1007F, 17}, {0xFFFFFFFFu, 32}};
  for (auto& l : lengths) EXPECT_EQ(l.bits, GetBitLength(l.value)) << l.value;
  EXPECT_DICT_ASSERTION(CBitStream(file, 2, 1));
  EXPECT_DICT_ASSERTION(CBitStream(file, 0, 0x8000000));
}

// A stream over bytes in memory reads what one over the same bytes in a file
// reads, and looks ahead across its word: random reads, peeks and skips of
// 1 to 31 bits, to the limit and past it.
TEST(BitStream, BytesInMemoryReadAsTheFile) {
  std::mt19937 random(5);
  for (int round = 0; round < 200; ++round) {
    std::vector<unsigned char> bytes(1 + random() % 23);
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
    Zent::CMemoryFile file;
    FillMemoryFile(file, bytes);
    CBitStream fromFile(file, 0, static_cast<int>(bytes.size()));
    CBitStream fromMemory(bytes.data(), static_cast<int>(bytes.size()));
    for (int step = 0; step < 40; ++step) {
      int n = 1 + static_cast<int>(random() % 31);
      long long left = fromMemory.BitsLeft();
      unsigned int peeked = 0, a = 0, b = 0;
      bool peek = fromMemory.Peek(n, peeked);
      ASSERT_EQ(left >= n, peek) << round << "/" << step;
      bool read = fromFile.Read(n, a);
      bool taken = peek;
      if (peek) {
        fromMemory.Skip(n);
        b = peeked;
      } else {
        taken = fromMemory.Read(n, b);
      }
      ASSERT_EQ(read, taken) << round << "/" << step;
      if (read) {
        ASSERT_EQ(a, b) << round << "/" << step << " n=" << n;
      }
      ASSERT_EQ(fromFile.BitsLeft(), fromMemory.BitsLeft());
      ASSERT_EQ(fromFile.IsEndReached(), fromMemory.IsEndReached());
    }
  }
}

namespace {

bool LoadTree(CHuffmanTree& tree, const CBitWriter& bits) {
  Zent::CMemoryFile file;
  FillMemoryFile(file, bits.Bytes());
  CBitStream stream(file, 0, static_cast<int>(bits.Bytes().size()));
  return tree.Load(stream);
}

}  // namespace

TEST(HuffmanTree, LoadsAndDecodes) {
  CHuffmanTree tree;
  ASSERT_TRUE(LoadTree(tree, CBitWriter().Tree({{1, 1}, {0, 2}, {2, 2}})));
  ASSERT_EQ(2, tree.GetNodeCount());
  EXPECT_EQ(~1, tree.GetNode(0).Left);
  EXPECT_EQ(2, tree.GetNode(0).Right);
  EXPECT_EQ(~0, tree.GetNode(1).Left);
  EXPECT_EQ(~2, tree.GetNode(1).Right);
  // Codes 0, 10, 11 for the symbols 1, 0, 2; then a cut code.
  Zent::CMemoryFile file;
  FillMemoryFile(file, CBitWriter().Put(0, 1).Put(2, 2).Put(3, 2).Put(3, 2).Put(1, 1).Bytes());
  CBitStream stream(file, 0, 1);
  int symbol;
  int expected[] = {1, 0, 2, 2};
  for (int e : expected) {
    ASSERT_TRUE(tree.Get(symbol, stream));
    EXPECT_EQ(e, symbol);
  }
  EXPECT_FALSE(tree.Get(symbol, stream));  // the last code is cut by the limit
  EXPECT_TRUE(stream.IsEndReached());
}

// Codes longer than a table step and codes across the stream's words decode
// as bit by bit: a comb tree whose symbol i is i ones and a zero (the last,
// 14 ones), every symbol in turn at every offset, then a code cut short.
TEST(HuffmanTree, LongCodesAndCodesAcrossWords) {
  const int k = 14;
  std::vector<std::pair<int, int> > leaves;
  for (int i = 0; i < k; ++i) leaves.push_back({i, i + 1});
  leaves.push_back({k, k});
  CHuffmanTree tree;
  ASSERT_TRUE(LoadTree(tree, CBitWriter().Tree(leaves)));
  CBitWriter bits;
  std::vector<int> expected;
  for (int round = 0; round < 40; ++round)
    for (int i = 0; i <= k; ++i) {
      int symbol = (i * 7 + round) % (k + 1);
      expected.push_back(symbol);
      if (symbol < k)
        bits.Put((1u << (symbol + 1)) - 2, symbol + 1);
      else
        bits.Put((1u << k) - 1, k);
    }
  int whole = bits.BitCount();
  // Ones up to the end of the last byte, fewer than any code that ends in them.
  int ones = 8 - whole % 8;
  if (ones < 6) ones += 8;
  bits.Put((1u << ones) - 1, ones);
  Zent::CMemoryFile file;
  FillMemoryFile(file, bits.Bytes());
  const std::vector<unsigned char>& bytes = bits.Bytes();
  for (bool inMemory : {false, true}) {
    file.Seek(0, 0);
    std::unique_ptr<CBitStream> stream(inMemory ? new CBitStream(bytes.data(), static_cast<int>(bytes.size()))
                                                : new CBitStream(file, 0, static_cast<int>(bytes.size())));
    int symbol;
    for (size_t i = 0; i < expected.size(); ++i) {
      ASSERT_TRUE(tree.Get(symbol, *stream)) << inMemory << " " << i;
      ASSERT_EQ(expected[i], symbol) << inMemory << " " << i;
    }
    EXPECT_EQ(whole, stream->GetBytePosition() * 8 + stream->GetConsumed()) << inMemory;
    EXPECT_FALSE(tree.Get(symbol, *stream)) << inMemory;
    EXPECT_TRUE(stream->IsEndReached()) << inMemory;
  }
}

TEST(HuffmanTree, StoredFormsThatFail) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int> > leaves;
    bool loads;
  } cases[] = {
      {"two leaves of depth 1", {{0, 1}, {1, 1}}, true},
      {"the symbol N itself", {{2, 1}, {0, 1}}, true},
      {"three leaves of depth 2 leave a right child empty", {{0, 2}, {1, 2}, {2, 2}}, false},
      {"the tree is complete before the third leaf", {{0, 1}, {1, 1}, {2, 1}}, false},
      {"a repeated symbol", {{0, 1}, {0, 1}}, false},
      {"a symbol above N", {{3, 1}, {0, 1}}, false},
      {"depth 0", {{0, 0}, {1, 1}}, false},
      {"depth N", {{0, 2}, {1, 2}}, false},
      {"one leaf", {{0, 1}}, false},
  };
  for (const Case& c : cases) {
    CHuffmanTree tree;
    EXPECT_EQ(c.loads, LoadTree(tree, CBitWriter().Tree(c.leaves))) << c.what;
  }
  CHuffmanTree two;
  ASSERT_TRUE(LoadTree(two, CBitWriter().Tree({{0, 1}, {1, 1}})));
  EXPECT_EQ(1, two.GetNodeCount());
  CHuffmanTree widths[3];
  EXPECT_FALSE(LoadTree(widths[0], CBitWriter().Put(2, 32).Put(0, 8).Put(0, 16)));    // W = 0
  EXPECT_FALSE(LoadTree(widths[1], CBitWriter().Put(2, 32).Put(32, 8).Put(0, 80)));   // W = 32
  EXPECT_FALSE(LoadTree(widths[2], CBitWriter().Put(2, 32).Put(5, 8).Put(0, 3)));     // cut leaves
}

// A leaf count from a damaged file must not size anything before the
// leaves are known to fit in the region.
TEST(HuffmanTree, HugeLeafCountIsRefusedWithoutAllocating) {
  CHuffmanTree tree;
  EXPECT_FALSE(LoadTree(tree, CBitWriter().Put(0x7FFFFFFF, 32).Put(31, 8).Put(0, 64)));
  EXPECT_EQ(0, tree.GetNodeCount());
}

TEST(NumberCoder, StoredValues) {
  struct Case {
    unsigned int value;
    bool loads;
    int width;
  } cases[] = {{3, true, 2},    {6, true, 3},    {3072, true, 12}, {0xC0000000u, true, 32},
               {0, false, 0},   {5, false, 0},   {9, false, 0},    {18, false, 0}};
  for (const Case& c : cases) {
    Zent::CMemoryFile file;
    FillMemoryFile(file, CBitWriter().Put(c.value, 32).Bytes());
    CBitStream stream(file, 0, 4);
    CNumberCoder coder;
    EXPECT_EQ(c.loads, coder.Load(stream)) << c.value;
    if (c.loads) {
      EXPECT_EQ(c.width, coder.GetWidth()) << c.value;
    }
  }
  Zent::CMemoryFile file;
  FillMemoryFile(file, {0, 0, 3});
  CBitStream stream(file, 0, 3);
  CNumberCoder coder;
  EXPECT_FALSE(coder.Load(stream));
}
