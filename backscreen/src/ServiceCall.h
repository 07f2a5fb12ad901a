// What the two service proxies share: finding a service by name and making
// one two-way call that answers with an int32.
#ifndef BACKSCREEN_SERVICECALL_H
#define BACKSCREEN_SERVICECALL_H

#include <binder/IBinder.h>
#include <binder/Parcel.h>

namespace VeridianAPI {

// Asks the service manager up to three times, pausing half a second after
// each miss; null when the service never showed up.
android::sp<android::IBinder> findService(const char* name);

// Sends the request and gives the reply's int32, or the negative status of
// a transaction that failed (logged with the operation's name).
int32_t callService(android::IBinder* remote, uint32_t code, const android::Parcel& data,
                    const char* operation);

}  // namespace VeridianAPI

#endif
