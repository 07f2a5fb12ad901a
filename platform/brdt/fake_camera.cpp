// The fake camera module: device operations on a parameter store, frames
// and pictures delivered from threads of the fake, as the phone's HAL does.
#include "brdt/fake_camera.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace brdt {

namespace {
// The functions in the C tables get no pointer to the fake, so they reach it through this one. It
// is set by the constructor and cleared by the destructor, which allows for one instance at a
// time.
FakeCamera* g_fake = nullptr;
}

// Holds the static functions that go into the HAL's C tables and gives them access to FakeCamera's
// private state. Functions that both record a call and lock do so in that order, since record()
// takes the same non-recursive mutex.
struct FakeCameraAccess {
  // Dereferences without a check, so these functions may run only while a FakeCamera exists.
  static FakeCamera& f() { return *g_fake; }

  static int numberOfCameras() {
    std::lock_guard<std::mutex> lock(f().m_mutex);
    return static_cast<int>(f().m_cameras.size());
  }
  static int cameraInfo(int id, camera_info* info) {
    std::lock_guard<std::mutex> lock(f().m_mutex);
    // Camera ids are indexes into the list: with two cameras, 0 and 1 are accepted and 2 gives
    // -EINVAL.
    if (id < 0 || id >= static_cast<int>(f().m_cameras.size()) || !info) return -EINVAL;
    *info = f().m_cameras[id];
    return 0;
  }
  static int vendor(camera_device_t*, int command, void* arg) {
    FakeCamera& c = f();
    FakeCamera::VendorFn fn;
    {
      std::lock_guard<std::mutex> lock(c.m_mutex);
      uint32_t value = 0;
      // How much is read from arg depends on the command: one byte for 0 to 2, four bytes for the
      // commands in the next test. For other commands, or a null arg, the recorded value is 0.
      if (arg && command >= 0 && command <= 2) value = *static_cast<uint8_t*>(arg);
      if (arg && (command == 3 || command == 5 || command == 8 || command == 10 || command == 12))
        memcpy(&value, arg, 4);
      c.m_vendor.push_back({command, value});
      // The loop does not stop at a match, so the handler added last for a command is the one
      // used.
      for (const auto& e : c.m_vendorFns)
        if (e.first == command) fn = e.second;
    }
    // Called after the lock is released, so a handler may use the fake's own methods. A command
    // with no handler returns 1.
    return fn ? fn(arg) : 1;
  }
  static int open(const hw_module_t*, const char* id, hw_device_t** device) {
    FakeCamera& c = f();
    std::lock_guard<std::mutex> lock(c.m_mutex);
    c.m_calls.push_back(std::string("open ") + id);
    // Returned exactly as given to failOpen(), with no change of sign. The attempt has already
    // been recorded.
    if (c.m_openRc) return c.m_openRc;
    // Zeroed memory from calloc, so it has to be released with free(), as close() and the
    // destructor do.
    auto* d = static_cast<camera_device_t*>(calloc(1, sizeof(camera_device_t)));
    d->common.module = &c.m_module.common;
    d->common.close = &close;
    d->ops = &c.m_ops;
    c.m_device = d;
    *device = &d->common;
    return 0;
  }
  static int close(hw_device_t* device) {
    FakeCamera& c = f();
    // Both calls come before the lock because the preview loop and the workers need m_mutex to
    // finish; joining them while holding it would deadlock. After this no preview callback is
    // running.
    c.stopPreviewThread();
    c.joinWorkers();
    std::lock_guard<std::mutex> lock(c.m_mutex);
    c.m_calls.push_back("close");
    if (c.m_device == reinterpret_cast<camera_device_t*>(device)) c.m_device = nullptr;
    free(device);
    // The callbacks, window and message mask belong to one open session, so the next open starts
    // without them. The parameters are kept.
    c.m_notify = nullptr;
    c.m_data = nullptr;
    c.m_window = nullptr;
    c.m_messages = 0;
    return 0;
  }
  static int setPreviewWindow(camera_device_t*, preview_stream_ops* w) {
    f().record("set_preview_window");
    std::lock_guard<std::mutex> lock(f().m_mutex);
    f().m_window = w;
    return 0;
  }
  static void setCallbacks(camera_device_t*, camera_notify_callback n, camera_data_callback d,
                           camera_data_timestamp_callback, camera_request_memory m, void* user) {
    // The timestamp callback is not stored, since only notify and data callbacks are sent from
    // here.
    f().record("set_callbacks");
    std::lock_guard<std::mutex> lock(f().m_mutex);
    f().m_notify = n;
    f().m_data = d;
    f().m_requestMemory = m;
    f().m_user = user;
  }
  static void enableMsg(camera_device_t*, int32_t msg) {
    f().record(("enable_msg_type " + std::to_string(msg)).c_str());
    std::lock_guard<std::mutex> lock(f().m_mutex);
    // The mask gathers bits over several calls: enabling 2 and then 8 gives 10, and disabling 2
    // leaves 8.
    f().m_messages |= static_cast<uint32_t>(msg);
  }
  static void disableMsg(camera_device_t*, int32_t msg) {
    f().record(("disable_msg_type " + std::to_string(msg)).c_str());
    std::lock_guard<std::mutex> lock(f().m_mutex);
    f().m_messages &= ~static_cast<uint32_t>(msg);
  }
  static int startPreview(camera_device_t*) {
    f().record("start_preview");
    if (f().m_startRc) return f().m_startRc;
    f().startPreviewThread();
    return 0;
  }
  static void stopPreview(camera_device_t*) {
    f().record("stop_preview");
    f().stopPreviewThread();
  }
  static int takePicture(camera_device_t*) {
    FakeCamera& c = f();
    c.record("take_picture");
    std::vector<uint8_t> picture;
    {
      std::lock_guard<std::mutex> lock(c.m_mutex);
      if (c.m_pictureRc) return c.m_pictureRc;
      // A held picture reports success but no callback follows, which lets a caller be observed
      // while it waits.
      if (c.m_holdPicture) return 0;
      // Copied at the time of the request, so a later setPicture() does not change a picture
      // already on its way.
      picture = c.m_picture;
    }
    c.later([picture]() {
      FakeCamera& k = f();
      // The callbacks and mask are read when the worker runs, not when the picture was requested,
      // so a message disabled in between is not sent. The lock is released before the calls
      // because a callback may call back into the device.
      std::unique_lock<std::mutex> lock(k.m_mutex);
      auto notify = k.m_notify;
      auto data = k.m_data;
      auto mem = k.m_requestMemory;
      void* user = k.m_user;
      const uint32_t messages = k.m_messages;
      lock.unlock();
      if (notify && (messages & CAMERA_MSG_SHUTTER)) notify(CAMERA_MSG_SHUTTER, 0, 0, user);
      // The shutter and the picture each need their own message bit, and the shutter goes first.
      // Without a data callback or an allocator the picture is dropped.
      if (!data || !mem || !(messages & CAMERA_MSG_COMPRESSED_IMAGE)) return;
      camera_memory_t* m = mem(-1, picture.size(), 1, user);
      if (!m) return;
      // An empty vector may have a null data(), which must not be passed to memcpy.
      if (!picture.empty()) memcpy(m->data, picture.data(), picture.size());
      data(CAMERA_MSG_COMPRESSED_IMAGE, m, 0, user);
      // The memory is released as soon as the callback returns, so the receiver has to copy what
      // it wants to keep.
      m->release(m);
    });
    return 0;
  }
  static int autoFocus(camera_device_t*) {
    FakeCamera& c = f();
    c.record("auto_focus");
    {
      std::lock_guard<std::mutex> lock(c.m_mutex);
      if (c.m_focusRc) return c.m_focusRc;
      if (c.m_holdFocus) return 0;
    }
    c.later([]() {
      FakeCamera& k = f();
      std::unique_lock<std::mutex> lock(k.m_mutex);
      auto notify = k.m_notify;
      void* user = k.m_user;
      // Only the focus bit decides whether the result is sent. The 1 in the notify call below
      // reports that focusing succeeded.
      const bool wanted = k.m_messages & CAMERA_MSG_FOCUS;
      lock.unlock();
      if (notify && wanted) notify(CAMERA_MSG_FOCUS, 1, 0, user);
    });
    return 0;
  }
  static int cancelAutoFocus(camera_device_t*) {
    f().record("cancel_auto_focus");
    return f().m_cancelFocusRc;
  }
  static int setParameters(camera_device_t*, const char* flat) {
    FakeCamera& c = f();
    c.record("set_parameters");
    std::lock_guard<std::mutex> lock(c.m_mutex);
    // Stored before the failure check, so rejected strings can be inspected as well.
    c.m_setCalls.push_back(flat);
    // The emptiness test matters because strstr finds an empty string in every text, which would
    // make each call fail.
    if (!c.m_failNeedle.empty() && strstr(flat, c.m_failNeedle.c_str())) return -EINVAL;
    // The device keeps what it knows and takes every value it is given.
    sl::CameraParameters merged = c.m_params;
    const sl::CameraParameters incoming(flat);
    // Merged key by key, so keys absent from the incoming string keep their values. Sending just
    // picture-size leaves the stored preview-size at 640x480.
    for (const auto& e : incoming.entries()) merged.set(e.first.c_str(), e.second.c_str());
    c.m_params = merged;
    return 0;
  }
  static char* getParameters(camera_device_t*) {
    std::lock_guard<std::mutex> lock(f().m_mutex);
    // The caller gets its own heap copy and gives it back through putParameters(), which frees it.
    return strdup(f().m_params.flatten().c_str());
  }
  static void putParameters(camera_device_t*, char* flat) { free(flat); }
  static int sharpness(camera_device_t*) {
    f().record("get_sharpness");
    std::lock_guard<std::mutex> lock(f().m_mutex);
    return f().m_sharpness;
  }
};

FakeCamera::FakeCamera() {
  using A = FakeCameraAccess;
  m_methods.open = &A::open;
  memset(&m_module, 0, sizeof m_module);
  m_module.common.id = CAMERA_HARDWARE_MODULE_ID;
  m_module.common.name = "fake camera";
  m_module.common.methods = &m_methods;
  m_module.get_number_of_cameras = &A::numberOfCameras;
  m_module.get_camera_info = &A::cameraInfo;
  m_module.vendor_command = &A::vendor;
  m_ops = camera_device_ops_t{&A::setPreviewWindow, &A::setCallbacks, &A::enableMsg,  &A::disableMsg,
                              &A::startPreview,     &A::stopPreview,  &A::takePicture, &A::autoFocus,
                              &A::cancelAutoFocus,  &A::setParameters, &A::getParameters,
                              &A::putParameters,    &A::sharpness};
  // One byte of luma per pixel plus half as much chroma: 921,600 + 460,800 = 1,382,400 bytes.
  m_frame.assign(1280 * 720 * 3 / 2, 128);
  m_params.unflatten("preview-size=640x480;preview-format=yuv420sp;picture-size=640x480");
  // Set before registering, because the functions in the module's table dereference it.
  g_fake = this;
  sl::hal::registerModule(CAMERA_HARDWARE_MODULE_ID, &m_module.common);
}

FakeCamera::~FakeCamera() {
  // The threads use this object's members and g_fake, so they are ended before either goes away.
  stopPreviewThread();
  joinWorkers();
  sl::hal::unregisterModule(CAMERA_HARDWARE_MODULE_ID);
  // Frees a device that was left open. close() sets m_device to null, so a closed one is not freed
  // twice.
  if (m_device) free(m_device);
  g_fake = nullptr;
}

void FakeCamera::addCamera(int facing) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The new camera's id is its position in the list, and 90 is its orientation in degrees.
  m_cameras.push_back({facing, 90});
}
void FakeCamera::setParameters(const std::string& flattened) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_params.unflatten(flattened);
}
void FakeCamera::failOpen(int rc) { m_openRc = rc; }
// The needle is looked for in the whole flattened string, so it can match a key, a value or both
// together. An empty needle turns the failure off.
void FakeCamera::failSetParametersWith(const std::string& needle) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_failNeedle = needle;
}
void FakeCamera::failStartPreview(int rc) { m_startRc = rc; }
void FakeCamera::failTakePicture(int rc) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_pictureRc = rc;
}
void FakeCamera::failAutoFocus(int rc) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_focusRc = rc;
}
void FakeCamera::failCancelAutoFocus(int rc) { m_cancelFocusRc = rc; }
void FakeCamera::setFrame(int width, int height, const std::vector<uint8_t>& nv21) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_frameWidth = width;
  m_frameHeight = height;
  m_frame = nv21;
}
void FakeCamera::sendEmptyFrames(bool empty) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_emptyFrames = empty;
}
void FakeCamera::setPicture(const std::vector<uint8_t>& bytes) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_picture = bytes;
}
void FakeCamera::holdPicture(bool hold) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_holdPicture = hold;
}
void FakeCamera::holdFocus(bool hold) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_holdFocus = hold;
}
void FakeCamera::setSharpness(int value) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_sharpness = value;
}
void FakeCamera::onVendor(int command, VendorFn fn) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Handlers are added, not replaced; vendor() picks the latest one for a command.
  m_vendorFns.emplace_back(command, std::move(fn));
}

std::string FakeCamera::parameter(const char* key) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const char* v = m_params.get(key);
  // A missing key reads as an empty string, the same as a key with an empty value.
  return v ? v : "";
}
std::vector<std::string> FakeCamera::setParameterCalls() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_setCalls;
}
std::vector<std::string> FakeCamera::calls() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_calls;
}
std::vector<FakeCamera::Vendor> FakeCamera::vendorCalls() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_vendor;
}
uint32_t FakeCamera::enabledMessages() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_messages;
}
int FakeCamera::framesDelivered() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_frames;
}
bool FakeCamera::previewRunning() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_previewRunning;
}
bool FakeCamera::deviceOpen() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_device != nullptr;
}
preview_stream_ops* FakeCamera::window() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_window;
}

void FakeCamera::record(const char* call) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_calls.push_back(call);
}

void FakeCamera::startPreviewThread() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // A second start while running does nothing. Assigning to a std::thread that is still joinable
  // would end the process.
  if (m_previewRunning) return;
  m_previewRunning = true;
  m_preview = std::thread([this]() { previewLoop(); });
}

// Clears the flag and takes the thread over under the lock, then joins outside it, because the
// loop needs the lock to see the flag. Calling it with no preview running is harmless: the
// swapped-in thread is not joinable. It has to be called from a thread other than the preview one.
void FakeCamera::stopPreviewThread() {
  std::thread t;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_previewRunning = false;
    t.swap(m_preview);
  }
  if (t.joinable()) t.join();
}

// Sends frames until m_previewRunning is cleared. The settings are copied afresh on each pass, so
// new callbacks, messages or frames take effect with the next one, and no callback runs with the
// lock held.
void FakeCamera::previewLoop() {
  camera_memory_t* heap = nullptr;
  unsigned int index = 0;
  for (;;) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_previewRunning) break;
    auto data = m_data;
    auto mem = m_requestMemory;
    void* user = m_user;
    const bool wanted = m_messages & CAMERA_MSG_PREVIEW_FRAME;
    const bool empty = m_emptyFrames;
    const std::vector<uint8_t> frame = m_frame;
    lock.unlock();
    if (wanted && data) {
      if (empty) {
        // An empty frame is a callback with null memory, so the receiver's handling of a missing
        // buffer can be exercised.
        data(CAMERA_MSG_PREVIEW_FRAME, nullptr, 0, user);
      } else {
        // Allocated when the first real frame is wanted, with room for four frames, and then
        // reused until the loop ends.
        if (!heap && mem) heap = mem(-1, frame.size(), 4, user);
        if (heap) {
          // The frames lie one after another: with 1,000-byte frames, index 2 starts at byte
          // 2,000. The receiver gets the same index to find it.
          memcpy(static_cast<uint8_t*>(heap->data) + index * frame.size(), frame.data(), frame.size());
          data(CAMERA_MSG_PREVIEW_FRAME, heap, index, user);
          // Cycles through 0, 1, 2, 3 and back to 0, so a frame's bytes stay put while the next
          // three are sent.
          index = (index + 1) % 4;
        }
      }
      // The first lock was released before the callback, so the counter needs a new one. Empty
      // frames are counted too.
      std::lock_guard<std::mutex> again(m_mutex);
      ++m_frames;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));  // about a phone's frame rate
  }
  // Leaving the loop has already released its lock, so this call into the allocator's code runs
  // without it.
  if (heap) heap->release(heap);
}

void FakeCamera::later(std::function<void()> fn) {
  // The thread is kept for joinWorkers(). One that starts at once waits at its own first lock
  // until this function returns.
  std::lock_guard<std::mutex> lock(m_mutex);
  m_workers.emplace_back(std::move(fn));
}

void FakeCamera::joinWorkers() {
  // The list is taken over under the lock and joined without it, since the workers lock m_mutex
  // themselves.
  std::vector<std::thread> workers;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    workers.swap(m_workers);
  }
  // A worker's callback may itself close the camera. That worker cannot join itself, so it is
  // detached instead.
  for (auto& t : workers)
    if (t.joinable() && t.get_id() != std::this_thread::get_id()) t.join();
    else if (t.joinable()) t.detach();
}

}  // namespace brdt
