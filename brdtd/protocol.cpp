/*
 * Moves one command from a socket into memory and one answer back out. readFrom collects the
 * header, lets takeHeader decode it and allocate the body, then fills that body; m_offset marks
 * the next byte to take and m_remaining counts those left. The readers do no checking of their
 * own, so has() must come first. On the way out the writers all go through writeBytes, which gets
 * space from makeRoom and keeps m_used, m_length and m_flag in step, until sendOn serializes and
 * transmits the result.
 */
#include "protocol.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/socket.h>
#include <unistd.h>

#include "brdt/sl_out.h"

namespace {
// Reads until count bytes arrived, the stream ended or failed (a receive
// time-out counts as failure); returns the bytes read.
uint32_t readFully(int socket, uint8_t* into, uint32_t count) {
  uint32_t got = 0;
  while (got < count) {
    ssize_t n = recv(socket, into + got, count - got, 0);
    // A signal that interrupts the wait is no failure; the read is simply tried again with the
    // count unchanged.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<uint32_t>(n);
  }
  return got;
}
}  // namespace

CommandRequest::CommandRequest()
    : m_opcode(BRDT_NO_OPCODE), m_reserved(0), m_length(0), m_body(nullptr), m_offset(0),
      m_remaining(0) {}

CommandRequest::~CommandRequest() { free(m_body); }

CommandRequest::ReadResult CommandRequest::readFrom(int socket) {
  uint8_t h[BRDT_HEADER_SIZE];
  if (readFully(socket, h, sizeof h) != sizeof h) return READ_SHORT;
  ReadResult result = takeHeader(h);
  if (result != READ_OK || m_length == 0) return result;
  m_remaining = readFully(socket, m_body, m_length);
  return m_remaining == m_length ? READ_OK : READ_CUT;
}

CommandRequest::ReadResult CommandRequest::takeHeader(const uint8_t* h) {
  m_opcode = static_cast<uint16_t>((h[0] << 8) | h[1]);
  m_reserved = static_cast<uint16_t>((h[2] << 8) | h[3]);
  m_length = (static_cast<uint32_t>(h[4]) << 24) | (static_cast<uint32_t>(h[5]) << 16) |
             (static_cast<uint32_t>(h[6]) << 8) | h[7];
  // The limit is tested before allocating, so a declared length of up to 4 GB never reaches
  // calloc.
  if (m_length > BRDT_MAX_BODY) return READ_TOO_LONG;
  if (m_length == 0) return READ_OK;
  // Zeroed memory gives the missing tail of a cut body defined contents. m_remaining stays 0 until
  // bytes have really arrived.
  m_body = static_cast<uint8_t*>(calloc(m_length, 1));
  if (!m_body) {
    sl::out::printf("\nInsufficient memory creating command Data");
    return READ_NO_MEMORY;
  }
  return READ_OK;
}

void CommandRequest::assign(uint16_t opcode, const uint8_t* body, uint32_t length) {
  free(m_body);
  m_body = nullptr;
  m_opcode = opcode;
  m_length = length;
  m_offset = 0;
  m_remaining = 0;
  if (length) {
    m_body = static_cast<uint8_t*>(malloc(length));
    // m_length already holds the asked-for length, but m_remaining is still 0, so has(1) is false
    // and no reader touches the null body.
    if (!m_body) return;
    memcpy(m_body, body, length);
    m_remaining = length;
  }
}

uint8_t CommandRequest::readU8() {
  uint8_t v = m_body[m_offset];
  advance(1);
  return v;
}

uint16_t CommandRequest::readU16() {
  uint16_t v = static_cast<uint16_t>((m_body[m_offset] << 8) | m_body[m_offset + 1]);
  advance(2);
  return v;
}

uint32_t CommandRequest::readU32() {
  const uint8_t* b = m_body + m_offset;
  uint32_t v = (static_cast<uint32_t>(b[0]) << 24) | (static_cast<uint32_t>(b[1]) << 16) |
               (static_cast<uint32_t>(b[2]) << 8) | b[3];
  advance(4);
  return v;
}

void CommandRequest::advance(uint32_t n) {
  m_offset += n;
  // Clamped at 0, because an unsigned subtraction would wrap to a huge count and make has() true
  // for bytes that do not exist.
  m_remaining = n > m_remaining ? 0 : m_remaining - n;
}

CommandResponse::CommandResponse(uint16_t opcode)
    : m_status(BRDT_STATUS_SUCCESS), m_reserved1(0), m_length(0), m_flag(0), m_reserved2(0),
      m_opcode(opcode), m_data(nullptr), m_used(0), m_capacity(0) {}

CommandResponse::~CommandResponse() { free(m_data); }

bool CommandResponse::makeRoom(uint32_t n) {
  if (n == 0) return true;
  // The data length field is 16 bits wide: nothing beyond it can be sent.
  if (static_cast<uint64_t>(m_used) + n > 0xFFFF) return false;
  if (m_capacity - m_used >= n) return true;
  uint32_t shortfall = m_used + n - m_capacity;
  // Grows by 50 plus the whole fifties in the shortfall. With 48 of 50 bytes used, 8 more fall 6
  // short and give 100; a first write of exactly 50 also gives 100.
  uint32_t capacity = m_capacity + 50 + (shortfall / 50) * 50;
  uint8_t* grown = static_cast<uint8_t*>(malloc(capacity));
  if (!grown) return false;
  // The old buffer is freed only after its bytes are copied; a failed malloc above leaves the
  // response as it was.
  if (m_data) memcpy(grown, m_data, m_length);
  free(m_data);
  m_data = grown;
  m_capacity = capacity;
  return true;
}

bool CommandResponse::writeBytes(const void* bytes, uint32_t count) {
  if (!bytes) return false;
  if (!makeRoom(count)) return false;
  // A new response has no buffer yet: nothing to copy into for no bytes.
  if (count) memcpy(m_data + m_used, bytes, count);
  m_used += count;
  // Cannot wrap: makeRoom has refused any total above 65,535.
  m_length = static_cast<uint16_t>(m_length + count);
  m_flag = 1;
  return true;
}

bool CommandResponse::writeU8(uint8_t v) { return writeBytes(&v, 1); }

bool CommandResponse::writeU16(uint16_t v) {
  uint8_t b[2] = {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
  return writeBytes(b, 2);
}

bool CommandResponse::writeU32(uint32_t v) {
  uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                  static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
  return writeBytes(b, 4);
}

bool CommandResponse::writeU64(uint64_t v) {
  uint8_t b[8];
  // Shifts run 56, 48, down to 0, so the highest byte goes first whatever the host's order.
  for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(v >> (56 - 8 * i));
  return writeBytes(b, 8);
}

void CommandResponse::setStatusAndText(uint8_t status, const char* text) {
  m_status = status;
  if (!text) return;
  for (const char* p = text; *p; ++p) writeU8(static_cast<uint8_t>(*p));
}

void CommandResponse::setStatusAndFormattedText(uint8_t status, const char* format, ...) {
  char text[128];
  va_list ap;
  va_start(ap, format);
  int n = vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  // After an error the buffer's contents cannot be relied on, so it is emptied and only the status
  // is set.
  if (n < 0) text[0] = '\0';
  setStatusAndText(status, text);
}

uint32_t CommandResponse::serialize(uint8_t* out, uint32_t size) const {
  if (size < wireSize()) return 0;
  out[0] = m_status;
  out[1] = m_reserved1;
  memcpy(out + 2, &m_length, 2);  // host order, as the client reads it
  out[4] = m_flag;
  out[5] = m_reserved2;
  out[6] = static_cast<uint8_t>(m_opcode >> 8);
  out[7] = static_cast<uint8_t>(m_opcode);
  if (m_length) memcpy(out + BRDT_HEADER_SIZE, m_data, m_length);
  return wireSize();
}

void CommandResponse::sendOn(int socket) const {
  uint32_t size = wireSize();
  uint8_t small[256];
  // Up to 248 data bytes plus the header fit on the stack; larger responses need the heap, and the
  // pointer comparison at the end decides whether to free.
  uint8_t* buffer = size <= sizeof small ? small : static_cast<uint8_t*>(malloc(size));
  if (!buffer) return;
  serialize(buffer, size);
  uint32_t sent = 0;
  while (sent < size) {
    // MSG_NOSIGNAL turns a closed connection into an error return instead of a SIGPIPE that would
    // end the process. A partial send continues from the first unsent byte.
    ssize_t n = send(socket, buffer + sent, size - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    sent += static_cast<uint32_t>(n);
  }
  if (buffer != small) free(buffer);
}
