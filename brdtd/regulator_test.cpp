// Opcode 0x06 against a fake test driver, a fake RTC node and the charger
// type file under $ROOT.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "brdt/sl_dev.h"
#include "brdtd_testutil.h"
#include "test_driver.h"

using namespace brdt_test;
using sl::dev::Call;
using sl::dev::FakeNode;

namespace {
// 45 characters, which is where the lengths in the failure replies come from: 0x2d for the text
// alone, 0x2e with a result byte and 0x31 with a 32-bit value.
const std::string kEio = "\nioctl failed, errno = 5 (Input/output error)";

// Members are destroyed in reverse order, so both fakes are taken down before the nodes and the
// daemon they serve.
struct Fixture {
  Fixture()
      : driver(std::make_shared<FakeNode>()), rtc(std::make_shared<FakeNode>()),
        driverFake(brdt_driver::NODE, driver), rtcFake("/dev/rtc0", rtc) {}
  TestDaemon d;
  std::shared_ptr<FakeNode> driver, rtc;
  sl::dev::ScopedFake driverFake, rtcFake;
  // The body is hex without the header; its first byte is the action.
  Reply send(const std::string& body) { return d.send(0x0006, unhex(body)); }
};

// Copies instead of casting, which avoids alignment trouble. A short buffer leaves the remaining
// fields zero.
brdt_driver::RegulatorArg regulatorArg(const Call& c) {
  brdt_driver::RegulatorArg a;
  memset(&a, 0, sizeof a);
  memcpy(&a, c.bytes.data(), std::min(c.bytes.size(), sizeof a));
  return a;
}
}  // namespace

// Covers each refusal on both sides of its cause: actions in the gaps (10, 20) and past the end
// (22), numbers below and above the range, an unknown type, and bodies cut short before or inside
// the value.
TEST(Regulator, ValidationAnswers) {
  Fixture f;
  struct Case {
    std::string body;
    std::string reply;
  } cases[] = {
      {"", reply(0x06, 8, "Action Parameter is not given")},
      {"0a", reply(0x06, 2, "Wrong Action Parameter is given")},
      {"14", reply(0x06, 2, "Wrong Action Parameter is given")},
      {"16", reply(0x06, 2, "Wrong Action Parameter is given")},
      {"0000", reply(0x06, 1, "Invalid Request Length")},
      {"00001e", reply(0x06, 19, "Regulator Not Supported")},
      {"000100", reply(0x06, 19, "Regulator Not Supported")},
      {"000109", reply(0x06, 19, "Regulator Not Supported")},
      {"000501", reply(0x06, 19, "Regulator Not Supported")},
      {"02001d0000", reply(0x06, 1, "Invalid Request Length")},
      {"04001d04", reply(0x06, 19, "Operating Mode not supported")},
      {"04001d", reply(0x06, 1, "Invalid Request Length")},
      {"08" "000000000000000000", reply(0x06, 1, "Invalid Request Length")},
      {"0900010204", reply(0x06, 19, "Regulator Not Supported")},
      {"09000102", reply(0x06, 1, "Invalid Request Length")},
      {"11" + std::string(70, '0'), reply(0x06, 1, "Invalid Request Length")},
      {"13000000", reply(0x06, 1, "Invalid Request Length")},
      {"1509", reply(0x06, 19, "Invalid Parameter")},
      {"15", reply(0x06, 1, "Invalid Request Length")},
      // Type 4 (and type 3 number 2) pass validation; no regulator has that name.
      {"000401", reply(0x06, 19, "Regulator not supported by driver")},
      {"000302", reply(0x06, 19, "Regulator not supported by driver")},
      {"10", "0000000000000006"},
      {"12", "0000000000000006"},
  };
  for (const Case& c : cases) EXPECT_EQ(hex(f.send(c.body).raw), c.reply) << c.body;
  // The refused regulator requests, including those that passed validation but had no name, must
  // not have reached the driver.
  EXPECT_TRUE(f.driver->ioctls(brdt_driver::REGULATOR_SET).empty());
}

// The name, operation and value are checked in the bytes the driver received, since the reply says
// no more than whether the call worked. 0x0012d450 in the fifth case is 1234000.
TEST(Regulator, SwitchesSetsAndReadsByName) {
  Fixture f;
  struct Case {
    std::string body;
    std::string name;
    uint32_t operation;
    int32_t value;
  } cases[] = {
      {"00001d", "8921_l29", 0, 0},      {"010108", "8921_s8", 1, 0},
      {"000207", "8921_lvs7", 0, 0},     {"000301", "8921_usb_otg", 0, 0},
      {"0200010012d450", "8921_l1", 2, 1234000}, {"04010203", "8921_s2", 4, 3},
  };
  for (const Case& c : cases) {
    // Taken before sending, so that exactly one new call can be shown for each request.
    size_t before = f.driver->ioctls(brdt_driver::REGULATOR_SET).size();
    EXPECT_EQ(hex(f.send(c.body).raw), "0000010001000006" "00") << c.body;
    std::vector<Call> calls = f.driver->ioctls(brdt_driver::REGULATOR_SET);
    ASSERT_EQ(calls.size(), before + 1) << c.body;
    // 16 bytes of name and two 32-bit fields.
    ASSERT_EQ(calls.back().bytes.size(), 24u);
    brdt_driver::RegulatorArg a = regulatorArg(calls.back());
    EXPECT_STREQ(a.name, c.name.c_str());
    EXPECT_EQ(a.operation, c.operation);
    EXPECT_EQ(a.value, c.value);
  }
  EXPECT_EQ(f.driver->openCount(), 0);

  brdt_driver::RegulatorArg out;
  memset(&out, 0, sizeof out);
  // 1800000 is 0x001b7740, the big-endian value expected in the reply.
  out.value = 1800000;
  Bytes outBytes(reinterpret_cast<uint8_t*>(&out), reinterpret_cast<uint8_t*>(&out) + sizeof out);
  f.driver->queueReply(brdt_driver::REGULATOR_GET, {0, 0, outBytes});
  EXPECT_EQ(hex(f.send("030005").raw), "0000040001000006" "001b7740");
  EXPECT_EQ(regulatorArg(f.driver->ioctls(brdt_driver::REGULATOR_GET).back()).operation, 3u);
  EXPECT_STREQ(regulatorArg(f.driver->ioctls(brdt_driver::REGULATOR_GET).back()).name, "8921_l5");

  // Status 0x12 is 18, the driver error. The result byte 01 comes after the text, which makes the
  // length 46, or 0x2e.
  f.driver->queueReply(brdt_driver::REGULATOR_SET, {-1, EIO, {}});
  EXPECT_EQ(hex(f.send("00001d").raw), "12002e0001000006" + textHex(kEio) + "01");
  f.driver->queueReply(brdt_driver::REGULATOR_GET, {-1, EIO, {}});
  EXPECT_EQ(hex(f.send("050005").raw), "1200310001000006" + textHex(kEio) + "ffffffff");
}

// Selectors are made visible in the answers: the fake returns 100 plus the selector as the
// channel, so the reply shows which one the handler asked for.
TEST(Regulator, AdcTableAndChargerType) {
  Fixture f;
  int calls = 0;
  f.driver->onIoctl(brdt_driver::ADC_READ, [&](void* arg, size_t size) {
    // The driver's record is larger than the 24 bytes sent per channel, because the selector is
    // not sent back.
    EXPECT_EQ(size, 32u);
    ++calls;
    brdt_driver::AdcRecord* a = static_cast<brdt_driver::AdcRecord*>(arg);
    // One failing channel in the middle shows that the loop goes on and keeps the places of the
    // others.
    if (a->selector == 3) {
      errno = EIO;
      return -EIO;
    }
    a->channel = 100u + a->selector;
    a->adcCode = 0x1234;
    a->measurement = -2;
    a->physical = 0x0102030405060708LL;
    return 0;
  });
  Reply all = f.send("06");
  // 56 channels of 24 bytes each.
  ASSERT_EQ(all.length, 1344);
  EXPECT_EQ(all.status, 0);
  EXPECT_EQ(calls, 56);
  EXPECT_EQ(hex(Bytes(all.data.begin(), all.data.begin() + 24)),
            "00000064" "00001234" "fffffffffffffffe" "0102030405060708");
  // Selector 3 occupies bytes 72 to 95, all FF after its failure.
  EXPECT_EQ(hex(Bytes(all.data.begin() + 72, all.data.begin() + 96)), std::string(48, 'f'));
  // The last record belongs to selector 55: it starts at 55 * 24 = 1320, and its channel is 155,
  // or 0x9b.
  EXPECT_EQ(hex(Bytes(all.data.begin() + 1320, all.data.end())),
            "0000009b" "00001234" "fffffffffffffffe" "0102030405060708");

  // Item 1 reads selector 0x18; item 5 reads 4.
  EXPECT_EQ(hex(f.send("1501").raw).substr(16, 8), "0000007c");
  // The first 16 hex digits are the reply header, so the next eight are the channel: 100 + 4 =
  // 104, or 0x68.
  EXPECT_EQ(hex(f.send("1505").raw).substr(16, 8), "00000068");
  // The callback is taken out so that the queued failure answers the next read.
  f.driver->onIoctl(brdt_driver::ADC_READ, nullptr);
  f.driver->queueReply(brdt_driver::ADC_READ, {-1, EIO, {}});
  EXPECT_EQ(hex(f.send("1502").raw), reply(0x06, 18, "Error Occured"));

  // The charger file does not exist yet, which gives 5.
  EXPECT_EQ(hex(f.send("1500").raw), "0000040001000006" "00000005");
  struct Case {
    const char* content;
    std::string value;
  } types[] = {{"USB_DCP_CHARGER\n", "00000002"}, {"INVALID_CHARGER", "00000000"},
               {"USB_PROPRIETARY_CHARGER\n", "00000008"}, {"NONE\n", "ffffffff"}};
  // The names come with and without a newline, and one that is not in the table gives -1.
  for (const Case& c : types) {
    f.d.tree().writeFile("/sys/kernel/debug/msm_otg/chg_type", c.content);
    EXPECT_EQ(hex(f.send("1500").raw), "0000040001000006" + c.value) << c.content;
  }
}

// Checks both directions of the conversion between the kernel's nine 32-bit fields and the packed
// 12-byte form.
TEST(Regulator, RealTimeClockRoundTrip) {
  Fixture f;
  // 126 and 352 are sent in two bytes, as 007e and 0160. The other fields except the last fit in
  // one.
  int32_t now[9] = {5, 4, 3, 19, 11, 126, 6, 352, 0};
  Bytes nowBytes(reinterpret_cast<uint8_t*>(now), reinterpret_cast<uint8_t*>(now) + sizeof now);
  f.rtc->queueReply(0x80247009, {0, 0, nowBytes});
  EXPECT_EQ(hex(f.send("07").raw), "00000c0001000006" "050403130b" "007e" "06" "0160" "0000");
  // The node must be closed again after the call.
  EXPECT_EQ(f.rtc->openCount(), 0);

  EXPECT_EQ(hex(f.send("08" "3b3b17" "1f0b" "007f" "03" "016c" "0001").raw), "0000000000000006");
  std::vector<Call> set = f.rtc->ioctls(0x4024700A);
  ASSERT_EQ(set.size(), 1u);
  // The 12 request bytes have been widened to nine 32-bit integers.
  ASSERT_EQ(set[0].bytes.size(), 36u);
  int32_t fields[9];
  memcpy(fields, set[0].bytes.data(), 36);
  EXPECT_EQ(std::vector<int32_t>(fields, fields + 9),
            (std::vector<int32_t>{59, 59, 23, 31, 11, 127, 3, 364, 1}));

  // A failed read sends the error text and no time fields, hence the length of 0x2d.
  f.rtc->queueReply(0x80247009, {-1, EIO, {}});
  EXPECT_EQ(hex(f.send("07").raw), "12002d0001000006" + textHex(kEio));
}

TEST(Regulator, RawPmicCallsPassTheirBuffers) {
  Fixture f;
  EXPECT_EQ(hex(f.send("0912340102").raw), "0000000000000006");
  EXPECT_EQ(hex(f.send("1301020304").raw), "0000000000000006");
  std::string gpio = "11" "07";
  // Seven zeros and one digit make a 32-bit value in hex, which works up to 9.
  for (int i = 1; i <= 9; ++i) gpio += "0000000" + std::to_string(i);
  EXPECT_EQ(hex(f.send(gpio).raw), "0000000000000006");
  ASSERT_EQ(f.driver->ioctls(brdt_driver::PMIC_ACTION_9).size(), 1u);
  ASSERT_EQ(f.driver->ioctls(brdt_driver::PMIC_ACTION_19).size(), 1u);
  std::vector<Call> g = f.driver->ioctls(brdt_driver::PMIC_CONFIGURE_GPIO);
  ASSERT_EQ(g.size(), 1u);
  // 37 bytes were sent, but the record has three padding bytes after the GPIO number. That is why
  // the values are read from offset 4 below.
  ASSERT_EQ(g[0].bytes.size(), 40u);
  EXPECT_EQ(g[0].bytes[0], 7);
  uint32_t v[9];
  memcpy(v, g[0].bytes.data() + 4, sizeof v);
  EXPECT_EQ(v[0], 1u);
  EXPECT_EQ(v[8], 9u);
  std::vector<Call> c19 = f.driver->ioctls(brdt_driver::PMIC_ACTION_19);
  uint32_t w[4];
  memcpy(w, c19[0].bytes.data(), sizeof w);
  EXPECT_EQ(std::vector<uint32_t>(w, w + 4), (std::vector<uint32_t>{1, 2, 3, 4}));

  f.driver->queueReply(brdt_driver::PMIC_ACTION_9, {-1, EIO, {}});
  // These calls fail with status 0x13, which is 19, and without text, unlike the regulator calls.
  EXPECT_EQ(hex(f.send("0912340102").raw), "1300000000000006");
}
