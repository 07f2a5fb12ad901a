// The phone's display driver interfaces that the Linux headers lack: the MSM
// framebuffer's MDP overlay calls, the ION allocator and the S1D13522 e-ink
// controller. Request numbers are the phone's (32-bit ARM); the argument
// layouts keep their sizes, which the numbers encode, on every build.
#ifndef BRDT_DISPLAY_IOCTLS_H
#define BRDT_DISPLAY_IOCTLS_H

#include <cstdint>

namespace brdt {
namespace ioc {

// Linux framebuffer calls (their arguments are <linux/fb.h>'s).
constexpr unsigned long kFbGetVScreenInfo = 0x4600;
constexpr unsigned long kFbPutVScreenInfo = 0x4601;
constexpr unsigned long kFbGetFScreenInfo = 0x4602;
constexpr unsigned long kFbPanDisplay = 0x4606;
constexpr unsigned long kFbBlank = 0x4611;  // argument: the blank level itself
constexpr int kFbUnblank = 0;
constexpr int kFbBlankNormal = 1;

// MDP overlays.
constexpr unsigned long kMsmFbOverlaySet = 0xC1346D87;
constexpr unsigned long kMsmFbOverlayUnset = 0x40046D88;  // argument: u32 overlay id
constexpr unsigned long kMsmFbOverlayPlay = 0x40686D89;
constexpr uint32_t kMdpNewOverlay = 0xFFFFFFFF;  // id asking for a new overlay
constexpr uint32_t kMdpTranspNone = 0xFFFFFFFF;  // no transparent colour
constexpr uint32_t kMdpFormatRgba8888 = 12;

struct MdpImage {
  uint32_t width;
  uint32_t height;
  uint32_t format;
};

struct MdpRect {
  uint32_t x;
  uint32_t y;
  uint32_t w;
  uint32_t h;
};

struct MdpOverlay {
  MdpImage src;
  MdpRect srcRect;
  MdpRect dstRect;
  uint32_t zOrder;
  uint32_t isForeground;
  uint32_t alpha;
  uint32_t transparentMask;
  uint32_t flags;
  uint32_t id;  // in: kMdpNewOverlay; out: the overlay's id
  uint8_t reserved[0x134 - 68];
};
static_assert(sizeof(MdpOverlay) == 0x134, "size encoded in kMsmFbOverlaySet");

struct MsmFbData {
  uint32_t offset;
  int32_t memoryId;  // the buffer's descriptor
  int32_t id;
  uint32_t flags;
  uint32_t priv;
  uint32_t iova;
};

struct MsmFbOverlayData {
  uint32_t id;
  MsmFbData data;
  uint8_t reserved[0x68 - 28];
};
static_assert(sizeof(MsmFbOverlayData) == 0x68, "size encoded in kMsmFbOverlayPlay");

// ION.
constexpr unsigned long kIonAlloc = 0xC0144900;
constexpr unsigned long kIonFree = 0xC0044901;
constexpr unsigned long kIonMap = 0xC0084902;
constexpr uint32_t kIonHeapMask = 0x03010100;

struct IonAllocation {
  uint32_t length;
  uint32_t align;
  uint32_t heapMask;
  uint32_t flags;
  int32_t handle;  // out
};
static_assert(sizeof(IonAllocation) == 0x14, "size encoded in kIonAlloc");

struct IonHandle {
  int32_t handle;
};

struct IonFd {
  int32_t handle;
  int32_t fd;  // out: a descriptor of the buffer, to map
};
static_assert(sizeof(IonFd) == 0x08, "size encoded in kIonMap");

// S1D13522 e-ink controller (calls of type 0x45 on its framebuffer).
constexpr unsigned long kEpdRun = 0x4502;
constexpr unsigned long kEpdSleep = 0x4505;
constexpr unsigned long kEpdRegisterRead = 0x4540;
constexpr unsigned long kEpdRegisterWrite = 0x4541;
constexpr unsigned long kEpdRefresh = 0x4548;
constexpr unsigned long kEpdTemperatures = 0x454F;

struct EpdRegister {
  uint32_t reg;
  uint32_t value;
};

struct EpdRefresh {
  uint16_t mode;      // 51
  uint16_t waveform;  // 2
};

struct EpdTemperatures {
  uint16_t selector;
  uint16_t t1;
  uint16_t t2;
  uint16_t t3;
};

}  // namespace ioc
}  // namespace brdt

#endif
