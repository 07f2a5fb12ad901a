// Opcode 0x18: the FM receiver through the V4L2 radio node: opened,
// firmware loaded, configured for 87.5-108 MHz and tuned. A listener
// thread follows the driver's events beside later requests; the node's
// descriptor is shared with it under a lock.
#include "fm_handler.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <thread>

#include "brdt/radio_ioctls.h"
#include "brdt/sl_clock.h"
#include "brdt/sl_cmd.h"
#include "brdt/sl_dev.h"
#include "brdt/sl_out.h"
#include "brdt/sl_prop.h"
#include "handler.h"

using namespace brdt::radio;

namespace {

const char kRadioNode[] = "/dev/radio0";
// In kHz, like the upper limit and the client's frequency; toDriver makes 1400000 units of it when
// configure sets the band limits.
const uint32_t kLowerBandKhz = 87500;
const uint32_t kUpperBandKhz = 108000;
// Reads of hw.fm.init before loadFirmware stops waiting. With one sleep before the first read and
// one between reads, nine reads span nine sleeps of a second.
const int kInitPolls = 9;
const uint32_t kEventBufferSize = 128;
// ORed into the group mask that the driver reports, so bits already set there survive.
const int32_t kRdsGroupBits = 0x38;

// These are the action bytes of the request. acceptsAction compares against kFmSetFrequency, so it
// has to stay the highest value.
enum FmAction : uint8_t { kFmDisable = 0, kFmEnable = 1, kFmSetFrequency = 2 };

// Outlives the requests and is shared with the listener threads. FmDriver's methods take it by
// reference and expect the caller to hold the mutex already, which execute does.
struct FmState {
  std::mutex mutex;  // the descriptor, the flag, the command
  std::condition_variable listenersDone;
  int fd = -1;
  // Set at the end of a complete enable and cleared by disable, not by the listener. It can
  // therefore differ from whether the node is open.
  bool enabled = false;
  int32_t radioState = 1;
  char patchCommand[64] = "";
  // Counts running threads, not open nodes: a listener of an earlier node may still be finishing
  // while a new one follows the current node.
  int listeners = 0;
  // Whether a listener follows the open node; the generation tells a
  // listener of an earlier node from the one of the node open now.
  bool followed = false;
  unsigned generation = 0;
};

// Allocated once and not deleted, because detached listeners may still lock the mutex while the
// process runs its static destructors.
FmState& state() {
  static FmState* s = new FmState;
  return *s;
}

// kHz <-> the driver's units of 62.5 Hz.
uint32_t toDriver(uint32_t khz) { return static_cast<uint32_t>(static_cast<uint64_t>(khz) * 16000 / 1000); }
// Both directions multiply in 64 bits, since the product passes 32 bits from 268436 kHz upwards.
// The division truncates: 1400000 units give 87500 kHz, and so do 1400015.
uint32_t toKhz(uint32_t units) { return static_cast<uint32_t>(static_cast<uint64_t>(units) * 1000 / 16000); }

int setControl(int fd, uint32_t id, int32_t value) {
  v4l2_control c = {id, value};
  int ret = sl::dev::ioctl(fd, VIDIOC_S_CTRL, &c);
  if (ret < 0) sl::out::printf("setRadioCtrl failed for control = 0x%x\n", id);
  return ret;
}

// Runs on a detached thread with its own copies of the descriptor and generation. It waits for
// events without the lock, so requests can proceed meanwhile, and takes the lock just to close the
// node and to sign off. A failed dequeue, a failed frequency query or the disabled event ends it.
void eventListener(int fd, unsigned generation) {
  sl::out::printf("Starting FM event listener");
  uint8_t events[kEventBufferSize];
  for (;;) {
    // Filled in afresh each round because the driver writes to it: length goes in as the buffer's
    // capacity and is read back as the number of events, one byte each.
    v4l2_buffer b;
    std::memset(&b, 0, sizeof b);
    b.index = 1;
    b.type = V4L2_BUF_TYPE_PRIVATE;
    b.memory = V4L2_MEMORY_USERPTR;
    b.m.userptr = reinterpret_cast<unsigned long>(events);
    b.length = kEventBufferSize;
    if (sl::dev::ioctl(fd, VIDIOC_DQBUF, &b) < 0) {
      sl::out::printf("FM listener thread exited");
      break;
    }
    bool stop = false;
    // The count comes from the driver, so it is also capped by the buffer's size. A length of 3
    // handles events[0] to events[2]; once stop is set, later events of the same batch are
    // ignored.
    for (uint32_t i = 0; i < b.length && i < kEventBufferSize && !stop; ++i) {
      switch (events[i]) {
        case kEventEnabled:
          sl::out::printf("FM enabled");
          break;
        case kEventTuned: {
          v4l2_frequency f;
          std::memset(&f, 0, sizeof f);
          f.type = V4L2_TUNER_RADIO;
          if (sl::dev::ioctl(fd, VIDIOC_G_FREQUENCY, &f) < 0) {
            sl::out::printf("Frequency not set.....");
            stop = true;
          } else {
            sl::out::printf("Tuned Freq: %d\n", static_cast<int>(toKhz(f.frequency)));
          }
          break;
        }
        case kEventDisabled: {
          sl::out::printf("FM disabled");
          FmState& s = state();
          // Released at the end of this case. The sign-off after the loop locks the same
          // non-recursive mutex and would deadlock if this guard still held it.
          std::lock_guard<std::mutex> lock(s.mutex);
          // Marked closed before the close, so no request uses a number
          // that may already belong to something else; a node closed and
          // opened again since is not this listener's to close.
          if (s.fd == fd && s.generation == generation) {
            s.fd = -1;
            s.followed = false;
            sl::dev::close(fd);
          }
          // The break below leaves just the switch; the flag is what ends the inner loop and then
          // the outer one.
          stop = true;
          break;
        }
        default:
          break;
      }
    }
    if (stop) break;
  }
  FmState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  // If the node was reopened meanwhile, say as generation 2 while this listener has 1, the flag
  // describes the newer listener. Clearing it then would let the next enable start a second thread
  // on that node.
  if (s.generation == generation) s.followed = false;
  --s.listeners;
  s.listenersDone.notify_all();
}

// Body of the set-frequency action: four bytes holding the frequency in kHz. The length is checked
// before the read, and a short body fails with a status but no text.
class FMData : public HandlerData {
 public:
  using HandlerData::HandlerData;
  bool ValidateHandlerData(ValidationResult* result) override {
    if (!m_request->has(4)) {
      *result = {BRDT_STATUS_FAILURE, nullptr};
      return false;
    }
    khz = m_request->readU32();
    return true;
  }
  uint32_t khz = 0;
};

// Built for a single request, while the lock is held. m_data matters to setFrequency alone, as
// createData makes an FMData for no other action.
class FmDriver {
 public:
  FmDriver(CommandResponse* response, FMData* data) : m_response(response), m_data(data) {}

  // One node and one listener: an enable while both are there changes
  // nothing, and one whose node is still open (switched off, waiting for
  // the driver's event, or its listener gone) takes that node again. Any
  // failure closes the node unless a listener follows it (the listener
  // closes it when the driver reports the radio off).
  void enable(FmState& s) {
    if (s.enabled && s.fd >= 0 && s.followed) {
      sl::out::printf("FM is already enabled");
      fail("FM is already Enabled.");
      return;
    }
    if (s.fd < 0) {
      int opened = sl::dev::open(kRadioNode, O_RDONLY);
      if (opened < 0) {
        sl::out::printf("Enable Receiver Failed to open = %d\n", opened);
        fail("Failed to Open Radio Node..");
        return;
      }
      s.fd = opened;
      s.followed = false;
      ++s.generation;
    }
    const int fd = s.fd;
    v4l2_capability cap;
    std::memset(&cap, 0, sizeof cap);
    int ret = sl::dev::ioctl(fd, VIDIOC_QUERYCAP, &cap);
    sl::out::printf("VIDIOC_QUERYCAP returns :%d: version: %d \n", ret, static_cast<int>(cap.version));
    sl::out::printf("Driver Version(Same as ChipId): %x \n", cap.version);
    char version[40];
    int n = snprintf(version, sizeof version, "%d", static_cast<int>(cap.version));
    if (n < 0 || n >= static_cast<int>(sizeof version)) {
      abandon(s);
      fail("Failure...");
      return;
    }
    property_set("hw.fm.version", version);
    snprintf(s.patchCommand, sizeof s.patchCommand, "fm_qsoc_patches %d 0", static_cast<int>(cap.version));
    sl::out::printf("QSOC_ONPATH = %s\n", s.patchCommand);
    sl::out::printf("\nOpened Receiver");

    // The firmware has to be in place before the controls are written. Whichever call fails has
    // already put its status and text in the response, so here the node is just given up.
    if (!loadFirmware(s) || !configure(s, fd)) {
      abandon(s);
      return;
    }

    if (!s.followed) {
      // Counted before it starts, so that a waiter never misses it.
      ++s.listeners;
      // Set while execute still holds the lock. Even a listener whose first dequeue fails must
      // wait for that lock to sign off, so its clearing of the flag comes after this line and is
      // not overwritten.
      s.followed = true;
      std::thread(eventListener, fd, s.generation).detach();
    }
    s.enabled = true;
    m_response->setStatus(BRDT_STATUS_SUCCESS);
  }

  // Asks the driver to switch off but leaves the node open. The listener closes it when the
  // disabled event arrives; an enable that comes earlier finds the node still open and configures
  // it again.
  void disable(FmState& s) {
    if (!s.enabled) {
      sl::out::printf("FM is already disabled");
      fail("FM is already Disabled.");
      return;
    }
    sl::out::printf("Shutting down FM");
    int ret = s.fd >= 0 ? setControl(s.fd, kCtrlState, 0) : -1;
    if (ret < 0) {
      sl::out::printf("DisableReceiver Failed to set FM OFF = %d\n", ret);
      fail("Faied to Disable FM.");
      return;
    }
    sl::out::printf("FM Disabled.\n");
    s.enabled = false;
    m_response->setStatus(BRDT_STATUS_SUCCESS);
  }

  // Needs an open node, not the enabled flag. A frequency of 101500 kHz goes to the driver as
  // 1624000 units.
  void setFrequency(FmState& s) {
    sl::out::printf("In Set Freq......%d", static_cast<int>(m_data->khz));
    if (s.fd < 0) {
      fail("Device Node Not Open.");
      return;
    }
    v4l2_frequency f;
    std::memset(&f, 0, sizeof f);
    f.type = V4L2_TUNER_RADIO;
    f.frequency = toDriver(m_data->khz);
    if (sl::dev::ioctl(s.fd, VIDIOC_S_FREQUENCY, &f) < 0) {
      m_response->setStatus(BRDT_STATUS_DRIVER_ERROR);
      return;
    }
    m_response->setStatus(BRDT_STATUS_SUCCESS);
  }

 private:
  void fail(const char* text) { m_response->setStatusAndText(BRDT_STATUS_DRIVER_ERROR, text); }

  // A failed enable leaves no node open that nothing follows.
  static void abandon(FmState& s) {
    // A followed node stays open because its listener is still using the descriptor number in
    // ioctl calls.
    if (s.fd < 0 || s.followed) return;
    int fd = s.fd;
    s.fd = -1;
    sl::dev::close(fd);
  }

  // Two ways to load: with the "smd" transport, init is asked to start the fm_dl service and
  // hw.fm.init is polled for a leading '1'; otherwise the patch command built by enable is run and
  // must return 0. Both run under the state's lock, so other FM requests wait.
  bool loadFirmware(FmState& s) {
    char transport[PROPERTY_VALUE_MAX];
    property_get("ro.qualcomm.bt.hci_transport", transport, nullptr);
    if (strcmp(transport, "smd") == 0) {
      property_set("hw.fm.mode", "normal");
      property_set("ctl.start", "fm_dl");
      sl::clock::sleepSeconds(1);
      int polls = 0;
      bool ready = false;
      char init[PROPERTY_VALUE_MAX];
      while (polls < kInitPolls && !ready) {
        property_get("hw.fm.init", init, nullptr);
        ++polls;
        ready = init[0] == '1';
        // No sleep follows the last read, and a sleep that reports false ends the wait early. If
        // the third read finds '1', polls is 3 after three sleeps.
        if (!ready && polls < kInitPolls && !sl::clock::sleepSeconds(1)) break;
      }
      sl::out::printf("FM_INIT_Success: %d after %d seconds \n", ready ? 1 : 0, polls);
      return true;
    }
    int ret = sl::cmd::system(s.patchCommand);
    if (ret != 0) {
      sl::out::printf("EnableReceiver Failed to download patches = %d\n", ret);
      fail("Faied to download Patches...");
      return false;
    }
    return true;
  }

  // Passes success through and turns a negative result into a printed line and a response text.
  // The line is used as a format string and must hold exactly one %d for the result.
  bool step(int ret, const char* line, const char* text) {
    if (ret >= 0) return true;
    sl::out::printf(line, ret);
    fail(text);
    return false;
  }

  // The chained conditions stop at the first failing step, so later controls are not written and
  // the response carries the text of the step that failed.
  bool configure(FmState& s, int fd) {
    if (!step(setControl(fd, kCtrlState, s.radioState), "EnableReceiver Failed to set Radio State = %d\n",
              "Failed to Set Radio State...") ||
        !step(setControl(fd, kCtrlEmphasis, m_band.emphasis), "EnableReceiver Failed to set Emphasis = %d\n",
              "Failed to set Emphasis...") ||
        !step(setControl(fd, kCtrlSpacing, m_band.spacing), "EnableReceiver Failed to set channel spacing = %d\n",
              "Failed to set channel Spacing...") ||
        !step(setControl(fd, kCtrlRdsStandard, m_band.rdsStandard), "EnableReceiver Failed to set RDS std = %d\n",
              "Failed to set RDS..."))
      return false;
    v4l2_tuner t;
    std::memset(&t, 0, sizeof t);
    t.index = 0;
    t.rangelow = toDriver(m_lowerKhz);
    t.rangehigh = toDriver(m_upperKhz);
    if (!step(sl::dev::ioctl(fd, VIDIOC_S_TUNER, &t), "EnableReceiver Failed to set Band Limits  = %d\n",
              "Failed to set Band Limits...") ||
        !step(setControl(fd, kCtrlRegion, m_band.region), "EnableReceiver Failed to set Band = %d\n",
              "Failed to set Band...") ||
        !step(setControl(fd, kCtrlRdsOn, 1), "EnableReceiver Failed to set RDS on = %d\n", "Failure..."))
      return false;
    v4l2_control groups = {kCtrlRdsGroups, 0};
    if (!step(sl::dev::ioctl(fd, VIDIOC_G_CTRL, &groups), "EnableReceiver Failed to set RDS group  = %d\n",
              "Failure..."))
      return false;
    // Read, changed and written back rather than overwritten: a driver value of 0x01 becomes 0x39.
    groups.value |= kRdsGroupBits;
    sl::out::printf("RdsOptions    :%x\n", static_cast<unsigned>(groups.value));
    return step(setControl(fd, kCtrlRdsGroups, groups.value), "EnableReceiver Failed to set RDS on = %d\n",
                "Failure...") &&
           step(setControl(fd, kCtrl14, 1), "EnableReceiver Failed to set RDS on = %d\n", "Failure...") &&
           step(setControl(fd, kCtrl12, 0), "EnableReceiver Failed to set RDS on = %d\n", "Failure...");
  }

  struct Band {
    uint8_t region = 1;
    uint8_t emphasis = 0;
    uint8_t spacing = 2;
    uint8_t rdsStandard = 1;
  } m_band;
  uint32_t m_lowerKhz = kLowerBandKhz;
  uint32_t m_upperKhz = kUpperBandKhz;
  CommandResponse* m_response;
  FMData* m_data;
};

class FmHandler : public ActionHandler {
 public:
  FmHandler() : ActionHandler("", "") {}

 protected:
  bool acceptsAction(uint8_t a) const override { return a <= kFmSetFrequency; }
  // False means that the action takes no parameters, which holds for enable and disable.
  bool createData(uint8_t action, HandlerData** data, const char** className) override {
    if (action != kFmSetFrequency) return false;
    *data = new (std::nothrow) FMData(m_request);
    *className = "FMData";
    return true;
  }
  // Holds the lock for the whole action, so requests run one at a time and a listener cannot close
  // the node in the middle of one.
  void execute() override {
    FmState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    FmDriver d(m_response, static_cast<FMData*>(m_data));
    switch (m_action) {
      case kFmDisable: d.disable(s); break;
      case kFmEnable: d.enable(s); break;
      // Reached by kFmSetFrequency alone, since acceptsAction refuses larger values.
      default: d.setFrequency(s); break;
    }
  }
};

}  // namespace

BRDT_REGISTER_HANDLER(0x18, FmHandler);

namespace fm {

bool waitListenersStopped(int timeoutMs) {
  FmState& s = state();
  std::unique_lock<std::mutex> lock(s.mutex);
  // The wait gives up the mutex while it sleeps, which the listeners need in order to count
  // themselves down. With no listener running it returns true at once.
  return s.listenersDone.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return s.listeners == 0; });
}

int runningListeners() {
  FmState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.listeners;
}

bool nodeOpen() {
  FmState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.fd >= 0;
}

bool enabled() {
  FmState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.enabled;
}

// The generation is left counting, so a number given to an earlier listener is not handed out
// again for the next node.
void resetForTests() {
  FmState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.fd >= 0) sl::dev::close(s.fd);
  s.fd = -1;
  s.followed = false;
  s.enabled = false;
}

}  // namespace fm
