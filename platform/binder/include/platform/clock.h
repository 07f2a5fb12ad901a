// The pause between service look-ups. Tests record the pauses instead of
// waiting through them.
#ifndef PLATFORM_CLOCK_H
#define PLATFORM_CLOCK_H

#include <vector>

namespace platform {

// usleep, unless a SleepRecorder is alive.
void sleepMicros(unsigned micros);

// While an instance lives, sleepMicros records its argument and returns at
// once. Instances nest: the innermost one records.
class SleepRecorder {
 public:
  SleepRecorder();
  ~SleepRecorder();
  SleepRecorder(const SleepRecorder&) = delete;
  SleepRecorder& operator=(const SleepRecorder&) = delete;
  std::vector<unsigned> sleeps() const;

 private:
  friend void sleepMicros(unsigned);
  SleepRecorder* outer_;
  std::vector<unsigned> sleeps_;
};

}  // namespace platform

#endif
