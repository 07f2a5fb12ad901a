/*
 * Client side of the e-ink drawing service, spoken to over Binder. getService looks the service up
 * by name and hands the binder to asInterface, which gives either the in-process object or a new
 * proxy. Each proxy method writes the interface token and then its arguments into a Parcel, and
 * callService sends it and returns the reply's int32 or a failed transaction's status. The service
 * reads the values by position, so the write order is part of the protocol.
 */
#include "IEInk.h"

#include <binder/Parcel.h>

#include "ServiceCall.h"
#include "VeridianLog.h"

namespace VeridianAPI {

using android::Parcel;
using android::sp;

const android::String16 IEInk::descriptor("IEInk");

IEInk::~IEInk() = default;

const android::String16& IEInk::getInterfaceDescriptor() const { return descriptor; }

sp<IEInk> IEInk::asInterface(const sp<android::IBinder>& obj) {
  if (!obj) return nullptr;
  sp<android::IInterface> local = obj->queryLocalInterface(descriptor);
  // A service in this process is returned as itself, so its methods run as plain virtual calls
  // with no Parcel in between.
  if (local) return static_cast<IEInk*>(local.get());
  return new BpEInk(obj);
}

BpEInk::BpEInk(const sp<android::IBinder>& impl) : BpInterface<IEInk>(impl) {}

int32_t BpEInk::drawBitmap(int32_t x, int32_t y, int32_t width, int32_t height,
                           const sp<android::IMemoryHeap>& heap, int32_t mode) {
  Parcel data;
  data.writeInterfaceToken(descriptor);
  data.writeInt32(x);
  data.writeInt32(y);
  data.writeInt32(width);
  data.writeInt32(height);
  // The service reads the mode before the heap.
  data.writeInt32(mode);
  // Only the heap's binder travels, not the pixels; the service reaches the image through the
  // shared memory.
  data.writeStrongBinder(IInterface::asBinder(heap));
  return callService(remote(), DRAW_BITMAP, data, "drawBitmap");
}

int32_t BpEInk::drawPIP(int32_t x, int32_t y, int32_t width, int32_t height,
                        const sp<android::IMemoryHeap>& heap) {
  Parcel data;
  data.writeInterfaceToken(descriptor);
  data.writeInt32(x);
  data.writeInt32(y);
  data.writeInt32(width);
  data.writeInt32(height);
  data.writeStrongBinder(IInterface::asBinder(heap));
  return callService(remote(), DRAW_PIP, data, "drawPIP");
}

int32_t BpEInk::movePIP(int32_t x, int32_t y) {
  Parcel data;
  data.writeInterfaceToken(descriptor);
  data.writeInt32(x);
  data.writeInt32(y);
  return callService(remote(), MOVE_PIP, data, "movePIP");
}

int32_t BpEInk::removePIP() {
  Parcel data;
  data.writeInterfaceToken(descriptor);
  return callService(remote(), REMOVE_PIP, data, "removePIP");
}

sp<IEInk> BpEInk::getService() {
  sp<android::IBinder> binder = findService("com.vexadevices.veridian.eink");
  if (!binder) {
    VLOGE("Unable to get proxy for EInk service");
    return nullptr;
  }
  // findService may already have blocked for its retries before this point.
  return IEInk::asInterface(binder);
}

}  // namespace VeridianAPI
