// Opcode 0x21: Bluetooth on in device-under-test mode, and off again,
// through the Bluetooth HAL. The HAL stays loaded between requests until a
// disable unloads it.
#include <android/log.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "brdt/sl_clock.h"
#include "brdt/sl_hal.h"
#include "brdt/sl_out.h"
#include "handler.h"

namespace {

const char kLogTag[] = "BRDT";
// The callback table's size on the phone.
const size_t kCallbackTableSize = 48;
const uint32_t kEnableSettleSeconds = 5;

enum BtAction : uint8_t { kBtDisable = 0, kBtEnable = 1 };

// Lives across requests. A handler holds the mutex for its whole command, the settling sleep
// included, while the HAL's callback touches only the atomic flag and so never waits for that
// command.
struct BtState {
  std::mutex mutex;  // one request at a time
  // Written by the HAL's thread.
  std::atomic<bool> adapterOn{false};
  // Set together with device once init has succeeded and cleared together with it in disable, so a
  // non-null value means that the HAL is loaded.
  const bt_interface_t* interface = nullptr;
  bluetooth_device_t* device = nullptr;
  int result = 0;
};

BtState& state() {
  // Never deleted, so a HAL callback that comes late, even during process exit, still finds it.
  static BtState* s = new BtState;
  return *s;
}

// Any state other than BT_STATE_ON counts as off.
void adapterStateChanged(int newState) {
  sl::out::printf("ADAPTER STATE UPDATED : %s\n", newState == BT_STATE_ON ? "ON" : "OFF");
  state().adapterOn = newState == BT_STATE_ON;
}

bt_callbacks_t* callbacks() {
  // Static because the HAL is handed its address and may call through it long after init returns.
  // Entries not set here stay null.
  static bt_callbacks_t table = [] {
    bt_callbacks_t t;
    std::memset(&t, 0, sizeof t);
    t.size = kCallbackTableSize;
    t.adapter_state_changed_cb = &adapterStateChanged;
    return t;
  }();
  return &table;
}

// 0, or the step's error.
int loadHal(BtState& s) {
  sl::out::printf("Loading HAL library....");
  const hw_module_t* module = nullptr;
  int err = hw_get_module("bluetooth", &module);
  if (err != 0) return err;
  hw_device_t* device = nullptr;
  err = module->methods->open(module, "bluetooth", &device);
  // An open that reports 0 but gives no device is turned into -ENODEV, so that 0 always means a
  // usable HAL to the caller.
  if (err != 0 || !device) return err ? err : -ENODEV;
  bluetooth_device_t* bt = reinterpret_cast<bluetooth_device_t*>(device);
  const bt_interface_t* iface = bt->get_bluetooth_interface ? bt->get_bluetooth_interface() : nullptr;
  err = iface ? iface->init(callbacks()) : -ENODEV;
  if (err != 0) {
    // The state has not been touched yet, so closing the device is all the undoing needed, and the
    // next enable starts loading from the beginning.
    if (device->close) device->close(device);
    return err;
  }
  s.device = bt;
  s.interface = iface;
  return 0;
}

class BluetoothHandler : public CommandHandler {
 public:
  bool validateAndParseBody() override {
    if (!m_request->has(1)) {
      m_response->setStatusAndText(BRDT_STATUS_NO_ACTION, "No Action Present.");
      return false;
    }
    // execute relies on this byte, so it may only run after this method has returned true.
    m_action = m_request->readU8();
    return true;
  }

  void execute() override {
    BtState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // An action byte other than 0 or 1 does nothing here and leaves the response as it was.
    if (m_action == kBtEnable)
      enable(s);
    else if (m_action == kBtDisable)
      disable(s);
  }

 private:
  void enable(BtState& s) {
    sl::out::printf("ENABLE BT");
    if (s.adapterOn) {
      sl::out::printf("Bluetooth is already enabled");
      m_response->setStatusAndText(BRDT_STATUS_DRIVER_ERROR, "Bluetooth is already enabled");
      return;
    }
    // A HAL left loaded by an earlier enable is used again without a second init.
    if (!s.interface) {
      s.result = loadHal(s);
      if (s.result != 0) {
        sl::out::printf("halLoadStatus = %d\n", s.result);
        m_response->setStatusAndText(BRDT_STATUS_DRIVER_ERROR, "HAL failed to initialize.");
        return;
      }
    }
    __android_log_print(ANDROID_LOG_INFO, kLogTag, "Before BT_enable");
    s.result = s.interface->enable();
    // Test mode is configured only after this pause. The mutex stays held, so another Bluetooth
    // request waits through it too.
    sl::clock::sleepSeconds(kEnableSettleSeconds);
    s.interface->dut_mode_configure(1);
    __android_log_print(ANDROID_LOG_INFO, kLogTag, "After BT_enable");
    sl::out::printf("Bluetooth Enabled...");
    m_response->setStatus(BRDT_STATUS_SUCCESS);
  }

  void disable(BtState& s) {
    // The adapter can only be on through a loaded HAL; a flag left on
    // after the HAL went away must not lead into a null interface.
    if (!s.adapterOn || !s.interface) {
      sl::out::printf("Bluetooth is already disabled");
      m_response->setStatusAndText(BRDT_STATUS_DRIVER_ERROR, "Bluetooth is already disabled.");
      return;
    }
    __android_log_print(ANDROID_LOG_INFO, kLogTag, "Before BT_disable");
    // Test mode is left while the adapter is still on, the reverse of the order in enable.
    s.interface->dut_mode_configure(0);
    s.result = s.interface->disable();
    __android_log_print(ANDROID_LOG_INFO, kLogTag, "After BT_disable");
    sl::out::printf("Unloading HAL library.....");
    // A device without a close function counts as closed without error.
    int err = s.device && s.device->common.close ? s.device->common.close(&s.device->common) : 0;
    // Both are cleared whatever close returned, so the next enable loads the HAL afresh.
    s.interface = nullptr;
    s.device = nullptr;
    // The error is a negative errno value, hence the sign change; 0 prints the system's text for
    // success.
    sl::out::printf("HAL library unloaded (%s)\n", strerror(-err));
    sl::out::printf("Bluetooth disabled...");
    m_response->setStatus(BRDT_STATUS_SUCCESS);
  }

  uint8_t m_action = 0;
};

}  // namespace

BRDT_REGISTER_HANDLER(0x21, BluetoothHandler);
