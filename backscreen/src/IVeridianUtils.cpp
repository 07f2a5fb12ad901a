/*
 * Client side of the back screen's utility service, built like the e-ink proxy. getService finds
 * the binder by name, asInterface wraps it unless the service lives in this process, and each
 * method packs a token and its arguments for callService. The order of the writes must match the
 * order in which the service reads.
 */
#include "IVeridianUtils.h"

#include <binder/Parcel.h>

#include "ServiceCall.h"
#include "VeridianLog.h"

namespace VeridianAPI {

using android::Parcel;
using android::sp;

const android::String16 IVeridianUtils::descriptor("IVeridianUtils");

IVeridianUtils::~IVeridianUtils() = default;

const android::String16& IVeridianUtils::getInterfaceDescriptor() const { return descriptor; }

sp<IVeridianUtils> IVeridianUtils::asInterface(const sp<android::IBinder>& obj) {
  if (!obj) return nullptr;
  sp<android::IInterface> local = obj->queryLocalInterface(descriptor);
  if (local) return static_cast<IVeridianUtils*>(local.get());
  return new BpVeridianUtils(obj);
}

BpVeridianUtils::BpVeridianUtils(const sp<android::IBinder>& impl)
    : BpInterface<IVeridianUtils>(impl) {}

int32_t BpVeridianUtils::setActiveApplication(int32_t first, int32_t second) {
  Parcel data;
  data.writeInterfaceToken(descriptor);
  data.writeInt32(first);
  data.writeInt32(second);
  return callService(remote(), SET_ACTIVE_APPLICATION, data, "setActiveApplication");
}

int32_t BpVeridianUtils::captureScreen(const sp<android::IMemoryHeap>& heap) {
  Parcel data;
  data.writeInterfaceToken(descriptor);
  // The heap is an output here: the service writes the picture into the shared memory, and the
  // reply carries only a status.
  data.writeStrongBinder(IInterface::asBinder(heap));
  return callService(remote(), CAPTURE_SCREEN, data, "captureScreen");
}

int32_t BpVeridianUtils::enableGestures(int32_t value) {
  Parcel data;
  data.writeInterfaceToken(descriptor);
  data.writeInt32(value);
  return callService(remote(), ENABLE_GESTURES, data, "enableGestures");
}

sp<IVeridianUtils> BpVeridianUtils::getService() {
  // Logged on each lookup, found or not. A null result gets no error line here, so the caller has
  // to report it.
  VLOGW("getVeridianUtils");
  return IVeridianUtils::asInterface(findService("com.vexadevices.veridian.utils"));
}

}  // namespace VeridianAPI
