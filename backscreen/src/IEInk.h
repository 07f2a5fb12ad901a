// The e-ink drawing service "com.vexadevices.veridian.eink" and its proxy.
#ifndef BACKSCREEN_IEINK_H
#define BACKSCREEN_IEINK_H

#include <binder/IInterface.h>
#include <binder/IMemory.h>

namespace VeridianAPI {

// Contract shared by callers, the proxy and an in-process service. Methods return an int32 that is
// either the service's own answer or, through the proxy, the status of a failed transaction.
class IEInk : public android::IInterface {
 public:
  // These numbers go over the wire, counting up from 1 for DRAW_BITMAP to 4 for REMOVE_PIP.
  // Inserting or reordering entries would make existing services run the wrong operation.
  enum {
    DRAW_BITMAP = android::IBinder::FIRST_CALL_TRANSACTION,
    DRAW_PIP,
    MOVE_PIP,
    REMOVE_PIP,
  };

  static const android::String16 descriptor;
  static android::sp<IEInk> asInterface(const android::sp<android::IBinder>& obj);

  ~IEInk() override;
  virtual const android::String16& getInterfaceDescriptor() const;
  // heap holds the packed image, two 4-bit pixels per byte.
  virtual int32_t drawBitmap(int32_t x, int32_t y, int32_t width, int32_t height,
                             const android::sp<android::IMemoryHeap>& heap, int32_t mode) = 0;
  virtual int32_t drawPIP(int32_t x, int32_t y, int32_t width, int32_t height,
                          const android::sp<android::IMemoryHeap>& heap) = 0;
  // Carries only a position, so no image is sent again for a move.
  virtual int32_t movePIP(int32_t x, int32_t y) = 0;
  virtual int32_t removePIP() = 0;
};

// Turns each call into one blocking transaction on the binder it was built with, which it keeps
// for its lifetime.
class BpEInk : public android::BpInterface<IEInk> {
 public:
  explicit BpEInk(const android::sp<android::IBinder>& impl);
  int32_t drawBitmap(int32_t x, int32_t y, int32_t width, int32_t height,
                     const android::sp<android::IMemoryHeap>& heap, int32_t mode) override;
  int32_t drawPIP(int32_t x, int32_t y, int32_t width, int32_t height,
                  const android::sp<android::IMemoryHeap>& heap) override;
  int32_t movePIP(int32_t x, int32_t y) override;
  int32_t removePIP() override;

  // Null (after logging) when the service is not published.
  static android::sp<IEInk> getService();
};

}  // namespace VeridianAPI

#endif
