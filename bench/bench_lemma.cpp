// Lemmatisation of inflected English words against hunspell's stemmer on
// the same 10,000 words: the toy lexicon's verb and noun paradigms carry
// stems of en_US.dic whose hunspell suffixes only append (-s, -ed, -ing),
// so both know the same words. The agreement counter is the share of words
// whose hunspell stems include the lexeme's normal form.
//
// Then the models converted from hunspell's own dictionaries (English,
// German, Russian; tools/hunspellmorph at build time): every form the
// dictionary's affixes make, lemmatised here and stemmed by hunspell, the
// agreement by kind of rule, and the load of each side; the compile of the
// English model beside hunspell's load of the same dictionary.
#include <benchmark/benchmark.h>
#include <hunspell/hunspell.hxx>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "ErrorBoundary.h"
#include "LanguageDictionaries.h"
#include "LexiconFixture.h"
#include "Lemmatization.h"
#include "MorphoLanguages.h"
#include "MorphoSession.h"
#include "ZentString.h"

namespace {

const char* const kAffix = "/usr/share/hunspell/en_US.aff";
const char* const kWords = "/usr/share/hunspell/en_US.dic";

struct Corpus {
  std::vector<std::string> words;  // the inflected forms, in order
  std::vector<std::u16string> verbs, nouns;
};

bool plainEnding(const std::string& w) {
  char last = w.back();
  return std::string("eyshxzc").find(last) == std::string::npos;
}

// Verbs (flags D, G and S) and nouns (S only) of lower-case letters whose
// suffixes append, up to 10,000 forms.
bool readCorpus(Corpus& corpus) {
  std::ifstream in(kWords);
  if (!in) return false;
  std::string line;
  std::getline(in, line);  // the count
  while (std::getline(in, line) && corpus.words.size() < 10000) {
    size_t slash = line.find('/');
    if (slash == std::string::npos) continue;
    std::string word = line.substr(0, slash), flags = line.substr(slash + 1);
    if (word.size() < 3 || !plainEnding(word)) continue;
    bool letters = true;
    for (char c : word) letters = letters && c >= 'a' && c <= 'z';
    if (!letters) continue;
    bool d = flags.find('D') != std::string::npos, g = flags.find('G') != std::string::npos,
         s = flags.find('S') != std::string::npos;
    std::u16string wide(word.begin(), word.end());
    if (d && g && s) {
      corpus.verbs.push_back(wide);
      for (const char* ending : {"", "ed", "ing", "s"}) corpus.words.push_back(word + ending);
    } else if (s && !d && !g) {
      corpus.nouns.push_back(wide);
      for (const char* ending : {"", "s"}) corpus.words.push_back(word + ending);
    }
  }
  return !corpus.words.empty();
}

struct Setup {
  Setup() {
    ready = readCorpus(corpus);
    if (!ready) return;
    Morphology::InitMorphoLanguages();
    std::vector<MorphTest::LexiconStem>& core = lexicon.Part(Morphology::DT_Core1);
    core.clear();
    for (const auto& v : corpus.verbs) core.push_back({v, MorphTest::LG1, MorphTest::LPV});
    for (const auto& n : corpus.nouns) core.push_back({n, MorphTest::LG0, MorphTest::LPN});
    lexicon.Part(Morphology::DT_Periphery).clear();
    processor = lexicon.Load();
    for (const std::string& w : corpus.words) wide.push_back(Morphology::CWideWord(std::wstring(w.begin(), w.end()).c_str()));
  }
  Corpus corpus;
  bool ready = false;
  MorphTest::Lexicon lexicon;
  Morphology::CLanguageDictionaries* processor = 0;
  std::vector<Morphology::CWideWord> wide;
};

Setup& setup() {
  static Setup s;
  return s;
}

void BM_LemmatizeWords(benchmark::State& state) {
  Setup& s = setup();
  if (!s.ready) {
    state.SkipWithError("hunspell-en-us is not installed");
    return;
  }
  Morphology::CLexemeArray lexemes;
  for (auto _ : state) {
    for (const Morphology::CWideWord& w : s.wide) {
      Morphology::CLemmatization(s.processor, Morphology::LF_CheckCase).Lemmatize(w, lexemes);
      for (int i = 0; i < lexemes.GetSize(); ++i) benchmark::DoNotOptimize(lexemes[i]->GetPrimaryFormText(0));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s.wide.size()));
}
BENCHMARK(BM_LemmatizeWords);

void BM_HunspellStem(benchmark::State& state) {
  Setup& s = setup();
  if (!s.ready) {
    state.SkipWithError("hunspell-en-us is not installed");
    return;
  }
  Hunspell hunspell(kAffix, kWords);
  // Agreement: hunspell's stems hold the lexeme's normal form.
  size_t agreeing = 0;
  Morphology::CLexemeArray lexemes;
  for (size_t i = 0; i < s.corpus.words.size(); ++i) {
    std::vector<std::string> stems = hunspell.stem(s.corpus.words[i]);
    Morphology::CLemmatization(s.processor, Morphology::LF_CheckCase).Lemmatize(s.wide[i], lexemes);
    bool agrees = lexemes.GetSize() > 0;
    for (int k = 0; k < lexemes.GetSize() && agrees; ++k) {
      Zent::CUnicodeString lemma = lexemes[k]->GetPrimaryFormText(0);
      std::string narrow(lemma.GetText(), lemma.GetText() + lemma.GetLength());
      bool found = false;
      for (const std::string& stem : stems) found = found || stem == narrow;
      agrees = found;
    }
    if (agrees) ++agreeing;
  }
  for (auto _ : state) {
    for (const std::string& w : s.corpus.words) benchmark::DoNotOptimize(hunspell.stem(w));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s.corpus.words.size()));
  state.counters["agreement"] = static_cast<double>(agreeing) / static_cast<double>(s.corpus.words.size());
}
BENCHMARK(BM_HunspellStem);

// The converted models.

struct Language {
  const char* code;        // folder under the models
  const char* dictionary;  // hunspell's name
  const char* base;        // the model's file names
  LANGID id;
};
const Language kLanguages[] = {
    {"en", "en_US", "English", 1033}, {"de", "de_DE", "German", 1031}, {"ru", "ru_RU", "Russian", 1049}};

std::string hunspellPath(const Language& l, const char* suffix) {
  return std::string("/usr/share/hunspell/") + l.dictionary + suffix;
}
std::string modelPath(const Language& l, const std::string& name) {
  return std::string(ZENT_MODELS_DIR) + "/" + l.code + "/" + name;
}

std::string utf8(const Zent::CUnicodeString& s) { return Zent::UnicodeToUtf8(s).GetText(); }

std::string lower(const std::string& s) {
  Zent::CUnicodeString w = Zent::Utf8ToUnicode(s.c_str());
  w.MakeLower();
  return utf8(w);
}

// hunspell's roots found by taking a prefix away (desires: sire) start
// elsewhere than the word; they are counted apart.
bool suffixStripped(const std::string& word, const std::string& stem) {
  const std::wstring w(Zent::Utf8ToUnicode(lower(word).c_str()).GetText());
  const std::wstring s(Zent::Utf8ToUnicode(stem.c_str()).GetText());
  return w.size() >= 2 && s.size() >= 2 && w.compare(0, 2, s, 0, 2) == 0;
}

Zent::CPtr<Morphology::ILanguageProcessor> openModel(Morphology::IEngine& session, const Language& l) {
  Zent::CPtr<Morphology::ILanguageProcessor> p = session.CreateLanguageProcessorForFiles(
      l.id, Zent::Utf8ToUnicode(modelPath(l, std::string(l.base) + ".zmm").c_str()),
      Zent::Utf8ToUnicode(modelPath(l, std::string(l.base) + ".zmd").c_str()), Zent::CUnicodeString());
  return p;
}

struct ModelSetup {
  explicit ModelSetup(const Language& l) : language(l) {
    std::ifstream in(modelPath(l, "forms.tsv"));
    if (!in) return;
    for (std::string line; std::getline(in, line);) {
      const size_t tab = line.find('\t');
      if (tab == std::string::npos) continue;
      forms.push_back(line.substr(0, tab));
      kinds.push_back(line.substr(tab + 1));
    }
    Morphology::InitMorphoLanguages();
    session = Zent::CPtr<Morphology::IEngine>(new Morphology::CMorphoSession);
    if (!Zent::CatchErrors([&] { processor = openModel(*session, l); })) processor.Release();
    if (processor.IsNull()) return;
    hunspell.reset(new Hunspell(hunspellPath(l, ".aff").c_str(), hunspellPath(l, ".dic").c_str()));
    for (const std::string& f : forms) wide.push_back(Morphology::CWideWord(Zent::Utf8ToUnicode(f.c_str()).GetText()));
    // Timing on every 8th form at most 50,000 of them; agreement on all.
    for (size_t i = 0; i < forms.size() && timed.size() < 50000; i += forms.size() > 50000 ? 8 : 1)
      timed.push_back(i);
    ready = !forms.empty();
  }
  std::set<std::string> lemmas(size_t i) {
    std::set<std::string> out;
    Morphology::CLexemeArray lexemes;
    Morphology::CLemmatization(static_cast<Morphology::CLanguageDictionaries*>(processor.Get()), 0)
        .Lemmatize(wide[i], lexemes);
    for (int k = 0; k < lexemes.GetSize(); ++k) out.insert(lower(utf8(lexemes[k]->GetPrimaryFormText(0))));
    return out;
  }
  // Per kind of rule: forms hunspell stems by a suffix, those among them
  // where each such stem is among our lemmas; forms it gives only a root
  // without a prefix, and those where our lemma is that root.
  struct Count {
    size_t suffixForms = 0, agreeing = 0, prefixOnly = 0, prefixAgreeing = 0, unknown = 0;
  };
  std::map<std::string, Count> Agreement() {
    std::map<std::string, Count> counts;
    for (size_t i = 0; i < forms.size(); ++i) {
      Count& c = counts[kinds[i]];
      std::set<std::string> ours = lemmas(i), bySuffix, byPrefix;
      for (const std::string& s : hunspell->stem(forms[i]))
        (suffixStripped(forms[i], lower(s)) ? bySuffix : byPrefix).insert(lower(s));
      if (bySuffix.empty() && byPrefix.empty()) {
        ++c.unknown;
        continue;
      }
      if (bySuffix.empty()) {
        ++c.prefixOnly;
        for (const std::string& s : byPrefix) c.prefixAgreeing += ours.count(s) ? 1 : 0;
        continue;
      }
      ++c.suffixForms;
      bool all = true;
      for (const std::string& s : bySuffix) all = all && ours.count(s) > 0;
      if (all) {
        ++c.agreeing;
      } else if (std::getenv("ZENT_LEMMA_MISSES")) {
        // The forms that disagree, for a look at why.
        std::string line = forms[i] + ": hunspell";
        for (const std::string& s : bySuffix) line += " " + s;
        line += "; ours";
        for (const std::string& s : ours) line += " " + s;
        std::fprintf(stderr, "%s\n", line.c_str());
      }
    }
    return counts;
  }
  const Language& language;
  std::vector<std::string> forms, kinds;
  std::vector<Morphology::CWideWord> wide;
  std::vector<size_t> timed;
  Zent::CPtr<Morphology::IEngine> session;
  Zent::CPtr<Morphology::ILanguageProcessor> processor;
  std::unique_ptr<Hunspell> hunspell;
  bool ready = false;
  double agreement = 0;
};

ModelSetup& modelSetup(int language) {
  static std::map<int, std::unique_ptr<ModelSetup>> setups;
  std::unique_ptr<ModelSetup>& s = setups[language];
  if (!s) s.reset(new ModelSetup(kLanguages[language]));
  return *s;
}

void BM_ConvertedLemmatize(benchmark::State& state) {
  ModelSetup& s = modelSetup(static_cast<int>(state.range(0)));
  if (!s.ready) {
    state.SkipWithError("no converted model (build the model targets) or no hunspell dictionary");
    return;
  }
  Morphology::CLexemeArray lexemes;
  auto* processor = static_cast<Morphology::CLanguageDictionaries*>(s.processor.Get());
  for (auto _ : state) {
    for (size_t i : s.timed) {
      Morphology::CLemmatization(processor, 0).Lemmatize(s.wide[i], lexemes);
      for (int k = 0; k < lexemes.GetSize(); ++k) benchmark::DoNotOptimize(lexemes[k]->GetPrimaryFormText(0));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s.timed.size()));
}
BENCHMARK(BM_ConvertedLemmatize)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_ConvertedHunspellStem(benchmark::State& state) {
  ModelSetup& s = modelSetup(static_cast<int>(state.range(0)));
  if (!s.ready) {
    state.SkipWithError("no converted model (build the model targets) or no hunspell dictionary");
    return;
  }
  static std::set<int> measured;
  if (measured.insert(static_cast<int>(state.range(0))).second) {
    // The agreement once per language, printed by kind of rule.
    size_t forms = 0, agreeing = 0;
    for (const auto& k : s.Agreement()) {
      const ModelSetup::Count& c = k.second;
      std::fprintf(stderr,
                   "%s %s: %zu forms stemmed by a suffix, %zu agree (%.2f %%); %zu only by a prefix (%zu our lemma); "
                   "%zu unknown to hunspell\n",
                   s.language.code, k.first.c_str(), c.suffixForms, c.agreeing,
                   c.suffixForms ? 100.0 * c.agreeing / c.suffixForms : 0.0, c.prefixOnly, c.prefixAgreeing,
                   c.unknown);
      if (k.first == "compound part") continue;  // no words of the model
      forms += c.suffixForms;
      agreeing += c.agreeing;
    }
    s.agreement = forms ? static_cast<double>(agreeing) / static_cast<double>(forms) : 0;
  }
  for (auto _ : state) {
    for (size_t i : s.timed) benchmark::DoNotOptimize(s.hunspell->stem(s.forms[i]));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s.timed.size()));
  state.counters["agreement"] = s.agreement;
}
BENCHMARK(BM_ConvertedHunspellStem)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

long residentKilobytes() {
  long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (f) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * 4;
}

// Ready to lemmatise: our processor over the converted files, hunspell over
// its own.
// How much one load adds to a fresh process's resident size while it lives:
// measured in a child, so that no earlier load's freed memory is reused.
// The load calls its argument while its object lives.
template <typename Load>
long residentGrowth(Load load) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    malloc_trim(0);  // the heap's free pages would be reused unseen
    const long before = residentKilobytes();
    long grown = -1;
    load([&] { grown = residentKilobytes() - before; });
    if (write(fds[1], &grown, sizeof grown) != static_cast<ssize_t>(sizeof grown)) _exit(1);
    _exit(0);
  }
  close(fds[1]);
  long grown = -1;
  if (child < 0 || read(fds[0], &grown, sizeof grown) != static_cast<ssize_t>(sizeof grown)) grown = -1;
  close(fds[0]);
  if (child > 0) waitpid(child, 0, 0);
  return grown;
}

bool loadModel(const Language& l, const std::function<void()>& alive = [] {}) {
  Zent::CPtr<Morphology::IEngine> session(new Morphology::CMorphoSession);
  Zent::CPtr<Morphology::ILanguageProcessor> p;
  Zent::CatchErrors([&] { p = openModel(*session, l); });
  if (p.IsNull()) return false;
  Morphology::CLexemeArray lexemes;
  Morphology::CLemmatization(static_cast<Morphology::CLanguageDictionaries*>(p.Get()), 0)
      .Lemmatize(Morphology::CWideWord(L"a"), lexemes);
  alive();
  return true;
}

void BM_ConvertedModelLoad(benchmark::State& state) {
  const Language& l = kLanguages[state.range(0)];
  Morphology::InitMorphoLanguages();
  for (auto _ : state) {
    if (!loadModel(l)) {
      state.SkipWithError("no converted model");
      return;
    }
  }
  state.counters["resident_kB"] =
      static_cast<double>(residentGrowth([&](const std::function<void()>& alive) { loadModel(l, alive); }));
}
BENCHMARK(BM_ConvertedModelLoad)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_HunspellLoad(benchmark::State& state) {
  const Language& l = kLanguages[state.range(0)];
  auto load = [&](const std::function<void()>& alive) {
    Hunspell h(hunspellPath(l, ".aff").c_str(), hunspellPath(l, ".dic").c_str());
    benchmark::DoNotOptimize(h.stem("a"));
    alive();
  };
  for (auto _ : state) load([] {});
  state.counters["resident_kB"] = static_cast<double>(residentGrowth(load));
}
BENCHMARK(BM_HunspellLoad)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The English model made from en_US as the build makes it: the converter
// and minimorph, wall-clock time and the larger of their peak sizes.
void BM_ConvertedModelCompile(benchmark::State& state) {
  const std::string folder = ZentBench::ScratchFolder("model_compile");
  const std::string command = "python3 -B '" + ZentBench::SourcePath("tools/hunspellmorph/hunspellmorph.py") +
                              "' --language en --aff /usr/share/hunspell/en_US.aff --dic /usr/share/hunspell/en_US.dic"
                              " --output '" + folder + "/English.txt' 2>/dev/null && '" + ZENT_MINIMORPH +
                              "' '" + folder + "/English.txt' '" + folder + "' English";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("the converter or minimorph failed");
      return;
    }
  }
  struct rusage children;
  getrusage(RUSAGE_CHILDREN, &children);
  state.counters["peak_kB"] = static_cast<double>(children.ru_maxrss);
}
BENCHMARK(BM_ConvertedModelCompile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

