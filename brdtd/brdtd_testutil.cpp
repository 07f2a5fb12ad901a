/*
 * Runs the command server on a thread of the test process and plays its client over a UNIX socket.
 * A TestDaemon holds a TempRoot, which exists before the server thread starts and is removed after
 * that thread has been joined. A request goes through requestBytes, a fresh connection in sendRaw
 * and back through readReply, which ends when the server closes. The hex helpers turn replies into
 * strings that tests can compare. The root set by TempRoot belongs to the whole process, so two of
 * them should not live at once.
 */
#include "brdtd_testutil.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <ftw.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "brdt/sl_root.h"

namespace brdt_test {

std::string hex(const Bytes& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  for (uint8_t b : bytes) {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

Bytes unhex(const std::string& text) {
  Bytes b;
  // Takes whole pairs, so "0aff" gives 10 and 255 and a last odd digit is dropped. A pair that
  // does not start with a hex digit makes stoul throw.
  for (size_t i = 0; i + 1 < text.size(); i += 2)
    b.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
  return b;
}

std::string textHex(const std::string& text) { return hex(Bytes(text.begin(), text.end())); }

std::string replyHeader(uint16_t opcode, uint8_t status, uint16_t length, bool data) {
  Bytes h = {status, 0, 0, 0, static_cast<uint8_t>(data ? 1 : 0), 0, static_cast<uint8_t>(opcode >> 8),
             static_cast<uint8_t>(opcode)};
  // The length keeps the host's byte order while the opcode is high byte first: opcode 0x21,
  // status 0, length 5 with data gives 0000050001000021 on a little-endian machine.
  memcpy(&h[2], &length, 2);
  return hex(h);
}

std::string reply(uint16_t opcode, uint8_t status, const std::string& text) {
  return replyHeader(opcode, status, static_cast<uint16_t>(text.size()), !text.empty()) + textHex(text);
}

Bytes requestBytes(uint16_t opcode, const Bytes& body) {
  uint32_t n = static_cast<uint32_t>(body.size());
  Bytes r(8 + body.size());
  r[0] = static_cast<uint8_t>(opcode >> 8);
  r[1] = static_cast<uint8_t>(opcode);
  // The body length goes out high byte first, 300 as 00 00 01 2c; bytes 2 and 3 stay zero.
  for (int i = 0; i < 4; ++i) r[4 + i] = static_cast<uint8_t>(n >> (24 - 8 * i));
  std::copy(body.begin(), body.end(), r.begin() + 8);
  return r;
}

Reply readReply(int socket) {
  Reply r;
  uint8_t buffer[4096];
  for (;;) {
    ssize_t n = recv(socket, buffer, sizeof buffer, 0);
    // A signal must not cut the reply short. Any other error ends the loop like a close does, and
    // what had arrived is kept.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    r.raw.insert(r.raw.end(), buffer, buffer + n);
  }
  if (r.raw.size() >= 8) {
    r.status = r.raw[0];
    memcpy(&r.length, &r.raw[2], 2);
    r.flag = r.raw[4];
    r.opcode = static_cast<uint16_t>((r.raw[6] << 8) | r.raw[7]);
    r.data.assign(r.raw.begin() + 8, r.raw.end());
    // Data that is too long fails this just as data that is too short.
    r.complete = r.data.size() == r.length;
  }
  return r;
}

namespace {
// The 64-bit walk: 32-bit glibc's plain one fails on large inode numbers.
#ifdef __GLIBC__
typedef struct stat64 WalkStat;
#define brdtWalk nftw64
#else
typedef struct stat WalkStat;
#define brdtWalk nftw
#endif

int removeEntry(const char* path, const WalkStat*, int, struct FTW*) {
  ::remove(path);
  // A nonzero value would stop the walk, so an entry that can't be removed doesn't keep the others
  // from being tried.
  return 0;
}

void makeParents(const std::string& file) {
  // Only what stands before a slash is made, so a folder meant as the last part needs a trailing
  // slash. Folders that already exist just make mkdir fail, which is ignored.
  for (size_t i = 1; i < file.size(); ++i)
    if (file[i] == '/') mkdir(file.substr(0, i).c_str(), 0755);
}
}  // namespace

TempRoot::TempRoot() {
  char tmpl[] = "/tmp/brdtXXXXXX";
  if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
  m_root = tmpl;
  makeParents(m_root + "/dev/socket/");
  sl::setRoot(m_root);
}

TempRoot::~TempRoot() {
  sl::setRoot("");
  // FTW_DEPTH visits the contents before their folder, which must be empty to be removed; FTW_PHYS
  // keeps the walk from following links out of the tree.
  brdtWalk(m_root.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

void TempRoot::writeFile(const char* absolute, const std::string& content) const {
  std::string p = path(absolute);
  makeParents(p);
  std::ofstream(p, std::ios::binary) << content;
}

TestDaemon::TestDaemon(ServerLimits limits, const std::function<void(const TempRoot&)>& prepare)
    : m_server(new CommandServer) {
  m_server->limits = limits;
  if (prepare) prepare(m_root);
  if (pthread_create(&m_thread, nullptr, CommandServer::threadBody, m_server) != 0)
    throw std::runtime_error("no server thread");
  // Waits for about two seconds at least before giving up, and returns either way.
  for (int i = 0; i < 2000 && !m_server->listening(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestDaemon::~TestDaemon() {
  // The thread works on m_server until it returns, so the join has to come between stop and
  // delete.
  m_server->stop();
  pthread_join(m_thread, nullptr);
  delete m_server;
}

int TestDaemon::connect() const {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  struct sockaddr_un addr;
  memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  std::string p = socketPath();
  memcpy(addr.sun_path, p.c_str(), p.size() + 1);
  if (::connect(fd, reinterpret_cast<struct sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

Reply TestDaemon::sendRaw(const Bytes& bytes) const {
  int fd = connect();
  if (fd < 0) return Reply();
  size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that would end the test
    // process. The reply is still read after a failed send.
    ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  // Gives the server an end of input while this side can still receive.
  shutdown(fd, SHUT_WR);
  Reply r = readReply(fd);
  ::close(fd);
  return r;
}

Reply TestDaemon::send(uint16_t opcode, const Bytes& body) const {
  return sendRaw(requestBytes(opcode, body));
}

ScopedHandler::ScopedHandler(uint16_t opcode, HandlerFactory::Creator creator)
    : m_opcode(opcode), m_previous(HandlerFactory::instance().replace(opcode, creator)) {}

// Scopes nested on one opcode unwind in reverse, each putting back what it found.
ScopedHandler::~ScopedHandler() { HandlerFactory::instance().replace(m_opcode, m_previous); }

int openDescriptors() {
  int n = 0;
  DIR* d = opendir("/proc/self/fd");
  if (!d) return -1;
  while (struct dirent* e = readdir(d))
    if (e->d_name[0] != '.') ++n;
  closedir(d);
  return n - 1;  // the directory's own descriptor
}

}  // namespace brdt_test
