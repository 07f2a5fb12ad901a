// The machine against a word list nobody here wrote: the words reachable as
// completed stems after a prefix are the lines that look(1) finds for it,
// and every letter trigram of the words is generated.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "MachineInterfaceImpl.h"
#include "TempFolder.h"
#include "TrigrammGenerator.h"
#include "WordFormsFixture.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

const char* const WordList = "/usr/share/dict/american-english";  // Debian's wamerican

// The list's words of lower-case letters that begin with one of the prefixes.
std::vector<std::string> Words(const std::vector<std::string>& prefixes) {
  std::ifstream in(WordList);
  std::vector<std::string> words;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos) continue;
    for (const std::string& p : prefixes) {
      if (line.compare(0, p.size(), p) == 0) {
        words.push_back(line);
        break;
      }
    }
  }
  return words;
}

struct Collector : IMachineStateReceiver {
  void AddState(IMachineState* state) override { states.push_back(Zent::CPtr<IMachineState>(state)); }
  std::vector<Zent::CPtr<IMachineState>> states;
};

// Whether some state reads the text, and whether one completes a stem of
// the section with it. Every probe starts afresh and releases its states,
// so that the arena is emptied between probes: a walk that kept every state
// it passed would reach the arena's cap.
std::pair<bool, bool> Probe(IMachine* machine, const std::string& text, const void* section) {
  std::vector<Zent::CPtr<IMachineState>> states = {machine->CreateInitialState(0)};
  for (char c : text) {
    const wchar_t step[] = {static_cast<wchar_t>(c), 0};
    Collector next;
    for (const auto& s : states) s->Step(step, 1, &next);
    states = next.states;
  }
  bool final = false;
  for (const auto& s : states) final = final || (s->GetSection() == section && s->IsFinal(0));
  return {!states.empty(), final};
}

// Every word the machine completes that begins with the text.
void Complete(IMachine* machine, std::string& text, const void* section, std::set<std::string>& out) {
  if (text.size() > 40) return;
  for (char c = 'a'; c <= 'z'; ++c) {
    text.push_back(c);
    std::pair<bool, bool> read = Probe(machine, text, section);
    if (read.second) out.insert(text);
    if (read.first) Complete(machine, text, section, out);
    text.pop_back();
  }
}

std::set<std::string> Look(const std::string& prefix, const std::string& file) {
  std::set<std::string> lines;
  FILE* look = popen(("look '" + prefix + "' '" + file + "'").c_str(), "r");
  EXPECT_TRUE(look != 0);
  if (!look) return lines;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, look)) {
    std::string line(buffer);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    lines.insert(line);
  }
  pclose(look);
  return lines;
}

}  // namespace

TEST(MachineWordList, CompletedWordsAfterAPrefixAreWhatLookFinds) {
  std::vector<std::string> words = Words({"ca", "tr"});
  ASSERT_GT(words.size(), 1000u) << "the word list of wamerican (scripts/packages.txt) is missing";
  std::vector<std::pair<std::u16string, uint32_t>> stems;
  for (const std::string& w : words) stems.push_back({std::u16string(w.begin(), w.end()), 5});
  SectionProcessor p({{DT_Core1, BuiltPart(stems, DT_Core1)}});
  ZentTest::TempFolder folder;
  std::string sorted;
  std::set<std::string> ordered(words.begin(), words.end());
  for (const std::string& w : ordered) sorted += w + "\n";
  folder.Write("words", sorted);
  Zent::CPtr<IMachine> machine(new CMachineImpl(*p, 1, false));
  for (const std::string prefix : {"cat", "carb", "cap", "tre", "trou", "cz"}) {
    std::set<std::string> reached;
    std::string text = prefix;
    if (Probe(machine, prefix, p.Part(DT_Core1)).second) reached.insert(prefix);
    Complete(machine, text, p.Part(DT_Core1), reached);
    std::set<std::string> expected = Look(prefix, folder.File("words"));
    std::string missing, extra;
    for (const std::string& w : expected)
      if (!reached.count(w)) missing += " " + w;
    for (const std::string& w : reached)
      if (!expected.count(w)) extra += " " + w;
    EXPECT_EQ(expected.size(), reached.size()) << prefix;
    EXPECT_EQ("", missing) << prefix << ": found by look only";
    EXPECT_EQ("", extra) << prefix << ": reached by the machine only";
  }
}

namespace {

struct TrigramSets : ITrigramReceiver {
  void AddTrigramm(int kind, const wchar_t* t) override { sets[kind].insert(std::string(t, t + 3)); }
  std::set<std::string> sets[3];
};

}  // namespace

TEST(MachineWordList, EveryLetterTrigramOfTheWordsIsGenerated) {
  std::vector<std::string> words = Words({"tr", "qu", "x"});
  ASSERT_GT(words.size(), 500u) << "the word list of wamerican (scripts/packages.txt) is missing";
  std::vector<std::pair<std::u16string, uint32_t>> stems;
  for (const std::string& w : words) stems.push_back({std::u16string(w.begin(), w.end()), 3});
  // Class 3 of the classes model has only the empty inflexion; German has no
  // compound or elision junctions to add trigrams of its own.
  ModelWriter model = ClassesModel();
  model.language = 1031;
  SectionProcessor p({{DT_Core1, BuiltPart(stems, DT_Core1)}}, &model, 1031);
  TrigramSets r;
  CTrigrammGenerator generator(*p, &r);
  generator.Generate();
  std::set<std::string> initial, inner, final;
  for (const std::string& w : words) {
    // A word of one letter gives no trigram of its own: the boundary on
    // both sides of a letter is not one.
    if (w.size() < 2) continue;
    std::string marked = "-" + w + "-";
    for (size_t i = 0; i + 3 <= marked.size(); ++i) inner.insert(marked.substr(i, 3));
    if (w.size() < 3) continue;
    initial.insert(w.substr(0, 3));
    final.insert(w.substr(w.size() - 3));
  }
  // Nothing is missing; with only whole words as stems, hyphen junctions are
  // the only inner trigrams beyond the words' own.
  EXPECT_EQ(initial, r.sets[0]);
  EXPECT_EQ(final, r.sets[2]);
  for (const std::string& t : inner) EXPECT_TRUE(r.sets[1].count(t)) << t;
  for (const std::string& t : r.sets[1]) EXPECT_TRUE(inner.count(t) || t[1] == '-') << t;
}
