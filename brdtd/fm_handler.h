// The FM receiver's process-wide state, as tests need to see it: its
// listener threads, the node and the enabled flag outlive a request.
#ifndef BRDTD_FM_HANDLER_H
#define BRDTD_FM_HANDLER_H

namespace fm {

// Waits until no event listener runs (true) or the time is up (false).
bool waitListenersStopped(int timeoutMs);
int runningListeners();
bool nodeOpen();
bool enabled();
// Closes the node and clears the flag; listeners must have stopped.
void resetForTests();

}  // namespace fm

#endif
