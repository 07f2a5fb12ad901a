// Lens-shading (roll-off) calibration: turns one raw 8-bit Bayer image of a
// flat, evenly lit target into per-channel gain meshes of 17 x 13 nodes.
#ifndef BRDTD_LSC_CALIBRATION_H
#define BRDTD_LSC_CALIBRATION_H

#include <cstddef>
#include <cstdint>

namespace brdt {

constexpr int kLscMeshColumns = 17;
constexpr int kLscMeshRows = 13;
constexpr int kLscNodes = kLscMeshColumns * kLscMeshRows;  // 221
constexpr float kLscMinGain = 1.0f;
constexpr float kLscMaxGain = 7.9f;

// The block written for the camera's calibration data: the node count, then
// the four tables; node index = column + 17 x row, rows from the top.
struct LscOutput {
  uint32_t count;
  float r[kLscNodes];
  float gr[kLscNodes];
  float gb[kLscNodes];
  float b[kLscNodes];
};
static_assert(sizeof(LscOutput) == 3540, "calibration block layout");

// What the entry point builds from its arguments before the work.
struct LscCalibrationParams {
  int32_t useModel;
  int32_t width;   // image width used (the last two columns are dropped)
  int32_t height;
  int32_t meshColumns;
  int32_t meshRows;
  int32_t cellWidth;   // 2 x ceil(channel width / 16)
  int32_t cellHeight;  // 2 x ceil(channel height / 12)
  int32_t strengthR;
  int32_t strengthGr;
  int32_t strengthGb;
  int32_t strengthB;
  float gainR[kLscNodes];
  float gainB[kLscNodes];
  float gainGr[kLscNodes];
  float gainGb[kLscNodes];
};

// image: width x height 8-bit samples, row by row. pattern: the 2 x 2 tile
// 0 R Gr/Gb B, 1 Gr R/B Gb, 2 B Gb/Gr R, 3 Gb B/R Gr. strengths: five
// percentages of which the 2nd to 5th are R, Gr, Gb, B. Returns 0 on
// success, -1 on a wrong pattern, a failed allocation or an unusable image.
int lsc_calibration(const uint8_t* image, int width, int height, int pattern,
                    const int strengths[5], LscOutput* output);

// The steps of the calibration, open for tests and benchmarks.
namespace lsc {

// One channel plane of 16-bit samples.
struct Plane {
  const uint16_t* samples;
  int width;
  int height;
  uint16_t at(int x, int y) const { return samples[static_cast<size_t>(y) * width + x]; }
};

struct Brightest {
  int32_t sum;  // largest sum of a 9 x 9 block; -1 when the plane has none
  int x;        // its centre
  int y;
};

// Every centre with 4 <= x < W - 4 and 4 <= y < H - 4; the first block of the
// largest sum, row by row and left to right, wins.
Brightest brightestBlock(const Plane& plane);

// The optical centre: the mean of the four peak positions, rounded to the
// nearest sample (halves up).
void opticalCentre(const Brightest peaks[4], int* x, int* y);

// The mean of each node's block (see the .cpp for the block layout).
void nodeAverages(const Plane& plane, double out[kLscNodes]);

// Strength used by the falloff model: the larger of the configured strength
// and the measured corner ratio, never above 1.
double modelStrength(int strengthPercent, double cornerRatio);

// Gains of the four planes (order R, Gr, Gb, B; strengths in percent in the
// same order), clamped to [1.0, 7.9] and normalised. useModel selects the
// radial falloff model the daemon uses; without it the measured falloff is
// scaled by the strength.
void calibrate(const Plane planes[4], const int strengths[4], bool useModel,
               float gains[4][kLscNodes]);

}  // namespace lsc
}  // namespace brdt

#endif
