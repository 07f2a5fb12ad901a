/*
 * Device access that goes either to the kernel or to fake nodes held in this process. A node
 * installed under a path is found by open, which hands out a descriptor from kFakeBase upwards;
 * the later calls compare the descriptor with that base to choose between the system call and the
 * node. Nodes answer with negative errno values, which the wrappers turn into -1 and errno.
 * FakeNode records its calls and replies from what a test scripted, under its own mutex, while the
 * registry has a separate one.
 */
#include "brdt/sl_dev.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "brdt/sl_clock.h"
#include "brdt/sl_root.h"

namespace sl {
namespace dev {
namespace {
// The argument size of the ioctl in progress on this thread (0: from the
// request number).
thread_local size_t t_argSize = 0;
// Set by ioctlValue for one call: the argument is then a number in pointer form, and FakeNode must
// not read bytes through it.
thread_local bool t_byValue = false;
}  // namespace

// The defaults make a node that accepts everything: opens succeed, reads give end of file, writes
// report the full count. Only mmap fails, with ENODEV.
Node::~Node() {}
int Node::open(int) { return 0; }
void Node::close() {}
ssize_t Node::read(void*, size_t) { return 0; }
ssize_t Node::write(const void*, size_t count) { return static_cast<ssize_t>(count); }
ssize_t Node::pwrite(const void*, size_t count, off_t) { return static_cast<ssize_t>(count); }
int Node::ioctl(unsigned long, void*) { return 0; }
void* Node::mmap(size_t, int, off_t, int* error) {
  *error = ENODEV;
  return nullptr;
}
short Node::poll(short events) { return events & (POLLIN | POLLOUT); }

FakeNode::FakeNode(size_t memorySize) : m_memory(memorySize, 0) {}

// The caller must already hold m_mutex; locking it here again would deadlock. The bytes are
// copied, so the record survives the caller's buffer.
void FakeNode::record(Call::Kind kind, unsigned long request, const void* bytes, size_t n,
                      int64_t offset) {
  Call c{kind, request, {}, offset};
  if (bytes && n) {
    const uint8_t* b = static_cast<const uint8_t*>(bytes);
    c.bytes.assign(b, b + n);
  }
  m_calls.push_back(std::move(c));
}

void FakeNode::failOpen(int error) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_openError = error;
}

// Queued replies are used up one per call, in order, before any standing reply for the same
// request is considered.
void FakeNode::queueReply(unsigned long request, Reply reply) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_replies[request].push_back(std::move(reply));
}

void FakeNode::setStandingReply(unsigned long request, Reply reply) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_standing[request] = std::move(reply);
}

void FakeNode::onIoctl(unsigned long request, IoctlHandler handler) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // An empty handler removes the entry, so queued and standing replies apply again.
  if (handler)
    m_handlers[request] = std::move(handler);
  else
    m_handlers.erase(request);
}

void FakeNode::feed(const std::vector<uint8_t>& bytes) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_feed.insert(m_feed.end(), bytes.begin(), bytes.end());
}

void FakeNode::setPollReady(short revents) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_pollReady = revents;
}

std::vector<Call> FakeNode::calls() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_calls;
}

std::vector<Call> FakeNode::ioctls(unsigned long request) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<Call> r;
  for (const Call& c : m_calls)
    if (c.kind == Call::Ioctl && c.request == request) r.push_back(c);
  return r;
}

std::vector<uint8_t> FakeNode::written() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_written;
}

int FakeNode::openCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_open;
}

int FakeNode::totalOpens() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_opens;
}

int FakeNode::open(int flags) {
  std::lock_guard<std::mutex> lock(m_mutex);
  record(Call::Open, static_cast<unsigned long>(flags), nullptr, 0);
  // A refused open stays in the call record but changes neither counter, as no close will follow
  // it.
  if (m_openError) return -m_openError;
  ++m_open;
  ++m_opens;
  return 0;
}

void FakeNode::close() {
  std::lock_guard<std::mutex> lock(m_mutex);
  record(Call::Close, 0, nullptr, 0);
  --m_open;
}

ssize_t FakeNode::read(void* buffer, size_t count) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Hands out what is there, up to count; an empty feed reads as 0, end of file.
  size_t n = count < m_feed.size() ? count : m_feed.size();
  record(Call::Read, count, nullptr, 0);
  if (n) {
    memcpy(buffer, m_feed.data(), n);
    m_feed.erase(m_feed.begin(), m_feed.begin() + n);
  }
  return static_cast<ssize_t>(n);
}

ssize_t FakeNode::write(const void* buffer, size_t count) {
  std::lock_guard<std::mutex> lock(m_mutex);
  record(Call::Write, count, buffer, count);
  const uint8_t* b = static_cast<const uint8_t*>(buffer);
  m_written.insert(m_written.end(), b, b + count);
  return static_cast<ssize_t>(count);
}

ssize_t FakeNode::pwrite(const void* buffer, size_t count, off_t offset) {
  std::lock_guard<std::mutex> lock(m_mutex);
  record(Call::Pwrite, count, buffer, count, offset);
  size_t end = static_cast<size_t>(offset) + count;
  // Only a range wholly inside m_memory is stored. Other writes are still recorded and reported as
  // complete.
  if (offset >= 0 && end <= m_memory.size()) memcpy(m_memory.data() + offset, buffer, count);
  return static_cast<ssize_t>(count);
}

int FakeNode::ioctl(unsigned long request, void* arg) {
  // How many argument bytes to record: none for null or a by-value number, else the size given
  // explicitly for this call, else the size encoded in the request number.
  size_t size = !arg || t_byValue ? 0 : t_argSize ? t_argSize : ioctlSize(request);
  IoctlHandler handler;
  Reply reply;
  bool scripted = false;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    record(Call::Ioctl, request, arg, size);
    // The raw argument is kept as well, which is how a value passed through ioctlValue can be
    // checked.
    m_calls.back().arg = reinterpret_cast<uintptr_t>(arg);
    // Order of precedence: handler, then the next queued reply, then the standing reply. A queued
    // reply is left untouched while a handler is set.
    auto h = m_handlers.find(request);
    if (h != m_handlers.end()) {
      handler = h->second;
    } else {
      auto q = m_replies.find(request);
      if (q != m_replies.end() && !q->second.empty()) {
        reply = q->second.front();
        q->second.erase(q->second.begin());
        scripted = true;
      } else {
        auto st = m_standing.find(request);
        if (st != m_standing.end()) {
          reply = st->second;
          scripted = true;
        }
      }
    }
  }
  // The handler runs after the lock is released, so it may call this node's own methods without
  // deadlocking.
  if (handler) return handler(arg, size);
  // An unscripted request succeeds with 0 and leaves the argument as it was.
  if (!scripted) return 0;
  if (reply.error) return -reply.error;
  if (arg && !reply.out.empty()) memcpy(arg, reply.out.data(), reply.out.size());
  return reply.result;
}

void* FakeNode::mmap(size_t length, int, off_t offset, int* error) {
  std::lock_guard<std::mutex> lock(m_mutex);
  record(Call::Mmap, length, nullptr, 0, offset);
  if (offset < 0 || static_cast<size_t>(offset) + length > m_memory.size()) {
    *error = EINVAL;
    return nullptr;
  }
  // The mapping is m_memory itself, not a copy: bytes stored by pwrite are visible through it, and
  // the other way round.
  return m_memory.data() + offset;
}

short FakeNode::poll(short events) {
  std::lock_guard<std::mutex> lock(m_mutex);
  record(Call::Poll, static_cast<unsigned long>(events), nullptr, 0);
  // POLLERR and POLLHUP pass even when not asked for, as in the system's poll.
  return m_pollReady & (events | POLLERR | POLLHUP);
}

namespace {
// Fake descriptors live far above any real one.
const int kFakeBase = 0x40000000;

// Three separate holds on a node: its path, each open descriptor and each mapping. Dropping one
// leaves the node alive for the others.
struct Registry {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<Node>> byPath;
  std::map<int, std::shared_ptr<Node>> byFd;
  std::map<void*, std::shared_ptr<Node>> mappings;
  int next = kFakeBase;
};

Registry& registry() {
  static Registry* r = new Registry;  // outlives static destruction order
  return *r;
}

// Returns a shared copy taken under the lock, so the node can be called unlocked and a concurrent
// close cannot destroy it meanwhile. Null for a real or closed descriptor.
std::shared_ptr<Node> nodeOf(int fd) {
  if (fd < kFakeBase) return nullptr;
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto i = r.byFd.find(fd);
  return i == r.byFd.end() ? nullptr : i->second;
}

// Bridges the two error styles: fail(-1, -EBADF) sets errno to EBADF and returns -1.
template <typename T>
T fail(T value, int negativeErrno) {
  errno = -negativeErrno;
  return value;
}
}  // namespace

// Replaces any node at the path for future opens; descriptors already open stay with the old one.
void install(const std::string& path, std::shared_ptr<Node> node) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.byPath[path] = std::move(node);
}

void uninstall(const std::string& path) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.byPath.erase(path);
}

// Forgets the paths only; open descriptors and mappings keep working.
void clear() {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.byPath.clear();
}

ScopedFake::ScopedFake(const std::string& path, std::shared_ptr<Node> node) : m_path(path) {
  install(path, std::move(node));
}

ScopedFake::~ScopedFake() { uninstall(m_path); }

int open(const char* path, int flags, mode_t mode) {
  if (!path) return fail(-1, -EFAULT);
  std::shared_ptr<Node> node;
  {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Fakes are matched by the path as given, before the root folder is applied.
    auto i = r.byPath.find(path);
    if (i != r.byPath.end()) node = i->second;
  }
  if (node) {
    // Called without the registry lock, so a node's open may itself use this module. A failure
    // hands out no descriptor.
    int rc = node->open(flags);
    if (rc < 0) return fail(-1, rc);
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    int fd = r.next++;
    if (r.next < kFakeBase) r.next = kFakeBase;
    r.byFd[fd] = node;
    return fd;
  }
  // With no root folder set, a /dev/ path that has no fake fails here rather than reaching the
  // machine's own device.
  if (root().empty() && strncmp(path, "/dev/", 5) == 0) return fail(-1, -ENOENT);
  // O_CLOEXEC keeps the descriptor out of programs started by exec.
  return ::open(sl::path(path).c_str(), flags | O_CLOEXEC, mode);
}

int close(int fd) {
  if (fd >= kFakeBase) {
    std::shared_ptr<Node> node;
    {
      Registry& r = registry();
      std::lock_guard<std::mutex> lock(r.mutex);
      auto i = r.byFd.find(fd);
      if (i == r.byFd.end()) return fail(-1, -EBADF);
      node = i->second;
      // Erased before the node is told, so a second close of the same descriptor gets EBADF and
      // the node sees one close per open.
      r.byFd.erase(i);
    }
    node->close();
    return 0;
  }
  return ::close(fd);
}

ssize_t read(int fd, void* buffer, size_t count) {
  // Negative descriptors also take this way, leaving the kernel to set errno.
  if (fd < kFakeBase) return ::read(fd, buffer, count);
  std::shared_ptr<Node> n = nodeOf(fd);
  if (!n) return fail<ssize_t>(-1, -EBADF);
  ssize_t rc = n->read(buffer, count);
  return rc < 0 ? fail<ssize_t>(-1, static_cast<int>(rc)) : rc;
}

ssize_t write(int fd, const void* buffer, size_t count) {
  if (fd < kFakeBase) return ::write(fd, buffer, count);
  std::shared_ptr<Node> n = nodeOf(fd);
  if (!n) return fail<ssize_t>(-1, -EBADF);
  ssize_t rc = n->write(buffer, count);
  return rc < 0 ? fail<ssize_t>(-1, static_cast<int>(rc)) : rc;
}

ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  if (fd < kFakeBase) return ::pwrite(fd, buffer, count, offset);
  std::shared_ptr<Node> n = nodeOf(fd);
  if (!n) return fail<ssize_t>(-1, -EBADF);
  ssize_t rc = n->pwrite(buffer, count, offset);
  return rc < 0 ? fail<ssize_t>(-1, static_cast<int>(rc)) : rc;
}

int ioctl(int fd, unsigned long request, void* arg) {
  if (fd < kFakeBase) return ::ioctl(fd, request, arg);
  std::shared_ptr<Node> n = nodeOf(fd);
  if (!n) return fail(-1, -EBADF);
  int rc = n->ioctl(request, arg);
  return rc < 0 ? fail(-1, rc) : rc;
}

int ioctl(int fd, unsigned long request, void* arg, size_t argSize) {
  t_argSize = argSize;
  int rc = ioctl(fd, request, arg);
  // Must be cleared, or the next plain ioctl on this thread would be recorded with this size.
  t_argSize = 0;
  return rc;
}

int ioctlValue(int fd, unsigned long request, unsigned long value) {
  t_byValue = true;
  int rc = ioctl(fd, request, reinterpret_cast<void*>(value));
  t_byValue = false;
  return rc;
}

void* mmap(void* address, size_t length, int prot, int flags, int fd, off_t offset) {
  if (fd < kFakeBase) return ::mmap(address, length, prot, flags, fd, offset);
  std::shared_ptr<Node> n = nodeOf(fd);
  if (!n) return fail(MAP_FAILED, -EBADF);
  int error = 0;
  void* p = n->mmap(length, prot, offset, &error);
  // A node that returns null without naming an error counts as ENODEV.
  if (!p) return fail(MAP_FAILED, -(error ? error : ENODEV));
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  // This hold keeps the node's memory valid after its descriptor is closed, until munmap.
  r.mappings[p] = n;
  return p;
}

int munmap(void* address, size_t length) {
  {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Found by the start address alone, so pass exactly what mmap returned; length matters only
    // for real mappings.
    auto i = r.mappings.find(address);
    if (i != r.mappings.end()) {
      r.mappings.erase(i);
      return 0;
    }
  }
  return ::munmap(address, length);
}

int poll(struct pollfd* fds, nfds_t count, int timeoutMs) {
  // Time-outs pass through SL-Clock's scale so that tests need not wait.
  int real = timeoutMs < 0 ? -1 : static_cast<int>(clock::scaled(static_cast<uint32_t>(timeoutMs)) & 0x7FFFFFFF);
  bool anyFake = false;
  for (nfds_t i = 0; i < count; ++i) anyFake = anyFake || fds[i].fd >= kFakeBase;
  if (!anyFake) return ::poll(fds, count, real);
  // Fakes answer at once; real descriptors beside them are polled without
  // waiting, and the wait is repeated in small steps.
  const int step = 5;
  int waited = 0;
  std::shared_ptr<CancelToken> token = currentCancel();
  for (;;) {
    int ready = 0;
    for (nfds_t i = 0; i < count; ++i) {
      // Cleared on each pass, so negative descriptors report nothing, as in the system's poll.
      fds[i].revents = 0;
      if (fds[i].fd >= kFakeBase) {
        std::shared_ptr<Node> n = nodeOf(fds[i].fd);
        fds[i].revents = n ? n->poll(fds[i].events) : POLLNVAL;
      } else if (fds[i].fd >= 0) {
        struct pollfd one = fds[i];
        if (::poll(&one, 1, 0) > 0) fds[i].revents = one.revents;
      }
      if (fds[i].revents) ++ready;
    }
    // With a time-out of 0, or one scaled down to 0, a single pass decides.
    if (ready || real == 0) return ready;
    // Time is counted in steps, not measured: a limit of 12 waits three steps, 15 ms, before
    // giving up.
    if (real > 0 && waited >= real) return 0;
    if (token) {
      // Cancellation looks like a wait interrupted by a signal.
      if (!token->waitFor(step)) return fail(-1, -EINTR);
    } else {
      ::usleep(step * 1000);
    }
    waited += step;
  }
}

}  // namespace dev
}  // namespace sl
