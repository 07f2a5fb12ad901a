/*
 * Simulates a Bluetooth HAL module, from opening the device to enabling the adapter, and keeps a
 * list of the calls made to it. The constructor fills the C function tables and registers the
 * module; the static functions in those tables find the object again through g_current. open()
 * hands out a device whose interface() gives the table, and init() must store the callbacks before
 * enable() or disable() can report a state. Settings and results are guarded by m_mutex.
 */
#include "brdt/fake_bluetooth.h"

#include <cerrno>
#include <cstring>
#include <thread>

namespace brdt {

namespace {
// The table functions receive no pointer to the object, so it is looked up here. The instance
// constructed last is the one they act on.
FakeBluetooth* g_current = nullptr;
std::mutex g_currentMutex;

// The lock covers only the read of the pointer, so the object must outlive the HAL call that uses
// it.
FakeBluetooth* current() {
  std::lock_guard<std::mutex> lock(g_currentMutex);
  return g_current;
}
}  // namespace

FakeBluetooth::FakeBluetooth() {
  m_methods.open = &FakeBluetooth::open;
  // Zeroing first leaves the entries not assigned below null.
  std::memset(&m_module, 0, sizeof m_module);
  m_module.id = "bluetooth";
  m_module.name = "fake bluetooth";
  m_module.methods = &m_methods;
  std::memset(&m_interface, 0, sizeof m_interface);
  m_interface.size = sizeof m_interface;
  m_interface.init = &FakeBluetooth::init;
  m_interface.enable = &FakeBluetooth::enable;
  m_interface.disable = &FakeBluetooth::disable;
  m_interface.cleanup = &FakeBluetooth::cleanup;
  m_interface.dut_mode_configure = &FakeBluetooth::dutMode;
  {
    // Set before the module is registered, so that open() can find the object as soon as the
    // module can be found.
    std::lock_guard<std::mutex> lock(g_currentMutex);
    g_current = this;
  }
  sl::hal::registerModule("bluetooth", &m_module);
}

FakeBluetooth::~FakeBluetooth() {
  sl::hal::unregisterModule("bluetooth");
  std::lock_guard<std::mutex> lock(g_currentMutex);
  // A newer instance may have taken over, and its pointer must stay in place.
  if (g_current == this) g_current = nullptr;
}

void FakeBluetooth::failOpen(int error) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_openError = error;
}

void FakeBluetooth::failInit(int status) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_initStatus = status;
}

void FakeBluetooth::reportStateChanges(bool report) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_report = report;
}

std::vector<std::string> FakeBluetooth::calls() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_calls;
}

size_t FakeBluetooth::callbackTableSize() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_tableSize;
}

bool FakeBluetooth::otherCallbacksSet() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_otherCallbacks;
}

bool FakeBluetooth::callbackFromOtherThread() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_fromOtherThread;
}

void FakeBluetooth::record(const std::string& call) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_calls.push_back(call);
}

void FakeBluetooth::report(int state) {
  bt_callbacks_t* callbacks;
  {
    // The lock is dropped before the callback runs, because a callback that calls into this object
    // would block on m_mutex.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_report) return;
    callbacks = m_callbacks;
  }
  if (!callbacks || !callbacks->adapter_state_changed_cb) return;
  const std::thread::id caller = std::this_thread::get_id();
  bool other = false;
  // The callback runs on a thread other than the caller's, yet the join means it has finished
  // before enable() or disable() returns. The join also keeps the captured locals alive long
  // enough.
  std::thread t([&] {
    other = std::this_thread::get_id() != caller;
    callbacks->adapter_state_changed_cb(state);
  });
  t.join();
  std::lock_guard<std::mutex> lock(m_mutex);
  m_fromOtherThread = other;
}

int FakeBluetooth::open(const hw_module_t* module, const char* id, hw_device_t** device) {
  FakeBluetooth* self = current();
  if (!self || module != &self->m_module || std::strcmp(id, "bluetooth") != 0) return -EINVAL;
  // Recorded ahead of the failure check, so a refused open is listed too. record() locks m_mutex
  // itself and so has to come before the lock below.
  self->record("open");
  {
    std::lock_guard<std::mutex> lock(self->m_mutex);
    // failOpen() takes a positive errno value, which is negated here: 16 comes back as -16.
    if (self->m_openError) return -self->m_openError;
  }
  bluetooth_device_t* d = new bluetooth_device_t;
  std::memset(d, 0, sizeof *d);
  d->common.module = module;
  d->common.close = &FakeBluetooth::close;
  d->get_bluetooth_interface = &FakeBluetooth::interface;
  *device = &d->common;
  return 0;
}

int FakeBluetooth::close(hw_device_t* device) {
  if (FakeBluetooth* self = current()) self->record("close");
  // Undoes the new in open(). The cast relies on common sitting at the start of
  // bluetooth_device_t.
  delete reinterpret_cast<bluetooth_device_t*>(device);
  return 0;
}

const bt_interface_t* FakeBluetooth::interface() {
  FakeBluetooth* self = current();
  return self ? &self->m_interface : nullptr;
}

int FakeBluetooth::init(bt_callbacks_t* callbacks) {
  FakeBluetooth* self = current();
  if (!self) return -1;
  self->record("init");
  std::lock_guard<std::mutex> lock(self->m_mutex);
  // The table's size and extra callbacks are noted even when init is set to fail; the callbacks
  // themselves are stored only on success.
  self->m_tableSize = callbacks ? callbacks->size : 0;
  self->m_otherCallbacks = false;
  // Ends up true if at least one slot of other_callbacks is set.
  for (size_t i = 0; callbacks && i < sizeof callbacks->other_callbacks / sizeof callbacks->other_callbacks[0]; ++i)
    self->m_otherCallbacks = self->m_otherCallbacks || callbacks->other_callbacks[i];
  if (self->m_initStatus) return self->m_initStatus;
  self->m_callbacks = callbacks;
  return 0;
}

int FakeBluetooth::enable() {
  FakeBluetooth* self = current();
  if (!self) return -1;
  self->record("enable");
  self->report(BT_STATE_ON);
  return 0;
}

int FakeBluetooth::disable() {
  FakeBluetooth* self = current();
  if (!self) return -1;
  self->record("disable");
  self->report(BT_STATE_OFF);
  return 0;
}

void FakeBluetooth::cleanup() {
  if (FakeBluetooth* self = current()) self->record("cleanup");
}

int FakeBluetooth::dutMode(uint8_t enable) {
  FakeBluetooth* self = current();
  if (!self) return -1;
  self->record(enable ? "dut_mode_configure 1" : "dut_mode_configure 0");
  return 0;
}

}  // namespace brdt
