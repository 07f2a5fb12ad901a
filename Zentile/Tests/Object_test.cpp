// Reference-counted objects and CPtr.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "AssertionProbe.h"
#include "Zentile.h"

namespace {

// Counted up by the destructor of CBoth. A test that checks it sets it to 0 first, since the value
// carries over from one test to the next.
int g_destroyed = 0;

class IFirst : public virtual Zent::IObject {
 public:
  virtual int First() const = 0;
};

class ISecond : public virtual Zent::IObject {
 public:
  virtual int Second() const = 0;
};

// Both interfaces share one virtual IObject, so pointers to either of them count on the same
// object.
class CBoth : public IFirst, public ISecond {
 public:
  ~CBoth() override { ++g_destroyed; }
  int First() const override { return 1; }
  int Second() const override { return 2; }
};

TEST(CPtr, CountsReferencesAndDestroysOnce) {
  g_destroyed = 0;
  // A new object starts with no references. The raw pointer owns nothing and may be used only
  // while some CPtr below still holds the object.
  CBoth* raw = new CBoth;
  EXPECT_EQ(raw->GetRefCount(), 0);
  {
    Zent::CPtr<IFirst> a(raw);
    EXPECT_EQ(raw->GetRefCount(), 1);
    {
      Zent::CPtr<IFirst> b(a);
      EXPECT_EQ(raw->GetRefCount(), 2);
      a = a;  // self-assignment
      EXPECT_EQ(raw->GetRefCount(), 2);
      // Assigns the pointer b already holds, this time as a raw pointer, which must leave the
      // count unchanged as well.
      b = b.Get();
      EXPECT_EQ(raw->GetRefCount(), 2);
    }
    EXPECT_EQ(raw->GetRefCount(), 1);
    // A second interface of the same object shares the count.
    Zent::CPtr<ISecond> second(static_cast<ISecond*>(raw));
    EXPECT_EQ(raw->GetRefCount(), 2);
    EXPECT_EQ(second->Second(), 2);
    EXPECT_EQ((*a).First(), 1);
    // Converts to a const pointer to the base, which takes a reference of its own: a, second and
    // base make three.
    Zent::CPtr<Zent::IObject const> base(a);
    EXPECT_EQ(raw->GetRefCount(), 3);
    EXPECT_TRUE(base == a);
    EXPECT_FALSE(base != a);
    // Release drops the reference and leaves the pointer null. With a and second gone, base is the
    // last holder, and the object dies at the end of the block.
    a.Release();
    EXPECT_TRUE(a == nullptr);
    EXPECT_EQ(g_destroyed, 0);
    second.Release();
    EXPECT_EQ(g_destroyed, 0);
  }
  EXPECT_EQ(g_destroyed, 1);
}

TEST(CPtr, NullPointersReleaseQuietlyAndAssertOnDereference) {
  Zent::CPtr<IFirst> empty;
  empty.Release();
  EXPECT_TRUE(empty.IsNull());
  // The line number tells the two operators apart, as each has its own assertion.
  struct {
    int line;
    const char* function;
  } cases[] = {{289, "operator->"}, {282, "operator*"}};
  for (auto c : cases) {
    auto call = [&] {
      if (c.line == 289) empty->First();
      else (*empty).First();
    };
    EXPECT_ASSERTION_AT(call(), L"Zentile/Inc/Object", c.line);
  }
}

TEST(CPtr, ReassignmentReleasesTheOldObject) {
  g_destroyed = 0;
  Zent::CPtr<IFirst> p(new CBoth);
  p = new CBoth;
  EXPECT_EQ(g_destroyed, 1);
  Zent::CPtr<IFirst> q(new CBoth);
  // Drops the second object, as p was its only holder; p and q then share the third, which
  // survives p = nullptr and goes with q.
  p = q;
  EXPECT_EQ(g_destroyed, 2);
  p = nullptr;
  q = nullptr;
  EXPECT_EQ(g_destroyed, 3);
}

TEST(CPtr, CopiesOnManyThreadsDestroyExactlyOnce) {
  g_destroyed = 0;
  {
    Zent::CPtr<IFirst> shared(new CBoth);
    std::vector<std::thread> threads;
    // Each thread captures its own copy of shared and makes two more references per turn, so the
    // count changes on four threads at once. A lost update would show as a count other than 1
    // after the joins, or as an early or missing destruction.
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([shared] {
        for (int i = 0; i < 50000; ++i) {
          Zent::CPtr<IFirst> copy(shared);
          Zent::CPtr<Zent::IObject> base(copy);
        }
      });
    for (auto& t : threads) t.join();
    EXPECT_EQ(shared->GetRefCount(), 1);
  }
  EXPECT_EQ(g_destroyed, 1);
}

TEST(IObject, DefaultSerializeIsAnAssertion) {
  Zent::CPtr<IFirst> p(new CBoth);
  // No archive is built in this storage; it only gives the reference something to refer to,
  // because the default Serialize is expected to assert.
  alignas(8) char storage[64];
  EXPECT_ASSERTION_AT(p->Serialize(reinterpret_cast<Zent::CArchive&>(storage)), L"Zentile/Inc/Object", 30);
}

}  // namespace
