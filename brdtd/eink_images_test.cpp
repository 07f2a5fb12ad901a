/*
 * Checks the sizes and gray levels of the built-in e-ink images, the white filling after short
 * files, and the nibble order inside a byte. Most gray levels are read through einkPixel, whose
 * own nibble order is pinned against a literal byte in the last test.
 */
#include "eink_images.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace brdt {
namespace {

TEST(EinkImages, TestImagesHaveTheirSizesAndRamps) {
  // 586 rows of 180 bytes make 105480, and 640 rows make 115200.
  const size_t sizes[4] = {105480, 115200, 115200, 115200};
  for (int i = 0; i < kEinkTestImageCount; ++i) {
    EinkImage img = einkTestImage(i);
    ASSERT_NE(nullptr, img.data) << i;
    EXPECT_EQ(sizes[i], img.size) << i;
    EXPECT_EQ(0u, img.size % kEinkRowBytes) << i;
  }
  EXPECT_EQ(nullptr, einkTestImage(4).data);
  EXPECT_EQ(nullptr, einkTestImage(-1).data);

  const EinkImage down = einkTestImage(1), up = einkTestImage(2);
  // Reads the first and last row of each band, with an even and an odd x at both edges so that
  // both nibbles count.
  for (int band = 0; band < 16; ++band)
    for (int y : {40 * band, 40 * band + 39})
      for (int x : {0, 1, 358, 359}) {
        EXPECT_EQ(15 - band, einkPixel(down.data, x, y)) << x << "," << y;
        EXPECT_EQ(band, einkPixel(up.data, x, y)) << x << "," << y;
      }

  // The pictures are pictures: more than two levels, not one flat colour.
  for (int i : {0, 3}) {
    const EinkImage img = einkTestImage(i);
    std::set<int> levels;
    // The column step of 3 alternates even and odd x, so the sampling covers both nibbles.
    for (size_t y = 0; y < img.size / kEinkRowBytes; y += 7)
      for (int x = 0; x < kEinkWidth; x += 3) levels.insert(einkPixel(img.data, x, static_cast<int>(y)));
    EXPECT_GE(levels.size(), 3u) << i;
  }
}

TEST(EinkImages, FrameFromFileFillsWhatTheFileLacksWithWhite) {
  struct Case {
    size_t fileBytes;
  } cases[] = {{0}, {1}, {180}, {115199}, {115200}, {200000}};
  for (auto& c : cases) {
    std::vector<uint8_t> file(c.fileBytes, 0x12);
    std::vector<uint8_t> frame(kEinkFrameBytes, 0x00);
    einkFrameFromFile(file.data(), file.size(), frame.data());
    const size_t covered = std::min(c.fileBytes, kEinkFrameBytes);
    for (size_t i = 0; i < kEinkFrameBytes; ++i)
      ASSERT_EQ(i < covered ? 0x12 : 0xFF, frame[i]) << c.fileBytes << " at " << i;
  }
  std::vector<uint8_t> frame(kEinkFrameBytes, 0);
  // A null pointer counts as an empty file, whatever size says.
  einkFrameFromFile(nullptr, 10, frame.data());
  EXPECT_EQ(0xFF, frame[0]);
  EXPECT_EQ(0xFF, frame[kEinkFrameBytes - 1]);
}

TEST(EinkImages, PixelsPairLeftInLowNibble) {
  // The bytes not listed are zero, so the second row reads as 0.
  const uint8_t row[kEinkRowBytes * 2] = {0x5A};
  EXPECT_EQ(0xA, einkPixel(row, 0, 0));
  EXPECT_EQ(0x5, einkPixel(row, 1, 0));
  EXPECT_EQ(0, einkPixel(row, 0, 1));
}

}  // namespace
}  // namespace brdt
