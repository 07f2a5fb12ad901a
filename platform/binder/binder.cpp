/*
 * Carries a transaction straight from the caller to the target's onTransact, and converts between
 * interfaces and their binders. A local object is found again by asking its binder for a
 * descriptor.
 */
#include "binder/Binder.h"
#include "binder/IInterface.h"
#include "binder/IMemory.h"
#include "binder/Parcel.h"

namespace android {

IBinder::~IBinder() = default;

sp<IInterface> IBinder::queryLocalInterface(const String16&) { return nullptr; }

BBinder::~BBinder() = default;

status_t BBinder::transact(uint32_t code, const Parcel& data, Parcel* reply, uint32_t flags) {
  // Rewinding first lets the same request be sent twice, each time read from its first value.
  data.setDataPosition(0);
  // Gives onTransact a parcel to write to even when the caller passes no reply.
  Parcel ignored;
  status_t st = onTransact(code, data, reply ? reply : &ignored, flags);
  if (reply) reply->setDataPosition(0);
  return st;
}

status_t BBinder::onTransact(uint32_t, const Parcel&, Parcel*, uint32_t) {
  return UNKNOWN_ERROR;
}

BpRefBase::~BpRefBase() = default;

IInterface::~IInterface() = default;

sp<IBinder> IInterface::asBinder(const IInterface* iface) {
  return iface ? const_cast<IInterface*>(iface)->onAsBinder() : nullptr;
}

sp<IBinder> IInterface::asBinder(const sp<IInterface>& iface) { return asBinder(iface.get()); }

const String16 IMemoryHeap::descriptor("android.utils.IMemoryHeap");

IMemoryHeap::~IMemoryHeap() = default;
BnMemoryHeap::~BnMemoryHeap() = default;

// Heaps only ever travel inside this process here, so no proxy is needed.
sp<IMemoryHeap> IMemoryHeap::asInterface(const sp<IBinder>& obj) {
  if (!obj) return nullptr;
  // A binder that implements another interface answers null, which the cast keeps null.
  sp<IInterface> local = obj->queryLocalInterface(descriptor);
  return static_cast<IMemoryHeap*>(local.get());
}

}  // namespace android
