// The daemon's server: one listening UNIX socket whose thread reads every
// request, one thread per whole request, one joined handler thread per
// validated request.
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
};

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

  ServerLimits limits;

 private:
  void connectionEnded();
  static void* connectionThread(void* connection);

  volatile int m_running;
  int m_socket;
  fd_set m_master;
  fd_set m_working;
  int m_maxFd;
  int m_wake[2];
  std::mutex m_mutex;
  std::condition_variable m_cond;
  int m_active;   // handler threads running
  int m_waiting;  // connections being read or waiting for a handler thread
  bool m_stopping;
  bool m_listening;
};

// Serves one accepted connection: the peer check, one request, one
// response. The socket is left open for the caller.
void processConnection(int socket, const ServerLimits& limits);
// Handles a request read from the connection and sends the response; takes
// the request (deleted), leaves the socket open.
void answerRequest(int socket, CommandRequest* request, CommandRequest::ReadResult read);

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
