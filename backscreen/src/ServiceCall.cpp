/*
 * Looks up Binder services with a bounded wait and performs the blocking call the proxies are
 * built on. A proxy is first made from the binder findService returns, and callService then uses
 * that binder for each operation.
 */
#include "ServiceCall.h"

#include <binder/IServiceManager.h>
#include <platform/clock.h>

#include "VeridianLog.h"

namespace VeridianAPI {

android::sp<android::IBinder> findService(const char* name) {
  android::sp<android::IServiceManager> sm = android::defaultServiceManager();
  const android::String16 name16(name);
  for (int attempt = 0; attempt < 3; ++attempt) {
    android::sp<android::IBinder> binder = sm->getService(name16);
    if (binder) return binder;
    VLOGW("%s not published, waiting...", name);
    // The pause follows the third miss too, so a missing service blocks the caller for 3 x 0.5 =
    // 1.5 seconds.
    platform::sleepMicros(500000);
  }
  return nullptr;
}

int32_t callService(android::IBinder* remote, uint32_t code, const android::Parcel& data,
                    const char* operation) {
  android::Parcel reply;
  // Flags of 0 make the call two-way: it blocks until the service has answered, which is what
  // fills the reply.
  android::status_t status = remote->transact(code, data, &reply, 0);
  if (status != android::NO_ERROR) {
    // An empty reply would read as 0, which looks like success.
    VLOGE("%s: transaction failed, status %d", operation, status);
    return status;
  }
  return reply.readInt32();
}

}  // namespace VeridianAPI
