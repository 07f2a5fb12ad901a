// The sensor opcodes through the daemon's socket, over the fake sensors
// module and the scripted vendor libraries.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "brdt/fake_sensors.h"
#include "brdt/sl_out.h"
#include "brdt/sl_vendor.h"
#include "brdtd_testutil.h"
#include "sensor_utils.h"

using namespace brdt_test;
using brdt::FakeSensors;
using Call = FakeSensors::Call;

namespace {

// gtest builds a new fixture for each test, so daemon and sensors exist before SetUp() runs and
// are destroyed after TearDown(). The vendor library's scripted state is reset on both sides, so
// no test inherits self-test results, raw readings or registers from the one before.
class SensorTest : public testing::Test {
 protected:
  void SetUp() override {
    sl::vendor::reset();
    sl::out::startRecording();
  }
  void TearDown() override {
    sl::out::stopRecording();
    sl::vendor::reset();
  }
  // The body is written as hex text. Its first byte is the action, such as "02" for a read, "01"
  // to switch on and "00" to switch off.
  Reply send(uint16_t opcode, const std::string& body) { return daemon.send(opcode, unhex(body)); }

  TestDaemon daemon;
  FakeSensors sensors;
};

TEST(SensorConversion, AccelerometerChainAndTruncation) {
  struct Case {
    float in;
    uint16_t out;
  } cases[] = {
      {9.81f, 1000},   {-9.81f, 0xFC18}, {0.0f, 0},        {4.905f, 500},
      {0.00981f, 0},  // 9.8099997 milli-g before the division: truncated to 0
      {0.0099f, 1},    {-0.0098f, 0},    {98.1f, 10000},   {-19.62f, static_cast<uint16_t>(-2000)},
      {642.0f, 0xFFFF & 65443},  // 65,443 milli-g: beyond 16 bits only above 642.9 m/s2
  };
  // A negative result comes back in two's complement: -9.81 m/s2 is -1000 milli-g, which is 0xFC18
  // in 16 bits.
  for (const Case& c : cases) EXPECT_EQ(c.out, accelMilliG(c.in)) << c.in;
  // Past 16 bits only the low bits remain.
  EXPECT_EQ(static_cast<uint16_t>(70000 & 0xFFFF), accelMilliG(686.7f));
  // The limits and NaN are pinned because a plain cast of such values is undefined in C++. -3.9
  // gives -3 and not -4, since the fraction is dropped toward zero.
  EXPECT_EQ(INT32_MAX, truncToInt32(1e20));
  EXPECT_EQ(INT32_MIN, truncToInt32(-1e20));
  EXPECT_EQ(0, truncToInt32(NAN));
  EXPECT_EQ(-3, truncToInt32(-3.9));
  // Negative input becomes 0 instead of wrapping to a large unsigned number.
  EXPECT_EQ(0u, toUnsigned(-5.0f));
  EXPECT_EQ(70000u, toUnsigned(70000.7f));
}

TEST_F(SensorTest, AccelerometerReadSendsMilliGAndCyclesTheSensor) {
  // The light event comes first on purpose: the read must pick the event by its type, not take the
  // first one.
  sensors.queuePoll({{SENSOR_TYPE_LIGHT, {3, 3, 3}}, {SENSOR_TYPE_ACCELEROMETER, {9.81f, 0, -9.81f}}});
  Reply r = send(0x07, "02");
  // Status 0 comes first, the third byte counts six data bytes, and the header ends with the
  // opcode 0007. The data is x, y and z in 16 bits each, high byte first: 03e8 is 1000, 0000 is 0
  // and fc18 is -1000. The literal is split one digit into the data.
  EXPECT_EQ("00000600010000070" "3e80000fc18", hex(r.raw));
  const int h = sensors.handleOf(SENSOR_TYPE_ACCELEROMETER);
  // The whole conversation with the module, in order. Switching off looks the sensor up again but
  // reuses the open device, hence a single Open. The final Close comes from the destructor of
  // SensorUtils.
  std::vector<Call> expected = {
      {Call::Open, 0, 0},           {Call::Activate, h, 1},       {Call::SetDelay, h, 200000000},
      {Call::SetDelay, h, 100000000}, {Call::Poll, 0, 10},        {Call::Activate, h, 0},
      {Call::SetDelay, h, 100000000}, {Call::Close, 0, 0}};
  EXPECT_EQ(expected, sensors.calls());
  EXPECT_EQ(0, sensors.openDevices());
  const std::string out = sl::out::recorded();
  EXPECT_NE(std::string::npos, out.find("\n5 sensors found:\n"));
  // The count covers every event of the poll, the light one included, and the 0 is the daemon's
  // own sensor index, not the handle.
  EXPECT_NE(std::string::npos, out.find("\nEvents count for sensor 0  = 2"));
  EXPECT_NE(std::string::npos, out.find("\nGot event for Accelerometer"));
}

// The same truncated values are sent in different widths: light and gyroscope in 16 bits, magnetic
// field and proximity in 32. So 70000 arrives as 1170 from light but as 00011170 from the magnetic
// field, and a gyroscope value of 65537 arrives as 1.
TEST_F(SensorTest, ReadsOfEachSensorInItsOwnFormat) {
  struct Case {
    uint16_t opcode;
    int type;
    float values[3];
    const char* data;
  } cases[] = {
      {0x09, SENSOR_TYPE_LIGHT, {70000.9f, 1, 1}, "1170"},             // low 16 bits of 70,000
      {0x11, SENSOR_TYPE_MAGNETIC_FIELD, {-1.5f, 40.9f, 70000.f}, "ffffffff" "00000028" "00011170"},
      {0x08, SENSOR_TYPE_GYROSCOPE, {-1.9f, 2.9f, 65537.f}, "ffff" "0002" "0001"},
      {0x10, SENSOR_TYPE_PROXIMITY, {5.5f, 0, 0}, "00000005"},
  };
  for (const Case& c : cases) {
    sensors.queuePoll({{c.type, {c.values[0], c.values[1], c.values[2]}}});
    Reply r = send(c.opcode, "02");
    EXPECT_EQ(0, r.status) << c.opcode;
    EXPECT_EQ(1, r.flag) << c.opcode;
    EXPECT_EQ(c.data, hex(r.data)) << c.opcode;
  }
}

TEST_F(SensorTest, FailuresAnswerStatus18WithoutText) {
  // Only other sensors' events, an empty poll, a failed poll.
  sensors.queuePoll({{SENSOR_TYPE_GYROSCOPE, {1, 1, 1}}, {SENSOR_TYPE_LIGHT, {1, 1, 1}}});
  EXPECT_EQ("1200000000000007", hex(send(0x07, "02").raw));
  // The one queued poll was used up by the read before, so this one gets no events.
  EXPECT_EQ("1200000000000009", hex(send(0x09, "02").raw));
  sensors.queuePollError(EIO);
  EXPECT_EQ("1200000000000011", hex(send(0x11, "02").raw));
  // The failed read still switched the sensor off again.
  EXPECT_EQ(Call::Activate, sensors.calls()[sensors.calls().size() - 3].kind);
  // The last three calls are the switch-off, its delay and the close, so the third from the end
  // must be Activate with value 0.
  EXPECT_EQ(0, sensors.calls()[sensors.calls().size() - 3].value);

  // A sensor missing from the list, or beyond the count the module reports.
  sensors.setSensors({{1, SENSOR_TYPE_ACCELEROMETER}, {2, SENSOR_TYPE_GYROSCOPE}});
  // The gyroscope is in the list but second, so a count of 1 hides it. Light is not listed at all.
  // Only the accelerometer, at position 0, can still be found.
  sensors.setReportedCount(1);
  EXPECT_EQ(18, send(0x08, "01").status);
  EXPECT_EQ(18, send(0x09, "00").status);
  EXPECT_EQ(0, send(0x07, "01").status);

  // The device cannot be opened.
  sensors.failOpen(EACCES);
  EXPECT_EQ("1200000000000007", hex(send(0x07, "01").raw));
  EXPECT_NE(std::string::npos, sl::out::recorded().find("sensors_open() failed (Permission denied)\n"));
  EXPECT_EQ(0, sensors.openDevices());
}

// Uses no fixture, because SensorTest would provide the fake module whose absence is tested here.
// Recording is therefore started and stopped by hand.
TEST(SensorModule, MissingModuleAnswersStatus18) {
  sl::out::startRecording();
  TestDaemon daemon;
  EXPECT_EQ("1200000000000008", hex(daemon.send(0x08, unhex("00")).raw));
  EXPECT_NE(std::string::npos, sl::out::recorded().find("hw_get_module() failed (No such file or directory)\n"));
  sl::out::stopRecording();
}

// The table gives the test library's sensor id and data kind for each opcode. Light is id 40 with
// data kind 1; proximity shares the id and passes 0. Action 4 succeeds for all but the gyroscope,
// which answers 18.
TEST_F(SensorTest, ActivationSelfTestsAndActionFour) {
  struct Case {
    uint16_t opcode;
    int32_t id;
    int32_t kind;
    uint8_t action4;
  } cases[] = {{0x07, 0, 0, 0}, {0x09, 40, 1, 0}, {0x11, 20, 0, 0}, {0x08, 10, 0, 18}};
  for (const Case& c : cases) {
    sl::vendor::reset();
    // Only the result 0 counts as passed; a positive and a negative result both have to give
    // status 18.
    sl::vendor::setSelfTestResults({0, 5, -1});
    EXPECT_EQ(0, send(c.opcode, "03").status) << c.opcode;
    EXPECT_EQ(18, send(c.opcode, "03").status) << c.opcode;
    EXPECT_EQ(18, send(c.opcode, "03").status) << c.opcode;
    std::vector<sl::vendor::SelfTestCall> want(3, {false, c.id, c.kind, 0});
    EXPECT_EQ(want, sl::vendor::selfTests()) << c.opcode;
    EXPECT_EQ(c.action4, send(c.opcode, "04ffff").status) << c.opcode;
    EXPECT_EQ(0, send(c.opcode, "01").status) << c.opcode;
    EXPECT_EQ(0, send(c.opcode, "00").status) << c.opcode;
    EXPECT_EQ(2, send(c.opcode, "05").status) << c.opcode;
    EXPECT_EQ("0800000000000007", hex(send(0x07, "").raw));
  }
  const int h = sensors.handleOf(SENSOR_TYPE_GYROSCOPE);
  auto calls = sensors.calls();
  // Guards the iterator arithmetic below, which would be undefined with fewer than nine calls.
  ASSERT_GE(calls.size(), 9u);
  // The gyroscope's activation, then its deactivation, each on its own device.
  std::vector<Call> tail(calls.end() - 9, calls.end());
  // Five calls switch on and four switch off. The gyroscope is the last case, so they end the log.
  // The first Close follows no Activate with 0: closing the device after an activation leaves the
  // sensor switched on.
  std::vector<Call> expected = {
      {Call::Open, 0, 0},      {Call::Activate, h, 1},         {Call::SetDelay, h, 200000000},
      {Call::SetDelay, h, 100000000}, {Call::Close, 0, 0},     {Call::Open, 0, 0},
      {Call::Activate, h, 0},  {Call::SetDelay, h, 100000000}, {Call::Close, 0, 0}};
  EXPECT_EQ(expected, tail);
}

// Action 06 accepts an average up to 300 and writes register 110; action 07 accepts 301 to 2047
// and writes 111. The reply holds 00 or 01 for the action, 01 if accepted, then the average in 16
// bits. A rejected average still has status 0 but writes nothing.
TEST_F(SensorTest, ProximityThresholdCalibration) {
  struct Case {
    std::vector<int32_t> raw;
    const char* action;
    const char* data;
    int reg;  // written register, 0 for none
  } cases[] = {
      {{300}, "06", "0001012c", 110},
      {{300}, "07", "0100012c", 0},
      {{301}, "06", "0000012d", 0},
      {{301}, "07", "0101012d", 111},
      {{2047}, "07", "010107ff", 111},
      {{2048}, "07", "01000800", 0},
      {{2048}, "06", "00000800", 0},
      {{0}, "06", "00010000", 110},
      {{295, 305}, "06", "0001012c", 110},  // (5 x 295 + 5 x 305) / 10 -- last repeats
      // Readings that would wrap a 16-bit sum average to the right value.
      {{4000}, "06", "00000fa0", 0},
      {{70000}, "07", "0100ffff", 0},       // clamped to 16 bits
      {{-50}, "06", "00010000", 110},
  };
  for (const Case& c : cases) {
    sl::vendor::reset();
    if (c.raw.size() == 2) {
      std::vector<int32_t> raw;
      // Spells out all ten readings, five of each value, so that the average of 295 and 305 is
      // exactly 300.
      for (int i = 0; i < 10; ++i) raw.push_back(c.raw[i % 2]);
      sl::vendor::setRawData(raw);
    } else {
      sl::vendor::setRawData(c.raw);
    }
    Reply r = send(0x10, c.action);
    EXPECT_EQ(0, r.status) << c.raw[0] << " " << c.action;
    EXPECT_EQ(c.data, hex(r.data)) << c.raw[0] << " " << c.action;
    EXPECT_EQ(10, sl::vendor::rawDataCalls());
    auto writes = sl::vendor::registerWrites();
    if (c.reg) {
      ASSERT_EQ(1u, writes.size()) << c.raw[0];
      EXPECT_EQ(c.reg, writes[0].reg);
      // Skips the action and result bytes, four hex digits, to get the average from the expected
      // reply.
      uint16_t avg = static_cast<uint16_t>(std::stoul(std::string(c.data).substr(4), nullptr, 16));
      // The register takes four bytes, low byte first, unlike the reply: 300 is 012c on the wire
      // and 2c 01 00 00 in the register.
      EXPECT_EQ((std::vector<uint8_t>{static_cast<uint8_t>(avg), static_cast<uint8_t>(avg >> 8), 0, 0}),
                writes[0].bytes);
    } else {
      EXPECT_TRUE(writes.empty()) << c.raw[0] << " " << c.action;
    }
    // Has to be 0 after cases that wrote a register as well as after those that did not.
    EXPECT_EQ(0, sl::vendor::registerOpens());
  }
}

TEST_F(SensorTest, ProximityRegistersAndSelfTests) {
  sl::vendor::setRegister(109, 0x0123);
  sl::vendor::setRegister(110, 0x012c);
  sl::vendor::setRegister(111, 0x07ff);
  EXPECT_EQ("0000020001000010" "0123", hex(send(0x10, "05").raw));
  // Action 08 returns both thresholds in one reply, register 110 before 111.
  EXPECT_EQ("0000040001000010" "012c07ff", hex(send(0x10, "08").raw));

  // Actions and the test kind each passes; results 0 then 1.
  struct Case {
    const char* action;
    int32_t kind;
    uint8_t passed, failed;
  } cases[] = {{"03", 0, 0, 18}, {"09", 4, 0, 18}, {"0a", 5, 0, 18},
               {"0b", 1, 0, 0},  {"0c", 3, 0, 0},  {"05", 2, 0, 18}};
  for (const Case& c : cases) {
    sl::vendor::reset();
    sl::vendor::setSelfTestResults({0, 1});
    EXPECT_EQ(c.passed, send(0x10, c.action).status) << c.action;
    EXPECT_EQ(c.failed, send(0x10, c.action).status) << c.action;
    // Here the data kind stays 0 and the action selects the test kind, the last field. Actions 0b
    // and 0c answer status 0 even when the test returns 1.
    std::vector<sl::vendor::SelfTestCall> want(2, {false, 40, 0, c.kind});
    EXPECT_EQ(want, sl::vendor::selfTests()) << c.action;
  }
  EXPECT_EQ("1200000000000010", hex(send(0x10, "04").raw));
  EXPECT_EQ(2, send(0x10, "0d").status);
  EXPECT_EQ(0, send(0x10, "01").status);
  EXPECT_EQ(0, send(0x10, "00").status);

  // Every register library failure fails the action, with its line.
  struct Fail {
    sl::vendor::RegisterStep step;
    const char* action;
    const char* line;
  } fails[] = {{sl::vendor::RegOpen, "08", "\nError in sensor_reg_open()"},
               {sl::vendor::RegRead, "05", ""},
               {sl::vendor::RegClose, "08", "\nError in sensor_reg_close()"},
               {sl::vendor::RegWrite, "06", "\nError in sensor_reg_write()"},
               {sl::vendor::RegOpen, "07", "\nError in sensor_reg_open()"}};
  for (const Fail& f : fails) {
    sl::vendor::reset();
    // The average must be one the action accepts, 500 for 07 and 100 for 06; otherwise no register
    // would be written and the scripted failure would not be reached.
    sl::vendor::setRawData({f.action[1] == '7' ? 500 : 100});
    sl::vendor::failRegisterStep(f.step, true);
    // Without this, a line logged by an earlier case could satisfy the search below.
    sl::out::clearRecorded();
    EXPECT_EQ("1200000000000010", hex(send(0x10, f.action).raw)) << f.action;
    EXPECT_NE(std::string::npos, sl::out::recorded().find(f.line)) << f.action;
  }
}

}  // namespace
