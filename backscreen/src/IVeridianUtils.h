// The back screen's utility service "com.vexadevices.veridian.utils" and its proxy.
#ifndef BACKSCREEN_IVERIDIANUTILS_H
#define BACKSCREEN_IVERIDIANUTILS_H

#include <binder/IInterface.h>
#include <binder/IMemory.h>

namespace VeridianAPI {

class IVeridianUtils : public android::IInterface {
 public:
  enum {
    SET_ACTIVE_APPLICATION = android::IBinder::FIRST_CALL_TRANSACTION,
    CAPTURE_SCREEN,
    ENABLE_GESTURES,
  };

  static const android::String16 descriptor;
  static android::sp<IVeridianUtils> asInterface(const android::sp<android::IBinder>& obj);

  ~IVeridianUtils() override;
  virtual const android::String16& getInterfaceDescriptor() const;
  virtual int32_t setActiveApplication(int32_t first, int32_t second) = 0;
  // The service fills heap (360 x 640 / 2 bytes) with the screen's packed levels.
  virtual int32_t captureScreen(const android::sp<android::IMemoryHeap>& heap) = 0;
  virtual int32_t enableGestures(int32_t value) = 0;
};

class BpVeridianUtils : public android::BpInterface<IVeridianUtils> {
 public:
  explicit BpVeridianUtils(const android::sp<android::IBinder>& impl);
  int32_t setActiveApplication(int32_t first, int32_t second) override;
  int32_t captureScreen(const android::sp<android::IMemoryHeap>& heap) override;
  int32_t enableGestures(int32_t value) override;

  // Null when the service is not published.
  static android::sp<IVeridianUtils> getService();
};

}  // namespace VeridianAPI

#endif
