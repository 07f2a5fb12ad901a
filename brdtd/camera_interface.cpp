// The daemon's camera object over the camera module (see camera_interface.h).
#include "camera_interface.h"

#include <android/log.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

#include "brdt/sl_clock.h"
#include "brdt/sl_root.h"
#include "lsc_calibration.h"

namespace {

const char kTag[] = "CameraBrdtInterface";

#define CAM_LOG(...) __android_log_print(ANDROID_LOG_DEBUG, kTag, __VA_ARGS__)
#define CAM_ERR(...) __android_log_print(ANDROID_LOG_ERROR, kTag, __VA_ARGS__)
// This has to be a macro, because __func__ and __LINE__ must expand at the place of the call to
// name the traced method.
#define CAM_TRACE(what) __android_log_print(ANDROID_LOG_DEBUG, kTag, "BRDT: %s(), %d: %s", __func__, __LINE__, what)

std::mutex g_mutex;  // the module, the current object, the kept surface
// Set by loadModule() and cleared by releaseAll(); while it is set, loadModule() returns at once
// without asking for the module again.
const camera_module_t* g_module = nullptr;
// One reference among possibly several: callers of openCamera() and current() hold their own, and
// the device closes when the last one goes.
std::shared_ptr<CameraBRInterface> g_current;
std::shared_ptr<sl::gui::Surface> g_keptSurface;

// Writes v low byte first whatever the host's byte order, so 0x12345678 is stored as 78 56 34 12.
// The caller must provide four writable bytes at the given address.
void putLe32(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
  at[2] = static_cast<uint8_t>(v >> 16);
  at[3] = static_cast<uint8_t>(v >> 24);
}

// Flag bits of the test pattern word and the processing they switch off.
struct PatternBit {
  uint32_t bit;
  int command;
};
const PatternBit kPatternBits[] = {
    {8, kVendorSharpening}, {16, kVendorGamma}, {64, kVendorLensCorrection}};

}  // namespace

CameraBrdtInterface::~CameraBrdtInterface() {}

// ---- memory heap and preview window --------------------------------------

struct CameraBRInterface::Heap {
  // The device sees only this member. Its handle points back to the enclosing Heap, which is how
  // release() and dataOf() find the mapping.
  camera_memory_t memory;
  void* base;
  size_t total;
  size_t bufferSize;
  unsigned int count;

  // Unmaps and deletes the whole Heap. Since m lies inside that Heap, neither m nor its data may
  // be touched after this call.
  static void release(camera_memory_t* m) {
    Heap* h = static_cast<Heap*>(m->handle);
    if (h->base != MAP_FAILED) munmap(h->base, h->total);
    delete h;
  }
};

struct CameraBRInterface::Window {
  preview_stream_ops ops;  // first: the device hands this pointer back
  CameraBRInterface* user;

  // Turns the device's ops pointer back into the Window, which works because ops is the first
  // member. Returns null while the camera object has no surface, and the window operations answer
  // that with -EINVAL.
  static sl::gui::NativeWindow* native(const preview_stream_ops* w) {
    const Window* win = reinterpret_cast<const Window*>(w);
    return win->user->m_surface ? &win->user->m_surface->window : nullptr;
  }
  // Hands out the buffers in rotation: with a bufferCount of 3, successive calls return buffers 0,
  // 1, 2 and then 0 again. An unset count of 0 is treated as one buffer.
  static int dequeue(preview_stream_ops* w, void** buffer, int* stride) {
    sl::gui::NativeWindow* n = native(w);
    if (!n || !buffer) return -EINVAL;
    const int count = n->bufferCount > 0 ? n->bufferCount : 1;
    // Missing buffers are created on first use, sized for 12 bits per pixel: 640 x 480 gives
    // 460800 bytes. Existing buffers keep their size, so a change of width or height has to go
    // through geometry(), which drops them.
    if (n->buffers.size() < static_cast<size_t>(count))
      n->buffers.resize(count, std::vector<uint8_t>(static_cast<size_t>(n->width) * n->height * 3 / 2));
    *buffer = n->buffers[n->dequeued % count].data();
    if (stride) *stride = n->width;
    ++n->dequeued;
    return 0;
  }
  // The returned buffer is not looked at; queueing a frame just advances the counter. The pixels
  // stay in the window's own buffers until a later dequeue reuses them.
  static int enqueue(preview_stream_ops* w, void*) {
    sl::gui::NativeWindow* n = native(w);
    if (!n) return -EINVAL;
    ++n->queued;
    return 0;
  }
  static int cancel(preview_stream_ops* w, void*) {
    sl::gui::NativeWindow* n = native(w);
    if (!n) return -EINVAL;
    ++n->cancelled;
    return 0;
  }
  static int setCount(preview_stream_ops* w, int count) {
    sl::gui::NativeWindow* n = native(w);
    if (!n || count < 0) return -EINVAL;
    n->bufferCount = count;
    return 0;
  }
  static int geometry(preview_stream_ops* w, int width, int height, int format) {
    sl::gui::NativeWindow* n = native(w);
    if (!n) return -EINVAL;
    n->width = width;
    n->height = height;
    n->format = format;
    // The old buffers were sized for the previous geometry. Clearing them makes the next dequeue()
    // allocate at the new size, and pointers handed out earlier become invalid here.
    n->buffers.clear();
    return 0;
  }
  static int crop(preview_stream_ops* w, int l, int t, int r, int b) {
    sl::gui::NativeWindow* n = native(w);
    if (!n) return -EINVAL;
    n->crop[0] = l;
    n->crop[1] = t;
    n->crop[2] = r;
    n->crop[3] = b;
    return 0;
  }
  static int usage(preview_stream_ops* w, int u) {
    sl::gui::NativeWindow* n = native(w);
    if (!n) return -EINVAL;
    n->usage = u;
    return 0;
  }
  static int swapInterval(preview_stream_ops* w, int i) {
    sl::gui::NativeWindow* n = native(w);
    if (!n) return -EINVAL;
    n->swapInterval = i;
    return 0;
  }
  // Reports a fixed two buffers that should stay with the window, independent of the count given
  // to setCount().
  static int minUndequeued(const preview_stream_ops* w, int* count) {
    if (!native(w) || !count) return -EINVAL;
    *count = 2;
    return 0;
  }
  static int lock(preview_stream_ops* w, void*) { return native(w) ? 0 : -EINVAL; }
};

// Called back by the device to get count buffers of bufferSize bytes in one block. A non-negative
// fd is mapped shared, so the device side sees the same pages; otherwise the memory is private and
// anonymous. Returns null on failure, and the caller gives a successful result back through its
// release function.
camera_memory_t* CameraBRInterface::requestMemory(int fd, size_t bufferSize, unsigned int count, void*) {
  // Dividing instead of multiplying rejects a total that would wrap around size_t. The zero test
  // on count must come first, as it also guards the division.
  if (bufferSize == 0 || count == 0 || bufferSize > SIZE_MAX / count) return nullptr;
  Heap* h = new (std::nothrow) Heap();
  if (!h) return nullptr;
  h->total = bufferSize * count;
  h->bufferSize = bufferSize;
  h->count = count;
  h->base = fd >= 0 ? mmap(nullptr, h->total, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                    : mmap(nullptr, h->total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (h->base == MAP_FAILED) {
    CAM_ERR("%s: heap of %zu bytes failed: %s", __func__, h->total, strerror(errno));
    // The Heap has not been handed out yet, so it is deleted directly instead of through
    // release().
    delete h;
    return nullptr;
  }
  h->memory.data = h->base;
  // The size given to the device is that of one buffer, while munmap() later needs the full length
  // kept in total.
  h->memory.size = bufferSize;
  h->memory.handle = h;
  h->memory.release = &Heap::release;
  return &h->memory;
}

// Finds buffer number index inside the heap: with bufferSize 1000, index 2 gives base + 2000 and
// size 1000. There are two special results: a null pointer with size 0 when there is no memory,
// which is still passed on to the client, and size SIZE_MAX for an index out of range, which the
// data callbacks drop.
CameraData CameraBRInterface::dataOf(const camera_memory_t* data, unsigned int index) {
  if (!data || !data->handle) return {nullptr, 0};
  const Heap* h = static_cast<const Heap*>(data->handle);
  if (index >= h->count) {
    CAM_ERR("%s: invalid buffer index %d, max allowed is %d", __func__, static_cast<int>(index),
            static_cast<int>(h->count) - 1);
    return {reinterpret_cast<const uint8_t*>(1), SIZE_MAX};  // marks "drop"
  }
  return {static_cast<const uint8_t*>(h->base) + static_cast<size_t>(index) * h->bufferSize, h->bufferSize};
}

// The three static callbacks share one pattern: user is the camera object registered in
// setCallbacks(), and the client's own pointer, m_user, replaces it on the way out. Without a
// client function the event is ignored.
void CameraBRInterface::notifyCb(int32_t msgType, int32_t ext1, int32_t ext2, void* user) {
  CAM_LOG("__notify_cb");
  CameraBRInterface* self = static_cast<CameraBRInterface*>(user);
  if (self && self->m_notifyFn) self->m_notifyFn(msgType, ext1, ext2, self->m_user);
}

void CameraBRInterface::dataCb(int32_t msgType, const camera_memory_t* data, unsigned int index, void* user) {
  CameraBRInterface* self = static_cast<CameraBRInterface*>(user);
  const CameraData d = dataOf(data, index);
  // A bad index has already been logged by dataOf(). The marker's pointer value of 1 must not
  // reach the client, since it is not a real address.
  if (d.size == SIZE_MAX) return;
  if (self && self->m_dataFn) self->m_dataFn(msgType, d, self->m_user);
}

void CameraBRInterface::dataTimestampCb(int64_t ts, int32_t msgType, const camera_memory_t* data,
                                        unsigned int index, void* user) {
  CameraBRInterface* self = static_cast<CameraBRInterface*>(user);
  const CameraData d = dataOf(data, index);
  if (d.size == SIZE_MAX) return;
  if (self && self->m_dataTimestampFn) self->m_dataTimestampFn(ts, msgType, d, self->m_user);
}

// ---- module and objects --------------------------------------------------

int CameraBRInterface::loadModule() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_module) return 0;
  const hw_module_t* module = nullptr;
  const int rc = hw_get_module(CAMERA_HARDWARE_MODULE_ID, &module);
  if (rc < 0 || !module) {
    CAM_ERR("Could not load camera HAL module");
    // Covers the case where the call reports success but delivers no module, so that the caller
    // does not see 0 without g_module being set.
    return rc < 0 ? rc : -ENOENT;
  }
  g_module = reinterpret_cast<const camera_module_t*>(module);
  return 0;
}

// Returns -1 when the module cannot be loaded or lacks the function. In openCamera() that makes
// the range check reject the id.
int CameraBRInterface::numberOfCameras() {
  if (loadModule() != 0) return -1;
  if (!g_module->get_number_of_cameras) {
    CAM_ERR("Invalid Module");
    return -1;
  }
  CAM_LOG("valid Module");
  return g_module->get_number_of_cameras();
}

int CameraBRInterface::cameraInfo(int id, camera_info* info) {
  if (loadModule() != 0) return -ENOENT;
  const int rc = g_module->get_camera_info ? g_module->get_camera_info(id, info) : -ENOSYS;
  if (rc != 0) CAM_ERR("Invalid camera id %d", id);
  return rc;
}

// Loads the module, checks the id, drops the previous camera, then opens the new one and publishes
// it in g_current. Any failure returns null, and if it comes after the previous camera was
// dropped, g_current stays empty.
std::shared_ptr<CameraBRInterface> CameraBRInterface::openCamera(int id) {
  if (loadModule() != 0) return nullptr;
  const int count = numberOfCameras();
  // Too many cameras is just logged. The ids below MAX_CAMERAS remain usable, and the next check
  // refuses the rest.
  if (count > MAX_CAMERAS) CAM_ERR("Number of cameras(%d) > MAX_CAMERAS(%d).", count, MAX_CAMERAS);
  if (id < 0 || id >= count || id >= MAX_CAMERAS) {
    CAM_ERR("Invalid camera id %d", id);
    return nullptr;
  }
  // One device at a time: the previous object goes before the next opens.
  {
    std::shared_ptr<CameraBRInterface> previous;
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      // The swap takes the object out under the lock, and the destructor runs at the end of the
      // outer block, after the lock is released. The device closes at that point only if no caller
      // still holds a reference, so clients should drop theirs before opening another camera.
      previous.swap(g_current);
    }
  }
  const std::string name = std::to_string(id);
  CAM_LOG("camera_device_name %s", name.c_str());
  std::shared_ptr<CameraBRInterface> camera(new (std::nothrow) CameraBRInterface(name));
  if (!camera) return nullptr;
  // Must run without g_mutex, because initBRPreviewWindow() and the thread it starts lock it
  // themselves and std::mutex is not recursive. If it fails, the local pointer destroys the
  // object, which also closes a device that was already open.
  if (camera->initialize(&g_module->common) != 0) return nullptr;
  CAM_LOG("enabling BR flag");
  std::lock_guard<std::mutex> lock(g_mutex);
  g_current = camera;
  return camera;
}

// Returns a counted copy, so the object stays alive for the caller even if releaseCurrent() runs
// meanwhile. It is null when no camera is open.
std::shared_ptr<CameraBRInterface> CameraBRInterface::current() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_current;
}

void CameraBRInterface::releaseCurrent() {
  std::shared_ptr<CameraBRInterface> previous;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // As in openCamera(), the object leaves under the lock and is destroyed after it, so closing
    // the device does not block other users of g_mutex.
    previous.swap(g_current);
  }
}

// Full teardown: besides the current camera it forgets the module and the kept surface, so the
// next openCamera() loads the module and creates the first surface again.
void CameraBRInterface::releaseAll() {
  std::shared_ptr<CameraBRInterface> previous;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    previous.swap(g_current);
    g_module = nullptr;
    g_keptSurface.reset();
  }
  // The camera object holds a surface of its own, so this reference is dropped before the surfaces
  // are reset.
  previous.reset();
  sl::gui::resetSurfaces();
}

CameraBRInterface::CameraBRInterface(const std::string& name) : m_name(name) {}

// The device is closed before the preview window is deleted, because it was given a pointer to the
// window's ops and could still call them until the close. m_device is null when opening failed,
// and deleting a null window is harmless.
CameraBRInterface::~CameraBRInterface() {
  CAM_LOG("Destroying camera %s", m_name.c_str());
  if (m_device) {
    const int rc = m_device->common.close(&m_device->common);
    if (rc != 0) CAM_ERR("Could not close camera %s: %d", m_name.c_str(), rc);
    m_device = nullptr;
  }
  delete m_halPreviewWindow;
}

// Opens the device under its decimal id as name, then attaches the preview window. When the window
// step fails, m_device stays set and the destructor closes it.
int CameraBRInterface::initialize(const hw_module_t* module) {
  CAM_LOG("Opening camera %s", m_name.c_str());
  hw_device_t* device = nullptr;
  const int rc = module->methods->open(module, m_name.c_str(), &device);
  if (rc != 0 || !device) {
    CAM_ERR("Could not open camera %s: %d", m_name.c_str(), rc);
    // An open that reports 0 but gives no device must still count as an error, hence -ENODEV.
    return rc ? rc : -ENODEV;
  }
  m_device = reinterpret_cast<camera_device_t*>(device);
  CAM_LOG("call to initBRPreviewWindow");
  const int wrc = initBRPreviewWindow();
  if (wrc != 0) {
    CAM_ERR("Could not intialize NativeWindow %s: %d", m_name.c_str(), wrc);
    return wrc;
  }
  return 0;
}

int CameraBRInterface::initBRPreviewWindow() {
  bool first;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Only the test is made under the lock; it is released before the thread starts, since that
    // thread needs the same mutex to store the surface.
    first = !g_keptSurface;
  }
  if (first) {
    // The first surface lives for the process so that the composer keeps
    // the display's layer stack; it is made on a thread of its own.
    std::thread maker([]() {
      sl::gui::SurfaceComposerClient client;
      auto s = client.createSurface("Test Surface", kPreviewSurfaceWidth, kPreviewSurfaceHeight);
      // The surface is created before locking, so g_mutex is held just for the assignment. If
      // creation gave null, g_keptSurface stays empty and the next open makes another attempt.
      std::lock_guard<std::mutex> lock(g_mutex);
      g_keptSurface = s;
    });
    sl::clock::sleepSeconds(1);
    // Joining ensures that the attempt to make the kept surface has finished before this camera's
    // own surface is created below.
    maker.join();
  }
  sl::gui::SurfaceComposerClient client;
  m_surface = client.createSurface("Test Surface", kPreviewSurfaceWidth, kPreviewSurfaceHeight);
  if (!m_surface) return -ENOMEM;
  m_halPreviewWindow = new (std::nothrow) Window();
  if (!m_halPreviewWindow) return -ENOMEM;
  m_halPreviewWindow->ops = preview_stream_ops{&Window::dequeue,  &Window::enqueue,  &Window::cancel,
                                               &Window::setCount, &Window::geometry, &Window::crop,
                                               &Window::usage,    &Window::swapInterval,
                                               &Window::minUndequeued, &Window::lock};
  // The ops table and user must both be filled in before set_preview_window() is called: the
  // device may use the window from then on, and each operation reaches the surface through user.
  m_halPreviewWindow->user = this;
  CAM_LOG("%s &mHalPreviewWindow %p mHalPreviewWindow.user %p", __func__,
          static_cast<void*>(m_halPreviewWindow), static_cast<void*>(this));
  CAM_LOG("setPreviewWindow");
  if (!m_device->ops->set_preview_window) return -ENOSYS;
  return m_device->ops->set_preview_window(m_device, &m_halPreviewWindow->ops);
}

// ---- device operations ---------------------------------------------------

#define DEVICE_OP_LOG() CAM_LOG("%s(%s)", __func__, m_name.c_str())

// Registers the static callbacks with this object as their user pointer. The client's functions
// are stored first, so a callback that arrives during registration already finds them. The device
// holds a plain pointer to the object, not a counted reference.
void CameraBRInterface::setCallbacks(CameraNotifyFn notify, CameraDataFn data, CameraDataTimestampFn dataTimestamp,
                                     void* user) {
  DEVICE_OP_LOG();
  m_notifyFn = notify;
  m_dataFn = data;
  m_dataTimestampFn = dataTimestamp;
  m_user = user;
  if (m_device->ops->set_callbacks)
    m_device->ops->set_callbacks(m_device, &notifyCb, &dataCb, &dataTimestampCb, &requestMemory, this);
}

// Device operations are optional entries in the ops table. Here and in the other operations
// without a result, a missing entry means nothing happens; those returning int answer -ENOSYS.
void CameraBRInterface::enableMsgType(int32_t msgType) {
  DEVICE_OP_LOG();
  if (m_device->ops->enable_msg_type) m_device->ops->enable_msg_type(m_device, msgType);
}

void CameraBRInterface::disableMsgType(int32_t msgType) {
  DEVICE_OP_LOG();
  if (m_device->ops->disable_msg_type) m_device->ops->disable_msg_type(m_device, msgType);
}

int CameraBRInterface::startPreview() {
  DEVICE_OP_LOG();
  return m_device->ops->start_preview ? m_device->ops->start_preview(m_device) : -ENOSYS;
}

void CameraBRInterface::stopPreview() {
  DEVICE_OP_LOG();
  if (m_device->ops->stop_preview) m_device->ops->stop_preview(m_device);
}

int CameraBRInterface::takePicture() {
  DEVICE_OP_LOG();
  return m_device->ops->take_picture ? m_device->ops->take_picture(m_device) : -ENOSYS;
}

int CameraBRInterface::autoFocus() {
  DEVICE_OP_LOG();
  return m_device->ops->auto_focus ? m_device->ops->auto_focus(m_device) : -ENOSYS;
}

int CameraBRInterface::cancelAutoFocus() {
  DEVICE_OP_LOG();
  return m_device->ops->cancel_auto_focus ? m_device->ops->cancel_auto_focus(m_device) : -ENOSYS;
}

int CameraBRInterface::setParameters(const sl::CameraParameters& params) {
  DEVICE_OP_LOG();
  if (!m_device->ops->set_parameters) return -ENOSYS;
  // The copy is kept whether or not the device accepts the set, but it is left unchanged when the
  // device has no set_parameters entry.
  m_parameters = params;
  return m_device->ops->set_parameters(m_device, params.flatten().c_str());
}

// Returns an empty set when the device has no such operation or yields no string, so callers
// cannot tell the two cases apart.
sl::CameraParameters CameraBRInterface::getParameters() {
  DEVICE_OP_LOG();
  sl::CameraParameters params;
  if (!m_device->ops->get_parameters) return params;
  char* flat = m_device->ops->get_parameters(m_device);
  if (!flat) return params;
  // The string belongs to the device and is parsed before it goes back. It is returned through
  // put_parameters if that exists and otherwise freed as malloc memory.
  params.unflatten(flat);
  if (m_device->ops->put_parameters)
    m_device->ops->put_parameters(m_device, flat);
  else
    free(flat);
  return params;
}

int CameraBRInterface::getSharpness() {
  DEVICE_OP_LOG();
  return m_device->ops->get_sharpness ? m_device->ops->get_sharpness(m_device) : -ENOSYS;
}

// ---- factory operations --------------------------------------------------

int CameraBRInterface::vendor(int command, void* arg) {
  if (!g_module || !g_module->vendor_command) return 0;
  return g_module->vendor_command(m_device, command, arg);
}

// Resets the values remembered in this object; no command goes to the device.
int CameraBRInterface::InitBR() {
  CAM_TRACE("- E");
  m_lensMode = 0;
  m_testPattern = 0;
  m_exposureCompensation = 0;
  CAM_TRACE("- X");
  return 0;
}

// Sends commands just for the listed bits that differ from the remembered word. Going from 8 to 24
// changes bit 16 alone, so gamma gets 0; going from 24 to 0 sends 1 to sharpening and gamma. The
// full word is remembered, including bits with no command, so GetDebugAttrib() can return it.
void CameraBRInterface::setTestPattern(uint32_t flags) {
  CAM_LOG("setTestPattern1 0x%08x -> 0x%08x\n", m_testPattern, flags);
  for (const PatternBit& b : kPatternBits) {
    if ((m_testPattern ^ flags) & b.bit) {
      // A set bit switches the processing off.
      uint8_t on = (flags & b.bit) ? 0 : 1;
      vendor(b.command, &on);
    }
  }
  m_testPattern = flags;
}

// Translates an attribute number into a vendor command or a local setting. The variable ok follows
// the vendor convention, nonzero for success, and is turned into 0 or -1 at the end.
int CameraBRInterface::SetDebugAttrib(int attrib, uint32_t value) {
  CAM_TRACE("- E");
  CAM_LOG("SetDebugAttrib() - attrib = 0x%x, value = 0x%x\n", attrib, value);
  int ok = 1;
  switch (attrib) {
    case 1:
      setTestPattern(value);
      break;
    case 10:
      ok = vendor(kVendorLensMode, &value);
      // Remembered only when the device took it, because GetDebugAttrib() answers attribute 10
      // from this member and does not ask the device.
      if (ok) m_lensMode = value;
      break;
    case 11:
      ok = vendor(kVendorSetLensPosition, &value);
      break;
    case 16:
      ok = vendor(kVendorStrobePower, &value);
      break;
    case 17:
      ok = vendor(kVendorTargetExposure, &value);
      break;
    case 26: {
      // The value goes in the upper half of the word with 6 in the lower half: 3 becomes
      // 0x00030006. Just the low 16 bits of value survive the shift, while m_exposureCompensation
      // keeps the value as passed.
      uint32_t word = (value << 16) | 6;
      ok = vendor(kVendorExposureCompensation, &word);
      if (ok) m_exposureCompensation = value;
      break;
    }
    // These are accepted without any effect: ok stays 1 and the caller gets 0.
    case 13:
    case 14:
    case 25:
      break;
    case 19:
    case 20:
    case 22:
    case 23:
    case 24:
      CAM_ERR("SetDebugAttrib() - Not supported by HW!\n");
      ok = 0;
      break;
    default:
      CAM_ERR("SetDebugAttrib() - Invalid attrib!\n");
      ok = 0;
      break;
  }
  CAM_TRACE("- X");
  return ok ? 0 : -1;
}

// Attributes 1 and 10 come from the members, 11, 12 and 18 from the device, and the other known
// ones give a constant. An unknown attribute returns -1 and leaves the value untouched.
int CameraBRInterface::GetDebugAttrib(int attrib, uint32_t* value) {
  CAM_TRACE("- E");
  if (!value) return -1;
  int ok = 1;
  switch (attrib) {
    case 1:
      *value = m_testPattern;
      break;
    case 10:
      *value = m_lensMode;
      break;
    case 11:
      ok = vendor(kVendorGetLensPosition, value);
      break;
    case 12: {
      const int s = getSharpness();
      // getSharpness() reports errors, including a missing operation, as negative numbers, so 0 is
      // a valid reading.
      ok = s >= 0;
      if (ok) *value = static_cast<uint32_t>(s);
      break;
    }
    case 18:
      ok = vendor(kVendorDebugValue18, value);
      break;
    case 16:
    case 17:
    case 25:
      *value = 1;
      break;
    case 13:
    case 14:
    case 15:
    case 21:
    case 22:
    case 23:
    case 24:
      // Logged as unsupported, yet ok stays 1, so the caller receives 0 together with the value 1.
      CAM_ERR("GetDebugAttrib() - Not supported by HW!\n");
      *value = 1;
      break;
    default:
      CAM_ERR("GetDebugAttrib() - Invalid atribute!\n");
      ok = 0;
      break;
  }
  CAM_TRACE("- X");
  return ok ? 0 : -1;
}

// Here ok starts at 0, so whatever no branch handles returns -1: test 2, an unknown subTest, or
// subTest 1 without a place for the result.
int CameraBRInterface::PerformCameraTest(int test, int subTest, uint32_t* value) {
  CAM_TRACE("- E");
  int ok = 0;
  if (test == 0) {
    CAM_ERR("GetDebugAttrib() - Not supported by HW!\n");
    ok = 1;
  } else if (test == 1) {
    if (subTest == 0) ok = vendor(kVendorResetMipiCounters, nullptr);
    else if (subTest == 1 && value) ok = vendor(kVendorGetMipiCounters, value);
  } else if (test != 2) {
    CAM_ERR("GetDebugAttrib() - Invalid test!\n");
  }
  CAM_TRACE("- X");
  return ok ? 0 : -1;
}

int CameraBRInterface::GetCameraVendorString(char* str) {
  CAM_TRACE("- E");
  if (!str) {
    CAM_ERR("str parameter is NULL - can't print vendor thring there");
    return -1;
  }
  CAM_TRACE("- X");
  return 0;
}

namespace camera_calibration {

// Each group of 8 bytes is a little-endian 64-bit word with six 10-bit pixels from the low bits
// up; the top 4 bits are unused. The output holds one byte per pixel. Only whole groups are
// converted, so pixels should be a multiple of 6: with 10, the last four output bytes are not
// written.
void convert10BitTo8Bit(const uint8_t* packed, size_t pixels, uint8_t* out) {
  CAM_TRACE("- E");
  for (size_t g = 0; g < pixels / 6; ++g) {
    const uint8_t* p = packed + g * 8;
    uint64_t word = 0;
    // Starting at byte 7 puts byte 0 in the lowest bits whatever the host's byte order.
    for (int i = 7; i >= 0; --i) word = (word << 8) | p[i];
    // Skipping 10 * k + 2 bits drops the two lowest bits of pixel k, so 1023 becomes 255 and 515
    // becomes 128.
    for (int k = 0; k < 6; ++k) out[g * 6 + k] = static_cast<uint8_t>((word >> (10 * k + 2)) & 0xFF);
  }
  CAM_TRACE("- X");
}

// Builds a comma-separated list of key=value pairs from fixed byte ranges of the module block, the
// highest byte used being 62. Both helpers take inclusive bounds: hexOf(0, 4) covers five bytes
// and prints ten digits.
std::string moduleQueryString(const uint8_t m[kModuleInfoBytes]) {
  auto hexOf = [m](int from, int to) {
    std::string s;
    char two[3];
    for (int i = from; i <= to; ++i) {
      snprintf(two, sizeof two, "%02x", m[i]);
      s += two;
    }
    return s;
  };
  auto chars = [m](int from, int to) {
    std::string s(reinterpret_cast<const char*>(m + from), static_cast<size_t>(to - from + 1));
    // Going through c_str() cuts the field at its first NUL, so a short field leaves no zero bytes
    // in the text.
    return std::string(s.c_str());  // up to a NUL, as a C string would print
  };
  // The values add up to at most 86 characters, so with the labels the text fits well inside this
  // buffer.
  char text[512];
  snprintf(text, sizeof text,
           "sensorSerial=%s,kelPartNumber=%s,lensIdentifier=%s,manufactureId=%s,factoryId=%s,"
           "manufactureDate=%s,manufactureLine=%s,moduleSerial=%s,autoFocusLiftOff=%s,autoFocusMacro=%s,"
           "autoFocusInf=%s,shutterCalibration=%s",
           hexOf(0, 4).c_str(), chars(13, 20).c_str(), chars(21, 21).c_str(), chars(22, 23).c_str(),
           chars(24, 25).c_str(), chars(26, 34).c_str(), chars(35, 36).c_str(), hexOf(37, 40).c_str(),
           hexOf(41, 42).c_str(), hexOf(43, 44).c_str(), hexOf(45, 46).c_str(), hexOf(47, 62).c_str());
  return text;
}

}  // namespace camera_calibration

// The result is cut to size - 1 characters and terminated when the caller's buffer is too small,
// and the call still returns 0.
int CameraBRInterface::GetCameraModuleQueryString(char* buffer, size_t size) {
  CAM_TRACE("- E");
  uint8_t block[64] = {0};
  if (!buffer || size == 0 || !vendor(kVendorModuleInfo, block)) {
    CAM_ERR("GetCameraModuleQueryString() Failed!\n");
    return -1;
  }
  snprintf(buffer, size, "%s", camera_calibration::moduleQueryString(block).c_str());
  CAM_TRACE("- X");
  return 0;
}

// Type 0 runs the white balance calibration, which ignores illuminant and rawImagePath; any other
// type runs the lens shading one. Unless keepFile is set, the calibration file is removed first.
int CameraBRInterface::PerformCalibration(int type, int illuminant, bool keepFile, const char* rawImagePath) {
  CAM_TRACE("- E");
  if (!keepFile) {
    const std::string file = sl::path(kCalibrationFile);
    if (access(file.c_str(), F_OK) != 0) {
      // A file that cannot be found is no error, as there is nothing to remove. A file that exists
      // but cannot be removed ends the calibration before anything is measured.
      CAM_LOG("PerformCalibration() - Failed to access file = %s (error = %s)!", kCalibrationFile, strerror(errno));
    } else if (remove(file.c_str()) != 0) {
      CAM_ERR("PerformCalibration() - Failed to remove file = %s (error = %s)!", kCalibrationFile, strerror(errno));
      return -1;
    }
  }
  int rc;
  if (type == 0) {
    rc = PerformAwbCalibration();
    if (rc != 0) CAM_ERR("PerformCalibration() - Failed AWB Calibration!");
  } else {
    rc = PerformLscCalibration(illuminant, rawImagePath);
    if (rc != 0) CAM_ERR("PerformCalibration() - Failed LSC Calibration!");
  }
  CAM_TRACE("- X");
  return rc;
}

// Reads both ratios and has the module check them before anything is written, so a failed read or
// a rejected pair leaves the calibration file as it was.
int CameraBRInterface::PerformAwbCalibration() {
  CAM_TRACE("- E");
  CameraAwbRatios ratios = {0, 0};
  if (!vendor(kVendorGetBg, &ratios.bg)) {
    CAM_ERR("GetBg() - Fail!\n");
    return -1;
  }
  if (!vendor(kVendorGetRg, &ratios.rg)) {
    CAM_ERR("GetRg() - Fail!\n");
    return -1;
  }
  if (!vendor(kVendorCheckAwbRatios, &ratios)) {
    CAM_ERR("PerformAwbCalibration() - AWB ratios are corrupt!");
    return -1;
  }
  if (UpdateCalibrationData(0, 0, &ratios) != 0) {
    CAM_ERR("PerformAwbCalibration() - Calibration file update failed for AWB ratios!");
    return -1;
  }
  CAM_TRACE("- X");
  return 0;
}

// Reads a packed raw image, reduces it to 8 bits per pixel, computes the shading table, passes it
// to the module and finally stores it for the given illuminant. Each step runs only if the one
// before succeeded.
int CameraBRInterface::PerformLscCalibration(int illuminant, const char* rawImagePath) {
  CAM_TRACE("- E");
  if (!rawImagePath) return -1;
  std::unique_ptr<uint8_t[]> raw(new (std::nothrow) uint8_t[kRawImageBytes]);
  std::unique_ptr<uint8_t[]> image(new (std::nothrow) uint8_t[static_cast<size_t>(kRawWidth) * kRawHeight]);
  std::unique_ptr<brdt::LscOutput> table(new (std::nothrow) brdt::LscOutput());
  if (!raw || !image || !table) {
    CAM_ERR("PerformLscCalibration() - Failed to allocate memory for LSC!");
    return -1;
  }
  const int fd = open(sl::path(rawImagePath).c_str(), O_RDONLY | O_CLOEXEC);
  size_t got = 0;
  if (fd >= 0) {
    // read() may deliver less than asked, so the loop goes on until the buffer is full, the file
    // ends or an error occurs. A file that is too short, or that could not be opened, fails the
    // size check below; bytes beyond kRawImageBytes are not read.
    while (got < kRawImageBytes) {
      const ssize_t n = read(fd, raw.get() + got, kRawImageBytes - got);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    close(fd);
  }
  if (got != kRawImageBytes) {
    CAM_ERR("PerformLscCalibration() - Failed to read raw image = %s!", rawImagePath);
    return -1;
  }
  camera_calibration::convert10BitTo8Bit(raw.get(), static_cast<size_t>(kRawWidth) * kRawHeight, image.get());
  // The packed image is no longer needed, so its memory is freed before the table is computed.
  raw.reset();
  const int strengths[5] = {80, 80, 80, 80, 80};
  // The two calls use opposite conventions: lsc_calibration() returns 0 for success, vendor()
  // nonzero. The short circuit keeps a table that could not be computed from reaching the module.
  if (brdt::lsc_calibration(image.get(), kRawWidth, kRawHeight, 2, strengths, table.get()) != 0 ||
      !vendor(kVendorApplyLscTable, table.get())) {
    CAM_ERR("PerformLscCalibration() - Invalid calibration table!");
    return -1;
  }
  if (UpdateCalibrationData(1, illuminant, table.get()) != 0) {
    CAM_ERR("PerformLscCalibration() - Failed to update calibration data!");
    return -1;
  }
  CAM_TRACE("- X");
  return 0;
}

// Replaces one section of the calibration block and writes the whole block out. For type 0 data
// points to CameraAwbRatios, for type 1 to a table of kLscTableWords 32-bit words. The layout
// counts in 32-bit words, hence the factor of 4 in the offsets.
int CameraBRInterface::UpdateCalibrationData(int type, int illuminant, const void* data) {
  CAM_TRACE("- E");
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[kCalibrationBytes]());
  if (!block || !data) return -1;
  uint32_t serial = 0;
  if (!vendor(kVendorModuleSerial, &serial)) {
    CAM_ERR("UpdateCalibrationData() - Unable to read SN from HW!\n");
    return -1;
  }
  // This header matters just for a new block: when stored data can be read, the copy below
  // overwrites it as well. The serial number must be readable in either case.
  putLe32(&block[0], serial);
  putLe32(&block[4], 1);
  {
    // Reading into a second buffer keeps the new block intact if the command fails partway.
    // Copying the stored data preserves the sections this call does not change, such as the tables
    // of other illuminants.
    std::unique_ptr<uint8_t[]> stored(new (std::nothrow) uint8_t[kCalibrationBytes]());
    if (stored && vendor(kVendorReadCalibration, stored.get()))
      memcpy(block.get(), stored.get(), kCalibrationBytes);
    else
      CAM_LOG("UpdateCalibrationData() - Creating new calibration file!");
  }
  if (type == 0) {
    const CameraAwbRatios* r = static_cast<const CameraAwbRatios*>(data);
    // Word 2 marks the ratios as present; rg goes in word 3 and bg in word 4, directly before the
    // first table's flag in word 5.
    putLe32(&block[2 * 4], 1);
    putLe32(&block[3 * 4], r->rg);
    putLe32(&block[4 * 4], r->bg);
  } else if (type == 1) {
    // Illuminants 1 and 2 come first in the file, illuminant 0 last.
    static const size_t kFlagWord[3] = {1777, 5, 891};
    if (illuminant < 0 || illuminant > 2) {
      CAM_ERR("UpdateCalibrationData() - Invalid illuminant = %d!", illuminant);
      return -1;
    }
    // Each table follows its flag word. Illuminant 2 sets word 891, at byte 3564, and its table
    // starts at byte 3568. The flags are 886 words apart, so a table may not exceed 885 words
    // without running into the next section.
    const size_t flag = kFlagWord[illuminant];
    putLe32(&block[flag * 4], 1);
    memcpy(&block[(flag + 1) * 4], data, kLscTableWords * 4);
  } else {
    CAM_ERR("UpdateCalibrationData() - Invalid calibration type = %d!", type);
    return -1;
  }
  // O_TRUNC empties the old file, so the type and illuminant are checked before this point; a
  // wrong argument leaves the file alone.
  const int fd = open(sl::path(kCalibrationFile).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0664);
  if (fd < 0) {
    CAM_ERR("WriteCalibrationData() - Failed to open file = %s!", kCalibrationFile);
    return -1;
  }
  fchmod(fd, 0664);  // the creation mode, whatever the umask
  const ssize_t n = write(fd, block.get(), kCalibrationBytes);
  close(fd);
  // A short write counts as a failure just like -1, since the file would then lack part of the
  // block.
  if (n != static_cast<ssize_t>(kCalibrationBytes)) {
    CAM_ERR("WriteCalibrationData() - Failed to write file = %s!", kCalibrationFile);
    return -1;
  }
  CAM_TRACE("- X");
  return 0;
}
