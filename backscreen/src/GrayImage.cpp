/*
 * Converts locked bitmap rows to 8-bit gray, reduces them to 16 levels, and moves levels between
 * one-per-byte, packed and pixel form; sharpen works on the colour channels directly. The routines
 * check neither format nor buffer size, so callers must do that first. Bitmap rows are reached
 * through the stride, while level and packed buffers have no gaps between rows. quantise feeds
 * packLevels or writeLevels, whereas packGray4 goes from pixels to packed levels in one step by
 * plain truncation.
 */
#include "GrayImage.h"

#include <vector>

namespace VeridianAPI {

// Copied as the panel expects it: levels 3 and 12 do not follow the rounding
// rule of the others.
const uint16_t kLevelColours[16] = {
    0x0000, 0x1082, 0x2104, 0x3186, 0x4228, 0x52AA, 0x632C, 0x73AE,
    0x8C51, 0x9CD3, 0xAD55, 0xBDD7, 0xCE79, 0xDEFB, 0xEF7D, 0xFFFF,
};

namespace {

// Built byte by byte, lowest first, so the value does not depend on the alignment of p or the byte
// order of the processor.
inline uint32_t load32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t load16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline void store32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}
inline void store16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

// v >> s rounding toward minus infinity, also for negative v, without
// relying on how the compiler shifts negative numbers.
inline int shiftFloor(int v, unsigned s) { return v < 0 ? ~(~v >> s) : v >> s; }

inline uint8_t clampByte(int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// Rows start stride bytes apart, which may be more than width times pixel size; the bytes between
// belong to no pixel.
inline const uint8_t* rowOf(const AndroidBitmapInfo& info, const void* pixels, uint32_t y) {
  return static_cast<const uint8_t*>(pixels) + size_t(y) * info.stride;
}
inline uint8_t* rowOf(const AndroidBitmapInfo& info, void* pixels, uint32_t y) {
  return static_cast<uint8_t*>(pixels) + size_t(y) * info.stride;
}

// The three colour channels of a pixel, each 0..255.
inline void channelsOf(int32_t format, uint32_t p, int c[3]) {
  if (format == ANDROID_BITMAP_FORMAT_RGBA_8888) {
    c[0] = p & 0xFF;
    c[1] = (p >> 8) & 0xFF;
    c[2] = (p >> 16) & 0xFF;
  } else {
    // The 5 and 6 bit fields move to the top of a byte with zeros below, so full white reads 248,
    // 252, 248 and not 255.
    c[0] = (p & 0xF800) >> 8;  // R8
    c[1] = (p & 0x07E0) >> 3;  // G8
    c[2] = (p & 0x001F) << 3;  // B8
  }
}

}  // namespace

uint32_t bytesPerPixel(int32_t format) {
  switch (format) {
    case ANDROID_BITMAP_FORMAT_RGBA_8888: return 4;
    case ANDROID_BITMAP_FORMAT_RGB_565: return 2;
    default: return 0;
  }
}

// The RGBA_8888 weights add up to 100, so white stays 255. The RGB_565 weights add up to 99 and
// work on the shortened channels: white gives (71 x 252 + 21 x 248 + 7 x 248) / 100 = 248.
uint8_t grayOf(int32_t format, const uint8_t* px) {
  if (format == ANDROID_BITMAP_FORMAT_RGBA_8888)
    return uint8_t((59 * px[1] + 30 * px[2] + 11 * px[0]) / 100);
  int c[3];
  channelsOf(format, load16(px), c);
  return uint8_t((71 * c[1] + 21 * c[0] + 7 * c[2]) / 100);
}

// Adding 8, half of 17 rounded down, turns the division into rounding: 8 gives 16 / 17 = 0, 9
// gives 17 / 17 = 1, and 255 gives 263 / 17 = 15, so the level stays within 0..15 for any byte.
uint8_t nearestLevel(int v) {
  // Levels lie 17 apart, so no value is equally near two of them.
  return uint8_t((v + 8) / 17);
}

void packGray4(const AndroidBitmapInfo& info, const void* pixels, uint8_t* out) {
  const uint32_t bpp = bytesPerPixel(info.format);
  for (uint32_t y = 0; y < info.height; ++y) {
    const uint8_t* row = rowOf(info, pixels, y);
    // The even width makes this a whole number of bytes per row; the product is divided last.
    uint8_t* dst = out + size_t(y) * info.width / 2;
    for (uint32_t x = 0; x + 1 < info.width; x += 2) {
      uint8_t g1 = grayOf(info.format, row + x * bpp);
      uint8_t g2 = grayOf(info.format, row + (x + 1) * bpp);
      // The shift truncates where nearestLevel rounds: gray 15 is level 0 here but level 1 in
      // quantise.
      dst[x / 2] = uint8_t((g1 >> 4) | ((g2 >> 4) << 4));
    }
  }
}

void quantise(const AndroidBitmapInfo& info, const void* pixels, int type, uint8_t* levels) {
  const uint32_t w = info.width, h = info.height;
  const uint32_t bpp = bytesPerPixel(info.format);
  // The error is spread in this gray copy, so the bitmap itself is only read.
  std::vector<uint8_t> plane(size_t(w) * h);
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t* row = rowOf(info, pixels, y);
    for (uint32_t x = 0; x < w; ++x) plane[size_t(y) * w + x] = grayOf(info.format, row + x * bpp);
  }
  // The caller must have checked that x and y lie inside the image. Each share is clamped as it
  // arrives, so whatever falls outside 0..255 is lost and not carried on.
  auto spread = [&](uint32_t x, uint32_t y, int share) {
    uint8_t& v = plane[size_t(y) * w + x];
    v = clampByte(v + share);
  };
  // Reading order matters: shares go only to the right or to rows below, hence to pixels that have
  // not been given a level yet.
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      const int v = plane[size_t(y) * w + x];
      const uint8_t level = nearestLevel(v);
      levels[size_t(y) * w + x] = level;
      // The nearest level is at most 8 away, so e lies in -8..8.
      const int e = v - 17 * level;
      // Each share is floored by itself, so they need not add up to e: an error of 8 gives 3, 1, 2
      // and 0, in all 6, while -8 gives -4, -2, -3 and -1, in all -10.
      if (type == kFloydSteinberg) {
        if (x + 1 < w) spread(x + 1, y, shiftFloor(7 * e, 4));
        if (y + 1 < h) {
          if (x >= 1) spread(x - 1, y + 1, shiftFloor(3 * e, 4));
          spread(x, y + 1, shiftFloor(5 * e, 4));
          if (x + 1 < w) spread(x + 1, y + 1, shiftFloor(e, 4));
        }
      } else if (type == kSixNeighbours) {
        // One eighth of the error to each of six neighbours (Atkinson).
        const int share = shiftFloor(e, 3);
        // With e in -8..8 the share is 1 only for 8, 0 for 0 to 7, and -1 for every negative
        // error.
        if (x + 1 < w) spread(x + 1, y, share);
        if (x + 2 < w) spread(x + 2, y, share);
        if (y + 1 < h) {
          if (x >= 1) spread(x - 1, y + 1, share);
          spread(x, y + 1, share);
          if (x + 1 < w) spread(x + 1, y + 1, share);
        }
        if (y + 2 < h) spread(x, y + 2, share);
      }
    }
  }
}

// Gives the same layout as packGray4. The levels are not masked, so a value above 15 in the first
// of a pair would spill into its neighbour's nibble.
void packLevels(const uint8_t* levels, uint32_t width, uint32_t height, uint8_t* out) {
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* row = levels + size_t(y) * width;
    uint8_t* dst = out + size_t(y) * width / 2;
    for (uint32_t x = 0; x + 1 < width; x += 2) dst[x / 2] = uint8_t(row[x] | row[x + 1] << 4);
  }
}

void writeLevels(const AndroidBitmapInfo& info, void* pixels, const uint8_t* levels) {
  for (uint32_t y = 0; y < info.height; ++y) {
    uint8_t* row = rowOf(info, pixels, y);
    const uint8_t* lv = levels + size_t(y) * info.width;
    for (uint32_t x = 0; x < info.width; ++x) {
      // The gray written is 16 x level, not the 17 x level that quantise measures against: level
      // 15 becomes 0xF0 per channel in RGBA_8888 and 0xF79E in RGB_565.
      const uint32_t v = lv[x];
      if (info.format == ANDROID_BITMAP_FORMAT_RGBA_8888)
        store32(row + 4 * x, 0xFF000000u | v << 20 | v << 12 | v << 4);
      else
        store16(row + 2 * x, uint16_t(v << 12 | v << 7 | v << 1));
    }
  }
}

void sharpen(const AndroidBitmapInfo& info, void* pixels, float amount) {
  const uint32_t w = info.width, h = info.height;
  if (w < 3 || h < 3) return;  // no inner pixel
  const bool rgba = info.format == ANDROID_BITMAP_FORMAT_RGBA_8888;
  // The filter reads the picture as it was before any pixel changed: three
  // rows of it, as channel planes, roll down the picture; each row is read
  // before the row above it is written.
  const size_t n = w;
  // Nine planes of w floats: three rows with three channels each. The integer results below hold a
  // single output row.
  std::vector<float> window(9 * n);
  std::vector<int> results(3 * n);
  // Row y lives in slot y % 3, so reading row 3 replaces row 0, which the window around row 2 no
  // longer needs.
  auto plane = [&](uint32_t y, int channel) { return window.data() + (size_t(y % 3) * 3 + channel) * n; };
  auto readRow = [&](uint32_t y) {
    const uint8_t* row = rowOf(info, pixels, y);
    float* r = plane(y, 0);
    float* g = plane(y, 1);
    float* b = plane(y, 2);
    for (uint32_t x = 0; x < w; ++x) {
      int c[3];
      channelsOf(info.format, rgba ? load32(row + 4 * x) : load16(row + 2 * x), c);
      r[x] = float(c[0]);
      g[x] = float(c[1]);
      b[x] = float(c[2]);
    }
  };
  // The nine weights add up to 1, so apart from float rounding an even area keeps its value; the
  // filter changes only differences between neighbours.
  const float centre = 1.0f + 8.0f * amount;
  const float side = -amount;
  // The loop reads just the row below the current one, so the first two rows must be in the window
  // before it starts.
  readRow(0);
  readRow(1);
  for (uint32_t y = 1; y + 1 < h; ++y) {
    readRow(y + 1);
    for (int channel = 0; channel < 3; ++channel) {
      const float* above = plane(y - 1, channel);
      const float* at = plane(y, channel);
      const float* below = plane(y + 1, channel);
      int* out = results.data() + channel * n;
      for (uint32_t x = 1; x + 1 < w; ++x) {
        // The window column by column, top to bottom, summed in this order
        // so that every result is the same float.
        float s = 0.0f;
        s += side * above[x - 1];
        s += side * at[x - 1];
        s += side * below[x - 1];
        s += side * above[x];
        s += centre * at[x];
        s += side * below[x];
        s += side * above[x + 1];
        s += side * at[x + 1];
        s += side * below[x + 1];
        // Truncation toward zero, then 0..255 (a NaN amount gives 0).
        out[x] = !(s > 0.0f) ? 0 : s >= 255.0f ? 255 : int(s);
      }
    }
    // Stored only once all three channels are computed, because a pixel is written as a whole.
    // Columns 0 and w - 1 have no result and keep their pixels.
    uint8_t* row = rowOf(info, pixels, y);
    const int* r = results.data();
    const int* g = r + n;
    const int* b = g + n;
    for (uint32_t x = 1; x + 1 < w; ++x) {
      if (rgba) {
        // The window holds no alpha, so it is taken from the pixel about to be overwritten.
        const uint32_t alpha = uint32_t(row[4 * x + 3]) << 24;
        store32(row + 4 * x, alpha | uint32_t(b[x]) << 16 | uint32_t(g[x]) << 8 | uint32_t(r[x]));
      } else {
        // The low bits that RGB_565 cannot hold are cut off, not rounded: a red of 140 is stored
        // as 136.
        store16(row + 2 * x, uint16_t((r[x] & 0xF8) << 8 | (g[x] & 0xFC) << 3 | b[x] >> 3));
      }
    }
  }
}

// Always writes two bytes per pixel without looking at info.format, so the bitmap must be RGB_565.
void unpackLevels(const uint8_t* packed, const AndroidBitmapInfo& info, void* pixels) {
  for (uint32_t y = 0; y < info.height; ++y) {
    uint8_t* row = rowOf(info, pixels, y);
    for (uint32_t x = 0; x < info.width; ++x) {
      // The index runs on across rows, which agrees with the packing functions because they
      // require an even width.
      const size_t i = size_t(y) * info.width + x;
      const uint8_t b = packed[i / 2];
      store16(row + 2 * x, kLevelColours[(i & 1) ? b >> 4 : b & 0x0F]);
    }
  }
}

}  // namespace VeridianAPI
