// A request from the input (opcode byte, then the body) through the
// validation of the handler registered for it; nothing is executed, so no
// device stands behind it.
#include <stdint.h>

#include "brdt/sl_clock.h"
#include "brdt/sl_out.h"
#include "handler.h"
#include "protocol.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // No wait takes real time here, and the progress lines stay quiet.
  sl::clock::setScale(0);
  sl::out::startRecording(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sl::clock::clearSleeps();
  sl::out::clearRecorded();
  if (size == 0) return 0;
  uint16_t opcode = data[0];
  CommandHandler* handler = HandlerFactory::instance().create(opcode);
  if (!handler) return 0;
  CommandRequest request;
  request.assign(opcode, data + 1, static_cast<uint32_t>(size - 1));
  CommandResponse response(opcode);
  handler->setRequestAndResponse(&request, &response);
  handler->validateAndParseBody();
  delete handler;
  return 0;
}
