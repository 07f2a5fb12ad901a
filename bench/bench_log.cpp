#include <benchmark/benchmark.h>

#include "android/log.h"
#include "platform/log_capture.h"

static void BM_LogPrintCaptured(benchmark::State& state) {
  platform::LogCapture capture;
  for (auto _ : state) {
    __android_log_print(ANDROID_LOG_INFO, "bench", "value %d", 42);
    if (capture.records().size() > 1000) capture.clear();
  }
}
BENCHMARK(BM_LogPrintCaptured);
