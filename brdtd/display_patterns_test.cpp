/*
 * Checks the patterns pixel by pixel on tiny screens and at block and band corners on a 720 x 1280
 * one, then the bytes per pixel and the RGBA conversion. draw paints over a buffer of non-zero
 * bytes, and px reads one pixel back as a single number, so expected colours can be written as
 * literals. Screen sizes that do not divide evenly show where the uncovered black area begins.
 */
#include "display_patterns.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace brdt {
namespace {

// Packs the bytes as 0xRRGGBB, so 0x80, 0x40, 0x00 reads as 0x804000. width must be the one the
// buffer was drawn with, because the row offset depends on it.
uint32_t px(const std::vector<uint8_t>& rgb, int width, int x, int y) {
  const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
  return (p[0] << 16) | (p[1] << 8) | p[2];
}

std::vector<uint8_t> draw(int width, int height, int pattern) {
  // Garbage first: whatever a pattern leaves out must not show through.
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3, 0xA5);
  // EXPECT, not ASSERT: a fatal gtest assertion cannot be used in a function that returns a value.
  EXPECT_TRUE(fillDisplayPattern(rgb.data(), width, height, pattern));
  return rgb;
}

TEST(DisplayPatterns, BytesPerPixel) {
  // The depths sit on both sides of each limit (11 and 12, 16 and 17, 31 to 33), with zero and a
  // negative depth falling back to 3.
  struct Case {
    int bpp, bytes;
  } cases[] = {{0, 3},  {8, 3},  {11, 3}, {12, 2}, {15, 2}, {16, 2}, {17, 3},
               {24, 3}, {31, 3}, {32, 4}, {33, 3}, {64, 3}, {-1, 3}};
  for (auto& c : cases) EXPECT_EQ(c.bytes, displayBytesPerPixel(c.bpp)) << c.bpp;
}

// A 5 x 4 screen: every pixel of the simple patterns.
TEST(DisplayPatterns, SmallScreenPixelByPixel) {
  const uint32_t W = 0xFFFFFF, K = 0x000000;
  struct Case {
    int pattern;
    uint32_t pixels[4][5];
  } cases[] = {
      {0, {{K, K, K, K, K}, {K, K, K, K, K}, {K, K, K, K, K}, {K, K, K, K, K}}},
      {9, {{K, K, K, K, K}, {K, K, K, K, K}, {K, K, K, K, K}, {K, K, K, K, K}}},
      {1, {{W, W, W, W, W}, {W, W, W, W, W}, {W, W, W, W, W}, {W, W, W, W, W}}},
      {8, {{W, W, W, W, W}, {W, W, W, W, W}, {W, W, W, W, W}, {W, W, W, W, W}}},
      {2, {{W, K, W, K, W}, {K, W, K, W, K}, {W, K, W, K, W}, {K, W, K, W, K}}},
      {3, {{K, W, K, W, K}, {W, K, W, K, W}, {K, W, K, W, K}, {W, K, W, K, W}}},
      {4, {{W, W, W, W, W}, {W, K, K, K, W}, {W, K, K, K, W}, {W, W, W, W, W}}},
      {5, {{K, K, K, K, K}, {W, W, W, W, W}, {K, K, K, K, K}, {W, W, W, W, W}}},
      {6, {{K, W, K, W, K}, {K, W, K, W, K}, {K, W, K, W, K}, {K, W, K, W, K}}},
  };
  for (auto& c : cases) {
    auto rgb = draw(5, 4, c.pattern);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x)
        EXPECT_EQ(c.pixels[y][x], px(rgb, 5, x, y)) << "pattern " << c.pattern << " at " << x << "," << y;
  }
  struct Plain {
    int pattern;
    uint32_t colour;
  } plain[] = {{10, 0xFF0000}, {11, 0x0000FF}, {12, 0x00FF00}};
  for (auto& c : plain) {
    auto rgb = draw(5, 4, c.pattern);
    // i walks the 20 pixels in row order: i = 7 is x = 2, y = 1.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(c.colour, px(rgb, 5, i % 5, i / 5)) << c.pattern;
  }
}

TEST(DisplayPatterns, BandsAndBlocksOnThePhoneScreen) {
  auto bands = draw(720, 1280, 7);
  for (int k = 0; k < 16; ++k) {
    const Rgb& c = kDisplayBandColours[k];
    const uint32_t want = (c.r << 16) | (c.g << 8) | c.b;
    // 1280 / 16 gives 80 rows a band, so band 1 spans rows 80 to 159; its first and last rows are
    // read at both screen edges.
    for (int y : {80 * k, 80 * k + 79})
      for (int x : {0, 719}) EXPECT_EQ(want, px(bands, 720, x, y)) << "band " << k << " row " << y;
  }
  // The loop above takes its colours from the table the drawing uses, so this literal pins one
  // entry independently.
  EXPECT_EQ(0x804000u, px(bands, 720, 0, 80));

  auto blocks = draw(720, 1280, 13);
  // Written out instead of read from kDisplayBlockColours, so the table's values and order are
  // checked too.
  const uint32_t order[8] = {0x0000FF, 0xFFFFFF, 0xFFFF00, 0xFF0000,
                             0x000000, 0x00FFFF, 0xFF0080, 0x008000};
  for (int k = 0; k < 8; ++k) {
    // Blocks are 360 x 320 here: k = 3 starts at (360, 320).
    const int x0 = (k % 2) * 360, y0 = (k / 2) * 320;
    for (int x : {x0, x0 + 359})
      for (int y : {y0, y0 + 319}) EXPECT_EQ(order[k], px(blocks, 720, x, y)) << "block " << k;
  }
}

// Screens whose sizes the band and block layouts do not divide: the rest is
// black, not left over memory.
TEST(DisplayPatterns, UncoveredRowsAndColumnsAreBlack) {
  auto bands = draw(3, 35, 7);  // bands of 2 rows, rows 32-34 uncovered
  // Row 25 belongs to band 25 / 2 = 12; row 31 is the last row of band 15.
  EXPECT_EQ(0xFFFF80u, px(bands, 3, 2, 25));
  EXPECT_EQ(0x80FFFFu, px(bands, 3, 2, 31));
  for (int y = 32; y < 35; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(0u, px(bands, 3, x, y)) << y;

  auto blocks = draw(7, 9, 13);  // blocks of 3 x 2, column 6 and row 8 uncovered
  // The last pixel of block 1, right beside uncovered column 6; (5, 7) below is the last pixel of
  // block 7.
  EXPECT_EQ(0xFFFFFFu, px(blocks, 7, 5, 1));
  EXPECT_EQ(0x008000u, px(blocks, 7, 5, 7));
  for (int y = 0; y < 9; ++y) EXPECT_EQ(0u, px(blocks, 7, 6, y)) << y;
  for (int x = 0; x < 7; ++x) EXPECT_EQ(0u, px(blocks, 7, x, 8)) << x;
}

TEST(DisplayPatterns, RefusesUnknownPatternsAndConvertsToRgba) {
  std::vector<uint8_t> rgb(4 * 3, 0x11);
  EXPECT_FALSE(fillDisplayPattern(rgb.data(), 2, 2, 14));
  EXPECT_FALSE(fillDisplayPattern(rgb.data(), 2, 2, -1));
  EXPECT_TRUE(fillDisplayPattern(rgb.data(), 2, 2, 7));  // too small for a band: all black
  // The buffer began as 0x11, so the zeros prove it was cleared.
  for (uint8_t b : rgb) EXPECT_EQ(0, b);

  const uint8_t in[6] = {0x80, 0x40, 0x00, 0x01, 0x02, 0x03};
  uint8_t out[8];
  std::memset(out, 0, sizeof out);
  rgbToRgba(in, 2, out);
  const uint8_t want[8] = {0x80, 0x40, 0x00, 0xFF, 0x01, 0x02, 0x03, 0xFF};
  EXPECT_EQ(0, std::memcmp(want, out, 8));
}

}  // namespace
}  // namespace brdt
