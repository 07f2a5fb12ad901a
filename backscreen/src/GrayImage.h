// The pixel work of the back screen on locked bitmap memory: gray values,
// 16-level quantisation with error diffusion, sharpening, and the packed
// two-pixels-per-byte form the panel takes. No JNI here, so it is tested and
// measured on plain buffers.
#ifndef BACKSCREEN_GRAYIMAGE_H
#define BACKSCREEN_GRAYIMAGE_H

#include <android/bitmap.h>

#include <cstddef>
#include <cstdint>

namespace VeridianAPI {

const uint32_t kScreenWidth = 360;
const uint32_t kScreenHeight = 640;
const size_t kScreenPackedBytes = kScreenWidth * kScreenHeight / 2;

// RGB_565 colour of each of the 16 gray levels.
extern const uint16_t kLevelColours[16];

enum DitherType { kNoDiffusion = 0, kSixNeighbours = 1, kFloydSteinberg = 2 };

// 4 for RGBA_8888, 2 for RGB_565, 0 for any format the panel code refuses.
uint32_t bytesPerPixel(int32_t format);

// 8-bit gray of one pixel of an accepted format.
uint8_t grayOf(int32_t format, const uint8_t* pixel);

// The level 0..15 whose gray 17 x level lies nearest to v (0..255).
uint8_t nearestLevel(int v);

// Level = gray / 16 for every pixel, two per byte (first in the low nibble).
// The width must be even; out holds width x height / 2 bytes.
void packGray4(const AndroidBitmapInfo& info, const void* pixels, uint8_t* out);

// One level index per pixel into levels (rows width bytes apart), with the
// error diffusion that type selects (DitherType; others: none).
void quantise(const AndroidBitmapInfo& info, const void* pixels, int type, uint8_t* levels);

// Level indexes two per byte; the width must be even.
void packLevels(const uint8_t* levels, uint32_t width, uint32_t height, uint8_t* out);

// Writes each pixel's level back as its gray colour (opaque).
void writeLevels(const AndroidBitmapInfo& info, void* pixels, const uint8_t* levels);

// 3 x 3 sharpening of the inner pixels: centre 1 + 8 x amount, neighbours -amount.
void sharpen(const AndroidBitmapInfo& info, void* pixels, float amount);

// Fills an RGB_565 bitmap from packed levels (pixel i in byte i / 2).
void unpackLevels(const uint8_t* packed, const AndroidBitmapInfo& info, void* pixels);

}  // namespace VeridianAPI

#endif
