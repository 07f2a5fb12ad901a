// The camera test (opcode 0x13) through the daemon's socket on a fake camera
// module, fake framebuffers and ION, and the preview frame conversion.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "brdt/fake_camera.h"
#include "brdt/fake_display.h"
#include "brdt/sl_clock.h"
#include "brdt/sl_dev.h"
#include "brdt/sl_out.h"
#include "brdtd_testutil.h"
#include "camera_driver.h"
#include "camera_interface.h"
#include "display_driver.h"

using namespace brdt_test;
using brdt::FakeCamera;

namespace {

// ---- frame conversion ------------------------------------------------------

struct Rgb {
  int r, g, b;
};

// One luma value and one chroma pair cover the whole 2 x 2 frame, so its four pixels must come out
// equal. The loop compares pixels 1 to 3 with pixel 0, which is then returned for all of them.
Rgb convertOne(uint8_t y, uint8_t u, uint8_t v) {
  // A 2 x 2 frame shares one chroma pair (V first).
  const uint8_t nv21[6] = {y, y, y, y, v, u};
  uint8_t rgb[12];
  camera_yuv::nv21ToRgb(nv21, 2, 2, rgb);
  for (int i = 1; i < 4; ++i)
    EXPECT_TRUE(rgb[3 * i] == rgb[0] && rgb[3 * i + 1] == rgb[1] && rgb[3 * i + 2] == rgb[2]);
  return {rgb[0], rgb[1], rgb[2]};
}

// Neutral chroma (128) leaves luma as it is. For chroma -1 the red terms add up to -4, giving 96,
// and green gains 3 + 3, giving 106; rounding toward zero would give 99 and 100 instead.
TEST(CameraFrameTest, YuvPixelsBecomeRgbWithShiftsAndClamping) {
  struct Case {
    uint8_t y, u, v;
    Rgb want;
  } cases[] = {
      {128, 128, 128, {128, 128, 128}},  // grey stays grey
      {0, 128, 128, {0, 0, 0}},
      {255, 128, 128, {255, 255, 255}},
      // V' = 64: R = 100 + 64 + 16 + 8 + 2; G = 100 - (32 + 8 + 2); B = 100.
      {100, 128, 192, {190, 58, 100}},
      // U' = 64: G = 100 - (16 + 4 + 2); B = 100 + 64 + 32 + 16 + 1.
      {100, 192, 128, {100, 78, 213}},
      // U' = V' = -128: the shifts round down (arithmetic) and results clamp.
      {100, 0, 0, {0, 228, 0}},
      // U' = V' = -1: every shift gives -1.
      {100, 127, 127, {96, 106, 96}},
      {250, 255, 255, {255, 128, 255}},
  };
  for (const Case& c : cases) {
    const Rgb got = convertOne(c.y, c.u, c.v);
    EXPECT_EQ(c.want.r, got.r) << int(c.y) << "," << int(c.u) << "," << int(c.v);
    EXPECT_EQ(c.want.g, got.g) << int(c.y) << "," << int(c.u) << "," << int(c.v);
    EXPECT_EQ(c.want.b, got.b) << int(c.y) << "," << int(c.u) << "," << int(c.v);
  }
}

TEST(CameraFrameTest, ChromaPairsCoverTwoByTwoBlocksVFirst) {
  // 4 x 2: left block V=192 (red), right block U=192 (blue).
  const uint8_t nv21[12] = {100, 100, 100, 100, 100, 100, 100, 100, 192, 128, 128, 192};
  uint8_t rgb[24];
  camera_yuv::nv21ToRgb(nv21, 4, 2, rgb);
  // Both luma rows use the single chroma row. If U and V were swapped, the left block's red would
  // stay at 100 instead of 190.
  for (int row = 0; row < 2; ++row) {
    for (int x = 0; x < 4; ++x) {
      const uint8_t* p = rgb + (row * 4 + x) * 3;
      if (x < 2) EXPECT_EQ(190, p[0]) << x;
      else EXPECT_EQ(213, p[2]) << x;
    }
  }
}

// Each pixel holds its own coordinates, so a misplaced one shows where it came from. Source (2, 1)
// must land at row 2, column 0, which is byte 16, as 2, 1, 21, 255.
TEST(CameraFrameTest, RotationPutsSourceXYAtRowXColumnHeightMinusOneMinusY) {
  const int w = 3, h = 2;
  uint8_t rgb[w * h * 3];
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = rgb + (y * w + x) * 3;
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      p[2] = static_cast<uint8_t>(10 * x + y);
    }
  uint8_t rgba[w * h * 4];
  camera_yuv::rotateToRgba(rgb, w, h, rgba);
  // The output is h wide and w high.
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) {
      const uint8_t* q = rgba + (x * h + (h - 1 - y)) * 4;
      EXPECT_EQ(x, q[0]);
      EXPECT_EQ(y, q[1]);
      EXPECT_EQ(10 * x + y, q[2]);
      EXPECT_EQ(255, q[3]);
    }
}

// The per-pixel formula and clamp, one pixel at a time.
std::vector<uint8_t> formulaRgb(const std::vector<uint8_t>& nv21, int w, int h) {
  auto clamp = [](int v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
  std::vector<uint8_t> want(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int Y = nv21[y * w + x];
      // x & ~1 gives both pixels of a pair the same V byte, and y / 2 gives two rows the same
      // chroma row. In a 4 x 2 frame pixel (3, 1) reads V at 8 + 0 + 2 = 10 and U at 11. This
      // needs an even width and height.
      const int v = nv21[w * h + (y / 2) * w + (x & ~1)] - 128;
      const int u = nv21[w * h + (y / 2) * w + (x & ~1) + 1] - 128;
      uint8_t* p = &want[(y * w + x) * 3];
      // Right shifts of negative chroma round down here, so each shift has to be applied to the
      // signed value on its own; adding first and shifting once would give other results.
      p[0] = clamp(Y + v + (v >> 2) + (v >> 3) + (v >> 5));
      p[1] = clamp(Y - ((u >> 2) + (u >> 4) + (u >> 5)) - ((v >> 1) + (v >> 3) + (v >> 5)));
      p[2] = clamp(Y + u + (u >> 1) + (u >> 2) + (u >> 6));
    }
  return want;
}

// A linear congruential generator: the same seed gives the same bytes, so a failure can be
// repeated. The top byte is taken because the low bits of such a generator repeat after short
// periods.
std::vector<uint8_t> noise(size_t size, uint32_t seed) {
  std::vector<uint8_t> bytes(size);
  for (auto& b : bytes) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<uint8_t>(seed >> 24);
  }
  return bytes;
}

// Frames larger than a work tile and not a multiple of it (nor of a vector
// step), and the smallest ones, give, byte for byte, what the per-pixel
// formula and the per-pixel turn give.
TEST(CameraFrameTest, WholeFramesMatchThePerPixelFormulaAndTurn) {
  const struct {
    int w, h;
  } sizes[] = {{134, 78}, {2, 2}, {6, 4}, {62, 2}, {1282, 6}};
  for (const auto& size : sizes) {
    const int w = size.w, h = size.h;
    // Luma takes w * h bytes and chroma half of that, so 2 x 2 needs 6 bytes. The seed depends on
    // the width, which gives each size its own content.
    const std::vector<uint8_t> nv21 = noise(static_cast<size_t>(w) * h * 3 / 2, 99 + w);
    const std::vector<uint8_t> want = formulaRgb(nv21, w, h);
    // Filled with 0xEE so that pixels the conversion leaves out show up as differences instead of
    // passing as zeros.
    std::vector<uint8_t> rgb(want.size(), 0xEE);
    camera_yuv::nv21ToRgb(nv21.data(), w, h, rgb.data());
    EXPECT_EQ(want, rgb) << w << " x " << h;

    std::vector<uint8_t> turned(static_cast<size_t>(w) * h * 4, 0xEE);
    camera_yuv::rotateToRgba(rgb.data(), w, h, turned.data());
    // Wrong pixels are counted and checked once per size, so a broken turn gives one failure and
    // not one for each pixel.
    int wrong = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t* q = &turned[(x * h + (h - 1 - y)) * 4];
        const uint8_t* p = &rgb[(y * w + x) * 3];
        wrong += q[0] != p[0] || q[1] != p[1] || q[2] != p[2] || q[3] != 255;
      }
    EXPECT_EQ(0, wrong) << w << " x " << h;
  }
}

// Every V/U pair once, each with four luma values of a noisy plane: the
// terms worked out from the unsigned bytes equal the formula's shifts of the
// signed ones, clamping included.
TEST(CameraFrameTest, EveryChromaPairMatchesTheFormula) {
  // A row of 512 bytes holds 256 V/U pairs and 512 luma rows have 256 chroma rows, so every
  // combination fits exactly once: V picks the chroma row, U the pair within it. V = 2 with U = 3
  // is written at 262144 + 1024 + 6.
  const int w = 512, h = 512;
  std::vector<uint8_t> nv21 = noise(static_cast<size_t>(w) * h * 3 / 2, 5);
  for (int v = 0; v < 256; ++v)
    for (int u = 0; u < 256; ++u) {
      nv21[w * h + v * w + 2 * u] = static_cast<uint8_t>(v);
      nv21[w * h + v * w + 2 * u + 1] = static_cast<uint8_t>(u);
    }
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  camera_yuv::nv21ToRgb(nv21.data(), w, h, rgb.data());
  EXPECT_TRUE(formulaRgb(nv21, w, h) == rgb);
}

// ---- the handler -----------------------------------------------------------

const char kFb0[] = "/dev/graphics/fb0";
// The largest picture size stands in the middle, so taking the first or last entry would be
// noticed. The flash list has no "on", which the flash test needs for its refused mode.
const char kParams[] =
    "preview-size=640x480;preview-format=yuv420sp;picture-size=640x480;"
    "picture-size-values=640x480,3264x2448,1920x1080;focus-mode-values=auto,infinity,macro;"
    "focus-mode=auto;flash-mode-values=off,auto;flash-mode=off";

// Compares whole entries, so "open 1" would not be found in a longer call text that merely begins
// with it.
bool contains(const std::vector<std::string>& v, const std::string& s) {
  for (const auto& e : v)
    if (e == s) return true;
  return false;
}

// A file that cannot be opened gives an empty string, so a missing picture shows up as a failed
// comparison in the test.
std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Sends requests to a daemon whose camera, framebuffer and ION are fakes. The camera and display
// drivers keep process-wide state, so it is released both before and after each test; otherwise
// one test's open viewfinder would reach the next.
class CameraHandlerTest : public testing::Test {
 protected:
  void SetUp() override {
    sl::clock::setScale(0);
    DisplayDriver::releaseAll();
    CameraDriver::releaseAll();
    // The last number is the row length in bytes, 720 pixels x 4. A 1280 x 720 preview turned by
    // 90 degrees is 720 wide and 1280 high, the size of this screen.
    fb = std::make_shared<brdt::FakeFramebuffer>(brdt::FakeFramebuffer::Screen{720, 1280, 32, 2880});
    sl::dev::install(kFb0, fb);
    ion = std::make_shared<brdt::FakeIon>();
    sl::dev::install("/dev/ion", ion);
    // Only a back camera is added; the viewfinder failure test counts on the front one being
    // absent until it adds it.
    camera.addCamera(CAMERA_FACING_BACK);
    camera.setParameters(kParams);
    camera.setPicture({0xFF, 0xD8, 0x01, 0x02, 0xFF, 0xD9});
    // Writing any file creates the capture folder. Captures need it to exist: a picture for a
    // missing folder ends in "Error opening file".
    daemon.tree().writeFile("/data/local/brdt/.keep", "");
  }
  // Both drivers are released while the fakes still exist, and only then are the device nodes
  // removed. The wait limits are static too and would otherwise stay short for later tests.
  void TearDown() override {
    CameraDriver::releaseAll();
    CameraDriver::setWaitLimits(0, 0);
    DisplayDriver::releaseAll();
    sl::dev::uninstall(kFb0);
    sl::dev::uninstall("/dev/ion");
    sl::clock::setScale(1);
  }
  // The body is hex text without the opcode, so its first byte is the action.
  Reply send(const std::string& body) { return daemon.send(0x13, unhex(body)); }
  static std::string name(const std::string& n) {
    return hex(Bytes(n.begin(), n.end()));
  }
  // Capture request: format, width, height, name.
  static std::string captureBody(int format, int w, int h, const std::string& n) {
    char head[32];
    // Numbers go out high byte first: 640 x 480 with "a.jpg" becomes 01 00 0280 01e0 05 and then
    // the name's bytes. Names must stay within 255 bytes, or the length would take more than two
    // digits and shift the rest.
    snprintf(head, sizeof head, "01%02x%04x%04x%02x", format, w, h, static_cast<int>(n.size()));
    return head + name(n);
  }

  TestDaemon daemon;
  FakeCamera camera;
  std::shared_ptr<brdt::FakeFramebuffer> fb;
  std::shared_ptr<brdt::FakeIon> ion;
};

// Follows one viewfinder session from opening through a capture to closing, checking after each
// step that the driver's state and the fake device agree.
TEST_F(CameraHandlerTest, ViewfinderShowsFramesAndCaptureWritesTheLargestPicture) {
  // A frame with a known first pixel: Y=128 with V=192 gives red 218.
  std::vector<uint8_t> frame(1280 * 720 * 3 / 2, 128);
  // The first byte after the luma plane is the V of the top left 2 x 2 block. V - 128 = 64 adds 64
  // + 16 + 8 + 2 = 90 to 128, hence 218.
  frame[1280 * 720] = 192;
  camera.setFrame(1280, 720, frame);

  Reply r = send("0201");
  // The first byte is the status and the last of the eight is the opcode; nothing follows, so
  // there is no text.
  EXPECT_EQ("0000000000000013", hex(r.raw));
  EXPECT_TRUE(CameraDriver::viewfinderOpen());
  EXPECT_EQ(BRDT_CAMERA_STATE_VIEWFINDER_RUNNING, CameraDriver::state());
  EXPECT_EQ("1280x720", camera.parameter("preview-size"));
  EXPECT_EQ("yuv420sp", camera.parameter("preview-format"));
  // Messages 4, 16, 256, 128, 64 and 2 are on; the window was handed over.
  EXPECT_EQ(0x1D6u, camera.enabledMessages());
  EXPECT_NE(nullptr, camera.window());
  EXPECT_EQ((std::vector<std::string>{"Test Surface 1280x720", "Test Surface 1280x720"}),
            sl::gui::surfacesCreated());
  // Source pixel (0, 0) lands at row 0, column 719 of the overlay frame.
  const auto shown = ion->lastBuffer();
  // Must be an ASSERT: with a shorter buffer the indexing below would read past its end.
  ASSERT_GE(shown.size(), DisplayDriver::kCameraFrameBytes);
  EXPECT_EQ(218, shown[719 * 4]);
  EXPECT_EQ(255, shown[719 * 4 + 3]);
  EXPECT_EQ(128, shown[0]);

  // 255 x 255 is not taken as a size but asks for the largest one listed, here 3264x2448.
  r = send(captureBody(0, 255, 255, "a.jpg"));
  EXPECT_EQ("0000000000000013", hex(r.raw)) << r.text();
  bool sized = false;
  for (const auto& s : camera.setParameterCalls())
    if (s.find("picture-size=3264x2448") != std::string::npos) sized = true;
  EXPECT_TRUE(sized);
  EXPECT_EQ("0", camera.parameter("rotation"));
  const std::string file = daemon.tree().path("/data/local/brdt/a.jpg");
  EXPECT_EQ(std::string("\xFF\xD8\x01\x02\xFF\xD9", 6), fileBytes(file));
  struct stat st;
  ASSERT_EQ(0, stat(file.c_str(), &st));
  // The mask leaves the execute bits and those for others, so 0600, 0640 and 0660 pass while 0644
  // fails. The test therefore does not depend on one exact mode.
  EXPECT_EQ(0u, st.st_mode & 0777 & ~0660u);  // never readable by others
  // The viewfinder runs again after the picture.
  EXPECT_EQ(BRDT_CAMERA_STATE_VIEWFINDER_RUNNING, CameraDriver::state());
  EXPECT_TRUE(camera.previewRunning());

  r = send("0200");
  EXPECT_EQ("0000000000000013", hex(r.raw));
  EXPECT_FALSE(camera.deviceOpen());
  EXPECT_FALSE(CameraDriver::viewfinderOpen());
  EXPECT_EQ(BRDT_CAMERA_STATE_IDLE, CameraDriver::state());
}

// 255 x 255 selects the largest listed size and 0 x 0 the smallest; other sizes have to be in the
// list, so 800 x 600 is refused where 1920 x 1080 is accepted.
TEST_F(CameraHandlerTest, PictureSizesChosenFromTheList) {
  struct Case {
    int w, h;
    const char* values;
    std::string status;
    const char* size;  // picture-size set, or null
  } cases[] = {
      {255, 255, "640x480,3264x2448,1920x1080", "00", "3264x2448"},
      {0, 0, "640x480,3264x2448,320x240", "00", "320x240"},
      {1920, 1080, "640x480,1920x1080", "00", "1920x1080"},
      {800, 600, "640x480,1920x1080", "01", nullptr},
      {255, 255, "junk,more", "00", "50000x50000"},
      {0, 0, "junk", "00", "1x1"},
      {255, 255, nullptr, "01", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " " + (c.values ? c.values : "none"));
    // Closes the camera left open by the previous case, so the viewfinder starts anew with this
    // case's parameters.
    CameraDriver::releaseAll();
    std::string params = "preview-size=640x480;focus-mode-values=auto;focus-mode=auto";
    // A null list leaves the key out altogether, which is the case of the failed query and differs
    // from a list with unusable entries.
    if (c.values) params += std::string(";picture-size-values=") + c.values;
    camera.setParameters(params);
    // Without an open viewfinder each capture would fail for that reason and say nothing about
    // sizes.
    ASSERT_EQ(0, send("0201").status);
    Reply r = send(captureBody(0, c.w, c.h, "p.jpg"));
    EXPECT_EQ(c.status, hex(Bytes{r.status}));
    if (c.size) {
      EXPECT_EQ(c.size, camera.parameter("picture-size"));
    }
    if (c.status == "01") {
      // Two texts joined without a separator: the failing step writes its own, then capture adds
      // "Camera Capture Failed".
      const std::string why = c.values ? "Image resolution invalid" : "Failed to query list of supported resolutions";
      EXPECT_EQ(why + "Camera Capture Failed", r.text());
    }
  }
}

TEST_F(CameraHandlerTest, CaptureFailuresAppendCameraCaptureFailed) {
  // A capture without a viewfinder ends before any step runs, so it answers status 2 and its text
  // lacks the added "Camera Capture Failed".
  Reply r = send(captureBody(0, 255, 255, "a.jpg"));
  EXPECT_EQ(2, r.status);
  EXPECT_EQ("View Finder is not open", r.text());

  ASSERT_EQ(0, send("0201").status);
  camera.failTakePicture(-5);
  r = send(captureBody(0, 255, 255, "a.jpg"));
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("Failed to take JPEG picture" "Camera Capture Failed", r.text());

  // The picture failure is switched off again so that the raw request fails at its parameters and
  // not at the shot.
  camera.failTakePicture(0);
  camera.failSetParametersWith("picture-format=raw");
  r = send(captureBody(1, 255, 255, "a.raw"));
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("Failed to set parameters for raw image" "Camera Capture Failed", r.text());

  // The capture folder is missing: the picture cannot be written.
  camera.failSetParametersWith("");
  CameraDriver::releaseAll();
  ASSERT_EQ(0, send("0201").status);
  r = send(captureBody(0, 255, 255, "no/such/b.jpg"));
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("Error opening file" "Camera Capture Failed", r.text());
  // After this failure the state stays at the JPEG error and does not return to running as it does
  // after a successful capture.
  EXPECT_EQ(BRDT_CAMERA_STATE_JPG_COMPLETE_ERROR, CameraDriver::state());
}

TEST_F(CameraHandlerTest, RawCaptureAsksForRawAndWritesTheData) {
  ASSERT_EQ(0, send("0201").status);
  Reply r = send(captureBody(1, 640, 480, "frame.raw"));
  EXPECT_EQ(0, r.status) << r.text();
  EXPECT_EQ("raw", camera.parameter("picture-format"));
  EXPECT_EQ("640x480", camera.parameter("picture-size"));
  // The raw file gets the same six bytes the fixture set as the picture, so the size shows that
  // the data was written whole.
  EXPECT_EQ(6u, fileBytes(daemon.tree().path("/data/local/brdt/frame.raw")).size());
}

TEST_F(CameraHandlerTest, CaptureNamesStayInTheCaptureFolder) {
  // A link planted in the folder is not followed.
  const std::string victim = daemon.tree().path("/persist/victim");
  // The victim's content is known, so a write through the link would show as a change at the end
  // of the test.
  daemon.tree().writeFile("/persist/victim", "keep");
  ASSERT_EQ(0, symlink(victim.c_str(), daemon.tree().path("/data/local/brdt/link.jpg").c_str()));
  ASSERT_EQ(0, send("0201").status);

  // Covers each kind of refusal: an absolute path, ".." at the start and in the middle, a "."
  // component, a trailing slash and an empty component.
  const char* refused[] = {"/persist/x", "../x.jpg", "a/../../x", "./x", "dir/", "a//b"};
  for (const char* n : refused) {
    Reply r = send(captureBody(0, 255, 255, n));
    EXPECT_EQ(19, r.status) << n;
    EXPECT_EQ("Invalid FileName", r.text()) << n;
  }
  // The explicit length 3 keeps the zero byte and what follows; without it the string would end
  // after "a".
  Reply r = send(captureBody(0, 255, 255, std::string("a\0b", 3)));
  EXPECT_EQ(19, r.status);

  // This name passes the name check, so the refusal comes later, when the file is to be written,
  // with status 1 and not 19.
  r = send(captureBody(0, 255, 255, "link.jpg"));
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("keep", fileBytes(victim));
}

// The payloads lie just outside what is accepted: actions 0, 10 and 18, values equal to their
// limit, and data that is too short or, for the name, too long. None of them may lead to a camera
// call.
TEST_F(CameraHandlerTest, RequestsRefusedBeforeAnythingRuns) {
  struct Case {
    const char* body;
    // Null means that only the text is compared. An empty text, by contrast, is checked and
    // requires a reply without one.
    const char* reply;  // header, then the text
    const char* text;
  } cases[] = {
      {"", "0800000000000013", ""},
      {"00", "0200000000000013", ""},
      {"0a", "0200000000000013", ""},
      {"12", "0200000000000013", ""},
      {"01000280", "0100000000000013", ""},
      {"0102028001e001" "41", nullptr, "ACTION: Incorrect Image format"},
      {"0100028001e00a" "414141414141414141", nullptr, "Invalid FileNameLength"},
      {"0100028001e005" "414141414141", nullptr, "Invalid FileNameLength"},
      {"02", nullptr, "View Finder state not specified"},
      {"0203", nullptr, "Invalid ViewFinder State"},
      {"0305", nullptr, "Invalid flash mode"},
      {"03", "0100000000000013", ""},
      {"0404", "0200000000000013", ""},
      {"0602", "0200000000000013", ""},
      {"0802", "0400000000000013", ""},
      {"1002", "0400000000000013", ""},
      {"1107", "0100000000000013", ""},
      {"0900", "0100000000000013", ""},
      {"07", "0100000000000013", ""},
  };
  for (const Case& c : cases) {
    Reply r = send(c.body);
    if (c.reply) {
      EXPECT_EQ(c.reply, hex(r.raw)) << c.body;
    }
    if (c.text) {
      EXPECT_EQ(c.text, r.text()) << c.body;
    }
  }
  // The table compares only the texts of these requests, so their statuses are checked here: 4 for
  // the viewfinder, 19 for the flash mode and the name length.
  Reply r = send("0203");
  EXPECT_EQ(4, r.status);
  r = send("0305");
  EXPECT_EQ(19, r.status);
  r = send("0100028001e00a" "414141414141414141");
  EXPECT_EQ(19, r.status);
  // Shows that each request above was turned down before the camera module saw a call.
  EXPECT_TRUE(camera.calls().empty());
}

// Sharpness 0x2d is 45 and goes out as 30, while 20 passes unchanged; exposure 0x0014 is 20 and
// goes out as 12, while 5 passes. Values above the range are cut to its top and not refused.
TEST_F(CameraHandlerTest, SimpleParametersAreClampedAndSent) {
  struct Case {
    const char* body;
    const char* key;
    const char* value;
  } cases[] = {
      {"072d", "sharpness", "30"},  {"0714", "sharpness", "20"},
      {"0801", "gamma", "1"},       {"090014", "exposure-compensation", "12"},
      {"090005", "exposure-compensation", "5"},
      {"1001", "lensshade", "enable"}, {"1000", "lensshade", "disable"},
      {"1100", "iso", "auto"},      {"1101", "iso", "ISO_HJR"},
      {"1106", "iso", "ISO1600"},
  };
  // Without a camera nothing is sent.
  EXPECT_EQ(0, send("1101").status);
  EXPECT_EQ(0, send("090014").status);
  // With no camera open the setters answer success and send nothing, so status 0 alone does not
  // prove that a value was applied.
  EXPECT_TRUE(camera.setParameterCalls().empty());

  ASSERT_EQ(0, send("0201").status);
  for (const Case& c : cases) {
    Reply r = send(c.body);
    EXPECT_EQ(0, r.status) << c.body;
    EXPECT_EQ(c.value, camera.parameter(c.key)) << c.body;
  }
  // The needle is the setting each request sends; it makes the fake fail there, and the text must
  // name that parameter's own failure.
  struct Failure {
    const char* body;
    const char* needle;
    const char* text;
  } failures[] = {
      {"0701", "sharpness=1", "Failed to set Sharpness parameters"},
      {"0800", "gamma=0", "Failed to set Gamma parameters"},
      {"090001", "exposure-compensation=1", "Failed to set AE parameters"},
      {"1001", "lensshade=enable", "Failed to set Lens Shade parameters"},
      {"1102", "iso=ISO100", "Failed to set ISO parameters"},
  };
  for (const Failure& f : failures) {
    camera.failSetParametersWith(f.needle);
    Reply r = send(f.body);
    EXPECT_EQ(1, r.status) << f.body;
    EXPECT_EQ(f.text, r.text()) << f.body;
  }
}

TEST_F(CameraHandlerTest, FlashModesAndTorch) {
  // Stands in for the driver node that the torch requests use, and records its ioctls. It goes
  // away with the scope, together with the installed path.
  auto driver = std::make_shared<sl::dev::FakeNode>();
  sl::dev::ScopedFake installed("/dev/brdt_driver", driver);
  Reply r = send("0301");
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("ViewFinder is not open", r.text());

  ASSERT_EQ(0, send("0201").status);
  // Counted beforehand because opening the viewfinder also sets parameters; only the two flash
  // requests may add to it.
  const size_t before = camera.setParameterCalls().size();
  r = send("0302");
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("auto", camera.parameter("flash-mode"));
  // "on" is not listed: refused, yet the parameters still go out.
  r = send("0301");
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("Failed to set flash mode", r.text());
  EXPECT_EQ("auto", camera.parameter("flash-mode"));
  EXPECT_EQ(before + 2, camera.setParameterCalls().size());

  r = send("0303");
  EXPECT_EQ(0, r.status);
  r = send("0304");
  EXPECT_EQ(0, r.status);
  std::vector<uint32_t> words;
  for (const auto& c : driver->ioctls(0x40040A11)) {
    uint32_t w = 0;
    // Copied with memcpy because a byte buffer may not be read directly as a 32-bit word. Each
    // recorded ioctl must carry at least four bytes.
    memcpy(&w, c.bytes.data(), 4);
    words.push_back(w);
  }
  // The words of all requests so far, in the order sent; comparing the whole list also catches an
  // extra or missing ioctl.
  EXPECT_EQ((std::vector<uint32_t>{3, 1, 0, 4}), words);

  // Makes the next ioctl fail with EIO. The request then answers status 18, and only part of the
  // text is compared, since it may hold more.
  driver->queueReply(0x40040A11, {-1, EIO, {}});
  r = send("0303");
  EXPECT_EQ(18, r.status);
  EXPECT_NE(std::string::npos, r.text().find("ioctl failed")) << r.text();
}

// The requests build on each other: the focus mode set by one decides whether a later sharpness
// query starts a focus run, so their order matters.
TEST_F(CameraHandlerTest, FocusModesAndSharpness) {
  Reply r = send("05");
  EXPECT_EQ(2, r.status);
  EXPECT_EQ("Failed to open camera hardware", r.text());

  ASSERT_EQ(0, send("0201").status);
  // The two bytes differ, so the reply shows their order: 0x1234 comes back as 12 34, high byte
  // first.
  camera.setSharpness(0x1234);
  r = send("05");
  EXPECT_EQ("0000020001000013" "1234", hex(r.raw));
  EXPECT_EQ(BRDT_CAMERA_STATE_FOCUS_DONE, CameraDriver::state());

  r = send("0402");
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("macro", camera.parameter("focus-mode"));
  r = send("0401");
  EXPECT_EQ("auto", camera.parameter("focus-mode"));
  r = send("0403");
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("infinity", camera.parameter("focus-mode"));
  // Being the last call, the cancel shows that infinity focus is set without a focus run after it.
  EXPECT_EQ("cancel_auto_focus", camera.calls().back());
  // Infinity focus needs no focus run.
  camera.holdFocus(true);
  // With focus answers held back, a focus run would end with status 18; status 0 therefore shows
  // that none was started.
  r = send("05");
  EXPECT_EQ(0, r.status);

  camera.failCancelAutoFocus(-1);
  r = send("0403");
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("Failed to cancel autofocus, status", r.text());
  camera.failSetParametersWith("focus-mode=macro");
  r = send("0402");
  EXPECT_EQ("Failed setting AF state", r.text());
  // Cleared so that the next request gets past its parameters and fails at the focus run itself.
  camera.failSetParametersWith("");
  camera.failAutoFocus(-1);
  r = send("0401");
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("Executing auto focus failed", r.text());
  // The sharpness query runs the same focus step and adds its own text to that step's, again
  // without a separator.
  r = send("05");
  EXPECT_EQ("Executing auto focus failed" "Focus execute failed", r.text());
  camera.failAutoFocus(0);
  camera.holdFocus(false);
  camera.setSharpness(-1);
  r = send("05");
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("Fetch Shapness Failed", r.text());

  // These parameters have no focus mode list. The camera is released and opened again so that the
  // query meets them.
  camera.setParameters("preview-size=640x480");
  CameraDriver::releaseAll();
  ASSERT_EQ(0, send("0201").status);
  r = send("0401");
  EXPECT_EQ("Unable to get support af modes", r.text());
}

TEST_F(CameraHandlerTest, WaitsOnCallbacksEndWithStatus18) {
  // The first limit is for preview frames and the second for pictures, in milliseconds, so that
  // the waits meant to fail take a fraction of a second instead of 5 or 10 seconds.
  CameraDriver::setWaitLimits(200, 300);
  // Frames without data: the start wait fails with the frame's text.
  camera.sendEmptyFrames(true);
  Reply r = send("0201");
  EXPECT_EQ(18, r.status);
  EXPECT_EQ("Failed to set pointers to YUYV data", r.text());
  EXPECT_FALSE(CameraDriver::viewfinderOpen());
  EXPECT_FALSE(camera.deviceOpen());

  // Waits that are to succeed keep the phone's limits: a loaded machine
  // delays the frames; only the waits meant to run out are short.
  camera.sendEmptyFrames(false);
  CameraDriver::setWaitLimits(0, 0);
  ASSERT_EQ(0, send("0201").status);
  CameraDriver::setWaitLimits(200, 300);
  // Focus is started but not answered, so the sharpness query can only end by its wait running
  // out.
  camera.holdFocus(true);
  r = send("05");
  EXPECT_EQ(18, r.status);
  camera.holdFocus(false);
  camera.holdPicture(true);
  // Capture first waits for the last preview frame, and that wait has to succeed. Only the
  // picture's wait is kept short, so status 18 comes from the missing picture.
  CameraDriver::setWaitLimits(0, 300);
  r = send(captureBody(0, 255, 255, "late.jpg"));
  EXPECT_EQ(18, r.status);
  EXPECT_FALSE(camera.framesDelivered() == 0);

  // The daemon still answers after the waits ran out.
  camera.holdPicture(false);
  // A capture that ran out of time must not leave a lock or a state behind that blocks closing the
  // viewfinder.
  r = send("0200");
  EXPECT_EQ(0, r.status);
}

TEST_F(CameraHandlerTest, ViewfinderFailures) {
  struct Case {
    const char* body;
    // Runs just before its request. Settings carry over from case to case, so the last one first
    // clears the open failure in order to reach the preview start.
    std::function<void()> script;
    uint8_t status;
    const char* text;
  } cases[] = {
      {"0202", [] {}, 1, "Camera Id not found"},
      {"0201", [this] { camera.failOpen(-19); }, 2, "Failed to open camera hardware"},
      {"0201", [this] { camera.failOpen(0); camera.failStartPreview(-1); }, 2, "Failed to start preview"},
  };
  // Each failure, wherever it happens, must leave the device closed and the viewfinder not open;
  // otherwise the next case would start from a half-open camera.
  for (const Case& c : cases) {
    c.script();
    Reply r = send(c.body);
    EXPECT_EQ(c.status, r.status) << c.body;
    EXPECT_EQ(c.text, r.text()) << c.body;
    EXPECT_FALSE(CameraDriver::viewfinderOpen());
    EXPECT_FALSE(camera.deviceOpen());
  }
  camera.failStartPreview(0);
  camera.addCamera(CAMERA_FACING_FRONT);
  Reply r = send("0202");
  EXPECT_EQ(0, r.status);
  // Ids follow the order of adding: the back camera from the fixture is 0, so the front one is 1.
  EXPECT_TRUE(contains(camera.calls(), "open 1"));
  // A second "on" replaces the open camera.
  r = send("0201");
  EXPECT_EQ(0, r.status);
  EXPECT_TRUE(contains(camera.calls(), "open 0"));
  EXPECT_TRUE(camera.deviceOpen());
}

// An I2C bus that can be made to fail midway: writes go to the plain fake, which keeps their
// bytes, until fail is set; then they return -1 with errno EIO, as a failing write call does.
class FailingBus : public sl::dev::FakeNode {
 public:
  bool fail = false;
  ssize_t write(const void* b, size_t n) override {
    if (fail) {
      errno = EIO;
      return -1;
    }
    return FakeNode::write(b, n);
  }
};

TEST_F(CameraHandlerTest, TestPatternWritesTheSensorRegister) {
  Reply r = send("0601");
  EXPECT_EQ(0, r.status);  // no sensor: nothing else happens

  const std::string folder = daemon.tree().path("/sys/bus/i2c/drivers/imx135");
  daemon.tree().writeFile("/sys/bus/i2c/drivers/imx135/bind", "");
  // The link's name carries the device's place, bus 2 and address 0x10, in the form sysfs uses for
  // I2C devices. Its target does not exist, so finding the sensor must not depend on following the
  // link.
  ASSERT_EQ(0, symlink("../../devices/x", (folder + "/2-0010").c_str()));
  auto bus = std::make_shared<FailingBus>();
  sl::dev::ScopedFake installed("/dev/i2c-2", bus);
  EXPECT_EQ(0, send("0601").status);
  EXPECT_EQ(0, send("0600").status);
  // Each request writes four bytes: switching on ends in 0002, switching off in 0000. The
  // comparison covers both writes joined, so their order counts too.
  EXPECT_EQ("0600000206000000", hex(bus->written()));
  // Looks for the I2C_SLAVE_FORCE ioctl with address 0x10 anywhere among the recorded calls,
  // because opening and writing may be recorded as well.
  bool addressed = false;
  for (const auto& c : bus->calls())
    if (c.kind == sl::dev::Call::Ioctl && c.request == 0x0706 && c.arg == 0x10)
      addressed = true;
  EXPECT_TRUE(addressed);

  // From here on the sensor is found but the write fails, which gives status 3 in contrast to the
  // success answered when there is no sensor.
  bus->fail = true;
  r = send("0601");
  EXPECT_EQ(3, r.status);
  EXPECT_EQ("Test Pattern returned Failure", r.text());
}

}  // namespace

namespace {

TEST_F(CameraHandlerTest, CaptureStepsInOrder) {
  ASSERT_EQ(0, send("0201").status);
  // Opening the viewfinder has already recorded calls; remembering their number leaves just those
  // of the capture to compare.
  const size_t before = camera.calls().size();
  Reply r = send(captureBody(0, 640, 480, "order.jpg"));
  ASSERT_EQ(0, r.status) << r.text();
  const std::vector<std::string> calls = camera.calls();
  std::vector<std::string> steps;
  for (size_t i = before; i < calls.size(); ++i) steps.push_back(calls[i]);
  // Preview messages off after the last frame, picture size, focus mode,
  // focus run, rotation, the picture, then the viewfinder again.
  EXPECT_EQ((std::vector<std::string>{"disable_msg_type 16", "set_parameters", "set_parameters", "auto_focus",
                                      "set_parameters", "take_picture", "stop_preview", "enable_msg_type 16",
                                      "start_preview"}),
            steps);
  // The calls alone show only that the preview was started again; the state shows that the driver
  // also counts it as running once the capture has returned.
  EXPECT_EQ(BRDT_CAMERA_STATE_VIEWFINDER_RUNNING, CameraDriver::state());
}

}  // namespace
