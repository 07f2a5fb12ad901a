// IInterface and the two halves of a binder interface: BnInterface (the
// local object) and BpInterface (the proxy over a remote binder).
#ifndef PLATFORM_BINDER_IINTERFACE_H
#define PLATFORM_BINDER_IINTERFACE_H

#include "binder/Binder.h"

namespace android {

class IInterface : public virtual RefBase {
 public:
  IInterface() = default;
  static sp<IBinder> asBinder(const IInterface* iface);
  static sp<IBinder> asBinder(const sp<IInterface>& iface);

 protected:
  ~IInterface() override;
  virtual IBinder* onAsBinder() = 0;
};

template <typename INTERFACE>
inline sp<INTERFACE> interface_cast(const sp<IBinder>& obj) {
  return INTERFACE::asInterface(obj);
}

template <typename INTERFACE>
class BnInterface : public INTERFACE, public BBinder {
 public:
  sp<IInterface> queryLocalInterface(const String16& descriptor) override {
    if (descriptor == INTERFACE::descriptor) return sp<IInterface>(static_cast<INTERFACE*>(this));
    return nullptr;
  }

 protected:
  IBinder* onAsBinder() override { return this; }
};

template <typename INTERFACE>
class BpInterface : public INTERFACE, public BpRefBase {
 public:
  explicit BpInterface(const sp<IBinder>& remote) : BpRefBase(remote) {}

 protected:
  IBinder* onAsBinder() override { return remote(); }
};

}  // namespace android

#endif
