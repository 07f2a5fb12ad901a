// Growable arrays, inline arrays, owning pointer arrays and the sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "Array.h"
#include "AssertionProbe.h"
#include "FastArray.h"
#include "PointerArray.h"
#include "QuickSort.h"
#include "UnicodeString.h"

namespace {

using Zent::CUnicodeString;

// The sampled adds are the ones that must grow the buffer, and each step adds half the capacity or
// 8, whichever is larger: 0 to 8, 8 to 16, 16 to 24 (half of 16 is 8), then 24 to 36, where half
// first exceeds 8.
TEST(Array, GrowsByHalfTheCapacityAtLeastEight) {
  Zent::CArray<int> a;
  std::vector<int> capacities;
  for (int i = 1; i <= 25; ++i) {
    a.Add(i);
    if (i == 1 || i == 9 || i == 17 || i == 25) capacities.push_back(a.GetCapacity());
  }
  EXPECT_EQ(capacities, (std::vector<int>{8, 16, 24, 36}));
  Zent::CArray<int> b;
  // A single request beyond the growth step gets exactly what it needs, and the new ints read as
  // zero.
  b.SetSize(100);
  EXPECT_EQ(b.GetCapacity(), 100);
  EXPECT_EQ(b[99], 0);
  b.reallocateBuffer(0);
  EXPECT_EQ(b.GetCapacity(), 100) << "never below the size";
  b.FreeBuffer();
  EXPECT_EQ(b.GetCapacity(), 0);
  EXPECT_EQ(b.GetData(), nullptr);
}

// The string's reference count serves as the probe: it must equal one for s plus one for each
// element sharing its text, so a lost or doubled reference shows up as a wrong number after each
// operation.
TEST(Array, ElementsKeepTheirReferences) {
  CUnicodeString s(L"shared");
  {
    Zent::CArray<CUnicodeString> a;
    for (int i = 0; i < 20; ++i) a.Add(s);
    EXPECT_EQ(s.GetData()->count, 21);
    a.InsertAt(1, L"x");
    a.InsertAt(0, s, 3);
    // The array is full at 24 elements here, so this add replaces the buffer that the argument
    // refers into. The value has to survive that, or a[24] would read freed memory.
    a.Add(a[0]);  // an element of the array itself, across a growth
    EXPECT_EQ(a.GetSize(), 25);
    EXPECT_EQ(a[3], L"shared");
    EXPECT_EQ(a[4], L"x");
    EXPECT_EQ(a[24], L"shared");
    // The first five are the three inserted copies, the original first element and "x". Four
    // references go, taking the count from 25 to 21 with 20 elements left.
    a.DeleteAt(0, 5);
    EXPECT_EQ(s.GetData()->count, 21);
    Zent::CArray<CUnicodeString> copy;
    a.CopyTo(copy);
    // The copy is allocated to the size, 20, not to the capacity of its source.
    EXPECT_EQ(copy.GetCapacity(), 20);
    EXPECT_EQ(s.GetData()->count, 41);
    a.InsertAt(2, copy);
    EXPECT_EQ(a.GetSize(), 40);
    a.SetSize(1);
    EXPECT_EQ(s.GetData()->count, 22) << "one in a, twenty in copy";
  }
  EXPECT_EQ(s.GetData()->count, 1);
}

TEST(Array, SwapTradesBuffersWithoutCopying) {
  CUnicodeString s(L"shared");
  Zent::CArray<CUnicodeString> a, b;
  for (int i = 0; i < 10; ++i) a.Add(s);
  b.Add(L"other");
  // The buffer addresses are kept so that the swap can be shown to trade pointers: each array must
  // afterwards hold the other's old address, along with its size and capacity.
  const CUnicodeString* aData = a.GetData();
  const CUnicodeString* bData = b.GetData();
  a.Swap(b);
  EXPECT_EQ(a.GetData(), bData);
  EXPECT_EQ(b.GetData(), aData);
  EXPECT_EQ(1, a.GetSize());
  EXPECT_EQ(10, b.GetSize());
  EXPECT_EQ(8, a.GetCapacity());
  EXPECT_EQ(16, b.GetCapacity());
  EXPECT_EQ(a[0], L"other");
  EXPECT_EQ(b[9], L"shared");
  EXPECT_EQ(s.GetData()->count, 11) << "moved, not copied";
  // With an empty one, and with itself.
  Zent::CArray<CUnicodeString> empty;
  b.Swap(empty);
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_EQ(nullptr, b.GetData());
  EXPECT_EQ(10, empty.GetSize());
  empty.Swap(empty);
  EXPECT_EQ(10, empty.GetSize());
  EXPECT_EQ(empty[0], L"shared");
  // The ten references have travelled from a through b to empty, so clearing this one array must
  // bring the count back to s alone.
  empty.RemoveAll();
  EXPECT_EQ(s.GetData()->count, 1);
}

// A record that knows its own address: it must be copied, not moved as bytes.
struct CSelfPointing {
  CSelfPointing() : self(this), value(0) {}
  CSelfPointing(int v) : self(this), value(v) {}
  CSelfPointing(const CSelfPointing& o) : self(this), value(o.value) {}
  // Assignment leaves self alone, because the target stays at its own address. Only the value
  // travels.
  CSelfPointing& operator=(const CSelfPointing& o) {
    value = o.value;
    return *this;
  }
  // Catches a byte-wise move: an element shifted that way would still carry its old address when
  // it is destroyed.
  ~CSelfPointing() { EXPECT_EQ(self, this); }
  CSelfPointing* self;
  int value;
};

TEST(Array, RecordsWithInternalPointersAreCopiedElementByElement) {
  Zent::CArray<CSelfPointing> a;
  // Inserting at the front shifts all existing elements on each round, besides the growths. The
  // values end up descending, a[i] = 29 - i, so deleting four from index 3 removes 26 to 23 and
  // leaves 22 there.
  for (int i = 0; i < 30; ++i) a.InsertAt(0, CSelfPointing(i));
  a.DeleteAt(3, 4);
  for (int i = 0; i < a.GetSize(); ++i) EXPECT_EQ(a[i].self, &a[i]);
  EXPECT_EQ(a[0].value, 29);
  EXPECT_EQ(a[3].value, 22);
}

TEST(FastArray, HoldsItsFirstElementsInline) {
  Zent::CFastArray<int, 1> a;
  a.Add(5);
  EXPECT_TRUE(a.IsInline());
  EXPECT_EQ(a.GetCapacity(), 1);
  a.Add(6);
  EXPECT_FALSE(a.IsInline());
  EXPECT_EQ(a.GetCapacity(), 2);
  // Shrinking the size alone does not bring the elements back inline. The explicit reallocation to
  // 1, the inline capacity, does, and it must carry the value 5 along.
  a.SetSize(1);
  a.reallocateBuffer(1);
  EXPECT_TRUE(a.IsInline());
  EXPECT_EQ(a[0], 5);
  Zent::CFastArray<int, 1> b(a);
  EXPECT_TRUE(b.IsInline());

  Zent::CFastArray<CUnicodeString, 4> strings;
  for (int i = 0; i < 10; ++i) strings.Add(Zent::IntToString(i));
  EXPECT_EQ(strings.GetCapacity(), 12) << "4, 8, 12";
  Zent::CArray<Zent::CFastArray<CUnicodeString, 4> > nested;
  // Each stored array holds ten strings, more than its four inline places, so the outer array has
  // to manage elements that own buffers of their own, also when its ninth add outgrows the first 8
  // places.
  for (int i = 0; i < 12; ++i) nested.Add(strings);
  EXPECT_EQ(nested[11][9], L"9");
}

struct CCounted {
  // Objects constructed and not yet destroyed. The array stores pointers, so its growth and
  // shifting must leave this number unchanged.
  static int alive;
  CCounted() { ++alive; }
  ~CCounted() { --alive; }
};
int CCounted::alive = 0;

TEST(PointerArray, OwnsAndChecksItsRanges) {
  {
    Zent::CPointerArray<CCounted> a;
    for (int i = 0; i < 5; ++i) a.Add(new CCounted);
    // A null pointer is a valid element: it counts towards the size, 6 here, but not towards the
    // living objects, and the array's destructor must cope with it.
    a.Add(nullptr);
    EXPECT_EQ(CCounted::alive, 5);
    a.DeleteAt(1, 2);
    EXPECT_EQ(CCounted::alive, 3);
    EXPECT_EQ(a.GetSize(), 4);
    // An empty range starting just past the last element is allowed; the same start with a count
    // of 1 fails. The three expected positions differ, which shows which check of DeleteAt refused
    // the arguments.
    a.DeleteAt(a.GetSize(), 0);
    EXPECT_EQ(ZentTest::FailedAssertion([&] { a.DeleteAt(a.GetSize(), 1); }),
              "DeleteAt (Zentile/Inc/PointerArray:450)");
    EXPECT_EQ(ZentTest::FailedAssertion([&] { a.DeleteAt(-1, 0); }), "DeleteAt (Zentile/Inc/PointerArray:448)");
    EXPECT_EQ(ZentTest::FailedAssertion([&] { a.DeleteAt(0, -1); }), "DeleteAt (Zentile/Inc/PointerArray:449)");
  }
  EXPECT_EQ(CCounted::alive, 0);
}

TEST(PointerArray, RawProcessHeapBlocksGoBackToTheProcessHeap) {
  // The element type is void, so there is no destructor to run; the third parameter supplies the
  // way to free a block. Four blocks go in DeleteAt, the other six when the array is destroyed.
  Zent::CPointerArray<void, Zent::ProcessHeap, Zent::CFreeProcessHeapBlock> blocks;
  for (int i = 0; i < 10; ++i) blocks.Add(Zent::ProcessHeap::Alloc(64));
  blocks.DeleteAt(0, 4);
  EXPECT_EQ(blocks.GetSize(), 6);
}

TEST(QuickSort, SortsStringsOrdinallyWithABoundedStack) {
  CUnicodeString three[] = {L"b", L"a", L"c"};
  Zent::QuickSort(three, 3);
  EXPECT_EQ(three[0], L"a");
  EXPECT_EQ(three[2], L"c");

  std::vector<CUnicodeString> descending;
  for (int i = 9999; i >= 0; --i) {
    wchar_t name[16];
    // Zero padding to five digits makes ordinal order equal numeric order: without it "name10"
    // would sort before "name9".
    Zent::swprintf(name, 16, L"name%05d", i);
    descending.push_back(name);
  }
  int pending = 0;
  Zent::QuickSort(descending.data(), 10000, &pending);
  // The sort reports this figure through its third argument. A limit of 32 for 10,000 reversed
  // elements rules out a stack that grows in step with the input.
  EXPECT_LE(pending, 32);
  // The names are all different, so neighbours must be strictly ascending.
  for (int i = 1; i < 10000; ++i) ASSERT_LT(descending[i - 1].Compare(descending[i]), 0);

  // Against the standard sort, on many random sizes with repeats.
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    int n = random() % 200;
    std::vector<int> values(n);
    for (int& v : values) v = random() % 20;
    std::vector<int> expected(values);
    std::sort(expected.begin(), expected.end());
    Zent::QuickSort(values.data(), n, &pending);
    ASSERT_EQ(values, expected);
  }
  // Code units are compared as values, above U+FFFF as well.
  const wchar_t high[] = {0x1F600, 0};
  CUnicodeString units[] = {high, L"\xFFFF", L"A"};
  Zent::QuickSort(units, 3);
  EXPECT_EQ(units[0], L"A");
  EXPECT_EQ(units[2], high);
}

}  // namespace
