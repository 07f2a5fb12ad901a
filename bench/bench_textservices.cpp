// Text services beside plain loops: word language detection (which builds
// its two difference sets on every call), normalising a search text,
// splitting into words and runs, and the transcription conversion.
#include <benchmark/benchmark.h>

#include <cwctype>
#include <string>

#include "TranscriptionMap.h"
#include "Utils.h"
#include "WordSplitting.h"

namespace {

// Times each text service on small inputs built before the loop, so only the service and its
// per-pass objects are measured. Benchmarks that call the services first go through started(),
// which runs InitLanguageNames() once per process. The sized benchmarks report items as words,
// which makes the 10-word and 200-word runs comparable.
struct CStarted {
  CStarted() { InitLanguageNames(); }
};

void started() { static CStarted once; }

// Every third piece, from the first, is a quoted word and the rest are bracketed ones with blanks
// and a tab: 10 words give 4 quoted and 6 bracketed.
Zent::CUnicodeString sentence(int words) {
  Zent::CUnicodeString text;
  for (int i = 0; i < words; ++i) text += i % 3 ? L"  (word), \t" : L"\x00ABslovo\x00BB ";
  return text;
}

void BM_DetectWordLanguage(benchmark::State& state) {
  started();
  Zent::CUnicodeString word = L"\x0436\x0443\x043A\x043E\x0432";
  for (auto _ : state) benchmark::DoNotOptimize(DetectWordLanguage(word, 1033, 1049, false));
}
BENCHMARK(BM_DetectWordLanguage);

void BM_DetectWordLanguageSameLanguage(benchmark::State& state) {
  started();
  Zent::CUnicodeString word = L"beetles";
  for (auto _ : state) benchmark::DoNotOptimize(DetectWordLanguage(word, 1033, 1033, false));
}
BENCHMARK(BM_DetectWordLanguageSameLanguage);

void BM_NormalizeText(benchmark::State& state) {
  started();
  Zent::CUnicodeString text = sentence(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // NormalizeText changes its argument, so each pass needs a fresh copy, whose cost is timed
    // too.
    Zent::CUnicodeString copy = text;
    NormalizeText(copy);
    benchmark::DoNotOptimize(copy.GetLength());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NormalizeText)->Arg(10)->Arg(200);

// A reference: collapsing blanks in a std::wstring with iswspace.
void BM_CollapseBlanksStdWstring(benchmark::State& state) {
  Zent::CUnicodeString source = sentence(static_cast<int>(state.range(0)));
  std::wstring text(source.GetText(), source.GetLength());
  for (auto _ : state) {
    std::wstring out;
    // Starting as if after a blank drops leading blanks. Each later run keeps its first blank,
    // even at the end: "  a \t b " becomes "a b ".
    bool blank = true;
    for (wchar_t c : text) {
      if (std::iswspace(c)) {
        if (!blank) out += c;
        blank = true;
      } else {
        out += c;
        blank = false;
      }
    }
    benchmark::DoNotOptimize(out.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CollapseBlanksStdWstring)->Arg(10)->Arg(200);

void BM_SplitTextToWordsAndDelimiters(benchmark::State& state) {
  started();
  Zent::CUnicodeString text = sentence(static_cast<int>(state.range(0)));
  // The blank is added so that it separates words as well.
  Zent::CUnicodeString delimiters = GetWordDelimiters() + L" ";
  for (auto _ : state) {
    Zent::CUnicodeStringArray words, runs;
    SplitTextToWordsAndDelimiters(text, delimiters, words, runs);
    benchmark::DoNotOptimize(words.GetSize());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SplitTextToWordsAndDelimiters)->Arg(10)->Arg(200);

void BM_ConvertTranscription(benchmark::State& state) {
  Zent::CUnicodeString text;
  // Six characters a round, 300 in all.
  for (int i = 0; i < 50; ++i) text += L"\x040F\x00B5:\x0405\x00B7 ";
  for (auto _ : state) benchmark::DoNotOptimize(ConvertTranscription(text).GetLength());
  state.SetBytesProcessed(state.iterations() * text.GetLength() * sizeof(wchar_t));
}
BENCHMARK(BM_ConvertTranscription);

}  // namespace
