/*
 * Sends one request to the GKI socket and waits for the reply that matches it. exchange drives the
 * sequence: connect, send a 12-byte header and the optional payload, set a deadline, then read
 * replies until one has the right id and size. The helpers share the socket, the deadline and the
 * response object, and on failure each level reports its own text, the innermost first. The
 * accepted payload stays in memory owned by the client object.
 */
#include "gki_client.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "brdt/sl_clock.h"
#include "brdt/sl_out.h"
#include "brdt/sl_root.h"

namespace {

// Monotonic, so setting the system's wall clock neither shortens nor extends a deadline.
int64_t nowUs() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// Writes the lowest byte first whatever the host's byte order: 0x12345678 becomes 78 56 34 12.
void putLe(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The top byte is made unsigned before the shift, because a value of 0x80 or more shifted by 24
// would not fit a signed int.
uint32_t getLe(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

// A negative expectedSize accepts a reply of any size up to maxPayload; otherwise the expected
// size is itself the limit. With maxPayload 4096, an expectedSize of 16 gives a limit of 16 and -1
// gives 4096. receivedSize may be null.
GkiClient::GkiClient(CommandResponse* response, int32_t expectedSize, uint32_t* receivedSize,
                     uint32_t maxPayload)
    : m_response(response),
      m_expected(expectedSize),
      m_receivedSize(receivedSize),
      m_maxPayload(expectedSize >= 0 ? static_cast<uint32_t>(expectedSize) : maxPayload) {}

// Frees the payload that exchange returned, so callers must finish with that pointer while the
// client object still exists.
GkiClient::~GkiClient() {
  closeSocket();
  free(m_payload);
}

// Can be called repeatedly: the descriptor is reset to -1, so the failure paths and the destructor
// do not close the same number twice.
void GkiClient::closeSocket() {
  if (m_socket >= 0) ::close(m_socket);
  m_socket = -1;
}

bool GkiClient::connectSocket() {
  m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (m_socket < 0) {
    // Saved before the calls that build the message, since they may change errno.
    int e = errno;
    m_response->setStatusAndFormattedText(BRDT_STATUS_ERROR,
                                          "Failed to create socket, fd = %d, errno = %d (%s)",
                                          m_socket, e, strerror(e));
    return false;
  }
  struct sockaddr_un addr;
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  const std::string path = sl::path(kGkiSocketPath);
  int ret = -1;
  // The path must fit together with its terminating zero. One that is too long skips the connect
  // and is reported as a failed connect with ret -1.
  if (path.size() < sizeof addr.sun_path) {
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    ret = ::connect(m_socket, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  }
  if (ret != 0) {
    m_response->setStatusAndFormattedText(BRDT_STATUS_ERROR, "Failed to connect to client, ret = %d", ret);
    closeSocket();
    return false;
  }
  // A peer that stops reading must not hold the request forever.
  struct timeval tv;
  uint32_t ms = sl::clock::scaled(kGkiReadTimeoutMs);
  tv.tv_sec = static_cast<time_t>(ms / 1000);
  tv.tv_usec = static_cast<suseconds_t>((ms % 1000) * 1000);
  // Skipped for zero, which the socket option would take as no time limit. A value of 1500 ms is
  // set as 1 s and 500000 us.
  if (ms) setsockopt(m_socket, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  return true;
}

// Repeats until all bytes are out, as a stream socket may take just a part of them. An interrupted
// call is retried; other errors, including the send timeout, close the socket.
bool GkiClient::sendBytes(const void* bytes, uint32_t size) {
  if (m_socket < 0) {
    m_response->setStatusAndText(BRDT_STATUS_ERROR, "Unable to get GKI client socket");
    return false;
  }
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  uint32_t sent = 0;
  while (sent < size) {
    // Without MSG_NOSIGNAL a peer that has closed its end would raise SIGPIPE, whose default
    // action ends the process, instead of returning an error.
    ssize_t n = ::send(m_socket, p + sent, size - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int e = errno;
      m_response->setStatusAndFormattedText(BRDT_STATUS_ERROR,
                                            "Unable to send GKI request header, errno = %d (%s)", e,
                                            strerror(e));
      closeSocket();
      return false;
    }
    sent += static_cast<uint32_t>(n);
  }
  return true;
}

// Fills the buffer completely or fails with the socket closed. The time left is worked out anew
// from the shared deadline in each round, so a peer that sends byte by byte gains no extra time.
bool GkiClient::readBytes(uint8_t* out, uint32_t size) {
  uint32_t got = 0;
  while (got < size) {
    int64_t left = m_deadlineUs - nowUs();
    struct pollfd p = {m_socket, POLLIN, 0};
    // Rounded up to whole milliseconds: 2500 us waits 3 ms, and 1 us waits 1 ms rather than 0,
    // which would count as a timeout too early. Once the deadline has passed, poll is not called
    // and the result is a timeout.
    int ready = left > 0 ? ::poll(&p, 1, static_cast<int>((left + 999) / 1000)) : 0;
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      m_response->setStatusAndText(BRDT_STATUS_ERROR, "Read GKI response timeout occurred!");
      closeSocket();
      return false;
    }
    if (ready < 0) {
      m_response->setStatusAndFormattedText(BRDT_STATUS_ERROR, "Select failed, select_status = %d", ready);
      closeSocket();
      return false;
    }
    ssize_t n = ::recv(m_socket, out + got, size - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      m_response->setStatusAndText(BRDT_STATUS_ERROR, "Read GKI response failed!");
      closeSocket();
      return false;
    }
    // Zero means that the peer closed the connection. Before the first byte it is reported as
    // broken; after 5 of 12 bytes it is a length mismatch of 12 and 5.
    if (n == 0) {
      if (got == 0)
        m_response->setStatusAndText(BRDT_STATUS_ERROR, "Connection broken!");
      else
        m_response->setStatusAndFormattedText(
            BRDT_STATUS_ERROR,
            "Length mismatch between expected and received message sizes. Expected = %d, Recv'd = %d",
            static_cast<int>(size), static_cast<int>(got));
      closeSocket();
      return false;
    }
    got += static_cast<uint32_t>(n);
  }
  sl::out::printf("Successfully read %d bytes from GKI", static_cast<int>(size));
  return true;
}

// Reads a payload and throws it away, so that the next read starts on a header. A size of 1300 is
// taken as 512, 512 and 276 bytes.
bool GkiClient::skipBytes(uint32_t size) {
  uint8_t scratch[512];
  while (size) {
    uint32_t n = size < sizeof scratch ? size : static_cast<uint32_t>(sizeof scratch);
    if (!readBytes(scratch, n)) return false;
    size -= n;
  }
  return true;
}

// Loops over incoming messages until one fits or a read fails; the deadline set by exchange bounds
// the loop. The reply header holds id, error code and payload size, four bytes each.
bool GkiClient::readReply(uint32_t id) {
  for (;;) {
    uint8_t header[12];
    if (!readBytes(header, sizeof header)) {
      m_response->setStatusAndText(BRDT_STATUS_ERROR, "Failed to read GKI response header");
      return false;
    }
    uint32_t replyId = getLe(header);
    uint32_t error = getLe(header + 4);
    uint32_t size = getLe(header + 8);
    if (size == 0) {
      m_response->setStatusAndText(BRDT_STATUS_ERROR, "This API can not be used for 0 sized payloads");
      return false;
    }
    // Replies to something else are dropped; the lines stay on stdout so
    // that a later good reply is answered cleanly.
    if (replyId != id || (m_expected >= 0 && size != static_cast<uint32_t>(m_expected))) {
      if (replyId != id)
        sl::out::printf("Expected GKI id %d, received %d. Delete message", static_cast<int>(id),
                        static_cast<int>(replyId));
      else
        sl::out::printf("Expected GKI msg payload size %d, received %d. Delete message",
                        static_cast<int>(m_expected), static_cast<int>(size));
      if (!skipBytes(size)) {
        m_response->setStatusAndFormattedText(BRDT_STATUS_ERROR,
                                              "Failed to read GKI response payload of size %d bytes",
                                              static_cast<int>(size));
        return false;
      }
      continue;
    }
    // The size comes from the peer: never more than the reply can hold.
    m_payload = size <= m_maxPayload ? static_cast<uint8_t*>(malloc(size)) : nullptr;
    if (!m_payload) {
      m_response->setStatusAndFormattedText(BRDT_STATUS_ERROR,
                                            "Failed to allocate %d bytes for GKI message payload",
                                            static_cast<int>(size));
      return false;
    }
    if (!readBytes(m_payload, size)) {
      m_response->setStatusAndFormattedText(BRDT_STATUS_ERROR,
                                            "Failed to read GKI response payload of size %d bytes",
                                            static_cast<int>(size));
      return false;
    }
    // Looked at after the payload has been read, so the payload read is what fails first if the
    // connection ends early.
    if (error != 0) {
      m_response->setStatusAndFormattedText(BRDT_STATUS_ERROR, "GKI message header error, error code = %d",
                                            static_cast<int>(error));
      return false;
    }
    // Written on full success alone; after a failure the caller's variable keeps its old value.
    if (m_receivedSize) *m_receivedSize = size;
    return true;
  }
}

// Returns a pointer to the payload held by this object, or null with the response already filled
// in. With a size of 0 the header goes out alone and payload is not touched.
const uint8_t* GkiClient::exchange(uint32_t id, uint32_t size, const void* payload) {
  if (!connectSocket()) return nullptr;
  uint8_t header[12];
  putLe(header, id);
  putLe(header + 4, kGkiMagic);
  putLe(header + 8, size);
  bool sent = sendBytes(header, sizeof header);
  if (!sent) {
    m_response->setStatusAndText(BRDT_STATUS_ERROR, "Failed to send GKI header");
  } else if (size != 0 && !(sent = sendBytes(payload, size))) {
    m_response->setStatusAndFormattedText(BRDT_STATUS_ERROR, "Failed to send GKI msg payload of %d bytes",
                                          static_cast<int>(size));
  }
  if (!sent) {
    m_response->setStatusAndFormattedText(BRDT_STATUS_ERROR, "Failed to send GKI msg id %d, payload size %d",
                                          static_cast<int>(id), static_cast<int>(size));
    return nullptr;
  }
  // One deadline for the whole reply, however it is cut up.
  m_deadlineUs = nowUs() + static_cast<int64_t>(sl::clock::scaled(kGkiReadTimeoutMs)) * 1000;
  if (!readReply(id)) {
    m_response->setStatusAndText(BRDT_STATUS_ERROR, "Failed to read GKI response");
    closeSocket();
    return nullptr;
  }
  closeSocket();
  return m_payload;
}
