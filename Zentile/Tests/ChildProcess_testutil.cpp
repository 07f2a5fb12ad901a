/*
 * Forks, points the child's descriptor 1 at a pipe or temporary file, runs the body there and
 * collects its output and ending in the parent. The order in the parent differs: a pipe is drained
 * before the wait, since a child blocked on a full pipe would never end, while a file is read
 * after it, when the output is complete.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "MessageHandlers.h"

namespace ZentTest {

namespace {

std::string readAll(int fd) {
  std::string out;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof(buffer));
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  return out;
}

}  // namespace

ChildResult RunInChild(const std::function<void()>& body, Output output, const std::string& initialContent) {
  // Also the answer when the pipe or file cannot be set up: neither exited nor killed.
  ChildResult result = {false, -1, 0, std::string()};
  int pipeFds[2] = {-1, -1};
  char path[] = "/tmp/zent_child_out_XXXXXX";
  int fileFd = -1;
  if (output == Output::Pipe) {
    if (pipe(pipeFds) != 0) return result;
  } else {
    fileFd = mkstemp(path);
    if (fileFd < 0) return result;
    if (output == Output::GivenFile && !initialContent.empty()) {
      // The file offset stays behind this content, so the child's output follows it and both come
      // back in the result.
      if (write(fileFd, initialContent.data(), initialContent.size()) < 0) return result;
    }
  }
  // Text still buffered here would be duplicated into the child and could appear in its output.
  fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    int target = output == Output::Pipe ? pipeFds[1] : fileFd;
    dup2(target, 1);
    if (output == Output::Pipe) {
      close(pipeFds[0]);
      close(pipeFds[1]);
    }
    // The library's console handler looked at the output at load; this one
    // looks at the output the child has now.
    Zent::CConsoleMessageHandler* console = new Zent::CConsoleMessageHandler();
    Zent::CMessageHandlerSwitcher* use = new Zent::CMessageHandlerSwitcher(console);
    (void)use;
    body();
    // Skips exit handlers and stdio flushing, so a body that uses buffered output must flush it
    // itself.
    _exit(0);
  }
  std::string out;
  if (output == Output::Pipe) {
    // While the parent holds a write end, the read loop would never see the end of the pipe.
    close(pipeFds[1]);
    out = readAll(pipeFds[0]);
    close(pipeFds[0]);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (output != Output::Pipe) {
    // Parent and child share one file offset, which the child's writes have moved to the end.
    lseek(fileFd, 0, SEEK_SET);
    out = readAll(fileFd);
    close(fileFd);
    unlink(path);
  }
  result.exited = WIFEXITED(status);
  result.exitCode = result.exited ? WEXITSTATUS(status) : -1;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  result.out = out;
  return result;
}

}  // namespace ZentTest
