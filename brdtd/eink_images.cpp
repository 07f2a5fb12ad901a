/*
 * Builds the e-ink panel's four test images in memory, fills a frame from file bytes and reads
 * single pixels back. paint asks a level function for two neighbouring pixels at a time and packs
 * them with pair. The images are painted once, on the first einkTestImage call, and the pointers
 * handed out point into that static object, so callers must not free them.
 */
#include "eink_images.h"

#include <algorithm>
#include <cstring>

namespace brdt {
namespace {

constexpr int kPictureRows = 586;

uint8_t pair(int left, int right) { return static_cast<uint8_t>((left & 0xF) | ((right & 0xF) << 4)); }

template <typename F>
void paint(uint8_t* data, int rows, F level) {
  // Each step also asks for x + 1, so the width must be even: x = 358 covers the last column, 359.
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < kEinkWidth; x += 2)
      data[y * kEinkRowBytes + x / 2] = pair(level(x, y), level(x + 1, y));
}

struct TestImages {
  uint8_t picture[kPictureRows * kEinkRowBytes];
  uint8_t rampDown[kEinkFrameBytes];
  uint8_t rampUp[kEinkFrameBytes];
  uint8_t checker[kEinkFrameBytes];

  TestImages() {
    // Diagonal stripes through all 16 levels.
    paint(picture, kPictureRows, [](int x, int y) { return ((x + y) / 16) % 16; });
    const int band = kEinkHeight / 16;
    // With 40 rows a band, row 639 gives 15 - 15 = 0, so levels stay within 0 to 15.
    paint(rampDown, kEinkHeight, [band](int, int y) { return 15 - y / band; });
    paint(rampUp, kEinkHeight, [band](int, int y) { return y / band; });
    // Squares of 40 pixels in black and white, framed by a mid-gray border.
    paint(checker, kEinkHeight, [](int x, int y) {
      if (x < 4 || y < 4 || x >= kEinkWidth - 4 || y >= kEinkHeight - 4) return 8;
      return ((x / 40 + y / 40) % 2) ? 0 : 15;
    });
  }
};

const TestImages& images() {
  // C++ runs this initialisation once, even when threads race for the first call.
  static const TestImages built;
  return built;
}

}  // namespace

EinkImage einkTestImage(int index) {
  const TestImages& t = images();
  switch (index) {
    case 0:
      return {t.picture, sizeof t.picture};
    case 1:
      return {t.rampDown, sizeof t.rampDown};
    case 2:
      return {t.rampUp, sizeof t.rampUp};
    case 3:
      return {t.checker, sizeof t.checker};
    default:
      return {nullptr, 0};
  }
}

void einkFrameFromFile(const uint8_t* data, size_t size, uint8_t* frame) {
  const size_t n = data ? std::min(size, kEinkFrameBytes) : 0;
  if (n) std::memcpy(frame, data, n);
  // A full frame leaves a length of 0 here, so nothing is overwritten.
  std::memset(frame + n, pair(kEinkWhite, kEinkWhite), kEinkFrameBytes - n);
}

int einkPixel(const uint8_t* data, int x, int y) {
  const uint8_t b = data[static_cast<size_t>(y) * kEinkRowBytes + x / 2];
  return (x & 1) ? (b >> 4) : (b & 0xF);
}

}  // namespace brdt
