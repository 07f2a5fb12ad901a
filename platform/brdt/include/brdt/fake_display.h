// Fakes of the phone's display nodes for tests: a framebuffer (screen
// information, blanking, panning, MDP overlays and, for the e-ink panel's
// node, the controller calls) and the ION allocator, whose buffers are
// memfd memory that the daemon maps for real.
#ifndef BRDT_FAKE_DISPLAY_H
#define BRDT_FAKE_DISPLAY_H

#include <cstdint>
#include <map>
#include <vector>

#include <linux/fb.h>

#include "brdt/display_ioctls.h"
#include "brdt/sl_dev.h"

namespace brdt {

// Scripted ioctl failures: the next `count` calls of a request fail with an
// errno (count < 0: every call).
class IoctlFailures {
 public:
  void add(unsigned long request, int error, int count);
  // The errno of a scripted failure of this call, else 0.
  int take(unsigned long request);

 private:
  std::map<unsigned long, std::pair<int, int>> m_failures;
};

class FakeFramebuffer : public sl::dev::FakeNode {
 public:
  struct Screen {
    uint32_t xres;
    uint32_t yres;
    uint32_t bitsPerPixel;
    uint32_t lineLength;
    uint32_t xoffset = 0;
    uint32_t yoffset = 0;
    uint32_t grayscale = 0;
  };
  explicit FakeFramebuffer(const Screen& screen, size_t memorySize = 0);

  // Script: the next `count` calls of the request fail with errno `error`
  // (count < 0: every call).
  void failIoctl(unsigned long request, int error, int count = 1);
  void setRegister(uint32_t reg, uint32_t value);
  void setTemperatures(uint16_t t1, uint16_t t2, uint16_t t3);

  // Inspect.
  std::vector<unsigned long> ioctlOrder() const;  // request numbers, in order
  std::vector<int> blankLevels() const;           // FBIOBLANK arguments, in order
  fb_var_screeninfo varInfo() const;              // as last written back
  uint32_t registerValue(uint32_t reg) const;
  // Overlays set and not unset.
  std::vector<uint32_t> liveOverlays() const;
  std::vector<mdp_overlay> overlaysSet() const;
  std::vector<msmfb_overlay_data> overlaysPlayed() const;

  int ioctl(unsigned long request, void* arg) override;

 private:
  fb_var_screeninfo m_var;
  fb_fix_screeninfo m_fix;
  IoctlFailures m_failures;
  std::vector<int> m_blank;
  std::map<uint32_t, uint32_t> m_registers;
  uint16_t m_temps[3] = {0, 0, 0};
  uint32_t m_nextOverlay = 1;
  std::vector<uint32_t> m_live;
  std::vector<mdp_overlay> m_set;
  std::vector<msmfb_overlay_data> m_played;
};

class FakeIon : public sl::dev::FakeNode {
 public:
  FakeIon();
  ~FakeIon() override;

  void failIoctl(unsigned long request, int error, int count = 1);

  struct Allocation {
    ion_allocation_data request;
    int memfd;
    bool freed;
  };
  std::vector<Allocation> allocations() const;
  int liveBuffers() const;
  // The bytes of the last buffer allocated.
  std::vector<uint8_t> lastBuffer() const;

  int ioctl(unsigned long request, void* arg) override;

 private:
  IoctlFailures m_failures;
  std::vector<Allocation> m_allocations;
};

}  // namespace brdt

#endif
