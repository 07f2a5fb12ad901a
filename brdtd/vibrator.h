// What tests may see of the background vibrator.
#ifndef BRDTD_VIBRATOR_H
#define BRDTD_VIBRATOR_H

namespace vibrator {
// True while a vibrator thread runs.
bool running();
// Threads started since the daemon began.
int threadsStarted();
}  // namespace vibrator

#endif
