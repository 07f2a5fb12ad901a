// The handle store: entries per store, the first one released first, and
// handles that were never stored refused without touching the store.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <cwchar>
#include <vector>

#include "RefusalProbe.h"
#include "JniCPtrStorage.h"

using JniCppSupport::CHandleHash;
using JniCppSupport::CJniCPtrStorage;
using JniCppSupport::HandleOf;
using JniCppSupport::OwnedFromHandle;
using JniCppSupport::PointerOf;
using JniCppSupport::StoreHandle;

namespace {

// Counts destructor runs for the whole program, so a test that reads it sets it to zero first.
int g_destroyed = 0;

class ICounted : public virtual Zent::IObject {
 public:
  virtual int Value() const = 0;
};

class IOther : public virtual Zent::IObject {};

// Implements two interfaces, so that its handles differ from its base.
class CCounted : public IOther, public ICounted {
 public:
  explicit CCounted(int value = 0) : m_value(value) {}
  ~CCounted() override { ++g_destroyed; }
  int Value() const override { return m_value; }

 private:
  int m_value;
};

CJniCPtrStorage& store() { return CJniCPtrStorage::GetInstance(); }

// An empty refusal text means that the release went through.
bool releaseFails(long long handle) { return !JniTest::Refusal([&] { store().Release(handle); }).empty(); }

// Stores one new object under handle; the store holds the only reference.
const Zent::IObject* storeNew(long long handle, int value = 0) {
  const Zent::IObject* object = static_cast<ICounted*>(new CCounted(value));
  store().Store(handle, object);
  return object;
}

// Runs one object through a number of stores and releases and checks when it dies. In the case {2,
// 3, 1, true} the second release destroys the object and the third is refused, leaving the count
// where it began.
TEST(HandleStore, EachStoreNeedsItsOwnRelease) {
  struct Case {
    int stores;
    int releases;
    int destroyedAfter;
    bool lastReleaseFails;
  } cases[] = {
      {1, 1, 1, false},
      {2, 1, 0, false},
      {2, 2, 1, false},
      {2, 3, 1, true},
      {5, 5, 1, false},
  };
  for (const Case& c : cases) {
    g_destroyed = 0;
    int before = store().GetCount();
    Zent::CPtr<ICounted> object(new CCounted);
    long long handle = StoreHandle(object);
    // Starts at 1 because the store that produced the handle was the first.
    for (int i = 1; i < c.stores; ++i) StoreHandle(object);
    // Drops the test's own reference, so that from here the entries in the store alone keep the
    // object alive.
    object.Release();
    bool lastFailed = false;
    // Overwritten on each pass: what remains is the outcome of the last release.
    for (int i = 0; i < c.releases; ++i) lastFailed = releaseFails(handle);
    EXPECT_EQ(c.destroyedAfter, g_destroyed) << c.stores << " stores, " << c.releases << " releases";
    EXPECT_EQ(c.lastReleaseFails, lastFailed) << c.stores << " stores, " << c.releases << " releases";
    EXPECT_EQ(before + std::max(0, c.stores - c.releases), store().GetCount());
    // Takes out what the case left behind, one entry for {2, 1, 0, false}, so that the next case
    // starts from a clean count.
    for (int i = c.releases; i < c.stores; ++i) store().Release(handle);
  }
}

TEST(HandleStore, ReleaseOfAnUnknownHandleLeavesTheStoreAlone) {
  g_destroyed = 0;
  storeNew(0x5000);
  int before = store().GetCount();
  // Near misses of 0x5000: the next address, the same low word under another high word, the
  // negated value, and zero.
  for (long long forged : {0x5001LL, 0x5000LL + (1LL << 32), -0x5000LL, 0LL}) {
    EXPECT_TRUE(releaseFails(forged)) << forged;
    EXPECT_EQ(before, store().GetCount());
  }
  EXPECT_EQ(0, g_destroyed);
  store().Release(0x5000);
  EXPECT_EQ(1, g_destroyed);
}

TEST(HandleStore, AnEmptyEntryUnderHandleZero) {
  int before = store().GetCount();
  // A null pointer still makes an entry, under handle 0, and that entry needs its release like the
  // others.
  EXPECT_EQ(0, StoreHandle(Zent::CPtr<ICounted>()));
  // The flag is what proves the entry exists, since the pointer stored in it is itself null.
  bool found = false;
  EXPECT_EQ(nullptr, store().Find(0, found));
  EXPECT_TRUE(found);
  store().Release(0);
  EXPECT_EQ(before, store().GetCount());
  EXPECT_TRUE(releaseFails(0));
}

TEST(HandleStore, TheFirstEntryOfAHandleGoesFirst) {
  g_destroyed = 0;
  // Two different objects share this handle, which takes a direct Store: StoreHandle derives the
  // handle from the object's address. Only then can the order of release be told from the outside.
  const long long handle = 0x7000;
  const Zent::IObject* first = storeNew(handle, 1);
  const Zent::IObject* second = storeNew(handle, 2);
  bool found;
  EXPECT_EQ(first, store().Find(handle, found));
  store().Release(handle);
  EXPECT_EQ(1, g_destroyed);
  EXPECT_EQ(second, store().Find(handle, found));
  store().Release(handle);
  EXPECT_EQ(2, g_destroyed);
}

// Values that no user pointer of this machine has, among them the negative
// longs of 32-bit pointers with the top bit set.
TEST(HandleStore, HandlesThatDifferOnlyInTheirHighWordOrSign) {
  // 0x10 and 0x10 | (1LL << 32) share their low word, as do 0xFFFFFFFF80001000 and 0x80001000. A
  // store that compared 32 bits would mix up their objects.
  const long long handles[] = {0x10,        0x10 | (1LL << 32), -0x10,          static_cast<long long>(0xFFFFFFFF80001000ULL),
                               0x80001000LL, (1LL << 63),       (1LL << 63) | 1, -1};
  g_destroyed = 0;
  std::vector<const Zent::IObject*> objects;
  for (long long h : handles) objects.push_back(storeNew(h));
  for (size_t i = 0; i < objects.size(); ++i) {
    bool found = false;
    EXPECT_EQ(objects[i], store().Find(handles[i], found)) << handles[i];
  }
  for (size_t i = 0; i < objects.size(); ++i) {
    store().Release(handles[i]);
    // The count rises by exactly one per release, so no release takes a neighbour's object with
    // it.
    EXPECT_EQ(int(i + 1), g_destroyed) << handles[i];
  }
}

// For 0x100000002 the words are 2 and 1, giving 3. For 0xFFFFFFFF80001000 the high word is all
// ones, so the low word comes out inverted: 0x80001000 becomes 0x7FFFEFFF.
TEST(HandleStore, HashOfAHandleIsItsLowWordXorHighWord) {
  struct Case {
    unsigned long long handle;
    unsigned int hash;
  } cases[] = {{0, 0}, {0x12345678, 0x12345678}, {0x100000002ULL, 3}, {0xFFFFFFFF80001000ULL, 0x7FFFEFFF},
               {0x8000000000000000ULL, 0x80000000}};
  for (const Case& c : cases) EXPECT_EQ(c.hash, CHandleHash::Hash(static_cast<long long>(c.handle))) << c.handle;
}

// Enough handles to grow the map several times, released in random order.
TEST(HandleStore, ManyHandlesAreAllFoundAgain) {
  g_destroyed = 0;
  std::vector<long long> handles;
  // Steps of 8 imitate aligned addresses, and bit 40 in every third handle brings equal hashes: i
  // = 0 has low word 0x100000 and high word 0x100, hash 0x100100, which is also the hash of the
  // plain handle for i = 32. Lookups must therefore compare whole handles.
  for (int i = 0; i < 3000; ++i) handles.push_back(0x100000 + 8LL * i + (i % 3 == 0 ? (1LL << 40) : 0));
  for (long long h : handles) storeNew(h);
  // A fixed seed, so that a failing order can be run again.
  std::mt19937 random(102);
  std::shuffle(handles.begin(), handles.end(), random);
  for (size_t i = 0; i < handles.size(); ++i) {
    store().Release(handles[i]);
    // ASSERT ends the test at the first mismatch; after one wrong release the counts that follow
    // would all be off.
    ASSERT_EQ(int(i + 1), g_destroyed) << handles[i];
  }
}

TEST(Handles, AHandleIsTheWholeInterfacePointer) {
  int probe;
  EXPECT_EQ(&probe, PointerOf(HandleOf(&probe)));
  EXPECT_EQ(0, HandleOf(nullptr));
  EXPECT_EQ(nullptr, PointerOf(0));
  // The addresses below are made up and are only converted, not dereferenced. In the 32-bit case
  // 0x80001000 - 2^32 is -0x7FFFF000; in the 64-bit case the value has bits above the low word, so
  // a handle cut to 32 bits would show.
  if (sizeof(void*) == 4) {
    // Where pointers have 32 bits, the top bit makes a negative Java long.
    EXPECT_EQ(-0x7FFFF000LL, HandleOf(reinterpret_cast<void*>(uintptr_t(0x80001000u))));
  } else {
    EXPECT_EQ(0x7FFF12345678LL, HandleOf(reinterpret_cast<void*>(uintptr_t(0x7FFF12345678ULL))));
  }
}

TEST(Handles, OwnedObjectsComeBackOnlyUnderTheirOwnInterfaceHandle) {
  // This reference outlives the release of the handle, so that the last line can still read 42
  // from the object.
  Zent::CPtr<ICounted> object(new CCounted(42));
  long long handle = StoreHandle(object);
  EXPECT_EQ(42, OwnedFromHandle<ICounted>(handle)->Value());
  // Not an IOther handle: the IOther part of the object sits elsewhere. The
  // refusal names the interface asked for and the handle, nothing else.
  auto text = [](const char* kind, long long h) {
    wchar_t expected[128];
    swprintf(expected, 128, L"Refused: %s handle 0x%llx is unknown or no longer valid", kind,
             static_cast<unsigned long long>(h));
    return std::wstring(expected);
  };
  // The handle is valid at this point, but for ICounted: asking for another interface must fail
  // instead of giving a pointer to the wrong part of the object.
  EXPECT_EQ(text("IOther", handle), JniTest::Refusal([&] { OwnedFromHandle<IOther>(handle); }));
  EXPECT_EQ(text("ICounted", handle + 8), JniTest::Refusal([&] { OwnedFromHandle<ICounted>(handle + 8); }));
  store().Release(handle);
  // The object is still alive here; the handle is refused because its entry is gone.
  EXPECT_EQ(text("ICounted", handle), JniTest::Refusal([&] { OwnedFromHandle<ICounted>(handle); }));
  wchar_t released[128];
  swprintf(released, 128, L"Refused: release of handle 0x%llx, which is not held for Java",
           static_cast<unsigned long long>(handle));
  // A second release has its own wording, different from that of a failed lookup.
  EXPECT_EQ(std::wstring(released), JniTest::Refusal([&] { store().Release(handle); }));
  EXPECT_EQ(42, object->Value());
}

}  // namespace

namespace {

TEST(Handles, BorrowedObjectsComeBackOnlyAsTheInterfaceTheyWereHandedOutAs) {
  // Stands on the stack, which works because borrowing takes no reference and so never leads to a
  // delete.
  CCounted object(5);
  ICounted* counted = &object;
  IOther* other = &object;
  long long handle = JniCppSupport::BorrowedHandle(counted);
  // The baseline for the check below that handing out again and looking up add no entries to the
  // store.
  int stored = store().GetCount();
  EXPECT_EQ(HandleOf(counted), handle);
  EXPECT_EQ(handle, JniCppSupport::BorrowedHandle(counted)) << "handed out again";
  EXPECT_EQ(counted, JniCppSupport::BorrowedFromHandle<ICounted>(handle));
  EXPECT_EQ(stored, store().GetCount()) << "borrowed handles hold no reference";
  struct Case {
    const char* what;
    std::function<void()> use;
  } refused[] = {
      {"as another interface", [&] { JniCppSupport::BorrowedFromHandle<IOther>(handle); }},
      {"another interface's handle", [&] { JniCppSupport::BorrowedFromHandle<ICounted>(HandleOf(other)); }},
      {"next to it", [&] { JniCppSupport::BorrowedFromHandle<ICounted>(handle + 1); }},
      {"high word changed", [&] { JniCppSupport::BorrowedFromHandle<ICounted>(handle ^ (1LL << 32)); }},
      {"zero", [&] { JniCppSupport::BorrowedFromHandle<ICounted>(0); }},
      {"as an owned handle", [&] { OwnedFromHandle<ICounted>(handle); }},
  };
  for (const Case& c : refused) EXPECT_FALSE(JniTest::Refusal(c.use).empty()) << c.what;
  // Null is handed out as 0, although 0 is refused when it comes back.
  EXPECT_EQ(0, JniCppSupport::BorrowedHandle(static_cast<ICounted*>(nullptr)));
  // From here the handle is refused even though the object is still there: validity depends on the
  // record of borrowed handles, not on the object's life.
  store().ForgetBorrowed();
  EXPECT_FALSE(JniTest::Refusal([&] { JniCppSupport::BorrowedFromHandle<ICounted>(handle); }).empty())
      << "after the engine rebuilt its objects";
}

}  // namespace
