/*
 * Draws numbered full-screen test patterns into a caller's packed 24-bit RGB buffer and expands
 * such a buffer to RGBA. fillDisplayPattern clears the buffer, wraps it in a Canvas that borrows
 * the pointer, and lets one switch case paint it with rectangles or with a colour function called
 * for each pixel. All Canvas drawing ends in pixel, which has no bounds check, so rect and each
 * keep the coordinates inside the screen.
 */
#include "display_patterns.h"

#include <algorithm>
#include <cstring>

namespace brdt {

const Rgb kDisplayBandColours[16] = {
    {0x00, 0x00, 0x00}, {0x80, 0x40, 0x00}, {0xFF, 0x00, 0x00}, {0xFF, 0x80, 0x40},
    {0xFF, 0xFF, 0x00}, {0x00, 0xFF, 0x00}, {0x00, 0x00, 0xFF}, {0x80, 0x00, 0x80},
    {0xFF, 0xFF, 0xFF}, {0x80, 0x80, 0x80}, {0xFF, 0x00, 0x80}, {0x80, 0x80, 0x40},
    {0xFF, 0xFF, 0x80}, {0x00, 0x80, 0xFF}, {0x00, 0x80, 0x00}, {0x80, 0xFF, 0xFF},
};

const Rgb kDisplayBlockColours[8] = {
    {0x00, 0x00, 0xFF}, {0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0x00}, {0xFF, 0x00, 0x00},
    {0x00, 0x00, 0x00}, {0x00, 0xFF, 0xFF}, {0xFF, 0x00, 0x80}, {0x00, 0x80, 0x00},
};

namespace {

constexpr Rgb kBlack{0x00, 0x00, 0x00};
constexpr Rgb kWhite{0xFF, 0xFF, 0xFF};

class Canvas {
 public:
  Canvas(uint8_t* rgb, int width, int height) : rgb_(rgb), width_(width), height_(height) {}

  void pixel(int x, int y, Rgb c) {
    // The cast comes before the product so that it is computed in size_t, not in int.
    uint8_t* p = rgb_ + (static_cast<size_t>(y) * width_ + x) * 3;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
  }

  // Clipped to the screen.
  void rect(int x, int y, int w, int h, Rgb c) {
    // Clipping also absorbs a negative size: on a screen 1 pixel wide, pattern 4 passes w = -1, so
    // x0 is 1, x1 is 0 and nothing is drawn.
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, width_), y1 = std::min(y + h, height_);
    for (int yy = y0; yy < y1; ++yy)
      for (int xx = x0; xx < x1; ++xx) pixel(xx, yy, c);
  }

  void fill(Rgb c) { rect(0, 0, width_, height_, c); }

  template <typename F>
  void each(F colourOf) {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) pixel(x, y, colourOf(x, y));
  }

 private:
  uint8_t* rgb_;
  int width_;
  int height_;
};

}  // namespace

int displayBytesPerPixel(int bitsPerPixel) {
  if (bitsPerPixel >= 12 && bitsPerPixel <= 16) return 2;
  if (bitsPerPixel == 32) return 4;
  return 3;
}

bool fillDisplayPattern(uint8_t* rgb, int width, int height, int pattern) {
  // With no pixels rgb is not touched, but the pattern number still decides the result.
  if (width <= 0 || height <= 0) return pattern >= 0 && pattern < kDisplayPatternCount;
  std::memset(rgb, 0, static_cast<size_t>(width) * height * 3);
  Canvas c(rgb, width, height);
  switch (pattern) {
    case 0:
    case 9:
      c.fill(kBlack);
      return true;
    case 1:
    case 8:
      c.fill(kWhite);
      return true;
    case 2:
      c.each([](int x, int y) { return (x + y) % 2 == 0 ? kWhite : kBlack; });
      return true;
    case 3:
      c.each([](int x, int y) { return (x + y) % 2 == 0 ? kBlack : kWhite; });
      return true;
    case 4:
      c.fill(kWhite);
      c.rect(1, 1, width - 2, height - 2, kBlack);
      return true;
    case 5:
      c.each([](int, int y) { return y % 2 == 0 ? kBlack : kWhite; });
      return true;
    case 6:
      c.each([](int x, int) { return x % 2 == 0 ? kBlack : kWhite; });
      return true;
    case 7: {
      // Integer division drops the remainder: height 100 gives bands of 6 rows and leaves rows 96
      // to 99 black.
      const int band = height / 16;
      for (int k = 0; k < 16; ++k) c.rect(0, k * band, width, band, kDisplayBandColours[k]);
      return true;
    }
    case 10:
      c.fill({0xFF, 0x00, 0x00});
      return true;
    case 11:
      c.fill({0x00, 0x00, 0xFF});
      return true;
    case 12:
      c.fill({0x00, 0xFF, 0x00});
      return true;
    case 13: {
      const int bw = width / 2, bh = height / 4;
      // Blocks run left to right, then down: k = 5 lands in column 1, row 2.
      for (int k = 0; k < 8; ++k) c.rect((k % 2) * bw, (k / 2) * bh, bw, bh, kDisplayBlockColours[k]);
      return true;
    }
    default:
      return false;
  }
}

// rgba needs 4 * pixels bytes and must not share memory with rgb: in place, pixel 0 would
// overwrite byte 3, the red of pixel 1, before it is read.
void rgbToRgba(const uint8_t* rgb, size_t pixels, uint8_t* rgba) {
  for (size_t i = 0; i < pixels; ++i) {
    rgba[4 * i] = rgb[3 * i];
    rgba[4 * i + 1] = rgb[3 * i + 1];
    rgba[4 * i + 2] = rgb[3 * i + 2];
    rgba[4 * i + 3] = 0xFF;
  }
}

}  // namespace brdt
