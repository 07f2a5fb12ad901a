// Java's 16-bit units against the engine's 32-bit ones, and bit-set lengths.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "PagedBitSet.h"
#include "TextUnits.h"

using JniCppSupport::BitSetLength;
using JniCppSupport::FromJavaUnits;
using JniCppSupport::JavaUnitCount;
using JniCppSupport::ToJavaUnits;

namespace {

// The buffer gets one unit more than JavaUnitCount asks for, filled with 0xEEEE. If that last unit
// changes, the count and the writer disagree; it is dropped before the result is compared.
std::vector<unsigned short> toJava(const std::vector<unsigned int>& engine) {
  std::vector<wchar_t> text(engine.begin(), engine.end());
  std::vector<unsigned short> out(JavaUnitCount(text.data(), int(text.size())) + 1, 0xEEEE);
  int written = ToJavaUnits(text.data(), int(text.size()), out.data());
  EXPECT_EQ(0xEEEE, out.back()) << "wrote past the counted length";
  out.pop_back();
  EXPECT_EQ(int(out.size()), written);
  return out;
}

// The pairs of cases sit on the edges: 0xFFFF is the last value written as one unit, 0x10000 the
// first that takes two, 0x10FFFF the last that does.
TEST(TextUnits, EngineTextToJavaUnits) {
  struct Case {
    std::vector<unsigned int> engine;
    std::vector<unsigned short> java;
  } cases[] = {
      {{}, {}},
      {{0x61, 0xE9, 0x0436}, {0x61, 0xE9, 0x0436}},
      {{0x61, 0x1F600}, {0x61, 0xD83D, 0xDE00}},
      {{0x10000, 0x10FFFF}, {0xD800, 0xDC00, 0xDBFF, 0xDFFF}},
      {{0xFFFF, 0xFFFD}, {0xFFFF, 0xFFFD}},
      // Units that came from Java as surrogates go back as they came.
      {{0xD83D, 0xDE00}, {0xD83D, 0xDE00}},
      {{0xDE00, 0x41, 0xD83D}, {0xDE00, 0x41, 0xD83D}},
      // Beyond Unicode nothing can be paired: the low half is kept.
      {{0x110000, 0x12345678}, {0x0000, 0x5678}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.java, toJava(c.engine)) << "first unit " << (c.engine.empty() ? 0 : c.engine[0]);
}

// Widening must not sign-extend: 0xFFFF has to arrive as 65535 and not as -1. The pair 0xD83D,
// 0xDE00 stays two engine units instead of being joined.
TEST(TextUnits, JavaUnitsArriveZeroExtendedOneByOne) {
  const unsigned short units[] = {0x61, 0xD83D, 0xDE00, 0xFFFF, 0xDC00};
  wchar_t out[5];
  FromJavaUnits(units, 5, out);
  EXPECT_EQ(std::vector<wchar_t>({0x61, 0xD83D, 0xDE00, 0xFFFF, 0xDC00}), std::vector<wchar_t>(out, out + 5));
}

// Any Java string, well formed or not, comes back unit for unit.
TEST(TextUnits, RandomJavaStringsRoundTrip) {
  // The fixed seed gives the same strings on each run, so the round number in a failure message is
  // enough to find the string again.
  std::mt19937 random(57);
  // Both sides of each surrogate boundary, which evenly spread 16-bit values would seldom hit;
  // about a third of the units are drawn from here.
  const unsigned short interesting[] = {0, 0x41, 0xD7FF, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xE000, 0xFFFE, 0xFFFF};
  for (int round = 0; round < 2000; ++round) {
    // Lengths run from 0 to 39, so empty strings take part too.
    std::vector<unsigned short> java(random() % 40);
    for (unsigned short& u : java)
      u = random() % 3 == 0 ? interesting[random() % 10] : static_cast<unsigned short>(random());
    std::vector<wchar_t> engine(java.size());
    FromJavaUnits(java.data(), int(java.size()), engine.data());
    std::vector<unsigned int> wide(engine.begin(), engine.end());
    ASSERT_EQ(java, toJava(wide)) << "round " << round;
  }
}

// Members are included out of order in one case, where 1000 decides the length and not the last
// one added. 65535 is the set's MaxValue, the very first value the downward scan tests.
TEST(TextUnits, BitSetLengthIsTheHighestMemberPlusOne) {
  struct Case {
    std::vector<int> members;
    int length;
  } cases[] = {{{}, 0}, {{0}, 1}, {{1049}, 1050}, {{5, 1000, 127, 128}, 1001}, {{65535}, 65536}, {{0, 65535}, 65536}};
  for (const Case& c : cases) {
    Zent::CPagedBitSet<65535, 128> set;
    for (int m : c.members) set.Include(m);
    EXPECT_EQ(c.length, BitSetLength(set)) << c.members.size() << " members";
  }
}

}  // namespace
