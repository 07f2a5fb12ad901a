// The camera driver of the camera test: keeps the camera open between
// requests, shows its preview on the main display, captures pictures to
// files and sets the camera's parameters. HAL callbacks and the handler
// thread meet through a state value under a mutex and a condition variable.
#ifndef BRDTD_CAMERA_DRIVER_H
#define BRDTD_CAMERA_DRIVER_H

#include <cstddef>
#include <cstdint>

#include "protocol.h"

enum BRDT_CAMERA_STATE_T : int {
  BRDT_CAMERA_STATE_IDLE = 0,
  BRDT_CAMERA_STATE_VIEWFINDER_START_WAIT = 1,
  BRDT_CAMERA_STATE_VIEWFINDER_RUNNING = 2,
  BRDT_CAMERA_STATE_LAST_PREVIEW_COMPLETE_WAIT = 4,
  BRDT_CAMERA_STATE_PREVIEW_STOPPED = 5,
  BRDT_CAMERA_STATE_JPG_COMPLETE_WAIT = 7,
  BRDT_CAMERA_STATE_JPG_COMPLETE_SUCCESS = 8,
  BRDT_CAMERA_STATE_JPG_COMPLETE_ERROR = 9,
  BRDT_CAMERA_STATE_RAW_COMPLETE_WAIT = 10,
  BRDT_CAMERA_STATE_RAW_COMPLETE_SUCCESS = 11,
  BRDT_CAMERA_STATE_RAW_COMPLETE_ERROR = 12,
  BRDT_CAMERA_STATE_FOCUS_WAIT = 13,
  BRDT_CAMERA_STATE_FOCUS_DONE = 14,
};

// The preview frame path: YUV 4:2:0 semi-planar (Y plane, then V/U pairs)
// to RGB, and RGB turned by 90 degrees into RGBA.
namespace camera_yuv {
// rgb: width x height x 3 bytes.
void nv21ToRgb(const uint8_t* nv21, int width, int height, uint8_t* rgb);
// rgba: height x width x 4 bytes; source (x, y) lands at row x, column
// height - 1 - y.
void rotateToRgba(const uint8_t* rgb, int width, int height, uint8_t* rgba);
}  // namespace camera_yuv

class CameraDriver {
 public:
  // Waits on HAL callbacks end after these (status 18).
  static constexpr uint32_t kPreviewWaitMs = 5000;
  static constexpr uint32_t kPictureWaitMs = 10000;

  // The request's response; every operation reports through it.
  explicit CameraDriver(CommandResponse* response) : m_response(response) {}

  void viewfinderOn(uint8_t facingState);  // 1 back, 2 front
  void viewfinderOff();
  void capture(uint8_t format, uint16_t width, uint16_t height, const char* path);
  void flash(uint8_t mode);
  void focus(uint8_t mode);
  void sharpness();
  void testPattern(uint8_t on);
  void setSharpness(uint8_t value);
  void setGamma(uint8_t value);
  void setExposureCompensation(uint16_t value);
  void setLensShade(uint8_t enable);
  void setIso(uint8_t value);

  // Tests: the state value, shorter waits (0, 0 restores), and a full
  // release of the process-wide camera state.
  static int state();
  static bool viewfinderOpen();
  static void setWaitLimits(uint32_t previewMs, uint32_t pictureMs);
  static void releaseAll();

 private:
  // Steps of viewfinderOn and capture. Each answers false with the status
  // (and text) of its failure set in the response.
  bool openCamera(int id);       // the device, its callbacks, messages and preview format
  bool allocatePreviewBuffers(); // frames of the preview size
  bool attachDisplay();          // the main display, shown frames from the HAL's threads
  bool startViewfinder();
  bool stopPreviewFrames();      // false: the last frame did not come in time
  bool applyPictureSize(uint16_t width, uint16_t height);
  bool prepareShot();            // focus and rotation; false: a wait ran out
  // The picture written to the file; *waitRanOut tells a wait without an
  // answer (status 18 as it is) from a failure.
  bool shoot(uint8_t format, const char* path, bool* waitRanOut);

  bool focusExecute();
  bool waitFor(int a, int b, uint32_t ms);
  void enablePreviewFrames();
  void setParameter(const char* key, const char* value, const char* failText);

  CommandResponse* m_response;
};

#endif
