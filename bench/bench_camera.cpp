// The camera preview frame path: one 1,280 x 720 NV21 frame to the rotated
// 720 x 1,280 RGBA frame of the display, against the 33 ms a frame may take
// at 30 frames per second; beside libyuv's NV21ToARGB + ARGBRotate on the
// same frame (loaded at run time; skipped when the library is missing).
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdint>
#include <vector>

#include "camera_driver.h"

namespace {

// Times the way from one fixed pseudo-random NV21 frame to a rotated 32-bit frame, through
// camera_yuv and through libyuv loaded with dlopen. Each side has a row for conversion and
// rotation together and one for conversion alone, so their difference shows what the rotation
// costs. The rows read the shared frame(), write into buffers allocated before the timed loop and
// finish in reportBudget.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr double kBudgetSeconds = 1.0 / 30.0;

const std::vector<uint8_t>& frame() {
  static const std::vector<uint8_t> f = [] {
    // NV21 holds a full-size Y plane and a half-size plane of interleaved V and U: 921,600 +
    // 460,800 = 1,382,400 bytes.
    std::vector<uint8_t> v(static_cast<size_t>(kWidth) * kHeight * 3 / 2);
    uint32_t seed = 7;
    for (auto& b : v) {
      seed = seed * 1103515245u + 12345u;
      // The top byte is taken because the low bits of this generator repeat after short periods;
      // the fixed seed gives the same frame in each run.
      b = static_cast<uint8_t>(seed >> 24);
    }
    return v;
  }();
  return f;
}

void reportBudget(benchmark::State& state) {
  // The rate is (iterations / 30) / seconds and kInvert turns it over, which leaves seconds per
  // frame times 30: 11 ms a frame shows as 0.33 of the budget.
  state.counters["frame_budget_share"] =
      benchmark::Counter(static_cast<double>(state.iterations()) / (1.0 / kBudgetSeconds),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(state.iterations());
}

void BM_PreviewFrame(benchmark::State& state) {
  std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
  std::vector<uint8_t> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
  for (auto _ : state) {
    camera_yuv::nv21ToRgb(frame().data(), kWidth, kHeight, rgb.data());
    camera_yuv::rotateToRgba(rgb.data(), kWidth, kHeight, rgba.data());
    benchmark::DoNotOptimize(rgba.data());
    benchmark::ClobberMemory();
  }
  reportBudget(state);
}
BENCHMARK(BM_PreviewFrame)->Unit(benchmark::kMillisecond);

void BM_PreviewConvertOnly(benchmark::State& state) {
  std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
  for (auto _ : state) {
    camera_yuv::nv21ToRgb(frame().data(), kWidth, kHeight, rgb.data());
    benchmark::DoNotOptimize(rgb.data());
    benchmark::ClobberMemory();
  }
  reportBudget(state);
}
BENCHMARK(BM_PreviewConvertOnly)->Unit(benchmark::kMillisecond);

using Nv21ToArgbFn = int (*)(const uint8_t*, int, const uint8_t*, int, uint8_t*, int, int, int);
using ArgbRotateFn = int (*)(const uint8_t*, int, uint8_t*, int, int, int, int);

void BM_LibyuvFrame(benchmark::State& state) {
  void* lib = dlopen("libyuv.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!lib) lib = dlopen("libyuv.so", RTLD_NOW | RTLD_LOCAL);
  auto toArgb = lib ? reinterpret_cast<Nv21ToArgbFn>(dlsym(lib, "NV21ToARGB")) : nullptr;
  auto rotate = lib ? reinterpret_cast<ArgbRotateFn>(dlsym(lib, "ARGBRotate")) : nullptr;
  // A missing library leaves both pointers null, so this one test covers a missing library and a
  // missing symbol.
  if (!toArgb || !rotate) {
    state.SkipWithError("libyuv not found");
    return;
  }
  std::vector<uint8_t> argb(static_cast<size_t>(kWidth) * kHeight * 4);
  std::vector<uint8_t> rotated(argb.size());
  const uint8_t* y = frame().data();
  const uint8_t* vu = y + static_cast<size_t>(kWidth) * kHeight;
  for (auto _ : state) {
    toArgb(y, kWidth, vu, kWidth, argb.data(), kWidth * 4, kWidth, kHeight);
    // The 90 degree turn makes rows of 720 pixels, so the target stride is kHeight * 4 = 2880
    // bytes, while width and height stay those of the source.
    rotate(argb.data(), kWidth * 4, rotated.data(), kHeight * 4, kWidth, kHeight, 90);
    benchmark::DoNotOptimize(rotated.data());
    benchmark::ClobberMemory();
  }
  reportBudget(state);
}
BENCHMARK(BM_LibyuvFrame)->Unit(benchmark::kMillisecond);

// libyuv's conversion alone, beside BM_PreviewConvertOnly: where the frame's
// time goes on each side.
void BM_LibyuvConvertOnly(benchmark::State& state) {
  void* lib = dlopen("libyuv.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!lib) lib = dlopen("libyuv.so", RTLD_NOW | RTLD_LOCAL);
  auto toArgb = lib ? reinterpret_cast<Nv21ToArgbFn>(dlsym(lib, "NV21ToARGB")) : nullptr;
  // Only the conversion symbol is looked up, so this row does not depend on ARGBRotate.
  if (!toArgb) {
    state.SkipWithError("libyuv not found");
    return;
  }
  std::vector<uint8_t> argb(static_cast<size_t>(kWidth) * kHeight * 4);
  const uint8_t* y = frame().data();
  const uint8_t* vu = y + static_cast<size_t>(kWidth) * kHeight;
  for (auto _ : state) {
    toArgb(y, kWidth, vu, kWidth, argb.data(), kWidth * 4, kWidth, kHeight);
    benchmark::DoNotOptimize(argb.data());
    benchmark::ClobberMemory();
  }
  reportBudget(state);
}
BENCHMARK(BM_LibyuvConvertOnly)->Unit(benchmark::kMillisecond);

}  // namespace

