// The camera object's factory operations over the fake camera module: debug
// attributes, self tests, module identification and the calibration file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "brdt/fake_camera.h"
#include "brdt/sl_clock.h"
#include "brdtd_testutil.h"
#include "camera_interface.h"
#include "lsc_calibration.h"
#include "platform/log_capture.h"

using brdt::FakeCamera;
using brdt_test::TempRoot;

namespace {

// Assembles the word byte by byte, so the result doesn't depend on the host's byte order. The top
// byte is widened first because shifting a promoted int left by 24 would overflow for values from
// 0x80. There is no range check: callers first assert that the file has its full size.
uint32_t wordAt(const std::string& bytes, size_t word) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data()) + word * 4;
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// A file that can't be opened yields an empty string, so the callers' size or content checks fail
// instead of this helper.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Each case is one 64-bit group with pixel k at bits 10k to 10k+9, and the result is the pixel
// shifted right by two. For example 0x004 at bit 10 gives 1 in the second byte, and 0x200 at bit
// 50 gives 0x80 in the sixth.
TEST(CameraCalibrationTest, TenBitGroupsKeepTheirHighEightBits) {
  struct Case {
    uint64_t group;
    std::vector<uint8_t> want;
  } cases[] = {
      {0x3FF, {0xFF, 0, 0, 0, 0, 0}},
      {0xF000000000000000ull | 0x3FF, {0xFF, 0, 0, 0, 0, 0}},  // unused top bits ignored
      {0x0FFFFFFFFFFFFFFFull, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {0x003ull, {0, 0, 0, 0, 0, 0}},                          // the two low bits drop
      {(0x004ull << 10) | (0x200ull << 50), {0, 1, 0, 0, 0, 0x80}},
      {(0x155ull << 20) | (0x2AAull << 30) | (0x0FFull << 40), {0, 0, 0x55, 0xAA, 0x3F, 0}},
  };
  for (const Case& c : cases) {
    uint8_t packed[16];
    // The group is laid out lowest byte first by hand, matching the packed format on any host.
    for (int i = 0; i < 8; ++i) packed[i] = static_cast<uint8_t>(c.group >> (8 * i));
    // A second group of zeros follows, so the check of the last six output bytes shows that no
    // pixel of the first group spills into the next one's place.
    memset(packed + 8, 0, 8);
    uint8_t out[12];
    camera_calibration::convert10BitTo8Bit(packed, 12, out);
    EXPECT_EQ(c.want, std::vector<uint8_t>(out, out + 6)) << std::hex << c.group;
    EXPECT_EQ(std::vector<uint8_t>(6, 0), std::vector<uint8_t>(out + 6, out + 12));
  }
}

TEST(CameraCalibrationTest, ModuleQueryStringFromTheInformationBlock) {
  uint8_t m[kModuleInfoBytes];
  // Each byte holds its offset plus one, so the hex digits in the expected string show where a
  // field was read: moduleSerial 26272829 comes from offsets 37 to 40. The text fields are then
  // laid over offsets 13 to 36. Offsets 5 to 12 appear nowhere in the string.
  for (size_t i = 0; i < sizeof m; ++i) m[i] = static_cast<uint8_t>(i + 1);
  memcpy(m + 13, "KEL12345", 8);
  m[21] = 'L';
  // Two fields of two characters each share these four bytes: MF is the manufacturer and FA the
  // factory.
  memcpy(m + 22, "MFFA", 4);
  memcpy(m + 26, "2013JAN01", 9);
  memcpy(m + 35, "L7", 2);
  EXPECT_EQ(
      "sensorSerial=0102030405,kelPartNumber=KEL12345,lensIdentifier=L,manufactureId=MF,factoryId=FA,"
      "manufactureDate=2013JAN01,manufactureLine=L7,moduleSerial=26272829,autoFocusLiftOff=2a2b,"
      "autoFocusMacro=2c2d,autoFocusInf=2e2f,shutterCalibration=303132333435363738393a3b3c3d3e3f",
      camera_calibration::moduleQueryString(m));
}

// Every test starts with camera 0 open on a fake module whose serial number and AWB ratios are
// known. Tests steer the module by replacing single vendor handlers. A handler returns 1 for
// success and 0 for refusal, unlike the camera object's factory operations, which return 0 and -1.
class CameraInterfaceTest : public testing::Test {
 protected:
  void SetUp() override {
    sl::clock::setScale(0);
    // The module, the current camera and the surfaces are static state that outlives a test, so
    // they are dropped before this test's fake is set up and opened.
    CameraBRInterface::releaseAll();
    camera.addCamera(CAMERA_FACING_BACK);
    // Gives the directory of the calibration file an entry, so that it exists under the temporary
    // root before a calibration writes there.
    root.writeFile("/pds/camera/.keep", "");
    camera.onVendor(kVendorModuleSerial, [](void* arg) {
      const uint32_t serial = 0xC0FFEE01;
      memcpy(arg, &serial, 4);
      return 1;
    });
    // The two ratios differ so that a mix-up of rg and bg would show in words 3 and 4 of the file.
    camera.onVendor(kVendorGetRg, [](void* arg) {
      const uint32_t v = 0x1111;
      memcpy(arg, &v, 4);
      return 1;
    });
    camera.onVendor(kVendorGetBg, [](void* arg) {
      const uint32_t v = 0x2222;
      memcpy(arg, &v, 4);
      return 1;
    });
    cam = CameraBRInterface::openCamera(0);
    ASSERT_NE(nullptr, cam);
  }
  void TearDown() override {
    // The fixture's reference goes first, so that releaseAll drops the last one and the device is
    // closed while the fake module still exists; the members are destroyed only after TearDown.
    cam.reset();
    CameraBRInterface::releaseAll();
    sl::clock::setScale(1);
  }
  std::string file() { return readAll(root.path(kCalibrationFile)); }
  // A stored calibration whose three tables hold distinct patterns.
  void storeCalibration(std::vector<uint8_t>* block) {
    block->assign(kCalibrationBytes, 0);
    // Words 5 to 2662 are three sections of 886 words, a flag and a table of 885, starting at 5,
    // 891 and 1777. No two words get the same value (word 5 is 36, word 6 is 43), so a section
    // that moved would be noticed.
    for (size_t w = 5; w < kCalibrationWords; ++w) {
      const uint32_t v = static_cast<uint32_t>(w * 7 + 1);
      memcpy(block->data() + w * 4, &v, 4);
    }
    // This serial number differs from the 0xC0FFEE01 that the module reports, which lets a test
    // tell a stored block from a fresh one.
    const uint32_t one = 1, serial = 0xABCD;
    memcpy(block->data(), &serial, 4);
    memcpy(block->data() + 4, &one, 4);
    std::vector<uint8_t> copy = *block;
    // The handler owns its copy of the block, so it stays valid whatever the caller does with its
    // vector. It fills all 10,652 bytes, so the caller's buffer must hold a whole calibration.
    camera.onVendor(kVendorReadCalibration, [copy](void* arg) {
      memcpy(arg, copy.data(), copy.size());
      return 1;
    });
  }
  // Lists the commands in the order sent, counted from the creation of the fake, so anything sent
  // while opening the camera would appear too.
  std::vector<int> commands() {
    std::vector<int> out;
    for (const auto& v : camera.vendorCalls()) out.push_back(v.command);
    return out;
  }

  TempRoot root;
  FakeCamera camera;
  std::shared_ptr<CameraBRInterface> cam;
};

TEST_F(CameraInterfaceTest, AwbUpdateKeepsTheStoredLensShadingTables) {
  std::vector<uint8_t> stored;
  storeCalibration(&stored);
  ASSERT_EQ(0, cam->PerformCalibration(0, 0, false, nullptr));
  // The order matters: the ratios are read and checked before the serial number and the stored
  // block are fetched, so bad ratios end the calibration before any file data is put together.
  EXPECT_EQ((std::vector<int>{kVendorGetBg, kVendorGetRg, kVendorCheckAwbRatios, kVendorModuleSerial,
                              kVendorReadCalibration}),
            commands());
  const std::string bytes = file();
  ASSERT_EQ(kCalibrationBytes, bytes.size());
  EXPECT_EQ(0xABCDu, wordAt(bytes, 0));  // the stored block replaces the fresh one
  EXPECT_EQ(1u, wordAt(bytes, 1));
  EXPECT_EQ(1u, wordAt(bytes, 2));
  EXPECT_EQ(0x1111u, wordAt(bytes, 3));
  EXPECT_EQ(0x2222u, wordAt(bytes, 4));
  // Byte 20 is word 5, the first word after the AWB part. Everything from there on must come
  // through unchanged from the stored block.
  EXPECT_EQ(0, memcmp(bytes.data() + 20, stored.data() + 20, kCalibrationBytes - 20));
  struct stat st;
  ASSERT_EQ(0, stat(root.path(kCalibrationFile).c_str(), &st));
  // Under a umask such as 022, creating the file with mode 0664 would leave 0644, so this also
  // catches a mode that is only passed at creation.
  EXPECT_EQ(0664u, st.st_mode & 0777);
}

TEST_F(CameraInterfaceTest, TablesGoToTheirIlluminantsInANewFile) {
  // With the stored calibration refused, each update starts from an empty block that carries the
  // module's own serial number.
  camera.onVendor(kVendorReadCalibration, [](void*) { return 0; });
  std::vector<uint8_t> table(kLscTableWords * 4);
  // The pattern repeats only every 256 bytes, so a table shifted by a few words does not match.
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>(i * 13 + 5);
  struct Case {
    int illuminant;
    size_t flagWord;
  } cases[] = {{1, 5}, {2, 891}, {0, 1777}};
  for (const Case& c : cases) {
    ASSERT_EQ(0, cam->UpdateCalibrationData(1, c.illuminant, table.data())) << c.illuminant;
    const std::string bytes = file();
    ASSERT_EQ(kCalibrationBytes, bytes.size());
    EXPECT_EQ(0xC0FFEE01u, wordAt(bytes, 0));
    EXPECT_EQ(1u, wordAt(bytes, 1));
    // Words outside the chosen section must be zero, including the tables written in earlier
    // rounds, since an update does not build on the previous file. For illuminant 2 the flag is
    // word 891, and words 892 to 1776 hold table words 0 to 884.
    for (size_t w = 2; w < kCalibrationWords; ++w) {
      if (w == c.flagWord) {
        EXPECT_EQ(1u, wordAt(bytes, w));
      } else if (w > c.flagWord && w <= c.flagWord + kLscTableWords) {
        ASSERT_EQ(0, memcmp(bytes.data() + w * 4, table.data() + (w - c.flagWord - 1) * 4, 4)) << w;
      } else {
        ASSERT_EQ(0u, wordAt(bytes, w)) << c.illuminant << " word " << w;
      }
    }
  }
  platform::LogCapture log;
  EXPECT_EQ(-1, cam->UpdateCalibrationData(1, 3, table.data()));
  EXPECT_TRUE(log.contains("CameraBrdtInterface", "UpdateCalibrationData() - Invalid illuminant = 3!"));
  EXPECT_EQ(-1, cam->UpdateCalibrationData(2, 0, table.data()));
  EXPECT_TRUE(log.contains("CameraBrdtInterface", "UpdateCalibrationData() - Invalid calibration type = 2!"));
}

TEST_F(CameraInterfaceTest, CalibrationFailuresLeaveNoFile) {
  struct Case {
    int command;
    const char* text;
  } cases[] = {
      {kVendorGetBg, "GetBg() - Fail!"},
      {kVendorGetRg, "GetRg() - Fail!"},
      {kVendorCheckAwbRatios, "PerformAwbCalibration() - AWB ratios are corrupt!"},
      {kVendorModuleSerial, "UpdateCalibrationData() - Unable to read SN from HW!"},
  };
  for (const Case& c : cases) {
    // An earlier file is put in place for each round, so that its absence afterwards proves that
    // it was removed and not merely never written.
    root.writeFile(kCalibrationFile, "old");
    camera.onVendor(c.command, [](void*) { return 0; });
    platform::LogCapture log;
    EXPECT_EQ(-1, cam->PerformCalibration(0, 0, false, nullptr)) << c.text;
    EXPECT_TRUE(log.contains("CameraBrdtInterface", c.text)) << c.text;
    EXPECT_TRUE(log.contains("CameraBrdtInterface", "PerformCalibration() - Failed AWB Calibration!"));
    struct stat st;
    EXPECT_NE(0, stat(root.path(kCalibrationFile).c_str(), &st)) << "the old file is removed first";
    // Clears the refusal so that the next round gets past this command and fails at its own. The
    // fixture's handler is not put back; a command without a handler succeeds in the fake, as the
    // AWB ratio check does in the tests above.
    camera.onVendor(c.command, nullptr);
  }
  // Keeping the file leaves it as it was when the calibration fails.
  root.writeFile(kCalibrationFile, "old");
  camera.onVendor(kVendorGetBg, [](void*) { return 0; });
  EXPECT_EQ(-1, cam->PerformCalibration(0, 0, true, nullptr));
  EXPECT_EQ("old", file());
}

TEST_F(CameraInterfaceTest, LensShadingFromARawImage) {
  // A flat grey raw image: every 10-bit pixel 0x200.
  std::string raw(kRawImageBytes, '\0');
  uint64_t group = 0;
  // Six pixels fill bits 0 to 59, and the top four bits stay zero. As every pixel is equal, this
  // one group can be repeated through the whole image.
  for (int k = 0; k < 6; ++k) group |= 0x200ull << (10 * k);
  for (size_t at = 0; at < raw.size(); at += 8)
    for (int i = 0; i < 8; ++i) raw[at + i] = static_cast<char>(group >> (8 * i));
  root.writeFile("/data/local/brdt/flat.raw", raw);
  std::vector<uint8_t> applied;
  // Keeps the table that the module was asked to apply, so the file can be compared with it byte
  // for byte.
  camera.onVendor(kVendorApplyLscTable, [&applied](void* arg) {
    const uint8_t* p = static_cast<const uint8_t*>(arg);
    applied.assign(p, p + sizeof(brdt::LscOutput));
    return 1;
  });
  ASSERT_EQ(0, cam->PerformCalibration(1, 2, false, "/data/local/brdt/flat.raw"));
  ASSERT_EQ(sizeof(brdt::LscOutput), applied.size());
  const std::string bytes = file();
  ASSERT_EQ(kCalibrationBytes, bytes.size());
  // Illuminant 2 has its flag at word 891, so its table starts at word 892.
  EXPECT_EQ(1u, wordAt(bytes, 891));
  EXPECT_EQ(0, memcmp(bytes.data() + 892 * 4, applied.data(), applied.size()));
  EXPECT_EQ(221u, wordAt(bytes, 892));

  platform::LogCapture log;
  camera.onVendor(kVendorApplyLscTable, [](void*) { return 0; });
  EXPECT_EQ(-1, cam->PerformCalibration(1, 0, true, "/data/local/brdt/flat.raw"));
  EXPECT_TRUE(log.contains("CameraBrdtInterface", "PerformLscCalibration() - Invalid calibration table!"));
  EXPECT_TRUE(log.contains("CameraBrdtInterface", "PerformCalibration() - Failed LSC Calibration!"));
  root.writeFile("/data/local/brdt/short.raw", "abc");
  EXPECT_EQ(-1, cam->PerformCalibration(1, 0, true, "/data/local/brdt/short.raw"));
}

// Covers three outcomes of a set: one vendor command, acceptance without a command (13, 14, 25),
// and -1 without a command (19, 24, 2, 99). Attribute 26 packs its value into the upper half of
// the word, so 2 is sent as 0x20006.
TEST_F(CameraInterfaceTest, DebugAttributesReachTheirCommands) {
  struct Case {
    int attrib;
    uint32_t value;
    int rc;
    int command;  // -1: none sent
    uint32_t sent;
  } cases[] = {
      {10, 3, 0, kVendorLensMode, 3},
      {11, 250, 0, kVendorSetLensPosition, 250},
      {16, 7, 0, kVendorStrobePower, 7},
      {17, 99, 0, kVendorTargetExposure, 99},
      {26, 2, 0, kVendorExposureCompensation, (2u << 16) | 6},
      {13, 1, 0, -1, 0}, {14, 1, 0, -1, 0}, {25, 1, 0, -1, 0},
      {19, 1, -1, -1, 0}, {24, 1, -1, -1, 0}, {2, 1, -1, -1, 0}, {99, 1, -1, -1, 0},
  };
  for (const Case& c : cases) {
    // The call list keeps growing through the loop, so each round compares against its length
    // before the set.
    const size_t before = camera.vendorCalls().size();
    EXPECT_EQ(c.rc, cam->SetDebugAttrib(c.attrib, c.value)) << c.attrib;
    const auto calls = camera.vendorCalls();
    if (c.command < 0) {
      EXPECT_EQ(before, calls.size()) << c.attrib;
    } else {
      ASSERT_EQ(before + 1, calls.size()) << c.attrib;
      EXPECT_EQ(c.command, calls.back().command);
      EXPECT_EQ(c.sent, calls.back().value) << c.attrib;
    }
  }
  uint32_t v = 0;
  EXPECT_EQ(0, cam->GetDebugAttrib(10, &v));
  EXPECT_EQ(3u, v);  // the lens mode remembered
  // A refused lens mode is not remembered.
  camera.onVendor(kVendorLensMode, [](void*) { return 0; });
  EXPECT_EQ(-1, cam->SetDebugAttrib(10, 5));
  EXPECT_EQ(0, cam->GetDebugAttrib(10, &v));
  EXPECT_EQ(3u, v);

  camera.onVendor(kVendorGetLensPosition, [](void* arg) {
    const uint32_t p = 77;
    memcpy(arg, &p, 4);
    return 1;
  });
  camera.setSharpness(1234);
  struct Get {
    int attrib;
    int rc;
    uint32_t want;
  } gets[] = {{11, 0, 77}, {12, 0, 1234}, {16, 0, 1}, {25, 0, 1}, {15, 0, 1}, {21, 0, 1}, {30, -1, 0}};
  for (const Get& g : gets) {
    // Cleared in each round, because several attributes in a row expect 1 and a value left from
    // the previous read would pass.
    v = 0;
    EXPECT_EQ(g.rc, cam->GetDebugAttrib(g.attrib, &v)) << g.attrib;
    if (g.rc == 0) {
      EXPECT_EQ(g.want, v) << g.attrib;
    }
  }
}

// A set bit switches its stage off with 0 and a cleared bit switches it on with 1; only changed
// bits send a command. Going from 72 to 80 clears 8 (sharpening on) and sets 16 (gamma off), while
// 64 stays set and lens correction gets nothing new.
TEST_F(CameraInterfaceTest, TestPatternBitsSwitchProcessingOffAndOn) {
  ASSERT_EQ(0, cam->SetDebugAttrib(1, 8 | 64));
  ASSERT_EQ(0, cam->SetDebugAttrib(1, 64 | 16));
  ASSERT_EQ(0, cam->SetDebugAttrib(1, 64 | 16));  // nothing changes
  std::vector<std::pair<int, uint32_t>> sent;
  for (const auto& c : camera.vendorCalls()) sent.emplace_back(c.command, c.value);
  EXPECT_EQ((std::vector<std::pair<int, uint32_t>>{{kVendorSharpening, 0},
                                                    {kVendorLensCorrection, 0},
                                                    {kVendorSharpening, 1},
                                                    {kVendorGamma, 0}}),
            sent);
  uint32_t v = 0;
  EXPECT_EQ(0, cam->GetDebugAttrib(1, &v));
  EXPECT_EQ(80u, v);
  // InitBR puts the remembered pattern back to 0, which the next read shows.
  EXPECT_EQ(0, cam->InitBR());
  EXPECT_EQ(0, cam->GetDebugAttrib(1, &v));
  EXPECT_EQ(0u, v);
}

TEST_F(CameraInterfaceTest, SelfTestsVendorAndModuleStrings) {
  camera.onVendor(kVendorGetMipiCounters, [](void* arg) {
    const uint32_t n = 42;
    memcpy(arg, &n, 4);
    return 1;
  });
  uint32_t v = 0;
  struct Case {
    int test, sub, rc;
  } cases[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 2, -1}, {2, 0, -1}, {3, 0, -1}};
  // Test 1 resets the MIPI counters with subtest 0 and reads them with subtest 1. The failing
  // cases come last, so the 42 checked below also shows that they leave the value alone. Test 0
  // succeeds without a vendor command.
  for (const Case& c : cases) EXPECT_EQ(c.rc, cam->PerformCameraTest(c.test, c.sub, &v)) << c.test << c.sub;
  EXPECT_EQ(42u, v);
  EXPECT_EQ((std::vector<int>{kVendorResetMipiCounters, kVendorGetMipiCounters}), commands());

  char text[16] = "untouched";
  EXPECT_EQ(0, cam->GetCameraVendorString(text));
  EXPECT_STREQ("untouched", text);
  EXPECT_EQ(-1, cam->GetCameraVendorString(nullptr));

  camera.onVendor(kVendorModuleInfo, [](void* arg) {
    memset(arg, 0, kModuleInfoBytes);
    const uint8_t head[5] = {1, 2, 3, 4, 5};
    memcpy(arg, head, 5);
    return 1;
  });
  // Exactly 23 characters and the terminator fit here, which is the first field alone. A longer
  // string is cut to the buffer, still terminated, and the call still returns 0.
  char query[24];
  EXPECT_EQ(0, cam->GetCameraModuleQueryString(query, sizeof query));
  EXPECT_STREQ("sensorSerial=0102030405", query);
  camera.onVendor(kVendorModuleInfo, [](void*) { return 0; });
  platform::LogCapture log;
  EXPECT_EQ(-1, cam->GetCameraModuleQueryString(query, sizeof query));
  EXPECT_TRUE(log.contains("CameraBrdtInterface", "GetCameraModuleQueryString() Failed!"));
}

TEST_F(CameraInterfaceTest, OpeningReplacesTheCurrentCameraAndReportsFailures) {
  EXPECT_EQ(cam, CameraBRInterface::current());
  EXPECT_STREQ("0", cam->name());
  // One device at a time: the next opening closes the previous device.
  cam.reset();
  auto again = CameraBRInterface::openCamera(0);
  ASSERT_NE(nullptr, again);
  std::vector<std::string> opens;
  for (const auto& c : camera.calls())
    if (c == "open 0" || c == "close") opens.push_back(c);
  EXPECT_EQ((std::vector<std::string>{"open 0", "close", "open 0"}), opens);
  // The kept surface is made once for the process.
  EXPECT_EQ(3u, sl::gui::surfacesCreated().size());

  platform::LogCapture log;
  // The fixture adds a single camera, so 0 is the only valid id.
  EXPECT_EQ(nullptr, CameraBRInterface::openCamera(1));
  EXPECT_TRUE(log.contains("CameraBrdtInterface", "Invalid camera id 1"));
  again.reset();
  camera.failOpen(-19);
  EXPECT_EQ(nullptr, CameraBRInterface::openCamera(0));
  EXPECT_TRUE(log.contains("CameraBrdtInterface", "Could not open camera 0: -19"));
  // The previous camera is not kept as a fallback when the opening of its successor fails.
  EXPECT_EQ(nullptr, CameraBRInterface::current());
}

}  // namespace

namespace {

// The count tells a dropped frame from one delivered without data, since both could leave a null
// pointer. The data pointer leads into the heap and is valid only until the heap is released.
struct Delivered {
  int count = 0;
  const uint8_t* data = nullptr;
  size_t size = 0;
};

// The user pointer here is the one given to setCallbacks, whereas dataCb itself takes the camera
// object as its user.
void recordData(int32_t, const CameraData& d, void* user) {
  Delivered* out = static_cast<Delivered*>(user);
  ++out->count;
  out->data = d.data;
  out->size = d.size;
}

TEST_F(CameraInterfaceTest, HeapBuffersAndIndexesOfDataCallbacks) {
  Delivered got;
  cam->setCallbacks(nullptr, &recordData, nullptr, &got);
  // An anonymous heap of 3 buffers of 100 bytes.
  camera_memory_t* heap = CameraBRInterface::requestMemory(-1, 100, 3, cam.get());
  ASSERT_NE(nullptr, heap);
  memset(heap->data, 0x5A, 300);
  CameraBRInterface::dataCb(CAMERA_MSG_PREVIEW_FRAME, heap, 2, cam.get());
  EXPECT_EQ(1, got.count);
  // Buffer 2 starts at 2 * 100 bytes, and the same address shows that the bytes are handed on
  // without a copy.
  EXPECT_EQ(static_cast<uint8_t*>(heap->data) + 200, got.data);
  EXPECT_EQ(100u, got.size);

  platform::LogCapture log;
  CameraBRInterface::dataCb(CAMERA_MSG_PREVIEW_FRAME, heap, 3, cam.get());
  EXPECT_EQ(1, got.count);  // dropped
  EXPECT_TRUE(log.contains("CameraBrdtInterface", "invalid buffer index 3, max allowed is 2"));
  // A frame without a buffer is handed on as one without data.
  CameraBRInterface::dataCb(CAMERA_MSG_PREVIEW_FRAME, nullptr, 0, cam.get());
  EXPECT_EQ(2, got.count);
  EXPECT_EQ(nullptr, got.data);
  heap->release(heap);

  // A heap on a descriptor maps that descriptor.
  FILE* f = tmpfile();
  ASSERT_NE(nullptr, f);
  // A new temporary file is empty, and touching a mapping beyond the end of its file raises
  // SIGBUS, so it is first grown to the 2 * 32 bytes of the heap.
  ASSERT_EQ(0, ftruncate(fileno(f), 64));
  heap = CameraBRInterface::requestMemory(fileno(f), 32, 2, cam.get());
  ASSERT_NE(nullptr, heap);
  memcpy(static_cast<uint8_t*>(heap->data) + 32, "frame", 5);
  char back[6] = {0};
  // Reading the file itself finds the bytes only if the mapping is shared; a private one would
  // keep the write to itself.
  ASSERT_EQ(5, pread(fileno(f), back, 5, 32));
  EXPECT_STREQ("frame", back);
  heap->release(heap);
  fclose(f);
  EXPECT_EQ(nullptr, CameraBRInterface::requestMemory(-1, 0, 3, cam.get()));
  // The total size does not fit in size_t, so the request is refused like the empty one before it.
  EXPECT_EQ(nullptr, CameraBRInterface::requestMemory(-1, SIZE_MAX / 2, 3, cam.get()));
}

TEST_F(CameraInterfaceTest, PreviewWindowOperationsReachTheSurface) {
  // The window that the camera object gave to the module while it was being opened.
  preview_stream_ops* w = camera.window();
  ASSERT_NE(nullptr, w);
  EXPECT_EQ(0, w->set_buffers_geometry(w, 64, 32, 17));
  EXPECT_EQ(0, w->set_buffer_count(w, 2));
  EXPECT_EQ(0, w->set_crop(w, 1, 2, 3, 4));
  EXPECT_EQ(0, w->set_usage(w, 0x33));
  EXPECT_EQ(0, w->set_swap_interval(w, 1));
  int count = 0;
  EXPECT_EQ(0, w->get_min_undequeued_buffer_count(w, &count));
  EXPECT_EQ(2, count);
  void* a = nullptr;
  void* b = nullptr;
  void* c = nullptr;
  int stride = 0;
  ASSERT_EQ(0, w->dequeue_buffer(w, &a, &stride));
  ASSERT_EQ(0, w->dequeue_buffer(w, &b, &stride));
  // No buffer has been given back yet, so with a count of two the third request returns the first
  // buffer again instead of waiting or failing.
  ASSERT_EQ(0, w->dequeue_buffer(w, &c, &stride));
  EXPECT_EQ(64, stride);
  EXPECT_NE(a, b);
  EXPECT_EQ(a, c);  // two buffers in turn
  EXPECT_EQ(0, w->lock_buffer(w, a));
  EXPECT_EQ(0, w->enqueue_buffer(w, a));
  EXPECT_EQ(0, w->cancel_buffer(w, b));
  EXPECT_EQ(-EINVAL, w->dequeue_buffer(w, nullptr, &stride));
}

}  // namespace
