// The dictionary state machine and the trigram generator over Debian's
// American English word list (wamerican). Stepping every word of the list
// letter by letter through the machine beside checking each of its prefixes
// in a sorted std::set (a plain prefix walk; orders of magnitude only) and
// beside stepping it through a trie of the list (the fair anchor), and
// generating a language's trigrams beside collecting the words' trigrams
// into a hash set (a crude baseline). Counters: positions per state and the
// arena's growth per word.
#include <benchmark/benchmark.h>

#include <fstream>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "MachineInterfaceImpl.h"
#include "TrigrammGenerator.h"
#include "WordFormsFixture.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

const std::vector<std::string>& words() {
  static std::vector<std::string> list = [] {
    std::vector<std::string> w;
    std::ifstream in("/usr/share/dict/american-english");
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos)
        w.push_back(line);
    }
    return w;
  }();
  return list;
}

// The list as a stem section; every stem in the class with only the empty
// inflexion.
SectionProcessor& processor() {
  static ModelWriter model = [] {
    ModelWriter m = ClassesModel();
    m.language = 1031;  // a Latin alphabet without compound or elision junctions
    return m;
  }();
  static SectionProcessor* p = [] {
    std::vector<std::pair<std::u16string, uint32_t>> stems;
    for (const std::string& w : words()) stems.push_back({std::u16string(w.begin(), w.end()), 3});
    return new SectionProcessor({{DT_Core1, BuiltPart(stems, DT_Core1)}}, &model, 1031);
  }();
  return *p;
}

struct Collector : IMachineStateReceiver {
  void AddState(IMachineState* state) override { states.push_back(Zent::CPtr<IMachineState>(state)); }
  std::vector<Zent::CPtr<IMachineState>> states;
};

void BM_MachineWords(benchmark::State& state) {
  Zent::CPtr<IMachine> machine(new CMachineImpl(*processor(), 1, false));
  size_t steps = 0, positions = 0, states = 0, finals = 0;
  long arena = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < words().size(); i += 16) {
      const std::string& w = words()[i];
      std::vector<Zent::CPtr<IMachineState>> current = {machine->CreateInitialState(0)};
      for (char c : w) {
        const wchar_t step[] = {static_cast<wchar_t>(c), 0};
        Collector next;
        for (const auto& s : current) s->Step(step, 1, &next);
        current.swap(next.states);
        ++steps;
        for (const auto& s : current) {
          positions += static_cast<CMachineStateImpl*>(s.Get())->GetPositions().GetPositionCount();
          ++states;
        }
      }
      arena += GetMachineArenaTotal();
      for (const auto& s : current) finals += s->IsFinal(0);
    }
  }
  benchmark::DoNotOptimize(finals);
  state.counters["steps/s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
  state.counters["positions/state"] = states ? static_cast<double>(positions) / states : 0;
  state.counters["arena bytes/word"] =
      static_cast<double>(arena) / static_cast<double>(state.iterations() * (words().size() / 16));
}
BENCHMARK(BM_MachineWords)->Unit(benchmark::kMillisecond);

void BM_SetPrefixWalk(benchmark::State& state) {
  std::set<std::string> sorted(words().begin(), words().end());
  size_t found = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < words().size(); i += 16) {
      const std::string& w = words()[i];
      for (size_t n = 1; n <= w.size(); ++n) {
        std::string prefix = w.substr(0, n);
        auto at = sorted.lower_bound(prefix);
        found += at != sorted.end() && at->compare(0, n, prefix) == 0;
      }
      found += sorted.count(w);
    }
  }
  benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_SetPrefixWalk)->Unit(benchmark::kMillisecond);

// The fair anchor: the same words stepped letter by letter through a trie
// of the list held in memory, a child table of 26 per node, the state one
// node index; as the machine, it knows after every letter whether the
// prefix goes on and at the end whether the word is one.
struct Trie {
  struct Node {
    int child[26];
    bool word;
  };
  std::vector<Node> nodes;
  Trie() {
    nodes.push_back(Node());
    for (const std::string& w : words()) {
      int at = 0;
      for (char c : w) {
        int& next = nodes[at].child[c - 'a'];
        if (next == 0) {
          next = static_cast<int>(nodes.size());
          nodes.push_back(Node());
          // The reference may have moved with the vector.
          at = static_cast<int>(nodes.size()) - 1;
        } else {
          at = next;
        }
      }
      nodes[at].word = true;
    }
  }
};

void BM_TrieStepWalk(benchmark::State& state) {
  static const Trie trie;
  size_t found = 0, steps = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < words().size(); i += 16) {
      const std::string& w = words()[i];
      int at = 0;
      for (char c : w) {
        at = trie.nodes[at].child[c - 'a'];
        ++steps;
        if (at == 0) break;
        ++found;
      }
      found += at != 0 && trie.nodes[at].word;
    }
  }
  benchmark::DoNotOptimize(found);
  state.counters["steps/s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
  state.counters["nodes"] = static_cast<double>(trie.nodes.size());
}
BENCHMARK(BM_TrieStepWalk)->Unit(benchmark::kMillisecond);

// The arena filled toward its cap and emptied by releasing the states.
void BM_ArenaFillAndReset(benchmark::State& state) {
  Zent::CPtr<IMachine> machine(new CMachineImpl(*processor(), 1, false));
  for (auto _ : state) {
    std::vector<Zent::CPtr<IMachineState>> kept = {machine->CreateInitialState(0)};
    while (GetMachineArenaTotal() <= MachineArenaCap) {
      Collector next;
      kept[0]->Step(L"c", 1, &next);
      if (next.states.empty()) break;
      kept.push_back(next.states[0]);
    }
    state.counters["states to cap"] = static_cast<double>(kept.size());
  }
}
BENCHMARK(BM_ArenaFillAndReset)->Unit(benchmark::kMillisecond);

struct Counter : ITrigramReceiver {
  void AddTrigramm(int, const wchar_t*) override { ++count; }
  size_t count = 0;
};

void BM_Trigrams(benchmark::State& state) {
  SectionProcessor& p = processor();
  size_t reported = 0;
  for (auto _ : state) {
    Counter c;
    CTrigrammGenerator generator(*p, &c);
    generator.Generate();
    reported = c.count;
  }
  state.counters["trigrams"] = static_cast<double>(reported);
  state.counters["table bytes"] = 3 * 262144.0;
}
BENCHMARK(BM_Trigrams)->Unit(benchmark::kMillisecond);

void BM_WordTrigramSet(benchmark::State& state) {
  size_t count = 0;
  for (auto _ : state) {
    std::unordered_set<std::string> initial, inner, final;
    for (const std::string& w : words()) {
      std::string marked = "-" + w + "-";
      for (size_t i = 0; i + 3 <= marked.size(); ++i) inner.insert(marked.substr(i, 3));
      if (w.size() >= 3) {
        initial.insert(w.substr(0, 3));
        final.insert(w.substr(w.size() - 3));
      }
    }
    count = initial.size() + inner.size() + final.size();
  }
  benchmark::DoNotOptimize(count);
}
BENCHMARK(BM_WordTrigramSet)->Unit(benchmark::kMillisecond);

}  // namespace
