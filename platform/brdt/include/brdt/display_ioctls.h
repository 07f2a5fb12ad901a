// The phone's display driver interfaces that the Linux headers lack, under
// the kernel's own names: the MSM framebuffer's MDP overlay calls and the ION
// allocator (the framebuffer's own calls are <linux/fb.h>'s), and the
// S1D13522 e-ink controller's. Layouts keep the phone's (32-bit ARM) sizes on
// every build, so the request numbers are the phone's everywhere.
#ifndef BRDT_DISPLAY_IOCTLS_H
#define BRDT_DISPLAY_IOCTLS_H

#include <linux/fb.h>
#include <linux/ioctl.h>

#include <cstdint>

// MDP overlays.
struct mdp_img {
  uint32_t width;
  uint32_t height;
  uint32_t format;
};

struct mdp_rect {
  uint32_t x;
  uint32_t y;
  uint32_t w;
  uint32_t h;
};

struct mdp_overlay {
  mdp_img src;
  mdp_rect src_rect;
  mdp_rect dst_rect;
  uint32_t z_order;
  uint32_t is_fg;
  uint32_t alpha;
  uint32_t transp_mask;
  uint32_t flags;
  uint32_t id;  // in: MSMFB_NEW_REQUEST; out: the overlay's id
  uint8_t reserved[0x134 - 68];
};

struct msmfb_data {
  uint32_t offset;
  int32_t memory_id;  // the buffer's descriptor
  int32_t id;
  uint32_t flags;
  uint32_t priv;
  uint32_t iova;
};

struct msmfb_overlay_data {
  uint32_t id;
  msmfb_data data;
  uint8_t reserved[0x68 - 28];
};

#define MSMFB_IOCTL_MAGIC 'm'
#define MSMFB_OVERLAY_SET _IOWR(MSMFB_IOCTL_MAGIC, 135, struct mdp_overlay)
#define MSMFB_OVERLAY_UNSET _IOW(MSMFB_IOCTL_MAGIC, 136, unsigned int)  // argument: the overlay id
#define MSMFB_OVERLAY_PLAY _IOW(MSMFB_IOCTL_MAGIC, 137, struct msmfb_overlay_data)
#define MSMFB_NEW_REQUEST 0xFFFFFFFFu  // id asking for a new overlay
#define MDP_TRANSP_NOCOLOR 0xFFFFFFFFu  // no transparent colour
#define MDP_RGBA_8888 12u

static_assert(MSMFB_OVERLAY_SET == 0xC1346D87, "phone's MSMFB_OVERLAY_SET");
static_assert(MSMFB_OVERLAY_UNSET == 0x40046D88, "phone's MSMFB_OVERLAY_UNSET");
static_assert(MSMFB_OVERLAY_PLAY == 0x40686D89, "phone's MSMFB_OVERLAY_PLAY");

// ION.
struct ion_allocation_data {
  uint32_t len;
  uint32_t align;
  uint32_t heap_mask;
  uint32_t flags;
  int32_t handle;  // out
};

struct ion_handle_data {
  int32_t handle;
};

struct ion_fd_data {
  int32_t handle;
  int32_t fd;  // out: a descriptor of the buffer, to map
};

#define ION_IOC_MAGIC 'I'
#define ION_IOC_ALLOC _IOWR(ION_IOC_MAGIC, 0, struct ion_allocation_data)
#define ION_IOC_FREE _IOWR(ION_IOC_MAGIC, 1, struct ion_handle_data)
#define ION_IOC_MAP _IOWR(ION_IOC_MAGIC, 2, struct ion_fd_data)

static_assert(ION_IOC_ALLOC == 0xC0144900, "phone's ION_IOC_ALLOC");
static_assert(ION_IOC_FREE == 0xC0044901, "phone's ION_IOC_FREE");
static_assert(ION_IOC_MAP == 0xC0084902, "phone's ION_IOC_MAP");
static_assert(FBIOGET_VSCREENINFO == 0x4600 && FBIOPAN_DISPLAY == 0x4606 && FBIOBLANK == 0x4611,
              "framebuffer calls");

namespace brdt {
namespace ioc {

// The heaps the camera and display buffers come from.
constexpr uint32_t kIonHeapMask = 0x03010100;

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
