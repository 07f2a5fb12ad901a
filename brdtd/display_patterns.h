// Full-screen test patterns of the display test and the pixel conversions
// behind them.
#ifndef BRDTD_DISPLAY_PATTERNS_H
#define BRDTD_DISPLAY_PATTERNS_H

#include <cstddef>
#include <cstdint>

namespace brdt {

constexpr int kDisplayPatternCount = 14;

struct Rgb {
  uint8_t r, g, b;
};

// The 16 bands of pattern 7 and the 8 blocks of pattern 13, in drawing order.
extern const Rgb kDisplayBandColours[16];
extern const Rgb kDisplayBlockColours[8];

// 12-16 bits -> 2 bytes, 17-31 -> 3, 32 -> 4, anything else -> 3.
int displayBytesPerPixel(int bitsPerPixel);

// Fills rgb (width x height pixels, 3 bytes each, rows top down) with test
// pattern `pattern` (0 to 13). The buffer is cleared to black first, so rows
// and columns a band or block layout does not reach stay black. Returns
// false for an unknown pattern (the buffer is then only cleared).
bool fillDisplayPattern(uint8_t* rgb, int width, int height, int pattern);

// Converts `pixels` RGB pixels to RGBA with alpha 255.
void rgbToRgba(const uint8_t* rgb, size_t pixels, uint8_t* rgba);

}  // namespace brdt

#endif
