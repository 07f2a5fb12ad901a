// Opcodes 0x07-0x09, 0x10, 0x11: accelerometer, gyroscope, ambient light,
// proximity and e-compass. Each request makes a driver that reaches the
// sensors through SensorUtils; readings go out big-endian.
#include <cstdint>

#include "brdt/sl_out.h"
#include "brdt/sl_vendor.h"
#include "handler.h"
#include "sensor_utils.h"

namespace {

// Shared by all five sensors; the proximity actions continue the numbering at 5.
enum SensorAction : uint8_t {
  kDeactivate = 0,
  kActivate = 1,
  kRead = 2,
  kSelfTest = 3,
  kNothing = 4,
};

// The parameter classes take whatever follows the action.
class SensorData : public HandlerData {
 public:
  using HandlerData::HandlerData;
  bool ValidateHandlerData(ValidationResult*) override { return true; }
};
class AccelData : public SensorData { using SensorData::SensorData; };
class AlsData : public SensorData { using SensorData::SensorData; };
class ECompassData : public SensorData { using SensorData::SensorData; };
class GyroData : public SensorData { using SensorData::SensorData; };
class ProxData : public SensorData { using SensorData::SensorData; };

void answer(CommandResponse* response, bool ok) {
  response->setStatusAndText(ok ? BRDT_STATUS_SUCCESS : BRDT_STATUS_DRIVER_ERROR, "");
}

// What the four simple sensors share: activation and a self test; each
// driver sends its reading its own way.
class SensorDriver {
 public:
  // The index selects the sensor for activation and reading, while the self test has an identifier
  // of its own. The ambient light driver, for one, passes the combined light and proximity test.
  SensorDriver(HandlerData* data, CommandResponse* response, int index, int selfTestId,
               int dataKind)
      : m_data(data), m_response(response), m_index(index), m_selfTestId(selfTestId),
        m_dataKind(dataKind) {}
  virtual ~SensorDriver() = default;

  void deactivate() {
    SensorUtils s;
    answer(m_response, s.deactivate(m_index));
  }
  void activate() {
    SensorUtils s;
    answer(m_response, s.activate(m_index));
  }
  void selfTest() {
    SensorUtils s;
    // The self test reports success as 0, whereas activate and deactivate return true for it.
    answer(m_response, s.runSelfTest(m_selfTestId, m_dataKind) == 0);
  }
  // A failed read answers with the driver error and no reading. Otherwise the derived class turns
  // the floats into its own wire format through send.
  void read() {
    SensorUtils s;
    float v[3] = {0, 0, 0};
    int count = 0;
    if (!s.read(m_index, v, &count)) {
      answer(m_response, false);
      return;
    }
    send(v);
  }

 protected:
  // Called after a successful read, with three elements whatever the sensor; a sensor with a
  // single value uses the first.
  virtual void send(const float v[3]) = 0;
  HandlerData* m_data;
  CommandResponse* m_response;

 private:
  int m_index;
  int m_selfTestId;
  int m_dataKind;
};

class AccelDriver : public SensorDriver {
 public:
  AccelDriver(HandlerData* d, CommandResponse* r)
      : SensorDriver(d, r, kSensorAccelerometer, kSelfTestAccelerometer, 0) {}

 protected:
  void send(const float v[3]) override {
    // Three 16-bit values, 6 bytes in all, converted by accelMilliG.
    for (int i = 0; i < 3; ++i) m_response->writeU16(accelMilliG(v[i]));
  }
};

class AlsDriver : public SensorDriver {
 public:
  AlsDriver(HandlerData* d, CommandResponse* r)
      : SensorDriver(d, r, kSensorLight, kSelfTestLightProximity, 1) {}

 protected:
  // Keeps the low 16 bits, so a toUnsigned result of 70000 would go out as 4464.
  void send(const float v[3]) override { m_response->writeU16(static_cast<uint16_t>(toUnsigned(v[0]))); }
};

class ECompassDriver : public SensorDriver {
 public:
  ECompassDriver(HandlerData* d, CommandResponse* r)
      : SensorDriver(d, r, kSensorMagnetic, kSelfTestCompass, 0) {}

 protected:
  void send(const float v[3]) override {
    // Fractions are dropped and the sign is kept in two's complement: an integer of -3 goes out as
    // fffffffd. The three axes take 12 bytes.
    for (int i = 0; i < 3; ++i) m_response->writeU32(static_cast<uint32_t>(truncToInt32(v[i])));
    m_response->setStatus(BRDT_STATUS_SUCCESS);
  }
};

class GyroDriver : public SensorDriver {
 public:
  GyroDriver(HandlerData* d, CommandResponse* r)
      : SensorDriver(d, r, kSensorGyroscope, kSelfTestGyroscope, 0) {}

 protected:
  void send(const float v[3]) override {
    // Half the width of the compass values: the low 16 bits of the truncated integer, so -5
    // becomes fffb.
    for (int i = 0; i < 3; ++i)
      m_response->writeU16(static_cast<uint16_t>(static_cast<uint32_t>(truncToInt32(v[i]))));
  }
};

// Handler of one of the four simple sensors: Data is its parameter class,
// Driver its driver; action 4 answers nothingStatus.
template <typename Data, typename Driver, uint8_t nothingStatus>
class SimpleSensorHandler : public ActionHandler {
 public:
  SimpleSensorHandler(const char* className) : ActionHandler("", ""), m_className(className) {}

 protected:
  // The action is unsigned, so the upper bound is enough.
  bool acceptsAction(uint8_t a) const override { return a <= kNothing; }
  bool createData(uint8_t, HandlerData** data, const char** className) override {
    *data = new (std::nothrow) Data(m_request);
    *className = m_className;
    return true;
  }
  // The driver lives for one request and writes straight into the response. As acceptsAction stops
  // at 4, the default branch is reached by kNothing alone.
  void execute() override {
    Driver driver(m_data, m_response);
    switch (m_action) {
      case kDeactivate: driver.deactivate(); break;
      case kActivate: driver.activate(); break;
      case kRead: driver.read(); break;
      case kSelfTest: driver.selfTest(); break;
      default: m_response->setStatusAndText(nothingStatus, ""); break;
    }
  }

 private:
  const char* m_className;
};

class AccelHandler : public SimpleSensorHandler<AccelData, AccelDriver, BRDT_STATUS_SUCCESS> {
 public:
  AccelHandler() : SimpleSensorHandler("AccelData") {}
};
// Action 4 answers a driver error here, while the other three sensors built on the template answer
// success.
class GyroHandler : public SimpleSensorHandler<GyroData, GyroDriver, BRDT_STATUS_DRIVER_ERROR> {
 public:
  GyroHandler() : SimpleSensorHandler("GyroData") {}
};
class AlsHandler : public SimpleSensorHandler<AlsData, AlsDriver, BRDT_STATUS_SUCCESS> {
 public:
  AlsHandler() : SimpleSensorHandler("AlsData") {}
};
class ECompassHandler : public SimpleSensorHandler<ECompassData, ECompassDriver, BRDT_STATUS_SUCCESS> {
 public:
  ECompassHandler() : SimpleSensorHandler("ECompassData") {}
};

// Proximity: the simple actions plus the chip's calibration registers.
enum ProxAction : uint8_t {
  kProxOffset = 5,
  kProxLowThreshold = 6,
  kProxHighThreshold = 7,
  kProxThresholds = 8,
  // The digit in these names is the test kind passed to selfTest, not the action: action 9 runs
  // kind 4 and action 11 runs kind 1. Kind 2 has no action of its own and runs as part of
  // offset().
  kProxTest4 = 9,
  kProxTest5 = 10,
  kProxTest1 = 11,
  kProxTest3 = 12,
};

const uint8_t kRegOffset = 109;
const uint8_t kRegLowThreshold = 110;
const uint8_t kRegHighThreshold = 111;
// The two ranges meet without overlapping, 0 to 300 and 301 to 2047, so an average can't be valid
// for both thresholds.
const uint16_t kLowThresholdMax = 300;
const uint16_t kHighThresholdMin = 301;
const uint16_t kHighThresholdMax = 2047;
const int kRawReadings = 10;

// Unlike SensorDriver, the methods return success as a bool and leave the status to ProxHandler.
// They write their values after the last step that can fail, so a failure leaves no partial
// reading.
class ProxDriver {
 public:
  ProxDriver(HandlerData* data, CommandResponse* response) : m_data(data), m_response(response) {}

  bool deactivate() { return SensorUtils().deactivate(kSensorProximity); }
  bool activate() { return SensorUtils().activate(kSensorProximity); }
  bool read() {
    SensorUtils s;
    float v[3] = {0, 0, 0};
    int count = 0;
    if (!s.read(kSensorProximity, v, &count)) return false;
    m_response->writeU32(toUnsigned(v[0]));
    return true;
  }
  bool selfTest(int testKind) {
    return SensorUtils().runSelfTest(kSelfTestLightProximity, 0, testKind) == 0;
  }
  bool offset() {
    uint16_t value = 0;
    // The self test runs first, and the register is read only if it passed.
    if (!selfTest(2) || !readRegister(kRegOffset, &value)) return false;
    m_response->writeU16(value);
    return true;
  }
  bool thresholds() {
    uint16_t low = 0, high = 0;
    // Both registers are read before anything is written, so a failure of the second does not send
    // half an answer.
    if (!readRegister(kRegLowThreshold, &low) || !readRegister(kRegHighThreshold, &high))
      return false;
    m_response->writeU16(low);
    m_response->writeU16(high);
    return true;
  }
  // Averages ten raw readings; writes the average to the threshold
  // register when it lies in the threshold's range.
  bool calibrate(bool high) {
    // A 32-bit sum: readings above 3,276 would wrap a 16-bit one.
    int32_t sum = 0;
    for (int i = 0; i < kRawReadings; ++i)
      sum += Java_com_qualcomm_sensors_sensortest_SensorTest_getNativeRawData(nullptr, nullptr);
    // Integer division drops the remainder: a sum of 3009 gives 300, which still counts as a low
    // threshold.
    int32_t mean = sum / kRawReadings;
    // Clamped before narrowing, because a plain cast would turn a mean of -1 into 65535.
    uint16_t average = static_cast<uint16_t>(mean < 0 ? 0 : mean > 0xFFFF ? 0xFFFF : mean);
    bool inRange = high ? average >= kHighThresholdMin && average <= kHighThresholdMax
                        : average <= kLowThresholdMax;
    // An average out of range is not an error: the register is left alone and the reply says so in
    // its second byte. A failed write ends the action before any reply bytes.
    if (inRange && !writeRegister(high ? kRegHighThreshold : kRegLowThreshold, average)) return false;
    // Four bytes: which threshold, whether it was in range, and the average. A high calibration
    // averaging 450 sends 01 01 01c2.
    m_response->writeU8(high ? 1 : 0);
    m_response->writeU8(inRange ? 1 : 0);
    m_response->writeU16(average);
    return true;
  }

 private:
  // Once opened, the registers are closed even if the read failed, and a failed close counts as a
  // failure too. *value is assigned after a failed read as well, so callers must go by the return
  // value.
  static bool readRegister(uint8_t reg, uint16_t* value) {
    if (sensor_reg_open() != 0) {
      sl::out::printf("\nError in sensor_reg_open()");
      return false;
    }
    uint8_t buffer[2] = {0, 0};
    bool ok = sensor_reg_read(reg, buffer, sizeof buffer) == 0;
    if (sensor_reg_close() != 0) {
      sl::out::printf("\nError in sensor_reg_close()");
      ok = false;
    }
    *value = static_cast<uint16_t>(buffer[0] + 256 * buffer[1]);
    return ok;
  }
  static bool writeRegister(uint8_t reg, uint16_t average) {
    if (sensor_reg_open() != 0) {
      sl::out::printf("\nError in sensor_reg_open()");
      return false;
    }
    // A 4-byte signed value in the phone's byte order.
    int32_t v = average;
    // Lowest byte first: 300 is written as 2c 01 00 00. readRegister takes the first two bytes in
    // the same order and gets 300 back.
    uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                        static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    bool ok = true;
    if (sensor_reg_write(reg, bytes, sizeof bytes) != 0) {
      sl::out::printf("\nError in sensor_reg_write()");
      // Remembers the failure instead of returning, so that the close below still runs.
      ok = false;
    }
    if (sensor_reg_close() != 0) {
      sl::out::printf("\nError in sensor_reg_close()");
      ok = false;
    }
    return ok;
  }

  HandlerData* m_data;
  CommandResponse* m_response;
};

class ProxHandler : public ActionHandler {
 public:
  ProxHandler() : ActionHandler("", "") {}

 protected:
  bool acceptsAction(uint8_t a) const override { return a <= kProxTest3; }
  bool createData(uint8_t, HandlerData** data, const char** className) override {
    *data = new (std::nothrow) ProxData(m_request);
    *className = "ProxData";
    return true;
  }
  void execute() override {
    ProxDriver d(m_data, m_response);
    bool ok = false;
    switch (m_action) {
      case kDeactivate: ok = d.deactivate(); break;
      case kActivate: ok = d.activate(); break;
      case kRead: ok = d.read(); break;
      case kSelfTest: ok = d.selfTest(0); break;
      // Action 4 counts as a failure for proximity and answers the driver error.
      case kNothing: ok = false; break;
      case kProxOffset: ok = d.offset(); break;
      case kProxLowThreshold: ok = d.calibrate(false); break;
      case kProxHighThreshold: ok = d.calibrate(true); break;
      case kProxThresholds: ok = d.thresholds(); break;
      case kProxTest4: ok = d.selfTest(4); break;
      case kProxTest5: ok = d.selfTest(5); break;
      // Kinds 1 and 3 answer success whatever the test returns, whereas 0, 4 and 5 pass its result
      // on.
      case kProxTest1: d.selfTest(1); ok = true; break;
      case kProxTest3: d.selfTest(3); ok = true; break;
    }
    // The one place where the status is set for proximity, after the driver has written its
    // values.
    answer(m_response, ok);
  }
};

}  // namespace

BRDT_REGISTER_HANDLER(0x07, AccelHandler);
BRDT_REGISTER_HANDLER(0x08, GyroHandler);
BRDT_REGISTER_HANDLER(0x09, AlsHandler);
BRDT_REGISTER_HANDLER(0x10, ProxHandler);
BRDT_REGISTER_HANDLER(0x11, ECompassHandler);
