/*
 * Plays the server end of a Unix stream socket, answering requests with scripted bytes. A thread
 * started by the constructor accepts one connection at a time; answer() reads a 12-byte header and
 * its payload, logs them, and sends the oldest queued Exchange. m_mutex guards the log, the queue
 * and the connection count, which the test reads from its own thread. Exchanges must be queued
 * before the request arrives, or the connection is closed without a reply.
 */
#include "brdt/fake_rild.h"

#include <cstring>

#include <fcntl.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace brdt {

namespace {

// Least significant byte first: 0x0102 is appended as 02 01 00 00.
void putLe(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t getLe(const uint8_t* p) {
  // The top byte is widened to unsigned before the shift, as a value of 0x80 or more would not fit
  // a signed int.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Reads exactly n bytes unless the peer goes away or a second passes idle.
bool readExactly(int fd, uint8_t* out, size_t n) {
  size_t got = 0;
  while (got < n) {
    struct pollfd p = {fd, POLLIN, 0};
    if (::poll(&p, 1, 1000) <= 0) return false;
    ssize_t r = ::recv(fd, out + got, n - got, 0);
    if (r <= 0) return false;
    got += static_cast<size_t>(r);
  }
  return true;
}

}  // namespace

std::vector<uint8_t> FakeRadioDaemon::header(uint32_t id, uint32_t error, uint32_t size) {
  std::vector<uint8_t> out;
  putLe(out, id);
  putLe(out, error);
  putLe(out, size);
  return out;
}

std::vector<uint8_t> FakeRadioDaemon::reply(uint32_t id, uint32_t error,
                                            const std::vector<uint8_t>& payload) {
  // The size field counts the payload alone, so a 3-byte payload gives 15 bytes in total.
  std::vector<uint8_t> out = header(id, error, static_cast<uint32_t>(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

FakeRadioDaemon::FakeRadioDaemon(const std::string& socketPath) : m_path(socketPath) {
  ::unlink(m_path.c_str());
  m_listen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  struct sockaddr_un addr;
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, m_path.c_str(), sizeof addr.sun_path - 1);
  // The pipe comes last in the chain, so on failure only the listening socket needs closing. No
  // thread is started then, which the destructor detects through joinable().
  if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(m_listen, 8) != 0 || ::pipe2(m_stop, O_CLOEXEC) != 0) {
    if (m_listen >= 0) ::close(m_listen);
    m_listen = -1;
    return;
  }
  m_thread = std::thread([this] { serve(); });
}

FakeRadioDaemon::~FakeRadioDaemon() {
  if (m_thread.joinable()) {
    // This byte is never read back, so the pipe stays readable: it ends a hold in answer() and
    // then also makes serve() return. The join must precede closing the descriptors the thread
    // polls.
    char c = 0;
    (void)!::write(m_stop[1], &c, 1);
    m_thread.join();
  }
  if (m_listen >= 0) ::close(m_listen);
  for (int fd : m_stop)
    if (fd >= 0) ::close(fd);
  ::unlink(m_path.c_str());
}

void FakeRadioDaemon::queue(Exchange exchange) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_exchanges.push_back(std::move(exchange));
}

std::vector<FakeRadioDaemon::Message> FakeRadioDaemon::received() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_received;
}

int FakeRadioDaemon::connections() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_connections;
}

void FakeRadioDaemon::serve() {
  for (;;) {
    struct pollfd p[2] = {{m_listen, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
    if (::poll(p, 2, -1) < 0) continue;
    if (p[1].revents) return;
    int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    answer(fd);
    ::close(fd);
  }
}

void FakeRadioDaemon::answer(int fd) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Counted before reading, so a peer that connects and sends nothing still shows up in
    // connections().
    ++m_connections;
  }
  uint8_t h[12];
  if (!readExactly(fd, h, sizeof h)) return;
  Message m{getLe(h), getLe(h + 4), getLe(h + 8), {}};
  // A sane bound: the largest request is a SIM write of 65,535 bytes.
  if (m.size <= 70000) {
    m.payload.resize(m.size);
    if (m.size && !readExactly(fd, m.payload.data(), m.size)) m.payload.clear();
  }
  Exchange e;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Logged even when the payload was too large or cut short; m.size then keeps the announced
    // size while the payload is empty.
    m_received.push_back(m);
    if (m_exchanges.empty()) return;
    e = m_exchanges.front();
    m_exchanges.erase(m_exchanges.begin());
  }
  for (size_t i = 0; i < e.chunks.size(); ++i) {
    // The gap falls between chunks, not before the first, so a client can be made to see a reply
    // arrive in pieces.
    if (i && e.gapMs) ::usleep(e.gapMs * 1000);
    ::send(fd, e.chunks[i].data(), e.chunks[i].size(), MSG_NOSIGNAL);
  }
  // Keeps the connection open after the last chunk, since returning makes serve() close it.
  // Waiting on the stop pipe lets the destructor cut the hold short.
  if (e.holdMs) {
    struct pollfd p = {m_stop[0], POLLIN, 0};
    ::poll(&p, 1, static_cast<int>(e.holdMs));
  }
}

}  // namespace brdt
