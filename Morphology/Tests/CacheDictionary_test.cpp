// The cache of seen words: merging capitalisations and weights, the case
// mask comparison, lookups under each entry's language, pruning, and the
// forms cached words give.
#include <gtest/gtest.h>

#include "AssertionProbe.h"
#include "CacheDictionary.h"
#include "MorphoLanguages.h"

using namespace Morphology;

namespace {

const LANGID English = 1033, German = 1031;

// A bare object to pass as the first argument of the cache's constructor.
struct Owner : Zent::IObject {};

struct Entry {
  std::wstring text;
  DWORD mask;
  int weight;
  LANGID language;
  bool operator==(const Entry& o) const {
    return text == o.text && mask == o.mask && weight == o.weight && language == o.language;
  }
};

// Lets a failed comparison print the entries in readable form. Each wide character is narrowed on
// its own, which is enough for the ASCII words used here.
std::ostream& operator<<(std::ostream& out, const Entry& e) {
  return out << std::string(e.text.begin(), e.text.end()) << "/" << e.mask << "/" << e.weight << "/" << e.language;
}

// Copies the entries of one text length in the bucket's own order, so comparisons with the result
// depend on that order. Only the first mask word is copied; bit i stands for a capital at letter
// i, so "Word" has mask 1 and "worD" has 8.
std::vector<Entry> Bucket(const CCacheDictionary& cache, int length) {
  std::vector<Entry> entries;
  const Zent::CArray<CCacheEntry>& bucket = cache.GetBucket(length);
  for (int i = 0; i < bucket.GetSize(); ++i)
    entries.push_back({bucket[i].text.GetText(), bucket[i].upperMask[0], bucket[i].weight,
                       static_cast<LANGID>(bucket[i].language)});
  return entries;
}

// heap must stay declared before cache: members are made in that order and destroyed in reverse,
// so the heap is there when the cache is made and outlives the fixture's hold on it.
class Cache : public ::testing::Test {
 protected:
  Cache() : cache(new CCacheDictionary(new Owner, &heap)) { InitMorphoLanguages(); }
  Zent::CHeapManager heap;
  Zent::CPtr<CCacheDictionary> cache;
};

// An entry of the given length with a mask set by hand, which allows masks that no real word would
// give, such as bits past the end of the text.
CCacheEntry EntryOf(int length, DWORD mask) {
  CCacheEntry e;
  e.text = CWideWord(std::wstring(length, L'a').c_str());
  e.upperMask[0] = mask;
  e.upperMask[1] = e.upperMask[2] = 0;
  e.weight = 1;
  e.language = English;
  return e;
}

}  // namespace

// Texts are kept in small letters with a mask of their capitals. Adding a word whose mask contains
// the other's, or is contained in it, merges the two: weights are summed up to 30 (20 + 15 gives
// 30) and the mask with fewer capitals stays. Masks 1 and 8 contain neither each other, so both
// entries remain, the later one first.
TEST_F(Cache, AddWord) {
  typedef std::vector<std::pair<const wchar_t*, int>> Adds;
  const struct {
    const char* name;
    Adds adds;
    std::vector<Entry> expected;
  } rows[] = {
      {"weights add up to 30", {{L"word", 20}, {L"word", 15}}, {{L"word", 0, 30, English}}},
      {"the lower form survives", {{L"Word", 10}, {L"word", 5}}, {{L"word", 0, 15, English}}},
      {"in either order", {{L"word", 5}, {L"Word", 10}}, {{L"word", 0, 15, English}}},
      {"crossing capitals stay apart", {{L"Word", 10}, {L"worD", 5}}, {{L"word", 8, 5, English}, {L"word", 1, 10, English}}},
      {"a weight above 30", {{L"word", 45}}, {{L"word", 0, 30, English}}},
      {"a weight below 1 is not added", {{L"word", 0}, {L"word", -3}}, {}},
      {"all capitals", {{L"WORD", 7}}, {{L"word", 15, 7, English}}},
  };
  for (const auto& row : rows) {
    // A new cache for each row, so that no weight is carried over from the row before.
    Zent::CPtr<CCacheDictionary> c(new CCacheDictionary(new Owner, &heap));
    for (const auto& add : row.adds) c->AddWord(add.first, add.second, English);
    EXPECT_EQ(row.expected, Bucket(*c, 4)) << row.name;
  }
  cache->AddWord(L"word", 5, English);
  cache->AddWord(L"word", 5, German);
  EXPECT_EQ(2u, Bucket(*cache, 4).size()) << "one entry per language";
  // 30 letters is the longest text taken; 31 letters and the empty text are passed over without an
  // error.
  cache->AddWord(std::wstring(30, L'x').c_str(), 5, English);
  cache->AddWord(std::wstring(31, L'x').c_str(), 5, English);
  cache->AddWord(L"", 5, English);
  EXPECT_EQ(1u, Bucket(*cache, 30).size()) << "31 characters are not added";
}

// The result is 1 when b has all of a's capitals, equal masks included, -1 when only a has all of
// b's, and 0 when each has one the other lacks. In the last row bit 2 lies outside a text of two
// letters, so 0x4 counts as no capitals and the result is 1.
TEST_F(Cache, CaseMaskIntersection) {
  const struct {
    const char* name;
    int length;
    DWORD a, b;
    int expected;
  } rows[] = {
      {"equal", 4, 0x5, 0x5, 1}, {"b a superset", 4, 0x1, 0x3, 1}, {"a a superset", 4, 0x3, 0x1, -1},
      {"crossing", 4, 0x1, 0x2, 0}, {"an empty a", 0, 0x1, 0x0, 1}, {"none", 4, 0, 0, 1},
      {"bits beyond a's length", 2, 0x4, 0x0, 1},
  };
  for (const auto& row : rows)
    EXPECT_EQ(row.expected, CaseMaskIntersection(EntryOf(row.length, row.a), EntryOf(row.length, row.b))) << row.name;
}

TEST_F(Cache, RemoveRareWords) {
  cache->AddWord(L"five", 5, English);
  cache->AddWord(L"six", 6, English);
  cache->AddWord(L"four", 4, English);
  // The limit itself is removed too: weights 4 and 5 go, 6 stays.
  cache->RemoveRareWords(5);
  EXPECT_TRUE(Bucket(*cache, 4).empty());
  EXPECT_EQ(1u, Bucket(*cache, 3).size());
}

TEST_F(Cache, FindWord) {
  // The same text in two languages with another word between them: both
  // entries are found.
  cache->AddWord(L"Haus", 10, German);
  cache->AddWord(L"maus", 3, English);
  cache->AddWord(L"haus", 4, English);
  Zent::CArray<CCacheEntry> found;
  // The search ignores capitals: "HAUS" finds the entries added as "Haus" and "haus", which stayed
  // apart because their languages differ.
  cache->FindWord(CWideWord(L"HAUS"), found);
  ASSERT_EQ(2, found.GetSize());
  EXPECT_EQ(German, found[0].language);
  EXPECT_EQ(English, found[1].language);
  cache->FindWord(CWideWord(L"haut"), found);
  // found still held two entries before this call, so a miss must empty it.
  EXPECT_EQ(0, found.GetSize());
  cache->FindWord(CWideWord(std::wstring(31, L'x').c_str()), found);
  EXPECT_EQ(0, found.GetSize());
}

TEST_F(Cache, Forms) {
  cache->AddWord(L"Paris", 12, English);
  Zent::CArray<CCacheEntry> found;
  cache->FindWord(CWideWord(L"paris"), found);
  ASSERT_EQ(1, found.GetSize());
  Zent::CPtr<CCacheForm> form(new CCacheForm(found[0]));
  EXPECT_EQ(FormKindCache, form->GetKind());
  EXPECT_EQ(12, form->GetBonus());
  EXPECT_EQ(Zent::CUnicodeString(L"Paris"), form->GetText(CaseTypeNative));
  EXPECT_TRUE(form->GetProperties() & FormPropertyCapital);
  CDictWord word;
  form->GetBodyInDictionaryFormat(word);
  // One more than the five letters of "Paris".
  EXPECT_EQ(6, word.GetLength());
  Zent::CPtr<CInternalForm> copy = form->Clone();
  EXPECT_EQ(Zent::CUnicodeString(L"Paris"), copy->GetText(CaseTypeNative));
  EXPECT_EQ(12, copy->GetBonus());
  // The failed assertion's text must begin with the method's name, hence position 0. Had no
  // assertion failed, find would not return 0.
  EXPECT_EQ(0u, ZentTest::FailedAssertion([&] { form->GetLexeme(); }).find("GetLexeme"));
  EXPECT_EQ(0u, ZentTest::FailedAssertion([&] { form->InitializeCaseInfo(); }).find("InitializeCaseInfo"));
  // A form with weight 0 can be made, but asking for its bonus fails an assertion.
  Zent::CPtr<CCacheForm> noBonus(new CCacheForm(L"x", 0, English));
  EXPECT_EQ(0u, ZentTest::FailedAssertion([&] { noBonus->GetBonus(); }).find("GetBonus"));
}
