// The server's life and limits: time-outs, resources per request, slow and
// unwelcome clients, and the start-up of the program.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <grp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "brdt/sl_clock.h"
#include "brdt/sl_cmd.h"
#include "brdt/sl_out.h"
#include "brdt/sl_root.h"
#include "brdtd_testutil.h"

using namespace brdt_test;

namespace {
// Sets a status, arms its timer for 100 ms and sleeps a second; finishing
// the sleep would change the status.
class SlowHandler : public CommandHandler {
 public:
  bool validateAndParseBody() override { return true; }
  void execute() override {
    m_response->setStatus(BRDT_STATUS_DRIVER_ERROR);
    startTimer(100);
    if (sl::clock::sleepMs(1000)) m_response->setStatus(BRDT_STATUS_SUCCESS);
    m_response->writeU8(sl::cancelRequested() ? 0xCC : 0x00);
  }
};

// Arms and stops its timer, answers one byte.
class QuickHandler : public CommandHandler {
 public:
  bool validateAndParseBody() override { return m_request->has(1); }
  void execute() override {
    startTimer(60000);
    m_response->writeU8(m_request->readU8());
    stopTimer();
  }
};

CommandHandler* makeSlow() { return new SlowHandler; }
CommandHandler* makeQuick() { return new QuickHandler; }

void waitIdle(TestDaemon& d) {
  for (int i = 0; i < 5000 && d.server().activeConnections() != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool readable(int fd, int ms) {
  struct pollfd p = {fd, POLLIN, 0};
  return poll(&p, 1, ms) > 0;
}
}  // namespace

TEST(Server, OverrunningHandlerIsEndedAndAnswersItsEarlierStatus) {
  TestDaemon d;
  ScopedHandler h(0x0026, makeSlow);
  sl::out::clearRecorded();
  sl::out::startRecording();
  Reply r = d.send(0x0026, Bytes());
  sl::out::stopRecording();
  EXPECT_EQ(hex(r.raw), "1200010001000026cc");
  std::string out = sl::out::recorded();
  size_t timeout = out.find("\nTimeout in processing request !!!");
  size_t sent = out.find("\nSent error response to client");
  EXPECT_NE(timeout, std::string::npos) << out;
  EXPECT_NE(sent, std::string::npos) << out;
  EXPECT_LT(timeout, sent);
}

TEST(Server, ThousandRequestsLeaveNoDescriptorsOrTimersBehind) {
  TestDaemon d;
  ScopedHandler quick(0x0026, makeQuick);
  // Warm up once: the first request starts the timer thread.
  ASSERT_EQ(hex(d.send(0x0026, {7}).raw), "0000010001000026" "07");
  waitIdle(d);
  int fds = openDescriptors();
  int timers = RequestTimer::liveCount();
  for (int i = 0; i < 1000; ++i) {
    const uint8_t b = static_cast<uint8_t>(i);
    Reply r = i % 3 == 2 ? d.send(0x0027, {b}) : d.send(0x0026, {b});
    ASSERT_TRUE(r.complete) << i;
    if (i % 3 != 2) {
      ASSERT_EQ(r.data, Bytes{b});
    }
  }
  d.send(0x0026, Bytes());  // fails validation: handler made and deleted unrun
  waitIdle(d);
  EXPECT_EQ(openDescriptors(), fds);
  EXPECT_EQ(RequestTimer::liveCount(), timers);
}

TEST(Server, HalfSentRequestDoesNotHoldUpOthersAndTimesOut) {
  ServerLimits limits;
  limits.receiveTimeoutMs = 300;
  TestDaemon d(limits);
  ScopedHandler quick(0x0026, makeQuick);
  int slow = d.connect();
  ASSERT_GE(slow, 0);
  ASSERT_EQ(send(slow, "\x00\x26\x00", 3, MSG_NOSIGNAL), 3);
  EXPECT_EQ(hex(d.send(0x0026, {5}).raw), "0000010001000026" "05");
  // Header never completed: answered as the unknown opcode once the wait ends.
  EXPECT_EQ(hex(readReply(slow).raw), "030000000000ffff");
  close(slow);

  int partBody = d.connect();
  ASSERT_GE(partBody, 0);
  Bytes head = unhex("0026000000000004");
  ASSERT_EQ(send(partBody, head.data(), head.size(), MSG_NOSIGNAL), 8);
  ASSERT_EQ(send(partBody, "\x09", 1, MSG_NOSIGNAL), 1);
  EXPECT_EQ(hex(readReply(partBody).raw), "0000010001000026" "09");
  close(partBody);
}

// Holds its handler thread until released; answers one byte.
std::atomic<bool> g_released(false);
class HeldHandler : public CommandHandler {
 public:
  bool validateAndParseBody() override { return true; }
  void execute() override {
    while (!g_released) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    m_response->writeU8(0x48);
  }
};
CommandHandler* makeHeld() { return new HeldHandler; }

int sendRequest(TestDaemon& d, uint16_t opcode, const Bytes& body) {
  int s = d.connect();
  Bytes req = requestBytes(opcode, body);
  if (s >= 0 && send(s, req.data(), req.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(req.size())) {
    close(s);
    return -1;
  }
  return s;
}

TEST(Server, RequestsBeyondTheLimitWaitTheirTurn) {
  ServerLimits limits;
  limits.maxConnections = 2;
  TestDaemon d(limits);
  ScopedHandler held(0x0026, makeHeld);
  ScopedHandler quick(0x0027, makeQuick);
  g_released = false;
  int a = sendRequest(d, 0x0026, {}), b = sendRequest(d, 0x0026, {});
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  for (int i = 0; i < 2000 && d.server().activeConnections() < 2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Both handler threads are taken: a third request waits, read but unanswered.
  int c = sendRequest(d, 0x0027, {3});
  ASSERT_GE(c, 0);
  EXPECT_FALSE(readable(c, 200));
  EXPECT_EQ(d.server().activeConnections(), 3);
  g_released = true;
  EXPECT_EQ(hex(readReply(a).raw), "0000010001000026" "48");
  EXPECT_EQ(hex(readReply(b).raw), "0000010001000026" "48");
  EXPECT_EQ(hex(readReply(c).raw), "0000010001000027" "03");
  close(a);
  close(b);
  close(c);
}

// Connections that send nothing, or a byte now and then, hold no handler
// thread: a normal request is answered at once, and the slow ones end at
// the deadline of their whole request, not of each read.
TEST(Server, IdleAndTricklingClientsDoNotStarveOthers) {
  ServerLimits limits;
  limits.receiveTimeoutMs = 1500;
  TestDaemon d(limits);
  ScopedHandler quick(0x0026, makeQuick);
  std::vector<int> idle, trickling;
  for (int i = 0; i < 50; ++i) idle.push_back(d.connect());
  for (int i = 0; i < 50; ++i) trickling.push_back(d.connect());
  std::atomic<bool> stop(false);
  std::thread trickle([&] {
    Bytes req = requestBytes(0x0026, {1, 2, 3, 4, 5, 6, 7, 8});
    for (size_t at = 0; at < req.size() && !stop; ++at) {
      for (int s : trickling) send(s, &req[at], 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  auto start = std::chrono::steady_clock::now();
  Reply r = d.send(0x0026, {5});
  auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_EQ(hex(r.raw), "0000010001000026" "05");
  EXPECT_LT(took.count(), 1000);
  // Each trickler sent part of its header by the deadline: the unknown opcode.
  for (int s : trickling) {
    ASSERT_TRUE(readable(s, 3000));
    EXPECT_EQ(hex(readReply(s).raw), "030000000000ffff");
  }
  stop = true;
  trickle.join();
  for (int s : idle) EXPECT_EQ(hex(readReply(s).raw), "030000000000ffff");
  for (int s : idle) close(s);
  for (int s : trickling) close(s);
}

namespace {
enum ChildResult { ANSWERED = 10, CLOSED_UNANSWERED = 11, CONNECT_DENIED = 12, OTHER = 13 };

// In a forked child: become the user, connect, send opcode 0x27, classify.
int connectAs(const std::string& socketPath, uid_t uid, gid_t gid, bool systemGroup) {
  pid_t pid = fork();
  if (pid == 0) {
    gid_t groups[1] = {BRDT_SOCKET_GROUP};
    if (setgroups(systemGroup ? 1 : 0, groups) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
      _exit(OTHER);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    struct sockaddr_un addr;
    memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    strcpy(addr.sun_path, socketPath.c_str());
    if (connect(fd, reinterpret_cast<struct sockaddr*>(&addr), sizeof addr) != 0)
      _exit(errno == EACCES ? CONNECT_DENIED : OTHER);
    const uint8_t req[8] = {0, 0x27, 0, 0, 0, 0, 0, 0};
    if (send(fd, req, 8, MSG_NOSIGNAL) != 8) _exit(CLOSED_UNANSWERED);
    uint8_t reply[8];
    ssize_t n = recv(fd, reply, 8, MSG_WAITALL);
    _exit(n == 8 ? ANSWERED : n <= 0 ? CLOSED_UNANSWERED : OTHER);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

TEST(Server, OnlyRootSystemAndShellMayDriveTheDaemon) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to change users";
  TestDaemon d;
  // The tree must be reachable for the users below.
  chmod(d.tree().root().c_str(), 0755);
  chmod(d.tree().path("/dev").c_str(), 0755);
  chmod(d.tree().path("/dev/socket").c_str(), 0755);
  struct stat st;
  ASSERT_EQ(stat(d.socketPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0660u);
  EXPECT_EQ(st.st_gid, BRDT_SOCKET_GROUP);
  struct Case {
    uid_t uid;
    gid_t gid;
    bool systemGroup;
    int result;
  } cases[] = {
      {1000, 1000, false, ANSWERED},            // system
      {2000, 2000, true, ANSWERED},             // shell, in the socket's group
      {10050, 10050, true, CLOSED_UNANSWERED},  // an app that got into the group
      {65534, 65534, false, CONNECT_DENIED},    // anyone else: the file's mode
  };
  for (const Case& c : cases)
    EXPECT_EQ(connectAs(d.socketPath(), c.uid, c.gid, c.systemGroup), c.result) << c.uid;
  EXPECT_EQ(connectAs(d.socketPath(), 0, 0, false), ANSWERED);
}

TEST(Startup, PowerStateCommandsInOrder) {
  const std::string mount = "mount -t debugfs none /sys/kernel/debug";
  const std::string lock = "echo brdt > /sys/power/wake_lock";
  const std::string mem = "echo mem > /sys/power/state";
  TempRoot root;
  sl::cmd::reset();
  preparePowerState();
  EXPECT_EQ(sl::cmd::recorded(), (std::vector<std::string>{mount, lock, mem}));
  root.writeFile("/sys/kernel/debug/msm_otg/chg_type", "USB_DCP_CHARGER\n");
  sl::cmd::reset();
  preparePowerState();
  EXPECT_EQ(sl::cmd::recorded(), (std::vector<std::string>{lock, mem}));
}

TEST(Startup, ProgramEndsCleanlyWhenItsSocketCannotBeMade) {
  struct Case {
    std::string root;
    const char* why;
  } cases[] = {
      {"/nonexistent-brdt-root", "no socket folder"},
      {"/tmp/" + std::string(110, 'r'), "path longer than an address holds"},
  };
  for (const Case& c : cases) {
    sl::setRoot(c.root);
    sl::cmd::reset();
    sl::out::clearRecorded();
    sl::out::startRecording();
    EXPECT_EQ(brdtdMain(), 0) << c.why;
    sl::out::stopRecording();
    sl::setRoot("");
    std::string out = sl::out::recorded();
    const char* lines[] = {"\nBRDT Server staretd !!! Waiting for requests...\n",
                           "\nError binding to BRDT socket... !!!",
                           "\nSocket creation failure !!",
                           "\nFailure listening for conenctions on created socket.. !!!",
                           "\n\nEngine initialisation failure",
                           "\nEngine destroyed !!",
                           "\nExiting application !!"};
    size_t at = 0;
    for (const char* l : lines) {
      size_t p = out.find(l, at);
      EXPECT_NE(p, std::string::npos) << c.why << ": " << l << " in " << out;
      if (p != std::string::npos) at = p;
    }
    EXPECT_EQ(sl::cmd::recorded().size(), 3u);
  }
}

namespace {
// Answers a large block after a short pause, by when the client has gone.
class LateHandler : public CommandHandler {
 public:
  bool validateAndParseBody() override { return true; }
  void execute() override {
    sl::clock::sleepMs(50);
    std::string block(60000, 'x');
    m_response->writeBytes(block.data(), static_cast<uint32_t>(block.size()));
  }
};
CommandHandler* makeLate() { return new LateHandler; }
}  // namespace

TEST(Server, ClientThatLeavesEarlyDoesNotHurtTheDaemon) {
  TestDaemon d;
  ScopedHandler late(0x0026, makeLate);
  for (int i = 0; i < 3; ++i) {
    int fd = d.connect();
    ASSERT_GE(fd, 0);
    Bytes req = requestBytes(0x0026, Bytes());
    ASSERT_EQ(send(fd, req.data(), req.size(), MSG_NOSIGNAL), 8);
    close(fd);
  }
  waitIdle(d);
  Reply r = d.send(0x0026, Bytes());
  EXPECT_TRUE(r.complete);
  EXPECT_EQ(r.length, 60000);
}
