/*
 * Shows pixels on a framebuffer by copying them into a mapped ION buffer and asking the display
 * driver to play that buffer as an overlay. Selecting a display opens the devices and records the
 * screen's geometry; enabling, drawing and camera frames then work on that selection until another
 * one or releaseAll closes it. All of this lives in one DisplayState: the operations take its
 * mutex, and the helpers in the unnamed namespace expect it to be held already. Drawing sets and
 * unsets an overlay per call, while the camera keeps one overlay and buffer from its selection
 * onwards.
 */
#include "display_driver.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

#include <linux/fb.h>

#include "brdt/display_ioctls.h"
#include "brdt/sl_clock.h"
#include "brdt/sl_cmd.h"
#include "brdt/sl_dev.h"
#include "brdt/sl_out.h"
#include "display_patterns.h"

using namespace brdt;

namespace {

const char* const kDevicePaths[DisplayDriver::kDisplayCount] = {
    "/dev/graphics/fb0", "/dev/graphics/fb1", "/dev/graphics/fb2", "/dev/graphics/fb3"};
const char kIonPath[] = "/dev/ion";
const uint8_t kKindFramebuffer = 0;
// Stands for no open display; enabling and disabling refuse any kind but kKindFramebuffer.
const uint8_t kNoKind = 255;

// Drawn regions are shown 720 x 1,279 whatever the screen; the panel's
// geometry, not the framebuffer's.
const uint32_t kRegionWidth = 720;
const uint32_t kRegionHeight = 1279;
const uint8_t kOpaque = 255;
const int kOverlaySetTries = 500;
const uint32_t kOverlaySetPauseUs = 10;
// An unblank that fails is retried after pressing the power key.
const int kPowerKeyPresses = 3;
const uint32_t kPowerKeyWaitMs = 500;

// The initial values mean "nothing held": -1 for descriptors and the overlay, 0 for the ION
// handle, null for the mapping. The release functions test for them and put them back, so
// releasing twice is harmless.
struct DisplayState {
  std::mutex mutex;
  uint8_t id = DisplayDriver::kNoDisplay;
  uint8_t kind = kNoKind;
  int fd = -1;
  // Read at selection; enabling and each pan hand this stored copy back to the driver.
  fb_var_screeninfo var;
  fb_fix_screeninfo fix;
  uint32_t width = 0;
  uint32_t height = 0;
  int ionClient = -1;
  int32_t ionHandle = 0;
  int ionFd = -1;
  size_t ionSize = 0;
  uint8_t* ionMemory = nullptr;
  int32_t overlayId = -1;
};

// Allocated once and never deleted, so the mutex stays usable while static objects are destroyed
// at exit.
DisplayState& state() {
  static DisplayState* s = new DisplayState;
  return *s;
}

int fbIoctl(DisplayState& s, unsigned long request, void* arg) { return sl::dev::ioctl(s.fd, request, arg); }

// Releases whatever part of a buffer exists, so ionAllocate can call it from any of its failure
// points. The ION client must still be open here, because the handle is freed through it.
void ionFree(DisplayState& s) {
  if (s.ionMemory) sl::dev::munmap(s.ionMemory, s.ionSize);
  s.ionMemory = nullptr;
  if (s.ionHandle) {
    ion_handle_data h{s.ionHandle};
    sl::dev::ioctl(s.ionClient, ION_IOC_FREE, &h);
    s.ionHandle = 0;
  }
  if (s.ionFd >= 0) sl::dev::close(s.ionFd);
  s.ionFd = -1;
  s.ionSize = 0;
}

// A fresh, cleared ION buffer of at least size bytes in place of the old one.
bool ionAllocate(DisplayState& s, size_t size) {
  ionFree(s);
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  // Rounds up to whole pages: with 4,096-byte pages, 5,000 bytes become 8,192. The rounded size is
  // kept in ionSize, as munmap needs the mapped length.
  const size_t rounded = (size + page - 1) / page * page;
  ion_allocation_data a;
  std::memset(&a, 0, sizeof a);
  a.len = static_cast<uint32_t>(rounded);
  a.align = 0;
  a.heap_mask = ioc::kIonHeapMask;
  if (s.ionClient < 0 || sl::dev::ioctl(s.ionClient, ION_IOC_ALLOC, &a) < 0) {
    sl::out::printf("ERROR! MEM_ALLOCATE failed.");
    return false;
  }
  // Stored before the buffer is mapped, so that ionFree can give the handle back if a later step
  // fails.
  s.ionHandle = a.handle;
  ion_fd_data m{a.handle, -1};
  if (sl::dev::ioctl(s.ionClient, ION_IOC_MAP, &m) < 0) {
    sl::out::printf("ERROR! ION_IOC_MAP failed.");
    ionFree(s);
    return false;
  }
  s.ionFd = m.fd;
  void* p = sl::dev::mmap(nullptr, rounded, PROT_READ | PROT_WRITE, MAP_SHARED, m.fd, 0);
  if (p == MAP_FAILED) {
    sl::out::printf("ERROR: MEM MMAP failed!");
    ionFree(s);
    return false;
  }
  s.ionMemory = static_cast<uint8_t*>(p);
  s.ionSize = rounded;
  std::memset(s.ionMemory, 0, rounded);
  return true;
}

// Source and destination have the same size, so the picture is placed at the top left corner
// without scaling. MSMFB_NEW_REQUEST asks the driver for a new overlay, whose id it returns in the
// same structure.
mdp_overlay overlayRequest(uint32_t width, uint32_t height) {
  mdp_overlay o;
  std::memset(&o, 0, sizeof o);
  o.src = {width, height, MDP_RGBA_8888};
  o.src_rect = {0, 0, width, height};
  o.dst_rect = {0, 0, width, height};
  o.z_order = 0;
  o.alpha = kOpaque;
  o.transp_mask = MDP_TRANSP_NOCOLOR;
  o.id = MSMFB_NEW_REQUEST;
  return o;
}

// Shows the current buffer through the current overlay; both overlayId and ionFd must have been
// set up before.
int playOverlay(DisplayState& s) {
  msmfb_overlay_data d;
  std::memset(&d, 0, sizeof d);
  d.id = static_cast<uint32_t>(s.overlayId);
  d.data.offset = 0;
  d.data.memory_id = s.ionFd;
  return fbIoctl(s, MSMFB_OVERLAY_PLAY, &d);
}

int unsetOverlay(DisplayState& s) {
  uint32_t id = static_cast<uint32_t>(s.overlayId);
  const int rc = fbIoctl(s, MSMFB_OVERLAY_UNSET, &id);
  // The id is forgotten even if the driver refused, so closeDisplay does not try the same overlay
  // a second time.
  s.overlayId = -1;
  return rc;
}

// The order matters: the overlay is unset while the framebuffer is open and before its buffer
// goes, and the buffer is freed while the ION client is open. It copes with a half-finished
// initialise, since each step checks what is held.
void closeDisplay(DisplayState& s) {
  if (s.overlayId >= 0 && s.fd >= 0) unsetOverlay(s);
  s.overlayId = -1;
  ionFree(s);
  if (s.fd >= 0) sl::dev::close(s.fd);
  s.fd = -1;
  if (s.ionClient >= 0) sl::dev::close(s.ionClient);
  s.ionClient = -1;
  s.id = DisplayDriver::kNoDisplay;
  s.kind = kNoKind;
  s.width = s.height = 0;
}

// The caller holds the mutex, which is not recursive; this is why initialise calls this function
// and not DisplayDriver::enable.
int enableLocked(DisplayState& s, CommandResponse* response) {
  if (s.kind != kKindFramebuffer) {
    response->setStatusAndText(BRDT_STATUS_DRIVER_ERROR, "Failed to Enable Display");
    return 1;
  }
  // FBIOBLANK takes the blank level itself as its argument, not a pointer to it, hence the casts.
  int rc = fbIoctl(s, FBIOBLANK, reinterpret_cast<void*>(static_cast<intptr_t>(FB_BLANK_UNBLANK)));
  // One attempt plus up to three retries, so at most four unblanks. If the wait reports false the
  // loop ends with rc still negative, and the call fails.
  for (int press = 0; rc < 0 && press < kPowerKeyPresses; ++press) {
    sl::cmd::system("input keyevent 26");
    if (!sl::clock::sleepMs(kPowerKeyWaitMs)) break;
    rc = fbIoctl(s, FBIOBLANK, reinterpret_cast<void*>(static_cast<intptr_t>(FB_BLANK_UNBLANK)));
  }
  if (rc >= 0) {
    // Zero is FB_ACTIVATE_NOW: the settings read at selection are written back to take effect at
    // once.
    s.var.activate = 0;
    rc = fbIoctl(s, FBIOPUT_VSCREENINFO, &s.var);
  }
  if (rc < 0) {
    sl::out::printf("\nFailed to enable display %d %s", s.id, strerror(errno));
    response->setStatusAndText(BRDT_STATUS_DRIVER_ERROR, "Failed to Enable Display");
    return 1;
  }
  return 0;
}

// Leaves the overlay set and the buffer mapped for cameraFrame. On failure the buffer may remain;
// selectDisplay then releases it through closeDisplay.
int setUpCameraOverlay(DisplayState& s, CommandResponse* response) {
  if (!ionAllocate(s, DisplayDriver::kCameraFrameBytes)) {
    response->setStatusAndText(BRDT_STATUS_DRIVER_ERROR, "Error in setting Overlay");
    return BRDT_STATUS_DRIVER_ERROR;
  }
  mdp_overlay o = overlayRequest(DisplayDriver::kCameraWidth, DisplayDriver::kCameraHeight);
  bool set = false;
  // The pause comes before each try but the first, so 500 failures include 499 pauses of 10
  // microseconds, about 5 ms in all. The id is reset each time so that every try asks for a new
  // overlay.
  for (int i = 0; i < kOverlaySetTries && !set; ++i) {
    if (i) sl::clock::usleep(kOverlaySetPauseUs);
    o.id = MSMFB_NEW_REQUEST;
    set = fbIoctl(s, MSMFB_OVERLAY_SET, &o) >= 0;
  }
  if (!set) {
    sl::out::printf("[FORMAT] MSMFB_OVERLAY_SET failed! line=%d FD=%d\n", __LINE__, s.fd);
    response->setStatusAndText(BRDT_STATUS_DRIVER_ERROR, "Error in setting Overlay");
    return BRDT_STATUS_DRIVER_ERROR;
  }
  s.overlayId = static_cast<int32_t>(o.id);
  sl::out::printf("Overlay set SUCCESS overlay_id: %d\n", s.overlayId);
  // A failed play or pan is only traced here; the selection still succeeds, because the overlay
  // itself is set.
  if (playOverlay(s) < 0)
    sl::out::printf("[FORMAT] MSMFB_OVERLAY_PLAY failed! line=%d err=%d\n", __LINE__, errno);
  if (fbIoctl(s, FBIOPAN_DISPLAY, &s.var) < 0)
    sl::out::printf("ERROR: FBIOPAN_DISPLAY failed! line=%d\n", __LINE__);
  return 0;
}

// Returns -1 with descriptors possibly still open; the caller must run closeDisplay after a
// failure.
int initialise(DisplayState& s, uint8_t id, bool skipOverlay, CommandResponse* response) {
  s.ionClient = sl::dev::open(kIonPath, O_RDWR | O_DSYNC);
  if (s.ionClient < 0) {
    sl::out::printf("ERROR: Can't open ion %s: ION->fd:%d\n", strerror(errno), s.ionClient);
    return -1;
  }
  s.fd = sl::dev::open(kDevicePaths[id], O_RDWR);
  if (s.fd < 0) {
    sl::out::printf("failed to open device %s, error %s", kDevicePaths[id], strerror(errno));
    return -1;
  }
  std::memset(&s.var, 0, sizeof s.var);
  std::memset(&s.fix, 0, sizeof s.fix);
  if (fbIoctl(s, FBIOGET_VSCREENINFO, &s.var) < 0) {
    sl::out::printf("failed to get VSCREENINFO %s", strerror(errno));
    return -1;
  }
  if (fbIoctl(s, FBIOGET_FSCREENINFO, &s.fix) < 0) {
    sl::out::printf("failed to get FSCREENINFO %s", strerror(errno));
    return -1;
  }
  // The width is taken from the length of a line in memory, not from xres: 2,880 bytes at 4 bytes
  // per pixel give 720.
  s.width = s.fix.line_length / displayBytesPerPixel(static_cast<int>(s.var.bits_per_pixel));
  s.height = s.var.yres;
  sl::out::printf("dispInfo.mXRes: %d, dispInfo.mYRes:%d", static_cast<int>(s.width),
                  static_cast<int>(s.height));
  // Must come before enableLocked, which refuses a state whose kind is not the framebuffer.
  s.kind = kKindFramebuffer;
  if (!skipOverlay) {
    s.id = id;
    if (enableLocked(s, response) != 0) return -1;
    if (setUpCameraOverlay(s, response) != 0) return -1;
  }
  return 0;
}

}  // namespace

DisplayDriver::DisplayDriver(CommandResponse* response, bool skipOverlay)
    : m_response(response), m_skipOverlay(skipOverlay) {}

int DisplayDriver::selectDisplay(uint8_t id) {
  // Checked before the state is touched, so an id out of range leaves the present selection in
  // place.
  if (id >= kDisplayCount) {
    sl::out::printf("\nInvalid device id: %d", id);
    m_response->setStatusAndFormattedText(BRDT_STATUS_INVALID_PARAMETER, "Invalid device id: %d", id);
    return BRDT_STATUS_INVALID_PARAMETER;
  }
  DisplayState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  // The previous display's descriptors (and its overlay buffer) go first.
  closeDisplay(s);
  // A failure ends with no display selected, not with the previous one. The status set here
  // replaces one set inside initialise.
  if (initialise(s, id, m_skipOverlay, m_response) != 0) {
    closeDisplay(s);
    sl::out::printf("\nParameter not supported by driver: 0x%04x", id);
    m_response->setStatusAndFormattedText(BRDT_STATUS_INVALID_PARAMETER,
                                          "Parameter not supported by driver: 0x%04x", id);
    return BRDT_STATUS_INVALID_PARAMETER;
  }
  // Set last for the display test, which skips the overlay, so the id marks a selection that
  // succeeded.
  s.id = id;
  return 0;
}

// The depth and the grayscale flag are read afresh from the driver, while width and height are
// those worked out at selection. config is left untouched on failure.
int DisplayDriver::currentConfiguration(DisplayConfig* config) {
  DisplayState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.id == kNoDisplay) {
    sl::out::printf("\nNo display has been selected");
    m_response->setStatusAndText(BRDT_STATUS_DRIVER_ERROR, "No display has been selected");
    return BRDT_STATUS_DRIVER_ERROR;
  }
  fb_var_screeninfo var;
  std::memset(&var, 0, sizeof var);
  if (fbIoctl(s, FBIOGET_VSCREENINFO, &var) < 0) {
    sl::out::printf("Failed to get disp information %s", strerror(errno));
    m_response->setStatusAndText(BRDT_STATUS_DRIVER_ERROR, "Current display configuration failure");
    return BRDT_STATUS_DRIVER_ERROR;
  }
  config->bitsPerPixel = var.bits_per_pixel;
  config->width = static_cast<uint16_t>(s.width);
  config->height = static_cast<uint16_t>(s.height);
  config->grayscale = var.grayscale ? 1 : 0;
  return 0;
}

int DisplayDriver::enable() {
  DisplayState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return enableLocked(s, m_response);
}

int DisplayDriver::disable() {
  DisplayState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.kind != kKindFramebuffer) {
    m_response->setStatus(BRDT_STATUS_DRIVER_ERROR);
    return 1;
  }
  if (fbIoctl(s, FBIOBLANK, reinterpret_cast<void*>(static_cast<intptr_t>(FB_BLANK_NORMAL))) < 0) {
    const char* error = strerror(errno);
    sl::out::printf("\nFailed to disable display %d %s", s.id, error);
    m_response->setStatusAndFormattedText(BRDT_STATUS_DRIVER_ERROR, "Failed to disable display %d %s",
                                          s.id, error);
    return 1;
  }
  return 0;
}

// The corners are inclusive, so on a 720-pixel line the greatest x2 is 719. They are only checked:
// the whole screen is converted, so rgb must hold width x height x 3 bytes whatever the region.
int DisplayDriver::drawRegion(int x1, int y1, int x2, int y2, const uint8_t* rgb) {
  DisplayState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (x1 < 0 || y1 < 0 || x1 > x2 || y1 > y2 || x2 >= static_cast<int>(s.width) ||
      y2 >= static_cast<int>(s.height) || !rgb || s.fd < 0) {
    sl::out::printf("Invalid coordinates/parameters used for bitmap region");
    m_response->setStatusAndText(BRDT_STATUS_DRIVER_ERROR, "Error in setting Display");
    return BRDT_STATUS_DRIVER_ERROR;
  }
  const size_t pixels = static_cast<size_t>(s.width) * s.height;
  // Replaces the earlier buffer. Four bytes per pixel, so 720 x 1,280 needs 3,686,400 bytes.
  if (!ionAllocate(s, pixels * 4)) return BRDT_STATUS_DRIVER_ERROR;
  rgbToRgba(rgb, pixels, s.ionMemory);

  mdp_overlay o = overlayRequest(kRegionWidth, kRegionHeight);
  o.is_fg = s.var.bits_per_pixel != 32 ? 1 : 0;
  if (fbIoctl(s, MSMFB_OVERLAY_SET, &o) < 0) {
    sl::out::printf("[FORMAT] MSMFB_OVERLAY_SET failed! line=%d FD=%d\n", __LINE__, s.fd);
    return BRDT_STATUS_DRIVER_ERROR;
  }
  // From here on each way out unsets the overlay, so no draw leaves one behind; the buffer stays
  // until the next allocation or close.
  s.overlayId = static_cast<int32_t>(o.id);
  if (playOverlay(s) < 0) {
    sl::out::printf("[FORMAT] MSMFB_OVERLAY_PLAY failed! line=%d err=%d\n", __LINE__, errno);
    unsetOverlay(s);
    return BRDT_STATUS_DRIVER_ERROR;
  }
  if (fbIoctl(s, FBIOPAN_DISPLAY, &s.var) < 0) {
    sl::out::printf("ERROR: FBIOPAN_DISPLAY failed! line=%d\n", __LINE__);
    unsetOverlay(s);
    return BRDT_STATUS_DRIVER_ERROR;
  }
  if (unsetOverlay(s) < 0) {
    sl::out::printf("\nERROR! MSMFB_OVERLAY_UNSET failed! (Line %d)\n", __LINE__);
    return BRDT_STATUS_DRIVER_ERROR;
  }
  return 0;
}

// Needs a selection made with skipOverlay false, which provides both the overlay and a buffer
// large enough. The frame is copied into that same buffer, so nothing is allocated per frame.
int DisplayDriver::cameraFrame(const uint8_t* rgba) {
  DisplayState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!rgba || !s.ionMemory || s.ionSize < kCameraFrameBytes || s.overlayId < 0) {
    sl::out::printf("rgba_buffer is NULL ");
    return BRDT_STATUS_DRIVER_ERROR;
  }
  std::memcpy(s.ionMemory, rgba, kCameraFrameBytes);
  if (playOverlay(s) < 0) {
    sl::out::printf("[FORMAT] MSMFB_OVERLAY_PLAY failed! line=%d err=%d\n", __LINE__, errno);
    return BRDT_STATUS_DRIVER_ERROR;
  }
  return 0;
}

// Afterwards cameraFrame refuses frames, as overlayId is -1, until the display is selected again.
// The buffer itself is kept until then.
int DisplayDriver::overlayOff() {
  DisplayState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.fd < 0 || unsetOverlay(s) < 0) {
    sl::out::printf("\nERROR! MSMFB_OVERLAY_UNSET failed! (Line %d)\n", __LINE__);
    return BRDT_STATUS_DRIVER_ERROR;
  }
  sl::out::printf("success on unset");
  if (fbIoctl(s, FBIOPAN_DISPLAY, &s.var) < 0) {
    sl::out::printf("ERROR: FBIOPAN_DISPLAY failed! line=%d\n", __LINE__);
    return BRDT_STATUS_DRIVER_ERROR;
  }
  return 0;
}

void DisplayDriver::releaseAll() {
  DisplayState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  closeDisplay(s);
}
