#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstring>

#include "binder/IServiceManager.h"
#include "binder/MemoryHeapBase.h"
#include "binder/Parcel.h"
#include "platform/clock.h"
#include "platform/fake_services.h"

using namespace android;
using platform::FakeService;
using platform::FakeServiceManager;

namespace {

// Adds one to the caller's counter when destroyed, so the counter must outlive the object.
class Counted : public RefBase {
 public:
  explicit Counted(int* deaths) : deaths_(deaths) {}
  ~Counted() override { ++*deaths_; }

 private:
  int* deaths_;
};

}  // namespace

TEST(BinderStandIn, StrongPointersDeleteOnTheLastRelease) {
  int deaths = 0;
  {
    sp<Counted> a(new Counted(&deaths));
    sp<Counted> b = a;
    EXPECT_EQ(a->getStrongCount(), 2);
    a = a;  // self-assignment keeps the object
    // Drops the count from 2 to 1, so the object must survive until b leaves the scope.
    a.clear();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(b->getStrongCount(), 1);
  }
  EXPECT_EQ(deaths, 1);
}

TEST(BinderStandIn, ParcelKeepsTypedValuesInOrderAndReadsPastTheEndGiveZero) {
  sp<MemoryHeapBase> heap(new MemoryHeapBase(64, 0, "t"));
  Parcel p;
  p.writeInterfaceToken(String16("IEInk"));
  p.writeInt32(-7);
  p.writeInt32(360);
  p.writeStrongBinder(IInterface::asBinder(heap.get()));
  p.writeStrongBinder(nullptr);
  // Describing the parcel must not consume values, since the reads below start at the token.
  EXPECT_EQ(p.describe(), "token IEInk, int32 -7, int32 360, heap 64 \"t\", binder <null>");

  EXPECT_TRUE(p.enforceInterface(String16("IEInk")));
  EXPECT_EQ(p.readInt32(), -7);
  EXPECT_EQ(p.readInt32(), 360);
  // The very same object comes back, not a copy or a proxy.
  EXPECT_EQ(p.readStrongBinder().get(), static_cast<IBinder*>(heap.get()));
  EXPECT_EQ(p.readStrongBinder(), nullptr);
  // The null binder above was a stored value and took a position; only now is the list used up.
  EXPECT_EQ(p.dataAvail(), 0u);
  EXPECT_EQ(p.readInt32(), 0);
  // Back at the token, so the next check fails because of the name and not because the parcel is
  // at its end.
  p.setDataPosition(0);
  EXPECT_FALSE(p.enforceInterface(String16("IVeridianUtils")));
}

TEST(BinderStandIn, HeapIsSharedMemoryNamedAndFoundThroughItsBinder) {
  sp<MemoryHeapBase> heap(new MemoryHeapBase(4096, 0, "VeridianAPI"));
  ASSERT_GE(heap->getHeapID(), 0);
  ASSERT_NE(heap->getBase(), nullptr);
  EXPECT_EQ(heap->getSize(), 4096u);
  EXPECT_STREQ(heap->getName(), "VeridianAPI");
  std::memset(heap->getBase(), 0x5A, 4096);
  // A second mapping of the descriptor sees the same bytes: it is shared memory.
  void* again = mmap(nullptr, 4096, PROT_READ, MAP_SHARED, heap->getHeapID(), 0);
  ASSERT_NE(again, MAP_FAILED);
  // Checks the last byte, which shows that the whole length is shared.
  EXPECT_EQ(static_cast<unsigned char*>(again)[4095], 0x5A);
  munmap(again, 4096);

  sp<IMemoryHeap> back = IMemoryHeap::asInterface(IInterface::asBinder(heap.get()));
  EXPECT_EQ(back.get(), static_cast<IMemoryHeap*>(heap.get()));
  EXPECT_EQ(IMemoryHeap::asInterface(nullptr), nullptr);

  // A size of zero maps nothing, so the heap looks the same as one whose creation failed.
  sp<MemoryHeapBase> empty(new MemoryHeapBase(0));
  EXPECT_LT(empty->getHeapID(), 0);
  EXPECT_EQ(empty->getBase(), nullptr);
}

TEST(BinderStandIn, FakeServiceRecordsRepliesFillsHeapsAndFails) {
  FakeServiceManager::clear();
  sp<FakeService> service(new FakeService(42));
  FakeServiceManager::publish("svc", service);
  sp<IBinder> found = defaultServiceManager()->getService(String16("svc"));
  ASSERT_EQ(found.get(), static_cast<IBinder*>(service.get()));
  EXPECT_EQ(defaultServiceManager()->getService(String16("other")), nullptr);
  EXPECT_EQ(FakeServiceManager::lookups("svc"), 1);
  // Look-ups that find nothing are counted too.
  EXPECT_EQ(FakeServiceManager::lookups("other"), 1);

  sp<MemoryHeapBase> heap(new MemoryHeapBase(4, 0, "h"));
  std::memset(heap->getBase(), 3, 4);
  service->setHeapFill(0x10);
  Parcel data, reply;
  data.writeInterfaceToken(String16("I"));
  data.writeStrongBinder(IInterface::asBinder(heap.get()));
  EXPECT_EQ(found->transact(2, data, &reply, 0), NO_ERROR);
  EXPECT_EQ(reply.readInt32(), 42);
  // The fill reaches the caller's own mapping, because the parcel carried the heap itself and not
  // its contents.
  EXPECT_EQ(static_cast<unsigned char*>(heap->getBase())[3], 0x10);

  service->setStatus(DEAD_OBJECT);
  Parcel reply2;
  // The failing call leaves its reply empty but is still recorded, hence two transactions below.
  EXPECT_EQ(found->transact(5, data, &reply2, 0), DEAD_OBJECT);
  EXPECT_EQ(reply2.dataAvail(), 0u);

  auto ts = service->transactions();
  ASSERT_EQ(ts.size(), 2u);
  EXPECT_EQ(ts[0].code, 2u);
  EXPECT_EQ(ts[0].values, "token I, heap 4 \"h\"");
  EXPECT_EQ(ts[0].heap, (std::vector<uint8_t>{3, 3, 3, 3}));  // as it was received
  // The first call left 0x10 in the heap, so the second request arrives with it.
  EXPECT_EQ(ts[1].heap, (std::vector<uint8_t>{0x10, 0x10, 0x10, 0x10}));

  FakeServiceManager::clear();
  EXPECT_EQ(defaultServiceManager()->checkService(String16("svc")), nullptr);
}

TEST(BinderStandIn, SleepRecorderTakesTheSleepsOfItsLifetime) {
  platform::SleepRecorder outer;
  {
    platform::SleepRecorder inner;
    platform::sleepMicros(500000);
    EXPECT_EQ(inner.sleeps(), std::vector<unsigned>{500000});
  }
  platform::sleepMicros(7);
  // The 500000 went to the inner recorder alone; once that is gone, the outer one records again.
  EXPECT_EQ(outer.sleeps(), std::vector<unsigned>{7});
}
