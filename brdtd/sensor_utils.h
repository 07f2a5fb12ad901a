// The daemon's way to the phone's sensors: the sensors HAL module for
// activation and readings, the vendor test library for self tests.
#ifndef BRDTD_SENSOR_UTILS_H
#define BRDTD_SENSOR_UTILS_H

#include <cstdint>

#include "brdt/sl_hal.h"

// The daemon's own sensor numbering.
enum SensorIndex {
  kSensorAccelerometer = 0,
  kSensorLight = 1,
  kSensorMagnetic = 2,
  kSensorGyroscope = 3,
  kSensorProximity = 4,
};

// Self-test identities of the test library.
enum SelfTestId {
  kSelfTestAccelerometer = 0,
  kSelfTestGyroscope = 10,
  kSelfTestCompass = 20,
  kSelfTestLightProximity = 40,
};

// Readings as sent. Truncation toward zero; values beyond the 32-bit range
// (and NaN) saturate instead of being undefined.
int32_t truncToInt32(double value);
// m/s2 -> milli-g: x 1000 in single precision, / 9.81 in double, low 16 bits.
uint16_t accelMilliG(float value);
// Light and distance: the float as an unsigned integer.
uint32_t toUnsigned(float value);

class SensorUtils {
 public:
  SensorUtils() = default;
  ~SensorUtils();
  SensorUtils(const SensorUtils&) = delete;
  SensorUtils& operator=(const SensorUtils&) = delete;

  bool open();
  bool activate(int index);
  bool deactivate(int index);
  // Up to three values of the sensor's first event in one poll; *count is
  // how many the sensor gives (3 for motion and field, 1 for light and
  // proximity).
  bool read(int index, float values[3], int* count);
  // 0 means passed.
  int8_t runSelfTest(int sensorId, int dataKind, int testKind = 0);

  static int typeOf(int index);

 private:
  bool findSensor(int index, int* handle);

  const sensors_module_t* m_module = nullptr;
  sensors_poll_device_t* m_device = nullptr;
  bool m_opened = false;
};

#endif
