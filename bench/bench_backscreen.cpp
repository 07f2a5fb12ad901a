// One 360 x 640 frame through the back screen's pixel work, beside
// ImageMagick's and Pillow's Floyd-Steinberg remap to 16 grays of the same
// frame (when they are installed). The two outside tools run as programs:
// ImageMagick's time includes its start-up, Pillow's is measured inside
// Python around quantize alone. The sharpening runs beside a plain 3 x 3
// kernel loop over the same bytes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GrayImage.h"

using namespace VeridianAPI;

namespace {

// A gradient with a little texture, so the diffusion has errors to spread.
struct Frame {
  AndroidBitmapInfo rgba{kScreenWidth, kScreenHeight, kScreenWidth * 4, ANDROID_BITMAP_FORMAT_RGBA_8888, 0};
  AndroidBitmapInfo rgb565{kScreenWidth, kScreenHeight, kScreenWidth * 2, ANDROID_BITMAP_FORMAT_RGB_565, 0};
  std::vector<uint8_t> rgbaPixels, rgb565Pixels, grays;

  Frame() {
    rgbaPixels.resize(size_t(rgba.stride) * kScreenHeight);
    rgb565Pixels.resize(size_t(rgb565.stride) * kScreenHeight);
    uint32_t seed = 12345;
    for (uint32_t y = 0; y < kScreenHeight; ++y) {
      for (uint32_t x = 0; x < kScreenWidth; ++x) {
        seed = seed * 1103515245u + 12345u;
        int g = int((x * 255) / (kScreenWidth - 1) + ((seed >> 16) & 15)) - 8;
        uint8_t v = uint8_t(g < 0 ? 0 : g > 255 ? 255 : g);
        grays.push_back(v);
        uint8_t* p = &rgbaPixels[size_t(y) * rgba.stride + 4 * x];
        p[0] = p[1] = p[2] = v;
        p[3] = 0xFF;
        uint16_t c = uint16_t((v >> 3) << 11 | (v >> 2) << 5 | (v >> 3));
        rgb565Pixels[size_t(y) * rgb565.stride + 2 * x] = uint8_t(c);
        rgb565Pixels[size_t(y) * rgb565.stride + 2 * x + 1] = uint8_t(c >> 8);
      }
    }
  }
};

const Frame& theFrame() {
  static Frame f;
  return f;
}

void BM_PackBitmapGray4(benchmark::State& state) {
  const Frame& f = theFrame();
  const bool rgba = state.range(0) == 1;
  std::vector<uint8_t> out(kScreenPackedBytes);
  for (auto _ : state) {
    packGray4(rgba ? f.rgba : f.rgb565, rgba ? f.rgbaPixels.data() : f.rgb565Pixels.data(), out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel(rgba ? "RGBA_8888" : "RGB_565");
}
BENCHMARK(BM_PackBitmapGray4)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_DitherBitmap(benchmark::State& state) {
  const Frame& f = theFrame();
  std::vector<uint8_t> levels(size_t(kScreenWidth) * kScreenHeight);
  for (auto _ : state) {
    quantise(f.rgba, f.rgbaPixels.data(), int(state.range(0)), levels.data());
    benchmark::DoNotOptimize(levels.data());
  }
  state.SetLabel("type " + std::to_string(state.range(0)));
}
BENCHMARK(BM_DitherBitmap)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The ditherBitmap native: levels, then written back into the bitmap.
void BM_DitherInPlace(benchmark::State& state) {
  const Frame& f = theFrame();
  std::vector<uint8_t> pixels = f.rgbaPixels;
  std::vector<uint8_t> levels(size_t(kScreenWidth) * kScreenHeight);
  for (auto _ : state) {
    quantise(f.rgba, f.rgbaPixels.data(), kFloydSteinberg, levels.data());
    writeLevels(f.rgba, pixels.data(), levels.data());
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_DitherInPlace)->Unit(benchmark::kMillisecond);

void BM_SharpenBitmap(benchmark::State& state) {
  const Frame& f = theFrame();
  std::vector<uint8_t> pixels = f.rgbaPixels;
  for (auto _ : state) {
    sharpen(f.rgba, pixels.data(), 0.5f);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_SharpenBitmap)->Unit(benchmark::kMillisecond);

// The anchor of the sharpening: a plain 3 x 3 kernel loop over the same
// RGBA bytes (the same weights in float, three channels, truncated and
// clamped), writing a second frame; no copy of the picture is needed.
void BM_PlainKernel3x3(benchmark::State& state) {
  const Frame& f = theFrame();
  const uint8_t* in = f.rgbaPixels.data();
  std::vector<uint8_t> out = f.rgbaPixels;
  const int w = kScreenWidth, h = kScreenHeight, stride = f.rgba.stride;
  const float amount = 0.5f, centre = 1.0f + 8.0f * amount;
  for (auto _ : state) {
    for (int y = 1; y + 1 < h; ++y)
      for (int x = 1; x + 1 < w; ++x)
        for (int c = 0; c < 3; ++c) {
          float s = 0.0f;
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
              s += (dx == 0 && dy == 0 ? centre : -amount) * float(in[(y + dy) * stride + 4 * (x + dx) + c]);
          out[y * stride + 4 * x + c] = uint8_t(!(s > 0.0f) ? 0 : s >= 255.0f ? 255 : int(s));
        }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_PlainKernel3x3)->Unit(benchmark::kMillisecond);

// The frame as a PGM and the 16-gray palette, for the outside tools.
struct ToolFiles {
  std::string dir, frame, palette, out;
  ToolFiles() {
    char tmpl[] = "/tmp/bench_backscreen_XXXXXX";
    dir = mkdtemp(tmpl) ? tmpl : "/tmp";
    frame = dir + "/frame.pgm";
    palette = dir + "/gray16.pgm";
    out = dir + "/out.pgm";
    const Frame& f = theFrame();
    if (FILE* fp = std::fopen(frame.c_str(), "wb")) {
      std::fprintf(fp, "P5\n%u %u\n255\n", kScreenWidth, kScreenHeight);
      std::fwrite(f.grays.data(), 1, f.grays.size(), fp);
      std::fclose(fp);
    }
    if (FILE* fp = std::fopen(palette.c_str(), "wb")) {
      std::fprintf(fp, "P5\n16 1\n255\n");
      for (int i = 0; i < 16; ++i) std::fputc(17 * i, fp);
      std::fclose(fp);
    }
  }
  ~ToolFiles() {
    std::remove(frame.c_str());
    std::remove(palette.c_str());
    std::remove(out.c_str());
    rmdir(dir.c_str());
  }
};

const ToolFiles& toolFiles() {
  static ToolFiles t;
  return t;
}

// Debian's ImageMagick 6 binary, found by its own name so that no other
// program called convert is taken for it.
std::string imageMagick() {
  for (const char* p : {"/usr/bin/convert-im6.q16", "/usr/bin/magick"})
    if (access(p, X_OK) == 0) return p;
  return "";
}

// Arg 1: the remap; arg 0: the same program only copying the frame, which
// shows how much of the remap's time is start-up and file work.
void BM_ImageMagickRemap(benchmark::State& state) {
  const std::string tool = imageMagick();
  if (tool.empty()) {
    state.SkipWithError("ImageMagick is not installed (Debian package imagemagick)");
    return;
  }
  const ToolFiles& t = toolFiles();
  const std::string work = state.range(0) ? " -dither FloydSteinberg -remap " + t.palette : "";
  const std::string cmd = tool + " " + t.frame + work + " " + t.out;
  state.SetLabel(state.range(0) ? "remap" : "copy only");
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("convert failed");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}
BENCHMARK(BM_ImageMagickRemap)->Arg(1)->Arg(0)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_PillowQuantize(benchmark::State& state) {
  const ToolFiles& t = toolFiles();
  const std::string cmd =
      "/usr/bin/python3 -c \""
      "import sys,time\n"
      "from PIL import Image\n"
      "im=Image.open(sys.argv[1]).convert('RGB')\n"
      "pal=Image.new('P',(1,1)); pal.putpalette([17*(i%16) for i in range(768)])\n"
      "im.quantize(palette=pal,dither=Image.Dither.FLOYDSTEINBERG)\n"
      "t=time.perf_counter(); im.quantize(palette=pal,dither=Image.Dither.FLOYDSTEINBERG)\n"
      "print(time.perf_counter()-t)\" " + t.frame + " 2>/dev/null";
  for (auto _ : state) {
    FILE* p = popen(cmd.c_str(), "r");
    double seconds = -1;
    if (p) {
      if (std::fscanf(p, "%lf", &seconds) != 1) seconds = -1;
      pclose(p);
    }
    if (seconds < 0) {
      state.SkipWithError("Pillow is not installed (Debian package python3-pil)");
      return;
    }
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_PillowQuantize)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
