// Spelling suggestions for two sets of misspelled English words: 10,000
// made by tools/suggestcheck/misspell.py from Debian's wamerican list with a
// fixed seed (one edit each: a letter dropped, inserted, swapped with its
// neighbour or replaced), and misspellings seen in real text, from
// codespell's list (tools/suggestcheck/typos.py). Of each set only the words
// whose intended word both hunspell and aspell know, and whose typed word
// neither knows, are asked. Our processor runs over an English model and
// dictionary written by the project's own writers from wamerican
// (tools/suggestcheck/english.py through the fixture kit's minimorph, with
// confidence classes from the SUBTLEX-US word frequencies), and over the
// model the build converts from hunspell-en-us (tools/hunspellmorph, the
// same dictionary hunspell reads, its frequency tables from SUBTLEX-US
// too), beside hunspell
// (en_US of hunspell-en-us) and aspell (en_US of aspell-en, normal
// suggestion mode), each asked for the words in turn in one run. Counters:
// how often the intended word is among the first 20 suggestions (the
// translator's count), the first 5 and the first, the first also over the
// one-edit misspellings alone; per-word latency percentiles. A word not
// proposed at all counts in none of them. One pass over a set is one run
// (hunspell takes minutes), whatever repetitions the command line asks for.
#include <aspell.h>
#include <benchmark/benchmark.h>
#include <hunspell/hunspell.hxx>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "LanguageDictionaries.h"
#include "MiniMorph.h"
#include "MorphoLanguages.h"
#include "TempFolder.h"
#include "ZentString.h"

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

std::vector<Misspelling> parse(const std::string& text) {
  std::vector<Misspelling> m;
  size_t at = 0;
  while (at < text.size()) {
    size_t tab = text.find('\t', at), end = text.find('\n', at);
    m.push_back({text.substr(at, tab - at), text.substr(tab + 1, end - tab - 1)});
    at = end + 1;
  }
  return m;
}

Hunspell& hunspell() {
  static Hunspell h("/usr/share/hunspell/en_US.aff", "/usr/share/hunspell/en_US.dic");
  return h;
}

AspellSpeller* aspell() {
  static AspellSpeller* speller = [] {
    AspellConfig* config = new_aspell_config();
    aspell_config_replace(config, "lang", "en_US");
    aspell_config_replace(config, "sug-mode", "normal");
    AspellCanHaveError* made = new_aspell_speller(config);
    delete_aspell_config(config);
    if (aspell_error_number(made) != 0) {
      std::fprintf(stderr, "aspell: %s\n", aspell_error_message(made));
      abort();
    }
    return to_aspell_speller(made);
  }();
  return speller;
}

bool peersKnow(const std::string& word) {
  return hunspell().spell(word) && aspell_speller_check(aspell(), word.c_str(), static_cast<int>(word.size())) == 1;
}

bool peersMiss(const std::string& word) {
  return !hunspell().spell(word) && aspell_speller_check(aspell(), word.c_str(), static_cast<int>(word.size())) == 0;
}

// Only misspellings of words both peers know and neither accepts as typed.
std::vector<Misspelling> bothPeersKnow(const std::vector<Misspelling>& all) {
  std::vector<Misspelling> kept;
  for (const Misspelling& m : all)
    if (peersKnow(m.intended) && peersMiss(m.typed)) kept.push_back(m);
  return kept;
}

enum Set { Synthetic, Real };

const std::vector<Misspelling>& misspellings(Set set) {
  static std::vector<Misspelling> synthetic = bothPeersKnow(parse(run("misspell.py")));
  static std::vector<Misspelling> real = bothPeersKnow(parse(run("typos.py")));
  return set == Synthetic ? synthetic : real;
}

// One substitution, insertion, deletion or swap of neighbours.
bool oneEdit(const std::string& a, const std::string& b) {
  size_t n = a.size(), m = b.size();
  if (n + 1 < m || m + 1 < n) return false;
  size_t i = 0;
  while (i < n && i < m && a[i] == b[i]) ++i;
  if (n == m) {
    if (i == n) return false;
    if (a.compare(i + 1, std::string::npos, b, i + 1, std::string::npos) == 0) return true;
    return i + 1 < n && a[i] == b[i + 1] && a[i + 1] == b[i] && a.compare(i + 2, std::string::npos, b, i + 2) == 0;
  }
  return n > m ? a.compare(i + 1, std::string::npos, b, i) == 0 : b.compare(i + 1, std::string::npos, a, i) == 0;
}

Morphology::CLanguageDictionaries& processor() {
  static ZentTest::TempFolder folder;
  static Zent::CPtr<Morphology::CLanguageDictionaries> p = [] {
    Morphology::InitMorphoLanguages();
    MorphTest::WriteMiniMorph(MorphTest::MiniMorph(run("english.py")), folder.Path(), "English");
    Zent::CPtr<Morphology::CLanguageDictionaries> made(new Morphology::CLanguageDictionaries(
        folder.Wide("English.zmm"), folder.Wide("English.zmd"), Zent::CUnicodeString(),
        Morphology::AutomaticDictionaryType, false, 1033));
    made->load();
    return made;
  }();
  return *p;
}

// The English model converted from en_US at build time; null when it was
// not built.
Morphology::CLanguageDictionaries* converted() {
  static Zent::CPtr<Morphology::CLanguageDictionaries> p = []() -> Zent::CPtr<Morphology::CLanguageDictionaries> {
    const std::string folder = std::string(ZENT_MODELS_DIR) + "/en/";
    if (!std::ifstream(folder + "English.zmm") || !std::ifstream(folder + "English.zmd")) return {};
    Morphology::InitMorphoLanguages();
    Zent::CPtr<Morphology::CLanguageDictionaries> made(new Morphology::CLanguageDictionaries(
        Zent::Utf8ToUnicode((folder + "English.zmm").c_str()), Zent::Utf8ToUnicode((folder + "English.zmd").c_str()),
        Zent::CUnicodeString(), Morphology::AutomaticDictionaryType, false, 1033));
    made->load();
    return made;
  }();
  return p.Get();
}

std::wstring wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// Asks for every word in turn; counts where the intended word stands.
void measure(benchmark::State& state, const char* program, Set set,
             const std::function<std::vector<std::string>(const std::string&)>& suggest) {
  const std::vector<Misspelling>& words = misspellings(set);
  std::unique_ptr<std::ofstream> answers;
  if (const char* path = std::getenv("ZENT_SUGGEST_ANSWERS")) answers.reset(new std::ofstream(path, std::ios::app));
  std::vector<double> micros;
  size_t first = 0, five = 0, twenty = 0, proposals = 0, single = 0, singleFirst = 0;
  for (auto _ : state) {
    micros.clear();
    first = five = twenty = proposals = single = singleFirst = 0;
    for (const Misspelling& m : words) {
      auto start = std::chrono::steady_clock::now();
      std::vector<std::string> list = suggest(m.typed);
      micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
      proposals += list.size();
      if (answers) {
        *answers << program << (set == Synthetic ? "/Synthetic" : "/Real") << '\t' << m.typed;
        for (const std::string& s : list) *answers << '\t' << s;
        *answers << '\n';
      }
      // A word not proposed is a miss, however short the list.
      auto found = std::find(list.begin(), list.end(), m.intended);
      const bool missing = found == list.end();
      const size_t at = missing ? 0 : static_cast<size_t>(found - list.begin());
      if ((missing || at > 0) && std::getenv("ZENT_SUGGEST_MISSES")) {
        // The words not proposed first, with what was, for a look at why.
        std::string line = m.typed + " -> " + m.intended + (missing ? " (missing):" : " (at " + std::to_string(at + 1) + "):");
        for (size_t k = 0; k < list.size() && k < 3; ++k) line += " " + list[k];
        std::fprintf(stderr, "%s\n", line.c_str());
      }
      first += !missing && at < 1;
      five += !missing && at < 5;
      twenty += !missing && at < 20;
      if (oneEdit(m.typed, m.intended)) {
        ++single;
        singleFirst += !missing && at < 1;
      }
    }
  }
  std::sort(micros.begin(), micros.end());
  double n = static_cast<double>(words.size());
  state.counters["words"] = n;
  state.counters["found in 20 %"] = 100.0 * twenty / n;
  state.counters["found in 5 %"] = 100.0 * five / n;
  state.counters["first %"] = 100.0 * first / n;
  state.counters["one-edit words"] = static_cast<double>(single);
  state.counters["one-edit first %"] = single ? 100.0 * singleFirst / single : 0.0;
  state.counters["proposals/word"] = proposals / n;
  state.counters["p50 us"] = micros[micros.size() / 2];
  state.counters["p95 us"] = micros[micros.size() * 95 / 100];
  state.counters["p99 us"] = micros[micros.size() * 99 / 100];
}

void suggestWith(benchmark::State& state, const char* program, Set set, Morphology::CLanguageDictionaries& p) {
  measure(state, program, set, [&](const std::string& word) {
    Morphology::CStringArray texts;
    p.Suggest(wide(word).c_str(), 0, 20, texts, 0);
    std::vector<std::string> list;
    for (int i = 0; i < texts.GetSize(); ++i)
      list.push_back(std::string(texts[i].GetText(), texts[i].GetText() + texts[i].GetLength()));
    return list;
  });
}

void BM_SuggestEngine(benchmark::State& state, Set set) { suggestWith(state, "engine", set, processor()); }

void BM_SuggestConverted(benchmark::State& state, Set set) {
  Morphology::CLanguageDictionaries* p = converted();
  if (!p) {
    state.SkipWithError("no English model converted from en_US (the model_en target)");
    return;
  }
  suggestWith(state, "converted", set, *p);
}

void BM_SuggestHunspell(benchmark::State& state, Set set) {
  measure(state, "hunspell", set, [&](const std::string& word) { return hunspell().suggest(word); });
}

void BM_SuggestAspell(benchmark::State& state, Set set) {
  AspellSpeller* speller = aspell();
  measure(state, "aspell", set, [&](const std::string& word) {
    std::vector<std::string> list;
    const AspellWordList* words = aspell_speller_suggest(speller, word.c_str(), static_cast<int>(word.size()));
    AspellStringEnumeration* e = aspell_word_list_elements(words);
    while (const char* w = aspell_string_enumeration_next(e)) list.push_back(w);
    delete_aspell_string_enumeration(e);
    return list;
  });
}

#define SUGGEST_BENCHMARK(function, set) \
  BENCHMARK_CAPTURE(function, set, set)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond)
SUGGEST_BENCHMARK(BM_SuggestEngine, Synthetic);
SUGGEST_BENCHMARK(BM_SuggestConverted, Synthetic);
SUGGEST_BENCHMARK(BM_SuggestHunspell, Synthetic);
SUGGEST_BENCHMARK(BM_SuggestAspell, Synthetic);
SUGGEST_BENCHMARK(BM_SuggestEngine, Real);
SUGGEST_BENCHMARK(BM_SuggestConverted, Real);
SUGGEST_BENCHMARK(BM_SuggestHunspell, Real);
SUGGEST_BENCHMARK(BM_SuggestAspell, Real);

}  // namespace
