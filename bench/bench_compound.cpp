// Compound-word analysis against hunspell's German dictionary on the same
// words. The stems are capitalised nouns of 3-8 letters from Debian's
// ngerman list; the compounds are the list's words that split into two of
// those stems and that the stem list leaves out. The toy lexicon reads them
// through one composite rule (noun + noun, written together), hunspell
// through de_DE's compound flags. Counters: the share of the list's
// compounds that each accepts, and the share of made-up pairs of two stems
// (not in the list) that hunspell still accepts as compounds.
//
// The model converted from de_DE (its compound flags as composite rules)
// beside hunspell on de_DE's own compounds: the words of ngerman that are
// no form of the dictionary (neither a .dic entry nor a form its affixes
// make, the converter's forms.tsv) and that hunspell accepts. Counters: the
// share of them the model reads as compounds, and on made-up words of two
// of the list's nouns the share each accepts and the share where both say
// the same.
#include <benchmark/benchmark.h>
#include <hunspell/hunspell.hxx>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CompoundAnalysis.h"
#include "CompoundFixture.h"
#include "ErrorBoundary.h"
#include "LanguageDictionaries.h"
#include "MorphoLanguages.h"
#include "MorphoSession.h"
#include "ZentString.h"

namespace {

const char* const kAffix = "/usr/share/hunspell/de_DE.aff";
const char* const kHunspellWords = "/usr/share/hunspell/de_DE.dic";
const char* const kWordList = "/usr/share/dict/ngerman";

bool capitalisedAscii(const std::string& w) {
  if (w.size() < 2 || w[0] < 'A' || w[0] > 'Z') return false;
  for (size_t i = 1; i < w.size(); ++i)
    if (w[i] < 'a' || w[i] > 'z') return false;
  return true;
}

std::string lower(std::string w) {
  w[0] = static_cast<char>(w[0] - 'A' + 'a');
  return w;
}

struct Corpus {
  std::vector<std::u16string> stems;
  std::vector<std::string> compounds;  // as the list writes them
  std::vector<std::string> madeUp;     // two stems, not in the list
};

// Stems: the first 4,000 nouns of 3-8 letters; compounds: up to 2,000
// longer words of the list that split into a stem and a lower-cased stem.
bool readCorpus(Corpus& corpus) {
  std::ifstream in(kWordList);
  if (!in) return false;
  std::vector<std::string> nouns;
  std::string line;
  while (std::getline(in, line))
    if (capitalisedAscii(line)) nouns.push_back(line);
  std::set<std::string> stems, all(nouns.begin(), nouns.end());
  for (const std::string& n : nouns)
    if (n.size() >= 3 && n.size() <= 8 && stems.size() < 4000) stems.insert(lower(n));
  for (const std::string& w : nouns) {
    if (corpus.compounds.size() >= 2000) break;
    if (w.size() < 7 || stems.count(lower(w))) continue;
    std::string l = lower(w);
    for (size_t cut = 3; cut + 3 <= l.size(); ++cut) {
      if (stems.count(l.substr(0, cut)) && stems.count(l.substr(cut))) {
        corpus.compounds.push_back(w);
        break;
      }
    }
  }
  std::vector<std::string> list(stems.begin(), stems.end());
  for (size_t i = 0; i < list.size() && corpus.madeUp.size() < 2000; i += 7) {
    std::string w = list[i] + list[(i * 31 + 11) % list.size()];
    w[0] = static_cast<char>(w[0] - 'a' + 'A');
    if (!all.count(w)) corpus.madeUp.push_back(w);
  }
  for (const std::string& s : stems) corpus.stems.push_back(std::u16string(s.begin(), s.end()));
  return !corpus.compounds.empty();
}

const Corpus& corpus() {
  static Corpus c;
  static bool read = readCorpus(c);
  (void)read;
  return c;
}

// The toy lexicon with the stems as nouns and one composite rule.
struct German {
  German() {
    Morphology::InitMorphoLanguages();
    MorphTest::CompoundRule rule;
    rule.firstList = rule.secondList = MorphTest::kListNoun;
    rule.value = MorphTest::kNoun;
    rule.firstTemplates = rule.secondTemplates = MorphTest::kAnyTextTemplate;
    MorphTest::UseCompoundLexicon(lexicon, {rule});
    lexicon.Part(Morphology::DT_Core1).clear();
    for (const std::u16string& s : corpus().stems)
      lexicon.Part(Morphology::DT_Core1).push_back({s, MorphTest::LG0, MorphTest::LPN});
    processor = lexicon.Load();
  }
  MorphTest::Lexicon lexicon;
  Morphology::CLanguageDictionaries* processor;
};

bool ours(Morphology::CLanguageDictionaries* p, const std::string& word) {
  std::wstring wide(word.begin(), word.end());
  Morphology::CInternalFormArray results;
  return Morphology::CCompoundFormMorphoAnalyser(Morphology::CAnalysisWord(p, wide.c_str()), 0, 0, results).Analyse();
}

void BM_Compound_Ours(benchmark::State& state) {
  const Corpus& c = corpus();
  if (c.compounds.empty()) {
    state.SkipWithError("no word list");
    return;
  }
  German german;
  size_t accepted = 0;
  for (auto _ : state) {
    accepted = 0;
    for (const std::string& w : c.compounds) accepted += ours(german.processor, w) ? 1 : 0;
  }
  size_t madeUp = 0;
  for (const std::string& w : c.madeUp) madeUp += ours(german.processor, w) ? 1 : 0;
  state.counters["accepted"] = static_cast<double>(accepted) / c.compounds.size();
  state.counters["made_up_accepted"] = static_cast<double>(madeUp) / c.madeUp.size();
  state.counters["words"] = static_cast<double>(c.compounds.size());
  state.SetItemsProcessed(state.iterations() * c.compounds.size());
}
BENCHMARK(BM_Compound_Ours)->Unit(benchmark::kMillisecond);

void BM_Compound_Hunspell(benchmark::State& state) {
  const Corpus& c = corpus();
  std::ifstream probe(kAffix);
  if (c.compounds.empty() || !probe) {
    state.SkipWithError("no hunspell de_DE or word list");
    return;
  }
  Hunspell hunspell(kAffix, kHunspellWords);
  // The words are ASCII: they need no conversion to the dictionary's UTF-8.
  size_t accepted = 0, madeUp = 0;
  for (auto _ : state) {
    accepted = 0;
    for (const std::string& w : c.compounds) accepted += hunspell.spell(w) ? 1 : 0;
  }
  for (const std::string& w : c.madeUp) madeUp += hunspell.spell(w) ? 1 : 0;
  state.counters["accepted"] = static_cast<double>(accepted) / c.compounds.size();
  state.counters["made_up_accepted"] = static_cast<double>(madeUp) / c.madeUp.size();
  state.SetItemsProcessed(state.iterations() * c.compounds.size());
}
BENCHMARK(BM_Compound_Hunspell)->Unit(benchmark::kMillisecond);

std::wstring wide(const std::string& utf8) { return Zent::Utf8ToUnicode(utf8.c_str()).GetText(); }

// de_DE's compounds and made-up words, the converted model and hunspell.
struct Converted {
  Converted() {
    std::set<std::string> dictionary;
    std::ifstream forms(std::string(ZENT_MODELS_DIR) + "/de/forms.tsv");
    std::ifstream dic(kHunspellWords);
    std::ifstream list(kWordList);
    if (!forms || !dic || !list) return;
    for (std::string line; std::getline(forms, line);) dictionary.insert(line.substr(0, line.find('\t')));
    for (std::string line; std::getline(dic, line);) dictionary.insert(line.substr(0, line.find_first_of("/ \t")));
    Morphology::InitMorphoLanguages();
    session = Zent::CPtr<Morphology::IEngine>(new Morphology::CMorphoSession);
    const std::string base = std::string(ZENT_MODELS_DIR) + "/de/German";
    if (!Zent::CatchErrors([&] {
          opened = session->CreateLanguageProcessorForFiles(1031, Zent::Utf8ToUnicode((base + ".zmm").c_str()),
                                                            Zent::Utf8ToUnicode((base + ".zmd").c_str()),
                                                            Zent::CUnicodeString());
        }))
      opened.Release();
    if (opened.IsNull()) return;
    processor = static_cast<Morphology::CLanguageDictionaries*>(opened.Get());
    hunspell.reset(new Hunspell(kAffix, kHunspellWords));
    std::vector<std::string> nouns;
    std::set<std::string> listed;
    for (std::string w; std::getline(list, w);) {
      listed.insert(w);
      if (dictionary.count(w)) {
        // Nouns of the dictionary (a capital, 4-8 letters in UTF-8 bytes) for the made-up words.
        if (w.size() >= 4 && w.size() <= 8 && w[0] >= 'A' && w[0] <= 'Z') nouns.push_back(w);
        continue;
      }
      if (hunspell->spell(w)) compounds.push_back(w);
    }
    for (size_t i = 0; i < nouns.size() && madeUp.size() < 4000; i += 13) {
      std::string second = nouns[(i * 31 + 7) % nouns.size()];
      second[0] = static_cast<char>(second[0] - 'A' + 'a');
      const std::string w = nouns[i] + second;
      if (!listed.count(w) && !dictionary.count(w)) madeUp.push_back(w);
    }
    for (size_t i = 0; i < compounds.size(); i += 8) timed.push_back(compounds[i]);
  }
  bool ours(const std::string& word) const {
    const std::wstring w = wide(word);
    Morphology::CInternalFormArray results;
    return Morphology::CCompoundFormMorphoAnalyser(Morphology::CAnalysisWord(processor, w.c_str()), 0, 0, results)
        .Analyse();
  }
  Zent::CPtr<Morphology::IEngine> session;
  Zent::CPtr<Morphology::ILanguageProcessor> opened;
  Morphology::CLanguageDictionaries* processor = 0;
  std::unique_ptr<Hunspell> hunspell;
  std::vector<std::string> compounds, madeUp, timed;
};

const Converted& converted() {
  static Converted c;
  return c;
}

void BM_CompoundConverted(benchmark::State& state) {
  const Converted& c = converted();
  if (c.timed.empty()) {
    state.SkipWithError("no model converted from de_DE, no hunspell de_DE or no word list");
    return;
  }
  for (auto _ : state)
    for (const std::string& w : c.timed) benchmark::DoNotOptimize(c.ours(w));
  size_t read = 0, accepted = 0, theirs = 0, same = 0;
  for (const std::string& w : c.compounds) read += c.ours(w) ? 1 : 0;
  for (const std::string& w : c.madeUp) {
    const bool a = c.ours(w), b = c.hunspell->spell(w);
    accepted += a;
    theirs += b;
    same += a == b;
  }
  state.counters["read"] = 100.0 * read / c.compounds.size();
  state.counters["compounds"] = static_cast<double>(c.compounds.size());
  state.counters["made_up_accepted"] = 100.0 * accepted / c.madeUp.size();
  state.counters["made_up_hunspell"] = 100.0 * theirs / c.madeUp.size();
  state.counters["made_up_same"] = 100.0 * same / c.madeUp.size();
  state.counters["made_up"] = static_cast<double>(c.madeUp.size());
  state.SetItemsProcessed(state.iterations() * c.timed.size());
}
BENCHMARK(BM_CompoundConverted)->Unit(benchmark::kMillisecond);

void BM_CompoundConvertedHunspell(benchmark::State& state) {
  const Converted& c = converted();
  if (c.timed.empty()) {
    state.SkipWithError("no model converted from de_DE, no hunspell de_DE or no word list");
    return;
  }
  for (auto _ : state)
    for (const std::string& w : c.timed) benchmark::DoNotOptimize(c.hunspell->spell(w));
  state.SetItemsProcessed(state.iterations() * c.timed.size());
}
BENCHMARK(BM_CompoundConvertedHunspell)->Unit(benchmark::kMillisecond);

}  // namespace
