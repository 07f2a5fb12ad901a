// The Linux stand-ins: paths under $ROOT, recorded commands, process groups
// with deadlines, scaled and cancellable waits, and scriptable device nodes.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "brdt/sl_clock.h"
#include "brdt/sl_cmd.h"
#include "brdt/sl_dev.h"
#include "brdt/sl_out.h"
#include "brdt/sl_root.h"

// Follows the order in which a root is chosen: an explicit folder first, then the ROOT variable,
// then none. Both are cleared by the end so that later tests start without a root.
TEST(Root, FixedPathsGoUnderTheRoot) {
  sl::setRoot("/tmp/r/");
  EXPECT_EQ(sl::path("/dev/socket/BRDT"), "/tmp/r/dev/socket/BRDT");
  EXPECT_EQ(sl::path("relative/x"), "relative/x");
  EXPECT_EQ(sl::path(static_cast<const char*>(nullptr)), "");
  sl::setRoot("");
  setenv("ROOT", "/tmp/env", 1);
  EXPECT_EQ(sl::path("/persist/a"), "/tmp/env/persist/a");
  unsetenv("ROOT");
  EXPECT_EQ(sl::path("/persist/a"), "/persist/a");
}

// Both scripted prefixes fit "rmmod wlan", and the answer of the longer one is expected.
TEST(Cmd, RecordsAndAnswersFromTheScript) {
  sl::cmd::reset();
  sl::cmd::script("rmmod", 1);
  sl::cmd::script("rmmod wlan", 3);
  // Results have the form of a wait status, with the exit code in the second byte: 3 becomes 768.
  EXPECT_EQ(sl::cmd::system("rmmod wlan"), 3 << 8);
  EXPECT_EQ(sl::cmd::system("rmmod other"), 1 << 8);
  // A command with no script succeeds and is still recorded.
  EXPECT_EQ(sl::cmd::system("echo mem > /sys/power/state"), 0);
  EXPECT_EQ(sl::cmd::recorded(),
            (std::vector<std::string>{"rmmod wlan", "rmmod other", "echo mem > /sys/power/state"}));
  sl::cmd::reset();
  EXPECT_TRUE(sl::cmd::recorded().empty());
}

// The deadline is compared with the scripted run time, not with time that really passed: 20000
// exceeds 10000 and times out, while 5 does not.
TEST(Cmd, TimedCommandsEndAtTheirDeadlineOrOnCancel) {
  sl::cmd::reset();
  sl::clock::setScale(0);  // scripted run times cost nothing
  sl::cmd::script("settings put", 0, 20000);
  sl::cmd::script("am broadcast", 2, 5);
  sl::cmd::Outcome slow = sl::cmd::run("settings put global airplane_mode_on 1", 10000);
  EXPECT_TRUE(slow.started);
  EXPECT_TRUE(slow.timedOut);
  sl::cmd::Outcome quick = sl::cmd::run("am broadcast -a x", 10000);
  EXPECT_FALSE(quick.timedOut);
  EXPECT_EQ(quick.status, 2 << 8);
  // The scale is shared by the process, so it is put back before the next part.
  sl::clock::setScale(1);

  auto token = std::make_shared<sl::CancelToken>();
  token->cancel();
  // The token is already cancelled and applies to the rest of the test. A cancelled run() reports
  // timedOut as well, whereas system() returns -1.
  sl::ScopedCancel scope(token);
  EXPECT_TRUE(sl::cmd::run("settings put x", 0).timedOut);
  EXPECT_EQ(sl::cmd::system("settings put y"), -1);
  sl::cmd::reset();
}

// Uses real processes. It covers three endings: killed at the deadline, finished normally, and
// cancelled from another thread.
TEST(Proc, ChildGroupIsKilledWhenItOverruns) {
  // The child has its own copy of memory after the fork, so the grandchild's process id has to
  // come back through a pipe.
  int pipefd[2];
  ASSERT_EQ(pipe(pipefd), 0);
  sl::cmd::Outcome o = sl::proc::runInGroup(
      [&] {
        // A grandchild in the same group, as a shell's command would be.
        pid_t g = fork();
        if (g == 0) {
          for (;;) pause();
        }
        char buf[16];
        int n = snprintf(buf, sizeof buf, "%d", static_cast<int>(g));
        // Returning 9 would end the child early, and the timedOut check would then fail.
        if (write(pipefd[1], buf, n) != n) return 9;
        // The child never finishes by itself, so only the 200 ms deadline can end it.
        for (;;) pause();
        return 0;
      },
      200);
  EXPECT_TRUE(o.started);
  EXPECT_TRUE(o.timedOut);
  char buf[16] = {0};
  // The parent's write end must be closed before reading; otherwise the read could wait forever if
  // the child wrote nothing.
  close(pipefd[1]);
  ASSERT_GT(read(pipefd[0], buf, sizeof buf - 1), 0);
  close(pipefd[0]);
  pid_t grandchild = atoi(buf);
  // The grandchild was killed with its group (it may linger as a zombie of init).
  bool gone = false;
  // Death may take a moment to show, so this polls up to 200 times at 5 ms, about a second in all.
  for (int i = 0; i < 200 && !gone; ++i) {
    // Signal 0 only asks whether the process exists. A zombie still counts as existing, hence the
    // look at its state in /proc.
    gone = kill(grandchild, 0) != 0 || [&] {
      char path[64];
      snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(grandchild));
      FILE* f = fopen(path, "r");
      if (!f) return true;
      char line[256] = {0};
      // The state letter follows the closing parenthesis of the command name, so ") Z " marks a
      // zombie.
      bool zombie = fgets(line, sizeof line, f) && strstr(line, ") Z ");
      fclose(f);
      return zombie;
    }();
    if (!gone) usleep(5000);
  }
  EXPECT_TRUE(gone);

  sl::cmd::Outcome done = sl::proc::runInGroup([] { return 4; }, 5000);
  EXPECT_FALSE(done.timedOut);
  ASSERT_TRUE(WIFEXITED(done.status));
  EXPECT_EQ(WEXITSTATUS(done.status), 4);

  auto token = std::make_shared<sl::CancelToken>();
  std::thread canceller([token] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    token->cancel();
  });
  sl::ScopedCancel scope(token);
  sl::cmd::Outcome cancelled = sl::proc::runInGroup([] {
    for (;;) pause();
    return 0;
  }, 0);
  // Joined before the checks, because destroying a thread that is still joinable terminates the
  // program.
  canceller.join();
  EXPECT_TRUE(cancelled.timedOut);
}

// With scale 0 the sleeps return at once, yet the list holds the requested times in milliseconds.
// 1500 microseconds are rounded up to 2.
TEST(Clock, SleepsAreRecordedScaledAndCancellable) {
  sl::clock::clearSleeps();
  sl::clock::setScale(0);
  EXPECT_TRUE(sl::clock::sleepSeconds(5));
  EXPECT_TRUE(sl::clock::sleepMs(250));
  EXPECT_TRUE(sl::clock::usleep(1500));
  EXPECT_EQ(sl::clock::sleeps(), (std::vector<uint32_t>{5000, 250, 2}));
  EXPECT_EQ(sl::clock::scaled(10000), 0u);
  sl::clock::setScale(0.5);
  EXPECT_EQ(sl::clock::scaled(10000), 5000u);
  sl::clock::setScale(1);

  auto token = std::make_shared<sl::CancelToken>();
  sl::ScopedCancel scope(token);
  std::thread canceller([token] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    token->cancel();
  });
  // At scale 1 this would last an hour; false shows that the cancel after 30 ms cut it short.
  EXPECT_FALSE(sl::clock::sleepSeconds(3600));
  canceller.join();
  EXPECT_TRUE(sl::cancelRequested());
}

// One fake node is taken through its whole life, and the recorded calls are checked at the end, so
// adding a call in the middle changes the counts below.
TEST(Dev, FakeNodesRecordCallsAndAnswerFromTheirScript) {
  auto node = std::make_shared<sl::dev::FakeNode>(64);
  sl::dev::ScopedFake fake("/dev/brdt_driver", node);
  // Linux request numbers carry the argument size in bits 16 to 29: 4 bytes for kGet and 1 for
  // kSet.
  const unsigned long kGet = 0xC0040A03, kSet = 0x40010A04;
  // A reply holds the result, the errno value and the bytes copied to the caller. Here word
  // becomes 1, and the next call fails with EIO.
  node->queueReply(kGet, {0, 0, {0x01, 0, 0, 0}});
  node->queueReply(kGet, {-1, EIO, {}});

  int fd = sl::dev::open("/dev/brdt_driver", O_RDWR);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(node->openCount(), 1);
  uint32_t word = 17;
  EXPECT_EQ(sl::dev::ioctl(fd, kGet, &word), 0);
  EXPECT_EQ(word, 1u);
  EXPECT_EQ(sl::dev::ioctl(fd, kGet, &word), -1);
  EXPECT_EQ(errno, EIO);
  EXPECT_EQ(sl::dev::ioctl(fd, kGet, &word), 0);  // queue used up: success
  // Unlike a queued reply, this one is not used up, so both calls below fail.
  node->setStandingReply(kGet, {-1, EBUSY, {}});
  EXPECT_EQ(sl::dev::ioctl(fd, kGet, &word), -1);
  EXPECT_EQ(sl::dev::ioctl(fd, kGet, &word), -1);
  EXPECT_EQ(errno, EBUSY);
  uint8_t pair[2] = {7, 1};
  EXPECT_EQ(sl::dev::ioctl(fd, kSet, pair), 0);    // unscripted: success
  node->feed({1, 2, 3});
  uint8_t in[8];
  EXPECT_EQ(sl::dev::read(fd, in, sizeof in), 3);
  EXPECT_EQ(sl::dev::write(fd, "ab", 2), 2);
  // The positioned write changes the node's 64-byte memory, which is why 'c' shows up at offset 4
  // of the mapping and not in written().
  EXPECT_EQ(sl::dev::pwrite(fd, "cd", 2, 4), 2);
  void* map = sl::dev::mmap(nullptr, 64, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  ASSERT_NE(map, MAP_FAILED);
  EXPECT_EQ(static_cast<uint8_t*>(map)[4], 'c');
  EXPECT_EQ(sl::dev::munmap(map, 64), 0);
  // One byte more than the node's memory is refused.
  EXPECT_EQ(sl::dev::mmap(nullptr, 65, PROT_READ, MAP_SHARED, fd, 0), MAP_FAILED);
  struct pollfd p = {fd, POLLIN, 0};
  // The three fed bytes have been read already, yet the node still counts as ready.
  EXPECT_EQ(sl::dev::poll(&p, 1, 100), 1);
  EXPECT_EQ(sl::dev::close(fd), 0);
  // Closing twice fails and does not push the open count below zero.
  EXPECT_EQ(sl::dev::close(fd), -1);
  EXPECT_EQ(node->openCount(), 0);

  std::vector<sl::dev::Call> gets = node->ioctls(kGet);
  // Two queued replies, one default success and two standing replies.
  ASSERT_EQ(gets.size(), 5u);
  // The argument is recorded as passed in, before the reply overwrites it, so it still shows 17.
  EXPECT_EQ(gets[0].bytes, (std::vector<uint8_t>{17, 0, 0, 0}));
  std::vector<sl::dev::Call> sets = node->ioctls(kSet);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].bytes, (std::vector<uint8_t>{7}));  // size 1 in the request number
  EXPECT_EQ(node->written(), (std::vector<uint8_t>{'a', 'b'}));

  node->failOpen(ENODEV);
  EXPECT_EQ(sl::dev::open("/dev/brdt_driver", O_RDWR), -1);
  EXPECT_EQ(errno, ENODEV);
  // The failed open is not counted.
  EXPECT_EQ(node->totalOpens(), 1);
}

TEST(Dev, StatefulFakesAndFilesUnderTheRoot) {
  auto node = std::make_shared<sl::dev::FakeNode>();
  uint8_t reg = 0x52;
  // The handler keeps a reference to reg, so reg must live as long as the handler can be called.
  // The size it receives comes from the request number.
  node->onIoctl(0xC0040A12, [&](void* arg, size_t size) {
    EXPECT_EQ(size, 4u);
    static_cast<uint8_t*>(arg)[2] = reg++;
    return 0;
  });
  sl::dev::ScopedFake fake("/dev/brdt_driver", node);
  int fd = sl::dev::open("/dev/brdt_driver", O_RDWR);
  uint8_t rec[4] = {1, 0, 2, 0};
  sl::dev::ioctl(fd, 0xC0040A12, rec);
  EXPECT_EQ(rec[2], 0x52);
  sl::dev::close(fd);

  // Without a root, a host device node is never opened.
  sl::setRoot("");
  // ROOT must be cleared as well, because it applies when no explicit root is set.
  unsetenv("ROOT");
  EXPECT_EQ(sl::dev::open("/dev/null", O_RDONLY), -1);
  EXPECT_EQ(errno, ENOENT);

  char tmpl[] = "/tmp/sldevXXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  // From here "/value" means the file inside the temporary folder, which is opened for real.
  sl::setRoot(tmpl);
  std::string file = std::string(tmpl) + "/value";
  FILE* f = fopen(file.c_str(), "w");
  fputs("42", f);
  fclose(f);
  int real = sl::dev::open("/value", O_RDONLY);
  ASSERT_GE(real, 0);
  char buf[4] = {0};
  // Two of the three requested bytes exist, and the zeroed buffer supplies the terminator.
  EXPECT_EQ(sl::dev::read(real, buf, 3), 2);
  EXPECT_STREQ(buf, "42");
  sl::dev::close(real);
  sl::setRoot("");
  unlink(file.c_str());
  rmdir(tmpl);
}

TEST(Out, RecordsWhatIsPrinted) {
  sl::out::clearRecorded();
  sl::out::startRecording();
  sl::out::printf("\nvalue %d", 5);
  sl::out::puts("line");
  // 600 characters do not fit the 512-byte buffer in printf(), so this covers its second
  // formatting pass.
  sl::out::printf("%s", std::string(600, 'x').c_str());
  sl::out::stopRecording();
  sl::out::printf("not kept");
  EXPECT_EQ(sl::out::recorded(), "\nvalue 5line\n" + std::string(600, 'x'));
}
