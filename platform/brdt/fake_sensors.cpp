/*
 * Stands in for the Android sensors HAL module, serving a scripted sensor list and event batches.
 * The HAL entry points are static functions that mostly get no pointer to the fake, so they find
 * it through g_current, which the constructor sets before registering the module. From there a
 * client gets the list, opens the poll device, and calls activate, setDelay and poll, each logged
 * in m_calls. Each fake's state is guarded by its m_mutex, which is not recursive, so record()
 * must be called before an entry point takes that lock itself.
 */
#include "brdt/fake_sensors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace brdt {

namespace {
// The fake that the static entry points act on; the latest one constructed takes over. It has its
// own mutex because it is read before any fake's m_mutex can be reached.
FakeSensors* g_current = nullptr;
std::mutex g_currentMutex;

FakeSensors* current() {
  std::lock_guard<std::mutex> lock(g_currentMutex);
  return g_current;
}
}  // namespace

FakeSensors::FakeSensors() {
  m_methods.open = &FakeSensors::open;
  std::memset(&m_module, 0, sizeof m_module);
  m_module.common.id = "sensors";
  m_module.common.name = "fake sensors";
  m_module.common.methods = &m_methods;
  m_module.get_sensors_list = &FakeSensors::getList;
  setSensors({{10, SENSOR_TYPE_ACCELEROMETER},
              {11, SENSOR_TYPE_MAGNETIC_FIELD},
              {12, SENSOR_TYPE_GYROSCOPE},
              {13, SENSOR_TYPE_LIGHT},
              {14, SENSOR_TYPE_PROXIMITY}});
  {
    std::lock_guard<std::mutex> lock(g_currentMutex);
    g_current = this;
  }
  sl::hal::registerModule("sensors", &m_module.common);
}

FakeSensors::~FakeSensors() {
  // Unregistered before g_current is cleared, so the module can no longer be looked up once its
  // entry points have no fake behind them.
  sl::hal::unregisterModule("sensors");
  std::lock_guard<std::mutex> lock(g_currentMutex);
  // A fake constructed later may have taken the slot, and it must keep it.
  if (g_current == this) g_current = nullptr;
}

void FakeSensors::setSensors(std::vector<Sensor> sensors) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_list.clear();
  for (const Sensor& s : sensors) {
    sensor_t t;
    std::memset(&t, 0, sizeof t);
    t.name = "fake";
    t.vendor = "fake";
    t.handle = s.handle;
    t.type = s.type;
    m_list.push_back(t);
  }
}

void FakeSensors::setReportedCount(int count) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // A value of 0 or more replaces the list's size in getList(), so 0 hides the five default
  // sensors; a negative value restores the real size.
  m_reported = count;
}

void FakeSensors::failOpen(int error) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_openError = error;
}

void FakeSensors::queuePoll(std::vector<Event> events) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_polls.push_back({0, std::move(events)});
}

void FakeSensors::queuePollError(int error) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_polls.push_back({error, {}});
}

std::vector<FakeSensors::Call> FakeSensors::calls() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_calls;
}

int FakeSensors::openDevices() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_open;
}

// Gives the first match, or -1 if the list has no such type. With the default list,
// SENSOR_TYPE_GYROSCOPE gives 12.
int FakeSensors::handleOf(int type) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const sensor_t& s : m_list)
    if (s.type == type) return s.handle;
  return -1;
}

void FakeSensors::record(Call::Kind kind, int handle, int64_t value) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_calls.push_back({kind, handle, value});
}

int FakeSensors::open(const hw_module_t* module, const char* id, hw_device_t** device) {
  FakeSensors* self = current();
  // Only the current fake's own module and the device name "poll" are accepted; other attempts are
  // not logged.
  if (!self || module != &self->m_module.common || std::strcmp(id, "poll") != 0) return -EINVAL;
  self->record(Call::Open, 0, 0);
  {
    std::lock_guard<std::mutex> lock(self->m_mutex);
    // The attempt is already logged by now, but m_open counts successes only, so openDevices()
    // shows devices not yet closed.
    if (self->m_openError) return -self->m_openError;
    ++self->m_open;
  }
  sensors_poll_device_t* d = new sensors_poll_device_t;
  // Zeroing leaves the function pointers not assigned below null.
  std::memset(d, 0, sizeof *d);
  d->common.module = module;
  d->common.close = &FakeSensors::close;
  d->activate = &FakeSensors::activate;
  d->setDelay = &FakeSensors::setDelay;
  d->poll = &FakeSensors::poll;
  *device = &d->common;
  return 0;
}

int FakeSensors::getList(sensors_module_t*, const sensor_t** list) {
  FakeSensors* self = current();
  if (!self) return 0;
  std::lock_guard<std::mutex> lock(self->m_mutex);
  *list = self->m_list.data();
  return self->m_reported >= 0 ? self->m_reported : static_cast<int>(self->m_list.size());
}

int FakeSensors::close(hw_device_t* device) {
  FakeSensors* self = current();
  if (self) {
    self->record(Call::Close, 0, 0);
    std::lock_guard<std::mutex> lock(self->m_mutex);
    --self->m_open;
  }
  // Frees what open() allocated. The cast back relies on common being the first member of
  // sensors_poll_device_t.
  delete reinterpret_cast<sensors_poll_device_t*>(device);
  return 0;
}

int FakeSensors::activate(sensors_poll_device_t*, int handle, int enabled) {
  if (FakeSensors* self = current()) self->record(Call::Activate, handle, enabled);
  return 0;
}

int FakeSensors::setDelay(sensors_poll_device_t*, int handle, int64_t ns) {
  if (FakeSensors* self = current()) self->record(Call::SetDelay, handle, ns);
  return 0;
}

int FakeSensors::poll(sensors_poll_device_t*, sensors_event_t* events, int count) {
  FakeSensors* self = current();
  if (!self) return 0;
  self->record(Call::Poll, 0, count);
  std::lock_guard<std::mutex> lock(self->m_mutex);
  // With nothing queued this returns 0 events at once instead of blocking as a real device would.
  if (self->m_polls.empty()) return 0;
  Batch b = self->m_polls.front();
  // The whole batch is used up by one call, even if it is an error or does not fit: three events
  // polled with a count of 2 deliver two, and the third is lost.
  self->m_polls.erase(self->m_polls.begin());
  if (b.error) return -b.error;
  int n = std::min(count, static_cast<int>(b.events.size()));
  for (int i = 0; i < n; ++i) {
    std::memset(&events[i], 0, sizeof events[i]);
    events[i].version = static_cast<int32_t>(sizeof(sensors_event_t));
    events[i].type = b.events[i].type;
    // Events are scripted by type, and the handle is looked up here. A type missing from the list
    // keeps the handle 0 left by memset.
    for (const sensor_t& s : self->m_list)
      if (s.type == b.events[i].type) events[i].sensor = s.handle;
    std::memcpy(events[i].data, b.events[i].values, sizeof b.events[i].values);
  }
  return n;
}

}  // namespace brdt
