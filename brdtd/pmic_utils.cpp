/*
 * Turns each board power operation into one call on the test driver, returning its result code.
 * Where the response is passed along, the driver call itself can report a failure in it; ioctlCall
 * and readAdc leave it out, so their failures show in the return value, to which ioctlCall adds a
 * status.
 */
#include "pmic_utils.h"

#include "brdt/sl_out.h"

int ChargerUtils::enable(uint8_t value, CommandResponse* response) {
  sl::out::printf("ChargerUtils::enable : %d\n ", value);
  uint8_t arg = value;
  return brdt_driver::call(brdt_driver::CHARGER_CONTROL, &arg, 1, response);
}

int PMICUtils::coinCell(uint8_t, const uint32_t words[3], CommandResponse* response) {
  sl::out::printf("Inside PMICUtils::ioctlCallc");
  sl::out::printf("calling ioctl coin cell");
  uint32_t arg[3] = {words[0], words[1], words[2]};
  return brdt_driver::call(brdt_driver::COIN_CELL, arg, sizeof arg, response);
}

int PMICUtils::powerDown(CommandResponse* response) {
  sl::out::printf("PMICUtils::powerDown ");
  return brdt_driver::call(brdt_driver::POWER_DOWN, nullptr, 0, response);
}

int PMICUtils::ioctlCall(uint8_t action, void* buffer, size_t size, CommandResponse* response) {
  sl::out::printf("Inside PMICUtils::ioctlCall");
  unsigned long request = 0;
  switch (action) {
    case 9: request = brdt_driver::PMIC_ACTION_9; break;
    case 17:
      sl::out::printf("calling BRDT_PMIC_CONFIGURE_GPIO");
      request = brdt_driver::PMIC_CONFIGURE_GPIO;
      break;
    case 19: request = brdt_driver::PMIC_ACTION_19; break;
    default: return -1;
  }
  // The response is withheld from the call so that the status of a failed call is chosen below.
  // Callers without a response may pass null.
  int rc = brdt_driver::call(request, buffer, size);
  if (rc < 0 && response) response->setStatus(BRDT_STATUS_INVALID_PARAMETER);
  return rc;
}

int PMICUtils::readAdc(brdt_driver::AdcRecord* record) {
  return brdt_driver::call(brdt_driver::ADC_READ, record, sizeof *record);
}
