#include "lsc_calibration.h"

#include <gtest/gtest.h>
#include <platform/log_capture.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace brdt {
namespace {

const int kStrength80[5] = {80, 80, 80, 80, 80};
const int kStrength100[5] = {100, 100, 100, 100, 100};

// An image whose every plane sample (px, py) of the channel at tile
// position t (0 top left .. 3 bottom right) is value(t, px, py).
std::vector<uint8_t> bayerImage(int width, int height,
                                const std::function<int(int, int, int)>& value) {
  std::vector<uint8_t> img(static_cast<size_t>(width) * height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      img[static_cast<size_t>(y) * width + x] =
          static_cast<uint8_t>(value((x & 1) + 2 * (y & 1), x / 2, y / 2));
  return img;
}

// Bright centre falling off to `corner` x 200 well before the plane corners,
// so the corner node blocks are flat.
int falloff(int px, int py, int pw, int ph, double corner) {
  const double dx = px - pw / 2.0;
  const double dy = py - ph / 2.0;
  const double reach = 0.9 * std::sqrt(pw * pw / 4.0 + ph * ph / 4.0);
  const double t = std::min(1.0, (dx * dx + dy * dy) / (reach * reach));
  return static_cast<int>(std::lround(200.0 - (1.0 - corner) * 200.0 * t));
}

std::vector<float> allGains(const LscOutput& out) {
  std::vector<float> all;
  for (const float* t : {out.r, out.gr, out.gb, out.b}) all.insert(all.end(), t, t + kLscNodes);
  return all;
}

int node(int i, int j) { return i + kLscMeshColumns * j; }
const int kCorners[4] = {node(0, 0), node(16, 0), node(0, 12), node(16, 12)};
const int kCentre = node(8, 6);

// Image 514 x 384: planes of 256 x 192.
constexpr int kW = 514;
constexpr int kH = 384;
constexpr int kPw = (kW - 2) / 2;
constexpr int kPh = kH / 2;

TEST(LscCalibration, FlatImageGivesUnitGains) {
  auto img = bayerImage(kW, kH, [](int, int, int) { return 128; });
  for (const int* strengths : {kStrength80, kStrength100}) {
    LscOutput out{};
    ASSERT_EQ(0, lsc_calibration(img.data(), kW, kH, 2, strengths, &out));
    EXPECT_EQ(221u, out.count);
    const auto all = allGains(out);
    ASSERT_EQ(884u, all.size());
    for (size_t n = 0; n < all.size(); ++n) ASSERT_EQ(1.0f, all[n]) << n;
  }
}

// Each channel falls off to its own corner level; the pattern decides where
// in the tile each channel sits, and the output must keep R, Gr, Gb, B.
TEST(LscCalibration, PatternsPlaceChannelsAndOutputKeepsTheirOrder) {
  // Tile positions of R, Gr, Gb, B per pattern.
  const int where[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {3, 2, 1, 0}, {2, 3, 0, 1}};
  const double corner[4] = {0.5, 0.8, 1.0, 0.4};  // R, Gr, Gb, B
  const float expectCorner[4] = {2.0f, 1.25f, 1.0f, 2.5f};
  for (int pattern = 0; pattern < 4; ++pattern) {
    SCOPED_TRACE(pattern);
    auto img = bayerImage(kW, kH, [&](int t, int px, int py) {
      int c = 0;
      while (where[pattern][c] != t) ++c;
      return falloff(px, py, kPw, kPh, corner[c]);
    });
    LscOutput out{};
    ASSERT_EQ(0, lsc_calibration(img.data(), kW, kH, pattern, kStrength100, &out));
    const float* tables[4] = {out.r, out.gr, out.gb, out.b};
    for (int c = 0; c < 4; ++c) {
      for (int k : kCorners) EXPECT_NEAR(expectCorner[c], tables[c][k], 0.05) << c << " " << k;
      EXPECT_NEAR(1.0f, tables[c][kCentre], 0.01) << c;
    }
  }
}

TEST(LscCalibration, ModelWithStrength80FollowsTheRadialModel) {
  auto img = bayerImage(kW, kH, [](int, int px, int py) { return falloff(px, py, kPw, kPh, 0.5); });
  LscOutput out{};
  ASSERT_EQ(0, lsc_calibration(img.data(), kW, kH, 2, kStrength80, &out));
  // p = 0.8: at the corner farthest from the optical centre the model is
  // sqrt(1 - 0.64) = 0.6 of the peak, against a node at half the peak.
  for (const float* t : {out.r, out.gr, out.gb, out.b}) {
    EXPECT_NEAR(1.6f, t[node(0, 0)], 0.06);
    EXPECT_NEAR(1.0f, t[kCentre], 0.01);
    // Nearer corners (the model's node grid ends short of the plane) get a
    // larger model value and so a larger gain, never above full correction.
    EXPECT_GT(t[node(16, 12)], t[node(0, 0)]);
    EXPECT_LT(t[node(16, 12)], 2.0f);
  }
}

TEST(LscCalibration, ModelStrengthIsTheLargerOfSettingAndCornerRatio) {
  struct Case {
    int strength;
    double ratio;
    double p;
  } cases[] = {
      {80, 0.9, 0.9}, {80, 0.5, 0.8}, {100, 0.5, 1.0}, {80, 1.2, 1.0}, {0, 0.0, 0.0}, {120, 0.3, 1.0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(c.p, lsc::modelStrength(c.strength, c.ratio)) << c.strength << " " << c.ratio;
}

TEST(LscCalibration, OpticalCentreRoundsTheMeanOfThePeaks) {
  struct Case {
    int xs[4];
    int wantX, wantY;  // y of each peak is 10 x its x
  } cases[] = {{{1, 2, 3, 4}, 3, 25}, {{1, 1, 1, 2}, 1, 13}, {{1, 1, 2, 2}, 2, 15},
               {{0, 0, 0, 1}, 0, 3},  {{5, 5, 5, 5}, 5, 50}};
  for (const Case& c : cases) {
    lsc::Brightest peaks[4];
    for (int k = 0; k < 4; ++k) peaks[k] = {1, c.xs[k], 10 * c.xs[k]};
    int x = -1, y = -1;
    lsc::opticalCentre(peaks, &x, &y);
    EXPECT_EQ(c.wantX, x) << c.xs[0] << c.xs[1] << c.xs[2] << c.xs[3];
    EXPECT_EQ(c.wantY, y);
  }
}

TEST(LscCalibration, WithoutModelTheFalloffIsScaledByStrength) {
  std::vector<uint16_t> samples(static_cast<size_t>(kPw) * kPh);
  for (int y = 0; y < kPh; ++y)
    for (int x = 0; x < kPw; ++x) samples[y * kPw + x] = falloff(x, y, kPw, kPh, 0.5);
  lsc::Plane p{samples.data(), kPw, kPh};
  const lsc::Plane planes[4] = {p, p, p, p};
  const int strengths[4] = {50, 100, 0, 20};
  float gains[4][kLscNodes];
  lsc::calibrate(planes, strengths, false, gains);
  const float expect[4] = {1.5f, 2.0f, 1.0f, 1.2f};
  for (int c = 0; c < 4; ++c)
    for (int k : kCorners) EXPECT_NEAR(expect[c], gains[c][k], 0.03) << c;
}

TEST(LscCalibration, GainsAreClampedAndNormalised) {
  // A bright spot away from every node: each node sees a quarter of the peak.
  // The gain of 4 everywhere is the smallest, so it normalises back to 1.
  const int spotX = 8 * (kPw / 16) + kPw / 32;
  const int spotY = 6 * (kPh / 12) + kPh / 24;
  auto spot = [&](int, int px, int py) {
    return (std::abs(px - spotX) <= 4 && std::abs(py - spotY) <= 4) ? 200 : 50;
  };
  auto img = bayerImage(kW, kH, spot);
  LscOutput out{};
  ASSERT_EQ(0, lsc_calibration(img.data(), kW, kH, 0, kStrength100, &out));
  for (float g : allGains(out)) ASSERT_FLOAT_EQ(1.0f, g);

  // A corner 20 times darker than the rest: clamped to 7.9, while the rest,
  // at 1, keeps the tables from being normalised.
  auto dark = bayerImage(kW, kH, [](int, int px, int py) { return (px < 12 && py < 12) ? 10 : 200; });
  ASSERT_EQ(0, lsc_calibration(dark.data(), kW, kH, 0, kStrength100, &out));
  EXPECT_FLOAT_EQ(7.9f, out.r[node(0, 0)]);
  EXPECT_NEAR(1.0f, out.r[kCentre], 0.01);
}

TEST(LscCalibration, WarnsAboutBlackRowsPerChannel) {
  // Black rows only in the channel at tile position 3: R for pattern 2.
  auto img = bayerImage(kW, kH, [](int t, int, int py) { return (t == 3 && py < 2) ? 0 : 128; });
  LscOutput out{};
  testing::internal::CaptureStderr();
  ASSERT_EQ(0, lsc_calibration(img.data(), kW, kH, 2, kStrength80, &out));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos,
            err.find("Warning: R channel may have black row or column!!!\r\n"
                     "The calibration result may not be correct!"));
  EXPECT_EQ(std::string::npos, err.find("Gr channel"));
  EXPECT_EQ(std::string::npos, err.find("B channel"));
}

TEST(LscCalibration, RefusesWrongPatternAndUnusableInput) {
  auto img = bayerImage(kW, kH, [](int, int, int) { return 128; });
  platform::LogCapture log;
  LscOutput out{};
  EXPECT_EQ(-1, lsc_calibration(img.data(), kW, kH, 5, kStrength80, &out));
  EXPECT_TRUE(log.contains("QualcommLscCalibration",
                           "bayer_to_4_channels() - Wrong bayer pattern. Abort!\n"));
  EXPECT_EQ(-1, lsc_calibration(img.data(), kW, kH, -1, kStrength80, &out));
  EXPECT_EQ(-1, lsc_calibration(img.data(), 19, kH, 0, kStrength80, &out));
  EXPECT_EQ(-1, lsc_calibration(img.data(), kW, 17, 0, kStrength80, &out));
  EXPECT_EQ(-1, lsc_calibration(nullptr, kW, kH, 0, kStrength80, &out));
  log.clear();
  EXPECT_EQ(0, lsc_calibration(img.data(), 20, 18, 0, kStrength80, &out));
  EXPECT_TRUE(log.contains("QualcommLscCalibration", "lsc_calibration() - E\n"));
  EXPECT_TRUE(log.contains("QualcommLscCalibration", "lsc_calibration() - X\n"));
}

lsc::Brightest bruteForce(const lsc::Plane& p) {
  lsc::Brightest best{-1, 0, 0};
  for (int y = 4; y < p.height - 4; ++y)
    for (int x = 4; x < p.width - 4; ++x) {
      int32_t s = 0;
      for (int v = -4; v <= 4; ++v)
        for (int u = -4; u <= 4; ++u) s += p.at(x + u, y + v);
      if (s > best.sum) best = {s, x, y};
    }
  return best;
}

TEST(LscCalibration, BrightestBlockKeepsTheFirstMaximum) {
  std::mt19937 rng(7);
  const int sizes[][2] = {{9, 9}, {10, 9}, {9, 14}, {23, 17}, {64, 40}};
  for (auto& sz : sizes) {
    for (int range : {2, 4, 256}) {  // small ranges make many equal sums
      std::vector<uint16_t> s(static_cast<size_t>(sz[0]) * sz[1]);
      for (auto& v : s) v = static_cast<uint16_t>(rng() % range);
      lsc::Plane p{s.data(), sz[0], sz[1]};
      const auto want = bruteForce(p);
      const auto got = lsc::brightestBlock(p);
      EXPECT_EQ(want.sum, got.sum) << sz[0] << "x" << sz[1] << " " << range;
      EXPECT_EQ(want.x, got.x) << sz[0] << "x" << sz[1] << " " << range;
      EXPECT_EQ(want.y, got.y) << sz[0] << "x" << sz[1] << " " << range;
    }
  }
  // Two equal blocks: the one met first, row by row, wins.
  std::vector<uint16_t> two(30 * 20, 0);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) {
      two[(y + 8) * 30 + x + 2] = 5;  // centre (6, 12)
      two[(y + 3) * 30 + x + 20] = 5;  // centre (24, 7): earlier row
    }
  const auto b = lsc::brightestBlock({two.data(), 30, 20});
  EXPECT_EQ(405, b.sum);
  EXPECT_EQ(24, b.x);
  EXPECT_EQ(7, b.y);
  EXPECT_EQ(-1, lsc::brightestBlock({two.data(), 8, 20}).sum);
}

TEST(LscCalibration, NodeBlocksLeaveOutTheLastColumnAndRow) {
  // Samples equal to their column (or row): a block's mean is the middle of
  // its half-open range.
  const int w = 1000, h = 150;
  std::vector<uint16_t> byX(w * h), byY(w * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      byX[y * w + x] = x;
      byY[y * w + x] = y;
    }
  double meansX[kLscNodes], meansY[kLscNodes];
  lsc::nodeAverages({byX.data(), w, h}, meansX);
  lsc::nodeAverages({byY.data(), w, h}, meansY);
  // w: cx = 62, cx / 8 = 7, bw = (1000 / 17) / 4 = 14. h: cy = 12, cy / 8 = 1,
  // 150 / 13 < 40 so bh = 10.
  struct Case {
    int i;
    double x;
  } columns[] = {{0, 6.5}, {1, 61.5}, {3, 185.5}, {15, 929.5}, {16, 992.0}};
  struct RowCase {
    int j;
    double y;
  } rows[] = {{0, 4.5}, {1, 11.5}, {4, 47.5}, {11, 131.5}, {12, 144.0}};
  for (auto& c : columns)
    for (auto& r : rows) {
      EXPECT_DOUBLE_EQ(c.x, meansX[node(c.i, r.j)]) << c.i << "," << r.j;
      EXPECT_DOUBLE_EQ(r.y, meansY[node(c.i, r.j)]) << c.i << "," << r.j;
    }
}

}  // namespace
}  // namespace brdt
