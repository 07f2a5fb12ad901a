// The key test: the newest key event of the first four input devices.
#ifndef BRDTD_KEY_DRIVER_H
#define BRDTD_KEY_DRIVER_H

#include <cstdint>

#include "brdt/sl_input.h"
#include "protocol.h"

class KeyDriver {
 public:
  static const int DEVICE_COUNT = 4;
  static const int SLOT_COUNT = 16;

  // Action 0: status 0 and the key's low byte with its state (0 pressed,
  // 1 released); FF FF when no key event was seen.
  static void getLastKey(CommandResponse* response);

  // Tests: closes the devices and forgets the last event.
  static void reset();
};

#endif
