// Lemmatisation of inflected English words against hunspell's stemmer on
// the same 10,000 words: the toy lexicon's verb and noun paradigms carry
// stems of en_US.dic whose hunspell suffixes only append (-s, -ed, -ing),
// so both know the same words. The agreement counter is the share of words
// whose hunspell stems include the lexeme's normal form.
#include <benchmark/benchmark.h>
#include <hunspell/hunspell.hxx>

#include <fstream>
#include <string>
#include <vector>

#include "LexiconFixture.h"
#include "Lemmatization.h"
#include "MorphoLanguages.h"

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

}  // namespace

