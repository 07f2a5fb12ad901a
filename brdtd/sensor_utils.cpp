/*
 * Finds a sensor by the daemon's index, switches it on or off through the sensors HAL and takes
 * one reading, or runs a self test in the vendor library. Each HAL action goes through
 * findSensor(), which opens the device on first use and maps index to type to handle. The open
 * device is kept in the object until the destructor closes it. The free functions turn float
 * readings into the integers that are sent, with defined results for NaN and values out of range.
 */
#include "sensor_utils.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "brdt/sl_out.h"
#include "brdt/sl_vendor.h"

namespace {
// Indexed by SensorIndex, so the order must match that enum.
const int kTypes[] = {SENSOR_TYPE_ACCELEROMETER, SENSOR_TYPE_LIGHT, SENSOR_TYPE_MAGNETIC_FIELD,
                      SENSOR_TYPE_GYROSCOPE, SENSOR_TYPE_PROXIMITY};
const int kMaxEvents = 10;
// A first delay of 200 ms, then the lasting one of 100 ms.
const int64_t kFirstDelayNs = 200000000;
const int64_t kDelayNs = 100000000;
}  // namespace

int32_t truncToInt32(double value) {
  // NaN is the only value unequal to itself. It must be caught first, as it would pass both range
  // checks and reach the cast.
  if (!(value == value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

uint16_t accelMilliG(float value) {
  // The product is rounded to single precision before the division.
  volatile float milli = value * 1000.0f;
  // Going through uint32_t keeps the low bits of a negative number: -1000 is 0xFFFFFC18, sent as
  // 0xFC18.
  return static_cast<uint16_t>(static_cast<uint32_t>(truncToInt32(static_cast<double>(milli) / 9.81)));
}

uint32_t toUnsigned(float value) {
  // Written as a negation so that NaN, for which every comparison is false, gives 0 too.
  if (!(value > 0.0f)) return 0;
  // As a float this limit rounds up to 4294967296, so whatever passes fits in 32 bits.
  if (value >= 4294967295.0f) return UINT32_MAX;
  return static_cast<uint32_t>(value);
}

int SensorUtils::typeOf(int index) {
  return index >= 0 && index < static_cast<int>(sizeof kTypes / sizeof kTypes[0]) ? kTypes[index] : -1;
}

SensorUtils::~SensorUtils() {
  // Closes the device without switching off a sensor, so an activation outlasts this object.
  if (m_device && m_device->common.close) m_device->common.close(&m_device->common);
}

bool SensorUtils::open() {
  if (m_opened) return true;
  const hw_module_t* module = nullptr;
  int err = hw_get_module("sensors", &module);
  if (err != 0 || !module) {
    // The HAL returns negative errno values, hence the sign change for strerror().
    sl::out::printf("hw_get_module() failed (%s)\n", strerror(-err));
    return false;
  }
  hw_device_t* device = nullptr;
  err = module->methods && module->methods->open ? module->methods->open(module, "poll", &device)
                                                 : -ENOSYS;
  if (err != 0 || !device) {
    sl::out::printf("sensors_open() failed (%s)\n", strerror(-err));
    return false;
  }
  // Both casts rely on the HAL layout, where the common part is the first member of the larger
  // struct.
  m_module = reinterpret_cast<const sensors_module_t*>(module);
  m_device = reinterpret_cast<sensors_poll_device_t*>(device);
  m_opened = true;
  return true;
}

// The first entry of the wanted type wins; *handle is written only on success.
bool SensorUtils::findSensor(int index, int* handle) {
  if (!open()) return false;
  const sensor_t* list = nullptr;
  int count = m_module->get_sensors_list
                  ? m_module->get_sensors_list(const_cast<sensors_module_t*>(m_module), &list)
                  : 0;
  sl::out::printf("\n%d sensors found:\n", count);
  int type = typeOf(index);
  for (int i = 0; list && i < count; ++i) {
    if (list[i].type == type) {
      sl::out::printf("\n Got sensor at index %d", i);
      *handle = list[i].handle;
      return true;
    }
  }
  return false;
}

bool SensorUtils::activate(int index) {
  int handle = 0;
  if (!findSensor(index, &handle)) return false;
  sl::out::printf("\n Activating sensor %d ", handle);
  m_device->activate(m_device, handle, 1);
  m_device->setDelay(m_device, handle, kFirstDelayNs);
  m_device->setDelay(m_device, handle, kDelayNs);
  sl::out::printf("\n Sensor %d activated !!!\n\n", handle);
  return true;
}

bool SensorUtils::deactivate(int index) {
  int handle = 0;
  if (!findSensor(index, &handle)) return false;
  sl::out::printf("\n Deactivating sensor...");
  m_device->activate(m_device, handle, 0);
  m_device->setDelay(m_device, handle, kDelayNs);
  sl::out::printf("\n Sensor deactivated !!!\n");
  return true;
}

// One activate, one poll, one deactivate. On failure *count is 0 and values is left untouched.
bool SensorUtils::read(int index, float values[3], int* count) {
  *count = 0;
  if (!activate(index)) return false;
  sensors_event_t events[kMaxEvents];
  std::memset(events, 0, sizeof events);
  int n = m_device->poll(m_device, events, kMaxEvents);
  sl::out::printf("\nEvents count for sensor %d  = %d", index, n);
  // Keeps the search inside the array. A negative n, a failed poll, skips the loop and ends as not
  // found.
  if (n > kMaxEvents) n = kMaxEvents;
  int type = typeOf(index);
  const sensors_event_t* found = nullptr;
  for (int i = 0; i < n && !found; ++i)
    if (events[i].type == type) found = &events[i];
  if (!found) {
    // Both ways out after the poll switch the sensor off again.
    deactivate(index);
    return false;
  }
  switch (type) {
    case SENSOR_TYPE_ACCELEROMETER:
    case SENSOR_TYPE_MAGNETIC_FIELD:
    case SENSOR_TYPE_GYROSCOPE:
      sl::out::printf(type == SENSOR_TYPE_ACCELEROMETER   ? "\nGot event for Accelerometer"
                      : type == SENSOR_TYPE_MAGNETIC_FIELD ? "\nGot event for Magnetometer"
                                                           : "\nGot event for Gyroscope");
      for (int i = 0; i < 3; ++i) values[i] = found->data[i];
      *count = 3;
      break;
    case SENSOR_TYPE_LIGHT:
    case SENSOR_TYPE_PROXIMITY:
      sl::out::printf(type == SENSOR_TYPE_LIGHT ? "\nGot event for light" : "\nGot event for Proxomity");
      values[0] = found->data[0];
      *count = 1;
      break;
    default:
      break;
  }
  deactivate(index);
  return true;
}

int8_t SensorUtils::runSelfTest(int sensorId, int dataKind, int testKind) {
  sl::out::printf("SensorUtils::runSelfTest sensor ID: %d \n", sensorId);
  // A JNI entry point called as a plain function, with null for the environment and the object.
  int32_t result = Java_com_qualcomm_sensors_sensortest_SensorTest_runNativeSensorTest__III(
      nullptr, nullptr, sensorId, dataKind, testKind);
  sl::out::printf("seftestResult: %d\n", result);
  return static_cast<int8_t>(result);
}
