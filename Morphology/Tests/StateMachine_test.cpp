// The dictionary state machine of a processor: states stepped through the
// stem and inflexion sections, new words after separators, line-break
// hyphens, chained states, unknown-symbol mode, the shared arena's cap and
// reset, dumps, and states driven from several threads at once.
#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

#include "MachineInterfaceImpl.h"
#include "Unicode.h"
#include "WordFormsFixture.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

typedef Zent::CPtr<IMachineState> State;
typedef std::vector<State> States;

const DWORD Id = 7;
const wchar_t NewLine = 0x2028, Unknown = 0xFFFD, Carry = 0xAC;

struct Collector : IMachineStateReceiver {
  void AddState(IMachineState* state) override { states.push_back(State(state)); }
  States states;
};

// "cat", "dog" and "x-y" as stems; "s" as an inflexion.
std::map<int, std::string> Sections(bool withInflexions = true) {
  PartAssembler core;
  core.Root('c', core.SmallNode(1, {{StemWord(1), 0, u"at"}}));
  core.Root('d', core.SmallNode(1, {{StemWord(1), 0, u"og"}}));
  core.Root('x', core.SmallNode(1, {{StemWord(1), 0, u"-y"}}));
  std::map<int, std::string> parts = {{DT_Core1, core.Build()}};
  if (withInflexions) {
    PartAssembler inflexions;
    inflexions.Root('s', inflexions.SmallNode(1, {{Inline(1u << 2), 0, u""}}));
    parts[DT_DirectInflexions] = inflexions.Build();
  }
  return parts;
}

States StepOne(IMachineState* state, const wchar_t* symbols, DWORD id = Id) {
  Collector c;
  state->Step(symbols, id, &c);
  return c.states;
}

// Every state reached by stepping every current state with each step's
// symbols in turn.
States Read(const States& start, const std::vector<const wchar_t*>& steps, DWORD id = Id) {
  States current = start;
  for (const wchar_t* step : steps) {
    Collector c;
    for (const State& s : current) s->Step(step, id, &c);
    current = c.states;
  }
  return current;
}

// The single state of a section among states (null when none or several).
State InSection(const States& states, const CDictionaryPart* part) {
  State found;
  for (const State& s : states) {
    if (s->GetSection() != part) continue;
    if (found) return State();
    found = s;
  }
  return found;
}

class StateMachineTest : public ::testing::Test {
 protected:
  StateMachineTest() : p(Sections()) {}
  Zent::CPtr<IMachine> Machine(DWORD options = 0, DWORD id = Id) { return p->CreateMachine(id, options); }
  States Initial(IMachine* machine, IMachineState* chained = 0) { return {machine->CreateInitialState(chained)}; }

  SectionProcessor p;
};

}  // namespace

TEST_F(StateMachineTest, CompletedStemGoesOnIntoInflexionsAndNewWords) {
  Zent::CPtr<IMachine> m = Machine();
  ASSERT_TRUE(m);
  States cat = Read(Initial(m), {L"c", L"a", L"t"});
  ASSERT_EQ(1u, cat.size());
  EXPECT_EQ(p.Part(DT_Core1), cat[0]->GetSection());
  EXPECT_TRUE(cat[0]->IsFinal(0));
  EXPECT_EQ(2u, static_cast<CMachineStateImpl*>(cat[0].Get())->GetStateFlags());
  // An inflexion's first symbol: a state in the inflexion section, final.
  States s = StepOne(cat[0], L"s");
  State inflexion = InSection(s, p.Part(DT_DirectInflexions));
  ASSERT_TRUE(inflexion);
  EXPECT_TRUE(inflexion->IsFinal(0));
  EXPECT_EQ(1u, s.size());
  // A separator: a fresh initial state, which reads the next word.
  for (const wchar_t* separator : {L" ", L"-", L"/"}) {
    States next = StepOne(cat[0], separator);
    State fresh;
    for (const State& n : next) {
      if (!static_cast<CMachineStateImpl*>(n.Get())->GetPart() && !static_cast<CMachineStateImpl*>(n.Get())->HasCarry())
        fresh = n;
    }
    ASSERT_TRUE(fresh) << static_cast<char>(separator[0]);
    EXPECT_EQ(m->CreateInitialState(0)->GetSection(), fresh->GetSection());
    EXPECT_FALSE(fresh->IsFinal(0));
    EXPECT_TRUE(InSection(Read({fresh}, {L"d", L"o", L"g"}), p.Part(DT_Core1))->IsFinal(0));
  }
  // After an inflexion, too.
  EXPECT_EQ(1u, StepOne(inflexion, L" ").size());
  // Not complete: no new word and no inflexion.
  EXPECT_TRUE(Read(Initial(m), {L"c", L"a", L" "}).empty());
  EXPECT_TRUE(Read(Initial(m), {L"c", L"a", L"s"}).empty());
}

TEST_F(StateMachineTest, InitialStatesNeedALetterAndTakeTheSectionsInOrder) {
  Zent::CPtr<IMachine> m = Machine();
  EXPECT_TRUE(Read(Initial(m), {L"7"}).empty());
  EXPECT_EQ(1u, Read(Initial(m), {L"7c"}).size());
  // Upper case reads as lower case.
  EXPECT_TRUE(InSection(Read(Initial(m), {L"C", L"A", L"T"}), p.Part(DT_Core1))->IsFinal(0));

  PartAssembler one;
  one.Root('c', one.SmallNode(1, {{StemWord(1), 0, u"at"}}));
  std::string cat = one.Build();
  // (A main dictionary with an extension section is taken for an extension
  // dictionary, whose section the processor does not open yet.)
  SectionProcessor all({{DT_Mixed, cat}, {DT_Periphery, cat}, {DT_Core2, cat}, {DT_Core1, cat}});
  Zent::CPtr<IMachine> m2(all->CreateMachine(Id, 0));
  States first = Read(Initial(m2), {L"c"});
  ASSERT_EQ(3u, first.size());
  EXPECT_EQ(all.Part(DT_Core1), first[0]->GetSection());
  EXPECT_EQ(all.Part(DT_Core2), first[1]->GetSection());
  EXPECT_EQ(all.Part(DT_Periphery), first[2]->GetSection());
}

TEST_F(StateMachineTest, AnotherMachinesIdentifierHandsNothingOver) {
  Zent::CPtr<IMachine> m = Machine();
  States ca = Read(Initial(m), {L"c", L"a"});
  ASSERT_EQ(1u, ca.size());
  EXPECT_TRUE(StepOne(ca[0], L"t", Id + 1).empty());
  EXPECT_TRUE(StepOne(Initial(m)[0], L"c", Id + 1).empty());
  EXPECT_EQ(1u, StepOne(ca[0], L"t").size());
}

TEST_F(StateMachineTest, LineBreakHyphensAreReadThrough) {
  Zent::CPtr<IMachine> m = Machine();
  State cat = Read(Initial(m), {L"c", L"a", L"t"})[0];
  const wchar_t newLine[] = {NewLine, 0};
  const wchar_t carry[] = {Carry, 0};
  for (const wchar_t* hyphen : {L"-", static_cast<const wchar_t*>(carry)}) {
    States broken = Read(Initial(m), {L"c", L"a", hyphen, newLine, L"t"});
    State same = InSection(broken, p.Part(DT_Core1));
    ASSERT_TRUE(same);
    EXPECT_EQ(0, same->Compare(cat));
    EXPECT_EQ(0, cat->Compare(same));
    EXPECT_TRUE(same->Merge(cat));
    EXPECT_TRUE(same->IsFinal(0));
  }
  // A line break alone leaves the positions as they were.
  EXPECT_EQ(0, InSection(Read(Initial(m), {L"c", L"a", newLine, L"t"}), p.Part(DT_Core1))->Compare(cat));
  // The hyphen state goes on only after a line break; a real hyphen goes on
  // through the section, as in "x-y".
  States xHyphen = Read(Initial(m), {L"x", L"-"});
  ASSERT_EQ(2u, xHyphen.size());
  int carried = 0;
  for (const State& s : xHyphen) {
    CMachineStateImpl* impl = static_cast<CMachineStateImpl*>(s.Get());
    if (impl->HasCarry()) {
      ++carried;
      EXPECT_TRUE(StepOne(s, L"y").empty());
    } else {
      EXPECT_TRUE(InSection(StepOne(s, L"y"), p.Part(DT_Core1))->IsFinal(0));
    }
  }
  EXPECT_EQ(1, carried);
  // A line break that is not the first alternative is just a symbol.
  const wchar_t tThenBreak[] = {L't', NewLine, 0};
  EXPECT_EQ(0, InSection(Read(Initial(m), {L"c", L"a", tThenBreak}), p.Part(DT_Core1))->Compare(cat));
  // Different places compare unequal and do not merge.
  State ca = Read(Initial(m), {L"c", L"a"})[0];
  EXPECT_NE(0, ca->Compare(cat));
  EXPECT_FALSE(ca->Merge(cat));
}

TEST_F(StateMachineTest, UnknownSymbolMatchesAllButSeparators) {
  Zent::CPtr<IMachine> unknown = Machine(2);
  Zent::CPtr<IMachine> plain = Machine(0);
  const wchar_t any[] = {Unknown, 0};
  const wchar_t anyThenBlank[] = {Unknown, L' ', 0};
  State c = Read(Initial(unknown), {L"c"})[0];
  States viaUnknown = StepOne(c, any);
  ASSERT_EQ(1u, viaUnknown.size());
  EXPECT_EQ(0, viaUnknown[0]->Compare(StepOne(c, L"a")[0]));
  // Not a separator: "x" then anything does not read the hyphen of "x-y".
  EXPECT_TRUE(Read(Initial(unknown), {L"x", any}).empty());
  // Without the mode the symbol is only itself.
  EXPECT_TRUE(Read(Initial(plain), {L"c", any}).empty());
  // What follows it in the step is ignored: the blank starts no new word,
  // while any inflexion may follow.
  State cat = Read(Initial(unknown), {L"c", L"a", L"t"})[0];
  States after = StepOne(cat, anyThenBlank);
  ASSERT_EQ(1u, after.size());
  EXPECT_EQ(p.Part(DT_DirectInflexions), after[0]->GetSection());
  State plainCat = Read(Initial(plain), {L"c", L"a", L"t"})[0];
  States plainAfter = StepOne(plainCat, anyThenBlank);
  ASSERT_EQ(1u, plainAfter.size());
  EXPECT_FALSE(static_cast<CMachineStateImpl*>(plainAfter[0].Get())->GetPart());
}

TEST_F(StateMachineTest, ChainedStatesTakeOverWhenTheWordIsComplete) {
  Zent::CPtr<IMachine> a = Machine(0, 1);
  Zent::CPtr<IMachine> b = Machine(0, 2);
  State dog = Read(Initial(b), {L"d", L"o", L"g"}, 2)[0];
  State dO = Read(Initial(b), {L"d", L"o"}, 2)[0];
  State catThenDog = Read(Initial(a, dog), {L"c", L"a", L"t"}, 1)[0];
  State catThenDo = Read(Initial(a, dO), {L"c", L"a", L"t"}, 1)[0];
  EXPECT_TRUE(catThenDog->IsFinal(0));
  EXPECT_FALSE(catThenDo->IsFinal(0));
  // A step for the other machine reaches the chained state only.
  States forB = StepOne(catThenDog, L" ", 2);
  ASSERT_EQ(1u, forB.size());
  EXPECT_EQ(0, forB[0]->Compare(StepOne(dog, L" ", 2)[0]));
  // A final state steps its chained one whatever that has read so far; a
  // state whose own word is not complete does not.
  States doG = StepOne(catThenDo, L"g", 2);
  ASSERT_EQ(1u, doG.size());
  EXPECT_TRUE(doG[0]->IsFinal(0));
  State caThenDog = Read(Initial(a, dog), {L"c", L"a"}, 1)[0];
  EXPECT_TRUE(StepOne(caThenDog, L" ", 2).empty());
  EXPECT_FALSE(caThenDog->IsFinal(0));
  // States with different chained states differ.
  EXPECT_NE(0, catThenDog->Compare(catThenDo));
  EXPECT_FALSE(catThenDog->Merge(catThenDo));
}

TEST_F(StateMachineTest, DumpNamesTheSectionAndPositions) {
  Zent::CPtr<IMachine> m = Machine();
  const std::string line = "\t//" + std::string(33, '-') + "\r\n";
  EXPECT_EQ(line + "\tDictionary = None\r\n" + line,
            DumpText([&](Zent::CTextStream& s) { m->CreateInitialState(0)->Dump(s); }));
  State cat = Read(Initial(m), {L"c", L"a", L"t"})[0];
  EXPECT_EQ(line + "\tDictionary = Stem (Core1)\r\n\tSmall index item state\r\n\t\tTrmRsn = 2, Stem completed\r\n" +
                line,
            DumpText([&](Zent::CTextStream& s) { cat->Dump(s); }));
  State s = StepOne(cat, L"s")[0];
  EXPECT_NE(std::string::npos,
            DumpText([&](Zent::CTextStream& t) { s->Dump(t); }).find("\tDictionary = Inflexions\r\n"));
}

TEST_F(StateMachineTest, MachineFlagsAndAlphabet) {
  EXPECT_EQ(0u, Machine()->GetFlags());
  SectionProcessor alone(Sections(false));
  EXPECT_EQ(1u, Zent::CPtr<IMachine>(alone->CreateMachine(Id, 0))->GetFlags());
  for (DWORD options : {0u, 2u}) {
    CMachineAlphabet alphabet;
    alphabet.sets[1].Include(L'q');
    alphabet.sets[2].Include(0x430);
    Machine(options)->GetAlphabet(alphabet);
    for (wchar_t c : {L'a', L'z', L'-', Carry, NewLine}) EXPECT_TRUE(alphabet.sets[0].Has(c)) << c;
    EXPECT_EQ(options == 2, alphabet.sets[0].Has(Unknown));
    EXPECT_EQ(0, alphabet.sets[1].GetPageCount());
    EXPECT_EQ(0, alphabet.sets[2].GetPageCount());
  }
}

TEST_F(StateMachineTest, ArenaCapStopsStepsUntilTheLastStateGoes) {
  Zent::CPtr<IMachine> m = Machine();
  ASSERT_EQ(0, GetLiveMachineStates());
  ASSERT_EQ(0, GetMachineArenaTotal());
  {
    States kept = Initial(m);
    State initial = kept[0];
    while (GetMachineArenaTotal() <= MachineArenaCap) {
      States next = StepOne(initial, L"c");
      ASSERT_EQ(1u, next.size());
      kept.push_back(next[0]);
    }
    EXPECT_TRUE(StepOne(initial, L"c").empty());
    EXPECT_TRUE(StepOne(kept.back(), L"a").empty());
  }
  EXPECT_EQ(0, GetLiveMachineStates());
  EXPECT_EQ(0, GetMachineArenaTotal());
  EXPECT_TRUE(InSection(Read(Initial(m), {L"c", L"a", L"t"}), p.Part(DT_Core1))->IsFinal(0));
}

TEST_F(StateMachineTest, EachThreadFillsAndEmptiesItsOwnArena) {
  std::vector<std::thread> threads;
  std::vector<int> finals(4, 0);
  std::vector<long> liveAfter(4, -1);
  std::vector<int> totalAfter(4, -1);
  // One machine for all threads: its separator set is built by the first.
  Zent::CPtr<IMachine> shared = Machine();
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      Zent::CPtr<IMachine> own = Machine(0, 10 + t);
      for (int i = 0; i < 3000; ++i) {
        States s = Read(Initial(own), {L"c", L"a", L"t", L"s"}, 10 + t);
        if (s.size() == 1 && s[0]->IsFinal(0)) ++finals[t];
        if (Read(Initial(shared), {L"c", L"a", L"t", L" ", L"d"}).size() == 1) ++finals[t];
      }
      liveAfter[t] = GetLiveMachineStates();
      totalAfter[t] = GetMachineArenaTotal();
    });
  }
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < 4; ++t) {
    EXPECT_EQ(6000, finals[t]) << t;
    EXPECT_EQ(0, liveAfter[t]) << t;
    EXPECT_EQ(0, totalAfter[t]) << t;
  }
}

TEST_F(StateMachineTest, AStateReleasedOnAnotherThreadGoesBackToItsOwn) {
  Zent::CPtr<IMachine> m = Machine();
  State kept;
  std::promise<void> made, released;
  long liveWhileKept = -1, liveAfterRelease = -1;
  int totalAfterRelease = -1;
  std::thread maker([&] {
    kept = Read(Initial(m), {L"c", L"a", L"t"})[0];
    liveWhileKept = GetLiveMachineStates();
    made.set_value();
    released.get_future().wait();
    liveAfterRelease = GetLiveMachineStates();
    totalAfterRelease = GetMachineArenaTotal();
  });
  made.get_future().wait();
  EXPECT_EQ(0, GetLiveMachineStates()) << "not counted on this thread";
  EXPECT_TRUE(StepOne(kept, L"s")[0]->IsFinal(0));
  EXPECT_EQ(0, GetLiveMachineStates());
  kept.Release();
  released.set_value();
  maker.join();
  EXPECT_EQ(1, liveWhileKept);
  EXPECT_EQ(0, liveAfterRelease);
  EXPECT_EQ(0, totalAfterRelease);
}

namespace {

// Releases one state of another thread for each successor it receives.
struct ReleasingCollector : IMachineStateReceiver {
  explicit ReleasingCollector(State* other) : other(other) {}
  void AddState(IMachineState*) override { other->Release(); }
  State* other;
};

}  // namespace

TEST_F(StateMachineTest, ReceiversMayReleaseStatesOfOtherThreads) {
  Zent::CPtr<IMachine> m = Machine();
  const int n = 500;
  std::vector<State> made[2];
  std::promise<void> ready[2];
  std::shared_future<void> go[2] = {ready[0].get_future().share(), ready[1].get_future().share()};
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([&, t] {
      State initial = m->CreateInitialState(0);
      for (int i = 0; i < n; ++i) made[t].push_back(StepOne(initial, L"c")[0]);
      ready[t].set_value();
      go[1 - t].wait();
      // Both threads step at once, each releasing the other's states from
      // inside its receiver.
      for (int i = 0; i < n; ++i) {
        ReleasingCollector release(&made[1 - t][i]);
        initial->Step(L"d", Id, &release);
      }
      initial.Release();
    });
  }
  for (std::thread& t : threads) t.join();
  // No thread waited for the other's set while it held its own.
  for (int t = 0; t < 2; ++t) {
    for (const State& s : made[t]) EXPECT_FALSE(s);
  }
}
