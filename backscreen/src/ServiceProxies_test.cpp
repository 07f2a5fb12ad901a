/*
 * Checks both service proxies against a fake service manager: what they put on the wire, how they
 * wait for a missing service and what they return when a call fails. Tests publish a FakeService
 * with a fixed reply, obtain a proxy through getService and then inspect the recorded
 * transactions, log lines and sleeps. One test publishes a real local object instead, to show that
 * no proxy is put in front of it.
 */
#include <binder/MemoryHeapBase.h>
#include <gtest/gtest.h>
#include <platform/clock.h>
#include <platform/fake_services.h>
#include <platform/log_capture.h>

#include <functional>
#include <string>
#include <vector>

#include "IEInk.h"
#include "IVeridianUtils.h"

using namespace VeridianAPI;
using android::sp;
using platform::FakeService;
using platform::FakeServiceManager;

namespace {

const char kEInkName[] = "com.vexadevices.veridian.eink";
const char kUtilsName[] = "com.vexadevices.veridian.utils";

class ServiceProxies : public ::testing::Test {
 protected:
  // The fake manager's registry is static and outlives a test, so it is emptied on both sides to
  // keep services from leaking into the next one.
  void SetUp() override { FakeServiceManager::clear(); }
  void TearDown() override { FakeServiceManager::clear(); }

  // Returns the service so that the test can read its transactions or change its status after
  // publishing it.
  sp<FakeService> publish(const char* name, int32_t reply) {
    sp<FakeService> service(new FakeService(reply));
    FakeServiceManager::publish(name, service);
    return service;
  }

  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const platform::LogRecord& r : log.records())
      out.push_back(std::to_string(r.priority) + " " + r.tag + ": " + r.text);
    return out;
  }

  // Both recorders are members, so they are in place before the test body makes its first look-up.
  platform::LogCapture log;
  platform::SleepRecorder sleeps;
};

// An e-ink service living in this process.
class LocalEInk : public android::BnInterface<IEInk> {
 public:
  // Each method returns the updated call count, so a result of 1 proves that the first call landed
  // in this object.
  int32_t drawBitmap(int32_t, int32_t, int32_t, int32_t, const sp<android::IMemoryHeap>&,
                     int32_t) override { return ++calls; }
  int32_t drawPIP(int32_t, int32_t, int32_t, int32_t, const sp<android::IMemoryHeap>&) override {
    return ++calls;
  }
  int32_t movePIP(int32_t, int32_t) override { return ++calls; }
  int32_t removePIP() override { return ++calls; }
  int calls = 0;
};

}  // namespace

TEST_F(ServiceProxies, EInkCallsSendTheirCodesAndValuesInOrder) {
  // 77 is an arbitrary reply; getting it back from each call shows that the proxy passes the
  // service's answer through unchanged.
  sp<FakeService> service = publish(kEInkName, 77);
  sp<IEInk> eink = BpEInk::getService();
  ASSERT_NE(eink, nullptr);
  // 115200 bytes is a full screen at two pixels per byte: 360 x 640 / 2.
  sp<android::MemoryHeapBase> heap(new android::MemoryHeapBase(115200, 0, "VeridianAPI"));

  // The calls are stored as functions so that each runs inside the loop, just before its own
  // transaction is examined.
  struct Case { std::function<int32_t()> call; uint32_t code; std::string values; };
  const Case cases[] = {
      // The mode goes before the heap although it is the last argument.
      {[&] { return eink->drawBitmap(3, -4, 360, 640, heap, 9); }, 1,
       "token IEInk, int32 3, int32 -4, int32 360, int32 640, int32 9, heap 115200 \"VeridianAPI\""},
      {[&] { return eink->drawPIP(5, 6, 100, 50, heap); }, 2,
       "token IEInk, int32 5, int32 6, int32 100, int32 50, heap 115200 \"VeridianAPI\""},
      {[&] { return eink->movePIP(-1, 2); }, 3, "token IEInk, int32 -1, int32 2"},
      {[&] { return eink->removePIP(); }, 4, "token IEInk"},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    EXPECT_EQ(cases[i].call(), 77);
    auto ts = service->transactions();
    // Exactly one new transaction per call: after the third call, for example, the list holds 3
    // and the newest is at index 2.
    ASSERT_EQ(ts.size(), i + 1);
    EXPECT_EQ(ts[i].code, cases[i].code);
    EXPECT_EQ(ts[i].flags, 0u);
    EXPECT_EQ(ts[i].values, cases[i].values);
  }
  // Four calls but one look-up, since the proxy holds on to its binder.
  EXPECT_EQ(FakeServiceManager::lookups(kEInkName), 1);
  EXPECT_TRUE(sleeps.sleeps().empty());
  EXPECT_TRUE(log.records().empty());
  EXPECT_EQ(eink->getInterfaceDescriptor(), android::String16("IEInk"));
}

TEST_F(ServiceProxies, UtilsCallsSendTheirCodesAndValuesInOrder) {
  // A negative reply is used to show that a service's own answer comes back as it is and logs no
  // transaction error of its own making.
  sp<FakeService> service = publish(kUtilsName, -5);
  // The fake fills the heap it receives with this byte; finding it at the last index, 115199,
  // shows that the whole buffer was shared.
  service->setHeapFill(0x10);
  sp<IVeridianUtils> utils = BpVeridianUtils::getService();
  ASSERT_NE(utils, nullptr);
  // Compared before any call is made, so this line comes from the look-up alone. Priority 5 is a
  // warning and 6 an error.
  EXPECT_EQ(lines(), std::vector<std::string>{"5 VeridianAPI: getVeridianUtils"});
  sp<android::MemoryHeapBase> heap(new android::MemoryHeapBase(115200, 0, "VeridianAPI"));

  EXPECT_EQ(utils->setActiveApplication(11, 12), -5);
  EXPECT_EQ(utils->captureScreen(heap), -5);
  EXPECT_EQ(utils->enableGestures(1), -5);
  auto ts = service->transactions();
  ASSERT_EQ(ts.size(), 3u);
  EXPECT_EQ(ts[0].code, 1u);
  EXPECT_EQ(ts[0].values, "token IVeridianUtils, int32 11, int32 12");
  EXPECT_EQ(ts[1].code, 2u);
  EXPECT_EQ(ts[1].values, "token IVeridianUtils, heap 115200 \"VeridianAPI\"");
  EXPECT_EQ(static_cast<uint8_t*>(heap->getBase())[115199], 0x10);  // the service wrote into our heap
  EXPECT_EQ(ts[2].code, 3u);
  EXPECT_EQ(ts[2].values, "token IVeridianUtils, int32 1");
  EXPECT_EQ(utils->getInterfaceDescriptor(), android::String16("IVeridianUtils"));
}

TEST_F(ServiceProxies, MissingEInkIsAskedForThreeTimesThenReported) {
  EXPECT_EQ(BpEInk::getService(), nullptr);
  const std::string wait = "5 VeridianAPI: com.vexadevices.veridian.eink not published, waiting...";
  EXPECT_EQ(lines(), (std::vector<std::string>{wait, wait, wait,
                                               "6 VeridianAPI: Unable to get proxy for EInk service"}));
  // Three pauses for three look-ups: the wait also follows the last miss.
  EXPECT_EQ(sleeps.sleeps(), (std::vector<unsigned>{500000, 500000, 500000}));
  EXPECT_EQ(FakeServiceManager::lookups(kEInkName), 3);
}

TEST_F(ServiceProxies, MissingUtilsIsAskedForThreeTimesWithoutAClosingMessage) {
  publish(kEInkName, 0);  // the other service does not stand in
  EXPECT_EQ(BpVeridianUtils::getService(), nullptr);
  const std::string wait = "5 VeridianAPI: com.vexadevices.veridian.utils not published, waiting...";
  // The list ends with the third wait, because reporting the missing utility service is left to
  // the caller of getService.
  EXPECT_EQ(lines(), (std::vector<std::string>{"5 VeridianAPI: getVeridianUtils", wait, wait, wait}));
  EXPECT_EQ(sleeps.sleeps().size(), 3u);
  EXPECT_EQ(FakeServiceManager::lookups(kUtilsName), 3);
}

TEST_F(ServiceProxies, FailedTransactionsGiveTheirStatusNotAnEmptyReply) {
  // Both services would reply 0, so a proxy that read the reply despite the failure would return 0
  // and look successful.
  sp<FakeService> eink = publish(kEInkName, 0);
  sp<FakeService> utils = publish(kUtilsName, 0);
  eink->setStatus(android::DEAD_OBJECT);
  utils->setStatus(android::FAILED_TRANSACTION);
  EXPECT_EQ(BpEInk::getService()->removePIP(), android::DEAD_OBJECT);
  EXPECT_EQ(BpVeridianUtils::getService()->enableGestures(0), android::FAILED_TRANSACTION);
  EXPECT_TRUE(log.contains("VeridianAPI", "removePIP: transaction failed, status -32"));
  EXPECT_TRUE(log.contains("VeridianAPI", "enableGestures: transaction failed, status "));
  // A failed transaction is not retried.
  EXPECT_EQ(eink->transactions().size(), 1u);
}

TEST_F(ServiceProxies, ServiceInThisProcessIsCalledDirectly) {
  sp<LocalEInk> local(new LocalEInk);
  FakeServiceManager::publish(kEInkName, local);
  sp<IEInk> eink = BpEInk::getService();
  // The cast picks out the IEInk part of the object, so the comparison is between pointers of the
  // same type.
  EXPECT_EQ(eink.get(), static_cast<IEInk*>(local.get()));
  EXPECT_EQ(eink->movePIP(1, 1), 1);
  EXPECT_EQ(local->calls, 1);
  EXPECT_EQ(IEInk::asInterface(nullptr), nullptr);
  EXPECT_EQ(IVeridianUtils::asInterface(nullptr), nullptr);
  // An e-ink service is not a utility service: that lookup makes a proxy.
  sp<IVeridianUtils> wrong = IVeridianUtils::asInterface(local);
  EXPECT_NE(wrong.get(), nullptr);
  // Compared as raw addresses because the two pointers have unrelated types.
  EXPECT_NE(static_cast<void*>(wrong.get()), static_cast<void*>(local.get()));
}
