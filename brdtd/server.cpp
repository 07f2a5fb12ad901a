#include "server.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <deque>
#include <new>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "brdt/sl_clock.h"
#include "brdt/sl_cmd.h"
#include "brdt/sl_out.h"
#include "brdt/sl_root.h"
#include "handler.h"
#include "identity_file.h"
#include "protocol.h"

const char* const BRDT_SOCKET_PATH = "/dev/socket/BRDT";

namespace {
const size_t kConnectionStack = 256 * 1024;
const size_t kHandlerStack = 1024 * 1024;

struct ClientConnection {
  int socket;
  pthread_t thread;
  CommandServer* server;
  CommandRequest* request;  // read whole (or as far as the client sent it)
  CommandRequest::ReadResult read;
};

// A connection whose request is still arriving.
struct PendingRequest {
  int socket;
  uint64_t accepted;  // order of acceptance
  uint64_t deadline;  // ms of the monotonic clock: the whole request's time
  uint8_t header[BRDT_HEADER_SIZE];
  uint32_t headerBytes;
  uint32_t bodyBytes;
  CommandRequest* request;
  CommandRequest::ReadResult read;
  bool complete;
};

// Connections held at once at most, whatever the file limit allows.
const uint32_t kMostConnections = 1024;
// Accepts per turn of the loop, so that what was accepted is read before
// more clients are taken in.
const int kAcceptsPerTurn = 64;
// With no descriptor left in the process or the system, accepting waits
// this long before it tries again, instead of spinning on the error.
const uint32_t kAcceptBackoffMs = 100;
// Shortages closer together than this are one burst, logged once.
const uint64_t kBurstGapMs = 1000;
// After a failed poll.
const uint32_t kPollBackoffMs = 100;

bool shortOfDescriptors(int error) {
  return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

uint64_t nowMs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

// Takes what has arrived without waiting; complete once the request is
// whole, the client closed its side or the read failed.
void readAvailable(PendingRequest& p) {
  while (!p.complete) {
    uint8_t* into;
    uint32_t wanted;
    if (p.headerBytes < BRDT_HEADER_SIZE) {
      into = p.header + p.headerBytes;
      wanted = BRDT_HEADER_SIZE - p.headerBytes;
    } else {
      into = p.request->body() + p.bodyBytes;
      wanted = p.request->length() - p.bodyBytes;
    }
    ssize_t n = recv(p.socket, into, wanted, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n <= 0) {
      p.complete = true;
      break;
    }
    if (p.headerBytes < BRDT_HEADER_SIZE) {
      p.headerBytes += static_cast<uint32_t>(n);
      if (p.headerBytes == BRDT_HEADER_SIZE) {
        p.read = p.request->takeHeader(p.header);
        if (p.read != CommandRequest::READ_OK || p.request->length() == 0) p.complete = true;
      }
    } else {
      p.bodyBytes += static_cast<uint32_t>(n);
      if (p.bodyBytes == p.request->length()) p.complete = true;
    }
  }
}

// The request as far as it came: a header cut short is no request, a body
// cut short is an invalid length; neither reaches a handler.
void finishReading(PendingRequest& p) {
  if (p.headerBytes < BRDT_HEADER_SIZE)
    p.read = CommandRequest::READ_SHORT;
  else if (p.read == CommandRequest::READ_OK && p.bodyBytes < p.request->length())
    p.read = CommandRequest::READ_CUT;
  p.request->bodyArrived(p.bodyBytes);
}

bool nothingReceived(const PendingRequest& p) { return p.headerBytes == 0; }

void closeConnection(int socket) {
  shutdown(socket, SHUT_RDWR);
  ::close(socket);
}

bool startThread(pthread_t* id, size_t stack, bool detached, void* (*body)(void*), void* arg) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  pthread_attr_setstacksize(&attr, stack);
  if (detached) pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  int rc = pthread_create(id, &attr, body, arg);
  pthread_attr_destroy(&attr);
  return rc == 0;
}

void* handlerThread(void* arg) {
  CommandHandler* handler = static_cast<CommandHandler*>(arg);
  handler->setThreadId(pthread_self());
  sl::ScopedCancel scope(handler->cancelToken());
  handler->execute();
  return nullptr;
}

// The peer's user, from the kernel's credentials of the connection.
bool peerUid(int socket, uid_t* uid) {
  struct ucred cred;
  socklen_t len = sizeof cred;
  if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred)
    return false;
  *uid = cred.uid;
  return true;
}
}  // namespace

bool brdtPeerAllowed(uid_t uid) { return uid == 0 || uid == 1000 || uid == 2000; }

static bool peerAllowed(int socket) {
  uid_t uid = 0;
  if (peerUid(socket, &uid) && brdtPeerAllowed(uid)) return true;
  sl::out::printf("\nConnection refused for uid %d", static_cast<int>(uid));
  return false;
}

void processConnection(int socket, const ServerLimits& limits) {
  if (!peerAllowed(socket)) return;
  // A client that stops half-way must not hold its thread for ever.
  struct timeval tv;
  tv.tv_sec = static_cast<time_t>(limits.receiveTimeoutMs / 1000);
  tv.tv_usec = static_cast<suseconds_t>((limits.receiveTimeoutMs % 1000) * 1000);
  setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);

  CommandRequest* request = new (std::nothrow) CommandRequest;
  if (!request) {
    sl::out::printf("\nInsufficient memory creating command Request");
    return;
  }
  CommandRequest::ReadResult read = request->readFrom(socket);
  answerRequest(socket, request, read);
}

void answerRequest(int socket, CommandRequest* request, CommandRequest::ReadResult read,
                   CommandServer* server) {
  CommandResponse* response = new (std::nothrow) CommandResponse(request->opcode());
  if (!response) {
    sl::out::printf("\nInsufficient memory creating command Response");
    delete request;
    return;
  }
  CommandHandler* handler = nullptr;
  if (read == CommandRequest::READ_TOO_LONG || read == CommandRequest::READ_CUT) {
    response->setStatusAndText(BRDT_STATUS_FAILURE, "Invalid Request Length");
  } else {
    handler = HandlerFactory::instance().create(request->opcode());
    if (!handler) {
      sl::out::printf("\nCommand handler not found for the given request...");
      response->setStatus(BRDT_STATUS_ERROR);
    }
  }
  bool answer = true;
  if (handler) {
    handler->setRequestAndResponse(request, response);
    if (handler->validateAndParseBody()) {
      uint32_t wait = handler->waitBeforeExecuteMs();
      // Stopped during the wait: dropped unanswered, like requests not yet
      // handled.
      if (wait && server)
        answer = server->waitWithoutSlot(wait);
      else if (wait)
        sl::clock::sleepMs(wait);
      if (answer) {
        pthread_t id;
        if (startThread(&id, kHandlerStack, false, handlerThread, handler))
          pthread_join(id, nullptr);
        else
          sl::out::printf("\nError creating handler thread");
        response->sendOn(socket);
        sl::out::printf(handler->timedOut() ? "\nSent error response to client"
                                            : "\nSent response to client");
        sl::out::flush();
      }
    } else {
      response->sendOn(socket);
    }
  } else {
    response->sendOn(socket);
  }
  delete handler;
  delete request;
  delete response;
}

uint32_t connectionCapFor(uint64_t fileLimit) {
  uint64_t reserve = std::max<uint64_t>(16, fileLimit / 4);
  if (fileLimit <= reserve) return 1;
  return static_cast<uint32_t>(std::min<uint64_t>(kMostConnections, fileLimit - reserve));
}

CommandServer::CommandServer()
    : m_running(1), m_socket(-1), m_maxFd(-1), m_lock(-1), m_cap(kMostConnections), m_active(0),
      m_parked(0), m_waiting(0), m_stopping(false), m_listening(false) {
  FD_ZERO(&m_master);
  FD_ZERO(&m_working);
  m_wake[0] = m_wake[1] = -1;
  if (pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) m_wake[0] = m_wake[1] = -1;
}

CommandServer::~CommandServer() {
  close();
  if (m_wake[0] >= 0) ::close(m_wake[0]);
  if (m_wake[1] >= 0) ::close(m_wake[1]);
}

bool CommandServer::createSocket() {
  m_socket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (m_socket < 0) {
    sl::out::printf("\nFailed to create socket..!!!");
    sl::out::printf("\nSocket creation failure !!");
    return false;
  }
  std::string path = sl::path(BRDT_SOCKET_PATH);
  // The socket's path belongs to whoever holds the lock beside it: a second
  // daemon must not unlink a running one's socket and serve in its place.
  std::string lockPath = path + ".lock";
  m_lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (m_lock < 0 || flock(m_lock, LOCK_EX | LOCK_NB) != 0) {
    if (m_lock >= 0 && errno == EWOULDBLOCK)
      sl::out::printf("\nAnother BRDT daemon is serving %s; not taking it over", path.c_str());
    else
      sl::out::printf("\nFailed to lock %s, errno = %d (%s)\nError binding to BRDT socket... !!!",
                      lockPath.c_str(), errno, strerror(errno));
    if (m_lock >= 0) ::close(m_lock);
    m_lock = -1;
    ::close(m_socket);
    m_socket = -1;
    sl::out::printf("\nSocket creation failure !!");
    return false;
  }
  struct sockaddr_un addr;
  memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  bool fits = path.size() < sizeof addr.sun_path;
  if (fits) {
    memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    unlink(path.c_str());
  }
  // Only root's and the system group's processes may reach the socket; the
  // peer check per connection stands behind that.
  mode_t old = umask(0117);
  bool bound = fits && bind(m_socket, reinterpret_cast<struct sockaddr*>(&addr),
                            static_cast<socklen_t>(offsetof(struct sockaddr_un, sun_path) +
                                                   path.size())) == 0;
  umask(old);
  if (!bound) {
    sl::out::printf("\nError binding to BRDT socket... !!!");
    ::close(m_socket);
    m_socket = -1;
    sl::out::printf("\nSocket creation failure !!");
    return false;
  }
  chmod(path.c_str(), 0660);
  if (geteuid() == 0 && chown(path.c_str(), 0, BRDT_SOCKET_GROUP) != 0)
    sl::out::printf("\nFailed to set the group of %s", path.c_str());
  return true;
}

bool CommandServer::listen() {
  bool ok = m_socket >= 0;
  if (ok) {
    int flags = fcntl(m_socket, F_GETFL, 0);
    if (flags < 0) {
      sl::out::printf("\nFailed to read socket %d flags", m_socket);
      ok = false;
    } else if (fcntl(m_socket, F_SETFL, flags | O_NONBLOCK) < 0) {
      sl::out::printf("\nFailed to set socket %d flags to %d", m_socket, flags | O_NONBLOCK);
      ok = false;
    }
    if (!ok) sl::out::printf("\nError setting socket %d to non-blocking mode", m_socket);
  }
  if (ok && ::listen(m_socket, 10) != 0) {
    sl::out::printf("\nError listening on BRDT socket %d", m_socket);
    ok = false;
  }
  if (!ok) {
    sl::out::printf("\nFailure listening for conenctions on created socket.. !!!");
    return false;
  }
  m_running = 1;
  if (limits.openConnections) {
    m_cap = limits.openConnections;
  } else {
    // Above the file limit accept fails for want of descriptors, and poll
    // refuses more descriptors than the limit.
    struct rlimit rl;
    m_cap = getrlimit(RLIMIT_NOFILE, &rl) == 0 ? connectionCapFor(rl.rlim_cur) : kMostConnections;
  }
  sl::out::printf("\nServing at most %u connections at once", m_cap);
  if (m_socket > m_maxFd) m_maxFd = m_socket;
  FD_ZERO(&m_master);
  FD_SET(m_socket, &m_master);
  if (m_wake[0] >= 0) {
    FD_SET(m_wake[0], &m_master);
    if (m_wake[0] > m_maxFd) m_maxFd = m_wake[0];
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  m_listening = true;
  return true;
}

void CommandServer::serve() {
  // Requests are read here, from every connection at once, each within its
  // own deadline from accept; only whole requests take one of the handler
  // threads, so idle or slow clients cannot keep others waiting. What needs
  // no handler (nothing or too little sent) is answered here at once.
  std::vector<PendingRequest> reading;
  std::deque<PendingRequest> ready;
  std::vector<struct pollfd> polled;
  uint64_t acceptAfter = 0;   // backing off until then
  uint64_t lastShortage = 0;  // when accept last ran out of descriptors (0: never)
  uint64_t accepts = 0;
  auto held = [&] { return reading.size() + ready.size() + static_cast<size_t>(heldByThreads()); };
  auto silent = [&] {
    for (const PendingRequest& p : reading)
      if (nothingReceived(p)) return true;
    return false;
  };
  auto finish = [&](PendingRequest& p) {
    finishReading(p);
    if (p.read == CommandRequest::READ_OK || p.read == CommandRequest::READ_NO_MEMORY) {
      ready.push_back(p);
      return;
    }
    answerRequest(p.socket, p.request, p.read);
    closeConnection(p.socket);
  };
  // A client whose bytes wait unread has not been silent: read them before
  // one is chosen to make room, or the scheduler decides who is dropped.
  auto catchUp = [&] {
    for (size_t i = 0; i < reading.size(); ++i) {
      if (!nothingReceived(reading[i])) continue;
      readAvailable(reading[i]);
      if (!reading[i].complete) continue;
      PendingRequest done = reading[i];
      reading[i] = reading.back();
      reading.pop_back();
      --i;
      finish(done);
    }
  };
  while (m_running) {
    sl::out::flush();
    uint64_t now = nowMs();
    int timeout = -1;
    for (const PendingRequest& p : reading) {
      int left = p.deadline > now ? static_cast<int>(p.deadline - now) : 0;
      if (timeout < 0 || left < timeout) timeout = left;
    }
    bool accepting = now >= acceptAfter && (held() < m_cap || silent());
    if (now < acceptAfter) {
      int left = static_cast<int>(acceptAfter - now);
      if (timeout < 0 || left < timeout) timeout = left;
    }
    polled.clear();
    polled.push_back({m_wake[0], POLLIN, 0});
    polled.push_back({accepting ? m_socket : -1, POLLIN, 0});
    for (const PendingRequest& p : reading) polled.push_back({p.socket, POLLIN, 0});
    if (poll(polled.data(), polled.size(), timeout) < 0) {
      if (errno != EINTR) {
        sl::out::printf("\nSelect failed");
        sl::clock::sleepMs(kPollBackoffMs);
      }
      continue;
    }
    if (polled[0].revents) {
      char drained[64];
      while (read(m_wake[0], drained, sizeof drained) > 0) {
      }
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_stopping) break;
    }
    now = nowMs();
    for (size_t i = 0; i < reading.size(); ++i) {
      PendingRequest& p = reading[i];
      if (polled[i + 2].revents) readAvailable(p);
      if (p.complete || now >= p.deadline) {
        PendingRequest done = p;
        reading[i] = reading.back();
        polled[i + 2] = polled[reading.size() + 1];
        reading.pop_back();
        --i;
        finish(done);
      }
    }
    if (polled[1].revents & POLLIN) {
      for (int turn = 0; turn < kAcceptsPerTurn; ++turn) {
        bool full = held() >= m_cap;
        if (full) {
          catchUp();
          full = held() >= m_cap;
        }
        if (full && !silent()) break;
        int fd = accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
          // Non-blocking: another wake-up may find nothing.
          if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) break;
          if (shortOfDescriptors(errno)) {
            // One line per burst: a shortage within a second of the last
            // belongs to the same burst.
            uint64_t at = nowMs();
            if (!lastShortage || at - lastShortage > kBurstGapMs)
              sl::out::printf("\nError accepting incoming BRDT connection request (%s); "
                              "trying again every %u ms",
                              strerror(errno), kAcceptBackoffMs);
            lastShortage = at;
            acceptAfter = at + kAcceptBackoffMs;
          } else {
            sl::out::printf("\nError accepting incoming BRDT connection request");
          }
          break;
        }
        if (!peerAllowed(fd)) {
          closeConnection(fd);
          continue;
        }
        if (full) {
          // The connection that has sent nothing for longest makes room.
          size_t oldest = reading.size();
          for (size_t i = 0; i < reading.size(); ++i)
            if (nothingReceived(reading[i]) &&
                (oldest == reading.size() || reading[i].accepted < reading[oldest].accepted))
              oldest = i;
          PendingRequest evicted = reading[oldest];
          reading[oldest] = reading.back();
          reading.pop_back();
          finish(evicted);
        }
        CommandRequest* request = new (std::nothrow) CommandRequest;
        if (!request) {
          sl::out::printf("\nInsufficient memory creating command Request");
          closeConnection(fd);
          continue;
        }
        PendingRequest p = {fd, ++accepts, nowMs() + limits.receiveTimeoutMs, {}, 0, 0, request,
                            CommandRequest::READ_OK, false};
        // Most clients have sent their request by now; read, it is no
        // longer silent and cannot be taken for an idle one.
        readAvailable(p);
        if (p.complete)
          finish(p);
        else
          reading.push_back(p);
      }
    }
    while (!ready.empty()) {
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_active >= static_cast<int>(limits.maxConnections)) break;
        ++m_active;
      }
      PendingRequest p = ready.front();
      ready.pop_front();
      ClientConnection* c = new (std::nothrow) ClientConnection{p.socket, pthread_t(), this, p.request, p.read};
      if (!c || !startThread(&c->thread, kConnectionStack, true, connectionThread, c)) {
        sl::out::printf("\nError creating client thread for connection socket: %d", p.socket);
        closeConnection(p.socket);
        delete p.request;
        delete c;
        connectionEnded();
      }
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_waiting = static_cast<int>(reading.size() + ready.size());
  }
  // Stopped: requests not yet handled are dropped unanswered.
  for (PendingRequest& p : reading) {
    closeConnection(p.socket);
    delete p.request;
  }
  for (PendingRequest& p : ready) {
    closeConnection(p.socket);
    delete p.request;
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  m_waiting = 0;
}

void* CommandServer::connectionThread(void* arg) {
  ClientConnection* c = static_cast<ClientConnection*>(arg);
  if (signal(SIGPIPE, SIG_IGN) == SIG_ERR) sl::out::printf("\nFailed to ignore SIGPIPE");
  // The handler answers with plain blocking writes.
  int flags = fcntl(c->socket, F_GETFL, 0);
  if (flags >= 0) fcntl(c->socket, F_SETFL, flags & ~O_NONBLOCK);
  answerRequest(c->socket, c->request, c->read, c->server);
  closeConnection(c->socket);
  CommandServer* server = c->server;
  delete c;
  server->connectionEnded();
  return nullptr;
}

void CommandServer::wakeLocked() {
  if (m_wake[1] >= 0) {
    char b = 0;
    while (write(m_wake[1], &b, 1) < 0 && errno == EINTR) {
    }
  }
  m_cond.notify_all();
}

void CommandServer::connectionEnded() {
  std::lock_guard<std::mutex> lock(m_mutex);
  --m_active;
  // A handler thread is free: the accepting thread may start the next. Under
  // the lock, since stop() may destroy the server once the count is 0.
  wakeLocked();
}

bool CommandServer::waitWithoutSlot(uint32_t ms) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(sl::clock::scaled(ms));
  std::unique_lock<std::mutex> lock(m_mutex);
  --m_active;
  ++m_parked;
  wakeLocked();
  m_cond.wait_until(lock, until, [this] { return m_stopping; });
  m_cond.wait(lock, [this] { return m_stopping || m_active < static_cast<int>(limits.maxConnections); });
  --m_parked;
  ++m_active;
  return !m_stopping;
}

int CommandServer::heldByThreads() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_active + m_parked;
}

bool CommandServer::listening() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_listening;
}

int CommandServer::activeConnections() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_active + m_parked + m_waiting;
}

void* CommandServer::threadBody(void* arg) {
  CommandServer* server = static_cast<CommandServer*>(arg);
  // Under the socket's lock no other daemon writes: what a killed one left
  // half-written can go.
  if (server->createSocket()) identity::removeStaleTemporaries();
  if (server->listen()) server->serve();
  return nullptr;
}

void CommandServer::stop() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
    m_cond.notify_all();
  }
  if (m_wake[1] >= 0) {
    char b = 1;
    while (write(m_wake[1], &b, 1) < 0 && errno == EINTR) {
    }
  }
  std::unique_lock<std::mutex> lock(m_mutex);
  m_cond.wait(lock, [this] { return m_active == 0 && m_parked == 0; });
}

void CommandServer::close() {
  if (m_socket >= 0) {
    ::close(m_socket);
    m_socket = -1;
  }
  if (m_lock >= 0) {
    ::close(m_lock);
    m_lock = -1;
  }
}

void preparePowerState() {
  if (access(sl::path("/sys/kernel/debug/msm_otg/chg_type").c_str(), F_OK) != 0)
    sl::cmd::system("mount -t debugfs none /sys/kernel/debug");
  sl::cmd::system("echo brdt > /sys/power/wake_lock");
  sl::cmd::system("echo mem > /sys/power/state");
}

namespace {
TestEngine* g_engine = nullptr;
}

TestEngine* TestEngine::instance() {
  if (!g_engine) g_engine = new (std::nothrow) TestEngine;
  return g_engine;
}

void TestEngine::destroy() {
  if (!g_engine) return;
  if (g_engine->m_server) {
    g_engine->m_server->close();
    delete g_engine->m_server;
    g_engine->m_server = nullptr;
  }
  sl::out::printf("\nEngine destroyed !!");
  delete g_engine;
  g_engine = nullptr;
}

bool TestEngine::start() {
  preparePowerState();
  sl::out::puts("\nBRDT Server staretd !!! Waiting for requests...");
  sl::out::flush();
  m_server = new (std::nothrow) CommandServer;
  if (!m_server) return false;
  pthread_t id;
  if (!startThread(&id, kConnectionStack, false, CommandServer::threadBody, m_server)) {
    sl::out::printf("\nSocket connection thread fauilure...");
    return false;
  }
  pthread_join(id, nullptr);
  return true;
}

int brdtdMain() {
  TestEngine* engine = TestEngine::instance();
  if (!engine) return 17;
  if (engine->start()) sl::out::printf("\n\nEngine initialisation failure");
  TestEngine::destroy();
  sl::out::printf("\nExiting application !!");
  sl::out::flush();
  return 0;
}
