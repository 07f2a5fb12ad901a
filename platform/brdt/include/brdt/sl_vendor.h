// The chip maker's sensor libraries on the phone: the sensor test library
// (self tests and raw readings, entered through its Java-native names) and
// the sensor register library (calibration registers). The Linux build
// answers from a script that tests set and inspect.
#ifndef BRDT_SL_VENDOR_H
#define BRDT_SL_VENDOR_H

#include <cstdint>
#include <vector>

extern "C" {

// Returns the self test's result; 0 means passed.
int32_t Java_com_qualcomm_sensors_sensortest_SensorTest_runNativeSensorTest__III(
    void* env, void* cls, int32_t sensorId, int32_t dataKind, int32_t testKind);
// One raw reading of the light-and-proximity chip.
int32_t Java_com_qualcomm_sensors_sensortest_SensorTest_getNativeRawData(void* env, void* cls);

// 0 on success, negative on failure. Register values are little-endian.
int sensor_reg_open(void);
int sensor_reg_read(uint8_t reg, uint8_t* buffer, int length);
int sensor_reg_write(uint8_t reg, const uint8_t* data, int length);
int sensor_reg_close(void);

}  // extern "C"

namespace sl {
namespace vendor {

struct SelfTestCall {
  bool withContext;  // an environment or class was passed
  int32_t sensorId;
  int32_t dataKind;
  int32_t testKind;
  bool operator==(const SelfTestCall& o) const {
    return withContext == o.withContext && sensorId == o.sensorId && dataKind == o.dataKind &&
           testKind == o.testKind;
  }
};

struct RegisterWrite {
  uint8_t reg;
  std::vector<uint8_t> bytes;
};

enum RegisterStep { RegOpen, RegRead, RegWrite, RegClose };

// Script. Results and raw readings are taken in order; the last one repeats.
void setSelfTestResults(std::vector<int32_t> results);
void setRawData(std::vector<int32_t> readings);
void setRegister(uint8_t reg, uint16_t value);
void failRegisterStep(RegisterStep step, bool fail);
void reset();

// Inspect.
std::vector<SelfTestCall> selfTests();
int rawDataCalls();
uint16_t registerValue(uint8_t reg);
std::vector<RegisterWrite> registerWrites();
// Opens minus closes of the register library.
int registerOpens();

}  // namespace vendor
}  // namespace sl

#endif
