// Device-node I/O of the daemon. Calls go to a fake node when one is
// installed for the path and to the file under $ROOT otherwise; a device node
// of the host ("/dev/..." without a $ROOT) is never opened.
#ifndef BRDT_SL_DEV_H
#define BRDT_SL_DEV_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/types.h>

namespace sl {
namespace dev {

// The size of an ioctl's argument, as encoded in its request number.
inline size_t ioctlSize(unsigned long request) { return (request >> 16) & 0x3FFF; }

// Behaviour of one device node. Results follow the system calls', with the
// error as a negative errno instead of -1 (the wrappers below set errno).
class Node {
 public:
  virtual ~Node();
  virtual int open(int flags);
  virtual void close();
  virtual ssize_t read(void* buffer, size_t count);
  virtual ssize_t write(const void* buffer, size_t count);
  virtual ssize_t pwrite(const void* buffer, size_t count, off_t offset);
  virtual int ioctl(unsigned long request, void* arg);
  // The memory of a mapping; null with *error set when it cannot be mapped.
  virtual void* mmap(size_t length, int prot, off_t offset, int* error);
  virtual short poll(short events);
};

// One call seen by a fake node, with the argument bytes passed in.
struct Call {
  enum Kind { Open, Close, Read, Write, Pwrite, Ioctl, Mmap, Poll };
  Kind kind;
  unsigned long request;  // ioctl request number; open flags; mmap length
  std::vector<uint8_t> bytes;
  int64_t offset;
  uintptr_t arg = 0;  // an ioctl's argument itself (a value for requests that pass one)
};

// A scriptable fake: records every call (ioctl argument bytes: as many as the
// request number says, or the size given to the sized ioctl), answers ioctls from per-request
// queues of replies (or a handler for stateful fakes), reads from a feed,
// and maps a memory block. Subclass it for nodes with more behaviour.
class FakeNode : public Node {
 public:
  struct Reply {
    int result = 0;                 // >= 0: success value
    int error = 0;                  // non-zero: the call fails with this errno
    std::vector<uint8_t> out;       // copied into the argument on success
  };
  using IoctlHandler = std::function<int(void* arg, size_t size)>;

  explicit FakeNode(size_t memorySize = 0);

  // Script.
  void failOpen(int error);
  // Replies are used once each, in order; when none is queued the standing
  // reply answers (success with nothing copied unless set).
  void queueReply(unsigned long request, Reply reply);
  void setStandingReply(unsigned long request, Reply reply);
  void onIoctl(unsigned long request, IoctlHandler handler);  // null removes it
  void feed(const std::vector<uint8_t>& bytes);
  void setPollReady(short revents);
  std::vector<uint8_t>& memory() { return m_memory; }

  // Inspect.
  std::vector<Call> calls() const;
  std::vector<Call> ioctls(unsigned long request) const;
  std::vector<uint8_t> written() const;
  int openCount() const;    // descriptors open now
  int totalOpens() const;   // successful opens so far

  int open(int flags) override;
  void close() override;
  ssize_t read(void* buffer, size_t count) override;
  ssize_t write(const void* buffer, size_t count) override;
  ssize_t pwrite(const void* buffer, size_t count, off_t offset) override;
  int ioctl(unsigned long request, void* arg) override;
  void* mmap(size_t length, int prot, off_t offset, int* error) override;
  short poll(short events) override;

 protected:
  void record(Call::Kind kind, unsigned long request, const void* bytes, size_t n,
              int64_t offset = 0);
  mutable std::mutex m_mutex;

 private:
  int m_openError = 0;
  int m_open = 0;
  int m_opens = 0;
  std::map<unsigned long, std::vector<Reply>> m_replies;
  std::map<unsigned long, Reply> m_standing;
  std::map<unsigned long, IoctlHandler> m_handlers;
  std::vector<uint8_t> m_feed;
  std::vector<uint8_t> m_written;
  std::vector<uint8_t> m_memory;
  std::vector<Call> m_calls;
  short m_pollReady = POLLIN;
};

// Registry of fakes, keyed by the phone's absolute path ("/dev/i2c-3").
void install(const std::string& path, std::shared_ptr<Node> node);
void uninstall(const std::string& path);
void clear();

// Installs a fake for the scope's length.
class ScopedFake {
 public:
  ScopedFake(const std::string& path, std::shared_ptr<Node> node);
  ~ScopedFake();
  ScopedFake(const ScopedFake&) = delete;
  ScopedFake& operator=(const ScopedFake&) = delete;

 private:
  std::string m_path;
};

// The calls, with the system calls' contract (-1 and errno on failure).
int open(const char* path, int flags, mode_t mode = 0);
int close(int fd);
ssize_t read(int fd, void* buffer, size_t count);
ssize_t write(int fd, const void* buffer, size_t count);
ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset);
int ioctl(int fd, unsigned long request, void* arg);
// The same for arguments whose real size differs from the one in the
// request number: a fake sees (records, and its handler gets) argSize bytes.
int ioctl(int fd, unsigned long request, void* arg, size_t argSize);
// For requests that take a value rather than a pointer (I2C_SLAVE...).
int ioctlValue(int fd, unsigned long request, unsigned long value);
void* mmap(void* address, size_t length, int prot, int flags, int fd, off_t offset);
int munmap(void* address, size_t length);
int poll(struct pollfd* fds, nfds_t count, int timeoutMs);

}  // namespace dev
}  // namespace sl

#endif
