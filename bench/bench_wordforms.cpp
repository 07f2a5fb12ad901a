// The dictionary state machine and the trigram generator over Debian's
// American English word list (wamerican). Stepping every word of the list
// letter by letter through the machine beside checking each of its prefixes
// in a sorted std::set (a plain prefix walk; orders of magnitude only) and
// beside stepping it through a trie of the list (the fair anchor), and
// generating a language's trigrams beside collecting the words' trigrams
// into a hash set (a crude baseline). Counters: positions per state and the
// arena's growth per word. ZENT_MACHINE_ANSWERS=<file> writes, for every word
// of the list, a digest of every state of every step (one letter a step, then
// two letters a step, then a space), so that two builds' machines can be
// compared word by word.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// Everything a state tells about itself, its positions field by field.
void describe(IMachineState* s, std::string& out) {
  CMachineStateImpl* state = static_cast<CMachineStateImpl*>(s);
  const CDictionaryPart* part = state->GetPart();
  const CDictionaryMachine& p = state->GetPositions();
  char line[160];
  std::snprintf(line, sizeof line, "[%d %x %d %d|", part ? part->GetKind() : -1, static_cast<unsigned>(state->GetStateFlags()),
                state->IsFinal(0) ? 1 : 0, state->HasCarry() ? 1 : 0);
  out += line;
  for (int i = 0; i < p.Initials().GetSize(); ++i) {
    std::snprintf(line, sizeof line, "I%x ", static_cast<unsigned>(p.Initials()[i].flags));
    out += line;
  }
  for (int i = 0; i < p.IndexNodes().GetSize(); ++i) {
    const CIndexNodeState& n = p.IndexNodes()[i];
    std::snprintf(line, sizeof line, "N%x,%u,%d,%d,%d ", static_cast<unsigned>(n.flags), static_cast<unsigned>(n.node),
                  n.first, n.end, n.k);
    out += line;
  }
  for (int i = 0; i < p.SmallNodes().GetSize(); ++i) {
    const CSmallIndexNodeState& n = p.SmallNodes()[i];
    std::snprintf(line, sizeof line, "S%x,%u ", static_cast<unsigned>(n.flags), static_cast<unsigned>(n.node));
    out += line;
  }
  for (int i = 0; i < p.SmallItems().GetSize(); ++i) {
    const CSmallIndexItemState& n = p.SmallItems()[i];
    std::snprintf(line, sizeof line, "T%x,%u,%d,", static_cast<unsigned>(n.flags), static_cast<unsigned>(n.node), n.consumed);
    out += line;
    for (int c = 0; c < n.tail.GetLength(); ++c) out += static_cast<char>(n.tail[c]);
    out += ' ';
  }
  out += ']';
}

void writeAnswers(const char* path) {
  Zent::CPtr<IMachine> machine(new CMachineImpl(*processor(), 1, false));
  std::ofstream answers(path);
  std::string text;
  for (const std::string& w : words()) {
    text.clear();
    for (int wide = 1; wide <= 2; ++wide) {
      std::vector<Zent::CPtr<IMachineState>> current = {machine->CreateInitialState(0)};
      for (size_t n = 0; n <= w.size(); ++n) {
        wchar_t step[] = {L' ', 0, 0};
        if (n < w.size()) step[0] = static_cast<wchar_t>(w[n]);
        if (n < w.size() && wide == 2) step[1] = static_cast<wchar_t>('a' + (w[n] - 'a' + 1) % 26);
        Collector next;
        for (const auto& s : current) s->Step(step, 1, &next);
        current.swap(next.states);
        text += '/';
        for (const auto& s : current) describe(s.Get(), text);
      }
    }
    // FNV-1a of the text, one line a word.
    uint64_t digest = 14695981039346656037ull;
    for (unsigned char c : text) digest = (digest ^ c) * 1099511628211ull;
    answers << w << '\t' << text.size() << '\t' << std::hex << digest << std::dec << '\n';
  }
}

void BM_MachineWords(benchmark::State& state) {
  if (const char* path = std::getenv("ZENT_MACHINE_ANSWERS")) writeAnswers(path);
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
