// The foundation's strings and containers beside their standard-library
// counterparts doing the same work, in one run so that the ratios can be
// read side by side: appends beside std::u32string appends, Format beside
// swprintf into a buffer turned into a std::wstring, UTF-8 decoding beside
// iconv into a buffer of the same size. The program is built with its loops
// on cache-line boundaries: both append loops are a dozen instructions, and
// where one happened to land in the binary moved its time by up to half.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <algorithm>
#include <cwchar>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "Map.h"
#include "QuickSort.h"
#include "UnicodeString.h"
#include "UtfConvertor.h"
#include "ZentString.h"

namespace {

const wchar_t* const kText = L"a headword of ordinary length";

// The C++ library counts shared_ptr copies with plain adds until the process
// has started a second thread; the engine runs in an application with many,
// so one is started (and joined) before any benchmark runs.
const bool kSecondThreadStarted = [] {
  std::thread([] {}).join();
  return true;
}();

// A copy shares the buffer and counts it: the anchor is a copy of a
// std::shared_ptr to the same text (one atomic count, no characters moved).
void BM_Copy_CUnicodeString(benchmark::State& state) {
  Zent::CUnicodeString s(kText);
  for (auto _ : state) {
    Zent::CUnicodeString copy(s);
    benchmark::DoNotOptimize(copy.GetText());
  }
}
BENCHMARK(BM_Copy_CUnicodeString);

void BM_Copy_SharedPtrWstring(benchmark::State& state) {
  std::shared_ptr<const std::wstring> s = std::make_shared<const std::wstring>(kText);
  for (auto _ : state) {
    std::shared_ptr<const std::wstring> copy(s);
    benchmark::DoNotOptimize(copy->data());
  }
}
BENCHMARK(BM_Copy_SharedPtrWstring);

// A copy of the characters themselves: a new string from the text, beside a
// std::wstring copy (its own buffer, the characters copied).
void BM_DeepCopy_CUnicodeString(benchmark::State& state) {
  Zent::CUnicodeString s(kText);
  for (auto _ : state) {
    Zent::CUnicodeString copy(s.GetText());
    benchmark::DoNotOptimize(copy.GetText());
  }
}
BENCHMARK(BM_DeepCopy_CUnicodeString);

void BM_Copy_StdWstring(benchmark::State& state) {
  std::wstring s(kText);
  for (auto _ : state) {
    std::wstring copy(s);
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_Copy_StdWstring);

void BM_AppendGrowth_CUnicodeString(benchmark::State& state) {
  for (auto _ : state) {
    Zent::CUnicodeString s;
    for (int i = 0; i < state.range(0); ++i) s += L'x';
    benchmark::DoNotOptimize(s.GetText());
  }
}
BENCHMARK(BM_AppendGrowth_CUnicodeString)->Arg(100)->Arg(10000);

void BM_AppendGrowth_StdU32string(benchmark::State& state) {
  for (auto _ : state) {
    std::u32string s;
    for (int i = 0; i < state.range(0); ++i) s += U'x';
    benchmark::DoNotOptimize(s.data());
  }
}
BENCHMARK(BM_AppendGrowth_StdU32string)->Arg(100)->Arg(10000);

void BM_Format3_CUnicodeString(benchmark::State& state) {
  Zent::CUnicodeString s;
  for (auto _ : state) {
    s.Format(L"%s: %d of %d", L"page", 12, 345);
    benchmark::DoNotOptimize(s.GetText());
  }
}
BENCHMARK(BM_Format3_CUnicodeString);

void BM_Format3_StdSwprintf(benchmark::State& state) {
  for (auto _ : state) {
    wchar_t buffer[256];
    std::swprintf(buffer, 256, L"%ls: %d of %d", L"page", 12, 345);
    std::wstring s(buffer);
    benchmark::DoNotOptimize(s.data());
  }
}
BENCHMARK(BM_Format3_StdSwprintf);

const wchar_t* const kList = L"alpha,beta,gamma,delta,epsilon,zeta,eta,theta,iota,kappa,lambda,mu";

void BM_SplitJoin_CUnicodeString(benchmark::State& state) {
  Zent::CUnicodeString text(kList);
  Zent::CUnicodeStringArray pieces;
  for (auto _ : state) {
    Zent::SplitStringsByDelimiter(pieces, text, L",", false);
    Zent::CUnicodeString joined = Zent::JoinStrings(pieces, L";");
    benchmark::DoNotOptimize(joined.GetText());
  }
}
BENCHMARK(BM_SplitJoin_CUnicodeString);

void BM_SplitJoin_StdWstring(benchmark::State& state) {
  std::wstring text(kList);
  std::vector<std::wstring> pieces;
  for (auto _ : state) {
    pieces.clear();
    size_t at = 0;
    for (;;) {
      size_t next = text.find(L',', at);
      size_t end = next == std::wstring::npos ? text.size() : next;
      if (end > at) pieces.push_back(text.substr(at, end - at));
      if (next == std::wstring::npos) break;
      at = next + 1;
    }
    std::wstring joined;
    for (size_t i = 0; i < pieces.size(); ++i) {
      if (i) joined += L';';
      joined += pieces[i];
    }
    benchmark::DoNotOptimize(joined.data());
  }
}
BENCHMARK(BM_SplitJoin_StdWstring);

std::vector<Zent::CUnicodeString> makeKeys(int n) {
  std::vector<Zent::CUnicodeString> keys;
  for (int i = 0; i < n; ++i) keys.push_back(Zent::CUnicodeString(L"key") + Zent::IntToString(i * 7919));
  return keys;
}

void BM_MapInsertLookup_CMap(benchmark::State& state) {
  std::vector<Zent::CUnicodeString> keys = makeKeys(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Zent::CMap<Zent::CUnicodeString, int> map(31);
    for (size_t i = 0; i < keys.size(); ++i) map.Add(keys[i], static_cast<int>(i));
    int sum = 0;
    for (const Zent::CUnicodeString& k : keys) sum += *map.Find(k);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MapInsertLookup_CMap)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

struct CStdHash {
  size_t operator()(const std::wstring& s) const { return std::hash<std::wstring>()(s); }
};

void BM_MapInsertLookup_StdUnorderedMap(benchmark::State& state) {
  std::vector<std::wstring> keys;
  for (const Zent::CUnicodeString& k : makeKeys(static_cast<int>(state.range(0)))) keys.push_back(k.GetText());
  for (auto _ : state) {
    std::unordered_map<std::wstring, int, CStdHash> map;
    for (size_t i = 0; i < keys.size(); ++i) map.emplace(keys[i], static_cast<int>(i));
    int sum = 0;
    for (const std::wstring& k : keys) sum += map.find(k)->second;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MapInsertLookup_StdUnorderedMap)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

std::vector<Zent::CUnicodeString> shuffledNames(int n) {
  std::vector<Zent::CUnicodeString> names = makeKeys(n);
  std::mt19937 random(1);
  std::shuffle(names.begin(), names.end(), random);
  return names;
}

void BM_Sort100k_QuickSort(benchmark::State& state) {
  std::vector<Zent::CUnicodeString> names = shuffledNames(100000);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Zent::CUnicodeString> work(names);
    state.ResumeTiming();
    Zent::QuickSort(work.data(), static_cast<int>(work.size()));
    benchmark::DoNotOptimize(work.data());
  }
}
BENCHMARK(BM_Sort100k_QuickSort)->Unit(benchmark::kMillisecond);

void BM_Sort100k_StdSort(benchmark::State& state) {
  std::vector<Zent::CUnicodeString> names = shuffledNames(100000);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Zent::CUnicodeString> work(names);
    state.ResumeTiming();
    std::sort(work.begin(), work.end(),
              [](const Zent::CUnicodeString& a, const Zent::CUnicodeString& b) { return a.Compare(b) < 0; });
    benchmark::DoNotOptimize(work.data());
  }
}
BENCHMARK(BM_Sort100k_StdSort)->Unit(benchmark::kMillisecond);

// One megabyte of mixed Latin, Cyrillic, CJK and emoji text.
std::string megabyteOfUtf8() {
  const char* pieces[] = {"plain ascii words ", "\xD0\xBA\xD0\xB8\xD1\x80 ", "\xE6\xBC\xA2\xE5\xAD\x97 ",
                          "\xF0\x9F\x98\x80 "};
  std::string text;
  for (int i = 0; text.size() < (1 << 20); ++i) text += pieces[i % 4];
  return text;
}

void BM_Utf8Decode1MB_ConvertUtf8ToUnicode(benchmark::State& state) {
  std::string text = megabyteOfUtf8();
  for (auto _ : state) {
    Zent::CUnicodeString out;
    Zent::ConvertUtf8ToUnicode(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), out);
    benchmark::DoNotOptimize(out.GetText());
  }
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_Utf8Decode1MB_ConvertUtf8ToUnicode)->Unit(benchmark::kMillisecond);

void BM_Utf8Decode1MB_Iconv(benchmark::State& state) {
  std::string text = megabyteOfUtf8();
  iconv_t cd = iconv_open("UTF-32LE", "UTF-8");
  std::vector<char> out(text.size() * 4 + 16);
  for (auto _ : state) {
    char* in = &text[0];
    size_t inLeft = text.size();
    char* o = out.data();
    size_t outLeft = out.size();
    iconv(cd, &in, &inLeft, &o, &outLeft);
    benchmark::DoNotOptimize(out.data());
  }
  iconv_close(cd);
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_Utf8Decode1MB_Iconv)->Unit(benchmark::kMillisecond);

}  // namespace
