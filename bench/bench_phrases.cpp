// Phrase search of typed texts of 1, 3, 6 and 12 words over the toy lexicon
// with a grammar of agreeing noun phrases (children on either side, nested),
// beside hunspell's stemmer on the same words, the per-word morphology a
// search needs at the least. Counters: phrases found, cores made, bytes the
// finder's arena handed out, and the words in the process-wide pool.
// ZENT_PHRASE_ANSWERS=<file> writes every phrase found in texts of 1 to 12
// words starting at each of the six words, so that two builds' finders can
// be compared text by text.
#include <benchmark/benchmark.h>
#include <hunspell/hunspell.hxx>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "MorphoLanguages.h"
#include "PhraseFixture.h"
#include "TavimoPhraseFinder.h"

namespace {

const char* const kAffix = "/usr/share/hunspell/en_US.aff";
const char* const kWords = "/usr/share/hunspell/en_US.dic";
const char* const kText[] = {"cats", "dogs", "zebra", "cat", "zebras", "dog"};

struct Setup {
  Setup() {
    MorphTest::PhraseNodeLayout node = MorphTest::NounNode(0, 2, false, MorphTest::NounChild(0));
    node.embedded = true;
    MorphTest::UsePhraseGrammar(lexicon, {node});
    processor = lexicon.Load();
    forms.reset(new MorphTest::AnalysedFormsGuard(processor));
  }
  MorphTest::Lexicon lexicon;
  Morphology::CLanguageDictionaries* processor;
  std::unique_ptr<MorphTest::AnalysedFormsGuard> forms;
};

Setup& setup() {
  static Setup s;
  return s;
}

std::string textOf(int words) {
  std::string text;
  for (int i = 0; i < words; ++i) text += std::string(i ? " " : "") + kText[i % 6];
  return text;
}

void writeAnswers(const char* path) {
  Setup& s = setup();
  std::ofstream answers(path);
  for (int start = 0; start < 6; ++start) {
    for (int words = 1; words <= 12; ++words) {
      std::string narrow;
      for (int i = 0; i < words; ++i) narrow += std::string(i ? " " : "") + kText[(start + i) % 6];
      std::wstring text(narrow.begin(), narrow.end());
      Morphology::CStringArray phrases;
      Morphology::CPhraseFinder finder{Zent::CPtr<Morphology::CLanguageDictionaries>(s.processor)};
      finder.Find(text.c_str(), phrases);
      answers << narrow << '\t' << phrases.GetSize();
      for (int p = 0; p < phrases.GetSize(); ++p) {
        const wchar_t* phrase = phrases[p];
        answers << '\t';
        for (; *phrase; ++phrase) answers << (*phrase < 128 ? static_cast<char>(*phrase) : '?');
      }
      answers << '\n';
    }
  }
}

void BM_FindPhrases(benchmark::State& state) {
  Setup& s = setup();
  static bool written = false;
  if (const char* path = std::getenv("ZENT_PHRASE_ANSWERS")) {
    if (!written) writeAnswers(path);
    written = true;
  }
  std::string narrow = textOf(static_cast<int>(state.range(0)));
  std::wstring text(narrow.begin(), narrow.end());
  Morphology::CStringArray phrases;
  int cores = 0, arena = 0;
  for (auto _ : state) {
    Morphology::CPhraseFinder finder{Zent::CPtr<Morphology::CLanguageDictionaries>(s.processor)};
    finder.Find(text.c_str(), phrases);
    cores = finder.GetCoreCount();
    arena = finder.GetArenaTotal();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["phrases"] = phrases.GetSize();
  state.counters["cores"] = cores;
  state.counters["arena_bytes"] = arena;
  state.counters["pool_words"] = Morphology::GetPhraseWordPoolCount();
}
BENCHMARK(BM_FindPhrases)->Arg(1)->Arg(3)->Arg(6)->Arg(12);

void BM_HunspellStem(benchmark::State& state) {
  if (access(kWords, R_OK) != 0) {
    state.SkipWithError("hunspell-en-us is not installed");
    return;
  }
  Hunspell hunspell(kAffix, kWords);
  std::vector<std::string> words;
  for (int i = 0; i < state.range(0); ++i) words.push_back(kText[i % 6]);
  for (auto _ : state) {
    for (const std::string& w : words) benchmark::DoNotOptimize(hunspell.stem(w));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HunspellStem)->Arg(1)->Arg(3)->Arg(6)->Arg(12);

}  // namespace
