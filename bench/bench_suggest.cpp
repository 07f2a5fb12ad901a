// Spelling suggestions for 10,000 misspelled English words (one edit each:
// a letter dropped, inserted, swapped with its neighbour or replaced), made
// by tools/suggestcheck/misspell.py from Debian's wamerican list with a fixed
// seed: our processor over an English model and dictionary written by the
// project's own writers from the same list (tools/suggestcheck/english.py
// through the fixture kit's minimorph), beside hunspell (en_US of
// hunspell-en-us) and aspell (en_US of aspell-en, normal suggestion mode),
// each asked for the words in turn in one run. Counters: how often the
// intended word is among the first 20 suggestions (the translator's count),
// the first 5 and the first; per-word latency percentiles. One pass over the
// 10,000 words is one run (hunspell takes minutes), whatever repetitions the
// command line asks for.
#include <aspell.h>
#include <benchmark/benchmark.h>
#include <hunspell/hunspell.hxx>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "LanguageDictionaries.h"
#include "MiniMorph.h"
#include "MorphoLanguages.h"
#include "TempFolder.h"
#include "WordFormsServices.h"

namespace {

std::string run(const std::string& script) {
  std::string command = "python3 -B '" + ZentBench::SourcePath("tools/suggestcheck/" + script) + "'";
  FILE* p = popen(command.c_str(), "r");
  if (!p) abort();
  std::string out;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  if (pclose(p) != 0) abort();
  return out;
}

struct Misspelling {
  std::string typed, intended;
};

const std::vector<Misspelling>& misspellings() {
  static std::vector<Misspelling> list = [] {
    std::vector<Misspelling> m;
    std::string text = run("misspell.py");
    size_t at = 0;
    while (at < text.size()) {
      size_t tab = text.find('\t', at), end = text.find('\n', at);
      m.push_back({text.substr(at, tab - at), text.substr(tab + 1, end - tab - 1)});
      at = end + 1;
    }
    return m;
  }();
  return list;
}

Morphology::CLanguageDictionaries& processor() {
  static ZentTest::TempFolder folder;
  static Zent::CPtr<Morphology::CLanguageDictionaries> p = [] {
    Morphology::InitMorphoLanguages();
    Morphology::SetWordServices(&Morphology::WordFormsServices());
    MorphTest::WriteMiniMorph(MorphTest::MiniMorph(run("english.py")), folder.Path(), "English");
    Zent::CPtr<Morphology::CLanguageDictionaries> made(new Morphology::CLanguageDictionaries(
        folder.Wide("English.zmm"), folder.Wide("English.zmd"), Zent::CUnicodeString(),
        Morphology::AutomaticDictionaryType, false, 1033));
    made->load();
    return made;
  }();
  return *p;
}

std::wstring wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// Asks for every word in turn; counts where the intended word stands.
void measure(benchmark::State& state, const std::function<std::vector<std::string>(const std::string&)>& suggest) {
  const std::vector<Misspelling>& words = misspellings();
  std::vector<double> micros;
  size_t first = 0, five = 0, twenty = 0, proposals = 0;
  for (auto _ : state) {
    micros.clear();
    first = five = twenty = proposals = 0;
    for (const Misspelling& m : words) {
      auto start = std::chrono::steady_clock::now();
      std::vector<std::string> list = suggest(m.typed);
      micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
      proposals += list.size();
      size_t at = std::find(list.begin(), list.end(), m.intended) - list.begin();
      first += at < 1;
      five += at < 5;
      twenty += at < 20;
    }
  }
  std::sort(micros.begin(), micros.end());
  double n = static_cast<double>(words.size());
  state.counters["words"] = n;
  state.counters["found in 20 %"] = 100.0 * twenty / n;
  state.counters["found in 5 %"] = 100.0 * five / n;
  state.counters["first %"] = 100.0 * first / n;
  state.counters["proposals/word"] = proposals / n;
  state.counters["p50 us"] = micros[micros.size() / 2];
  state.counters["p95 us"] = micros[micros.size() * 95 / 100];
  state.counters["p99 us"] = micros[micros.size() * 99 / 100];
}

void BM_SuggestEngine(benchmark::State& state) {
  Morphology::CLanguageDictionaries& p = processor();
  measure(state, [&](const std::string& word) {
    Morphology::CStringArray texts;
    p.Suggest(wide(word).c_str(), 0, 20, texts, 0);
    std::vector<std::string> list;
    for (int i = 0; i < texts.GetSize(); ++i)
      list.push_back(std::string(texts[i].GetText(), texts[i].GetText() + texts[i].GetLength()));
    return list;
  });
}
BENCHMARK(BM_SuggestEngine)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

void BM_SuggestHunspell(benchmark::State& state) {
  Hunspell hunspell("/usr/share/hunspell/en_US.aff", "/usr/share/hunspell/en_US.dic");
  measure(state, [&](const std::string& word) { return hunspell.suggest(word); });
}
BENCHMARK(BM_SuggestHunspell)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

void BM_SuggestAspell(benchmark::State& state) {
  AspellConfig* config = new_aspell_config();
  aspell_config_replace(config, "lang", "en_US");
  aspell_config_replace(config, "sug-mode", "normal");
  AspellCanHaveError* made = new_aspell_speller(config);
  delete_aspell_config(config);
  if (aspell_error_number(made) != 0) {
    state.SkipWithError(aspell_error_message(made));
    delete_aspell_can_have_error(made);
    return;
  }
  AspellSpeller* speller = to_aspell_speller(made);
  measure(state, [&](const std::string& word) {
    std::vector<std::string> list;
    const AspellWordList* words = aspell_speller_suggest(speller, word.c_str(), static_cast<int>(word.size()));
    AspellStringEnumeration* e = aspell_word_list_elements(words);
    while (const char* w = aspell_string_enumeration_next(e)) list.push_back(w);
    delete_aspell_string_enumeration(e);
    return list;
  });
  delete_aspell_speller(speller);
}
BENCHMARK(BM_SuggestAspell)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

}  // namespace
