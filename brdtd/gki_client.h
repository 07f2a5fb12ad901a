// The radio daemon's test socket speaks GKI messages: a 12-byte header
// {id, magic or error code, payload size} in the phone's byte order
// (little-endian) and a payload. One GkiClient makes one exchange on one
// connection; every failure is status 3 with its text.
#ifndef BRDTD_GKI_CLIENT_H
#define BRDTD_GKI_CLIENT_H

#include <cstdint>

#include "protocol.h"

const char kGkiSocketPath[] = "/dev/socket/rild_brdt";
const uint32_t kGkiMagic = 0x5A616300;
const uint32_t kGkiReadTimeoutMs = 8000;

class GkiClient {
 public:
  // expectedSize: the reply payload size wanted (-1: any size up to
  // maxPayload); receivedSize, if given, gets the accepted reply's size.
  GkiClient(CommandResponse* response, int32_t expectedSize, uint32_t* receivedSize = nullptr,
            uint32_t maxPayload = 0);
  ~GkiClient();
  GkiClient(const GkiClient&) = delete;
  GkiClient& operator=(const GkiClient&) = delete;

  // Sends the message and returns the accepted reply's payload (the
  // client's, valid until it is destroyed), or null.
  const uint8_t* exchange(uint32_t id, uint32_t size, const void* payload);

 private:
  bool connectSocket();
  void closeSocket();
  bool sendBytes(const void* bytes, uint32_t size);
  // Exactly size bytes within the exchange's deadline.
  bool readBytes(uint8_t* out, uint32_t size);
  bool skipBytes(uint32_t size);
  bool readReply(uint32_t id);

  CommandResponse* m_response;
  int32_t m_expected;
  uint32_t* m_receivedSize;
  uint32_t m_maxPayload;
  int m_socket = -1;
  int64_t m_deadlineUs = 0;
  uint8_t* m_payload = nullptr;
};

#endif
