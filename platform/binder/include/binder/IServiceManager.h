// The service manager through which services are found by name.
#ifndef PLATFORM_BINDER_ISERVICEMANAGER_H
#define PLATFORM_BINDER_ISERVICEMANAGER_H

#include "binder/IInterface.h"

namespace android {

class IServiceManager : public virtual RefBase {
 public:
  // Null when nothing is published under the name.
  virtual sp<IBinder> getService(const String16& name) const = 0;
  virtual sp<IBinder> checkService(const String16& name) const = 0;
  virtual status_t addService(const String16& name, const sp<IBinder>& service) = 0;

 protected:
  ~IServiceManager() override = default;
};

sp<IServiceManager> defaultServiceManager();

}  // namespace android

#endif
