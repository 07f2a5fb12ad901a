// Bounded random damage to a stem and inflexion section: stepping machines
// through it and generating trigrams from it refuse with the dictionary's
// check error, never crash, hang or assert.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "Exception.h"
#include "FuzzyCompareFilter.h"
#include "MachineInterfaceImpl.h"
#include "MessageHandlers.h"
#include "MorphologyMessages.h"
#include "TrigrammGenerator.h"
#include "ModelTestUtil.h"
#include "WordFormsFixture.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

// Spells the stems cat, catch, co, dog, dt and dx-y under two roots, so that walks pass small
// nodes, an index node and a node below it. Child nodes are built first because their parents need
// the values returned for them, and each secondary block has as many entries as its node.
std::string Section() {
  PartAssembler part;
  uint32_t b0 = part.SecondaryBlock({1, 1});
  uint32_t b1 = part.SecondaryBlock({1, 1});
  uint32_t b2 = part.SecondaryBlock({1, 1, 1});
  uint32_t tails = part.SmallNode(b0, {{StemWord(1), 0, u""}, {StemWord(1), 0, u"ch"}});
  part.Root('c', part.IndexNode(2, b1, {{u"at", tails}, {u"o", StemWord(1)}}));
  part.Root('d', part.SmallNode(b2, {{StemWord(1), 0, u"og"}, {StemWord(1), 1, u"t"}, {StemWord(1), 0, u"x-y"}}));
  return part.Build();
}

struct Collector : IMachineStateReceiver {
  void AddState(IMachineState* state) override {
    // The cap bounds the work: each kept state is stepped again, so a damaged section that keeps
    // branching could otherwise multiply them without end.
    if (states.size() < 200) states.push_back(Zent::CPtr<IMachineState>(state));
  }
  std::vector<Zent::CPtr<IMachineState>> states;
};

struct Sink : ITrigramReceiver {
  void AddTrigramm(int, const wchar_t*) override {}
};

void Exercise(CLanguageDictionaries& processor) {
  Zent::CPtr<IMachine> machine(new CMachineImpl(processor, 1, true));
  const wchar_t unknown[] = {0xFFFD, 0};
  const std::vector<std::vector<const wchar_t*>> words = {
      {L"c", L"a", L"t", L"s", L" ", L"d", L"o", L"g"},
      {L"abcdefghijklmnopqrstuvwxyz", L"abcdefghijklmnopqrstuvwxyz", L"abcdefghijklmnopqrstuvwxyz"},
      {L"d", unknown, unknown, unknown}};
  for (const auto& word : words) {
    std::vector<Zent::CPtr<IMachineState>> current = {machine->CreateInitialState(0)};
    for (const wchar_t* step : word) {
      // The states reached here are the start of the next step; once none are left, the remaining
      // steps do nothing.
      Collector next;
      for (const auto& state : current) state->Step(step, 1, &next);
      current = next.states;
    }
  }
  Sink sink;
  CTrigrammGenerator generator(processor, &sink);
  generator.Generate();
  const WORD cats[] = {'c', 'a', 't', 's'}, catchdog[] = {'c', 'a', 't', 'c', 'h', 'd', 'o', 'g'};
  CFuzzyFormArray matches;
  FindFuzzyForms(processor, cats, 4, matches);
  FindFuzzyForms(processor, catchdog, 8, matches);
}

}  // namespace

TEST(WordFormsDamage, RandomDamageOfASectionIsACheckError) {
  Zent::CEmptyMessageHandler silent;
  // Declared after the handler it is given, so it is destroyed first, while the handler still
  // exists.
  Zent::CMessageHandlerSwitcher quiet(&silent);
  const std::string original = Section();
  // The fixed seed makes each run damage the same bytes, so a failing index i can be repeated.
  std::mt19937 random(20261219);
  int refused = 0, read = 0;
  for (int i = 0; i < 300; ++i) {
    std::string bytes = original;
    int changes = 1 + random() % 4;
    // The zone directory and root table matter most: damage them often.
    for (int k = 0; k < changes; ++k) {
      size_t at = random() % 2 ? random() % 40 : random() % bytes.size();
      bytes[at] = static_cast<char>(random() % 2 ? random() % 256 : bytes[at] ^ (1 << random() % 8));
    }
    // Loading stands outside the try, so an error thrown there fails the test and is not counted
    // as a refusal. Both parts get the same damaged bytes.
    SectionProcessor p({{DT_Core1, bytes}, {DT_DirectInflexions, bytes}});
    try {
      Exercise(*p);
      ++read;
    } catch (Zent::CCheckException* error) {
      EXPECT_EQ(&ERR_MX_INVALID_DICTIONARY_FILE, &error->GetMessage()) << i;
      error->Delete();
      ++refused;
    } catch (Zent::CException* error) {
      ADD_FAILURE() << i << ": " << Narrow(error->GetErrorText());
      error->Delete();
    }
  }
  // Both outcomes must be common: damage that is always refused, or never noticed, would leave one
  // path unexercised.
  EXPECT_GT(refused, 30);
  EXPECT_GT(read, 30);
}
