// Bluetooth, WLAN and FM through the daemon's socket, over the fake
// Bluetooth module, recorded commands, the fake radio node and the
// property store.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "brdt/fake_bluetooth.h"
#include "brdt/fake_radio.h"
#include "brdt/radio_ioctls.h"
#include "brdt/sl_clock.h"
#include "brdt/sl_cmd.h"
#include "brdt/sl_dev.h"
#include "brdt/sl_out.h"
#include "brdt/sl_prop.h"
#include "brdtd_testutil.h"
#include "fm_handler.h"
#include "platform/log_capture.h"

using namespace brdt_test;
using brdt::FakeBluetooth;
using brdt::FakeRadio;
namespace radio = brdt::radio;
using Strings = std::vector<std::string>;

namespace {

// Looks for the text anywhere in the output since the last clear, so it proves neither order nor
// how often a line was printed. Tests that loop over cases clear the record first.
bool printed(const std::string& text) { return sl::out::recorded().find(text) != std::string::npos; }

// Common ground for the Bluetooth, WLAN and FM tests. Each test gets a new fixture and thus its
// own daemon, which is constructed before SetUp and destroyed after TearDown.
class RadioTest : public testing::Test {
 protected:
  void SetUp() override {
    // The clock, commands, properties and recorded output are shared by the whole process, so each
    // test starts them from a known state and TearDown puts them back. Otherwise a scripted exit
    // code or property could leak into the next test.
    sl::clock::setScale(0);
    sl::clock::clearSleeps();
    sl::cmd::reset();
    sl::prop::reset();
    sl::out::startRecording();
    sl::out::clearRecorded();
  }
  void TearDown() override {
    sl::out::stopRecording();
    sl::clock::setScale(1);
    sl::cmd::reset();
    sl::prop::reset();
  }
  // The body is written as hex digits: "0203aabbcc" sends five bytes and "" sends a request
  // without a body.
  Reply send(uint16_t opcode, const std::string& body) { return daemon.send(opcode, unhex(body)); }

  TestDaemon daemon;
};

using BluetoothTest = RadioTest;

TEST_F(BluetoothTest, EnableLoadsTheHalAndDisableUnloadsIt) {
  FakeBluetooth bt;
  platform::LogCapture log;
  Reply off = send(0x21, "00");
  // The first 16 hex digits are the 8 header bytes: status 0x12 = 18, length 1e 00 in
  // little-endian host order for the 30 characters of the text, flag 1 and opcode 0x0021.
  EXPECT_EQ("12001e0001000021", hex(off.raw).substr(0, 16));
  EXPECT_EQ("Bluetooth is already disabled.", off.text());
  EXPECT_TRUE(bt.calls().empty());

  EXPECT_EQ("0000000000000021", hex(send(0x21, "01").raw));
  // The list pins the order as well as the calls: the test mode is configured only after the
  // adapter was enabled.
  EXPECT_EQ((Strings{"open", "init", "enable", "dut_mode_configure 1"}), bt.calls());
  EXPECT_EQ(48u, bt.callbackTableSize());
  EXPECT_FALSE(bt.otherCallbacksSet());
  EXPECT_TRUE(bt.callbackFromOtherThread());
  // Enabling asks for exactly one wait, of 5000 ms. The fake clock records what was requested.
  EXPECT_EQ(std::vector<uint32_t>{5000}, sl::clock::sleeps());
  EXPECT_TRUE(printed("ADAPTER STATE UPDATED : ON\n"));
  EXPECT_TRUE(log.contains("BRDT", "Before BT_enable"));
  EXPECT_TRUE(log.contains("BRDT", "After BT_enable"));

  // Already on: nothing reaches the HAL.
  Reply r = send(0x21, "01");
  EXPECT_EQ(18, r.status);
  EXPECT_EQ("Bluetooth is already enabled", r.text());
  // The count is still four, which shows that the refusal came before any HAL call.
  EXPECT_EQ(4u, bt.calls().size());

  // Other actions do nothing.
  EXPECT_EQ("0000000000000021", hex(send(0x21, "07").raw));
  // Status 8, then length 0x12 = 18 for the characters of "No Action Present.", with the flag set.
  EXPECT_EQ("0800120001000021" + hex(Bytes{'N', 'o', ' ', 'A', 'c', 't', 'i', 'o', 'n', ' ', 'P', 'r', 'e', 's',
                                            'e', 'n', 't', '.'}),
            hex(send(0x21, "").raw));

  EXPECT_EQ("0000000000000021", hex(send(0x21, "00").raw));
  // The fake keeps adding to one list, so the last three entries belong to this disable: test mode
  // off, adapter off, then close.
  EXPECT_EQ((Strings{"open", "init", "enable", "dut_mode_configure 1", "dut_mode_configure 0", "disable", "close"}),
            bt.calls());
  EXPECT_TRUE(printed("ADAPTER STATE UPDATED : OFF\n"));
  EXPECT_TRUE(printed("HAL library unloaded (Success)\n"));
  EXPECT_TRUE(log.contains("BRDT", "After BT_disable"));

  // A second enable loads the HAL anew.
  EXPECT_EQ(0, send(0x21, "01").status);
  EXPECT_EQ(0, send(0x21, "00").status);
  // Two full cycles of seven calls each. A HAL kept loaded after the first disable would lack the
  // second open and init.
  EXPECT_EQ(14u, bt.calls().size());
}

TEST_F(BluetoothTest, HalThatCannotLoadOrNeverReportsOn) {
  {
    // No module at all, then a device that will not open, then a failing init.
    Reply r = send(0x21, "01");
    // The fake module is created only after this block; constructing it earlier would remove the
    // case where nothing can be loaded.
    EXPECT_EQ(18, r.status);
    EXPECT_EQ("HAL failed to initialize.", r.text());
    EXPECT_TRUE(printed("halLoadStatus = -2\n"));
  }
  FakeBluetooth bt;
  bt.failOpen(EIO);
  EXPECT_EQ("HAL failed to initialize.", send(0x21, "01").text());
  bt.failOpen(0);
  bt.failInit(1);
  EXPECT_EQ("HAL failed to initialize.", send(0x21, "01").text());
  // A failed open leaves nothing to close, while a failed init must still close the device that
  // was opened.
  EXPECT_EQ((Strings{"open", "open", "init", "close"}), bt.calls());

  // Enabled, but the adapter never reports on: a later disable has
  // nothing to switch off.
  bt.failInit(0);
  bt.reportStateChanges(false);
  EXPECT_EQ(0, send(0x21, "01").status);
  EXPECT_EQ("Bluetooth is already disabled.", send(0x21, "00").text());
  // The loaded HAL is used again.
  bt.reportStateChanges(true);
  EXPECT_EQ(0, send(0x21, "01").status);
  EXPECT_EQ(0, send(0x21, "00").status);
  // The second enable in a row has no open and init before it, because the refused disable left
  // the HAL loaded. Only the final disable closes it.
  EXPECT_EQ((Strings{"open", "open", "init", "close", "open", "init", "enable", "dut_mode_configure 1", "enable",
                     "dut_mode_configure 1", "dut_mode_configure 0", "disable", "close"}),
            bt.calls());
}

using WlanTest = RadioTest;

// Runs the module commands with scripted exit codes and checks status, command text, printed line
// and waits together. The printed raw value is a wait status, with the exit code in its second
// byte: exit 1 shows as 256 and exit 3 as 768.
TEST_F(WlanTest, ModuleLoadAndUnload) {
  struct Case {
    const char* body;
    const char* command;
    int exit;
    uint8_t status;
    const char* line;
  } cases[] = {
      {"01", "insmod /system/lib/modules/wlan.ko  ", 0, 0, "ret_val = 0 \nexit_status = 0\n"},
      {"01", "insmod /system/lib/modules/wlan.ko  ", 1, 18, "ret_val = 256 \nexit_status = 1\n"},
      {"00", "rmmod wlan", 0, 0, "\nSuccessfully disabled wlan"},
      {"00", "rmmod wlan", 3, 18, "\n rmmod wlan failed. system_val = 768, exit_val = 3"},
  };
  for (const Case& c : cases) {
    sl::cmd::reset();
    sl::clock::clearSleeps();
    sl::out::clearRecorded();
    sl::cmd::script(c.command, c.exit);
    Reply r = send(0x17, c.body);
    EXPECT_EQ(c.status, r.status) << c.command << c.exit;
    EXPECT_EQ(0, r.flag);
    // Compared as a whole string, so the two spaces that end the insmod command are part of what
    // is expected.
    EXPECT_EQ(Strings{c.command}, sl::cmd::recorded());
    EXPECT_TRUE(printed(c.line)) << sl::out::recorded();
    // The second hex digit of the body is the action: disabling (0) waits 100 ms once, enabling
    // (1) not at all.
    EXPECT_EQ(c.body[1] == '0' ? std::vector<uint32_t>{100} : std::vector<uint32_t>{}, sl::clock::sleeps());
  }
  // Output is cleared at the start of each round, so this line can only come from the last case,
  // the failing rmmod.
  EXPECT_TRUE(printed("\nFailed to disable WLAN"));
  sl::cmd::reset();
  // Action 2 answers 18 when a byte follows it, whether that is 03 with three more bytes or 00,
  // and 1 when nothing follows. An unknown action answers 2 and an empty body 8, and none of them
  // runs a command.
  EXPECT_EQ("1200000000000017", hex(send(0x17, "0203aabbcc").raw));
  EXPECT_EQ("1200000000000017", hex(send(0x17, "0200").raw));
  EXPECT_EQ("0100000000000017", hex(send(0x17, "02").raw));
  EXPECT_EQ("0200000000000017", hex(send(0x17, "03").raw));
  EXPECT_EQ("0800000000000017", hex(send(0x17, "").raw));
  EXPECT_TRUE(sl::cmd::recorded().empty());
}

// Adds a fake radio node at /dev/radio0. Enabling starts a listener thread that outlives the
// request, so tests must wait for it to stop before they check its effects or change the node
// under it.
class FmTest : public RadioTest {
 protected:
  void SetUp() override {
    RadioTest::SetUp();
    // 0x310 is the version the driver reports; it reappears as decimal 784 in the property and the
    // patch command, and as 310 in the hex printout.
    node = std::make_shared<FakeRadio>(0x310);
    sl::dev::install("/dev/radio0", node);
  }
  void TearDown() override {
    // The order matters: stopping the node makes the listener's dequeue fail, so the thread ends
    // before the FM state is reset and the device is removed.
    node->stop();
    EXPECT_TRUE(fm::waitListenersStopped(5000));
    fm::resetForTests();
    sl::dev::uninstall("/dev/radio0");
    RadioTest::TearDown();
  }
  // Action 2 followed by the frequency in kHz, big-endian: 98100 is 0x17F34 and is sent as 02 00
  // 01 7f 34.
  Reply tune(uint32_t khz) {
    Bytes body = {2, static_cast<uint8_t>(khz >> 24), static_cast<uint8_t>(khz >> 16),
                  static_cast<uint8_t>(khz >> 8), static_cast<uint8_t>(khz)};
    return daemon.send(0x18, body);
  }
  using Controls = std::vector<std::pair<uint32_t, int32_t>>;
  // The controls a complete enable sets, in the order they are set. Only the RDS groups value
  // varies, as it depends on what the driver held before.
  static Controls configuration(int32_t rdsGroups) {
    return {{radio::kCtrlState, 1},       {radio::kCtrlEmphasis, 0}, {radio::kCtrlSpacing, 2},
            {radio::kCtrlRdsStandard, 1}, {radio::kCtrlRegion, 1},   {radio::kCtrlRdsOn, 1},
            {radio::kCtrlRdsGroups, rdsGroups}, {radio::kCtrl14, 1}, {radio::kCtrl12, 0}};
  }

  std::shared_ptr<FakeRadio> node;
};

TEST_F(FmTest, EnableConfiguresTheReceiverAndTuneSendsSixteenthsOfKilohertz) {
  // Tuning before an enable is refused and must not open the device by itself.
  Reply r = tune(98100);
  EXPECT_EQ(18, r.status);
  EXPECT_EQ("Device Node Not Open.", r.text());
  EXPECT_EQ(0, node->totalOpens());

  sl::prop::put("ro.qualcomm.bt.hci_transport", "uart");
  // The driver starts with 0x41 and is expected to end with 0x79: the bits of 0x38 are added and
  // those already set are kept.
  node->setControl(radio::kCtrlRdsGroups, 0x41);
  EXPECT_EQ("0000000000000018", hex(send(0x18, "01").raw));
  EXPECT_EQ(configuration(0x79), node->controlsSet());
  EXPECT_EQ(Strings{"fm_qsoc_patches 784 0"}, sl::cmd::recorded());
  EXPECT_EQ("784", sl::prop::get("hw.fm.version"));
  // The first recorded call is the open, whose request field holds the open flags.
  EXPECT_EQ(O_RDONLY, static_cast<int>(node->calls()[0].request));
  // Band limits in units of 62.5 Hz.
  auto tuners = node->ioctls(VIDIOC_S_TUNER);
  ASSERT_EQ(1u, tuners.size());
  v4l2_tuner t;
  ASSERT_EQ(sizeof t, tuners[0].bytes.size());
  std::memcpy(&t, tuners[0].bytes.data(), sizeof t);
  EXPECT_EQ(0u, t.index);
  // 1400000 * 62.5 Hz is 87.5 MHz and 1728000 * 62.5 Hz is 108 MHz.
  EXPECT_EQ(1400000u, t.rangelow);
  EXPECT_EQ(1728000u, t.rangehigh);
  // Every control step in the right place among the other calls.
  Strings order;
  for (const auto& c : node->calls())
    if (c.kind == sl::dev::Call::Ioctl) order.push_back(std::to_string(c.request));
  // Twelve ioctls make up an enable: the capability query at 0, four controls at 1 to 4, the tuner
  // at 5, region and RDS on at 6 and 7, the read of the RDS groups at 8, and three more controls
  // at 9 to 11.
  ASSERT_GE(order.size(), 12u);
  EXPECT_EQ(std::to_string(VIDIOC_QUERYCAP), order[0]);
  EXPECT_EQ(std::to_string(VIDIOC_S_TUNER), order[5]);
  EXPECT_EQ(std::to_string(VIDIOC_G_CTRL), order[8]);
  EXPECT_TRUE(printed("QSOC_ONPATH = fm_qsoc_patches 784 0\n"));
  EXPECT_TRUE(printed("Driver Version(Same as ChipId): 310 \n"));
  EXPECT_TRUE(printed("RdsOptions    :79\n"));

  EXPECT_EQ("0000000000000018", hex(tune(98100).raw));
  // One kHz is 16 units of 62.5 Hz, so 98100 * 16 = 1569600.
  EXPECT_EQ(1569600u, node->frequency());
  auto sets = node->ioctls(VIDIOC_S_FREQUENCY);
  ASSERT_EQ(1u, sets.size());
  v4l2_frequency f;
  std::memcpy(&f, sets[0].bytes.data(), sizeof f);
  EXPECT_EQ(V4L2_TUNER_RADIO, f.type);
  EXPECT_EQ(1569600u, f.frequency);
  // Large values do not wrap in 32 bits.
  EXPECT_EQ(0, tune(300000).status);
  // 300000 * 16 = 4800000. An intermediate value in sixteenths of a hertz, 4.8 billion, would pass
  // the 32-bit limit, while the one for 98100 would still fit and hide the error.
  EXPECT_EQ(4800000u, node->frequency());
  // A failing driver is not answered as success.
  node->failRequest(VIDIOC_S_FREQUENCY, EINVAL);
  EXPECT_EQ("1200000000000018", hex(tune(98100).raw));

  // Three bytes after the action are one short of a frequency, which answers status 1; an unknown
  // action answers 2.
  EXPECT_EQ("0100000000000018", hex(send(0x18, "02000001").raw));
  EXPECT_EQ("0200000000000018", hex(send(0x18, "03").raw));
}

// With the "smd" transport the enable starts a service through a property instead of running the
// patch command, then polls hw.fm.init. A readsUntilReady of 0 means the property never changes,
// and polling gives up after nine reads.
TEST_F(FmTest, SmdTransportStartsTheDownloadServiceAndPollsItsProperty) {
  struct Case {
    int readsUntilReady;
    int polls;
    const char* line;
  } cases[] = {{1, 1, "FM_INIT_Success: 1 after 1 seconds \n"},
               {4, 4, "FM_INIT_Success: 1 after 4 seconds \n"},
               {0, 9, "FM_INIT_Success: 0 after 9 seconds \n"}};
  for (const Case& c : cases) {
    sl::prop::reset();
    sl::clock::clearSleeps();
    sl::out::clearRecorded();
    sl::prop::put("ro.qualcomm.bt.hci_transport", "smd");
    sl::prop::put("hw.fm.init", "0");
    if (c.readsUntilReady) sl::prop::changeAfterReads("hw.fm.init", c.readsUntilReady, "1");
    // Success is answered in all three cases, even when the property never turned to 1; only the
    // printed line tells them apart.
    EXPECT_EQ(0, send(0x18, "01").status);
    EXPECT_EQ(c.polls, sl::prop::reads("hw.fm.init"));
    EXPECT_TRUE(printed(c.line)) << sl::out::recorded();
    // One second before the first poll, one between polls.
    EXPECT_EQ(std::vector<uint32_t>(static_cast<size_t>(c.polls), 1000), sl::clock::sleeps());
    using Sets = std::vector<std::pair<std::string, std::string>>;
    // The version and mode must be set before ctl.start, so that they are in place when the
    // service starts.
    EXPECT_EQ((Sets{{"hw.fm.version", "784"}, {"hw.fm.mode", "normal"}, {"ctl.start", "fm_dl"}}), sl::prop::sets());
    EXPECT_TRUE(sl::cmd::recorded().empty());
    // The listener of this round has to be gone before the next one enables FM again.
    EXPECT_EQ(0, send(0x18, "00").status);
    ASSERT_TRUE(fm::waitListenersStopped(5000));
  }
}

TEST_F(FmTest, ListenerFollowsTheDriversEvents) {
  sl::cmd::script("fm_qsoc_patches", 0);
  ASSERT_EQ(0, send(0x18, "01").status);
  EXPECT_EQ(1, fm::runningListeners());
  ASSERT_EQ(0, tune(98100).status);
  // Each call queues one batch, handed out by one dequeue. The 7 stands for an event the listener
  // has no message for, and it must not keep the following one from being handled.
  node->queueEvents({radio::kEventEnabled, 7, radio::kEventTuned});
  node->queueEvents({radio::kEventDisabled, radio::kEventEnabled});
  ASSERT_TRUE(fm::waitListenersStopped(5000));
  EXPECT_TRUE(printed("Starting FM event listener"));
  EXPECT_TRUE(printed("FM enabled"));
  // The node holds 1569600, so the listener has to divide by 16 to print kHz again.
  EXPECT_TRUE(printed("Tuned Freq: 98100\n"));
  EXPECT_TRUE(printed("FM disabled"));
  EXPECT_EQ(0, node->openCount());
  EXPECT_FALSE(fm::nodeOpen());
  auto dq = node->dequeues();
  // The "disabled" event ends the listener: what follows it is not read.
  ASSERT_EQ(2u, dq.size());
  const std::string out = sl::out::recorded();
  // The search starts at "FM disabled", so the enabled message from the first batch does not
  // count.
  EXPECT_EQ(std::string::npos, out.find("FM enabled", out.find("FM disabled"))) << out;
  EXPECT_EQ(1u, dq[0].index);
  EXPECT_EQ(V4L2_BUF_TYPE_PRIVATE, dq[0].type);
  EXPECT_EQ(128u, dq[0].length);
  auto raw = node->ioctls(VIDIOC_DQBUF);
  // The buffer size follows the host's pointer width; the fixed value 0x44 is checked only where
  // pointers have 4 bytes.
  EXPECT_EQ(sizeof(v4l2_buffer), raw[0].bytes.size());
  if (sizeof(void*) == 4) {
    EXPECT_EQ(0x44u, raw[0].bytes.size());
  }
  // The closed node is not used again.
  EXPECT_EQ("Device Node Not Open.", tune(98100).text());

  // Disable after the driver closed it, then again.
  EXPECT_EQ("Faied to Disable FM.", send(0x18, "00").text());
  // The reset drops the state left behind when the driver closed the node, so the next disable
  // gets the "already" answer rather than the failure.
  fm::resetForTests();
  EXPECT_EQ("FM is already Disabled.", send(0x18, "00").text());
}

TEST_F(FmTest, DisableSwitchesTheRadioOffOnce) {
  ASSERT_EQ(0, send(0x18, "01").status);
  EXPECT_EQ("0000000000000018", hex(send(0x18, "00").raw));
  // The last control written is the radio state, set to 0.
  EXPECT_EQ((std::pair<uint32_t, int32_t>{radio::kCtrlState, 0}), node->controlsSet().back());
  // The driver's "disabled" event closes the node.
  ASSERT_TRUE(fm::waitListenersStopped(5000));
  EXPECT_EQ(0, node->openCount());
  EXPECT_TRUE(printed("FM Disabled.\n"));
  Reply r = send(0x18, "00");
  EXPECT_EQ(18, r.status);
  EXPECT_EQ("FM is already Disabled.", r.text());

  // A dequeue failure ends the listener, the node stays open.
  ASSERT_EQ(0, send(0x18, "01").status);
  // Unlike the "disabled" event, a failed dequeue says nothing about the radio, so FM can still be
  // disabled through the open node; here that step is then made to fail.
  node->stop();
  ASSERT_TRUE(fm::waitListenersStopped(5000));
  EXPECT_TRUE(printed("FM listener thread exited"));
  EXPECT_TRUE(fm::nodeOpen());
  node->failControl(radio::kCtrlState, EIO);
  EXPECT_EQ("Faied to Disable FM.", send(0x18, "00").text());
  EXPECT_TRUE(printed("DisableReceiver Failed to set FM OFF = -1\n"));
}

// Each row breaks one step of the enable, in the order the steps run. A nonzero request fails that
// ioctl, otherwise the control fails, on reading if get is true and on writing if not; the RDS
// groups appear twice because they are read and then written.
TEST_F(FmTest, EachFailingStepAnswersItsText) {
  struct Case {
    uint32_t control;
    unsigned long request;  // a failing call instead of a control
    bool get;
    const char* line;
    const char* text;
  } cases[] = {
      {radio::kCtrlState, 0, false, "EnableReceiver Failed to set Radio State = -1\n", "Failed to Set Radio State..."},
      {radio::kCtrlEmphasis, 0, false, "EnableReceiver Failed to set Emphasis = -1\n", "Failed to set Emphasis..."},
      {radio::kCtrlSpacing, 0, false, "EnableReceiver Failed to set channel spacing = -1\n",
       "Failed to set channel Spacing..."},
      {radio::kCtrlRdsStandard, 0, false, "EnableReceiver Failed to set RDS std = -1\n", "Failed to set RDS..."},
      {0, VIDIOC_S_TUNER, false, "EnableReceiver Failed to set Band Limits  = -1\n", "Failed to set Band Limits..."},
      {radio::kCtrlRegion, 0, false, "EnableReceiver Failed to set Band = -1\n", "Failed to set Band..."},
      {radio::kCtrlRdsOn, 0, false, "EnableReceiver Failed to set RDS on = -1\n", "Failure..."},
      {radio::kCtrlRdsGroups, 0, true, "EnableReceiver Failed to set RDS group  = -1\n", "Failure..."},
      {radio::kCtrlRdsGroups, 0, false, "EnableReceiver Failed to set RDS on = -1\n", "Failure..."},
      {radio::kCtrl14, 0, false, "EnableReceiver Failed to set RDS on = -1\n", "Failure..."},
      {radio::kCtrl12, 0, false, "EnableReceiver Failed to set RDS on = -1\n", "Failure..."},
  };
  for (const Case& c : cases) {
    // A new node for each row, since a failure set on the old one would stop later rows too early.
    node = std::make_shared<FakeRadio>(0x310);
    sl::dev::install("/dev/radio0", node);
    fm::resetForTests();
    sl::out::clearRecorded();
    if (c.request)
      node->failRequest(c.request, EIO);
    else
      node->failControl(c.control, EIO, c.get);
    Reply r = send(0x18, "01");
    EXPECT_EQ(18, r.status) << c.text;
    EXPECT_EQ(c.text, r.text()) << c.line;
    EXPECT_TRUE(printed(c.line)) << c.line;
    // This line is printed for failed control writes; the tuner call and the control read are
    // excepted from the check.
    if (!c.request && !c.get) {
      EXPECT_TRUE(printed("setRadioCtrl failed for control = 0x"));
    }
    // The listener may start only once all steps have passed.
    EXPECT_EQ(0, fm::runningListeners());
    EXPECT_FALSE(fm::enabled());
    // A failed enable leaves no node open.
    EXPECT_EQ(0, node->openCount()) << c.line;
    EXPECT_FALSE(fm::nodeOpen()) << c.line;
  }
  fm::resetForTests();

  // The node will not open; the patches will not load.
  node = std::make_shared<FakeRadio>(0x310);
  sl::dev::install("/dev/radio0", node);
  node->failOpen(ENOENT);
  EXPECT_EQ("Failed to Open Radio Node..", send(0x18, "01").text());
  EXPECT_TRUE(printed("Enable Receiver Failed to open = -1\n"));
  node->failOpen(0);
  // Exit code 2 is printed as the wait status 2 * 256 = 512.
  sl::cmd::script("fm_qsoc_patches", 2);
  EXPECT_EQ("Faied to download Patches...", send(0x18, "01").text());
  EXPECT_TRUE(printed("EnableReceiver Failed to download patches = 512\n"));
  EXPECT_FALSE(fm::enabled());
  EXPECT_EQ(0, node->openCount());
}

TEST_F(FmTest, OneNodeAndOneListenerHoweverOftenEnabled) {
  sl::cmd::script("fm_qsoc_patches", 0);
  ASSERT_EQ(0, send(0x18, "01").status);
  Reply again = send(0x18, "01");
  // While a listener runs, a second enable is refused and the first session stays usable, as the
  // tune below shows.
  EXPECT_EQ(18, again.status);
  EXPECT_EQ("FM is already Enabled.", again.text());
  EXPECT_TRUE(printed("FM is already enabled"));
  EXPECT_EQ(1, node->totalOpens());
  EXPECT_EQ(1, fm::runningListeners());
  EXPECT_EQ(0, tune(98100).status);

  // The listener gone (a failed dequeue), the open node is taken again and
  // followed by one new listener.
  node->stop();
  ASSERT_TRUE(fm::waitListenersStopped(5000));
  ASSERT_TRUE(fm::nodeOpen());
  // Cleared so that the listener message found below can only come from the new listener.
  sl::out::clearRecorded();
  EXPECT_EQ(0, send(0x18, "01").status);
  // Still one open in total: the enable took over the node that was left open. The node remains
  // stopped, so the new listener soon ends as well.
  EXPECT_EQ(1, node->totalOpens());
  EXPECT_EQ(1, node->openCount());
  ASSERT_TRUE(fm::waitListenersStopped(5000));
  EXPECT_TRUE(printed("Starting FM event listener"));

  // A later step failing on that node closes it.
  node->failControl(radio::kCtrlRdsOn, EIO);
  // The enable is accepted as far as this step because no listener is running any more. The
  // failure closes even a node that an earlier enable had opened.
  EXPECT_EQ("Failure...", send(0x18, "01").text());
  EXPECT_EQ(0, node->openCount());
  EXPECT_FALSE(fm::nodeOpen());
}

}  // namespace
