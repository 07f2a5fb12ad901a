// The display test (opcode 0x14) through the daemon's socket, on fake
// framebuffers and a fake ION allocator; the camera's use of the driver.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "brdt/display_ioctls.h"
#include "brdt/fake_display.h"
#include "brdt/sl_clock.h"
#include "brdt/sl_cmd.h"
#include "brdt/sl_dev.h"
#include "brdt/sl_out.h"
#include "brdtd_testutil.h"
#include "display_driver.h"

using namespace brdt_test;
using brdt::FakeFramebuffer;
using brdt::FakeIon;
namespace ioc = brdt::ioc;

namespace {

const char* const kFb[4] = {"/dev/graphics/fb0", "/dev/graphics/fb1", "/dev/graphics/fb2",
                            "/dev/graphics/fb3"};

// Installs four fake screens and a fake ION device behind the real device paths, so requests run
// through the daemon, the handler and the driver. Tests can also use DisplayDriver directly, as
// both ways share the same process-wide state.
class DisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    // The selection outlives a test body, so one left by earlier code would point at fakes that
    // are gone.
    DisplayDriver::releaseAll();
    sl::cmd::reset();
    sl::clock::setScale(0);
    sl::clock::clearSleeps();
    // The values are width, height, bits per pixel and bytes per line; 2,880 is 720 pixels of 4
    // bytes.
    for (int i = 0; i < 4; ++i) useScreen(i, {720, 1280, 32, 2880});
    ion = std::make_shared<FakeIon>();
    sl::dev::install("/dev/ion", ion);
  }
  void TearDown() override {
    // Released while the fakes are still installed, so the driver closes its descriptors on the
    // devices that gave them out.
    DisplayDriver::releaseAll();
    for (const char* p : kFb) sl::dev::uninstall(p);
    sl::dev::uninstall("/dev/ion");
    sl::clock::setScale(1);
    sl::cmd::reset();
  }
  // Puts a new fake in place of the old one, with an empty record. Call it before the display is
  // selected, since a selection keeps the descriptor it opened.
  void useScreen(int i, FakeFramebuffer::Screen s) {
    fb[i] = std::make_shared<FakeFramebuffer>(s);
    sl::dev::install(kFb[i], fb[i]);
  }
  Reply send(const std::string& body) { return daemon.send(0x14, unhex(body)); }
  // RGBA of pixel (x, y) of the last overlay buffer, as "rrggbbaa".
  std::string pixel(int x, int y, int width = 720) {
    // Rows follow each other without gaps, so pixel (0, 80) of a 720-pixel line starts at byte
    // 230,400. For other screens pass the width the driver works out, or the wrong pixel is read.
    const auto buf = ion->lastBuffer();
    const size_t at = (static_cast<size_t>(y) * width + x) * 4;
    if (at + 4 > buf.size()) return "outside";
    return hex(Bytes(buf.begin() + at, buf.begin() + at + 4));
  }
  size_t ioctlsSoFar(int i) { return fb[i]->ioctlOrder().size(); }

  TestDaemon daemon;
  std::shared_ptr<FakeFramebuffer> fb[4];
  std::shared_ptr<FakeIon> ion;
};

TEST_F(DisplayTest, SelectThenDrawBandsThroughTheOverlay) {
  Reply r = send("0000");
  EXPECT_EQ("0000010001000014" "00", hex(r.raw));
  // The display test selects without switching the display on.
  EXPECT_EQ((std::vector<unsigned long>{FBIOGET_VSCREENINFO, FBIOGET_FSCREENINFO}), fb[0]->ioctlOrder());
  // The ION device is opened at selection even though no buffer is allocated yet.
  EXPECT_EQ(1, ion->openCount());

  // Remembers how many calls the selection made, so that they can be cut off and the draw's own
  // order compared.
  const size_t before = ioctlsSoFar(0);
  r = send("0307");
  EXPECT_EQ("0000010001000014" "00", hex(r.raw));
  auto order = fb[0]->ioctlOrder();
  order.erase(order.begin(), order.begin() + before);
  EXPECT_EQ((std::vector<unsigned long>{FBIOGET_VSCREENINFO, MSMFB_OVERLAY_SET, MSMFB_OVERLAY_PLAY,
                                        FBIOPAN_DISPLAY, MSMFB_OVERLAY_UNSET}),
            order);

  ASSERT_EQ(1u, ion->allocations().size());
  const auto alloc = ion->allocations()[0].request;
  EXPECT_EQ(720u * 1280 * 4, alloc.len);
  EXPECT_EQ(0u, alloc.align);
  EXPECT_EQ(0x03010100u, alloc.heap_mask);
  // The sampled rows pin the band edges: row 79 still has the colour of row 0, while rows 80 and
  // 160 each begin another one.
  EXPECT_EQ("000000ff", pixel(0, 0));
  EXPECT_EQ("000000ff", pixel(719, 79));
  EXPECT_EQ("804000ff", pixel(0, 80));
  EXPECT_EQ("ff0000ff", pixel(0, 160));
  EXPECT_EQ("80ffffff", pixel(719, 1279));

  ASSERT_EQ(1u, fb[0]->overlaysSet().size());
  const mdp_overlay o = fb[0]->overlaysSet()[0];
  EXPECT_EQ(720u, o.src.width);
  // The buffer holds 1,280 rows, but the overlay shows 1,279 of them.
  EXPECT_EQ(1279u, o.src.height);
  EXPECT_EQ(12u, o.src.format);
  EXPECT_EQ(1279u, o.src_rect.h);
  EXPECT_EQ(720u, o.dst_rect.w);
  EXPECT_EQ(1279u, o.dst_rect.h);
  EXPECT_EQ(255u, o.alpha);
  EXPECT_EQ(0u, o.is_fg);  // a 32-bit screen
  EXPECT_EQ(MDP_TRANSP_NOCOLOR, o.transp_mask);
  ASSERT_EQ(1u, fb[0]->overlaysPlayed().size());
  EXPECT_EQ(1u, fb[0]->overlaysPlayed()[0].id);
  EXPECT_GE(fb[0]->overlaysPlayed()[0].data.memory_id, 0);
  // The draw has unset its overlay again; only the buffer stays allocated.
  EXPECT_TRUE(fb[0]->liveOverlays().empty());

  // Drawing again frees the old buffer first.
  EXPECT_EQ(0, send("030d").status);
  EXPECT_EQ(2u, ion->allocations().size());
  EXPECT_EQ(1, ion->liveBuffers());
}

// The width expected is bytes per line divided by bytes per pixel: 2,880 / 4, 1,440 / 2 and 2,160
// / 3 all give 720. The 8-bit screen is divided by 3 as well, so 720 bytes give 240. Only a 32-bit
// screen leaves is_fg at 0.
TEST_F(DisplayTest, PixelFormatsGiveWidthAndForeground) {
  struct Case {
    uint32_t bpp, lineLength;
    int width;
    uint32_t foreground;
  } cases[] = {{32, 2880, 720, 0}, {16, 1440, 720, 1}, {24, 2160, 720, 1}, {8, 720, 240, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bpp);
    // Screen 1 is replaced on every round, so the selection that follows reads the new format and
    // the recorded overlays belong to this case alone.
    useScreen(1, {720, 1280, c.bpp, c.lineLength});
    ASSERT_EQ(0, send("0001").status);
    // Pattern 2: white where x + y is even, black elsewhere.
    ASSERT_EQ(0, send("0302").status);
    // Three pixels are enough to catch a wrong line width: (0, 1) would land on a pixel of the
    // other colour if lines were one pixel off.
    EXPECT_EQ("ffffffff", pixel(0, 0, c.width));
    EXPECT_EQ("000000ff", pixel(1, 0, c.width));
    EXPECT_EQ("000000ff", pixel(0, 1, c.width));
    EXPECT_EQ(static_cast<uint32_t>(c.width) * 1280 * 4, ion->allocations().back().request.len);
    EXPECT_EQ(c.foreground, fb[1]->overlaysSet().back().is_fg);
  }
}

TEST_F(DisplayTest, ConfigurationComesFromTheScreen) {
  // At 16 bits per pixel, 960 bytes per line make 480 pixels.
  FakeFramebuffer::Screen gray{480, 800, 16, 960};
  gray.grayscale = 1;
  useScreen(2, gray);
  CommandResponse response(0x14);
  DisplayDriver driver(&response, true);
  DisplayConfig config{};
  ASSERT_EQ(0, driver.selectDisplay(2));
  ASSERT_EQ(0, driver.currentConfiguration(&config));
  EXPECT_EQ(16u, config.bitsPerPixel);
  EXPECT_EQ(480, config.width);
  EXPECT_EQ(800, config.height);
  EXPECT_EQ(1, config.grayscale);
  // Regions must lie on the screen.
  const uint8_t rgb[3] = {1, 2, 3};
  struct Case {
    int x1, y1, x2, y2;
  } bad[] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 480, 0}, {0, 0, 0, 800}, {-1, 0, 0, 0}};
  for (const Case& c : bad) EXPECT_EQ(18, driver.drawRegion(c.x1, c.y1, c.x2, c.y2, rgb));
  EXPECT_EQ(18, driver.drawRegion(0, 0, 0, 0, nullptr));
  EXPECT_EQ(18, response.status());
  const std::string text(reinterpret_cast<const char*>(response.data()), response.dataLength());
  // Texts are appended, not replaced, so the refusals' messages run together in the response.
  EXPECT_EQ(0u, text.find("Error in setting DisplayError in setting Display"));
  // The checks come before the allocation, so a refused region costs no buffer.
  EXPECT_TRUE(ion->allocations().empty());
}

// On 720 pixels the left block ends at x = 359 and the next begins at 360. Row 320 begins another
// row of blocks, and the last pixel lies in the lower right one.
TEST_F(DisplayTest, EightColourBlocksAreHalfTheWidth) {
  ASSERT_EQ(0, send("0000").status);
  ASSERT_EQ(0, send("030d").status);
  EXPECT_EQ("0000ffff", pixel(359, 0));
  EXPECT_EQ("ffffffff", pixel(360, 0));
  EXPECT_EQ("ffff00ff", pixel(0, 320));
  EXPECT_EQ("008000ff", pixel(719, 1279));
}

// The first byte of each body is the action and the second its parameter. Where two sources add
// text, the expected string holds both in order, as for 0307: the driver's message and then the
// handler's. The \x01 is the result byte that enabling and disabling write even when they fail.
TEST_F(DisplayTest, RequestsThatFailAnswerTheirStatusAndText) {
  struct Case {
    std::string body;
    uint8_t status;
    std::string text;
  } cases[] = {
      {"", 8, "Action Parameter is not given"},
      {"06", 2, "Wrong Action Parameter is given"},
      {"ff", 2, "Wrong Action Parameter is given"},
      {"00", 1, "Invalid Request Length"},
      {"03", 1, "Invalid Request Length"},
      {"0005", 19, "Invalid Display"},
      {"0004", 19, "Invalid device id: 4"},
      {"030e", 19, "Invalid Pattern"},
      // Nothing selected yet.
      {"0307", 18, "No display has been selectedDriver Return: 18"},
      {"01", 18, "Failed to Enable Display\x01"},
      {"02", 18, std::string("\x01")},
      {"04", 0, ""},
      {"05", 0, ""},
  };
  for (const Case& c : cases) {
    Reply r = send(c.body);
    EXPECT_EQ(c.status, r.status) << c.body;
    EXPECT_EQ(c.text, r.text()) << c.body;
    // The flag is expected to be 1 exactly where the reply carries data.
    EXPECT_EQ(c.text.empty() ? 0 : 1, r.flag) << c.body;
  }
  // None of these requests gets as far as opening a device, including the selection of display 4.
  EXPECT_TRUE(ion->allocations().empty());
  EXPECT_EQ(0, ion->totalOpens());
}

// Checks by open counts that one display at most is held, and that a failure at any stage of
// selecting closes what had been opened before it.
TEST_F(DisplayTest, SelectingReleasesThePreviousDisplayAndFailuresSelectNone) {
  ASSERT_EQ(0, send("0000").status);
  ASSERT_EQ(0, send("0001").status);
  EXPECT_EQ(0, fb[0]->openCount());
  EXPECT_EQ(1, fb[1]->openCount());
  EXPECT_EQ(1, ion->openCount());

  // ION is opened before the framebuffer, so this failure comes with an ION descriptor already
  // open, which must be closed again.
  fb[2]->failOpen(ENOENT);
  Reply r = send("0002");
  EXPECT_EQ(19, r.status);
  EXPECT_EQ("Parameter not supported by driver: 0x0002", r.text());
  EXPECT_EQ(0, fb[1]->openCount());
  EXPECT_EQ(0, ion->openCount());
  EXPECT_EQ(18, send("0300").status);  // nothing is selected now

  ion->failOpen(EACCES);
  EXPECT_EQ("Parameter not supported by driver: 0x0003", send("0003").text());
  // Fails the second of the two information calls, when both devices are open. The fault applies
  // once, so the last selection succeeds.
  fb[3]->failIoctl(FBIOGET_FSCREENINFO, EIO);
  ion->failOpen(0);
  EXPECT_EQ(19, send("0003").status);
  EXPECT_EQ(0, fb[3]->openCount());
  EXPECT_EQ(0, send("0003").status);
}

// Breaks one call at a time along the path of a draw and checks that the handler reports the
// driver's 18. Without a count the fault is used up by one call, so each round starts from a
// working device.
TEST_F(DisplayTest, DrawFailuresReportTheDriverCode) {
  ASSERT_EQ(0, send("0000").status);
  struct Case {
    bool ion;
    unsigned long request;
  } cases[] = {{true, ION_IOC_ALLOC},          {true, ION_IOC_MAP},
               {false, MSMFB_OVERLAY_SET},  {false, MSMFB_OVERLAY_PLAY},
               {false, FBIOPAN_DISPLAY},     {false, FBIOGET_VSCREENINFO},
               {false, MSMFB_OVERLAY_UNSET}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.request));
    if (c.ion)
      ion->failIoctl(c.request, ENOMEM);
    else
      fb[0]->failIoctl(c.request, EINVAL);
    Reply r = send("0301");
    // A failure after the configuration step gives the handler's text alone, because drawRegion
    // sets no text of its own there.
    EXPECT_EQ(18, r.status);
    const char* text = c.request == FBIOGET_VSCREENINFO
                           ? "Current display configuration failureDriver Return: 18"
                           : "Driver API failed with error code: 18 ";
    EXPECT_EQ(text, r.text());
    // No overlay is left set, whatever failed (a failed unset is the
    // driver's word that it could not).
    if (c.request != MSMFB_OVERLAY_UNSET) {
      EXPECT_TRUE(fb[0]->liveOverlays().empty());
    }
    // At most one, since the buffer of a failed draw is kept until the next draw frees it.
    EXPECT_LE(ion->liveBuffers(), 1);
  }
  // A failed map leaves no handle behind.
  const auto all = ion->allocations();
  // The newest allocation is left out, as it may still be in use; every older one must have been
  // freed.
  for (size_t i = 0; i + 1 < all.size(); ++i) EXPECT_TRUE(all[i].freed) << i;
  EXPECT_EQ(0, send("0301").status);
}

// Follows the retries by counting key presses: none when the first unblank works, one per failed
// attempt otherwise.
TEST_F(DisplayTest, EnablePressesThePowerKeyWhenUnblankFails) {
  ASSERT_EQ(0, send("0000").status);
  Reply r = send("01");
  EXPECT_EQ("0000010001000014" "00", hex(r.raw));
  EXPECT_EQ(std::vector<int>{0}, fb[0]->blankLevels());
  EXPECT_EQ(0u, fb[0]->varInfo().activate);  // written back with activate cleared
  EXPECT_TRUE(sl::cmd::recorded().empty());

  // Two failures lead to two presses, and the third unblank succeeds.
  fb[0]->failIoctl(FBIOBLANK, EBUSY, 2);
  EXPECT_EQ("00", hex(send("01").data));
  EXPECT_EQ((std::vector<std::string>{"input keyevent 26", "input keyevent 26"}), sl::cmd::recorded());

  sl::cmd::reset();
  // A count of -1 keeps the call failing until it is cleared; the driver stops after three
  // presses.
  fb[0]->failIoctl(FBIOBLANK, EBUSY, -1);
  r = send("01");
  EXPECT_EQ(18, r.status);
  EXPECT_EQ(std::string("Failed to Enable Display\x01"), r.text());
  EXPECT_EQ(3u, sl::cmd::recorded().size());

  fb[0]->failIoctl(FBIOBLANK, 0, 0);  // the display wakes again
  r = send("02");
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("00", hex(r.data));
  // Level 1 is FB_BLANK_NORMAL, as 0 above was the unblank.
  EXPECT_EQ(1, fb[0]->blankLevels().back());
  fb[0]->failIoctl(FBIOBLANK, EIO, 1);
  r = send("02");
  EXPECT_EQ(18, r.status);
  EXPECT_EQ(std::string("Failed to disable display 0 ") + strerror(EIO) + "\x01", r.text());
}

// Takes the camera's way through the driver, with skipOverlay false: selecting switches the
// display on and sets the overlay, frames reuse it, and overlayOff ends it.
TEST_F(DisplayTest, CameraSelectionSetsUpThePreviewOverlay) {
  CommandResponse response(0x13);
  DisplayDriver camera(&response, false);
  // Three refusals and then a success explain the four MSMFB_OVERLAY_SET calls in the expected
  // order.
  fb[0]->failIoctl(MSMFB_OVERLAY_SET, EBUSY, 3);
  sl::out::startRecording();
  ASSERT_EQ(0, camera.selectDisplay(0));
  EXPECT_NE(std::string::npos, sl::out::recorded().find("Overlay set SUCCESS overlay_id: 1\n"));
  sl::out::stopRecording();
  EXPECT_EQ((std::vector<unsigned long>{FBIOGET_VSCREENINFO, FBIOGET_FSCREENINFO, FBIOBLANK,
                                        FBIOPUT_VSCREENINFO, MSMFB_OVERLAY_SET, MSMFB_OVERLAY_SET,
                                        MSMFB_OVERLAY_SET, MSMFB_OVERLAY_SET, MSMFB_OVERLAY_PLAY,
                                        FBIOPAN_DISPLAY}),
            fb[0]->ioctlOrder());
  EXPECT_EQ(3686400u, ion->allocations().back().request.len);
  const mdp_overlay o = fb[0]->overlaysSet().back();
  EXPECT_EQ(720u, o.src.width);
  EXPECT_EQ(1280u, o.src.height);
  EXPECT_EQ(1280u, o.dst_rect.h);

  std::vector<uint8_t> frame(DisplayDriver::kCameraFrameBytes);
  // The values change from byte to byte, so a shifted or shortened copy would show in the
  // comparison.
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i * 7);
  EXPECT_EQ(0, camera.cameraFrame(frame.data()));
  EXPECT_EQ(frame, ion->lastBuffer());
  // One play came from the selection and one from the frame; the null frame below is refused
  // before it plays anything.
  EXPECT_EQ(2u, fb[0]->overlaysPlayed().size());
  EXPECT_EQ(18, camera.cameraFrame(nullptr));

  EXPECT_EQ(0, camera.overlayOff());
  EXPECT_TRUE(fb[0]->liveOverlays().empty());
  EXPECT_EQ(FBIOPAN_DISPLAY, fb[0]->ioctlOrder().back());
  // The first call left overlayId at -1, and the unset is refused for that id.
  EXPECT_EQ(18, camera.overlayOff());  // nothing left to unset
  // cameraFrame and overlayOff report only through their return value, so the two failures above
  // leave the response unchanged.
  EXPECT_EQ(0, response.status());

  // An overlay that never comes up fails the selection after 500 tries.
  CommandResponse second(0x13);
  DisplayDriver again(&second, false);
  fb[1]->failIoctl(MSMFB_OVERLAY_SET, EBUSY, -1);
  EXPECT_EQ(19, again.selectDisplay(1));
  EXPECT_EQ(500u, fb[1]->ioctls(MSMFB_OVERLAY_SET).size());
  // The overlay's failure first set 18; selectDisplay then replaces the status with 19 but adds
  // its text to the earlier one.
  EXPECT_EQ(19, second.status());
  const std::string text(reinterpret_cast<const char*>(second.data()), second.dataLength());
  EXPECT_EQ("Error in setting OverlayParameter not supported by driver: 0x0001", text);
  // The buffer was allocated before the overlay was tried, so the failed selection has to free it.
  EXPECT_EQ(0, ion->liveBuffers());
}

}  // namespace
