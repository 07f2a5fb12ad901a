// Gives each test a scratch directory and runs checks in forked children, so that dropped
// privileges, resource limits and mounts never reach the test process. The runners share one
// helper: it forks, lets a prepare step set up the child, runs the check there and brings the
// verdict back as an exit code. A failed set-up ends the child with 3 or 4, apart from the check's
// 0, 1 and 2.
#define _FILE_OFFSET_BITS 64
#include "TempFolder.h"

#include <ftw.h>
#include <grp.h>
#include <signal.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "ZentString.h"

namespace ZentTest {

namespace {

// Returns 0 even when an entry could not be removed: any other value would stop nftw and leave the
// rest of the tree.
int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
  std::remove(path);
  return 0;
}

// Negative, so they cannot be mistaken for an exit status, which lies between 0 and 255.
enum { ChildNotStarted = -1, ChildKilled = -2 };

// Runs check in a forked child after prepare, which ends the child with a
// code of its own when it cannot set it up: the child's exit code, 0 when
// check returned true, 1 when false, 2 when it threw.
int checkInChild(const std::function<void()>& prepare, const std::function<bool()>& check) {
  pid_t pid = fork();
  if (pid < 0) return ChildNotStarted;
  if (pid == 0) {
    prepare();
    bool ok = false;
    try {
      // Only this bool gets back to the parent: variables the check changes and test failures it
      // records stay in the child's memory.
      ok = check();
    } catch (...) {
      // _exit skips exit handlers and stdio flushing, which belong to the parent and would
      // otherwise run twice.
      _exit(2);
    }
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return ChildKilled;
  return WEXITSTATUS(status);
}

}  // namespace

TempFolder::TempFolder() {
  // An array, because mkdtemp writes the final name over the X's.
  char pattern[] = "/tmp/zent_files_XXXXXX";
  char* made = mkdtemp(pattern);
  m_path = made ? made : "/tmp";
  chmod(m_path.c_str(), 0777);  // reachable by the unprivileged child
}

TempFolder::~TempFolder() {
  // /tmp itself is the fallback when mkdtemp failed and must not be emptied. FTW_DEPTH visits
  // contents before their folder, which can only be removed empty; FTW_PHYS removes links without
  // following them.
  if (m_path != "/tmp") nftw(m_path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

Zent::CUnicodeString TempFolder::Wide(const std::string& name) const {
  return Zent::Utf8ToUnicode(File(name).c_str());
}

void TempFolder::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(File(name), std::ios::binary);
  out << bytes;
}

std::string TempFolder::Read(const std::string& name) const {
  std::ifstream in(File(name), std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

bool TempFolder::Exists(const std::string& name) const { return access(File(name).c_str(), F_OK) == 0; }

bool RunUnprivileged(const std::function<bool()>& check) { return RunLimited(check, true, -1); }

bool RunLimited(const std::function<bool()>& check, bool dropPrivileges, long fileSizeLimit) {
  return checkInChild(
             [&] {
               if (fileSizeLimit >= 0) {
                 // The default action of SIGXFSZ would kill the child at the limit; ignored, it
                 // lets the write fail with EFBIG.
                 signal(SIGXFSZ, SIG_IGN);
                 struct rlimit limit;
                 limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(fileSizeLimit);
                 if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(4);
               }
               if (dropPrivileges && geteuid() == 0) {
                 // The groups go first: after setuid the process no longer has the right to change
                 // them.
                 if (setgroups(0, 0) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
               }
             },
             check) == 0;
}

int RunOnSmallDisk(const std::string& folder, long bytes, const std::function<bool()>& check) {
  const int code = checkInChild(
      [&] {
        // The mount lives and dies with the child's namespace: nothing to undo.
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", 0, MS_REC | MS_PRIVATE, 0) != 0) _exit(3);
        const std::string options = "size=" + std::to_string(bytes);
        if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) _exit(3);
      },
      check);
  // Code 3 comes from the set-up. A check that returned false (1), threw (2) or was killed (-2)
  // counts as 0.
  if (code == ChildNotStarted || code == 3) return -1;
  return code == 0 ? 1 : 0;
}

}  // namespace ZentTest
