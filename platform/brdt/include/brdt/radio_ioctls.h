// The V4L2 radio calls of the FM receiver, with the phone's (32-bit) request
// numbers and argument layouts. They are spelled out here because a 64-bit
// host's headers give other numbers (the buffer carries a pointer).
#ifndef BRDT_RADIO_IOCTLS_H
#define BRDT_RADIO_IOCTLS_H

#include <cstdint>

namespace brdt {
namespace radio {

const unsigned long kQueryCap = 0x80685600;
const unsigned long kGetControl = 0xC008561B;
const unsigned long kSetControl = 0xC008561C;
const unsigned long kSetTuner = 0x4054561E;
const unsigned long kGetFrequency = 0xC02C5638;
const unsigned long kSetFrequency = 0x402C5639;
const unsigned long kDequeueBuffer = 0xC0445611;

const uint32_t kTunerRadio = 1;
const uint32_t kBufferPrivate = 0x80;
const uint32_t kMemoryUserPtr = 2;

// The receiver's controls.
const uint32_t kCtrlState = 0x08000004;
const uint32_t kCtrlRegion = 0x08000007;
const uint32_t kCtrlEmphasis = 0x0800000C;
const uint32_t kCtrlRdsStandard = 0x0800000D;
const uint32_t kCtrlSpacing = 0x0800000E;
const uint32_t kCtrlRdsOn = 0x0800000F;
const uint32_t kCtrlRdsGroups = 0x08000010;
const uint32_t kCtrl12 = 0x08000012;
const uint32_t kCtrl14 = 0x08000014;

// Events in the event buffer.
const uint8_t kEventEnabled = 0;
const uint8_t kEventTuned = 1;
const uint8_t kEventDisabled = 18;

struct Capability {
  uint8_t driver[16];
  uint8_t card[32];
  uint8_t busInfo[32];
  uint32_t version;
  uint32_t capabilities;
  uint32_t deviceCaps;
  uint32_t reserved[3];
};

struct Control {
  uint32_t id;
  int32_t value;
};

struct Tuner {
  uint32_t index;
  uint8_t name[32];
  uint32_t type;
  uint32_t capability;
  uint32_t rangeLow;
  uint32_t rangeHigh;
  uint32_t rxSubchans;
  uint32_t audioMode;
  int32_t signal;
  int32_t afc;
  uint32_t reserved[4];
};

struct Frequency {
  uint32_t tuner;
  uint32_t type;
  uint32_t frequency;
  uint32_t reserved[8];
};

struct Buffer {
  uint32_t index;
  uint32_t type;
  uint32_t bytesUsed;
  uint32_t flags;
  uint32_t field;
  int32_t timestampSec;
  int32_t timestampUsec;
  uint32_t timecode[4];
  uint32_t sequence;
  uint32_t memory;
  union {
    uint32_t offset;
    uintptr_t userPtr;
  } m;
  uint32_t length;
  uint32_t reserved2;
  uint32_t reserved;
};

static_assert(sizeof(Capability) == ((kQueryCap >> 16) & 0x3FFF), "capability layout");
static_assert(sizeof(Control) == ((kSetControl >> 16) & 0x3FFF), "control layout");
static_assert(sizeof(Tuner) == ((kSetTuner >> 16) & 0x3FFF), "tuner layout");
static_assert(sizeof(Frequency) == ((kSetFrequency >> 16) & 0x3FFF), "frequency layout");
// Only the phone's layout matches its number; on a 64-bit host the user
// pointer widens the buffer, which only the fake node reads.
static_assert(sizeof(void*) != 4 || sizeof(Buffer) == ((kDequeueBuffer >> 16) & 0x3FFF), "buffer layout");

}  // namespace radio
}  // namespace brdt

#endif
