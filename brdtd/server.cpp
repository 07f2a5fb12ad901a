#include "server.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include "brdt/sl_clock.h"
#include "brdt/sl_cmd.h"
#include "brdt/sl_out.h"
#include "brdt/sl_root.h"
#include "handler.h"
#include "protocol.h"

const char* const BRDT_SOCKET_PATH = "/dev/socket/BRDT";

namespace {
const size_t kConnectionStack = 256 * 1024;
const size_t kHandlerStack = 1024 * 1024;

struct ClientConnection {
  int socket;
  pthread_t thread;
  CommandHandler* handler;
  pthread_t handlerThread;
  CommandServer* server;
};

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

void processConnection(int socket, const ServerLimits& limits) {
  uid_t uid = 0;
  if (!peerUid(socket, &uid) || !brdtPeerAllowed(uid)) {
    sl::out::printf("\nConnection refused for uid %d", static_cast<int>(uid));
    return;
  }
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
  CommandResponse* response = new (std::nothrow) CommandResponse(request->opcode());
  if (!response) {
    sl::out::printf("\nInsufficient memory creating command Response");
    delete request;
    return;
  }
  CommandHandler* handler = nullptr;
  if (read == CommandRequest::READ_TOO_LONG) {
    response->setStatusAndText(BRDT_STATUS_FAILURE, "Invalid Request Length");
  } else {
    handler = HandlerFactory::instance().create(request->opcode());
    if (!handler) {
      sl::out::printf("\nCommand handler not found for the given request...");
      response->setStatus(BRDT_STATUS_ERROR);
    }
  }
  if (handler) {
    handler->setRequestAndResponse(request, response);
    if (handler->validateAndParseBody()) {
      pthread_t id;
      if (startThread(&id, kHandlerStack, false, handlerThread, handler))
        pthread_join(id, nullptr);
      else
        sl::out::printf("\nError creating handler thread");
      response->sendOn(socket);
      sl::out::printf(handler->timedOut() ? "\nSent error response to client"
                                          : "\nSent response to client");
      sl::out::flush();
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

CommandServer::CommandServer()
    : m_running(1), m_socket(-1), m_maxFd(-1), m_active(0), m_stopping(false), m_listening(false) {
  FD_ZERO(&m_master);
  FD_ZERO(&m_working);
  m_wake[0] = m_wake[1] = -1;
  if (pipe2(m_wake, O_CLOEXEC) != 0) m_wake[0] = m_wake[1] = -1;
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
  while (m_running) {
    m_working = m_master;
    sl::out::flush();
    if (select(m_maxFd + 1, &m_working, nullptr, nullptr, nullptr) < 0) {
      if (errno != EINTR) sl::out::printf("\nSelect failed");
      continue;
    }
    if (m_wake[0] >= 0 && FD_ISSET(m_wake[0], &m_working)) break;
    if (!FD_ISSET(m_socket, &m_working)) continue;
    {
      // Connections over the limit wait in the listen backlog.
      std::unique_lock<std::mutex> lock(m_mutex);
      m_cond.wait(lock, [this] { return m_stopping || m_active < static_cast<int>(limits.maxConnections); });
      if (m_stopping) break;
    }
    int fd = accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      // The socket is non-blocking: another wake-up may find nothing.
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
        sl::out::printf("\nError accepting incoming BRDT connection request");
      continue;
    }
    ClientConnection* c = new (std::nothrow) ClientConnection{fd, pthread_t(), nullptr, pthread_t(), this};
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      ++m_active;
    }
    if (!c || !startThread(&c->thread, kConnectionStack, true, connectionThread, c)) {
      sl::out::printf("\nError creating client thread for connection socket: %d", fd);
      shutdown(fd, SHUT_RDWR);
      ::close(fd);
      delete c;
      connectionEnded();
    }
  }
}

void* CommandServer::connectionThread(void* arg) {
  ClientConnection* c = static_cast<ClientConnection*>(arg);
  if (signal(SIGPIPE, SIG_IGN) == SIG_ERR) sl::out::printf("\nFailed to ignore SIGPIPE");
  processConnection(c->socket, c->server->limits);
  shutdown(c->socket, SHUT_RDWR);
  ::close(c->socket);
  CommandServer* server = c->server;
  delete c;
  server->connectionEnded();
  return nullptr;
}

void CommandServer::connectionEnded() {
  std::lock_guard<std::mutex> lock(m_mutex);
  --m_active;
  m_cond.notify_all();
}

bool CommandServer::listening() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_listening;
}

int CommandServer::activeConnections() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_active;
}

void* CommandServer::threadBody(void* arg) {
  CommandServer* server = static_cast<CommandServer*>(arg);
  server->createSocket();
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
  m_cond.wait(lock, [this] { return m_active == 0; });
}

void CommandServer::close() {
  if (m_socket >= 0) {
    ::close(m_socket);
    m_socket = -1;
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
