// A fake of the radio daemon's test socket for tests: listens on a real
// UNIX stream socket, takes one GKI request per connection, records it and
// answers with scripted bytes (in separate chunks when a test wants short
// reads), then closes the connection.
#ifndef BRDT_FAKE_RILD_H
#define BRDT_FAKE_RILD_H

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace brdt {

class FakeRadioDaemon {
 public:
  struct Message {
    uint32_t id;
    uint32_t magic;
    uint32_t size;
    std::vector<uint8_t> payload;
  };
  // What one connection answers: each chunk is sent on its own, gapMs apart;
  // then the connection stays open for holdMs before it is closed.
  struct Exchange {
    std::vector<std::vector<uint8_t>> chunks;
    uint32_t gapMs = 0;
    uint32_t holdMs = 0;
  };

  // Listens on the file (made anew).
  explicit FakeRadioDaemon(const std::string& socketPath);
  ~FakeRadioDaemon();
  FakeRadioDaemon(const FakeRadioDaemon&) = delete;
  FakeRadioDaemon& operator=(const FakeRadioDaemon&) = delete;

  // A GKI reply's bytes: header (little-endian) and payload.
  static std::vector<uint8_t> reply(uint32_t id, uint32_t error, const std::vector<uint8_t>& payload);
  // A header declaring a size, with no payload behind it.
  static std::vector<uint8_t> header(uint32_t id, uint32_t error, uint32_t size);

  // Connections take the queued exchanges in order; without one they are
  // closed as soon as the request arrived.
  void queue(Exchange exchange);
  void queueReply(std::vector<uint8_t> bytes) { queue(Exchange{{std::move(bytes)}}); }

  std::vector<Message> received() const;
  int connections() const;

 private:
  void serve();
  void answer(int fd);

  std::string m_path;
  int m_listen = -1;
  int m_stop[2] = {-1, -1};
  std::thread m_thread;
  mutable std::mutex m_mutex;
  std::vector<Exchange> m_exchanges;
  std::vector<Message> m_received;
  int m_connections = 0;
};

}  // namespace brdt

#endif
