// BBinder: the local (service) side of a binder; BpRefBase: what a proxy
// keeps of the remote binder.
#ifndef PLATFORM_BINDER_BINDER_H
#define PLATFORM_BINDER_BINDER_H

#include "binder/IBinder.h"

namespace android {

class BBinder : public IBinder {
 public:
  BBinder() = default;
  status_t transact(uint32_t code, const Parcel& data, Parcel* reply,
                    uint32_t flags = 0) final;

 protected:
  ~BBinder() override;
  virtual status_t onTransact(uint32_t code, const Parcel& data, Parcel* reply,
                              uint32_t flags);
};

class BpRefBase : public virtual RefBase {
 protected:
  explicit BpRefBase(const sp<IBinder>& remote) : mRemote(remote) {}
  ~BpRefBase() override;
  IBinder* remote() const { return mRemote.get(); }

 private:
  sp<IBinder> mRemote;
};

}  // namespace android

#endif
