// The daemon's server: one listening UNIX socket whose thread reads every
// request, one thread per whole request, one joined handler thread per
// validated request. Connections are held up to a cap below the process's
// file limit; at the cap the longest-silent one makes room for a new one.
#ifndef BRDTD_SERVER_H
#define BRDTD_SERVER_H

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <pthread.h>
#include <sys/select.h>
#include <sys/types.h>

#include "protocol.h"

// The phone's fixed path of the socket (resolved through SL-Root).
extern const char* const BRDT_SOCKET_PATH;
// Users that may drive the daemon: root, system and shell.
bool brdtPeerAllowed(uid_t uid);
// The group the socket file belongs to (system); mode 0660.
const gid_t BRDT_SOCKET_GROUP = 1000;

struct ServerLimits {
  uint32_t receiveTimeoutMs = 5000;  // the whole request must arrive within this from accept
  uint32_t maxConnections = 32;      // requests handled at once; more wait their turn
  uint32_t openConnections = 0;      // connections held at once; 0: from the file limit at start
};

// The connections held at once for a file limit: a quarter of the
// descriptors (at least 16) stays for the daemon's own files, and never
// more than 1,024.
uint32_t connectionCapFor(uint64_t fileLimit);

class CommandServer {
 public:
  CommandServer();
  ~CommandServer();
  CommandServer(const CommandServer&) = delete;
  CommandServer& operator=(const CommandServer&) = delete;

  bool createSocket();
  bool listen();
  // The accept loop; returns when stop() was called.
  void serve();
  // create, listen and serve; returns only when set-up failed or on stop().
  static void* threadBody(void* server);
  void close();

  // Ends serve() and waits until every connection has been answered.
  void stop();
  // Connections being read, waiting for a handler or being handled.
  int activeConnections();
  // True once listen() succeeded.
  bool listening();
  // The connection cap in force (set by listen()).
  uint32_t connectionCap() const { return m_cap; }

  // Called by a connection thread: gives its handler thread back for a
  // wait of ms (scaled by SL-Clock), then takes one again. False when the
  // server stopped meanwhile.
  bool waitWithoutSlot(uint32_t ms);

  ServerLimits limits;

 private:
  void connectionEnded();
  void wakeLocked();
  int heldByThreads();
  static void* connectionThread(void* connection);

  volatile int m_running;
  int m_socket;
  fd_set m_master;
  fd_set m_working;
  int m_maxFd;
  int m_wake[2];
  std::mutex m_mutex;
  std::condition_variable m_cond;
  int m_lock;     // the lock beside the socket: one daemon per socket
  uint32_t m_cap;
  int m_active;   // handler threads running
  int m_parked;   // connections waiting out a delay without a handler thread
  int m_waiting;  // connections being read or waiting for a handler thread
  bool m_stopping;
  bool m_listening;
};

// Serves one accepted connection: the peer check, one request, one
// response. The socket is left open for the caller.
void processConnection(int socket, const ServerLimits& limits);
// Handles a request read from the connection and sends the response; takes
// the request (deleted), leaves the socket open. A handler's wait before
// execute is spent off the server's handler threads when there is a server.
void answerRequest(int socket, CommandRequest* request, CommandRequest::ReadResult read,
                   CommandServer* server = nullptr);

// Start-up of the power state: debugfs for the charger type, the wake lock
// and the memory-suspend state.
void preparePowerState();

// The process-wide holder of the server.
class TestEngine {
 public:
  static TestEngine* instance();
  static void destroy();
  // Prepares the power state, runs the server thread and joins it; false
  // when the thread could not be created.
  bool start();
  CommandServer* server() { return m_server; }

 private:
  TestEngine() : m_server(nullptr) {}
  CommandServer* m_server;
};

// The body of the brdtd program.
int brdtdMain();

#endif
