// The touch controller tests through the daemon's socket, against a
// register model of the controller on a fake I2C adapter, its driver's
// sysfs folder and a fake touch input device.
#include <gtest/gtest.h>

#include <algorithm>
#include <linux/input.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "brdt/fake_display.h"
#include "brdt/fake_touch.h"
#include "brdt/sl_clock.h"
#include "brdt/sl_input.h"
#include "brdt/sl_out.h"
#include "brdtd_testutil.h"
#include "touch_driver.h"

using namespace brdt_test;
using brdt::FakeTouchController;
using sl::input::Event;

namespace {
std::string u16(unsigned v) {
  char b[5];
  snprintf(b, sizeof b, "%04x", v & 0xFFFF);
  return b;
}
// The header of an answer of n data bytes.
std::string answer(unsigned status, unsigned n) {
  return replyHeader(0x15, static_cast<uint8_t>(status), static_cast<uint16_t>(n), true);
}
std::string ok(unsigned n) { return answer(0, n); }
std::string err(unsigned status, const std::string& text) { return reply(0x15, static_cast<uint8_t>(status), text); }

Event abs(uint16_t code, int32_t value) {
  Event e;
  e.type = EV_ABS;
  e.code = code;
  e.value = value;
  return e;
}
Event syn() { return Event(); }

class TouchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TouchDriver::reset();
    sl::clock::setScale(0);
  }
  void TearDown() override {
    TouchDriver::reset();
    sl::clock::setScale(1);
    sl::out::stopRecording();
  }

  // The controller's sysfs link "<bus>-<address>" in its driver's folder,
  // with the interrupt control file behind it, and the model on its bus.
  void installController(FakeTouchController::Info info,
                         std::vector<FakeTouchController::Object> objects =
                             FakeTouchController::standardObjects(),
                         const char* folder = TouchDriver::ATMEL_FOLDER, int busNumber = 3,
                         uint16_t address = 0x4A) {
    char name[16];
    snprintf(name, sizeof name, "%d-%04x", busNumber, address);
    std::string device = std::string("/sys/devices/") + name;
    d.tree().writeFile((device + "/irq_enable").c_str(), "1");
    d.tree().writeFile((std::string(folder) + "/bind").c_str(), "");
    ASSERT_EQ(symlink(d.tree().path(device.c_str()).c_str(),
                      (d.tree().path(folder) + "/" + name).c_str()), 0);
    irqFile = d.tree().path((device + "/irq_enable").c_str());
    adapter = "/dev/i2c-" + std::to_string(busNumber);
    slave = address;
    model = std::make_shared<FakeTouchController>(address, info, objects);
    model->watchFile(irqFile);
    bus.reset(new sl::dev::ScopedFake(adapter, model));
  }
  // Another controller in place of the first (the daemon looks again).
  void replaceModel(FakeTouchController::Info info,
                    std::vector<FakeTouchController::Object> objects =
                        FakeTouchController::standardObjects()) {
    TouchDriver::reset();
    bus.reset();
    model = std::make_shared<FakeTouchController>(slave, info, objects);
    model->watchFile(irqFile);
    bus.reset(new sl::dev::ScopedFake(adapter, model));
  }
  void installTouchDevice(const char* name = "virtual_ts_mxt") {
    d.tree().writeFile("/dev/input/event1", "");  // a plain file: not an input device
    d.tree().writeFile("/dev/input/event5", "");
    input = std::make_shared<sl::input::FakeInputDevice>(
        name, std::vector<uint16_t>{ABS_MT_POSITION_X, ABS_MT_POSITION_Y});
    inputFake.reset(new sl::dev::ScopedFake("/dev/input/event5", input));
  }
  std::string irq() const {
    FILE* f = fopen(irqFile.c_str(), "r");
    char b[8] = {};
    if (f) {
      size_t n = fread(b, 1, sizeof b - 1, f);
      b[n] = 0;
      fclose(f);
    }
    return b;
  }
  std::string send(const std::string& body) { return hex(d.send(0x0015, unhex(body)).raw); }
  // Reads of an object's registers, in order.
  std::vector<FakeTouchController::Transfer> readsOf(uint8_t type, uint16_t offset = 0) const {
    std::vector<FakeTouchController::Transfer> r;
    for (const auto& t : model->transfers())
      if (!t.write && t.reg == model->object(type)->start + offset) r.push_back(t);
    return r;
  }

  TestDaemon d;
  std::string irqFile;
  std::string adapter;
  uint16_t slave = 0;
  std::shared_ptr<FakeTouchController> model;
  std::unique_ptr<sl::dev::ScopedFake> bus;
  std::shared_ptr<sl::input::FakeInputDevice> input;
  std::unique_ptr<sl::dev::ScopedFake> inputFake;
};

FakeTouchController::Info info(uint8_t family, uint8_t variant, uint8_t x, uint8_t y) {
  FakeTouchController::Info i;
  i.family = family;
  i.variant = variant;
  i.xSize = x;
  i.ySize = y;
  return i;
}
}  // namespace

TEST_F(TouchTest, RequestsWithoutAControllerOrWithBadParameters) {
  struct {
    const char* body;
    std::string raw;
  } cases[] = {
      {"", "0800000000000015"},
      {"03", err(19, "Invalid action in BRDT req")},
      {"0002", err(19, "Invalid position type")},
      {"00", err(18, "No Touch Screen driver found.")},
      {"0001", err(18, "No Touch Screen driver found.")},
      {"01", ok(4) + "0001" "0000"},
      {"02", "0100000000000015"},
      {"0200", "0100000000000015"},
      {"020007", err(19, "Invalid self test action")},
      {"020001", "1200000000000015"},
      {"020002", err(18, "Please enable self test mode before executing self test")},
      {"020004", err(18, "Please enable self test mode before executing self test")},
  };
  for (const auto& c : cases) EXPECT_EQ(send(c.body), c.raw) << c.body;
  // Each position request without a controller joins the error text.
  EXPECT_EQ(TouchDriver::driverError(), "No Touch Screen driver found.; No Touch Screen driver found.");
}

TEST_F(TouchTest, ObjectTableReportIdsAndInterruptControl) {
  // Two multi-touch instances of 10 report ids each: the key array's first
  // report id is 1 + 1 (command processor) + 20.
  auto objects = FakeTouchController::standardObjects();
  for (auto& o : objects)
    if (o.type == 9) o.instances = 2;
  installController(info(0xA0, 0, 24, 14), objects);
  installTouchDevice();
  ASSERT_EQ(model->firstReportId(15), 22);
  model->setStandingMessage(22, 0x80);  // a key is held: read on to the time-out
  input->push(abs(ABS_MT_POSITION_X, 5));
  input->push(abs(ABS_MT_POSITION_Y, 6));
  for (int i = 0; i < 30; ++i) input->push(abs(ABS_MT_PRESSURE, i));
  input->push(abs(ABS_MT_POSITION_X, 7));
  EXPECT_EQ(send("00"), ok(4) + "0007" "0006");
  EXPECT_EQ(input->queued(), 0u);

  // The information block at 0 and the entries at 7 + 6k, each read after
  // its address was written.
  std::vector<uint16_t> tableReads;
  for (const auto& t : model->transfers())
    if (!t.write && t.reg < 7 + 6 * objects.size()) tableReads.push_back(t.reg);
  std::vector<uint16_t> want = {0};
  for (size_t k = 0; k < objects.size(); ++k) want.push_back(static_cast<uint16_t>(7 + 6 * k));
  EXPECT_EQ(tableReads, want);

  // Message reads happen with the kernel driver's interrupt handling off;
  // it is on again afterwards.
  auto messages = readsOf(5);
  ASSERT_EQ(messages.size(), 2u);  // at the 25th count and at the time-out
  for (const auto& m : messages) EXPECT_EQ(m.watched, "0");
  EXPECT_EQ(irq(), "1");

  struct {
    int bus;
    uint16_t address;
    std::string path;
  } paths[] = {
      {3, 0x4A, "/sys/bus/i2c/drivers/atmel_mxt_ts/3-004a/irq_enable"},
      {47, 0x1234, "/sys/bus/i2c/drivers/atmel_mxt_ts/47-1234/irq_enable"},
      {48, 0x4A, "/sys/bus/i2c/drivers/atmel_mxt_ts/255-004a/irq_enable"},
  };
  for (const auto& p : paths)
    EXPECT_EQ(TouchDriver::irqEnablePath(TouchDriver::ATMEL_FOLDER, p.bus, p.address), p.path);
}

TEST_F(TouchTest, PositionFromTheInputEvents) {
  const uint8_t kT9 = 2, kT15 = 12;  // first report ids of the standard layout
  struct Case {
    const char* name;
    std::vector<Event> events;
    uint8_t reportId, status;  // the controller's first message
    std::string answer;
    size_t left;               // events still queued afterwards
  };
  std::vector<Event> pair = {abs(ABS_MT_POSITION_X, 100), abs(ABS_MT_POSITION_Y, 200)};
  std::vector<Event> many = pair;
  // Synchronisation reports do not count; the pair counts once, so the
  // 24th further type-3 event is the 25th.
  for (int i = 0; i < 22; ++i) {
    many.push_back(syn());
    many.push_back(abs(ABS_MT_PRESSURE, i));
  }
  many.push_back(abs(ABS_MT_POSITION_X, 110));
  many.push_back(abs(ABS_MT_POSITION_Y, 210));  // the 25th
  many.push_back(abs(ABS_MT_POSITION_X, 999));
  many.push_back(syn());
  std::vector<Case> cases = {
      {"nobody touching, no events", {}, 0xFF, 0x00, ok(4) + "ffff" "ffff", 0},
      {"touched, events stop early", pair, kT9, 0x80, ok(4) + "0064" "00c8", 0},
      {"touched, no events", {}, kT9, 0xC0, ok(4) + "0000" "0000", 0},
      {"released at the 25th", many, kT9, 0x00, ok(4) + "ffff" "ffff", 2},
      {"touched at the 25th", many, kT9, 0x80, ok(4) + "006e" "00d2", 2},
      {"a key: read to the time-out", many, kT15, 0x80, ok(4) + "03e7" "00d2", 0},
  };
  installController(info(0xA0, 0, 24, 14));
  installTouchDevice();
  for (const Case& c : cases) {
    for (const Event& e : c.events) input->push(e);
    model->setStandingMessage(c.reportId, c.status);
    EXPECT_EQ(send("00"), c.answer) << c.name;
    EXPECT_EQ(input->queued(), c.left * sl::input::EVENT_SIZE) << c.name;
    while (input->queued()) {  // drain
      uint8_t b[16];
      input->read(b, sizeof b);
    }
    EXPECT_EQ(irq(), "1") << c.name;
  }
  // The device was looked for once and kept open.
  EXPECT_EQ(input->totalOpens(), 1);
}

TEST_F(TouchTest, PixelPositionsAndDriverErrors) {
  installController(info(0xA0, 0, 24, 14));  // ranges 719 x 1279
  installTouchDevice();
  auto fb = std::make_shared<brdt::FakeFramebuffer>(brdt::FakeFramebuffer::Screen{1080, 1920, 32, 4320});
  sl::dev::ScopedFake fbFake("/dev/graphics/fb0", fb);
  model->setStandingMessage(2, 0x80);
  input->push(abs(ABS_MT_POSITION_X, 360));
  input->push(abs(ABS_MT_POSITION_Y, 640));
  EXPECT_EQ(send("0001"), ok(4) + u16(360 * 1080 / 719) + u16(640 * 1920 / 1279));

  // A record cut short, and a controller that stops answering.
  input->pushBytes(Bytes(10, 0));
  const std::string failed =
      answer(18, 4 + 39) + "0000" "0000" + textHex("Driver returned error, err = 2, status ");
  EXPECT_EQ(send("0000"), failed);
  model->failTransfers(true);
  EXPECT_EQ(send("00"), failed);
}

TEST_F(TouchTest, EarlyFamiliesUseTheFullRangeOfTheQtouchDevice) {
  installController(info(0x80, 0, 24, 14), FakeTouchController::standardObjects(),
                    TouchDriver::QTOUCH_FOLDER);
  installTouchDevice("qtouch_ts");
  auto fb = std::make_shared<brdt::FakeFramebuffer>(brdt::FakeFramebuffer::Screen{720, 1280, 32, 2880});
  sl::dev::ScopedFake fbFake("/dev/graphics/fb0", fb);
  model->setStandingMessage(2, 0x80);
  input->push(abs(ABS_MT_POSITION_X, 1023));
  input->push(abs(ABS_MT_POSITION_Y, 512));
  EXPECT_EQ(send("0001"), ok(4) + u16(720) + u16(512 * 1280 / 1023));

  // The early families' pin-fault test is command 17.
  EXPECT_EQ(send("020001"), "0000000000000015");
  EXPECT_EQ(irq(), "0");
  EXPECT_EQ(send("020003"), "0000000000000015");
  EXPECT_EQ(model->objectBytes(25, 0, 2), Bytes({3, 0}));  // the command reads back 0 when done
  bool pinFault = false;
  for (const auto& t : model->transfers())
    pinFault = pinFault || (t.write && t.reg == model->object(25)->start && t.bytes == Bytes{3, 17});
  EXPECT_TRUE(pinFault);
}

namespace {
// Reference samples as the controller stores them: little-endian, offset
// by 16,384.
void putSample(Bytes* stream, unsigned value) {
  stream->push_back(static_cast<uint8_t>((value + 16384) & 0xFF));
  stream->push_back(static_cast<uint8_t>((value + 16384) >> 8));
}
std::vector<Bytes> pagesOf(const Bytes& stream, size_t pageSize) {
  std::vector<Bytes> pages;
  for (size_t at = 0; at < stream.size(); at += pageSize)
    pages.push_back(Bytes(stream.begin() + at, stream.begin() + std::min(stream.size(), at + pageSize)));
  return pages;
}
// The answer's samples: values 1..filled, then zeros up to count.
std::string samples(unsigned filled, unsigned count) {
  std::string s;
  for (unsigned i = 0; i < count; ++i) s += u16(i < filled ? i + 1 : 0);
  return s;
}
}  // namespace

TEST_F(TouchTest, SensitivityReadsTheReferencesPageByPage) {
  installController(info(0x80, 0, 24, 14));  // configuration mode 0: 224 channels
  Bytes stream = {0x10, 0x40};               // the first sample: 16
  for (unsigned i = 1; i < 224; ++i) putSample(&stream, i + 1);
  model->setDiagnosticPages(pagesOf(stream, 128), 2);
  sl::out::startRecording();
  // Full matrix: 4 x channels bytes, the second half never filled.
  EXPECT_EQ(send("01"), ok(4 + 896) + "0001" "0380" "0010" + samples(224, 448).substr(4));
  EXPECT_NE(sl::out::recorded().find("\ndebug data not updated, read again"), std::string::npos);
  EXPECT_EQ(sl::out::recorded().find("failed to grab debug data"), std::string::npos);

  EXPECT_EQ(model->objectBytes(7, 0, 2), Bytes({0xFF, 0xFF}));  // always active
  // The references command, then a page up before each of the three
  // further pages.
  std::vector<uint8_t> commands;
  for (const auto& t : model->transfers())
    if (t.write && t.reg == model->object(6)->start + 5) commands.push_back(t.bytes.at(0));
  EXPECT_EQ(commands, Bytes({0x11, 0x01, 0x01, 0x01}));
  auto pages = readsOf(37, 2);
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_EQ(pages[3].bytes.size(), 64u);
  for (const auto& p : pages) EXPECT_EQ(p.watched, "0");
  EXPECT_EQ(irq(), "1");

  // A page that never shows up: nothing is answered.
  model->setDiagnosticPages(pagesOf(stream, 128), 20);
  EXPECT_EQ(send("01"), ok(4) + "0001" "0000");
  EXPECT_NE(sl::out::recorded().find("\nfailed to grab debug data"), std::string::npos);
  EXPECT_EQ(irq(), "1");
}

TEST_F(TouchTest, SensitivityChannelCountsAndMatrixSize) {
  struct Case {
    const char* name;
    uint8_t family;
    bool withT46;
    uint8_t mode;
    uint8_t t9XSize;  // 24 = the full matrix
    unsigned channels;
    unsigned length;
  };
  const Case cases[] = {
      {"mode of object 46", 0x80, true, 6, 24, 176, 4 * 176},
      {"mode of object 28", 0x80, false, 3, 24, 209, 4 * 209},
      {"part of the matrix", 0x80, true, 0, 20, 224, 2 * 224},
      {"later family: x times y", 0xA1, true, 0, 24, 24 * 14, 4 * 24 * 14},
  };
  installController(info(0x80, 0, 24, 14));
  for (const Case& c : cases) {
    auto objects = FakeTouchController::standardObjects();
    if (!c.withT46)
      for (auto& o : objects)
        if (o.type == 46) o.type = 28;
    replaceModel(info(c.family, 0, 24, 14), objects);
    model->setObjectBytes(c.withT46 ? 46 : 28, c.withT46 ? 1 : 2, {c.mode});
    model->setObjectBytes(9, 3, {c.t9XSize});
    Bytes stream;
    for (unsigned i = 0; i < c.channels; ++i) putSample(&stream, i + 1);
    model->setDiagnosticPages(pagesOf(stream, 128));
    EXPECT_EQ(send("01"), ok(4 + c.length) + "0001" + u16(c.length) + samples(c.channels, c.length / 2))
        << c.name;
  }
}

TEST_F(TouchTest, SensitivityRefusesMoreChannelsOrBytesThanItHolds) {
  struct {
    uint8_t variant, x, y;
    std::string raw;
  } cases[] = {
      {0, 50, 41, err(160, "number of channels 2050 is greater than max of 2000")},
      {3, 40, 42, err(160, "number of bytes to read 4480 is greater than max of 4000")},
  };
  installController(info(0xA0, 0, 24, 14));
  for (const auto& c : cases) {
    replaceModel(info(0xA0, c.variant, c.x, c.y));
    EXPECT_EQ(send("01"), c.raw);
    EXPECT_TRUE(readsOf(37, 2).empty());
    EXPECT_EQ(irq(), "1");
  }
}

TEST_F(TouchTest, Mxt1716PagesAndReservedData) {
  // 33 x lines of 44 channels: three blocks of 14 rows, then a block whose
  // x runs of 28 bytes hold 2 samples each.
  installController(info(0xA0, 3, 33, 44));
  Bytes stream;
  unsigned next = 1;
  for (int block = 0; block < 4; ++block)
    for (int x = 0; x < 33; ++x)
      for (int row = 0; row < 14; ++row) {
        if (block * 14 + row < 44) {
          putSample(&stream, next++);
        } else {
          stream.push_back(0xEF);  // reserved
          stream.push_back(0xBE);
        }
      }
  ASSERT_EQ(stream.size(), 3696u);
  // Every eighth page carries 28 bytes of data; the rest of it is filler.
  std::vector<Bytes> pages;
  for (size_t at = 0, p = 0; at < stream.size(); ++p) {
    size_t n = p % 8 == 7 ? 28 : 128;
    Bytes page(stream.begin() + at, stream.begin() + at + n);
    page.resize(128, 0xAA);
    pages.push_back(page);
    at += n;
  }
  ASSERT_EQ(pages.size(), 32u);
  model->setDiagnosticPages(pages);
  sl::out::startRecording();
  EXPECT_EQ(send("01"), ok(4 + 4 * 1452) + "0001" + u16(4 * 1452) + samples(1452, 2 * 1452));
  EXPECT_NE(sl::out::recorded().find("remove reserved data done"), std::string::npos);
}

TEST_F(TouchTest, SelfTestLimitsAreCheckedBeforeTheControllerIsTold) {
  installController(info(0xA0, 0, 24, 14));
  EXPECT_EQ(send("020001"), "0000000000000015");
  EXPECT_EQ(irq(), "0");
  const std::string needLimits =
      err(1, "Please specify High and Low sig limits for no. of channels specified");
  struct {
    const char* body;
    std::string raw;
  } cases[] = {
      {"020004", needLimits},
      {"0200040000", err(19, "Number of touch objects cannot be 0")},
      {"02000400010064", needLimits},
      {"0200040001" "0064" "00c8", "1300000000000015"},  // low above high
      {"0200ff0001" "0064" "00c8", "1300000000000015"},
      // The self-test object holds one pair after its control and command.
      {"0200040002" "00c8" "0064" "00c8" "0064",
       err(19, "Too many signal limits for the self test object: 2")},
  };
  sl::out::startRecording();
  for (const auto& c : cases) EXPECT_EQ(send(c.body), c.raw) << c.body;
  EXPECT_NE(sl::out::recorded().find("\nbad_limits = TRUE"), std::string::npos);
  for (const auto& t : model->transfers())
    EXPECT_FALSE(t.write && t.reg == model->object(25)->start && !t.bytes.empty());
}

TEST_F(TouchTest, SelfTestsRunInSelfTestMode) {
  installController(info(0xA0, 0, 24, 14));
  model->setObjectBytes(15, 0, {0x83});
  EXPECT_EQ(send("020001"), "0000000000000015");
  EXPECT_EQ(model->objectBytes(7, 0, 2), Bytes({0xFF, 0xFF}));
  const uint8_t selfTestId = model->firstReportId(25);
  ASSERT_EQ(selfTestId, 13);
  struct {
    const char* body;
    int busyReads;
    uint8_t result;
    std::string raw;
    Bytes written;  // to the self-test object
  } cases[] = {
      {"020002", 3, 0xFE, "0000000000000015", {3, 1}},
      {"020002", 0, 0x11, "0100000000000015", {3, 1}},
      {"020002", -1, 0xFE, err(18, "Self test returned error"), {3, 1}},
      {"020003", 0, 0xFE, "0000000000000015", {3, 18}},
      {"020004" "0001" "00c8" "0064", 1, 0xFE, "0000000000000015", {3, 23, 0xC8, 0, 0x64, 0}},
      {"0200ff" "0001" "0123" "0100", 1, 0x12, "0100000000000015", {3, 254, 0x23, 1, 0, 1}},
  };
  for (const auto& c : cases) {
    model->clearTransfers();
    model->setSelfTest(c.busyReads, c.result);
    model->queueMessage({2, 0x80});  // a touch message first: not the test's
    EXPECT_EQ(send(c.body), c.raw) << c.body;
    std::vector<FakeTouchController::Transfer> t25;
    for (const auto& t : model->transfers())
      if (t.write && t.reg == model->object(25)->start && !t.bytes.empty()) t25.push_back(t);
    ASSERT_EQ(t25.size(), 1u) << c.body;
    EXPECT_EQ(t25[0].bytes, c.written) << c.body;
    EXPECT_EQ(t25[0].watched, "0") << c.body;
    // The key array is off for the limit tests and its control restored.
    bool keysOff = false;
    for (const auto& t : model->transfers())
      keysOff = keysOff || (t.write && t.reg == model->object(15)->start && t.bytes == Bytes{0});
    EXPECT_EQ(keysOff, c.written.size() > 2) << c.body;
    EXPECT_EQ(model->objectBytes(15, 0, 1), Bytes{0x83}) << c.body;
  }
  sl::clock::clearSleeps();
  EXPECT_EQ(send("020000"), "0000000000000015");
  EXPECT_EQ(irq(), "1");
  EXPECT_EQ(send("020002"), err(18, "Please enable self test mode before executing self test"));
}

TEST_F(TouchTest, TheKeyArraysControlIsReadFromTheControllerFound) {
  installController(info(0xA0, 0, 24, 14), FakeTouchController::standardObjects(),
                    TouchDriver::ATMEL_FOLDER, 5, 0x4B);
  auto other = std::make_shared<sl::dev::FakeNode>();  // bus 3 holds something else
  other->feed({0x55});
  sl::dev::ScopedFake otherBus("/dev/i2c-3", other);
  model->setObjectBytes(15, 0, {0x83});
  model->setSelfTest(0, 0xFE);
  EXPECT_EQ(send("020001"), "0000000000000015");
  EXPECT_EQ(send("020004" "0001" "00c8" "0064"), "0000000000000015");
  EXPECT_EQ(model->objectBytes(15, 0, 1), Bytes{0x83});
  EXPECT_TRUE(other->calls().empty());
  EXPECT_EQ(irqFile, d.tree().path("/sys/devices/5-004b/irq_enable"));
  EXPECT_EQ(irq(), "0");
}

TEST_F(TouchTest, AControllerThatStopsAnsweringFailsEachActionItsOwnWay) {
  installController(info(0x80, 0, 24, 14));
  installTouchDevice();
  model->failTransfers(true);
  struct {
    const char* body;
    std::string raw;
  } cases[] = {
      {"01", ok(4) + "0001" "0000"},  // sensitivity: nothing read, status kept
      {"020001", "1200000000000015"},
      {"020002", err(18, "Please enable self test mode before executing self test")},
  };
  for (const auto& c : cases) EXPECT_EQ(send(c.body), c.raw) << c.body;
  EXPECT_EQ(irq(), "1");

  // Answering again, the table is read and self-test mode can be entered.
  model->failTransfers(false);
  EXPECT_EQ(send("020001"), "0000000000000015");
  model->failTransfers(true);
  EXPECT_EQ(send("020002"), err(18, "Self test returned error"));
}
