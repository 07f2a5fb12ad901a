// A fake "camera" module for tests: cameras with a facing, a parameter
// store, preview frames from a thread of its own, picture data and focus
// notifications from other threads, and scripted vendor commands. One fake
// at a time; it registers itself for its life.
#ifndef BRDT_FAKE_CAMERA_H
#define BRDT_FAKE_CAMERA_H

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "brdt/sl_hal_camera.h"

namespace brdt {

class FakeCamera {
 public:
  // A vendor command as sent: its number and, for commands that take a
  // byte or a word, that value.
  struct Vendor {
    int command;
    uint32_t value;
  };
  using VendorFn = std::function<int(void* arg)>;

  FakeCamera();
  ~FakeCamera();
  FakeCamera(const FakeCamera&) = delete;
  FakeCamera& operator=(const FakeCamera&) = delete;

  // Set-up (before the daemon opens a camera).
  void addCamera(int facing);
  void setParameters(const std::string& flattened);
  void failOpen(int rc);
  // A set_parameters whose flattened text contains the needle fails.
  void failSetParametersWith(const std::string& needle);
  void failStartPreview(int rc);
  void failTakePicture(int rc);
  void failAutoFocus(int rc);
  void failCancelAutoFocus(int rc);
  // Frames of width x height NV21 bytes (default: 1280 x 720 mid grey).
  void setFrame(int width, int height, const std::vector<uint8_t>& nv21);
  void sendEmptyFrames(bool empty);
  void setPicture(const std::vector<uint8_t>& bytes);
  // No picture callback / focus notification arrives.
  void holdPicture(bool hold);
  void holdFocus(bool hold);
  void setSharpness(int value);
  void onVendor(int command, VendorFn fn);

  // Inspection.
  std::string parameter(const char* key);
  std::vector<std::string> setParameterCalls();
  std::vector<std::string> calls();  // device operations in order
  std::vector<Vendor> vendorCalls();
  uint32_t enabledMessages();
  int framesDelivered();
  bool previewRunning();
  bool deviceOpen();
  // The preview window the device was given (null when none).
  preview_stream_ops* window();

 private:
  friend struct FakeCameraAccess;
  void record(const char* call);
  void startPreviewThread();
  void stopPreviewThread();
  void previewLoop();
  void later(std::function<void()> fn);
  void joinWorkers();

  camera_module_t m_module;
  hw_module_methods_t m_methods;
  camera_device_ops_t m_ops;
  camera_device_t* m_device = nullptr;

  std::mutex m_mutex;
  std::vector<camera_info> m_cameras;
  sl::CameraParameters m_params;
  std::vector<std::string> m_setCalls;
  std::vector<std::string> m_calls;
  std::vector<Vendor> m_vendor;
  std::vector<std::pair<int, VendorFn>> m_vendorFns;
  std::string m_failNeedle;
  int m_openRc = 0, m_startRc = 0, m_pictureRc = 0, m_focusRc = 0, m_cancelFocusRc = 0;
  int m_sharpness = 0;
  int m_frameWidth = 1280, m_frameHeight = 720;
  std::vector<uint8_t> m_frame;
  std::vector<uint8_t> m_picture;
  bool m_emptyFrames = false, m_holdPicture = false, m_holdFocus = false;
  preview_stream_ops* m_window = nullptr;

  // Callbacks given by the daemon.
  camera_notify_callback m_notify = nullptr;
  camera_data_callback m_data = nullptr;
  camera_request_memory m_requestMemory = nullptr;
  void* m_user = nullptr;
  uint32_t m_messages = 0;

  std::thread m_preview;
  bool m_previewRunning = false;
  int m_frames = 0;
  std::vector<std::thread> m_workers;
};

}  // namespace brdt

#endif
