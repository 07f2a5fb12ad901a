/*
 * Shell commands as the daemon issues them, with a record of each one. On Android the command line
 * goes to a real shell started by proc::runInGroup; elsewhere lookup picks a scripted exit status
 * and run time, and the run time is slept through the clock so that scaling and cancellation
 * apply. Both builds return status in the encoding of waitpid. The script and the record share
 * g_mutex, held only while they are touched.
 */
#include "brdt/sl_cmd.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <mutex>
#include <sys/wait.h>
#include <unistd.h>

#include "brdt/sl_clock.h"

namespace sl {
namespace cmd {
namespace {
struct Line {
  std::string prefix;
  int exitStatus;
  uint32_t runMs;
};
std::mutex g_mutex;
std::vector<Line> g_script;
std::vector<std::string> g_recorded;

// Records the command, then picks the longest matching prefix; among equal lengths the first
// scripted wins. With "rm" and "rm -r" scripted, "rm -r x" takes the second. No match means exit
// status 0 at once.
Line lookup(const std::string& command) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_recorded.push_back(command);
  Line best{"", 0, 0};
  bool found = false;
  for (const Line& l : g_script) {
    if (command.compare(0, l.prefix.size(), l.prefix) == 0 &&
        (!found || l.prefix.size() > best.prefix.size())) {
      best = l;
      found = true;
    }
  }
  return best;
}
}  // namespace

#ifdef __ANDROID__
// The phone runs its commands for real: the shell in a process group of its
// own, so that a cancelled request can kill the whole command.
namespace {
Outcome runShell(const char* commandLine, uint32_t timeoutMs) {
  std::string line = commandLine;
  return proc::runInGroup(
      [&line] {
        execl("/system/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
        return 127;
      },
      timeoutMs);
}
}  // namespace

int system(const char* commandLine) {
  if (!commandLine) return 1;
  lookup(commandLine);
  Outcome o = runShell(commandLine, 0);
  return o.started && !o.timedOut ? o.status : -1;
}

Outcome run(const char* commandLine, uint32_t timeoutMs) {
  if (!commandLine) return Outcome();
  lookup(commandLine);
  return runShell(commandLine, timeoutMs);
}
#else
int system(const char* commandLine) {
  if (!commandLine) return 1;  // "a shell is available"
  Line l = lookup(commandLine);
  // A false sleep means the request was cancelled, reported as -1 like a failed system().
  if (l.runMs && !clock::sleepMs(l.runMs)) return -1;
  // Exit code in the second byte, where WEXITSTATUS looks for it: 3 becomes 0x300.
  return (l.exitStatus & 0xFF) << 8;
}

Outcome run(const char* commandLine, uint32_t timeoutMs) {
  Outcome o;
  if (!commandLine) return o;
  Line l = lookup(commandLine);
  o.started = true;
  uint32_t wait = l.runMs;
  // A command of 500 ms with a limit of 200 sleeps 200 and ends as timed out; one of exactly 200
  // completes normally. A limit of 0 means none.
  if (timeoutMs && wait > timeoutMs) wait = timeoutMs;
  bool whole = wait ? clock::sleepMs(wait) : true;
  if (!whole || (timeoutMs && l.runMs > timeoutMs)) {
    o.timedOut = true;
    return o;
  }
  o.status = (l.exitStatus & 0xFF) << 8;
  return o;
}
#endif

void script(const std::string& prefix, int exitStatus, uint32_t runMs) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_script.push_back({prefix, exitStatus, runMs});
}

std::vector<std::string> recorded() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_recorded;
}

void reset() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_script.clear();
  g_recorded.clear();
}

}  // namespace cmd

namespace proc {

cmd::Outcome runInGroup(const std::function<int()>& body, uint32_t timeoutMs) {
  cmd::Outcome o;
  pid_t pid = fork();
  if (pid < 0) return o;
  if (pid == 0) {
    setpgid(0, 0);
    // _exit skips the exit handlers and stdio buffers copied from the parent.
    _exit(body() & 0xFF);
  }
  // Both sides set the group so that a kill right after fork finds it.
  setpgid(pid, pid);
  o.started = true;
  const uint32_t step = 5;
  const auto start = std::chrono::steady_clock::now();
  std::shared_ptr<CancelToken> token = currentCancel();
  for (;;) {
    int status = 0;
    // WNOHANG keeps the loop free to check the time limit and the token between steps.
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      o.status = status;
      kill(-pid, SIGKILL);  // leftovers of the group die with it
      return o;
    }
    if (r < 0) return o;
    auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start).count();
    if ((timeoutMs && waited >= timeoutMs) || (token && token->cancelled())) break;
    // The wait's result can be ignored: a cancellation shows up in the next pass, after one more
    // check for a finished child.
    if (token)
      token->waitFor(step);
    else
      usleep(step * 1000);
  }
  // Cancellation is reported as timedOut too; status stays unset.
  o.timedOut = true;
  kill(-pid, SIGKILL);
  int status = 0;
  // Reaps the killed child so that no zombie remains; a signal may interrupt the wait, hence the
  // retry.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return o;
}

}  // namespace proc
}  // namespace sl
