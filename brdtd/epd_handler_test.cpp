// The e-ink panel test (opcode 0x12) through the daemon's socket, on a fake
// fb3 with the controller's calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "brdt/display_ioctls.h"
#include "brdt/fake_display.h"
#include "brdt/sl_clock.h"
#include "brdt/sl_dev.h"
#include "brdt/sl_out.h"
#include "brdtd_testutil.h"
#include "eink_images.h"

using namespace brdt_test;
using brdt::FakeFramebuffer;
namespace ioc = brdt::ioc;

namespace {

using Order = std::vector<unsigned long>;

// Each test sends request bodies through a daemon of its own and then looks at what the fake panel
// recorded: opens, ioctls in order, writes and memory contents. Failures are injected with
// failIoctl and failOpen before a request is sent.
class EpdTest : public testing::Test {
 protected:
  void SetUp() override {
    // Scale 0 is there so that the two-second waits do not slow the tests; the requested times are
    // still recorded. The clock's settings are not part of the fixture, so old sleeps are cleared
    // here and TearDown restores the scale.
    sl::clock::setScale(0);
    sl::clock::clearSleeps();
    // Width, height and depth come back in the line that openPanel prints; the memory holds
    // exactly one frame.
    panel = std::make_shared<FakeFramebuffer>(FakeFramebuffer::Screen{360, 640, 4, 180},
                                              brdt::kEinkFrameBytes);
    sl::dev::install("/dev/graphics/fb3", panel);
  }
  void TearDown() override {
    sl::dev::uninstall("/dev/graphics/fb3");
    sl::clock::setScale(1);
  }
  Reply send(const Bytes& body) { return daemon.send(0x12, body); }
  Reply send(const std::string& body) { return send(unhex(body)); }
  // Builds an image file request: action 2, one length byte, then the name without a terminator.
  // The length is a single byte, so names must stay below 256 characters.
  Reply sendFile(const std::string& name) {
    Bytes body(2 + name.size());
    body[0] = 2;
    body[1] = static_cast<uint8_t>(name.size());
    std::copy(name.begin(), name.end(), body.begin() + 2);
    return send(body);
  }
  // The controller calls of the last action, framed by the panel's opening
  // and closing calls.
  Order framed(Order middle) {
    // Comparing the whole sequence proves not only that the calls were made but that the sleep
    // came last.
    Order o = {FBIOGET_FSCREENINFO, FBIOGET_VSCREENINFO, ioc::kEpdRun};
    o.insert(o.end(), middle.begin(), middle.end());
    o.push_back(ioc::kEpdSleep);
    return o;
  }

  TestDaemon daemon;
  std::shared_ptr<FakeFramebuffer> panel;
};

TEST_F(EpdTest, ReadsAndWritesControllerRegisters) {
  // Wider than 16 bits on purpose: only the low half, 2345, may come back.
  panel->setRegister(0x0140, 0x00012345);
  Reply r = send("000140");
  // The literal is split between the eight leading bytes, which start with the status and end with
  // the opcode, and the data.
  EXPECT_EQ("0000020001000012" "2345", hex(r.raw));
  EXPECT_EQ(framed({ioc::kEpdRegisterRead}), panel->ioctlOrder());
  // No descriptor may be left open once an action is over.
  EXPECT_EQ(0, panel->openCount());

  r = send("010140abcd");
  EXPECT_EQ("0000000000000012", hex(r.raw));
  EXPECT_EQ(0xABCDu, panel->registerValue(0x0140));
  ioc::EpdRegister sent;
  const auto writes = panel->ioctls(ioc::kEpdRegisterWrite);
  ASSERT_EQ(1u, writes.size());
  ASSERT_EQ(sizeof sent, writes[0].bytes.size());
  // The fake keeps the ioctl argument as raw bytes. Their count was asserted just before, so the
  // copy fills the struct exactly.
  std::memcpy(&sent, writes[0].bytes.data(), sizeof sent);
  EXPECT_EQ(0x140u, sent.reg);
  EXPECT_EQ(0xABCDu, sent.value);

  panel->failIoctl(ioc::kEpdRegisterRead, EIO);
  // The leading 12 is hexadecimal: status 18.
  EXPECT_EQ("1200000000000012", hex(send("000140").raw));
  panel->failIoctl(ioc::kEpdRegisterWrite, EIO);
  EXPECT_EQ("1200000000000012", hex(send("0101400001").raw));
  EXPECT_EQ(0, panel->openCount());
}

TEST_F(EpdTest, BodiesThatDoNotParseTouchNoHardware) {
  // The first reply byte tells the refusals apart: 08 for an empty body, 02 for an unknown action,
  // 01 for a body too short and 13 for a selector outside 1 to 3.
  struct Case {
    std::string body;
    std::string reply;
  } cases[] = {
      {"", "0800000000000012"},         {"05", "0200000000000012"},
      {"00", "0100000000000012"},       {"0001", "0100000000000012"},
      {"01000100", "0100000000000012"}, {"02", "0100000000000012"},
      {"0400", "1300000000000012"},     {"0404", "1300000000000012"},
      {"04", "0100000000000012"},
      // A name longer than what the body still holds.
      {"0205616263", "0100000000000012"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.reply, hex(send(c.body).raw)) << c.body;
  // Not a single open: validation ends these requests before a driver method runs.
  EXPECT_EQ(0, panel->totalOpens());
}

TEST_F(EpdTest, TemperaturesComeFromASecondDescriptor) {
  // Three different values show which thermistor was answered: 21 is 0015, 22 is 0016, and 0x1234
  // appears as 4660 in the printed line.
  panel->setTemperatures(21, 22, 0x1234);
  sl::out::startRecording();
  struct Case {
    std::string body;
    std::string data;
    uint16_t selectorSent;
  } cases[] = {{"0401", "0015", 1}, {"0402", "0016", 2}, {"0403", "1234", 4}};
  for (const Case& c : cases) {
    const int opensBefore = panel->totalOpens();
    Reply r = send(c.body);
    EXPECT_EQ(0, r.status) << c.body;
    EXPECT_EQ(c.data, hex(r.data)) << c.body;
    // One open comes from openPanel and one from readTemperature itself.
    EXPECT_EQ(opensBefore + 2, panel->totalOpens());
    const auto calls = panel->ioctls(ioc::kEpdTemperatures);
    ioc::EpdTemperatures t;
    ASSERT_EQ(sizeof t, calls.back().bytes.size());
    std::memcpy(&t, calls.back().bytes.data(), sizeof t);
    EXPECT_EQ(c.selectorSent, t.selector) << c.body;
  }
  const std::string printed = sl::out::recorded();
  sl::out::stopRecording();
  EXPECT_NE(std::string::npos, printed.find("\n360x640, 4bpp, xoffset:0, yoffset:0\n"));
  EXPECT_NE(std::string::npos, printed.find("\n Thermistor values :  t1:21 t2:22 t3:4660 \n"));
  EXPECT_EQ(0, panel->openCount());
  panel->failIoctl(ioc::kEpdTemperatures, EIO);
  EXPECT_EQ("1200000000000012", hex(send("0401").raw));
  // The failing path has to close both descriptors as well.
  EXPECT_EQ(0, panel->openCount());
}

TEST_F(EpdTest, ImageFileIsWrittenAsOneFrameAndRefreshed) {
  std::string image(brdt::kEinkFrameBytes, '\0');
  // The bytes repeat every 251, which does not fit the 180-byte row, so neighbouring rows differ
  // and a shifted frame would be noticed.
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i % 251);
  daemon.tree().writeFile("/data/local/brdt/img.raw", image);
  // Longer than a frame: only the frame is taken.
  daemon.tree().writeFile("/data/local/brdt/long.raw", image + "tail");
  daemon.tree().writeFile("/data/local/other/abs.raw", image);

  sl::out::startRecording();
  // A bare name is looked up in /data/local/brdt, while a name with a full path is used as it
  // stands.
  for (const std::string name : {"img.raw", "long.raw", "/data/local/other/abs.raw"}) {
    SCOPED_TRACE(name);
    // All three files should leave the same picture, so the memory is cleared each time; otherwise
    // a write that never happened would pass.
    panel->memory().assign(brdt::kEinkFrameBytes, 0);
    const size_t before = panel->ioctlOrder().size();
    Reply r = sendFile(name);
    EXPECT_EQ("0000000000000012", hex(r.raw));
    EXPECT_TRUE(std::equal(image.begin(), image.end(), panel->memory().begin()));
    Order order = panel->ioctlOrder();
    // The recorded order keeps growing over the actions, so the calls made for earlier files are
    // cut off first.
    order.erase(order.begin(), order.begin() + before);
    EXPECT_EQ(framed({ioc::kEpdRefresh}), order);
  }
  const std::string printed = sl::out::recorded();
  sl::out::stopRecording();
  EXPECT_NE(std::string::npos, printed.find("\nEPD File Name : /data/local/brdt/img.raw"));
  EXPECT_NE(std::string::npos, printed.find("\nEPD File Name : /data/local/other/abs.raw"));
  EXPECT_NE(std::string::npos, printed.find("Bytes written to /dev/graphics/fb3: 115200\nImage updated successfully \n"));
  const auto pwrites = panel->calls();
  int frames = 0;
  for (const auto& c : pwrites)
    if (c.kind == sl::dev::Call::Pwrite) {
      EXPECT_EQ(0, c.offset);
      EXPECT_EQ(brdt::kEinkFrameBytes, c.bytes.size());
      ++frames;
    }
  // Three files, each written with a single pwrite of a full frame at offset 0.
  EXPECT_EQ(3, frames);
  ioc::EpdRefresh refresh;
  const auto refreshes = panel->ioctls(ioc::kEpdRefresh);
  ASSERT_EQ(sizeof refresh, refreshes.back().bytes.size());
  std::memcpy(&refresh, refreshes.back().bytes.data(), sizeof refresh);
  EXPECT_EQ(51, refresh.mode);
  EXPECT_EQ(2, refresh.waveform);
}

TEST_F(EpdTest, ShortMissingOrUnshownFilesAreReported) {
  // 1000 bytes are five rows of 180 and 100 bytes more, so the white filling has to begin in the
  // middle of a row.
  daemon.tree().writeFile("/data/local/brdt/short.raw", std::string(1000, '\x21'));
  Reply r = sendFile("short.raw");
  EXPECT_EQ(0, r.status);
  const auto& frame = panel->memory();
  EXPECT_EQ(std::string(1000, '\x21'), std::string(frame.begin(), frame.begin() + 1000));
  EXPECT_TRUE(std::all_of(frame.begin() + 1000, frame.end(), [](uint8_t b) { return b == 0xFF; }));

  // No such file, no name at all: the panel is not opened.
  const int opens = panel->totalOpens();
  EXPECT_EQ("1200000000000012", hex(sendFile("missing.raw").raw));
  // A length byte of 0 parses as a valid body, so it is showFile that fails here, not the
  // validation.
  EXPECT_EQ("1200000000000012", hex(send("0200").raw));
  EXPECT_EQ(opens, panel->totalOpens());

  // A refresh that fails fails the action.
  panel->failIoctl(ioc::kEpdRefresh, EIO);
  EXPECT_EQ("1200000000000012", hex(sendFile("short.raw").raw));
  // The panel was open when the refresh failed and must be closed all the same.
  EXPECT_EQ(0, panel->openCount());
}

TEST_F(EpdTest, TestImagesAreShownTwoSecondsEach) {
  Reply r = send("03");
  EXPECT_EQ("0000000000000012", hex(r.raw));
  std::vector<size_t> sizes;
  for (const auto& c : panel->calls())
    if (c.kind == sl::dev::Call::Pwrite) {
      EXPECT_EQ(0, c.offset);
      sizes.push_back(c.bytes.size());
    }
  // The first image has only 586 rows, hence its smaller write.
  EXPECT_EQ((std::vector<size_t>{105480, 115200, 115200, 115200}), sizes);
  EXPECT_EQ(framed({ioc::kEpdRefresh, ioc::kEpdRefresh, ioc::kEpdRefresh, ioc::kEpdRefresh}),
            panel->ioctlOrder());
  // Recorded in milliseconds, with one wait after each image, the last included.
  EXPECT_EQ((std::vector<uint32_t>{2000, 2000, 2000, 2000}), sl::clock::sleeps());
  const brdt::EinkImage last = brdt::einkTestImage(3);
  // Nothing is written after the last image, so it is still in the panel's memory.
  EXPECT_TRUE(std::equal(last.data, last.data + last.size, panel->memory().begin()));

  // A refresh that fails stops the sequence there.
  sl::clock::clearSleeps();
  const size_t before = panel->ioctls(ioc::kEpdRefresh).size();
  panel->failIoctl(ioc::kEpdRefresh, EIO, 1);
  r = send("03");
  EXPECT_EQ(18, r.status);
  // Exactly one more refresh and no wait: the sequence broke off at the first image.
  EXPECT_EQ(before + 1, panel->ioctls(ioc::kEpdRefresh).size());
  EXPECT_TRUE(sl::clock::sleeps().empty());
}

TEST_F(EpdTest, PanelOpeningFailures) {
  panel->failIoctl(ioc::kEpdRun, EIO);  // the action goes on
  // The start call failed, yet the read succeeds; register 1 was not set in this test and reads as
  // 0.
  EXPECT_EQ("0000020001000012" "0000", hex(send("000001").raw));

  panel->failIoctl(FBIOGET_FSCREENINFO, EIO);
  EXPECT_EQ("1200000000000012", hex(send("000001").raw));
  panel->failIoctl(FBIOGET_VSCREENINFO, EIO);
  EXPECT_EQ("1200000000000012", hex(send("03").raw));
  // Both failed queries came after a successful open, so openPanel had to close the descriptor
  // again.
  EXPECT_EQ(0, panel->openCount());

  panel->failOpen(ENODEV);
  // Here the open itself fails, so the temperature request ends in openPanel.
  EXPECT_EQ("1200000000000012", hex(send("0401").raw));
}

}  // namespace
