// The server's life and limits: time-outs, resources per request, slow and
// unwelcome clients, and the start-up of the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <poll.h>
#include <string>
#include <sys/resource.h>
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
  // Three body bytes never came: the length was wrong, nothing runs.
  EXPECT_EQ(hex(readReply(partBody).raw), reply(0x0026, 1, "Invalid Request Length"));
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

// A second daemon on the same tree leaves the running one's socket alone.
TEST(Startup, SecondDaemonOnTheSameSocketIsRefused) {
  TestDaemon d;
  ScopedHandler quick(0x0026, makeQuick);
  struct stat before;
  ASSERT_EQ(stat(d.socketPath().c_str(), &before), 0);
  sl::cmd::reset();
  sl::out::clearRecorded();
  sl::out::startRecording();
  std::atomic<bool> ended(false);
  std::thread second([&] {
    brdtdMain();
    ended = true;
  });
  for (int i = 0; i < 5000 && !ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(ended) << "the second daemon serves";
  if (!ended && TestEngine::instance()->server()) TestEngine::instance()->server()->stop();
  second.join();
  sl::out::stopRecording();
  std::string out = sl::out::recorded();
  EXPECT_NE(out.find("\nAnother BRDT daemon is serving " + d.socketPath() + "; not taking it over"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\n\nEngine initialisation failure"), std::string::npos) << out;
  struct stat after;
  ASSERT_EQ(stat(d.socketPath().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(hex(d.send(0x0026, {4}).raw), "0000010001000026" "04");
}

TEST(Startup, SocketAndLockLeftByAnEndedDaemonAreTakenOver) {
  TempRoot root;
  CommandServer first;
  ASSERT_TRUE(first.createSocket());
  first.close();  // as if killed: the socket file and the lock file stay
  CommandServer next;
  EXPECT_TRUE(next.createSocket());
}

namespace {
// Answers its one body byte; no timer, so that it runs the same in a child.
class EchoHandler : public CommandHandler {
 public:
  bool validateAndParseBody() override { return m_request->has(1); }
  void execute() override { m_response->writeU8(m_request->readU8()); }
};
CommandHandler* makeEcho() { return new EchoHandler; }

// A connection made without waiting on a full listen backlog: tried again
// until the daemon has taken the earlier ones in (-1 after 5 s).
int connectSoon(const std::string& path) {
  struct sockaddr_un addr;
  memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  for (int i = 0; i < 5000; ++i) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<struct sockaddr*>(&addr), sizeof addr) == 0) {
      int flags = fcntl(fd, F_GETFL, 0);
      fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
      return fd;
    }
    close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return -1;
}

// One request on a connection; the reply, or "" when none came within 10 s.
std::string ask(const std::string& path, uint16_t opcode, const Bytes& body) {
  int fd = connectSoon(path);
  if (fd < 0) return "";
  Bytes req = requestBytes(opcode, body);
  send(fd, req.data(), req.size(), MSG_NOSIGNAL);
  std::string r = readable(fd, 10000) ? hex(readReply(fd).raw) : "";
  close(fd);
  return r;
}

// The daemon in a child process whose file limit is set from the number of
// descriptors it has open at the start. What it printed comes back at stop().
class ChildDaemon {
 public:
  ChildDaemon(const TempRoot& root, std::function<int(int open)> fileLimit, ServerLimits limits)
      : m_out(root.path("/daemon.out")) {
    int go[2];
    if (pipe(go) != 0) return;
    sl::out::stopRecording();
    m_pid = fork();
    if (m_pid == 0) {
      close(go[1]);
      struct rlimit rl;
      getrlimit(RLIMIT_NOFILE, &rl);
      m_limit = static_cast<rlim_t>(fileLimit(openDescriptors()));
      rl.rlim_cur = m_limit;
      if (setrlimit(RLIMIT_NOFILE, &rl) != 0) _exit(2);
      sl::out::clearRecorded();
      sl::out::startRecording();
      CommandServer* server = new CommandServer;
      server->limits = limits;
      pthread_t thread;
      if (pthread_create(&thread, nullptr, CommandServer::threadBody, server) != 0) _exit(3);
      char c;
      while (read(go[0], &c, 1) < 0 && errno == EINTR) {
      }
      server->stop();
      pthread_join(thread, nullptr);
      delete server;
      std::string out = sl::out::recorded();
      char line[64];
      snprintf(line, sizeof line, "\nfile limit %lu", static_cast<unsigned long>(m_limit));
      out += line;
      FILE* f = fopen(m_out.c_str(), "w");
      if (f) {
        fwrite(out.data(), 1, out.size(), f);
        fclose(f);
      }
      _exit(0);
    }
    close(go[0]);
    m_go = go[1];
  }
  ~ChildDaemon() { stop(); }

  std::string stop() {
    if (m_pid > 0) {
      close(m_go);
      int status = 0;
      waitpid(m_pid, &status, 0);
      m_pid = -1;
      std::ifstream in(m_out, std::ios::binary);
      m_printed.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return m_printed;
  }

 private:
  std::string m_out;
  pid_t m_pid = -1;
  int m_go = -1;
  rlim_t m_limit = 0;
  std::string m_printed;
};

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

unsigned long numberAfter(const std::string& text, const std::string& what) {
  size_t at = text.find(what);
  return at == std::string::npos ? 0 : std::stoul(text.substr(at + what.size()));
}

}  // namespace

// Idle clients beyond the file limit: the daemon holds no more connections
// than its descriptors allow (never failing accept for want of one), the
// longest-silent ones make room, and a normal request is answered.
TEST(Limits, AtTheFileLimitTheLongestSilentMakeRoom) {
  TempRoot root;
  ScopedHandler echo(0x0027, makeEcho);
  ServerLimits limits;
  limits.receiveTimeoutMs = 60000;
  // The quarter kept back covers what the test process had open, and more.
  ChildDaemon child(root, [](int open) { return std::max(64, 4 * (open + 8)); }, limits);
  std::string path = root.path(BRDT_SOCKET_PATH);
  std::vector<int> idle;
  for (int i = 0; i < 300; ++i) {  // more than any cap the limit gives
    int fd = connectSoon(path);
    ASSERT_GE(fd, 0) << i;
    idle.push_back(fd);
  }
  EXPECT_EQ(ask(path, 0x0027, {0x5A}), "0000010001000027" "5a");
  // Answered (made room) are exactly the oldest ones, as the unknown request.
  size_t answered = 0;
  while (answered < idle.size() && readable(idle[answered], answered == 0 ? 2000 : 200)) ++answered;
  for (size_t i = 0; i < answered; ++i) EXPECT_EQ(hex(readReply(idle[i]).raw), "030000000000ffff") << i;
  for (size_t i = answered; i < idle.size(); ++i) EXPECT_FALSE(readable(idle[i], 0)) << i;
  for (int fd : idle) close(fd);
  std::string out = child.stop();
  unsigned long limit = numberAfter(out, "\nfile limit ");
  unsigned long cap = numberAfter(out, "\nServing at most ");
  EXPECT_GT(cap, 0u) << out;
  EXPECT_LT(cap, limit) << out;
  ASSERT_LT(cap, idle.size());
  EXPECT_GE(answered, idle.size() - cap);
  EXPECT_EQ(count(out, "Error accepting"), 0u) << out;
}

// A cap set above what the process may open: accept runs out of
// descriptors, waits and tries again, with one line for the whole burst
// instead of a spinning loop; every client is answered in the end.
TEST(Limits, NoDescriptorLeftBacksOffAndLogsOncePerBurst) {
  TempRoot root;
  ScopedHandler echo(0x0027, makeEcho);
  ServerLimits limits;
  limits.receiveTimeoutMs = 1000;
  limits.openConnections = 500;
  ChildDaemon child(root, [](int open) { return open + 24; }, limits);
  std::string path = root.path(BRDT_SOCKET_PATH);
  std::vector<int> idle;
  for (int i = 0; i < 60; ++i) {
    int fd = connectSoon(path);
    ASSERT_GE(fd, 0) << i;
    idle.push_back(fd);
  }
  for (size_t i = 0; i < idle.size(); ++i) {
    ASSERT_TRUE(readable(idle[i], 10000)) << i;
    EXPECT_EQ(hex(readReply(idle[i]).raw), "030000000000ffff") << i;
  }
  EXPECT_EQ(ask(path, 0x0027, {0x5B}), "0000010001000027" "5b");
  for (int fd : idle) close(fd);
  std::string out = child.stop();
  size_t lines = count(out, "\nError accepting incoming BRDT connection request (Too many open files)");
  EXPECT_GE(lines, 1u) << out;
  // A line per burst (a loaded machine can split one burst into a few); a
  // spinning accept writes thousands.
  EXPECT_LE(lines, 20u) << out;
}

// At the cap only connections that have sent nothing make room, oldest
// first; a client that has begun its request keeps its place.
TEST(Limits, OnlySilentConnectionsMakeRoomOldestFirst) {
  ServerLimits limits;
  limits.receiveTimeoutMs = 60000;
  limits.openConnections = 8;
  TestDaemon d(limits);
  ScopedHandler echo(0x0027, makeEcho);
  auto heldBy = [&](int n) {
    for (int i = 0; i < 5000 && d.server().activeConnections() != n; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return d.server().activeConnections();
  };
  std::vector<int> begun, silent;
  for (int i = 0; i < 2; ++i) {
    begun.push_back(d.connect());
    ASSERT_EQ(send(begun.back(), "\x00\x27\x00", 3, MSG_NOSIGNAL), 3);
    ASSERT_EQ(heldBy(i + 1), i + 1);
  }
  for (int i = 0; i < 8; ++i) {
    silent.push_back(d.connect());
    ASSERT_EQ(heldBy(std::min(8, 3 + i)), std::min(8, 3 + i));
  }
  // 2 begun + the 6 newest silent held: the 2 oldest silent made room, and
  // one more for this request.
  EXPECT_EQ(hex(d.send(0x0027, {0x11}).raw), "0000010001000027" "11");
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(readable(silent[i], 2000)) << i;
    EXPECT_EQ(hex(readReply(silent[i]).raw), "030000000000ffff") << i;
  }
  for (size_t i = 3; i < silent.size(); ++i) EXPECT_FALSE(readable(silent[i], 0)) << i;
  for (int s : begun) EXPECT_FALSE(readable(s, 0));
  // The echo's handler thread counts until it has ended.
  ASSERT_EQ(heldBy(7), 7);

  // Full again, with nothing silent left to give way: a new client waits
  // for a place.
  silent.push_back(d.connect());
  ASSERT_EQ(heldBy(8), 8);
  for (size_t i = 3; i < silent.size(); ++i) ASSERT_EQ(send(silent[i], "\x00", 1, MSG_NOSIGNAL), 1);
  int waiting = d.connect();
  ASSERT_GE(waiting, 0);
  Bytes req = requestBytes(0x0027, {0x22});
  ASSERT_EQ(send(waiting, req.data(), req.size(), MSG_NOSIGNAL), static_cast<ssize_t>(req.size()));
  EXPECT_FALSE(readable(waiting, 300));
  Bytes rest = unhex("270000000133");  // completes a begun request
  ASSERT_EQ(send(begun[0], rest.data(), rest.size(), MSG_NOSIGNAL), static_cast<ssize_t>(rest.size()));
  EXPECT_EQ(hex(readReply(begun[0]).raw), "0000010001000027" "33");
  ASSERT_TRUE(readable(waiting, 5000));
  EXPECT_EQ(hex(readReply(waiting).raw), "0000010001000027" "22");
  close(waiting);
  for (int s : begun) close(s);
  for (int s : silent) close(s);
}
