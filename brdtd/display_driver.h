// The phone's framebuffer displays, driven through an MDP overlay whose
// memory comes from ION. The selected display, its descriptor and the
// overlay buffer are process-wide and outlive the requests; a driver object
// only carries the response of the request that uses it.
#ifndef BRDTD_DISPLAY_DRIVER_H
#define BRDTD_DISPLAY_DRIVER_H

#include <cstddef>
#include <cstdint>

#include "protocol.h"

struct DisplayConfig {
  uint32_t bitsPerPixel;
  uint16_t width;
  uint16_t height;
  uint8_t grayscale;
};

class DisplayDriver {
 public:
  static constexpr uint8_t kDisplayCount = 4;
  static constexpr uint8_t kNoDisplay = 255;
  // The camera preview: 720 x 1,280 RGBA frames.
  static constexpr uint32_t kCameraWidth = 720;
  static constexpr uint32_t kCameraHeight = 1280;
  static constexpr size_t kCameraFrameBytes = kCameraWidth * kCameraHeight * 4;

  // skipOverlay: 1 for the display test; 0 for the camera, whose displays
  // are switched on with the preview overlay set up when selected.
  DisplayDriver(CommandResponse* response, bool skipOverlay);

  // Each returns 0 on success; failures also set the response's status
  // where the operation says so.
  int selectDisplay(uint8_t id);
  int currentConfiguration(DisplayConfig* config);
  int enable();   // 0 done, 1 failed
  int disable();  // 0 done, 1 failed
  int drawRegion(int x1, int y1, int x2, int y2, const uint8_t* rgb);
  int cameraFrame(const uint8_t* rgba);
  int overlayOff();

  // Releases the process-wide display state (tests, shutdown).
  static void releaseAll();

 private:
  CommandResponse* m_response;
  bool m_skipOverlay;
};

#endif
