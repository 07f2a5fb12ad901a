// The hash index, maps, hash tables and the bit and character sets.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <thread>
#include <vector>

#include "AssertionProbe.h"
#include "BitSet.h"
#include "DynamicBitSet.h"
#include "HashTable.h"
#include "Map.h"
#include "PagedBitSet.h"
#include "UnicodeSet.h"

namespace {

using Zent::CUnicodeString;

TEST(HashKeys, PrimesAndHashesOfEveryKeyKind) {
  struct {
    int n;
    int prime;
  } primes[] = {{0, 31}, {30, 31}, {31, 53}, {-5, 31}, {1610612740, 1610612741}};
  // The result is strictly greater than the argument: 30 gives 31, but 31 gives 53. Negative
  // numbers get the smallest prime, and 1610612741 asserts because it is the largest prime
  // available.
  for (auto& p : primes) EXPECT_EQ(Zent::UpperPrimeNumber(p.n), p.prime) << p.n;
  // The expected text includes the source and line of the assertion, so moving that assertion
  // changes the text.
  EXPECT_EQ(ZentTest::FailedAssertion([] { Zent::UpperPrimeNumber(1610612741); }),
            "UpperPrimeNumber (Zentile/Src/HashTable:73)");

  EXPECT_EQ(Zent::HashKey(CUnicodeString()), 0u);
  EXPECT_EQ(Zent::HashKey(CUnicodeString(L"a")), 97u);
  // Each step multiplies by 33 and adds the character: 97 * 33 + 98 = 3299. Wide and narrow
  // strings of the same ASCII text hash alike.
  EXPECT_EQ(Zent::HashKey(CUnicodeString(L"ab")), 3299u);
  EXPECT_EQ(Zent::HashKey("ab"), 3299u);
  EXPECT_EQ(Zent::HashKey("\xE9"), static_cast<unsigned int>(-23)) << "bytes are signed";
  EXPECT_EQ(Zent::HashKey(Zent::CString("\xE9")), static_cast<unsigned int>(-23));
  // Nine bytes are hashed as two 4-byte words and one single byte. With the low byte first the
  // words are 1 and 2, which gives (1 * 33 + 2) * 33 + 3 = 1158.
  const unsigned char block[] = {1, 0, 0, 0, 2, 0, 0, 0, 3};
  unsigned int word1, word2;
  // Copying the words keeps the expected value right for either byte order and avoids an unaligned
  // read.
  memcpy(&word1, block, 4);
  memcpy(&word2, block + 4, 4);
  EXPECT_EQ(Zent::HashKeyBytes(block, 9), (word1 * 33 + word2) * 33 + 3);
  EXPECT_EQ(Zent::CDefaultHash<int>::Hash(-1), 0xFFFFFFFFu);
}

// Keys 1 and 32 share primary slot 1 of 31.
TEST(MapIndex, ChainsOverflowBlocksAndRebuildsWhenTheAreaIsFull) {
  Zent::CMap<int, int> map(31);
  EXPECT_EQ(map.GetIndexSize(), 0) << "laid out on the first insertion";
  map.Set(1, 10);
  EXPECT_EQ(map.GetHashSize(), 31);
  EXPECT_EQ(map.GetIndexSize(), 31);
  map.Set(32, 320);
  // The collision adds one block of four slots behind the 31 primary ones.
  EXPECT_EQ(map.GetIndexSize(), 35);
  // Slot 1 now holds a number that leads to the block instead of an entry's address. Being odd, 63
  // cannot be the address of an aligned int.
  EXPECT_EQ(map.GetIndexSlot(1), 63u);
  EXPECT_EQ(map.Get(1), 10);
  EXPECT_EQ(map.Get(32), 320);
  // A slot with an entry holds its address, and the entry begins with its key, so reading an int
  // there gives the key.
  EXPECT_EQ(*reinterpret_cast<const int*>(map.GetIndexSlot(31)), 1) << "the old entry moved to slot 31";
  EXPECT_EQ(*reinterpret_cast<const int*>(map.GetIndexSlot(32)), 32);

  // Keys 1 + 31k fill blocks of four: the 5th block does not fit (16 slots).
  int k = 2;
  // Keys 1 and 32 are the cases k = 0 and k = 1, so the loop starts at 2. It ends after the
  // insertion that rebuilt the index, with k one past the last key used; k is therefore also the
  // number of entries.
  for (; map.GetHashSize() == 31; ++k) map.Set(1 + 31 * k, k);
  EXPECT_EQ(map.GetHashSize(), 53);
  EXPECT_EQ(k - 1, 13) << "4 blocks hold 13 keys of one chain (3 + 3 + 3 + 4); the 14th rebuilds";
  // Keys inserted before the rebuild must still be found after it, now spread over 53 primary
  // slots.
  for (int i = 2; i < k; ++i) EXPECT_EQ(map.Get(1 + 31 * i), i);
  EXPECT_EQ(map.GetCount(), k);
}

// Add keeps a second entry under an equal key, while Set replaces the value of the existing one.
TEST(MapIndex, RepeatedKeysLookupAndDelete) {
  Zent::CMap<CUnicodeString, int> map;
  map.Add(L"twice", 1);
  map.Add(L"twice", 2);
  map.Set(L"once", 3);
  EXPECT_EQ(map.GetCount(), 3);
  int first = map.GetFirstPosition(L"twice");
  ASSERT_GE(first, 0);
  // Given a position, findKeyInIndex goes on to the next entry with the same key.
  EXPECT_GE(map.findKeyInIndex(L"twice", first), 0);
  // One Delete removes both entries of the key, so the count falls from 3 to 1.
  EXPECT_TRUE(map.Delete(L"twice"));
  EXPECT_EQ(map.GetCount(), 1);
  EXPECT_EQ(map.GetFirstPosition(L"twice"), -1);
  EXPECT_FALSE(map.Delete(L"twice"));
  int value = 0;
  EXPECT_TRUE(map.Lookup(L"once", value));
  EXPECT_EQ(value, 3);
  map.Set(L"once", 4);
  EXPECT_EQ(map.GetCount(), 1);
  EXPECT_EQ(map.Get(L"once"), 4);
  EXPECT_EQ(ZentTest::FailedAssertion([&] { map.Get(L"never"); }), "Get (Zentile/Inc/Map:274)");
  map.DeleteAll();
  EXPECT_EQ(map.GetCount(), 0);
  EXPECT_EQ(map.GetIndexSize(), 35) << "the index keeps its size, blocks included";
  EXPECT_EQ(map.GetFirst(), -1);
  Zent::CMap<int, int> empty;
  EXPECT_EQ(empty.GetFirstPosition(5), -1);
  // A map without an index asserts at a different place from one that has an index but lacks the
  // key.
  EXPECT_EQ(ZentTest::FailedAssertion([&] { empty.Get(5); }), "Get (Zentile/Inc/Map:266)");
}

// The model is a multimap because Add keeps repeated keys. The fixed seed makes a failing step
// repeatable.
TEST(MapIndex, AgreesWithTheStandardMapUnderRandomWork) {
  Zent::CMap<int, int> map(31);
  std::multimap<int, int> model;
  std::mt19937 random(3);
  for (int step = 0; step < 20000; ++step) {
    int key = random() % 500;
    // Half of the steps add and a quarter delete. With just 500 keys, chains and repeated keys
    // build up, and deletions often find something.
    switch (random() % 4) {
      case 0:
      case 1:
        map.Add(key, step);
        model.emplace(key, step);
        break;
      case 2:
        EXPECT_EQ(map.Delete(key), model.erase(key) > 0);
        break;
      case 3: {
        int n = 0;
        // The way to visit all entries of one key: start at its first position and continue until
        // a negative one comes back.
        for (int p = map.GetFirstPosition(key); p >= 0; p = map.findKeyInIndex(key, p)) ++n;
        ASSERT_EQ(n, static_cast<int>(model.count(key)));
      }
    }
  }
  ASSERT_EQ(map.GetCount(), static_cast<int>(model.size()));
  int seen = 0;
  // Walking by position must meet each entry once, with no gaps left by the deletions counted.
  for (int p = map.GetFirst(); p >= 0; p = map.GetNext(p)) ++seen;
  EXPECT_EQ(seen, map.GetCount());
}

TEST(HashTable, ReplacesEqualValues) {
  const CUnicodeString words[] = {L"a", L"b", L"a"};
  Zent::CHashTable<CUnicodeString> table(words, 3);
  EXPECT_EQ(table.GetCount(), 2);
  EXPECT_TRUE(table.Has(L"b"));
  EXPECT_FALSE(table.Has(L"c"));
  CUnicodeString kept(L"a");
  // Setting an equal value stores the new string in place of the old one. The count of 2 below
  // stands for kept and the table, which share the data; Delete gives the table's share back.
  table.Set(kept);
  EXPECT_EQ(table.GetCount(), 2);
  EXPECT_EQ(kept.GetData()->count, 2) << "the stored string is the new one";
  EXPECT_TRUE(table.Delete(L"a"));
  EXPECT_EQ(kept.GetData()->count, 1);
  EXPECT_EQ(ZentTest::FailedAssertion([] { Zent::CHashTable<int> t(nullptr, 1); }),
            "CHashTable (Zentile/Inc/HashTable:262)");
  const int one[] = {1};
  EXPECT_EQ(ZentTest::FailedAssertion([&] { Zent::CHashTable<int> t(one, 0); }),
            "CHashTable (Zentile/Inc/HashTable:263)");
}

TEST(BitSets, MembersAndSearchesBothWays) {
  Zent::CBitSet<128> bits;
  // The members sit at both ends of the set and on both sides of the border between bits 31 and
  // 32, where a search must cross into the next word.
  for (int i : {0, 31, 32, 100, 127}) bits.Include(i);
  EXPECT_TRUE(bits.Has(100));
  EXPECT_FALSE(bits.Has(99));
  // Searches leave out the starting position, so -1 is the start that can find member 0.
  EXPECT_EQ(bits.FindNextElement(-1), 0);
  EXPECT_EQ(bits.FindNextElement(0), 31);
  EXPECT_EQ(bits.FindNextElement(32), 100);
  EXPECT_EQ(bits.FindNextElement(127), -1);
  EXPECT_EQ(bits.FindPrevElement(127), 100);
  EXPECT_EQ(bits.FindPrevElement(32), 31);
  EXPECT_EQ(bits.FindPrevElement(0), -1);
  // A backward search may start beyond the set; it then begins at the top end.
  EXPECT_EQ(bits.FindPrevElement(1000), 127);
  bits.Exclude(100);
  EXPECT_EQ(bits.FindNextElement(32), 127);

  Zent::CDynamicBitSet<1> dynamic;
  EXPECT_FALSE(dynamic.Has(5000));
  dynamic.Include(70);
  // Bit 70 lies in word 70 / 32 = 2, so three words are needed. Lookups beyond the words present
  // answer false and do not grow the set.
  EXPECT_EQ(dynamic.GetWordCount(), 3);
  dynamic.Include(1000);
  EXPECT_TRUE(dynamic.Has(70));
  EXPECT_TRUE(dynamic.Has(1000));
  EXPECT_FALSE(dynamic.Has(999));
  EXPECT_EQ(dynamic.FindNextElement(70), 1000);
  // The set already reaches bit 1000, far beyond one word, so this request is not growth and
  // asserts.
  EXPECT_EQ(ZentTest::FailedAssertion([&] { dynamic.grow(1); }), "grow (Zentile/Inc/DynamicBitSet:490)");
}

TEST(UnicodeSet, PagesAppearOnlyWhereMembersAre) {
  Zent::CUnicodeSet digits(L"0123456789");
  EXPECT_EQ(digits.GetPageCount(), 1);
  // With no characters to check, HasAll is true and HasAny is false.
  EXPECT_TRUE(digits.HasAll(L""));
  EXPECT_FALSE(digits.HasAny(L""));
  EXPECT_TRUE(digits.HasAll(L"2024"));
  EXPECT_FALSE(digits.HasAll(L"20a4"));
  EXPECT_TRUE(digits.HasAny(L"ab5"));

  // A page covers 1024 characters, so these three fall into pages 0, 1 and 63.
  Zent::CUnicodeSet mixed(L"a\x0416\xFFFF");
  EXPECT_EQ(mixed.GetPageCount(), 3);
  EXPECT_TRUE(mixed.Has(0xFFFF));

  // Intersection empties a page the other set lacks, but keeps it.
  Zent::CUnicodeSet both(mixed);
  both &= digits;
  EXPECT_EQ(both.GetPageCount(), 3);
  EXPECT_FALSE(both.Has(L'a'));
  // A copy leaves empty pages out; assignment mirrors absent pages.
  Zent::CUnicodeSet copy(both);
  EXPECT_EQ(copy.GetPageCount(), 0);
  Zent::CUnicodeSet target(L"\x3042");
  // The page of U+3042 must go, since the other side has no member there.
  target = both;
  EXPECT_EQ(target.GetPageCount(), 0) << "only empty pages on the other side";
  target = mixed;
  EXPECT_EQ(target.GetPageCount(), 3);
  target = digits;
  EXPECT_EQ(target.GetPageCount(), 1);
  EXPECT_TRUE(target.Has(L'7'));
  EXPECT_FALSE(target.Has(L'a'));

  Zent::CUnicodeSet unite(L"x");
  unite |= mixed;
  unite |= both;  // empty pages bring nothing
  EXPECT_EQ(unite.GetPageCount(), 3);
  EXPECT_TRUE(unite.HasAll(L"xa\x0416"));
  // Taking members out leaves the page itself in place, and the left operand keeps its members.
  Zent::CUnicodeSet rest = unite - Zent::CUnicodeSet(L"a\x0416");
  EXPECT_TRUE(rest.Has(L'x'));
  EXPECT_FALSE(rest.Has(L'a'));
  EXPECT_FALSE(rest.Has(0x0416));
  EXPECT_TRUE(unite.Has(L'a')) << "difference builds a new set";
}

TEST(UnicodeSet, APageOfBytesAddsWhatItsCharactersWould) {
  // Bit i of byte j is character page * 1024 + 8j + i; bytes in every
  // position of a word, so a wrong byte order shows.
  unsigned char bits[Zent::CUnicodeSet::PageBytes] = {};
  // Offsets on both sides of byte and word borders, and the last one of the page.
  const unsigned offsets[] = {0, 1, 7, 8, 15, 16, 24, 31, 32, 100, 513, 1023};
  Zent::CUnicodeSet byCharacter(L"q");
  for (unsigned o : offsets) {
    // Offset 513, for example, is bit 1 of byte 64.
    bits[o >> 3] |= static_cast<unsigned char>(1u << (o & 7));
    byCharacter.Include(static_cast<wchar_t>(0x0400 + o));
  }
  Zent::CUnicodeSet byPage(L"q");
  byPage.IncludePage(1, bits);
  // All 65536 characters are compared, so a bit that lands in a wrong page or place shows up too.
  for (unsigned c = 0; c < 0x10000; ++c)
    ASSERT_EQ(byCharacter.Has(static_cast<wchar_t>(c)), byPage.Has(static_cast<wchar_t>(c))) << c;
  EXPECT_EQ(2, byPage.GetPageCount());
  // Members already there stay; an empty page takes no page; pages outside
  // the set's range are not there to take.
  byPage.IncludePage(1, bits);
  EXPECT_TRUE(byPage.Has(0x0400 + 513));
  const unsigned char none[Zent::CUnicodeSet::PageBytes] = {};
  byPage.IncludePage(5, none);
  byPage.IncludePage(-1, bits);
  // Valid pages run from 0 to 63, so -1 and 64 are the nearest numbers outside.
  byPage.IncludePage(64, bits);
  EXPECT_EQ(2, byPage.GetPageCount());
  EXPECT_FALSE(byPage.IsPagePresent(5));
}

TEST(UnicodeSet, SetsAreBuiltAndDestroyedOnSeveralThreadsAtOnce) {
  std::vector<std::thread> threads;
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < 2000; ++i) {
        Zent::CUnicodeSet a(L"abc\x0416\x3042");
        Zent::CUnicodeSet b(a);
        b |= Zent::CUnicodeSet(L"\x4E00");
        // The characters lie in pages 0, 1, 12 and 19, which makes four.
        if (!b.HasAll(L"a\x3042\x4E00") || b.GetPageCount() != 4) ++failures[t];
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

TEST(PagedBitSet, SameLayoutAsCharacterSetsWithPagesFromTheTag) {
  Zent::CPagedBitSet<65535, 128, Zent::CurrentMemoryManager> set;
  // Members run from 0 to 65535, which is 65536 / 1024 = 64 pages.
  EXPECT_EQ(set.PageCount, 64);
  set.Include(5);
  set.Include(1023);
  set.Include(65535);
  // 5 and 1023 share page 0, and 65535 is in page 63.
  EXPECT_EQ(set.GetPageCount(), 2);
  EXPECT_TRUE(set.Has(1023));
  EXPECT_FALSE(set.Has(1024));
  EXPECT_FALSE(set.Has(70000));
  Zent::CPagedBitSet<65535, 128, Zent::CurrentMemoryManager> copy(set);
  // The copy has pages of its own, so a change to the source must not show in it.
  set.Exclude(5);
  EXPECT_TRUE(copy.Has(5));
  EXPECT_FALSE(set.Has(5));
  copy = Zent::CPagedBitSet<65535, 128, Zent::CurrentMemoryManager>();
  EXPECT_EQ(copy.GetPageCount(), 0);
}

}  // namespace
