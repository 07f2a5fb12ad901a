// The FM receiver's V4L2 radio node: the calls and layouts are the kernel's
// own (<linux/videodev2.h>); the receiver's private controls and the events
// in its event buffer are the driver's and live here. On the phone (32-bit
// ARM) the request numbers are those below; a 64-bit host's v4l2_buffer
// carries a wider pointer and time, so its VIDIOC_DQBUF differs, which only
// the fake node sees.
#ifndef BRDT_RADIO_IOCTLS_H
#define BRDT_RADIO_IOCTLS_H

#include <linux/videodev2.h>

#include <cstdint>

namespace brdt {
namespace radio {

// The receiver's controls.
const uint32_t kCtrlState = V4L2_CID_PRIVATE_BASE + 0x04;
const uint32_t kCtrlRegion = V4L2_CID_PRIVATE_BASE + 0x07;
const uint32_t kCtrlEmphasis = V4L2_CID_PRIVATE_BASE + 0x0C;
const uint32_t kCtrlRdsStandard = V4L2_CID_PRIVATE_BASE + 0x0D;
const uint32_t kCtrlSpacing = V4L2_CID_PRIVATE_BASE + 0x0E;
const uint32_t kCtrlRdsOn = V4L2_CID_PRIVATE_BASE + 0x0F;
const uint32_t kCtrlRdsGroups = V4L2_CID_PRIVATE_BASE + 0x10;
const uint32_t kCtrl12 = V4L2_CID_PRIVATE_BASE + 0x12;
const uint32_t kCtrl14 = V4L2_CID_PRIVATE_BASE + 0x14;

// Events in the event buffer.
const uint8_t kEventEnabled = 0;
const uint8_t kEventTuned = 1;
const uint8_t kEventDisabled = 18;

static_assert(VIDIOC_QUERYCAP == 0x80685600, "phone's VIDIOC_QUERYCAP");
static_assert(VIDIOC_G_CTRL == 0xC008561B, "phone's VIDIOC_G_CTRL");
static_assert(VIDIOC_S_CTRL == 0xC008561C, "phone's VIDIOC_S_CTRL");
static_assert(VIDIOC_S_TUNER == 0x4054561E, "phone's VIDIOC_S_TUNER");
static_assert(VIDIOC_G_FREQUENCY == 0xC02C5638, "phone's VIDIOC_G_FREQUENCY");
static_assert(VIDIOC_S_FREQUENCY == 0x402C5639, "phone's VIDIOC_S_FREQUENCY");
static_assert(sizeof(void*) != 4 || VIDIOC_DQBUF == 0xC0445611, "phone's VIDIOC_DQBUF");
static_assert(V4L2_CID_PRIVATE_BASE == 0x08000000 && V4L2_BUF_TYPE_PRIVATE == 0x80, "private controls and buffer");

}  // namespace radio
}  // namespace brdt

#endif
