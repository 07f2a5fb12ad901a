// The recognition request processor over small dictionaries the builder
// writes: its factory and heap, the order and stop rules of the passes,
// the variants it skips, the cache pass, the merging and order of the
// report, the analysis flags, and the splits at separators.
#include <gtest/gtest.h>

#include <random>

#include "AssertionProbe.h"
#include "CacheDictionary.h"
#include "FixtureKit.h"
#include "LexiconFixture.h"
#include "MorphoLanguages.h"
#include "ObjectFactory.h"
#include "RecognitionRequestProcessor.h"
#include "RecognitionTestUtil.h"
#include "Unicode.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

// The toy lexicon (cat, walk, box, ... in a core part) with whole words in
// the mixed part; "citi" has a paradigm without the empty ending.
class Recognition : public ::testing::Test {
 protected:
  // The argument true gives the processor a heap of its own, which the heap tests below depend on.
  // The dictionary words are put into the mixed part before Load, because Load builds the
  // processor from what the lexicon holds at that moment.
  Recognition() : processor(new CRecognitionRequestProcessor(true)) {
    lexicon.extraSymbols = u"-";
    lexicon.Part(DT_Mixed) = {{u"paris", LG0, LPN}, {u"abc", LG0, LPN}, {u"ab-c", LG0, LPN}, {u"citi", LG3, LPNY}};
    english = lexicon.Load();
  }
  // Runs one request and returns the reported texts in order. The receiver is local, so its
  // records are copied to the member "last", where a test can then check marks, bonuses and
  // components. The next call replaces them.
  std::vector<std::wstring> Recognize(const Request& request) {
    RecordingResult result;
    processor->RecognizeWord(&request.request, &result);
    last = result.records;
    return result.Texts();
  }
  Lexicon lexicon;
  CLanguageDictionaries* english;
  Zent::CPtr<CRecognitionRequestProcessor> processor;
  std::vector<CRecognitionVariant> last;
};

typedef std::vector<std::wstring> Texts;

}  // namespace

TEST_F(Recognition, CreatedByNameWithItsHeap) {
  // The lookup fills both the creating function and the class key. The key is compared with the
  // one derived from the class itself and is needed again below to unregister and register.
  Zent::CreateObjectFunction create = 0;
  Zent::ObjectClassKey key = 0;
  ASSERT_TRUE(Zent::FindCreateObjectFunction(RECOGNITION_REQUEST_PROCESSOR_NAME, create, key));
  EXPECT_EQ(Zent::GetObjectClassKey<CRecognitionRequestProcessor>(), key);
  Zent::CPtr<Zent::IObject> object = create();
  CRecognitionRequestProcessor* made = dynamic_cast<CRecognitionRequestProcessor*>(object.Get());
  ASSERT_NE(nullptr, made);
  EXPECT_NE(nullptr, made->GetHeapManager());
  EXPECT_EQ(nullptr, CRecognitionRequestProcessor(false).GetHeapManager());

  // The registry is shared by the whole test program, so the entry taken out here has to be put
  // back under the same key and name. Without the registration two lines on, later lookups by this
  // name would fail.
  Zent::UnregisterCreateObjectFunction(key);
  EXPECT_FALSE(Zent::FindCreateObjectFunction(RECOGNITION_REQUEST_PROCESSOR_NAME, create, key));
  Zent::RegisterCreateObjectFunction(&CreateRecognitionRequestProcessor, key, RECOGNITION_REQUEST_PROCESSOR_NAME);

  // A cache keeps its processor alive and works on its heap.
  Zent::CPtr<ICacheDictionary> cache = made->CreateCacheDictionary();
  // One reference is the test's own pointer, the other is held by the cache. After the test's
  // pointer is emptied the count is 1, and the raw pointer "made" stays valid just as long as the
  // cache lives.
  EXPECT_EQ(2, made->GetRefCount());
  object = Zent::CPtr<Zent::IObject>();
  EXPECT_EQ(1, made->GetRefCount());
  cache->AddWord(L"paris", 10, 1033);
  EXPECT_EQ(1, static_cast<CCacheDictionary*>(cache.Get())->GetBucket(5).GetSize());
}

TEST_F(Recognition, HeapIsCurrentOnlyDuringACall) {
  // The spy notes which memory manager is current while the processor is calling back. If no
  // variant were reported, the field would stay null and the comparison with the processor's heap
  // would fail, so the test cannot pass without a callback.
  struct Spy : IRecognitionResult {
    void OnVariant(const CRecognitionVariant*) override { during = Zent::GetCurrentMemoryManager(); }
    Zent::IMemoryManager* during = 0;
  } spy;
  FakeLanguage language(english, L"");
  Request request({&language}, {Word(L"paris")}, RecognitionFlagExactOnly);
  // Kept before the call because the processor has to put back whatever was current, not merely
  // some default.
  Zent::IMemoryManager* before = Zent::GetCurrentMemoryManager();
  processor->RecognizeWord(&request.request, &spy);
  EXPECT_EQ(processor->GetHeapManager(), spy.during);
  EXPECT_EQ(before, Zent::GetCurrentMemoryManager());
  // Restored also when the call fails.
  EXPECT_NE(std::string::npos, ZentTest::FailedAssertion([&] { processor->RecognizeWord(&request.request, 0); })
                                   .find("acceptVariants"));
  EXPECT_EQ(before, Zent::GetCurrentMemoryManager());
}

TEST_F(Recognition, PassesAndTheirStops) {
  Zent::CPtr<ICacheDictionary> cache = processor->CreateCacheDictionary();
  // "walked" is in the cache although analysis also finds it, so a cache lookup made too early
  // would show as a record with a cache mark. "zzz" is known to the cache alone.
  cache->AddWord(L"walked", 12, 1033);
  cache->AddWord(L"zzz", 7, 1033);
  FakeLanguage language(english, L"");
  struct Row {
    const wchar_t* word;
    DWORD flags;
    Texts expected;
    int cacheMark;
  };
  // Each row gives the word, the request flags, the expected texts and the cache mark expected on
  // the records. Where no text is expected, the mark is not checked, since there is no record to
  // carry it.
  const Row rows[] = {
      {L"paris", RecognitionFlagExactOnly, {L"paris"}, 0},
      {L"citi", RecognitionFlagExactOnly, {}, 0},
      // The exact lookup alone, even when it finds nothing: no analysis, no cache.
      {L"walked", RecognitionFlagExactOnly, {}, 0},
      // Analysis finds it and the cache is never asked.
      {L"walked", 0, {L"walked"}, 0},
      {L"zzz", 0, {L"zzz"}, 1},
      {L"nothing", 0, {}, 0},
  };
  for (const Row& row : rows) {
    Request request({&language}, {Word(row.word)}, row.flags, cache.Get());
    EXPECT_EQ(row.expected, Recognize(request)) << row.word << " " << row.flags;
    for (const CRecognitionVariant& r : last) EXPECT_EQ(row.cacheMark, r.cacheMark) << row.word;
  }
}

TEST_F(Recognition, LongVariantsAndTheUnknownSymbol) {
  FakeLanguage language(english, L"-");
  // The three positions of "abc" get 77 dashes between b and c, which makes 3 + 77 = 80 positions.
  // One more dash below makes 81, so the two variants lie on either side of the length limit.
  Positions eighty = Word(L"abc");
  eighty.insert(eighty.begin() + 2, 77, L"-");
  Positions eightyOne = eighty;
  eightyOne.insert(eightyOne.begin() + 2, L"-");
  {
    // The 81-symbol variant comes first, at index 0, and the 80-symbol one at index 1. Both reduce
    // to "abc" once the dashes are left out, so an index of 0 in a record could come from nothing
    // but the overlong variant.
    Request request({&language}, {eightyOne, eighty}, RecognitionFlagExactOnly);
    Recognize(request);
    ASSERT_FALSE(last.empty());
    for (const CRecognitionVariant& r : last) EXPECT_EQ(1, r.variantIndex) << "the 81-symbol variant is skipped";
  }
  // The base word leaves the dash out and is found; it is reported in the
  // variant's own spelling.
  {
    Request request({&language}, {Word(L"ab-c")}, RecognitionFlagExactOnly);
    EXPECT_EQ((Texts{L"ab-c"}), Recognize(request));
  }

  // The symbol is made into a terminated string so that it can serve as the alternatives of a
  // position as well as be added to the cached text.
  const wchar_t unknown[] = {static_cast<wchar_t>(::GetSymbol("UNKNOWN")), 0};
  Zent::CPtr<ICacheDictionary> cache = processor->CreateCacheDictionary();
  std::wstring cached = L"pa";
  cached += unknown[0];
  cached += L"is";
  cache->AddWord(cached.c_str(), 9, 1033);
  FakeLanguage plain(english, L"");
  Positions withUnknown = Word(L"paris");
  // The third position now offers the unknown symbol in place of "r". The variant therefore no
  // longer spells the dictionary's "paris" but matches the cached text symbol for symbol.
  withUnknown[2] = unknown;
  Request request({&plain}, {withUnknown}, 0, cache.Get());
  EXPECT_EQ(Texts{cached}, Recognize(request)) << "only the cache looks it up";
  ASSERT_EQ(1u, last.size());
  EXPECT_EQ(1, last[0].cacheMark);
  // The bonus is the second argument given to AddWord.
  EXPECT_EQ(9, last[0].bonus);
}

TEST_F(Recognition, NumberKindOnlyOnRequest) {
  FakeLanguage language(english, L"");
  // The number is recognised in both rows. The second flag changes just the kind written into the
  // record, from 0 to the number kind.
  const std::pair<DWORD, int> rows[] = {{RecognitionFlagNumbers, 0},
                                        {RecognitionFlagNumbers | RecognitionFlagNumberKind, RecognitionKindNumber}};
  for (const auto& row : rows) {
    Request request({&language}, {Word(L"2024")}, row.first);
    EXPECT_EQ(Texts{L"2024"}, Recognize(request)) << row.first;
    ASSERT_EQ(1u, last.size());
    EXPECT_EQ(row.second, last[0].kind) << row.first;
  }
}

TEST_F(Recognition, EveryPassSeesEveryBlock) {
  // A word only the cache knows, in the first block of 70 variants: the
  // passes before the cache walk both blocks and must not leave it behind.
  Zent::CPtr<ICacheDictionary> cache = processor->CreateCacheDictionary();
  cache->AddWord(L"zzz", 7, 1033);
  FakeLanguage language(english, L"");
  // Seventy variants that nothing knows, with "zzz" put at index 5 and index 66, so that the cache
  // has to be asked for an early variant and for a late one.
  std::vector<Positions> variants(70, Word(L"qqq"));
  variants[5] = Word(L"zzz");
  variants[66] = Word(L"zzz");
  // The language is listed twice, yet the expected indexes name each variant once: equal records
  // from two languages are merged as well.
  Request request({&language, &language}, variants, RecognitionFlagNumbers, cache.Get());
  Recognize(request);
  std::vector<int> indexes;
  for (const CRecognitionVariant& r : last) indexes.push_back(r.variantIndex);
  EXPECT_EQ((std::vector<int>{5, 66}), indexes);
}

TEST_F(Recognition, EqualRecordsReportedOnceWithTheLargerBonus) {
  Zent::CPtr<ICacheDictionary> cache = processor->CreateCacheDictionary();
  // The three entries differ in bonus and language id. The largest bonus, 20, is in the middle, so
  // keeping simply the first or the last entry would give 7 or 11 and fail.
  cache->AddWord(L"zzz", 7, 1033);
  cache->AddWord(L"zzz", 20, 1036);
  cache->AddWord(L"zzz", 11, 1049);
  FakeLanguage language(english, L"");
  Request request({&language}, {Word(L"zzz")}, 0, cache.Get());
  EXPECT_EQ(Texts{L"zzz"}, Recognize(request));
  ASSERT_EQ(1u, last.size());
  EXPECT_EQ(20, last[0].bonus);
}

TEST(RecognitionOrder, KeysInTheirOrder) {
  // Builds a record with the given keys. The first component has 1 in its three fields, which the
  // last check of this test builds on.
  auto record = [](int variant, int kind, DWORD flags, BYTE mark, const wchar_t* text, int components) {
    CRecognitionVariant r;
    r.variantIndex = variant;
    r.kind = kind;
    r.flags = flags;
    r.cacheMark = mark;
    r.text = Zent::CUnicodeString(text);
    for (int i = 0; i < components; ++i) {
      CSeparatorComponent c = {1, static_cast<DWORD>(i + 1), 1};
      r.components.Add(c);
    }
    return r;
  };
  const CRecognitionVariant base = record(1, 5, 2, 0, L"b", 1);
  struct Row {
    CRecognitionVariant smaller;
    const char* key;
  };
  // Each row makes one key smaller than in the base record, while the keys that rank after it are
  // equal or larger. In the third row, 0x401 is a larger number than 2 but has bit 1 clear, so it
  // comes first, and its cache mark of 1 does not outweigh that.
  const Row rows[] = {
      {record(0, 6, 2, 1, L"z", 2), "variant index first"},
      {record(1, 0, 2, 1, L"z", 2), "then kind"},
      {record(1, 5, 0x401, 1, L"z", 2), "then the capital bit, clear first"},
      {record(1, 5, 2, 0, L"a", 2), "then text"},
      {record(1, 5, 2, 0, L"b", 0), "then the number of components"},
  };
  for (const Row& row : rows) {
    EXPECT_LT(CompareRecognitionVariants(row.smaller, base), 0) << row.key;
    EXPECT_GT(CompareRecognitionVariants(base, row.smaller), 0) << row.key;
  }
  CRecognitionVariant marked = base;
  marked.cacheMark = 1;
  EXPECT_LT(CompareRecognitionVariants(base, marked), 0) << "cache mark after the capital bit";
  // The flags 2 | 8 keep bit 1 set as in the base and differ in bit 3, which the comparison must
  // ignore.
  CRecognitionVariant other = base;
  other.flags = 2 | 8;
  other.bonus = 99;
  EXPECT_EQ(0, CompareRecognitionVariants(base, other)) << "only bit 1 of the flags and not the bonus";
  // The position falls from 1 to 0 while the kind rises from 1 to 7, so the two keys pull in
  // opposite directions and the result shows which one ranks first.
  CRecognitionVariant later = base;
  later.components[0].position = 0;
  later.components[0].kind = 7;
  EXPECT_LT(CompareRecognitionVariants(later, base), 0) << "a component's position before its kind";
}

TEST(RecognitionFlags, AnalysisFlagsOfTheRequest) {
  // With no request flags the result is 120, that is 8 + 16 + 32 + 64. Request bit 0x02 takes away
  // 8 and gives 112, bit 0x08 takes away 16 and gives 104, and 0x10 changes nothing. 0xEA removes
  // the four bits and sets 128; the further bits in 0xFF leave that unchanged.
  const std::pair<DWORD, DWORD> rows[] = {{0, 120}, {0xEA, 128}, {0x02, 112}, {0x08, 104}, {0x10, 120}, {0xFF, 128}};
  for (const auto& row : rows) EXPECT_EQ(row.second, AnalysisFlagsOfRequest(row.first)) << row.first;
}

TEST_F(Recognition, SplitsAtInnerSeparators) {
  FakeLanguage language(english, L"");
  struct Row {
    const wchar_t* word;
    Texts expected;
  };
  const Row rows[] = {
      // A number and a word: one two-part reading.
      {L"12-cats", {L"12-cats"}},
      {L"cats/12", {L"cats/12"}},
      // Never at the first or the last position.
      {L"-cats", {}},
      {L"cats-", {}},
  };
  for (const Row& row : rows) {
    Request request({&language}, {Word(row.word)}, RecognitionFlagNumbers);
    EXPECT_EQ(row.expected, Recognize(request)) << row.word;
  }
  // The loop ends with a word that gives no record, so "12-cats" is recognised once more to look
  // into its components. Positions count from 0, which puts the dash at 2.
  Request request({&language}, {Word(L"12-cats")}, RecognitionFlagNumbers);
  Recognize(request);
  ASSERT_EQ(1u, last.size());
  ASSERT_EQ(1, last[0].components.GetSize());
  EXPECT_EQ(2u, last[0].components[0].position);
  EXPECT_EQ(0, last[0].variantIndex);
}

TEST_F(Recognition, RandomRequestsFinish) {
  // Fixed seed: the same requests every run; each must finish with records
  // of its own variants.
  std::mt19937 random(49);
  Zent::CPtr<ICacheDictionary> cache = processor->CreateCacheDictionary();
  cache->AddWord(L"Paris", 20, 1033);
  FakeLanguage dash(english, L"-"), plain(english, L"");
  for (int round = 0; round < 60; ++round) {
    // From 0 to 599 bytes. An empty array is a case of its own: it decodes to flags 0 and no
    // variants at all.
    std::vector<uint8_t> bytes(random() % 600);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    DWORD flags = 0;
    std::vector<Positions> variants = VariantsFromBytes(bytes.data(), bytes.size(), flags);
    std::vector<IRecognitionLanguage*> languages = {&dash};
    // Bit 4 of the decoded flags is used up here to choose between one language and two, and is
    // therefore masked out of the flags handed to the request.
    if (flags & 4) languages.push_back(&plain);
    Request request(languages, variants, flags & ~4u, cache.Get());
    RecordingResult result;
    processor->RecognizeWord(&request.request, &result);
    // Both calls report to the same receiver, so the index check below covers the records of the
    // one-word and the two-word recognition together.
    processor->RecognizeTwoWords(&request.request, &result);
    for (const CRecognitionVariant& r : result.records) {
      EXPECT_GE(r.variantIndex, 0) << round;
      EXPECT_LT(r.variantIndex, static_cast<int>(variants.size())) << round;
    }
  }
}
