// Frames of the e-ink back panel: 360 x 640 pixels of 4-bit gray levels
// (0 black .. 15 white), two pixels per byte, the left one in the low nibble.
#ifndef BRDTD_EINK_IMAGES_H
#define BRDTD_EINK_IMAGES_H

#include <cstddef>
#include <cstdint>

namespace brdt {

constexpr int kEinkWidth = 360;
constexpr int kEinkHeight = 640;
constexpr size_t kEinkRowBytes = kEinkWidth / 2;                 // 180
constexpr size_t kEinkFrameBytes = kEinkRowBytes * kEinkHeight;  // 115,200
constexpr uint8_t kEinkWhite = 15;
constexpr int kEinkTestImageCount = 4;

struct EinkImage {
  const uint8_t* data;
  size_t size;  // a whole number of rows, from the top of the panel
};

// The built-in test images, shown in order: a 360 x 586 picture, a ramp of
// 16 bands of 40 rows from white to black, the same ramp from black to white,
// and a 360 x 640 picture.
EinkImage einkTestImage(int index);

// Fills frame (kEinkFrameBytes) from a file's bytes; what a short file does
// not cover is white.
void einkFrameFromFile(const uint8_t* data, size_t size, uint8_t* frame);

// Gray level of pixel (x, y) in raw panel data.
int einkPixel(const uint8_t* data, int x, int y);

}  // namespace brdt

#endif
