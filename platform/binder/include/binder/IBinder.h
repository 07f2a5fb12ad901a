// IBinder: one end of a binder connection. The stand-in has no driver:
// every binder is an object of this process and transact calls it directly.
#ifndef PLATFORM_BINDER_IBINDER_H
#define PLATFORM_BINDER_IBINDER_H

#include <cstdint>

#include "utils/Errors.h"
#include "utils/RefBase.h"
#include "utils/String16.h"

namespace android {

class IInterface;
class Parcel;

class IBinder : public virtual RefBase {
 public:
  enum {
    FIRST_CALL_TRANSACTION = 0x00000001,
    LAST_CALL_TRANSACTION = 0x00ffffff,
    FLAG_ONEWAY = 0x00000001,
  };

  // The object behind this binder when it implements the interface named by
  // descriptor in this process; null otherwise.
  virtual sp<IInterface> queryLocalInterface(const String16& descriptor);
  virtual status_t transact(uint32_t code, const Parcel& data, Parcel* reply,
                            uint32_t flags = 0) = 0;

 protected:
  ~IBinder() override;
};

}  // namespace android

#endif
