/*
 * Runs the pixel routines on bitmaps held in plain vectors and compares the results with
 * hand-worked values or with a second, simpler calculation. TestBitmap supplies the memory, the
 * info and pixel access; grayImage fills one from a list of grays, and levelsOf returns what
 * quantise makes of it. Several tests add row padding and check that it is skipped when reading
 * and left alone when writing. The expected numbers fix rounding direction, clamping and nibble
 * order exactly, so a small change in the arithmetic shows up here.
 */
#include "GrayImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace VeridianAPI;

namespace {

// A bitmap in plain memory; rows may carry padding, filled with 0xEE so a
// reader that ignores the stride picks it up.
struct TestBitmap {
  AndroidBitmapInfo info;
  std::vector<uint8_t> bytes;

  TestBitmap(uint32_t w, uint32_t h, int32_t format, uint32_t padding = 0) {
    // The stride is in bytes and includes the padding: 4 RGBA_8888 pixels with 6 bytes of padding
    // give 22.
    info = AndroidBitmapInfo{w, h, w * bytesPerPixel(format) + padding, format, 0};
    bytes.assign(size_t(info.stride) * h, 0xEE);
  }
  uint8_t* at(uint32_t x, uint32_t y) {
    return bytes.data() + size_t(y) * info.stride + x * bytesPerPixel(info.format);
  }
  // Stores the lowest byte of v first, the order the library loads pixels in. For RGB_565 only the
  // low 16 bits of v are used.
  void set(uint32_t x, uint32_t y, uint32_t v) {
    uint8_t* p = at(x, y);
    for (uint32_t i = 0; i < bytesPerPixel(info.format); ++i) p[i] = uint8_t(v >> (8 * i));
  }
  uint32_t get(uint32_t x, uint32_t y) {
    uint8_t* p = at(x, y);
    uint32_t v = 0;
    for (uint32_t i = 0; i < bytesPerPixel(info.format); ++i) v |= uint32_t(p[i]) << (8 * i);
    return v;
  }
  // Opaque gray g in RGBA_8888: every channel g.
  void gray(uint32_t x, uint32_t y, uint32_t g) { set(x, y, 0xFF000000u | g << 16 | g << 8 | g); }
  // The bytes of row y between its last pixel and the next row; empty for a bitmap made without
  // padding.
  std::vector<uint8_t> padding(uint32_t y) {
    uint32_t used = info.width * bytesPerPixel(info.format);
    return std::vector<uint8_t>(at(0, y) + used, at(0, y) + info.stride);
  }
};

// grays lists the pixels in reading order and must hold at least w x h values, each 0..255.
TestBitmap grayImage(uint32_t w, uint32_t h, const std::vector<int>& grays, uint32_t padding = 0) {
  TestBitmap b(w, h, ANDROID_BITMAP_FORMAT_RGBA_8888, padding);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) b.gray(x, y, uint32_t(grays[y * w + x]));
  return b;
}

std::vector<uint8_t> levelsOf(TestBitmap& b, int type) {
  // 0xAA is not a valid level, so a pixel that quantise skipped would fail the comparison.
  std::vector<uint8_t> levels(size_t(b.info.width) * b.info.height, 0xAA);
  quantise(b.info, b.bytes.data(), type, levels.data());
  return levels;
}

}  // namespace

TEST(GrayImage, GrayValuesOfBothFormats) {
  struct Case { int32_t format; uint32_t pixel; int gray; };
  // The RGB_565 grays follow from channels widened with zero bits: pure red is 21 x 248 / 100 =
  // 52, pure green 71 x 252 / 100 = 178 and pure blue 7 x 248 / 100 = 17, each rounded down.
  const Case cases[] = {
      {ANDROID_BITMAP_FORMAT_RGBA_8888, 0xFFFFFFFF, 255},
      {ANDROID_BITMAP_FORMAT_RGBA_8888, 0xFFFF0000, 76},   // byte 2 weighs 30
      {ANDROID_BITMAP_FORMAT_RGBA_8888, 0x000000FF, 28},   // byte 0 weighs 11
      {ANDROID_BITMAP_FORMAT_RGBA_8888, 0x0000FF00, 150},  // byte 1 weighs 59
      {ANDROID_BITMAP_FORMAT_RGBA_8888, 0x00808080, 128},  // alpha is not looked at
      {ANDROID_BITMAP_FORMAT_RGB_565, 0xFFFF, 248},
      {ANDROID_BITMAP_FORMAT_RGB_565, 0xF800, 52},
      {ANDROID_BITMAP_FORMAT_RGB_565, 0x07E0, 178},
      {ANDROID_BITMAP_FORMAT_RGB_565, 0x001F, 17},
      {ANDROID_BITMAP_FORMAT_RGB_565, 0x0000, 0},
  };
  for (const Case& c : cases) {
    const uint8_t px[4] = {uint8_t(c.pixel), uint8_t(c.pixel >> 8), uint8_t(c.pixel >> 16),
                           uint8_t(c.pixel >> 24)};
    EXPECT_EQ(grayOf(c.format, px), c.gray) << std::hex << c.pixel;
  }
  // A size of 0 is how callers recognise a format they must refuse.
  EXPECT_EQ(bytesPerPixel(ANDROID_BITMAP_FORMAT_A_8), 0u);
  EXPECT_EQ(bytesPerPixel(ANDROID_BITMAP_FORMAT_RGBA_4444), 0u);
}

TEST(GrayImage, NearestLevelIsTheFirstSmallestSquaredDistance) {
  for (int v = 0; v <= 255; ++v) {
    // The starting value exceeds the largest square that can occur, 255 x 255 = 65025, so level 0
    // is always accepted first.
    int best = 0, bestSquare = 195076;
    for (int l = 0; l < 16; ++l) {
      int d = (v - 17 * l) * (v - 17 * l);
      // The strict comparison would keep the lower level on a tie.
      if (d < bestSquare) { bestSquare = d; best = l; }
    }
    EXPECT_EQ(nearestLevel(v), best) << v;
  }
  EXPECT_EQ(nearestLevel(8), 0);
  EXPECT_EQ(nearestLevel(9), 1);
}

TEST(GrayImage, LevelColoursFollowTheRoundingExceptLevels3And12) {
  for (int i = 0; i < 16; ++i) {
    int g = 17 * i;
    // Scales gray 17 x i to 5 and 6 bits with rounding. Level 1 is gray 17, giving 2 and 4 and so
    // 0x1082.
    int r5 = int(std::lround(g * 31 / 255.0)), g6 = int(std::lround(g * 63 / 255.0));
    uint16_t formula = uint16_t(r5 << 11 | g6 << 5 | r5);
    // The formula would give 0x31A6 for level 3 and 0xCE59 for level 12; the table differs only in
    // green, with 12 instead of 13 and 51 instead of 50.
    if (i == 3) EXPECT_EQ(kLevelColours[i], 0x3186);
    else if (i == 12) EXPECT_EQ(kLevelColours[i], 0xCE79);
    else EXPECT_EQ(kLevelColours[i], formula) << i;
  }
}

TEST(GrayImage, PackGray4PutsTheFirstPixelOfEachPairInTheLowNibble) {
  TestBitmap rgba(2, 1, ANDROID_BITMAP_FORMAT_RGBA_8888);
  rgba.set(0, 0, 0xFFFFFFFF);
  rgba.set(1, 0, 0xFFFF0000);  // bytes (0, 0, 255, 255): gray 76, level 4
  uint8_t out[1] = {0};
  packGray4(rgba.info, rgba.bytes.data(), out);
  EXPECT_EQ(out[0], 0x4F);

  TestBitmap rgb(2, 1, ANDROID_BITMAP_FORMAT_RGB_565);
  rgb.set(0, 0, 0xFFFF);
  rgb.set(1, 0, 0x0000);
  // out still holds 0x4F from the first half. Getting 0x0F shows that packing replaces the whole
  // byte and does not merge into old contents.
  packGray4(rgb.info, rgb.bytes.data(), out);
  EXPECT_EQ(out[0], 0x0F);
}

TEST(GrayImage, PackGray4FollowsTheStride) {
  // 4 x 2 with 6 bytes of padding per row: gray levels 1 2 3 4 / 5 6 7 8.
  TestBitmap b = grayImage(4, 2, {16, 32, 48, 64, 80, 96, 112, 128}, 6);
  // A reader that took rows as 16 bytes apart would start the second row inside the padding and
  // see 0xEE, whose level is 14, instead of 5.
  std::vector<uint8_t> out(4, 0);
  packGray4(b.info, b.bytes.data(), out.data());
  EXPECT_EQ(out, (std::vector<uint8_t>{0x21, 0x43, 0x65, 0x87}));
}

TEST(GrayImage, QuantiseWithoutDiffusionTakesTheNearestLevel) {
  // 3 and -1 name no DitherType and must act like 0. Grays 8 and 9 sit on either side of the
  // border between levels 0 and 1, so any spread error would show.
  for (int type : {0, 3, -1}) {
    TestBitmap b = grayImage(4, 1, {8, 9, 255, 0});
    EXPECT_EQ(levelsOf(b, type), (std::vector<uint8_t>{0, 1, 15, 0})) << type;
  }
}

TEST(GrayImage, FloydSteinbergSharesRoundTowardMinusInfinity) {
  struct Case { uint32_t w, h; std::vector<int> grays; std::vector<uint8_t> levels; };
  // Traced for the one-pixel column: 8 takes level 0 and sends 5 x 8 >> 4 = 2 down; 10 takes level
  // 1 with error -7 and sends -35 >> 4 = -3; the next pixel is 5, takes level 0 and sends 1,
  // making 9. From there 5 and 9 alternate, and so do the levels.
  const Case cases[] = {
      // One pixel wide: only 5/16 of each error goes straight down.
      {1, 8, std::vector<int>(8, 8), {0, 1, 0, 1, 0, 1, 0, 1}},
      // -42 >> 4 is -3 and -6 >> 4 is -1: truncation would give other levels.
      {4, 2, std::vector<int>(8, 8), {0, 1, 0, 1, 0, 1, 0, 0}},
      // Sums are clamped: 254 + 3 stays 255, 1 - 4 stays 0.
      {2, 1, {246, 254}, {14, 15}},
      {2, 1, {9, 1}, {1, 0}},
  };
  for (const Case& c : cases) {
    TestBitmap b = grayImage(c.w, c.h, c.grays);
    EXPECT_EQ(levelsOf(b, kFloydSteinberg), c.levels) << c.w << "x" << c.h;
  }
}

TEST(GrayImage, SixNeighbourDiffusionSharesAnEighthOfTheError) {
  struct Case { uint32_t w, h; std::vector<int> grays; std::vector<uint8_t> levels; };
  // The first row of the uniform case, traced: the second pixel, now 8, takes level 0 and gives 1
  // to its neighbours, which brings the third back to 9 and level 1. The fourth gets 1 from the
  // second and -1 from the third, so it is 9 and takes level 1 too.
  const Case cases[] = {
      // Uniform gray 9: the first pixel takes level 1 (error -8) and lowers
      // its five neighbours inside the image to 8.
      {4, 3, std::vector<int>(12, 9), {1, 0, 1, 1, /**/ 1, 0, 0, 0, /**/ 0, 1, 0, 0}},
      // Pixels exactly on levels have no error to spread.
      {3, 3, {0, 17, 34, 255, 238, 221, 119, 136, 153}, {0, 1, 2, 15, 14, 13, 7, 8, 9}},
      // A positive error raises the neighbours: 8 takes level 0 and gives
      // 8 >> 3 = 1 to each, so the next pixel reaches 9.
      {3, 1, {8, 8, 8}, {0, 1, 0}},
      // Sums stay within 0..255.
      {3, 1, {9, 0, 254}, {1, 0, 15}},
      {2, 1, {8, 255}, {0, 15}},
  };
  for (const Case& c : cases) {
    TestBitmap b = grayImage(c.w, c.h, c.grays);
    EXPECT_EQ(levelsOf(b, kSixNeighbours), c.levels) << c.w << "x" << c.h;
  }
}

TEST(GrayImage, QuantiseReadsRowsByStrideAndRgb565) {
  // Eight bytes of padding are as wide as the two pixels of a row, so ignoring the stride would
  // read a complete row of padding as the second row.
  TestBitmap b = grayImage(2, 2, {0, 255, 255, 0}, 8);
  EXPECT_EQ(levelsOf(b, 0), (std::vector<uint8_t>{0, 15, 15, 0}));
  TestBitmap rgb(2, 1, ANDROID_BITMAP_FORMAT_RGB_565, 2);
  rgb.set(0, 0, 0xFFFF);
  rgb.set(1, 0, 0x07E0);  // gray 178: level 10
  EXPECT_EQ(levelsOf(rgb, 0), (std::vector<uint8_t>{15, 10}));
}

TEST(GrayImage, PackLevelsPairsEachRow) {
  // The last two pairs are 15, 0 and 0, 15, so each nibble is seen full while the other stays
  // empty.
  const uint8_t levels[] = {1, 2, 3, 4, 15, 0, 0, 15};
  uint8_t out[4] = {0};
  packLevels(levels, 4, 2, out);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{0x21, 0x43, 0x0F, 0xF0}));
}

TEST(GrayImage, WriteLevelsGivesOpaqueGraysAndKeepsThePadding) {
  const uint8_t levels[] = {15, 8, 0, 1};
  TestBitmap rgb(2, 2, ANDROID_BITMAP_FORMAT_RGB_565, 2);
  writeLevels(rgb.info, rgb.bytes.data(), levels);
  // Level 15 is written as 15 << 12 | 15 << 7 | 15 << 1 = 0xF79E, not as the 0xFFFF that
  // kLevelColours holds for it; writeLevels does not use the table.
  EXPECT_EQ(rgb.get(0, 0), 0xF79Eu);
  EXPECT_EQ(rgb.get(1, 0), 0x8410u);
  EXPECT_EQ(rgb.get(0, 1), 0x0000u);
  EXPECT_EQ(rgb.get(1, 1), 0x1082u);
  EXPECT_EQ(rgb.padding(0), (std::vector<uint8_t>{0xEE, 0xEE}));

  TestBitmap rgba(2, 2, ANDROID_BITMAP_FORMAT_RGBA_8888, 4);
  writeLevels(rgba.info, rgba.bytes.data(), levels);
  // 16 x 15 = 0xF0 in each colour channel, with alpha set to 0xFF.
  EXPECT_EQ(rgba.get(0, 0), 0xFFF0F0F0u);
  EXPECT_EQ(rgba.get(1, 0), 0xFF808080u);
  EXPECT_EQ(rgba.get(0, 1), 0xFF000000u);
  EXPECT_EQ(rgba.get(1, 1), 0xFF101010u);
  EXPECT_EQ(rgba.padding(1), (std::vector<uint8_t>(4, 0xEE)));
}

TEST(GrayImage, SharpenWithAmountZeroChangesNothing) {
  TestBitmap rgba(4, 3, ANDROID_BITMAP_FORMAT_RGBA_8888, 4);
  TestBitmap rgb(4, 3, ANDROID_BITMAP_FORMAT_RGB_565, 2);
  // The multiplications only produce varied pixels for all 12 positions; overflow simply wraps
  // because the values are unsigned.
  for (uint32_t i = 0; i < 12; ++i) {
    rgba.set(i % 4, i / 4, 0x11223344u * (i + 1));  // alphas vary, some not 255
    rgb.set(i % 4, i / 4, (0x1234u * (i + 7)) & 0xFFFF);
  }
  for (TestBitmap* b : {&rgba, &rgb}) {
    // The copy covers borders and padding as well. At amount 0 the centre weighs 1 and the
    // neighbours 0, and an RGB_565 pixel survives widening and narrowing unchanged because the
    // added bits are zero.
    const std::vector<uint8_t> before = b->bytes;
    sharpen(b->info, b->bytes.data(), 0.0f);
    EXPECT_EQ(b->bytes, before) << b->info.format;
  }
}

TEST(GrayImage, SharpenWeighsTheWindowAndTruncatesAndClamps) {
  struct Case { float amount; int centre; std::vector<int> around; int expected; };
  const Case cases[] = {
      {0.25f, 100, std::vector<int>(8, 80), 140},       // 3 x 100 - 0.25 x 640
      {0.5f, 51, {1, 2, 3, 4, 5, 6, 7, 7}, 237},         // 255 - 17.5, truncated
      {1.0f, 100, std::vector<int>(8, 50), 255},         // 500 clamps to 255
      {1.0f, 10, std::vector<int>(8, 20), 0},            // -70 clamps to 0
      {-0.125f, 200, std::vector<int>(8, 0), 0},         // centre weight 0
  };
  for (const Case& c : cases) {
    // 3 x 3: the neighbours in reading order, the centre in the middle.
    std::vector<int> grays(c.around.begin(), c.around.begin() + 4);
    // The centre goes in after four neighbours, which makes it element 4, pixel (1, 1) of the 3 x
    // 3 image.
    grays.push_back(c.centre);
    grays.insert(grays.end(), c.around.begin() + 4, c.around.end());
    TestBitmap b = grayImage(3, 3, grays, 4);
    // Multiplying by 0x010101 repeats the gray in the three colour bytes. The alpha of 0x7F must
    // come back unchanged, which shows that it is neither filtered nor made opaque.
    b.set(1, 1, 0x7F000000u | uint32_t(c.centre) * 0x010101u);  // a half-transparent centre
    sharpen(b.info, b.bytes.data(), c.amount);
    EXPECT_EQ(b.get(1, 1), 0x7F000000u | uint32_t(c.expected) * 0x010101u) << c.amount;
    EXPECT_EQ(b.get(0, 0), 0xFF000000u | uint32_t(c.around[0]) * 0x010101u);  // border kept
    EXPECT_EQ(b.padding(1), std::vector<uint8_t>(4, 0xEE));
  }
}

TEST(GrayImage, SharpenReadsThePictureAsItWasAndTreatsChannelsApart) {
  // 4 x 3: both inner pixels use the original values of each other.
  TestBitmap b = grayImage(4, 3, {0, 0, 0, 0, 0, 40, 40, 0, 0, 0, 0, 0});
  b.set(1, 1, 0xFF000028);  // only byte 0 set: 40, 0, 0
  sharpen(b.info, b.bytes.data(), 0.25f);
  // byte 0: 3 x 40 - 0.25 x 40 = 110 at both; bytes 1, 2: pixel (1,1) has
  // 3 x 0 - 10 -> 0, pixel (2,1) has 120 - 0 = 120.
  EXPECT_EQ(b.get(1, 1), 0xFF00006Eu);
  // Had this pixel read the new value of its left neighbour, its byte 0 would be 120 - 0.25 x 110
  // = 92.5, stored as 92 and not as 110 (0x6E).
  EXPECT_EQ(b.get(2, 1), 0xFF78786Eu);

  TestBitmap rgb(3, 3, ANDROID_BITMAP_FORMAT_RGB_565);
  for (uint32_t i = 0; i < 9; ++i) rgb.set(i % 3, i / 3, 0);
  rgb.set(1, 1, 0x8410);  // R8 = G8 = B8 = 128
  sharpen(rgb.info, rgb.bytes.data(), 0.25f);
  EXPECT_EQ(rgb.get(1, 1), 0xFFFFu);  // 3 x 128 clamps in every channel
}

// Noisy pictures of both formats, with padding, for amounts that are not
// exact in binary: every byte is what the window formula gives when each
// output pixel sums its nine weighted original channels column by column.
TEST(GrayImage, SharpenGivesTheWindowFormulaOnWholePictures) {
  // With 23 rows, the three row slots inside sharpen are reused many times, which the 3-row images
  // above never cause.
  const uint32_t w = 37, h = 23;
  for (int32_t format : {ANDROID_BITMAP_FORMAT_RGBA_8888, ANDROID_BITMAP_FORMAT_RGB_565}) {
    for (float amount : {0.1f, 0.3f, 0.5f, 1.7f, -0.2f}) {
      TestBitmap b(w, h, format, 4);
      // A fixed seed gives the same picture on every run, so a failure can be repeated.
      uint32_t seed = 5;
      for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
          seed = seed * 1103515245u + 12345u;
          b.set(x, y, seed);
        }
      // Copied before sharpening, so the border pixels and padding of the expected image are the
      // original ones. Results go into want while b is only read, which keeps the original intact
      // until sharpen runs.
      TestBitmap want = b;
      auto channels = [&](uint32_t x, uint32_t y, int c[3]) {
        const uint32_t p = b.get(x, y);
        if (format == ANDROID_BITMAP_FORMAT_RGBA_8888) {
          c[0] = p & 0xFF, c[1] = (p >> 8) & 0xFF, c[2] = (p >> 16) & 0xFF;
        } else {
          c[0] = (p & 0xF800) >> 8, c[1] = (p & 0x07E0) >> 3, c[2] = (p & 0x001F) << 3;
        }
      };
      for (uint32_t y = 1; y + 1 < h; ++y)
        for (uint32_t x = 1; x + 1 < w; ++x) {
          float sum[3] = {0.0f, 0.0f, 0.0f};
          // dx must stay the outer loop: float addition rounds after every step, so summing row by
          // row could end in a different last bit and, after truncation, in a different byte.
          for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
              int c[3];
              channels(x + dx, y + dy, c);
              const float k = dx == 0 && dy == 0 ? 1.0f + 8.0f * amount : -amount;
              for (int i = 0; i < 3; ++i) sum[i] += k * float(c[i]);
            }
          int o[3];
          // Follows the limits in sharpen: anything not above 0 becomes 0, 255 and more becomes
          // 255, and the rest loses its fraction.
          for (int i = 0; i < 3; ++i) o[i] = !(sum[i] > 0.0f) ? 0 : sum[i] >= 255.0f ? 255 : int(sum[i]);
          if (format == ANDROID_BITMAP_FORMAT_RGBA_8888)
            want.set(x, y, (b.get(x, y) & 0xFF000000u) | uint32_t(o[2]) << 16 | uint32_t(o[1]) << 8 | uint32_t(o[0]));
          else
            want.set(x, y, uint32_t((o[0] & 0xF8) << 8 | (o[1] & 0xFC) << 3 | o[2] >> 3));
        }
      sharpen(b.info, b.bytes.data(), amount);
      EXPECT_EQ(want.bytes, b.bytes) << format << " " << amount;
    }
  }
}

TEST(GrayImage, UnpackLevelsUsesTheColourTable) {
  TestBitmap b(4, 2, ANDROID_BITMAP_FORMAT_RGB_565, 2);
  // The low nibble comes first, so these bytes hold levels 0, 1, 12, 3 for the first row and 0,
  // 15, 8, 0 for the second. Levels 3 and 12 are included because only the table yields their
  // colours.
  const uint8_t packed[] = {0x10, 0x3C, 0xF0, 0x08};
  unpackLevels(packed, b.info, b.bytes.data());
  const uint32_t expected[] = {0x0000, 0x1082, 0xCE79, 0x3186, 0x0000, 0xFFFF, 0x8C51, 0x0000};
  // The second row takes its levels from packed byte 2 on, while its pixels start at byte 10 of
  // the bitmap, after 8 bytes of pixels and 2 of padding.
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(b.get(i % 4, i / 4), expected[i]) << i;
  EXPECT_EQ(b.padding(1), (std::vector<uint8_t>{0xEE, 0xEE}));
}
