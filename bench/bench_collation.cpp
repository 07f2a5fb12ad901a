// Collation speed: CAscendingCmp::Compare calls and a sort of 100,000 words,
// beside ICU's ucol_strcoll and glibc's wcscoll_l (with a matching locale)
// on the same words in the same run.
// Anchors' work: ICU compares std::u16string pairs with ucol_strcoll at
// tertiary strength (collator opened once, traditional sort for Spanish);
// glibc compares std::wstring pairs with wcscoll_l. The sorts are std::sort
// with each side's comparator over a copy of the same words in each side's
// own string type (ours Zent::CUnicodeString); the copy is made and freed
// outside the timing on every side, so the figure is the sort alone.
#include <benchmark/benchmark.h>
#include <locale.h>
#include <unicode/ucol.h>
#include <wchar.h>

#include <algorithm>
#include <string>
#include <vector>

#include "StringsCompare.h"

namespace {

// One row per language. The row's index is the benchmark argument, and the same row feeds all
// three sides, so each one collates the same words under its own name for the language.
struct Language {
  LANGID id;
  const char* icuLocale;
  const char* posixLocale;
  // A letter's share of the draws is its number of repeats: the English pool has 36 characters and
  // three are a, so a plain draw gives a in about 3 of 36 cases.
  const wchar_t* letters;  // weighted pool the words are drawn from
  std::vector<const wchar_t*> pieces;  // digraphs and ligatures mixed in
};

// The order of the rows matters: the registrations below pass 0 to 3 as indexes into this table
// without a bounds check, so a row added, removed or moved needs the ranges and their legend
// changed too.
const Language languages[] = {
    {1033, "en_US", "en_US.UTF-8", L"aaabcdeeefghiiijklmnooopqrstuuvwxyzé", {L"th", L"ing", L"Re"}},
    {1031, "de_DE", "de_DE.UTF-8", L"aabcdeeefghiijklmnoopqrsstuuvwxyzäöüß", {L"ue", L"sch", L"Ae"}},
    {1029, "cs_CZ", "cs_CZ.UTF-8", L"aabcčdeěfghiíjklmnoprřsštuůvyýzž", {L"ch", L"Ch", L"ou"}},
    {1034, "es_ES@collation=traditional", "es_ES.UTF-8", L"aabcdeefghiijlmnñoopqrstuuvyzá", {L"ll", L"ch", L"Ll"}},
};

// A linear congruential generator whose unsigned overflow simply wraps. The low 8 bits of the
// state are dropped because with a power-of-two modulus they repeat after very short periods; the
// result lies in 0 to 0xFFFFFF.
unsigned nextRandom(unsigned& seed) {
  seed = seed * 1103515245u + 12345u;
  return (seed >> 8) & 0xFFFFFF;
}

// Meant for function-local statics, so the initialisation runs on the first pass through the
// declaration. Each function that declares one has its own, so InitStringsCompare can run up to
// three times in a process.
struct Started {
  Started() { InitStringsCompare(); }
};

std::vector<std::wstring> makeWords(const Language& language, size_t count) {
  static Started started;  // MakeUpper needs the tables, whichever side runs first
  // The seed is fixed, so a language and count give the same words on every call. This is what
  // lets the sides be compared although each benchmark builds its own list.
  unsigned seed = 12345;
  size_t pool = wcslen(language.letters);
  std::vector<std::wstring> words;
  words.reserve(count);
  while (words.size() < count) {
    std::wstring w;
    // The target is 3 to 11 characters, but a piece is appended whole and can overshoot it: a word
    // at 10 of 11 that draws "ing" ends with 13.
    size_t length = 3 + nextRandom(seed) % 9;
    while (w.size() < length) {
      unsigned r = nextRandom(seed);
      // About one draw in eleven adds a digraph or ligature. The same r then picks which one: r =
      // 22 is divisible by 11, and 22 % 3 = 1 selects "ing" for English.
      if (r % 11 == 0)
        w += language.pieces[r % language.pieces.size()];
      else
        w += language.letters[r % pool];
    }
    // About one word in seven is given a capital, so that case differences reach the comparators.
    // The uppercase rule is that of the row's language.
    if (nextRandom(seed) % 7 == 0) w[0] = static_cast<wchar_t>(MakeUpper(w[0], language.id));
    words.push_back(w);
  }
  return words;
}

std::vector<Zent::CUnicodeString> engineWords(const std::vector<std::wstring>& words) {
  std::vector<Zent::CUnicodeString> out;
  for (const std::wstring& w : words) out.push_back(Zent::CUnicodeString(w.c_str()));
  return out;
}

std::vector<std::u16string> utf16Words(const std::vector<std::wstring>& words) {
  std::vector<std::u16string> out;
  for (const std::wstring& w : words) {
    std::u16string s;
    for (wchar_t c : w) s.push_back(static_cast<char16_t>(c));  // all in the BMP
    out.push_back(s);
  }
  return out;
}

// Each comparison takes two neighbouring words, 2i and 2i + 1, so the lists hold 8,192 words and
// no word is used in two pairs.
const size_t pairCount = 4096;
const size_t sortCount = 100000;

void engineCompare(benchmark::State& state, int which) {
  static Started started;
  const Language& language = languages[which];
  std::vector<Zent::CUnicodeString> words = engineWords(makeWords(language, pairCount * 2));
  CAscendingCmp cmp(language.id);
  for (auto _ : state)
    for (size_t i = 0; i < pairCount; ++i) benchmark::DoNotOptimize(cmp.Compare(words[2 * i], words[2 * i + 1]));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * pairCount);
}

// Returns null when ICU reports an error; otherwise the caller owns the collator and must close
// it. Warnings are not failures to U_FAILURE, so they do not stop the run.
UCollator* openCollator(const Language& language) {
  UErrorCode status = U_ZERO_ERROR;
  UCollator* collator = ucol_open(language.icuLocale, &status);
  if (U_FAILURE(status)) return 0;
  ucol_setStrength(collator, UCOL_TERTIARY);
  return collator;
}

void icuCompare(benchmark::State& state, int which) {
  const Language& language = languages[which];
  std::vector<std::u16string> words = utf16Words(makeWords(language, pairCount * 2));
  UCollator* collator = openCollator(language);
  // Leaving here is only right before the timing loop has begun; there is no collator to close
  // yet.
  if (!collator) {
    state.SkipWithError("no ICU collator");
    return;
  }
  for (auto _ : state)
    for (size_t i = 0; i < pairCount; ++i) {
      const std::u16string& a = words[2 * i];
      const std::u16string& b = words[2 * i + 1];
      // The lengths are passed explicitly, so ICU does not have to search for a terminator.
      benchmark::DoNotOptimize(ucol_strcoll(collator, reinterpret_cast<const UChar*>(a.data()), a.size(),
                                            reinterpret_cast<const UChar*>(b.data()), b.size()));
    }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * pairCount);
  ucol_close(collator);
}

void glibcCompare(benchmark::State& state, int which) {
  const Language& language = languages[which];
  std::vector<std::wstring> words = makeWords(language, pairCount * 2);
  // Only the collation category comes from the named locale; with a null base the others are those
  // of the C locale. The process's own locale is left alone, as wcscoll_l takes the handle
  // directly.
  locale_t locale = newlocale(LC_COLLATE_MASK, language.posixLocale, 0);
  if (!locale) {
    state.SkipWithError("locale not installed");
    return;
  }
  for (auto _ : state)
    for (size_t i = 0; i < pairCount; ++i)
      benchmark::DoNotOptimize(wcscoll_l(words[2 * i].c_str(), words[2 * i + 1].c_str(), locale));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * pairCount);
  freelocale(locale);
}

void engineSort(benchmark::State& state, int which) {
  static Started started;
  const Language& language = languages[which];
  std::vector<Zent::CUnicodeString> words = engineWords(makeWords(language, sortCount));
  CAscendingCmp cmp(language.id);
  for (auto _ : state) {
    state.PauseTiming();
    // std::sort works in place, so every iteration needs a fresh unsorted copy; otherwise all but
    // the first would time sorting an already sorted list.
    std::vector<Zent::CUnicodeString> copy = words;
    state.ResumeTiming();
    // The test must be strictly below zero: std::sort needs equal words to give false in both
    // directions.
    std::sort(copy.begin(), copy.end(),
              [&cmp](const Zent::CUnicodeString& a, const Zent::CUnicodeString& b) { return cmp.Compare(a, b) < 0; });
    benchmark::DoNotOptimize(copy.data());
    state.PauseTiming();
    copy.clear();  // the strings are freed outside the timing
    state.ResumeTiming();
  }
  // Items here are words sorted, not comparisons made, so the rate is not comparable with that of
  // the pair benchmarks.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * sortCount);
}

void icuSort(benchmark::State& state, int which) {
  const Language& language = languages[which];
  std::vector<std::u16string> words = utf16Words(makeWords(language, sortCount));
  UCollator* collator = openCollator(language);
  if (!collator) {
    state.SkipWithError("no ICU collator");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::u16string> copy = words;
    state.ResumeTiming();
    // The collator is captured as a plain pointer, so it has to stay open until the last iteration
    // has finished.
    std::sort(copy.begin(), copy.end(), [collator](const std::u16string& a, const std::u16string& b) {
      return ucol_strcoll(collator, reinterpret_cast<const UChar*>(a.data()), a.size(),
                          reinterpret_cast<const UChar*>(b.data()), b.size()) == UCOL_LESS;
    });
    benchmark::DoNotOptimize(copy.data());
    state.PauseTiming();
    copy.clear();  // the strings are freed outside the timing
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * sortCount);
  ucol_close(collator);
}

void glibcSort(benchmark::State& state, int which) {
  const Language& language = languages[which];
  std::vector<std::wstring> words = makeWords(language, sortCount);
  locale_t locale = newlocale(LC_COLLATE_MASK, language.posixLocale, 0);
  if (!locale) {
    state.SkipWithError("locale not installed");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::wstring> copy = words;
    state.ResumeTiming();
    // The locale handle is copied into the comparator but still refers to the one object, which is
    // therefore freed only after the loop.
    std::sort(copy.begin(), copy.end(), [locale](const std::wstring& a, const std::wstring& b) {
      return wcscoll_l(a.c_str(), b.c_str(), locale) < 0;
    });
    benchmark::DoNotOptimize(copy.data());
    state.PauseTiming();
    copy.clear();  // the strings are freed outside the timing
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * sortCount);
  freelocale(locale);
}

}  // namespace

// These wrappers turn the registered argument into a row index. Their names are what the results
// show, so BM_EngineCompare/2 is the Czech run.
void BM_EngineCompare(benchmark::State& s) { engineCompare(s, static_cast<int>(s.range(0))); }
void BM_IcuCompare(benchmark::State& s) { icuCompare(s, static_cast<int>(s.range(0))); }
void BM_GlibcCompare(benchmark::State& s) { glibcCompare(s, static_cast<int>(s.range(0))); }
// The 100k in the three sort names is plain text and has to be kept in step with sortCount.
void BM_EngineSort100k(benchmark::State& s) { engineSort(s, static_cast<int>(s.range(0))); }
void BM_IcuSort100k(benchmark::State& s) { icuSort(s, static_cast<int>(s.range(0))); }
void BM_GlibcSort100k(benchmark::State& s) { glibcSort(s, static_cast<int>(s.range(0))); }

// Arguments: 0 English, 1 German, 2 Czech, 3 traditional Spanish.
BENCHMARK(BM_EngineCompare)->DenseRange(0, 3);
// DenseRange includes both ends, giving four runs, one for each row.
BENCHMARK(BM_IcuCompare)->DenseRange(0, 3);
BENCHMARK(BM_GlibcCompare)->DenseRange(0, 3);
// The unit changes only how times are displayed, not how they are measured.
BENCHMARK(BM_EngineSort100k)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IcuSort100k)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlibcSort100k)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
