/*
 * Times one formatted log call while a LogCapture is alive, emptying the capture after every 1000
 * calls.
 */
#include <benchmark/benchmark.h>

#include "android/log.h"
#include "platform/log_capture.h"

static void BM_LogPrintCaptured(benchmark::State& state) {
  platform::LogCapture capture;
  int n = 0;
  for (auto _ : state) {
    __android_log_print(ANDROID_LOG_INFO, "bench", "value %d", 42);
    if (++n == 1000) {
      capture.clear();
      n = 0;
    }
  }
}
BENCHMARK(BM_LogPrintCaptured);
