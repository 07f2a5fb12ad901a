// Raw transfers on the board's I2C adapters, and the lookup of a device's
// bus and address from its driver's sysfs folder.
#ifndef BRDTD_I2C_BUS_DRIVER_H
#define BRDTD_I2C_BUS_DRIVER_H

#include <cstdint>

class I2cBusDriver {
 public:
  // The slave-address request; the force variant, since the devices under
  // test are bound to kernel drivers.
  static const unsigned long SLAVE_REQUEST = 0x0706;
  // Highest bus number of the board's own adapters.
  static const int MAX_BUS = 47;

  // The adapter's descriptor with the slave address set, or -1.
  static int open(int bus, uint16_t address);
  // Reads exactly length bytes into a new buffer (the caller frees it);
  // null on failure. A length of 0 gives a non-null empty buffer.
  static uint8_t* read(int bus, uint16_t address, uint16_t length);
  static bool write(int bus, uint16_t address, uint16_t length, const uint8_t* bytes);
  static uint8_t* writeThenRead(int bus, uint16_t address, uint16_t writeLength,
                                const uint8_t* bytes, uint16_t readLength);
  // The first link named "<bus>-<hex address>" in the folder (a phone path).
  static bool findDevice(const char* folder, int* bus, uint16_t* address);
};

#endif
