/*
 * Splits a raw Bayer image into four half-size colour planes, measures how bright each is at its
 * peak and around the nodes of a mesh, and derives the gains that even out the falloff between
 * them. Control enters at lsc_calibration, which checks its input, fills one shared buffer with
 * the planes and hands them to lsc::calibrate. There brightestBlock and nodeAverages run over all
 * planes first, because the gain formulas combine the peaks of several channels. The output block
 * is filled as the last step, so a refused call leaves it untouched.
 */
#include "lsc_calibration.h"

#include <android/log.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace brdt {
namespace {

const char kTag[] = "QualcommLscCalibration";

// These values index the per-channel arrays from the tile table to the gains, so a new order must
// also be applied to kTilePosition and kBlackWarning.
enum Channel { kR = 0, kGr = 1, kGb = 2, kB = 3, kChannels = 4 };

// Position in the 2 x 2 tile (0 top left, 1 top right, 2 bottom left,
// 3 bottom right) of R, Gr, Gb and B for each Bayer pattern.
const int kTilePosition[4][kChannels] = {
    {0, 1, 2, 3},  // R Gr / Gb B
    {1, 0, 3, 2},  // Gr R / B Gb
    {3, 2, 1, 0},  // B Gb / Gr R
    {2, 3, 0, 1},  // Gb B / R Gr
};

const char* const kBlackWarning[kChannels] = {
    "Warning: R channel may have black row or column!!!\r\nThe calibration result may not be correct!",
    "Warning: Gr channel may have black row or column!\r\nThe calibration result may not be correct!",
    "Warning: Gb channel may have black row or column!\r\nThe calibration result may not be correct!",
    "Warning: B channel may have black row or column!\r\nThe calibration result may not be correct!",
};

// (2^8 - 1) x 0.04, truncated.
constexpr int kBlackLevel = 10;

// A 9 x 9 block needs its centre 4 samples away from every edge.
constexpr int kBlockRadius = 4;
// Must stay (2 x kBlockRadius + 1) squared, because it turns a block sum into a mean sample value.
constexpr int kBlockSamples = 81;

// The ranges are half-open and are cut to the plane, since a node block can stick out of a small
// one: with w = 9 and a block of 10 the right edge block starts at x = -1. An empty range yields
// 0; dividing by it gives infinity or NaN, which clampGain turns into a finite gain.
double meanOf(const lsc::Plane& p, int x0, int x1, int y0, int y1) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, p.width);
  y1 = std::min(y1, p.height);
  if (x0 >= x1 || y0 >= y1) return 0.0;
  uint64_t sum = 0;
  for (int y = y0; y < y1; ++y) {
    const uint16_t* row = p.samples + static_cast<size_t>(y) * p.width;
    for (int x = x0; x < x1; ++x) sum += row[x];
  }
  return static_cast<double>(sum) / (static_cast<double>(x1 - x0) * (y1 - y0));
}

// NaN (a 0 / 0 gain of an all-black node) counts as no correction.
float clampGain(double g) {
  // The negated comparison is what catches NaN: g < kLscMinGain would be false for it and let it
  // through to the cast.
  if (!(g >= kLscMinGain)) return kLscMinGain;
  if (g > kLscMaxGain) return kLscMaxGain;
  return static_cast<float>(g);
}

int ceilDiv(int a, int b) { return (a + b - 1) / b; }

}  // namespace

namespace lsc {

Brightest brightestBlock(const Plane& plane) {
  Brightest best{-1, 0, 0};
  const int w = plane.width;
  const int h = plane.height;
  if (w < 2 * kBlockRadius + 1 || h < 2 * kBlockRadius + 1) return best;
  // Sums of 9 rows per column, slid down one row per centre row; the row sum
  // of 9 of them is slid along x. The visiting order (rows top down, left to
  // right, strict greater) keeps the first maximum.
  std::vector<int32_t> columns(w, 0);
  // Loads only 8 rows, as the loop below adds the ninth before it uses the sums.
  for (int y = 0; y < 2 * kBlockRadius; ++y)
    for (int x = 0; x < w; ++x) columns[x] += plane.at(x, y);
  for (int cy = kBlockRadius; cy < h - kBlockRadius; ++cy) {
    const uint16_t* add = plane.samples + static_cast<size_t>(cy + kBlockRadius) * w;
    for (int x = 0; x < w; ++x) columns[x] += add[x];
    int32_t sum = 0;
    for (int x = 0; x < 2 * kBlockRadius + 1; ++x) sum += columns[x];
    for (int cx = kBlockRadius;; ++cx) {
      if (sum > best.sum) best = Brightest{sum, cx, cy};
      // Leaves after the last centre, w - 5, has been compared and before the slide would read
      // past the last column.
      if (cx + kBlockRadius + 1 >= w) break;
      sum += columns[cx + kBlockRadius + 1] - columns[cx - kBlockRadius];
    }
    // Takes the top row out again, so that the next centre row starts with 8 rows in the sums.
    const uint16_t* drop = plane.samples + static_cast<size_t>(cy - kBlockRadius) * w;
    for (int x = 0; x < w; ++x) columns[x] -= drop[x];
  }
  return best;
}

void opticalCentre(const Brightest peaks[kChannels], int* x, int* y) {
  *x = (peaks[0].x + peaks[1].x + peaks[2].x + peaks[3].x + 2) / 4;
  *y = (peaks[0].y + peaks[1].y + peaks[2].y + peaks[3].y + 2) / 4;
}

// Inner blocks are centred on multiples of cx and cy, outer ones lie against the edges. A plane
// 256 wide has cx = 16 and bw = 10, so its blocks cover columns 0-9, 14-17, 30-33 and so on to
// 246-254.
void nodeAverages(const Plane& p, double out[kLscNodes]) {
  const int w = p.width;
  const int h = p.height;
  const int cx = w / 16;
  const int cy = h / 12;
  const int bw = (w / 17 < 40) ? 10 : (w / 17) / 4;
  const int bh = (h / 13 < 40) ? 10 : (h / 13) / 4;
  // At the right and bottom edges the block keeps its nominal place but
  // leaves out the plane's last column and last row.
  for (int j = 0; j < kLscMeshRows; ++j) {
    int y0, y1;
    if (j == 0) {
      y0 = 0;
      y1 = bh;
    } else if (j == kLscMeshRows - 1) {
      y0 = h - bh;
      y1 = h - 1;
    } else {
      y0 = j * cy - cy / 8;
      y1 = j * cy + cy / 8;
    }
    for (int i = 0; i < kLscMeshColumns; ++i) {
      int x0, x1;
      if (i == 0) {
        x0 = 0;
        x1 = bw;
      } else if (i == kLscMeshColumns - 1) {
        x0 = w - bw;
        x1 = w - 1;
      } else {
        x0 = i * cx - cx / 8;
        x1 = i * cx + cx / 8;
      }
      out[i + kLscMeshColumns * j] = meanOf(p, x0, x1, y0, y1);
    }
  }
}

double modelStrength(int strengthPercent, double cornerRatio) {
  double p = strengthPercent / 100.0;
  if (cornerRatio > p) p = cornerRatio;
  // A corner brighter than the peak would make 1 - p^2 negative.
  return std::min(p, 1.0);
}

// The four planes in the order R, Gr, Gb, B; strengths likewise.
void calibrate(const Plane planes[kChannels], const int strengths[kChannels], bool useModel,
               float gains[kChannels][kLscNodes]) {
  Brightest peaks[kChannels];
  double peak[kChannels];
  double nodes[kChannels][kLscNodes];
  for (int c = 0; c < kChannels; ++c) {
    peaks[c] = brightestBlock(planes[c]);
    peak[c] = peaks[c].sum > 0 ? static_cast<double>(peaks[c].sum) / kBlockSamples : 0.0;
    nodeAverages(planes[c], nodes[c]);
  }
  // The brighter green serves both green channels as reference, so that they are raised to one
  // common level; the radial model below uses each channel's own peak instead.
  const double green = std::max(peak[kGr], peak[kGb]);
  const int w = planes[kR].width;
  const int h = planes[kR].height;

  if (!useModel) {
    for (int c = 0; c < kChannels; ++c) {
      const double ref = (c == kGr || c == kGb) ? green : peak[c];
      // The strength scales only the part of the gain above 1: a peak of 200 over a node of 100 at
      // 50 percent gives 1 + (2 - 1) x 0.5 = 1.5.
      const double p = strengths[c] / 100.0;
      for (int n = 0; n < kLscNodes; ++n)
        gains[c][n] = clampGain(1.0 + (ref / nodes[c][n] - 1.0) * p);
    }
  } else {
    int centreX, centreY;
    opticalCentre(peaks, &centreX, &centreY);
    const int cornersX[4] = {0, w - 1, 0, w - 1};
    const int cornersY[4] = {0, 0, h - 1, h - 1};
    double d2 = 0.0;
    for (int k = 0; k < 4; ++k) {
      const double dx = centreX - cornersX[k];
      const double dy = centreY - cornersY[k];
      d2 = std::max(d2, dx * dx + dy * dy);
    }
    const int cornerNodes[4] = {0, kLscMeshColumns - 1, kLscMeshColumns * (kLscMeshRows - 1),
                                kLscNodes - 1};
    // One ratio, from the channel with the least falloff, is shared by all four. Channels without
    // a peak are skipped to avoid dividing by zero.
    double ratio = 0.0;
    for (int c = 0; c < kChannels; ++c) {
      if (peak[c] <= 0.0) continue;
      double corner = 0.0;
      for (int k : cornerNodes) corner = std::max(corner, nodes[c][k]);
      ratio = std::max(ratio, corner / peak[c]);
    }
    const int stepX = w / kLscMeshColumns;
    const int stepY = h / kLscMeshRows;
    for (int c = 0; c < kChannels; ++c) {
      const double p = modelStrength(strengths[c], ratio);
      // Strength 1 needs its own branch, as 1 - p x p would be a zero divisor. The exact
      // comparison works because modelStrength caps at exactly 1.0.
      if (p != 1.0) {
        // Chosen so that the model drops to p times the peak at the farthest corner: p = 0.8 gives
        // r2 = d2 / 0.36, and sqrt(1 - 0.36) = 0.8. Nodes lie no farther out than that corner, so
        // the root below stays real.
        const double r2 = d2 / (1.0 - p * p);
        const double r = std::sqrt(r2);
        for (int j = 0; j < kLscMeshRows; ++j) {
          for (int i = 0; i < kLscMeshColumns; ++i) {
            const double dx = centreX - i * stepX;
            const double dy = centreY - j * stepY;
            const double model = peak[c] * std::sqrt(r2 - dx * dx - dy * dy) / r;
            const int n = i + kLscMeshColumns * j;
            gains[c][n] = clampGain(model / nodes[c][n]);
          }
        }
      } else {
        const double ref = (c == kGr || c == kGb) ? green : peak[c];
        for (int n = 0; n < kLscNodes; ++n) gains[c][n] = clampGain(ref / nodes[c][n]);
      }
    }
  }

  // The clamp keeps gains at 1 or more. If even the smallest is above 1, one divisor for all
  // channels brings it to 1 and preserves the ratios between channels.
  float smallest = kLscMaxGain;
  for (int c = 0; c < kChannels; ++c)
    for (int n = 0; n < kLscNodes; ++n) smallest = std::min(smallest, gains[c][n]);
  if (smallest > 1.0f)
    for (int c = 0; c < kChannels; ++c)
      for (int n = 0; n < kLscNodes; ++n) gains[c][n] /= smallest;
}

}  // namespace lsc

int lsc_calibration(const uint8_t* image, int width, int height, int pattern,
                    const int strengths[5], LscOutput* output) {
  __android_log_print(ANDROID_LOG_DEBUG, kTag, "lsc_calibration() - E\n");
  // Returns go through this helper so that each entry message gets its matching exit message.
  auto done = [](int result) {
    __android_log_print(ANDROID_LOG_DEBUG, kTag, "lsc_calibration() - X\n");
    return result;
  };
  // Must come before the split, which uses the pattern as an index into kTilePosition.
  if (pattern < 0 || pattern > 3) {
    __android_log_print(ANDROID_LOG_ERROR, kTag,
                        "bayer_to_4_channels() - Wrong bayer pattern. Abort!\n");
    return done(-1);
  }
  // Each plane must hold at least one 9 x 9 block, or there is no peak.
  if (!image || !strengths || !output || width - 2 < 18 || height < 18) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "lsc_calibration() - Image too small!\n");
    return done(-1);
  }

  LscCalibrationParams params{};
  params.useModel = 1;
  params.width = width - 2;
  params.height = height;
  params.meshColumns = kLscMeshColumns;
  params.meshRows = kLscMeshRows;
  const int pw = params.width / 2;
  const int ph = params.height / 2;
  params.cellWidth = 2 * ceilDiv(pw, 16);
  params.cellHeight = 2 * ceilDiv(ph, 12);
  params.strengthR = strengths[1];
  params.strengthGr = strengths[2];
  params.strengthGb = strengths[3];
  params.strengthB = strengths[4];

  const size_t planeSize = static_cast<size_t>(pw) * ph;
  // One block holds the four planes back to back. They point into it, so it can be freed only
  // after calibrate returns.
  uint16_t* buffer = static_cast<uint16_t*>(std::malloc(planeSize * kChannels * sizeof(uint16_t)));
  if (!buffer) {
    __android_log_print(ANDROID_LOG_ERROR, kTag,
                        "lsc_calibration() - Out of memory for channel allocation!\n");
    return done(-1);
  }

  // Split into planes; the last two columns of the image are not used.
  lsc::Plane planes[kChannels];
  for (int c = 0; c < kChannels; ++c) {
    uint16_t* plane = buffer + planeSize * c;
    // Bit 0 of the tile position is the column and bit 1 the row: R in pattern 2 sits at 3, so dx
    // = 1 and dy = 1.
    const int dx = kTilePosition[pattern][c] & 1;
    const int dy = kTilePosition[pattern][c] >> 1;
    size_t black = 0;
    for (int y = 0; y < ph; ++y) {
      // Rows are stepped by the full image width, not the reduced one. An odd last row is left
      // out, since ph rounds down.
      const uint8_t* src = image + static_cast<size_t>(2 * y + dy) * width + dx;
      uint16_t* dst = plane + static_cast<size_t>(y) * pw;
      for (int x = 0; x < pw; ++x) {
        dst[x] = src[2 * x];
        if (dst[x] < kBlackLevel) ++black;
      }
    }
    // Counts dark samples anywhere in the plane, so more than half a row's worth is enough, 129
    // for a plane 256 wide. It only warns; the calibration goes on.
    if (black > static_cast<size_t>(pw / 2)) std::fputs(kBlackWarning[c], stderr);
    planes[c] = lsc::Plane{plane, pw, ph};
  }

  const int channelStrengths[kChannels] = {params.strengthR, params.strengthGr, params.strengthGb,
                                           params.strengthB};
  float gains[kChannels][kLscNodes];
  lsc::calibrate(planes, channelStrengths, params.useModel != 0, gains);
  std::free(buffer);

  std::copy(gains[kR], gains[kR] + kLscNodes, params.gainR);
  std::copy(gains[kB], gains[kB] + kLscNodes, params.gainB);
  std::copy(gains[kGr], gains[kGr] + kLscNodes, params.gainGr);
  std::copy(gains[kGb], gains[kGb] + kLscNodes, params.gainGb);

  output->count = kLscNodes;
  std::copy(params.gainR, params.gainR + kLscNodes, output->r);
  std::copy(params.gainGr, params.gainGr + kLscNodes, output->gr);
  std::copy(params.gainGb, params.gainGb + kLscNodes, output->gb);
  std::copy(params.gainB, params.gainB + kLscNodes, output->b);
  return done(0);
}

}  // namespace brdt
