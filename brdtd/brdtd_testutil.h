// Test support: a daemon serving on its real UNIX socket under a private
// $ROOT, and a small client speaking the wire protocol.
#ifndef BRDTD_TESTUTIL_H
#define BRDTD_TESTUTIL_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <pthread.h>

#include "handler.h"
#include "server.h"

namespace brdt_test {

using Bytes = std::vector<uint8_t>;

std::string hex(const Bytes& bytes);
Bytes unhex(const std::string& hex);
Bytes requestBytes(uint16_t opcode, const Bytes& body);

// Expected replies as hex. textHex: the bytes of a text. replyHeader: the 8
// header bytes (status, 0, data length in host order as the daemon sends
// it, the data flag, 0, the opcode). reply: a whole reply whose data is the
// text, with the data flag set when there is one.
std::string textHex(const std::string& text);
std::string replyHeader(uint16_t opcode, uint8_t status, uint16_t length, bool data);
std::string reply(uint16_t opcode, uint8_t status, const std::string& text = "");

struct Reply {
  bool complete = false;  // the 8 header bytes and the data all arrived
  uint8_t status = 0;
  uint16_t length = 0;
  uint8_t flag = 0;
  uint16_t opcode = 0;
  Bytes data;
  Bytes raw;  // every byte received
  std::string text() const { return std::string(data.begin(), data.end()); }
};

// Reads until the peer closes the connection.
Reply readReply(int socket);

// A fresh temporary folder, made $ROOT for its life, with dev/socket in it.
class TempRoot {
 public:
  TempRoot();
  ~TempRoot();
  const std::string& root() const { return m_root; }
  // The file under the root for a phone path.
  std::string path(const char* absolute) const { return m_root + absolute; }
  // Writes a file (parents made) under the root.
  void writeFile(const char* absolute, const std::string& content) const;

 private:
  std::string m_root;
};

// The daemon's server thread over a TempRoot.
class TestDaemon {
 public:
  // prepare, when given, runs on the fresh tree before the server starts.
  explicit TestDaemon(ServerLimits limits = ServerLimits(),
                      const std::function<void(const TempRoot&)>& prepare = nullptr);
  ~TestDaemon();
  TestDaemon(const TestDaemon&) = delete;
  TestDaemon& operator=(const TestDaemon&) = delete;

  const TempRoot& tree() const { return m_root; }
  std::string socketPath() const { return m_root.path(BRDT_SOCKET_PATH); }
  CommandServer& server() { return *m_server; }

  // A connected socket (-1 on failure).
  int connect() const;
  Reply send(uint16_t opcode, const Bytes& body) const;
  // Sends the bytes, closes the sending side and reads the reply.
  Reply sendRaw(const Bytes& bytes) const;

 private:
  TempRoot m_root;
  CommandServer* m_server;
  pthread_t m_thread;
};

// Puts a handler in the factory for the scope's length.
class ScopedHandler {
 public:
  ScopedHandler(uint16_t opcode, HandlerFactory::Creator creator);
  ~ScopedHandler();

 private:
  uint16_t m_opcode;
  HandlerFactory::Creator m_previous;
};

// Descriptors open in this process now.
int openDescriptors();

}  // namespace brdt_test

#endif
