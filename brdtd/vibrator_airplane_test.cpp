// The background vibrator against a capture fake of its control file, and
// airplane mode's shell sequences with their time limit.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "brdt/sl_clock.h"
#include "brdt/sl_cmd.h"
#include "brdt/sl_dev.h"
#include "brdt/sl_out.h"
#include "brdtd_testutil.h"
#include "vibrator.h"

using namespace brdt_test;

namespace {

// Each test sends a raw request body to a daemon over its socket and compares the whole answer in
// hex, then looks at what reached the fakes behind the handler. For opcode 0x24 that is the
// captured text of the control file, and for opcode 0x26 the list of shell commands recorded by
// sl::cmd. The vibrator's state is process-wide and its thread outlives a request, so thread
// counts are compared with a value taken at the start of the test. The fixtures put the clock
// scale back for the same reason.
const char* const kControl = "/sys/class/timed_output/vibrator/enable";
// 0x0FFFFFFF milliseconds in decimal, about 74 hours, so the motor doesn't pause between two
// rounds 10 seconds apart.
const std::string kOn = "268435455\n";


// The control file: every write is captured as it was made (a regular file
// would need truncating for "0\n" to replace "268435455\n"). Writes fail
// once failAfter writes were taken.
class ControlFile : public sl::dev::FakeNode {
 public:
  ssize_t write(const void* buffer, size_t count) override {
    // The limit is checked before counting, so a refused write is neither counted nor captured.
    // With failAfter 1 the first write is taken and the second gets EIO; a negative value sets no
    // limit.
    if (m_failAfter >= 0 && m_writes >= m_failAfter) return -EIO;
    ++m_writes;
    return FakeNode::write(buffer, count);
  }
  std::string text() const {
    std::vector<uint8_t> w = written();
    return std::string(w.begin(), w.end());
  }
  // Atomic because the test sets and reads these while the vibrator thread is writing.
  std::atomic<int> m_failAfter{-1};
  std::atomic<int> m_writes{0};
};

template <typename F>
bool eventually(F condition) {
  // Polls in real time, whatever the sl::clock scale, for at least 2000 x 5 ms = 10 s before the
  // last try.
  for (int i = 0; i < 2000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return condition();
}

std::string repeat(const std::string& s, size_t n) {
  std::string r;
  for (size_t i = 0; i < n; ++i) r += s;
  return r;
}

struct Vibrator : ::testing::Test {
  Vibrator() : node(std::make_shared<ControlFile>()), fake(kControl, node) {
    // The handler's access() check looks at this real file, while its opens and writes go to the
    // fake node.
    d.tree().writeFile(kControl, "");  // the file the existence check finds
    sl::clock::clearSleeps();
  }
  ~Vibrator() override {
    sl::clock::setScale(1);
    // A test that stopped halfway may leave the thread running. It is switched off here, while the
    // daemon and the fake node still exist.
    if (vibrator::running()) d.send(0x0024, unhex("00"));
  }
  std::string send(const std::string& body) { return hex(d.send(0x0024, unhex(body)).raw); }
  TestDaemon d;
  std::shared_ptr<ControlFile> node;
  sl::dev::ScopedFake fake;
};

}  // namespace

TEST_F(Vibrator, StaysOnWithOneThreadUntilSwitchedOff) {
  int started = vibrator::threadsStarted();
  EXPECT_EQ(send("01"), reply(0x24, 0));
  // The reply doesn't wait for the new thread's first write, so the text has to be polled for.
  ASSERT_TRUE(eventually([&] { return node->text() == kOn; }));
  EXPECT_TRUE(vibrator::running());

  sl::out::startRecording();
  EXPECT_EQ(send("01"), reply(0x24, 0));
  std::string out = sl::out::recorded();
  sl::out::stopRecording();
  EXPECT_NE(out.find("No need to start vibrator again, still vibrating"), std::string::npos);
  EXPECT_EQ(vibrator::threadsStarted(), started + 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(node->text(), kOn);  // re-armed only after 10 s
  // Waits until the thread has entered its 10,000 ms sleep, so that the off request below really
  // meets a waiting thread.
  ASSERT_TRUE(eventually([] {
    std::vector<uint32_t> s = sl::clock::sleeps();
    return !s.empty() && s.back() == 10000u;
  }));

  // Off wakes the thread from its wait instead of waiting the 10 s out.
  EXPECT_EQ(send("00"), reply(0x24, 0));
  // No polling is needed: the handler joins the thread before it writes the zero and answers, so
  // no re-arm can follow.
  EXPECT_EQ(node->text(), kOn + "0\n");
  EXPECT_FALSE(vibrator::running());
  EXPECT_EQ(node->openCount(), 0);
}

TEST_F(Vibrator, SimultaneousStartsMakeOneThread) {
  int started = vibrator::threadsStarted();
  std::vector<std::string> replies(6);
  std::vector<std::thread> clients;
  // Each client fills its own element of the presized vector, so the replies need no lock. The
  // handler's lock lets one start through and the other five find the thread running.
  for (size_t i = 0; i < replies.size(); ++i)
    clients.emplace_back([this, i, &replies] { replies[i] = send("01"); });
  for (std::thread& t : clients) t.join();
  for (const std::string& r : replies) EXPECT_EQ(r, reply(0x24, 0));
  EXPECT_EQ(vibrator::threadsStarted(), started + 1);
  ASSERT_TRUE(eventually([&] { return node->text() == kOn; }));
  EXPECT_EQ(send("00"), reply(0x24, 0));
  EXPECT_EQ(node->text(), kOn + "0\n");
}

TEST_F(Vibrator, RearmsEveryRoundAndOffAlwaysWritesZero) {
  EXPECT_EQ(send("00"), reply(0x24, 0));  // nothing running: still switched off
  EXPECT_EQ(node->text(), "0\n");

  // The 10 s round becomes 10 ms.
  sl::clock::setScale(0.001);
  EXPECT_EQ(send("01"), reply(0x24, 0));
  // Four writes are the zero from the first request and at least three re-arms.
  ASSERT_TRUE(eventually([&] { return node->m_writes >= 4; }));
  EXPECT_EQ(send("00"), reply(0x24, 0));
  std::string text = node->text();
  // The 4 characters are the two "0\n" around the re-arms. Three rounds give 34 characters: (34 -
  // 4) / 10 = 3.
  size_t rounds = (text.size() - 4) / kOn.size();
  EXPECT_GE(rounds, 3u);
  EXPECT_EQ(text, "0\n" + repeat(kOn, rounds) + "0\n");
  int writes = node->m_writes;
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(node->m_writes, writes);  // the thread is gone
}

TEST_F(Vibrator, AFailedWriteEndsTheThread) {
  sl::clock::setScale(0.001);
  int started = vibrator::threadsStarted();
  // The first round succeeds and the second, 10 ms later, fails.
  node->m_failAfter = 1;
  sl::out::startRecording();
  EXPECT_EQ(send("01"), reply(0x24, 0));
  ASSERT_TRUE(eventually([] { return !vibrator::running(); }));
  EXPECT_EQ(node->text(), kOn);
  // Off still joins the ended thread and tries to write its zero, which the fake refuses too.
  EXPECT_EQ(send("00"), reply(0x24, 18, "Error occured in disabling vibrator"));
  std::string out = sl::out::recorded();
  sl::out::stopRecording();
  EXPECT_NE(out.find("Error: Turn on Vibrator failed, exit the loop"), std::string::npos);
  EXPECT_NE(out.find("write_ret = -1, errno = 5 Input/output error"), std::string::npos);

  // A new start is a new thread.
  node->m_failAfter = -1;
  EXPECT_EQ(send("01"), reply(0x24, 0));
  EXPECT_EQ(vibrator::threadsStarted(), started + 2);
  EXPECT_TRUE(vibrator::running());
  EXPECT_EQ(send("00"), reply(0x24, 0));
  EXPECT_FALSE(vibrator::running());
}

TEST_F(Vibrator, RefusesBadRequestsAndAMissingVibrator) {
  EXPECT_EQ(send(""), reply(0x24, 8, "Action Parameter is not given"));
  EXPECT_EQ(send("02"), reply(0x24, 2, "Wrong Action Parameter is given"));
  EXPECT_EQ(node->text(), "");

  // Removes only what the existence check sees; the fake node would still open.
  unlink(d.tree().path(kControl).c_str());
  EXPECT_EQ(send("01"), reply(0x24, 18, "vibrator is not available"));
  EXPECT_FALSE(vibrator::running());
  // Switching off has no existence check, so its error has to come from the open itself.
  node->failOpen(ENOENT);
  EXPECT_EQ(send("00"), reply(0x24, 18, "Error occured in disabling vibrator"));
  EXPECT_EQ(node->text(), "");
}

namespace {

struct Airplane : ::testing::Test {
  Airplane() { sl::cmd::reset(); }
  ~Airplane() override {
    sl::cmd::reset();
    sl::clock::setScale(1);
  }
  std::string send(const std::string& body) { return hex(d.send(0x0026, unhex(body)).raw); }
  TestDaemon d;
};

// The wake lock is released last here and taken first in kLeave, so the device stays awake while
// the other commands run.
const std::vector<std::string> kEnter = {
    "settings put global airplane_mode_on 1",
    "am broadcast -a android.intent.action.AIRPLANE_MODE --ez state true",
    "echo brdt > /sys/power/wake_unlock",
};
const std::vector<std::string> kLeave = {
    "echo brdt > /sys/power/wake_lock",
    "settings put global airplane_mode_on 0",
    "am broadcast -a android.intent.action.AIRPLANE_MODE --ez state false",
};

}  // namespace

TEST_F(Airplane, EntersOrLeavesByTheFirstByte) {
  // An empty body counts as 00, any non-zero first byte leaves, and later bytes are ignored.
  struct Case {
    std::string body;
    const std::vector<std::string>& commands;
  } cases[] = {{"", kEnter}, {"00", kEnter}, {"0001", kEnter}, {"01", kLeave}, {"02", kLeave},
               {"ff00", kLeave}};
  for (const Case& c : cases) {
    sl::cmd::reset();
    EXPECT_EQ(send(c.body), reply(0x26, 0)) << c.body;
    EXPECT_EQ(sl::cmd::recorded(), c.commands) << c.body;
  }
}

TEST_F(Airplane, AFailedCommandIsReportedByName) {
  sl::cmd::script("am broadcast", 1);
  EXPECT_EQ(send(""), reply(0x26, 18, "Failed: " + kEnter[1]));
  EXPECT_EQ(sl::cmd::recorded(), kEnter);  // the wake lock is still released

  sl::cmd::reset();
  sl::cmd::script("echo brdt > /sys/power/wake_lock", 2);
  // Both commands fail, but the answer names the first one and the sequence still runs to its end.
  sl::cmd::script("settings put", 1);
  EXPECT_EQ(send("01"), reply(0x26, 18, "Failed: " + kLeave[0]));
  EXPECT_EQ(sl::cmd::recorded(), kLeave);
}

// Out of time, the rest of the sequence is not run and the client hears what
// the request had come to by then: success unless a command had failed.
TEST_F(Airplane, ACommandPastTheTimeLimitEndsTheRequestWithItsStatusSoFar) {
  sl::clock::setScale(0.01);  // the 10 s limit becomes 100 ms
  struct Case {
    std::string body;
    std::vector<std::pair<std::string, int>> failing;  // command, exit status
    std::string hanging;
    std::string reply;
    // Includes the hanging command, which is recorded although it doesn't finish in time.
    std::vector<std::string> ran;
  } cases[] = {
      {"", {}, kEnter[0], reply(0x26, 0), {kEnter[0]}},
      {"01", {}, kLeave[2], reply(0x26, 0), kLeave},
      {"01", {{kLeave[0], 1}}, kLeave[1], reply(0x26, 18, "Failed: " + kLeave[0]),
       {kLeave[0], kLeave[1]}},
  };
  for (const Case& c : cases) {
    sl::cmd::reset();
    for (const auto& f : c.failing) sl::cmd::script(f.first, f.second);
    // 60 s against the 10 s limit; both shrink by the same scale.
    sl::cmd::script(c.hanging, 0, 60000);
    sl::out::clearRecorded();
    sl::out::startRecording();
    std::string r = send(c.body);
    sl::out::stopRecording();
    std::string out = sl::out::recorded();
    EXPECT_EQ(r, c.reply) << c.hanging;
    EXPECT_EQ(sl::cmd::recorded(), c.ran) << c.hanging;
    size_t timeout = out.find("\nTimeout in processing request !!!");
    EXPECT_NE(timeout, std::string::npos) << c.hanging;
    // Searching from the time-out's position also proves the order of the two lines. The log says
    // "error response" even when the status sent is 0.
    EXPECT_NE(out.find("\nSent error response to client", timeout), std::string::npos) << c.hanging;
  }

  // A command that ends in time leaves the limit unused.
  sl::cmd::reset();
  sl::cmd::script("am broadcast", 0, 2000);
  EXPECT_EQ(send("01"), reply(0x26, 0));
  EXPECT_EQ(sl::cmd::recorded(), kLeave);
}
