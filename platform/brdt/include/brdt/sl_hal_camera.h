// The camera module and its version 1 device as the daemon sees them: the
// module's camera list, the device operations and callbacks, the vendor
// extension entry for factory commands, the parameter store, and the
// surfaces a preview is shown on. Our own small forms of the phone's
// interfaces; fakes register a module under "camera".
#ifndef BRDT_SL_HAL_CAMERA_H
#define BRDT_SL_HAL_CAMERA_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "brdt/sl_hal.h"

extern "C" {

#define CAMERA_HARDWARE_MODULE_ID "camera"

enum { CAMERA_FACING_BACK = 0, CAMERA_FACING_FRONT = 1 };

enum {
  CAMERA_MSG_ERROR = 0x001,
  CAMERA_MSG_SHUTTER = 0x002,
  CAMERA_MSG_FOCUS = 0x004,
  CAMERA_MSG_ZOOM = 0x008,
  CAMERA_MSG_PREVIEW_FRAME = 0x010,
  CAMERA_MSG_VIDEO_FRAME = 0x020,
  CAMERA_MSG_POSTVIEW_FRAME = 0x040,
  CAMERA_MSG_RAW_IMAGE = 0x080,
  CAMERA_MSG_COMPRESSED_IMAGE = 0x100,
};

struct camera_info {
  int facing;
  int orientation;
};

// A block of buffers handed out by the daemon for the device's data.
struct camera_memory_t {
  void* data;
  size_t size;
  void* handle;
  void (*release)(camera_memory_t* memory);
};

typedef camera_memory_t* (*camera_request_memory)(int fd, size_t bufferSize, unsigned int count,
                                                  void* user);
typedef void (*camera_notify_callback)(int32_t msgType, int32_t ext1, int32_t ext2, void* user);
typedef void (*camera_data_callback)(int32_t msgType, const camera_memory_t* data,
                                     unsigned int index, void* user);
typedef void (*camera_data_timestamp_callback)(int64_t timestamp, int32_t msgType,
                                               const camera_memory_t* data, unsigned int index,
                                               void* user);

// The preview window the device draws into; every call forwards to the
// native window of the daemon's surface.
struct preview_stream_ops {
  int (*dequeue_buffer)(preview_stream_ops* w, void** buffer, int* stride);
  int (*enqueue_buffer)(preview_stream_ops* w, void* buffer);
  int (*cancel_buffer)(preview_stream_ops* w, void* buffer);
  int (*set_buffer_count)(preview_stream_ops* w, int count);
  int (*set_buffers_geometry)(preview_stream_ops* w, int width, int height, int format);
  int (*set_crop)(preview_stream_ops* w, int left, int top, int right, int bottom);
  int (*set_usage)(preview_stream_ops* w, int usage);
  int (*set_swap_interval)(preview_stream_ops* w, int interval);
  int (*get_min_undequeued_buffer_count)(const preview_stream_ops* w, int* count);
  int (*lock_buffer)(preview_stream_ops* w, void* buffer);
};

struct camera_device_t;

struct camera_device_ops_t {
  int (*set_preview_window)(camera_device_t* d, preview_stream_ops* window);
  void (*set_callbacks)(camera_device_t* d, camera_notify_callback notify, camera_data_callback data,
                        camera_data_timestamp_callback dataTimestamp,
                        camera_request_memory requestMemory, void* user);
  void (*enable_msg_type)(camera_device_t* d, int32_t msgType);
  void (*disable_msg_type)(camera_device_t* d, int32_t msgType);
  int (*start_preview)(camera_device_t* d);
  void (*stop_preview)(camera_device_t* d);
  int (*take_picture)(camera_device_t* d);
  int (*auto_focus)(camera_device_t* d);
  int (*cancel_auto_focus)(camera_device_t* d);
  int (*set_parameters)(camera_device_t* d, const char* flattened);
  // A string of the device's; handed back through put_parameters.
  char* (*get_parameters)(camera_device_t* d);
  void (*put_parameters)(camera_device_t* d, char* flattened);
  // The focus figure of the last frame; negative on failure.
  int (*get_sharpness)(camera_device_t* d);
};

struct camera_device_t {
  hw_device_t common;
  camera_device_ops_t* ops;
  void* priv;
};

struct camera_module_t {
  hw_module_t common;
  int (*get_number_of_cameras)(void);
  int (*get_camera_info)(int id, camera_info* info);
  // Factory commands: non-zero on success.
  int (*vendor_command)(camera_device_t* device, int command, void* arg);
};

}  // extern "C"

namespace sl {

// The camera's "key=value;key=value" parameter store.
class CameraParameters {
 public:
  CameraParameters() = default;
  explicit CameraParameters(const std::string& flattened) { unflatten(flattened); }

  std::string flatten() const;
  void unflatten(const std::string& flattened);
  void set(const char* key, const char* value);
  void set(const char* key, int value);
  // Null when the key is not there.
  const char* get(const char* key) const;
  int getInt(const char* key) const;  // -1 when missing
  void remove(const char* key);
  const std::vector<std::pair<std::string, std::string>>& entries() const { return m_entries; }

  void setPreviewSize(int width, int height);
  void getPreviewSize(int* width, int* height) const;
  void setPreviewFormat(const char* format) { set("preview-format", format); }
  void setPictureSize(int width, int height);
  void getPictureSize(int* width, int* height) const;
  void setPictureFormat(const char* format) { set("picture-format", format); }

 private:
  std::vector<std::pair<std::string, std::string>> m_entries;  // kept in order
};

namespace gui {

// The native window behind a surface: a small buffer queue the preview
// window operations forward to.
struct NativeWindow {
  int width = 0;
  int height = 0;
  int format = 0;
  int bufferCount = 0;
  int usage = 0;
  int swapInterval = 0;
  int crop[4] = {0, 0, 0, 0};
  int dequeued = 0;
  int queued = 0;
  int cancelled = 0;
  std::vector<std::vector<uint8_t>> buffers;
};

struct Surface {
  std::string name;
  int width;
  int height;
  NativeWindow window;
};

// The daemon's client of the surface composer.
class SurfaceComposerClient {
 public:
  std::shared_ptr<Surface> createSurface(const char* name, int width, int height);
};

// Tests: names and sizes of the surfaces made so far, and a reset.
std::vector<std::string> surfacesCreated();
void resetSurfaces();

}  // namespace gui
}  // namespace sl

#endif
