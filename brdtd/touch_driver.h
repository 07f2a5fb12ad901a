// The maXTouch touch controller, spoken to directly over I2C while the
// kernel's touch driver leaves its interrupt alone; touch positions come
// from the kernel's input events.
#ifndef BRDTD_TOUCH_DRIVER_H
#define BRDTD_TOUCH_DRIVER_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "protocol.h"

// The result record of one touch request.
struct TouchRecord {
  static const int MAX_SAMPLES = 4000;
  uint8_t status;
  uint8_t positionType;
  uint16_t x;
  uint16_t y;
  uint16_t dataLength;  // sensitivity data, in bytes
  uint16_t samples[MAX_SAMPLES];
};

class TouchDriver {
 public:
  static const char* const ATMEL_FOLDER;   // "/sys/bus/i2c/drivers/atmel_mxt_ts"
  static const char* const QTOUCH_FOLDER;  // "/sys/bus/i2c/drivers/qtouch-obp-ts"
  static const uint8_t FAMILY_MXT1386_1716 = 0xA0;
  static const int MAX_CHANNELS = 2000;
  static const int MAX_READ_BYTES = 4000;

  // Position results.
  enum { RESULT_OK = 0, RESULT_ERROR = 2, RESULT_NOT_TOUCHED = 4, RESULT_NO_DRIVER = 8 };

  // True when a controller was found (looked for once per process).
  static bool discovered();

  // The touch position into record->x, y (raw, or in screen pixels when
  // pixels is set); a result above.
  static int getPosition(TouchRecord* record, bool pixels);

  // The reference data into the record. Refusals of the channel or byte
  // count set status 160 and a text in the response; other failures leave
  // the record's data length 0.
  static void readSensitivity(TouchRecord* record, CommandResponse* response);

  // Self-test mode on or off; false when a step failed.
  static bool setSelfTestMode(bool on);
  static bool selfTestMode();
  // The pin-fault test command of the controller's family.
  static uint8_t pinFaultCommand();
  // Size of the self-test object (0 when unknown).
  static int selfTestObjectSize();
  enum SelfTestOutcome { SELF_TEST_PASSED, SELF_TEST_FAILED, SELF_TEST_ERROR };
  // Runs a test command; limits (high, low) go with the signal-limit and
  // all-tests commands.
  static SelfTestOutcome runSelfTest(uint8_t command,
                                     const std::vector<std::pair<uint16_t, uint16_t>>& limits);

  // Joins a text to the process-wide driver error text.
  static void appendDriverError(const char* text);
  static std::string driverError();

  // The interrupt control file of the controller at bus and address in
  // its driver's folder.
  static std::string irqEnablePath(const char* folder, int bus, uint16_t address);

  // Tests: forgets the controller, its tables, the input device and the mode.
  static void reset();
};

#endif
