/*
 * Answers the ioctls of a framebuffer with overlays and panel registers, and those of an ion
 * buffer allocator, from state held in memory. Both ioctl() methods lock, record the call, return
 * a planned failure from IoctlFailures if there is one, and only then act on the request. The
 * setters prepare that state and the getters return copies of it under the same mutex. Errors are
 * returned as negative errno values.
 */
#include "brdt/fake_display.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace brdt {

// A positive count fails that many calls, a negative one fails them without limit, and 0 switches
// the failure off. A second add() for the same request replaces the first.
void IoctlFailures::add(unsigned long request, int error, int count) {
  m_failures[request] = {error, count};
}

// Returns the error to report, or 0 for none, and uses up one of the planned failures. After
// add(r, 5, 2), three calls give 5, 5 and 0.
int IoctlFailures::take(unsigned long request) {
  auto i = m_failures.find(request);
  if (i == m_failures.end() || i->second.second == 0) return 0;
  if (i->second.second > 0) --i->second.second;
  return i->second.first;
}

FakeFramebuffer::FakeFramebuffer(const Screen& screen, size_t memorySize) : FakeNode(memorySize) {
  std::memset(&m_var, 0, sizeof m_var);
  std::memset(&m_fix, 0, sizeof m_fix);
  m_var.xres = m_var.xres_virtual = screen.xres;
  m_var.yres = m_var.yres_virtual = screen.yres;
  m_var.bits_per_pixel = screen.bitsPerPixel;
  m_var.xoffset = screen.xoffset;
  m_var.yoffset = screen.yoffset;
  m_var.grayscale = screen.grayscale;
  m_var.activate = FB_ACTIVATE_VBL;
  // The struct is zeroed and one byte is held back, so the id stays terminated.
  std::strncpy(m_fix.id, "fake fb", sizeof m_fix.id - 1);
  m_fix.line_length = screen.lineLength;
  // Covers the visible rows only and does not depend on memorySize: 2,560 bytes per line and 720
  // rows give 1,843,200.
  m_fix.smem_len = screen.lineLength * screen.yres;
}

void FakeFramebuffer::failIoctl(unsigned long request, int error, int count) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_failures.add(request, error, count);
}

void FakeFramebuffer::setRegister(uint32_t reg, uint32_t value) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_registers[reg] = value;
}

void FakeFramebuffer::setTemperatures(uint16_t t1, uint16_t t2, uint16_t t3) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_temps[0] = t1;
  m_temps[1] = t2;
  m_temps[2] = t3;
}

std::vector<unsigned long> FakeFramebuffer::ioctlOrder() const {
  std::vector<unsigned long> order;
  for (const sl::dev::Call& c : calls())
    if (c.kind == sl::dev::Call::Ioctl) order.push_back(c.request);
  return order;
}

std::vector<int> FakeFramebuffer::blankLevels() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_blank;
}

fb_var_screeninfo FakeFramebuffer::varInfo() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_var;
}

uint32_t FakeFramebuffer::registerValue(uint32_t reg) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto i = m_registers.find(reg);
  // A register never written reads as 0, as it does through the read ioctl.
  return i == m_registers.end() ? 0 : i->second;
}

std::vector<uint32_t> FakeFramebuffer::liveOverlays() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_live;
}

std::vector<mdp_overlay> FakeFramebuffer::overlaysSet() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_set;
}

std::vector<msmfb_overlay_data> FakeFramebuffer::overlaysPlayed() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_played;
}

namespace {

// The bytes an argument holds; the framebuffer and controller numbers do
// not encode it.
size_t argumentSize(unsigned long request) {
  switch (request) {
    case FBIOGET_VSCREENINFO:
    case FBIOPUT_VSCREENINFO:
    case FBIOPAN_DISPLAY:
      return sizeof(fb_var_screeninfo);
    case FBIOGET_FSCREENINFO:
      return sizeof(fb_fix_screeninfo);
    // These carry no data behind the pointer. For FBIOBLANK the argument is the blank level
    // itself, so it must not be read as an address.
    case FBIOBLANK:
    case ioc::kEpdRun:
    case ioc::kEpdSleep:
      return 0;
    case ioc::kEpdRegisterRead:
    case ioc::kEpdRegisterWrite:
      return sizeof(ioc::EpdRegister);
    case ioc::kEpdRefresh:
      return sizeof(ioc::EpdRefresh);
    case ioc::kEpdTemperatures:
      return sizeof(ioc::EpdTemperatures);
    default:
      return sl::dev::ioctlSize(request);
  }
}

}  // namespace

int FakeFramebuffer::ioctl(unsigned long request, void* arg) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Recorded ahead of the failure check, so failed requests keep their place in ioctlOrder().
  record(sl::dev::Call::Ioctl, request, arg, arg ? argumentSize(request) : 0);
  // The level is the pointer's value: 4 arrives as address 4. It is noted even if the call is then
  // made to fail.
  if (request == FBIOBLANK) m_blank.push_back(static_cast<int>(reinterpret_cast<intptr_t>(arg)));
  if (int error = m_failures.take(request)) return -error;
  // Requests with an argument size of 0 may pass null. Blank level 0 needs this, because it looks
  // like a null pointer.
  if (!arg && argumentSize(request)) return -EFAULT;
  switch (request) {
    case FBIOGET_VSCREENINFO:
      std::memcpy(arg, &m_var, sizeof m_var);
      return 0;
    case FBIOGET_FSCREENINFO:
      std::memcpy(arg, &m_fix, sizeof m_fix);
      return 0;
    case FBIOPUT_VSCREENINFO:
      std::memcpy(&m_var, arg, sizeof m_var);
      return 0;
    case FBIOPAN_DISPLAY:
    // Accepted with no effect on the stored state; a pan does not change what varInfo() returns.
    case FBIOBLANK:
    case ioc::kEpdRun:
    case ioc::kEpdSleep:
    case ioc::kEpdRefresh:
      return 0;
    case MSMFB_OVERLAY_SET: {
      auto* o = static_cast<mdp_overlay*>(arg);
      // A new overlay gets the next id, written back into the caller's struct. An overlay sent
      // with an existing id is an update and keeps it.
      if (o->id == MSMFB_NEW_REQUEST) {
        o->id = m_nextOverlay++;
        m_live.push_back(o->id);
      }
      // Copied after the id is assigned, so the record shows the final id and not the request
      // marker.
      m_set.push_back(*o);
      return 0;
    }
    case MSMFB_OVERLAY_PLAY: {
      const auto* d = static_cast<const msmfb_overlay_data*>(arg);
      // Recorded before the id is looked up, so playing an overlay that is not live shows here as
      // well as failing.
      m_played.push_back(*d);
      for (uint32_t id : m_live)
        if (id == d->id) return 0;
      return -EINVAL;
    }
    case MSMFB_OVERLAY_UNSET: {
      const uint32_t id = *static_cast<const uint32_t*>(arg);
      for (auto i = m_live.begin(); i != m_live.end(); ++i)
        if (*i == id) {
          // Erasing invalidates the iterator, so the function returns at once instead of going on
          // with the loop.
          m_live.erase(i);
          return 0;
        }
      return -EINVAL;
    }
    case ioc::kEpdRegisterRead: {
      auto* r = static_cast<ioc::EpdRegister*>(arg);
      auto i = m_registers.find(r->reg);
      r->value = i == m_registers.end() ? 0 : i->second;
      return 0;
    }
    case ioc::kEpdRegisterWrite: {
      const auto* r = static_cast<const ioc::EpdRegister*>(arg);
      m_registers[r->reg] = r->value;
      return 0;
    }
    case ioc::kEpdTemperatures: {
      auto* t = static_cast<ioc::EpdTemperatures*>(arg);
      t->t1 = m_temps[0];
      t->t2 = m_temps[1];
      t->t3 = m_temps[2];
      return 0;
    }
    default:
      return -ENOTTY;
  }
}

FakeIon::FakeIon() {}

FakeIon::~FakeIon() {
  for (Allocation& a : m_allocations)
    if (!a.freed) ::close(a.memfd);
}

void FakeIon::failIoctl(unsigned long request, int error, int count) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_failures.add(request, error, count);
}

std::vector<FakeIon::Allocation> FakeIon::allocations() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_allocations;
}

int FakeIon::liveBuffers() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  int n = 0;
  for (const Allocation& a : m_allocations) n += a.freed ? 0 : 1;
  return n;
}

std::vector<uint8_t> FakeIon::lastBuffer() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Only the newest allocation is considered; if it was freed the result is empty, even when older
  // buffers are live.
  if (m_allocations.empty() || m_allocations.back().freed) return {};
  const Allocation& a = m_allocations.back();
  std::vector<uint8_t> bytes(a.request.len);
  size_t done = 0;
  while (done < bytes.size()) {
    // pread leaves the file offset alone, which matters because duplicated descriptors share it.
    // The loop continues after short reads and stops on an error or at the end.
    ssize_t n = ::pread(a.memfd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // Cuts the result to the bytes actually read.
  bytes.resize(done);
  return bytes;
}

int FakeIon::ioctl(unsigned long request, void* arg) {
  std::lock_guard<std::mutex> lock(m_mutex);
  record(sl::dev::Call::Ioctl, request, arg, arg ? sl::dev::ioctlSize(request) : 0);
  if (int error = m_failures.take(request)) return -error;
  if (!arg) return -EFAULT;
  switch (request) {
    case ION_IOC_ALLOC: {
      auto* a = static_cast<ion_allocation_data*>(arg);
      // An anonymous memory file backs each buffer, so the descriptors handed out can be mapped
      // like real ones.
      int fd = ::memfd_create("fake-ion", MFD_CLOEXEC);
      if (fd < 0) return -errno;
      if (::ftruncate(fd, a->len) != 0) {
        // Saved first because close() may overwrite errno.
        int error = errno;
        ::close(fd);
        return -error;
      }
      // A handle is the list index plus one, so the first buffer gets 1 and 0 is never valid.
      // Entries are not removed from the list, which keeps older handles pointing at the right
      // one.
      a->handle = static_cast<int32_t>(m_allocations.size() + 1);
      m_allocations.push_back({*a, fd, false});
      return 0;
    }
    case ION_IOC_MAP: {
      auto* m = static_cast<ion_fd_data*>(arg);
      const size_t index = static_cast<size_t>(m->handle) - 1;
      // Handle 0 would wrap to a huge index; the first test rejects it together with negative
      // handles. Freed buffers are refused too.
      if (m->handle < 1 || index >= m_allocations.size() || m_allocations[index].freed) return -EINVAL;
      // The daemon owns (and closes) the descriptor it is given.
      m->fd = ::fcntl(m_allocations[index].memfd, F_DUPFD_CLOEXEC, 0);
      return m->fd < 0 ? -errno : 0;
    }
    case ION_IOC_FREE: {
      const auto* h = static_cast<const ion_handle_data*>(arg);
      const size_t index = static_cast<size_t>(h->handle) - 1;
      if (h->handle < 1 || index >= m_allocations.size() || m_allocations[index].freed) return -EINVAL;
      // Marked instead of erased, so later handles keep their index. Descriptors given out by
      // ION_IOC_MAP are duplicates and stay usable after this close.
      m_allocations[index].freed = true;
      ::close(m_allocations[index].memfd);
      return 0;
    }
    default:
      return -ENOTTY;
  }
}

}  // namespace brdt
