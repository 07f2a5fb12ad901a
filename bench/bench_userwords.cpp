// The user's words over Debian's American English word list (wamerican):
// the sorted stream of a dictionary's stems built by the enumerator through
// the collector (64 KiB arena pages) and read out, and the word list
// exported, beside LC_ALL=C sort(1) over the same words in the same
// shuffled order (an outside program: real time). Counters: the
// collector's arena bytes held before the last sort and its sorted runs.
// Then a list of 200,000 made-up words (25,000 to 200,000 of them, to see
// the cost grow): compiled into a dictionary, added to an empty extension
// dictionary and exported, beside LC_ALL=C sort of the 200,000.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "DictionaryIterator.h"
#include "DictionaryWalk.h"
#include "FixtureKit.h"
#include "MorphoLanguages.h"
#include "MorphoSession.h"
#include "TempFolder.h"
#include "UserMorphoDictionary.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

const std::vector<std::string>& words() {
  static std::vector<std::string> list = [] {
    std::vector<std::string> w;
    std::ifstream in("/usr/share/dict/american-english");
    std::string line;
    while (std::getline(in, line))
      if (!line.empty() && line.size() <= 40 && line.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos)
        w.push_back(line);
    std::mt19937 random(7);
    std::shuffle(w.begin(), w.end(), random);
    return w;
  }();
  return list;
}

class ListOf : public IEnumWordForms {
 public:
  void Reset() override { m_next = 0; }
  bool GetNextWordForm(CWordFormRecord& form) override {
    if (m_next >= words().size()) return false;
    const std::string& w = words()[m_next++];
    form.text = Zent::CUnicodeString(std::wstring(w.begin(), w.end()).c_str());
    form.confidence = 100;
    return true;
  }

 private:
  size_t m_next = 0;
};

struct Setup {
  ZentTest::TempFolder folder;
  Zent::CPtr<CLanguageDictionaries> processor;
  std::string shuffled;
  Setup() {
    InitMorphoLanguages();
    Zent::CPtr<IEngine> session(new CMorphoSession);
    Zent::CPtr<ListOf> source(new ListOf);
    session->CompileDictionary(1033, source.Get(), 1, folder.Wide("user.zme"), 0, CaseModeKeep);
    processor = new CLanguageDictionaries(Zent::CUnicodeString(), Zent::CUnicodeString(), folder.Wide("user.zme"),
                                          AutomaticDictionaryType, true, 1033);
    processor->load();
    shuffled = folder.File("words.txt");
    std::ofstream out(shuffled);
    for (const std::string& w : words()) out << w << '\n';
  }
};

Setup& setup() {
  static Setup* s = new Setup;
  return *s;
}

void BM_EnumerateStems(benchmark::State& state) {
  CLanguageDictionaries* p = setup().processor.Get();
  size_t listed = 0;
  for (auto _ : state) {
    CDictionaryIterator forms(p, ExtensionPartMask);
    CWordFormRecord form;
    while (forms.GetNextWordForm(form)) ++listed;
  }
  state.counters["words"] = static_cast<double>(listed / state.iterations());
}
BENCHMARK(BM_EnumerateStems)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CollectStems(benchmark::State& state) {
  const CDictionaryPart& part = *setup().processor->GetPart(DT_Extension);
  double arena = 0, runs = 0;
  for (auto _ : state) {
    CSourceBuffer buffer;
    CollectPartStems(part, buffer);
    arena = std::max(arena, static_cast<double>(buffer.GetAllocatedBytes()));
    runs = buffer.GetStreamCount() + (buffer.GetHeldCount() > 0 ? 1 : 0);
    std::unique_ptr<CSortedStream> stream = buffer.MakeSortedStream();
    benchmark::DoNotOptimize(stream.get());
  }
  state.counters["arena bytes held"] = arena;
  state.counters["sorted runs"] = runs;
}
BENCHMARK(BM_CollectStems)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportWordList(benchmark::State& state) {
  CLanguageDictionaries* p = setup().processor.Get();
  const Zent::CUnicodeString out = setup().folder.Wide("export.txt");
  for (auto _ : state) p->ExportDictionary(out, 1);
}
BENCHMARK(BM_ExportWordList)->Unit(benchmark::kMillisecond)->UseRealTime();

// 200,000 distinct words of 4 to 12 letters from a fixed seed, shuffled:
// twice wamerican's count, for the cost of a long list.
const std::vector<std::string>& manyWords() {
  static std::vector<std::string> list = [] {
    std::mt19937 random(11);
    std::set<std::string> seen;
    std::vector<std::string> w;
    while (w.size() < 200000) {
      std::string word(4 + random() % 9, 'a');
      for (char& c : word) c = static_cast<char>('a' + random() % 26);
      if (seen.insert(word).second) w.push_back(word);
    }
    return w;
  }();
  return list;
}

class ManyOf : public IEnumWordForms {
 public:
  explicit ManyOf(size_t count) : m_count(count) {}
  void Reset() override { m_next = 0; }
  bool GetNextWordForm(CWordFormRecord& form) override {
    if (m_next >= m_count) return false;
    const std::string& w = manyWords()[m_next++];
    form.text = Zent::CUnicodeString(std::wstring(w.begin(), w.end()).c_str());
    form.confidence = 100;
    return true;
  }

 private:
  size_t m_count;
  size_t m_next = 0;
};

struct ManySetup {
  ZentTest::TempFolder folder;
  std::string shuffled;
  ManySetup() {
    setup();
    shuffled = folder.File("many.txt");
    std::ofstream out(shuffled);
    for (const std::string& w : manyWords()) out << w << '\n';
  }
};

ManySetup& manySetup() {
  static ManySetup* s = new ManySetup;
  return *s;
}

// The session's compilation of a word list into a new extension dictionary.
void BM_CompileWords(benchmark::State& state) {
  ManySetup& s = manySetup();
  Zent::CPtr<IEngine> session(new CMorphoSession);
  const Zent::CUnicodeString target = s.folder.Wide("compiled.zme");
  for (auto _ : state) {
    Zent::CPtr<ManyOf> source(new ManyOf(static_cast<size_t>(state.range(0))));
    session->CompileDictionary(1033, source.Get(), 1, target, 0, CaseModeKeep);
  }
  state.counters["words"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_CompileWords)->Arg(25000)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The words added to an empty extension dictionary in one rewrite, which is
// cleared again outside the timing.
void BM_AddWords(benchmark::State& state) {
  ManySetup& s = manySetup();
  // An extension dictionary without words to add them to.
  Zent::CPtr<IEngine> session(new CMorphoSession);
  Zent::CPtr<ManyOf> none(new ManyOf(0));
  session->CompileDictionary(1033, none.Get(), 1, s.folder.Wide("added.zme"), 0, CaseModeKeep);
  Zent::CPtr<CLanguageDictionaries> processor(new CLanguageDictionaries(
      Zent::CUnicodeString(), Zent::CUnicodeString(), s.folder.Wide("added.zme"), AutomaticDictionaryType, true, 1033));
  processor->load();
  for (auto _ : state) {
    Zent::CPtr<ManyOf> source(new ManyOf(static_cast<size_t>(state.range(0))));
    processor->AddWords(source.Get(), CaseModeKeep);
    state.PauseTiming();
    processor->ClearExtDictionary();
    state.ResumeTiming();
  }
  state.counters["words"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_AddWords)->Arg(25000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The 200,000 words exported as a Unicode word list.
void BM_ExportManyWords(benchmark::State& state) {
  ManySetup& s = manySetup();
  Zent::CPtr<IEngine> session(new CMorphoSession);
  Zent::CPtr<ManyOf> source(new ManyOf(manyWords().size()));
  session->CompileDictionary(1033, source.Get(), 1, s.folder.Wide("exported.zme"), 0, CaseModeKeep);
  Zent::CPtr<CLanguageDictionaries> processor(new CLanguageDictionaries(
      Zent::CUnicodeString(), Zent::CUnicodeString(), s.folder.Wide("exported.zme"), AutomaticDictionaryType, true,
      1033));
  processor->load();
  const Zent::CUnicodeString out = s.folder.Wide("many-export.txt");
  for (auto _ : state) processor->ExportDictionary(out, 1);
}
BENCHMARK(BM_ExportManyWords)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SortManyCommand(benchmark::State& state) {
  const std::string command = "LC_ALL=C sort " + manySetup().shuffled + " > /dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("sort failed");
}
BENCHMARK(BM_SortManyCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SortCommand(benchmark::State& state) {
  const std::string command = "LC_ALL=C sort " + setup().shuffled + " > /dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("sort failed");
}
BENCHMARK(BM_SortCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
