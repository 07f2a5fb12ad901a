// Lens-shading calibration on the camera's full 3,264 x 2,448 image, its
// brightest-block search alone (sliding sums against the plain 81-sample
// sum per centre), and the same search with numpy/scipy on the same planes.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "lsc_calibration.h"
#include "platform/log_capture.h"

extern char** environ;

namespace {

constexpr int kWidth = 3264;
constexpr int kHeight = 2448;
// 1631 by 1224 samples. The last two image columns are left out: the highest column read is 2 *
// 1630 + 1 = 3261.
constexpr int kPlaneWidth = (kWidth - 2) / 2;
constexpr int kPlaneHeight = kHeight / 2;

// A vignetted flat field with a little noise, off-centre so the search has
// one place to find.
const std::vector<uint8_t>& image() {
  // Built on the first call and kept, so the benchmarks share the same pixels; the fixed seed
  // makes them the same in every run.
  static const std::vector<uint8_t> img = [] {
    std::vector<uint8_t> v(static_cast<size_t>(kWidth) * kHeight);
    uint32_t seed = 12345;
    const double cx = kWidth * 0.53, cy = kHeight * 0.48;
    const double r2 = cx * cx + cy * cy;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        seed = seed * 1103515245u + 12345u;
        const double d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        // Brightness falls with the squared distance from (cx, cy), from 200 there to 100 at the
        // top left corner, with noise of -3 to 3 added. The farthest corner, bottom left, stays
        // above 90, so the result fits a byte.
        const double v0 = 200.0 * (1.0 - 0.5 * d2 / r2) + static_cast<int>((seed >> 16) % 7) - 3;
        v[static_cast<size_t>(y) * kWidth + x] = static_cast<uint8_t>(std::lround(v0));
      }
    return v;
  }();
  return img;
}

// The four planes of pattern 2, as the calibration splits them.
const std::vector<std::vector<uint16_t>>& planes() {
  static const std::vector<std::vector<uint16_t>> p = [] {
    std::vector<std::vector<uint16_t>> all(4, std::vector<uint16_t>(static_cast<size_t>(kPlaneWidth) * kPlaneHeight));
    const auto& img = image();
    // c / 2 picks the row and c % 2 the column within each 2 x 2 cell, so plane 3 takes the odd
    // rows and odd columns.
    for (int c = 0; c < 4; ++c)
      for (int y = 0; y < kPlaneHeight; ++y)
        for (int x = 0; x < kPlaneWidth; ++x)
          all[c][static_cast<size_t>(y) * kPlaneWidth + x] =
              img[static_cast<size_t>(2 * y + c / 2) * kWidth + 2 * x + c % 2];
    return all;
  }();
  return p;
}

// Sums the 9 x 9 block around each centre at least 4 samples from the edges, so no window leaves
// the plane. A sum is at most 81 * 65535 = 5,308,335, well within int32_t. A plane under 9 samples
// either way has no centre and gives {-1, 0, 0}.
brdt::lsc::Brightest bruteForce(const brdt::lsc::Plane& p) {
  brdt::lsc::Brightest best{-1, 0, 0};
  for (int y = 4; y < p.height - 4; ++y)
    for (int x = 4; x < p.width - 4; ++x) {
      int32_t s = 0;
      for (int v = -4; v <= 4; ++v) {
        const uint16_t* row = p.samples + static_cast<size_t>(y + v) * p.width + x - 4;
        for (int u = 0; u < 9; ++u) s += row[u];
      }
      // The strict comparison keeps the first of equal sums in row order; a search compared with
      // this one must break ties the same way.
      if (s > best.sum) best = {s, x, y};
    }
  return best;
}

void BM_LscCalibration(benchmark::State& state) {
  const auto& img = image();
  const int strengths[5] = {80, 80, 80, 80, 80};
  brdt::LscOutput out;
  platform::LogCapture quiet;  // the entry and exit lines, not stderr
  for (auto _ : state) {
    // Emptied each time, so the captured lines do not pile up over the iterations.
    quiet.clear();
    if (brdt::lsc_calibration(img.data(), kWidth, kHeight, 2, strengths, &out) != 0)
      state.SkipWithError("calibration failed");
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_LscCalibration)->Unit(benchmark::kMillisecond);

// The search is a template argument, so both versions run through the same loop over the same four
// planes.
template <brdt::lsc::Brightest (*Search)(const brdt::lsc::Plane&)>
void BM_BrightestBlocks(benchmark::State& state) {
  const auto& p = planes();
  int64_t found = 0;
  for (auto _ : state)
    for (const auto& plane : p) {
      const auto b = Search({plane.data(), kPlaneWidth, kPlaneHeight});
      // Using all three results keeps the searches from being optimised away.
      found += b.sum + b.x + b.y;
    }
  benchmark::DoNotOptimize(found);
  // Both searches must agree; checked once outside the timing.
  for (const auto& plane : p) {
    const brdt::lsc::Plane pl{plane.data(), kPlaneWidth, kPlaneHeight};
    const auto a = brdt::lsc::brightestBlock(pl), b = bruteForce(pl);
    // Comparing the position as well as the sum also catches a different choice among equal
    // blocks.
    if (a.sum != b.sum || a.x != b.x || a.y != b.y) state.SkipWithError("searches disagree");
  }
}
BENCHMARK(BM_BrightestBlocks<brdt::lsc::brightestBlock>)->Name("BM_BrightestBlocks/sliding")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrightestBlocks<bruteForce>)->Name("BM_BrightestBlocks/plain81")->Unit(benchmark::kMillisecond)->Iterations(2);

// Runs the numpy/scipy search on the same planes; its own timing is the
// iteration time. Skipped where numpy/scipy are not installed.
void BM_BrightestBlocksScipy(benchmark::State& state) {
  // mkstemp fills in the X's in place; the descriptor is closed at once because the file is
  // reopened by name below.
  char path[] = "/tmp/bench_lsc_planesXXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return state.SkipWithError("no temporary file");
  close(fd);
  {
    // Raw 16-bit samples in the machine's byte order, plane after plane. The scope closes the
    // stream, so the file is complete before the script is started.
    std::ofstream f(path, std::ios::binary);
    for (const auto& plane : planes())
      f.write(reinterpret_cast<const char*>(plane.data()), static_cast<std::streamsize>(plane.size() * 2));
  }
  const std::string script = ZentBench::SourcePath("bench/lsc_reference.py");
  const std::string python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
  const std::string w = std::to_string(kPlaneWidth), h = std::to_string(kPlaneHeight);
  for (auto _ : state) {
    std::string out = std::string(path) + ".out";
    std::vector<std::string> args = {python, script, path, w, h, "4", "1"};
    std::vector<char*> argv;
    // argv points into the strings of args, which must stay unchanged until the spawn; the list
    // ends with a null pointer.
    for (auto& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Opens the output file as descriptor 1 in the child, so what the script prints can be read
    // back after it exits.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid;
    int status = -1;
    // The order matters: pid is valid only after a successful spawn, and status only after waitpid
    // has returned that pid.
    const bool ran = posix_spawnp(&pid, python.c_str(), &actions, nullptr, argv.data(), environ) == 0 &&
                     waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    unlink(out.c_str());
    if (!ran) {
      state.SkipWithError("numpy/scipy not available (python3-numpy, python3-scipy)");
      // Breaking rather than returning lets the planes file be removed below.
      break;
    }
    double seconds = 0;
    for (const auto& plane : planes()) {
      int32_t sum;
      int x, y;
      // The script's output is read as sum, x and y for each plane in the order written, then one
      // word and the seconds.
      text >> sum >> x >> y;
      const auto b = brdt::lsc::brightestBlock({plane.data(), kPlaneWidth, kPlaneHeight});
      if (sum != b.sum || x != b.x || y != b.y) state.SkipWithError("scipy disagrees");
    }
    std::string word;
    text >> word >> seconds;
    state.SetIterationTime(seconds);
  }
  unlink(path);
}
BENCHMARK(BM_BrightestBlocksScipy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
