// Calls on the phone's factory test kernel driver. Each call opens the node,
// issues its ioctl(s) and closes the node again; a negative result prints
// "\nioctl failed, errno = %d (%s)" and, when a response is given, sets the
// failure status with that text.
#ifndef BRDTD_TEST_DRIVER_H
#define BRDTD_TEST_DRIVER_H

#include <cstddef>
#include <cstdint>

#include "protocol.h"

namespace brdt_driver {

extern const char* const NODE;  // "/dev/brdt_driver"

// Request numbers (type 0x0a).
const unsigned long GPIO_REQUEST = 0x40040A01;
const unsigned long GPIO_FREE = 0x40040A02;
const unsigned long GPIO_GET = 0xC0040A03;
const unsigned long GPIO_SET = 0x40010A04;
const unsigned long REGULATOR_SET = 0x40040A05;
const unsigned long REGULATOR_GET = 0xC0040A06;
const unsigned long CHARGER_CONTROL = 0x40010A07;
const unsigned long POWER_DOWN = 0x40010A08;
const unsigned long ADC_READ = 0xC0040A0A;
const unsigned long PMIC_ACTION_19 = 0x40040A0B;
const unsigned long PMIC_CONFIGURE_GPIO = 0x40040A0D;
const unsigned long COIN_CELL = 0x40040A0F;
const unsigned long PMIC_ACTION_9 = 0x40040A10;
const unsigned long TORCH = 0x40040A11;
const unsigned long MHL_REGISTER = 0xC0040A12;
const unsigned long EMMC_EXT_CSD = 0xC0040A15;

// The regulator record of the set and get calls.
struct RegulatorArg {
  char name[16];
  uint32_t operation;  // 0 enable, 1 disable, 2 set voltage, 3 get voltage, 4 set mode, 5 get mode
  int32_t value;
};

// The ADC record: selector in, the four values out.
struct AdcRecord {
  uint8_t selector;
  uint8_t unused[7];
  uint32_t channel;      // offset 8
  uint32_t adcCode;      // offset 12
  int64_t measurement;   // offset 16
  int64_t physical;      // offset 24
};

// Prints the failed call's errno text and, with a response, sets the
// status with that text.
void reportIoctlFailure(CommandResponse* response, uint8_t failStatus = BRDT_STATUS_DRIVER_ERROR);

// One call: open, ioctl (argSize bytes at arg; 0 = a plain value), close.
// With a response, a failure sets failStatus and the ioctl text.
int call(unsigned long request, void* arg, size_t argSize, CommandResponse* response = nullptr,
         uint8_t failStatus = BRDT_STATUS_DRIVER_ERROR);

// The calls of the GPIO lines; request and free report a node that cannot
// be opened.
int requestGpio(uint8_t gpio);
int freeGpio(uint8_t gpio);
int getGpio(uint8_t gpio, uint8_t* value);
int setGpio(uint8_t gpio, uint8_t value);
// Sends the torch word (the camera's flash LED).
int torch(uint32_t word, CommandResponse* response = nullptr);
// Torch on (words 3 then 1) and off (0 then 4): two calls on one opening;
// the second is not made when the first fails.
int torchOn(CommandResponse* response = nullptr);
int torchOff(CommandResponse* response = nullptr);
// Reads a register of the MHL bridge: slave index, offset; the value out.
int readMhlRegister(uint8_t slaveIndex, uint8_t offset, uint8_t* value, CommandResponse* response);
// The eMMC's 512-byte EXT_CSD register.
int readExtCsd(uint8_t* buffer512, CommandResponse* response = nullptr);

}  // namespace brdt_driver

#endif
