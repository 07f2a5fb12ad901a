// The user's words over Debian's American English word list (wamerican):
// the sorted stream of a dictionary's stems built by the enumerator through
// the collector (64 KiB arena pages) and read out, and the word list
// exported, beside LC_ALL=C sort(1) over the same words in the same
// shuffled order (an outside program: real time). Counters: the
// collector's arena bytes held before the last sort and its sorted runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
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

void BM_SortCommand(benchmark::State& state) {
  const std::string command = "LC_ALL=C sort " + setup().shuffled + " > /dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("sort failed");
}
BENCHMARK(BM_SortCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
