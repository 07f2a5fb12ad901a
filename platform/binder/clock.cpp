/*
 * Sends each pause to the innermost live recorder or, without one, to usleep. Recorders form a
 * stack linked through outer_, and one mutex guards both that stack and the recorded lists.
 */
#include "platform/clock.h"

#include <unistd.h>

#include <mutex>

namespace platform {
namespace {

std::mutex& clockMutex() {
  static std::mutex m;
  return m;
}

SleepRecorder* g_recorder = nullptr;

}  // namespace

void sleepMicros(unsigned micros) {
  {
    // The lock ends with this block, so a real sleep does not hold up other threads.
    std::lock_guard<std::mutex> lock(clockMutex());
    if (g_recorder) {
      g_recorder->sleeps_.push_back(micros);
      return;
    }
  }
  usleep(micros);
}

SleepRecorder::SleepRecorder() {
  std::lock_guard<std::mutex> lock(clockMutex());
  outer_ = g_recorder;
  g_recorder = this;
}

SleepRecorder::~SleepRecorder() {
  std::lock_guard<std::mutex> lock(clockMutex());
  if (g_recorder == this) g_recorder = outer_;
}

std::vector<unsigned> SleepRecorder::sleeps() const {
  std::lock_guard<std::mutex> lock(clockMutex());
  return sleeps_;
}

}  // namespace platform
