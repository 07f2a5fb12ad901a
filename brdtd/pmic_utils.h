// Board power calls on the test driver: charger, coin cell, power-down and
// the raw PMIC calls.
#ifndef BRDTD_PMIC_UTILS_H
#define BRDTD_PMIC_UTILS_H

#include <cstddef>
#include <cstdint>

#include "protocol.h"
#include "test_driver.h"

class ChargerUtils {
 public:
  // Charger control with 0, 1 or 2.
  static int enable(uint8_t value, CommandResponse* response);
};

class PMICUtils {
 public:
  static int coinCell(uint8_t action, const uint32_t words[3], CommandResponse* response);
  static int powerDown(CommandResponse* response);
  // The raw PMIC call of a regulator action (9, 17, 19) with its buffer;
  // a failure answers status 19.
  static int ioctlCall(uint8_t action, void* buffer, size_t size, CommandResponse* response);
  // One ADC read: the selector in, the record's values out.
  static int readAdc(brdt_driver::AdcRecord* record);
};

#endif
