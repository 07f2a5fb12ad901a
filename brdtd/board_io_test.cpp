// Board I/O through the daemon's socket against fake I2C adapters and a
// fake test driver: I2C, GPIO, charger, coin cell, power-down, MHL bridge.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "brdt/sl_clock.h"
#include "brdt/sl_dev.h"
#include "brdt/sl_out.h"
#include "brdtd_testutil.h"
#include "i2c_bus_driver.h"
#include "test_driver.h"

using namespace brdt_test;
using sl::dev::Call;
using sl::dev::FakeNode;

namespace {

// An I2C adapter: a slave address set by the slave request, reads served
// from a feed, writes recorded.
struct Bus {
  explicit Bus(const std::string& path) : node(std::make_shared<FakeNode>()), fake(path, node) {}
  // Must stay declared before fake: members are initialised in declaration order, and fake is
  // built from node.
  std::shared_ptr<FakeNode> node;
  sl::dev::ScopedFake fake;
  // The recorded calls of one kind, in the order they were made.
  std::vector<Call> of(Call::Kind kind) const {
    std::vector<Call> r;
    for (const Call& c : node->calls())
      if (c.kind == kind) r.push_back(c);
    return r;
  }
};

// The same pairing for the test driver's node. A test that leaves it out runs without that node.
struct Driver {
  Driver() : node(std::make_shared<FakeNode>()), fake(brdt_driver::NODE, node) {}
  std::shared_ptr<FakeNode> node;
  sl::dev::ScopedFake fake;
};

// 45 characters with the leading newline, which is the 2d in the length field of the replies that
// carry it.
const std::string kEio = "\nioctl failed, errno = 5 (Input/output error)";
}  // namespace

TEST(I2C, ReadsWritesAndWriteThenReadsOnTheAddressedBus) {
  TestDaemon d;
  Bus bus3("/dev/i2c-3");
  // The read body is action 00, bus 03, address 004a and length 0002. The reply header holds
  // status 00, length 02 00 in host order, the data flag 01 and the opcode 0001, then the two fed
  // bytes.
  bus3.node->feed({0xAB, 0xCD});
  EXPECT_EQ(hex(d.send(0x0001, unhex("0003004a0002")).raw), "0000020001000001" "abcd");
  std::vector<Call> slave = bus3.of(Call::Ioctl);
  ASSERT_EQ(slave.size(), 1u);
  EXPECT_EQ(slave[0].request, 0x0706u);
  EXPECT_EQ(slave[0].arg, 0x4Au);
  ASSERT_EQ(bus3.of(Call::Read).size(), 1u);
  EXPECT_EQ(bus3.of(Call::Read)[0].request, 2u);  // one read of 2 bytes
  EXPECT_EQ(bus3.node->openCount(), 0);

  // A read of length 0 succeeds with no data and the data flag clear.
  EXPECT_EQ(hex(d.send(0x0001, unhex("0003004a0000")).raw), "0000000000000001");

  // Action 01 writes: the length 0003 is followed by that many bytes.
  EXPECT_EQ(hex(d.send(0x0001, unhex("0103004a0003102030")).raw), "0000000000000001");
  EXPECT_EQ(hex(bus3.node->written()), "102030");

  // Action 02 has two lengths, the write's first and then the read's, before the data to write:
  // here 0001, 0001 and 0f.
  bus3.node->feed({0x77});
  EXPECT_EQ(hex(d.send(0x0001, unhex("0203004a000100010f")).raw), "0000010001000001" "77");
  // The node keeps what earlier requests wrote, so 0f comes after the 102030 from above.
  EXPECT_EQ(hex(bus3.node->written()), "1020300f");
  // One open each for the read, the empty read and the write, and two for the write-then-read.
  EXPECT_EQ(bus3.node->totalOpens(), 5);  // write and read each open the bus
}

TEST(I2C, RefusesShortBodiesAndReportsBusFailures) {
  TestDaemon d;
  Bus bus3("/dev/i2c-3");
  // The first byte of each reply is the status: 08 for an empty body, 02 for an unknown action, 01
  // for a body that is too short and 12 when the bus fails.
  struct Case {
    std::string body;
    std::string reply;
  } cases[] = {
      {"", "0800000000000001"},
      {"03", "0200000000000001"},
      {"0003004a00", "0100000000000001"},          // read without all of its length
      {"0103004a000310", "0100000000000001"},      // fewer data bytes than the length
      {"0203004a000100", "0100000000000001"},      // write-then-read fields cut short
      {"0203004a00020001aa", "0100000000000001"},  // write data short
      {"0007004a0001", "1200000000000001"},        // no such adapter
      {"0003004a0002", "1200000000000001"},        // the device gives nothing
  };
  for (const Case& c : cases) EXPECT_EQ(hex(d.send(0x0001, unhex(c.body)).raw), c.reply) << c.body;
  // The short writes are refused as a whole; none of the bytes they did carry reached the bus.
  EXPECT_TRUE(bus3.node->written().empty());

  // The slave request fails although a byte is waiting, so the error can only come from setting
  // the address. The bus must be closed on this path too.
  bus3.node->queueReply(0x0706, {-1, EBUSY, {}});
  bus3.node->feed({1});
  EXPECT_EQ(hex(d.send(0x0001, unhex("0003004a0001")).raw), "1200000000000001");
  EXPECT_EQ(bus3.node->openCount(), 0);
}

TEST(I2C, DeviceLookupTakesBusAndAddressFromTheDriversLinks) {
  TempRoot root;
  // Only links count, and only those named bus-address: "3-004a" gives bus 3 and address 0x4A,
  // while the plain files "12-0020" and "1-0040" are passed over. The link "48-0010" has the right
  // form but is not accepted either.
  struct Case {
    std::vector<std::string> links;
    std::vector<std::string> files;
    bool found;
    int bus;
    uint16_t address;
  } cases[] = {
      {{"3-004a", "module", "subsystem"}, {"uevent", "12-0020"}, true, 3, 0x4A},
      {{"48-0010"}, {}, false, 0, 0},
      {{"driver"}, {"1-0040"}, false, 0, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A folder for each case, so that entries of one are not found by the next.
    std::string folder = "/sys/bus/i2c/drivers/d" + std::to_string(n++);
    // The file is there to create the folder, which the links below need even when a case has no
    // files.
    root.writeFile((folder + "/.keep").c_str(), "");
    for (const std::string& l : c.links)
      ASSERT_EQ(symlink("../x", root.path((folder + "/" + l).c_str()).c_str()), 0);
    for (const std::string& f : c.files) root.writeFile((folder + "/" + f).c_str(), "");
    int bus = 0;
    uint16_t address = 0;
    EXPECT_EQ(I2cBusDriver::findDevice(folder.c_str(), &bus, &address), c.found) << folder;
    if (c.found) {
      EXPECT_EQ(bus, c.bus);
      EXPECT_EQ(address, c.address);
    }
  }
  // A driver folder that does not exist counts as not found.
  int bus = 0;
  uint16_t address = 0;
  EXPECT_FALSE(I2cBusDriver::findDevice("/sys/bus/i2c/drivers/none", &bus, &address));
}

TEST(Gpio, CallsTheTestDriverWithItsLayouts) {
  TestDaemon d;
  Driver drv;
  // The driver answers with four bytes, of which the reply carries one.
  drv.node->queueReply(brdt_driver::GPIO_GET, {0, 0, {0x01, 0, 0, 0}});
  EXPECT_EQ(hex(d.send(0x0002, unhex("0021")).raw), "0000010001000002" "01");
  EXPECT_EQ(hex(d.send(0x0002, unhex("012100")).raw), "0000000000000002");
  EXPECT_EQ(hex(d.send(0x0002, unhex("0221")).raw), "0000000000000002");
  EXPECT_EQ(hex(d.send(0x0002, unhex("0321")).raw), "0000000000000002");
  // Each call has its own argument size: get passes four bytes, set passes the pin and the value,
  // request and free pass the pin alone. A change in these sizes would break the agreement with
  // the driver.
  struct Expect {
    unsigned long request;
    std::string bytes;
  } expected[] = {{brdt_driver::GPIO_GET, "21000000"},
                  {brdt_driver::GPIO_SET, "2100"},
                  {brdt_driver::GPIO_REQUEST, "21"},
                  {brdt_driver::GPIO_FREE, "21"}};
  std::vector<Call> calls;
  for (const Call& c : drv.node->calls())
    if (c.kind == Call::Ioctl) calls.push_back(c);
  ASSERT_EQ(calls.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(calls[i].request, expected[i].request);
    EXPECT_EQ(hex(calls[i].bytes), expected[i].bytes);
  }
  // One open for each of the four requests, and all closed again.
  EXPECT_EQ(drv.node->totalOpens(), 4);
  EXPECT_EQ(drv.node->openCount(), 0);

  // An unknown action, then bodies that lack the pin or, for set, the value.
  struct Case {
    std::string body;
    std::string reply;
  } cases[] = {
      {"04", "0200000000000002"}, {"01", "0100000000000002"}, {"0121", "0100000000000002"},
      {"00", "0100000000000002"},
  };
  for (const Case& c : cases) EXPECT_EQ(hex(d.send(0x0002, unhex(c.body)).raw), c.reply) << c.body;
  // A driver failure here gives the bare status 12, without the error text that the charger sends.
  drv.node->queueReply(brdt_driver::GPIO_REQUEST, {-1, EINVAL, {}});
  EXPECT_EQ(hex(d.send(0x0002, unhex("0221")).raw), "1200000000000002");
}

TEST(Gpio, MissingDriverNodeIsReportedForRequestAndFree) {
  TestDaemon d;
  // The recording is shared by the whole process, so text left by earlier tests is dropped first.
  sl::out::clearRecorded();
  sl::out::startRecording();
  EXPECT_EQ(hex(d.send(0x0002, unhex("0205")).raw), "1200000000000002");
  EXPECT_EQ(hex(d.send(0x0002, unhex("0005")).raw), "1200000000000002");
  sl::out::stopRecording();
  std::string out = sl::out::recorded();
  EXPECT_NE(out.find("\nFailed to open brdt driver node, errno = 2 (No such file or directory)"),
            std::string::npos) << out;
  // The get call goes on to the ioctl, which fails on the missing node.
  EXPECT_NE(out.find("\nioctl failed, errno = 9 (Bad file descriptor)"), std::string::npos) << out;
}

TEST(Charger, ValidatesItsParametersAndSendsControlAndCoinCellCalls) {
  TestDaemon d;
  Driver drv;
  // Action 01 takes a parameter of 0 or 1 and reaches the driver as 01 or 02, next to 00 for
  // action 00. Action 06 widens its three bytes to three 32-bit words. Actions 02 and 04 succeed
  // here without a driver call.
  struct Case {
    std::string body;
    std::string reply;
    unsigned long request;  // 0: no driver call
    std::string bytes;
  } cases[] = {
      {"", reply(0x22, 8, "Action Parameter is not given"), 0, ""},
      {"08", reply(0x22, 2, "Wrong Action Parameter is given"), 0, ""},
      {"0102", reply(0x22, 19, "Invalid Parameter"), 0, ""},
      {"01", reply(0x22, 1, "Invalid Request Length"), 0, ""},
      {"0403aabb", reply(0x22, 1, "Invalid Request Length"), 0, ""},
      {"050102", reply(0x22, 1, "Invalid Request Length"), 0, ""},
      {"00", "0000000000000022", brdt_driver::CHARGER_CONTROL, "00"},
      {"0100", "0000000000000022", brdt_driver::CHARGER_CONTROL, "01"},
      {"0101", "0000000000000022", brdt_driver::CHARGER_CONTROL, "02"},
      {"06010203", "0000000000000022", brdt_driver::COIN_CELL, "010000000200000003000000"},
      {"02", "0000000000000022", 0, ""},
      {"0402aabb", "0000000000000022", 0, ""},
  };
  // The coin cell words are in host order, so their expected bytes hold only on a little-endian
  // machine. The charger calls pass a single byte and are compared everywhere.
  uint16_t probe = 1;
  bool little = *reinterpret_cast<uint8_t*>(&probe) == 1;
  for (const Case& c : cases) {
    // The node's log grows over all the cases; only calls after this point belong to the current
    // one.
    size_t before = drv.node->calls().size();
    EXPECT_EQ(hex(d.send(0x0022, unhex(c.body)).raw), c.reply) << c.body;
    std::vector<Call> calls = drv.node->calls();
    std::vector<Call> ioctls;
    for (size_t i = before; i < calls.size(); ++i)
      if (calls[i].kind == Call::Ioctl) ioctls.push_back(calls[i]);
    if (!c.request) {
      EXPECT_TRUE(ioctls.empty()) << c.body;
      continue;
    }
    // Must stop the test on failure, as the checks below index the first call.
    ASSERT_EQ(ioctls.size(), 1u) << c.body;
    EXPECT_EQ(ioctls[0].request, c.request);
    if (little || c.request != brdt_driver::COIN_CELL) {
      EXPECT_EQ(hex(ioctls[0].bytes), c.bytes);
    }
  }
  drv.node->queueReply(brdt_driver::CHARGER_CONTROL, {-1, EIO, {}});
  EXPECT_EQ(hex(d.send(0x0022, unhex("00")).raw), "12002d0001000022" + textHex(kEio));
}

TEST(PowerDown, CallsTheDriverAtOnceWithoutADelay) {
  TestDaemon d;
  Driver drv;
  // A missing delay byte and a delay of 0 mean the same: the driver is called before the reply
  // comes.
  for (const char* body : {"", "00"})
    EXPECT_EQ(hex(d.send(0x0005, unhex(body)).raw), "0000000000000005") << body;
  std::vector<Call> calls = drv.node->ioctls(brdt_driver::POWER_DOWN);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].arg, 0u);
  drv.node->queueReply(brdt_driver::POWER_DOWN, {-1, EIO, {}});
  EXPECT_EQ(hex(d.send(0x0005, Bytes()).raw), "12002d0001000005" + textHex(kEio));
}

namespace {
// A quick request that needs no driver, used to see whether the daemon still answers during a
// delay.
class EchoHandler : public CommandHandler {
 public:
  bool validateAndParseBody() override { return m_request->has(1); }
  void execute() override { m_response->writeU8(m_request->readU8()); }
};
CommandHandler* makeEcho() { return new EchoHandler; }

// Sends a request and leaves its reply unread. The caller owns the returned socket and must close
// it; it is negative when connecting failed.
int sendOnly(const TestDaemon& d, uint16_t opcode, const Bytes& body) {
  int s = d.connect();
  Bytes req = requestBytes(opcode, body);
  if (s >= 0) send(s, req.data(), req.size(), MSG_NOSIGNAL);
  return s;
}

size_t powerDowns(const Driver& drv) { return drv.node->ioctls(brdt_driver::POWER_DOWN).size(); }

// While recording: waits until the daemon has printed the text.
void awaitPrinted(const std::string& text) {
  // Polls every millisecond for about 5 seconds and then returns without an error, so it is the
  // checks after it that notice a missing text.
  for (int i = 0; i < 5000 && sl::out::recorded().find(text) == std::string::npos; ++i) usleep(1000);
}
}  // namespace

// The delay is waited out beside the handler threads, not on one: with a
// single handler thread, other requests are answered while it runs, and only
// one delayed power-down pends at a time.
TEST(PowerDown, DelayHoldsNoHandlerThreadAndOnlyOnePends) {
  ServerLimits limits;
  limits.maxConnections = 1;
  TestDaemon d(limits);
  Driver drv;
  ScopedHandler echo(0x0027, makeEcho);
  sl::clock::setScale(0.02);  // 250 s become 5 s
  sl::out::clearRecorded();
  sl::out::startRecording();
  int waiting = sendOnly(d, 0x0005, {250});
  ASSERT_GE(waiting, 0);
  // Makes sure the delay has begun; otherwise the requests below could overtake it and prove
  // nothing.
  awaitPrinted("sleep ing for 250 sec\n");
  EXPECT_EQ(hex(d.send(0x0027, {0x42}).raw), "0000010001000027" "42");
  // A second delayed request is refused with status 1 and a text; it is not queued behind the
  // first.
  EXPECT_EQ(hex(d.send(0x0005, {3}).raw), reply(0x0005, 1, "Power down already pending"));
  EXPECT_EQ(powerDowns(drv), 0u);  // nothing has powered down yet
  // The refusal covers delayed requests only: this one runs while the first still pends and leaves
  // it in place.
  EXPECT_EQ(hex(d.send(0x0005, {}).raw), "0000000000000005");  // undelayed: at once
  EXPECT_EQ(powerDowns(drv), 1u);
  // Blocks until the delayed request is answered, which happens after its driver call, so the
  // count below is settled.
  EXPECT_EQ(hex(readReply(waiting).raw), "0000000000000005");
  close(waiting);
  EXPECT_EQ(powerDowns(drv), 2u);
  sl::out::stopRecording();
  std::string out = sl::out::recorded();
  // The last execute line must follow the sleep line, since the delayed power-down ran last.
  EXPECT_LT(out.find("sleep ing for 250 sec\n"), out.rfind("PowerDownHandler:: execute")) << out;

  // Once it has run, a new delay is taken; its client may leave at once and
  // the phone still powers down.
  close(sendOnly(d, 0x0005, {1}));
  // No reply can be waited for after the close, so the driver's log is polled for up to about 3
  // seconds.
  for (int i = 0; i < 3000 && powerDowns(drv) < 3; ++i) usleep(1000);
  EXPECT_EQ(powerDowns(drv), 3u);
  // The scale holds for the whole process; left at 0.02 it would shorten the waits of later tests.
  sl::clock::setScale(1);
}

TEST(PowerDown, StoppingTheDaemonDropsAPendingPowerDown) {
  // Declared before the daemon so that it outlives it and would record a power-down made while
  // stopping.
  Driver drv;
  // Outside the block because the socket is read after the daemon has gone.
  int waiting;
  {
    TestDaemon d;
    sl::out::clearRecorded();
    sl::out::startRecording();
    waiting = sendOnly(d, 0x0005, {255});
    ASSERT_GE(waiting, 0);
    // The delay must be running before the block ends, or stopping would have nothing to drop. The
    // clock is not scaled here, so waiting it out would take the full 255 seconds.
    awaitPrinted("sleep ing for 255 sec\n");
    sl::out::stopRecording();
  }  // returns without waiting 255 s
  // The connection ends without a single reply byte; the client gets no false success.
  EXPECT_EQ(readReply(waiting).raw.size(), 0u);
  close(waiting);
  EXPECT_EQ(powerDowns(drv), 0u);
}

TEST(Mhl, ReadsDeviceIdAndImpedanceRange) {
  TestDaemon d;
  Driver drv;
  // Keyed by the second and third bytes of the driver's argument, with the value the fake gives
  // back for them.
  std::map<std::pair<int, int>, uint8_t> regs = {{{0, 2}, 0x52}, {{0, 3}, 0x83}, {{4, 28}, 0xFE}};
  std::vector<std::string> seen;
  drv.node->onIoctl(brdt_driver::MHL_REGISTER, [&](void* arg, size_t size) {
    uint8_t* a = static_cast<uint8_t*>(arg);
    // Recorded before the next line, because the third byte carries the register in and its value
    // out.
    seen.push_back(hex(Bytes(a, a + size)));
    a[2] = regs[{a[1], a[2]}];
    return 0;
  });
  // Register 2 is read first but its value goes last: 52 and then 83 are answered as 8352.
  EXPECT_EQ(hex(d.send(0x0025, unhex("01")).raw), "0000020001000025" "8352");
  EXPECT_EQ(hex(d.send(0x0025, unhex("00")).raw), "0000010001000025" "02");
  EXPECT_EQ(hex(d.send(0x0025, unhex("02")).raw), "0000000000000025");
  EXPECT_EQ(hex(d.send(0x0025, Bytes()).raw), "0800000000000025");
  // Three driver calls in all: two for action 01 and one for action 00. Action 02 and the empty
  // body made none.
  EXPECT_EQ(seen, (std::vector<std::string>{"010002", "010003", "01041c"}));

  // The callback is removed so that the queued failure is what the driver answers.
  drv.node->onIoctl(brdt_driver::MHL_REGISTER, nullptr);
  drv.node->queueReply(brdt_driver::MHL_REGISTER, {-1, EIO, {}});
  EXPECT_EQ(hex(d.send(0x0025, unhex("01")).raw), "12002d0001000025" + textHex(kEio));
}

TEST(TestDriver, TorchPairsAndExtCsdEachOpenTheNodeOnce) {
  Driver drv;
  // The driver functions are called directly here, without a daemon, so the response is made by
  // hand.
  CommandResponse r(0x13);
  EXPECT_GE(brdt_driver::torchOn(&r), 0);
  EXPECT_GE(brdt_driver::torchOff(&r), 0);
  std::vector<std::string> words;
  for (const Call& c : drv.node->ioctls(brdt_driver::TORCH)) {
    // Copied out because the recorded bytes are a plain byte vector holding the word in host
    // order.
    uint32_t w = 0;
    memcpy(&w, c.bytes.data(), 4);
    words.push_back(std::to_string(w));
  }
  // Each torch function makes two calls in a fixed order: 3 then 1 for on, 0 then 4 for off. With
  // one open per pair that gives the two opens below.
  EXPECT_EQ(words, (std::vector<std::string>{"3", "1", "0", "4"}));
  EXPECT_EQ(drv.node->totalOpens(), 2);

  Bytes csd(512, 0);
  // One marked byte inside the block shows that the driver's answer lands at the same offset in
  // the caller's buffer.
  csd[192] = 7;
  drv.node->queueReply(brdt_driver::EMMC_EXT_CSD, {0, 0, csd});
  uint8_t buffer[512] = {0};
  EXPECT_GE(brdt_driver::readExtCsd(buffer, &r), 0);
  EXPECT_EQ(buffer[192], 7);
  EXPECT_EQ(drv.node->ioctls(brdt_driver::EMMC_EXT_CSD)[0].bytes.size(), 512u);
  EXPECT_EQ(r.status(), 0);

  drv.node->queueReply(brdt_driver::TORCH, {-1, EIO, {}});
  EXPECT_LT(brdt_driver::torchOn(&r), 0);
  // Four calls from the pairs above and one that failed: torchOn stops after its first call fails.
  EXPECT_EQ(drv.node->ioctls(brdt_driver::TORCH).size(), 5u);  // no second call
  EXPECT_EQ(r.status(), BRDT_STATUS_DRIVER_ERROR);
  EXPECT_EQ(drv.node->openCount(), 0);
}
