// A fake Bluetooth module for tests: registered as "bluetooth" for the
// object's life. Its enable and disable report the adapter's new state
// through the callback handed to init, from a thread of its own (joined
// before the call returns, so tests see the state at once).
#ifndef BRDT_FAKE_BLUETOOTH_H
#define BRDT_FAKE_BLUETOOTH_H

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "brdt/sl_hal.h"

namespace brdt {

class FakeBluetooth {
 public:
  FakeBluetooth();
  ~FakeBluetooth();
  FakeBluetooth(const FakeBluetooth&) = delete;
  FakeBluetooth& operator=(const FakeBluetooth&) = delete;

  void failOpen(int error);
  void failInit(int status);
  // Whether enable and disable report the new state (default: yes).
  void reportStateChanges(bool report);

  // "open", "init", "enable", "dut_mode_configure 1", "disable", "close".
  std::vector<std::string> calls() const;
  size_t callbackTableSize() const;        // size field of the table given to init
  bool otherCallbacksSet() const;          // any callback but the adapter state's
  bool callbackFromOtherThread() const;    // the last report came from another thread

 private:
  static int open(const hw_module_t*, const char*, hw_device_t**);
  static int close(hw_device_t*);
  static const bt_interface_t* interface();
  static int init(bt_callbacks_t*);
  static int enable();
  static int disable();
  static void cleanup();
  static int dutMode(uint8_t enable);
  void record(const std::string& call);
  void report(int state);

  mutable std::mutex m_mutex;
  hw_module_methods_t m_methods;
  hw_module_t m_module;
  bt_interface_t m_interface;
  bt_callbacks_t* m_callbacks = nullptr;
  size_t m_tableSize = 0;
  bool m_otherCallbacks = false;
  bool m_fromOtherThread = false;
  bool m_report = true;
  int m_openError = 0;
  int m_initStatus = 0;
  std::vector<std::string> m_calls;
};

}  // namespace brdt

#endif
