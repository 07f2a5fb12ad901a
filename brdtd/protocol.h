// The test command protocol: one request in, one response out, per
// connection. Multi-byte body values are big-endian; the response's data
// length travels in host order beside a big-endian opcode.
#ifndef BRDTD_PROTOCOL_H
#define BRDTD_PROTOCOL_H

#include <cstddef>
#include <cstdint>

enum BRDT_STATUS_T : uint8_t {
  BRDT_STATUS_SUCCESS = 0,
  BRDT_STATUS_FAILURE = 1,
  BRDT_STATUS_WRONG_ACTION = 2,
  BRDT_STATUS_ERROR = 3,
  BRDT_STATUS_FILE_NOT_PRESENT = 4,
  BRDT_STATUS_INVALID_RESOLUTION = 5,
  BRDT_STATUS_NO_ACTION = 8,
  BRDT_STATUS_NO_MEMORY = 17,
  BRDT_STATUS_DRIVER_ERROR = 18,
  BRDT_STATUS_INVALID_PARAMETER = 19,
  BRDT_STATUS_SIZE_MISMATCH = 160,
};

const uint16_t BRDT_NO_OPCODE = 0xFFFF;
const size_t BRDT_HEADER_SIZE = 8;
// The largest legal body: an I2C write-then-read, or a SIM write of 65,535
// data bytes, with their parameters. Longer requests are refused unread.
const uint32_t BRDT_MAX_BODY = 65543;

class CommandRequest {
 public:
  CommandRequest();
  ~CommandRequest();
  CommandRequest(const CommandRequest&) = delete;
  CommandRequest& operator=(const CommandRequest&) = delete;

  // Outcome of reading a request from a connection.
  enum ReadResult {
    READ_OK,         // header and body arrived (remaining = body bytes read)
    READ_SHORT,      // the header did not arrive whole: opcode stays 0xFFFF
    READ_CUT,        // the body stopped short of its declared length
    READ_TOO_LONG,   // the declared length is above BRDT_MAX_BODY; no body read
    READ_NO_MEMORY,  // the body could not be allocated; it counts as empty
  };
  // Reads one request. A body cut short keeps only the bytes that arrived
  // (remaining counts them, the rest is zero) and is READ_CUT.
  ReadResult readFrom(int socket);
  // The same in steps, for a reader that waits on many connections: the
  // 8 header bytes, then the body's bytes as they arrive. READ_OK from
  // takeHeader means a body of length() bytes is to come into body().
  ReadResult takeHeader(const uint8_t* header);
  uint8_t* body() { return m_body; }
  void bodyArrived(uint32_t count) { m_remaining = count; }
  // Builds a request in memory (tests, the client).
  void assign(uint16_t opcode, const uint8_t* body, uint32_t length);

  uint16_t opcode() const { return m_opcode; }
  uint32_t length() const { return m_length; }

  bool has(uint32_t n) const { return m_remaining >= n; }
  uint8_t readU8();
  uint16_t readU16();
  uint32_t readU32();
  uint32_t remaining() const { return m_remaining; }
  const uint8_t* current() const { return m_body ? m_body + m_offset : nullptr; }
  // Skips n bytes taken through current().
  void advance(uint32_t n);

 private:
  uint16_t m_opcode;
  uint16_t m_reserved;
  uint32_t m_length;
  uint8_t* m_body;
  uint32_t m_offset;
  uint32_t m_remaining;
};

class CommandResponse {
 public:
  explicit CommandResponse(uint16_t opcode);
  ~CommandResponse();
  CommandResponse(const CommandResponse&) = delete;
  CommandResponse& operator=(const CommandResponse&) = delete;

  uint8_t status() const { return m_status; }
  void setStatus(uint8_t status) { m_status = status; }
  void setDataPresent() { m_flag = 1; }
  uint8_t dataPresent() const { return m_flag; }
  uint16_t opcode() const { return m_opcode; }
  uint16_t dataLength() const { return m_length; }
  const uint8_t* data() const { return m_data; }
  uint32_t capacity() const { return m_capacity; }

  bool writeU8(uint8_t v);
  bool writeU16(uint16_t v);
  bool writeU32(uint32_t v);
  bool writeU64(uint64_t v);
  bool writeBytes(const void* bytes, uint32_t count);

  // Sets the status, then appends the text without its NUL (null: status only).
  void setStatusAndText(uint8_t status, const char* text);
  // The same with a printf text, cut to 127 characters.
  void setStatusAndFormattedText(uint8_t status, const char* format, ...)
      __attribute__((format(printf, 3, 4)));

  // The 8 header bytes followed by the data, as sent.
  uint32_t serialize(uint8_t* out, uint32_t size) const;
  uint32_t wireSize() const { return BRDT_HEADER_SIZE + m_length; }
  // Sends the response in one write; a client that went away is ignored.
  void sendOn(int socket) const;

 private:
  bool makeRoom(uint32_t n);

  // The first eight bytes mirror the wire header.
  uint8_t m_status;
  uint8_t m_reserved1;
  uint16_t m_length;
  uint8_t m_flag;
  uint8_t m_reserved2;
  uint16_t m_opcode;
  uint8_t* m_data;
  uint32_t m_used;
  uint32_t m_capacity;
};

#endif
