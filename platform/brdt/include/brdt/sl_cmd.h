// Shell commands of the daemon. The Linux build never runs a shell: every
// command line is recorded and answered with a scripted exit status (and an
// optional scripted run time), so that tests see exactly what the daemon
// would have run on the phone.
#ifndef BRDT_SL_CMD_H
#define BRDT_SL_CMD_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sl {
namespace cmd {

// system()'s contract: the wait status of the command (exit status << 8).
// The scripted run time is waited through SL-Clock, so a cancelled request
// ends the wait; the command then counts as killed (status -1).
int system(const char* commandLine);

// A command with a deadline: ran (wait status) or was stopped when it ran
// out of time or the request was cancelled.
struct Outcome {
  bool started = false;
  bool timedOut = false;
  int status = -1;  // wait status when the command ended by itself
};
Outcome run(const char* commandLine, uint32_t timeoutMs);

// Test control. A script line answers every command that begins with the
// given text (the longest matching text wins); unmatched commands exit 0 at
// once.
void script(const std::string& prefix, int exitStatus, uint32_t runMs = 0);
std::vector<std::string> recorded();
void reset();

}  // namespace cmd

namespace proc {

// Runs body in a forked child that leads its own process group; the child's
// exit status is body's result. Waits up to timeoutMs (0 = no limit) or
// until the current thread's cancel token is raised; then the whole group is
// killed and reaped. The phone's shell commands run through this.
cmd::Outcome runInGroup(const std::function<int()>& body, uint32_t timeoutMs);

}  // namespace proc
}  // namespace sl

#endif
