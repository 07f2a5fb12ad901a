// Multi-word suggestions for run-together words beside hunspell's
// suggestions on the same texts: two words of en_US.dic glued together
// (8 to 16 characters), and longer texts of glued words up to 62
// characters. Both know the same 3,000 words (hunspell from a word list of
// them under en_US.aff). The counters give the share of two-word texts whose
// first suggestion is the two words with a blank between them, and the arcs
// our graph keeps per text.
#include <benchmark/benchmark.h>
#include <hunspell/hunspell.hxx>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "FuzzyTestUtil.h"
#include "MorphoLanguages.h"
#include "SuggestGeneratorExp.h"
#include "TempFolder.h"

namespace {

// Loads a vocabulary once, builds both suggesters over it, and times them on the same glued texts.
// Control starts in each benchmark, which calls setup(), gives up if the vocabulary could not be
// read, and picks its inputs through texts(). The benchmark argument selects the kind: 0 for word
// pairs, 1 for long texts. Quality counters are worked out after the timed loop, so they add
// nothing to the times.
const char* const kAffix = "/usr/share/hunspell/en_US.aff";
const char* const kWords = "/usr/share/hunspell/en_US.dic";

struct Setup {
  Setup() {
    std::ifstream in(kWords);
    std::string line;
    // Returning here leaves ready false and both suggester pointers null, so callers must test
    // ready before touching either. The line read is the dictionary's leading word count, not a
    // word.
    if (!in || !std::getline(in, line)) return;
    while (std::getline(in, line) && words.size() < 3000) {
      std::string word = line.substr(0, line.find('/'));
      // Only words of 3 to 8 plain a-z letters pass, which keeps bytes equal to characters for the
      // widening below.
      bool letters = word.size() >= 3 && word.size() <= 8;
      for (char c : word) letters = letters && c >= 'a' && c <= 'z';
      if (letters) words.push_back(word);
    }
    std::vector<MorphTest::FuzzyStem> stems;
    for (const std::string& w : words) stems.push_back({std::u16string(w.begin(), w.end()), MorphTest::LG2});
    Morphology::InitMorphoLanguages();
    lexicon.reset(new MorphTest::FuzzyLexicon(stems));
    std::string dic = folder.File("words.dic");
    std::ofstream out(dic);
    out << words.size() << "\n";
    for (const std::string& w : words) out << w << "\n";
    // Closing flushes the list to disk before Hunspell opens it by name.
    out.close();
    hunspell.reset(new Hunspell(kAffix, dic.c_str()));
    // The fixed seed draws the same texts on each run over the same word list, so results stay
    // comparable.
    std::mt19937 random(52);
    while (pairs.size() < 200) {
      const std::string& a = words[random() % words.size()];
      const std::string& b = words[random() % words.size()];
      pairs.push_back({a + b, a + " " + b});
    }
    // Growth stops at 40 characters or more; the longest case is 39 plus an 8-letter word, 47, so
    // the cut at 62 leaves these texts whole.
    while (longTexts.size() < 50) {
      std::string text;
      while (text.size() < 40) text += words[random() % words.size()];
      longTexts.push_back(text.substr(0, 62));
    }
    ready = true;
  }
  struct Pair {
    std::string text, expected;
  };
  // Declared before the suggesters and so destroyed after them, as members go in reverse order.
  ZentTest::TempFolder folder;
  std::vector<std::string> words;
  std::vector<Pair> pairs;
  std::vector<std::string> longTexts;
  std::unique_ptr<MorphTest::FuzzyLexicon> lexicon;
  std::unique_ptr<Hunspell> hunspell;
  bool ready = false;
};

Setup& setup() {
  static Setup s;
  return s;
}

std::wstring wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

std::vector<std::string> texts(bool longOnes) {
  std::vector<std::string> out;
  if (longOnes) return setup().longTexts;
  for (const Setup::Pair& p : setup().pairs) out.push_back(p.text);
  return out;
}

void BM_SuggestExp(benchmark::State& state) {
  Setup& s = setup();
  if (!s.ready) {
    state.SkipWithError("hunspell-en-us is not installed");
    return;
  }
  std::vector<std::string> inputs = texts(state.range(0) != 0);
  std::vector<std::wstring> wides;
  for (const std::string& t : inputs) wides.push_back(wide(t));
  Morphology::CStringArray out;
  for (auto _ : state)
    for (const std::wstring& t : wides) s.lexicon->Get()->SuggestExp(t.c_str(), 0, 10, out, 0);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(wides.size()));
  // Long texts carry no expected answer, so only the pairs are scored.
  if (state.range(0) != 0) return;
  size_t right = 0, arcs = 0;
  for (const Setup::Pair& p : s.pairs) {
    s.lexicon->Get()->SuggestExp(wide(p.text).c_str(), 0, 10, out, 0);
    if (out.GetSize() > 0 && out[0] == Zent::CUnicodeString(wide(p.expected).c_str())) ++right;
    // SuggestExp returns texts only, so the generator is run again directly to reach its graph.
    Zent::CArray<Morphology::CSuggestResult> results;
    Morphology::CWideWord word(wide(p.text).c_str());
    Morphology::CSuggestGeneratorExp generator(*s.lexicon->Get(), word, 0, results);
    generator.Generate(10);
    // A text of n characters has n + 1 positions, hence the inclusive bound.
    for (int q = 0; q <= word.GetTextLength(); ++q) arcs += generator.GetGraph().GetIncomingCount(q);
  }
  state.counters["first_right"] = static_cast<double>(right) / static_cast<double>(s.pairs.size());
  state.counters["arcs_kept"] = static_cast<double>(arcs) / static_cast<double>(s.pairs.size());
}
BENCHMARK(BM_SuggestExp)->Arg(0)->Arg(1);

void BM_HunspellSuggest(benchmark::State& state) {
  Setup& s = setup();
  if (!s.ready) {
    state.SkipWithError("hunspell-en-us is not installed");
    return;
  }
  std::vector<std::string> inputs = texts(state.range(0) != 0);
  for (auto _ : state)
    for (const std::string& t : inputs) benchmark::DoNotOptimize(s.hunspell->suggest(t));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(inputs.size()));
  if (state.range(0) != 0) return;
  size_t right = 0;
  for (const Setup::Pair& p : s.pairs) {
    std::vector<std::string> suggestions = s.hunspell->suggest(p.text);
    // Only an exact match in first place counts; an empty list is a miss.
    if (!suggestions.empty() && suggestions[0] == p.expected) ++right;
  }
  state.counters["first_right"] = static_cast<double>(right) / static_cast<double>(s.pairs.size());
}
BENCHMARK(BM_HunspellSuggest)->Arg(0)->Arg(1);

}  // namespace
