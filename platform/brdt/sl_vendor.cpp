// Scripted answers of the vendor sensor libraries.
#include "brdt/sl_vendor.h"

#include <map>
#include <mutex>

namespace {

// The two answer lists must never be empty, because take() reads their front element. That is why
// they start with a single 0.
struct State {
  std::mutex mutex;
  std::vector<int32_t> results{0};
  std::vector<int32_t> raw{0};
  std::vector<sl::vendor::SelfTestCall> selfTests;
  int rawCalls = 0;
  std::map<uint8_t, uint16_t> registers;
  std::vector<sl::vendor::RegisterWrite> writes;
  bool fail[4] = {false, false, false, false};
  int opens = 0;
};

State& state() {
  static State* s = new State;
  return *s;
}

// The last element is kept and repeats: {5, 7} answers 5, 7, 7 and so on. The caller must hold the
// mutex.
int32_t take(std::vector<int32_t>& q) {
  int32_t v = q.front();
  if (q.size() > 1) q.erase(q.begin());
  return v;
}

}  // namespace

extern "C" int32_t Java_com_qualcomm_sensors_sensortest_SensorTest_runNativeSensorTest__III(
    void* env, void* cls, int32_t sensorId, int32_t dataKind, int32_t testKind) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  // The first field notes whether the caller passed a non-null env or cls; the pointers themselves
  // are not kept.
  s.selfTests.push_back({env != nullptr || cls != nullptr, sensorId, dataKind, testKind});
  return take(s.results);
}

extern "C" int32_t Java_com_qualcomm_sensors_sensortest_SensorTest_getNativeRawData(void*, void*) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  ++s.rawCalls;
  return take(s.raw);
}

extern "C" int sensor_reg_open(void) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.fail[sl::vendor::RegOpen]) return -1;
  ++s.opens;
  return 0;
}

// Delivers the low byte first, so 0x1234 arrives as 0x34, 0x12, and fills the rest of the buffer
// with zeros. A register never written reads as 0.
extern "C" int sensor_reg_read(uint8_t reg, uint8_t* buffer, int length) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.fail[sl::vendor::RegRead] || !buffer || length < 2) return -1;
  uint16_t v = s.registers[reg];
  buffer[0] = static_cast<uint8_t>(v & 0xFF);
  buffer[1] = static_cast<uint8_t>(v >> 8);
  for (int i = 2; i < length; ++i) buffer[i] = 0;
  return 0;
}

// The full payload is listed in registerWrites(), while a refused call leaves neither a record nor
// a changed register. A one-byte write clears the high byte: {0x34} stores 0x0034.
extern "C" int sensor_reg_write(uint8_t reg, const uint8_t* data, int length) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.fail[sl::vendor::RegWrite] || !data || length < 1) return -1;
  s.writes.push_back({reg, std::vector<uint8_t>(data, data + length)});
  // The register keeps its two low bytes.
  s.registers[reg] = static_cast<uint16_t>(data[0] | (length > 1 ? data[1] << 8 : 0));
  return 0;
}

extern "C" int sensor_reg_close(void) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  // A failed close leaves the count as it was, so the registers still appear open.
  if (s.fail[sl::vendor::RegClose]) return -1;
  --s.opens;
  return 0;
}

namespace sl {
namespace vendor {

void setSelfTestResults(std::vector<int32_t> results) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  // An empty script becomes a single 0 to keep the list usable by take().
  s.results = results.empty() ? std::vector<int32_t>{0} : std::move(results);
}

void setRawData(std::vector<int32_t> readings) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.raw = readings.empty() ? std::vector<int32_t>{0} : std::move(readings);
}

void setRegister(uint8_t reg, uint16_t value) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.registers[reg] = value;
}

// The step is used directly as an index into the four flags. A failure lasts until it is switched
// off or reset() is called.
void failRegisterStep(RegisterStep step, bool fail) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.fail[step] = fail;
}

void reset() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.results = {0};
  s.raw = {0};
  s.selfTests.clear();
  s.rawCalls = 0;
  s.registers.clear();
  s.writes.clear();
  for (bool& f : s.fail) f = false;
  s.opens = 0;
}

std::vector<SelfTestCall> selfTests() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.selfTests;
}

int rawDataCalls() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.rawCalls;
}

uint16_t registerValue(uint8_t reg) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.registers[reg];
}

std::vector<RegisterWrite> registerWrites() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.writes;
}

// Successful opens minus successful closes, so 0 means they balance.
int registerOpens() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.opens;
}

}  // namespace vendor
}  // namespace sl
