// Status codes of the binder stand-in: 0 for success, negative errno values
// for failures, as the phone's platform has them.
#ifndef PLATFORM_UTILS_ERRORS_H
#define PLATFORM_UTILS_ERRORS_H

#include <cerrno>
#include <cstdint>

namespace android {

typedef int32_t status_t;

enum {
  OK = 0,
  NO_ERROR = 0,
  UNKNOWN_ERROR = INT32_MIN,
  NO_MEMORY = -ENOMEM,
  INVALID_OPERATION = -ENOSYS,
  BAD_VALUE = -EINVAL,
  NAME_NOT_FOUND = -ENOENT,
  DEAD_OBJECT = -EPIPE,
  FAILED_TRANSACTION = UNKNOWN_ERROR + 2,
};

}  // namespace android

#endif
