// Opcode 0x03: SIM card detect, read and write, answered by the radio
// daemon over its GKI test socket.
#include <cstdlib>
#include <cstring>

#include "brdt/sl_out.h"
#include "gki_client.h"
#include "handler.h"

namespace {

// Serves three card actions chosen by the first body byte. createData builds the data object for
// the action, ValidateHandlerData takes the parameters off the request into it, and execute hands
// it to detect, read or write. Each of those makes one GkiClient exchange and turns the first
// reply byte into the answer. execute casts m_data by action, so its switch must stay in step with
// the one in createData.
enum SimAction : uint8_t { kSimRead = 0, kSimWrite = 1, kSimDetect = 2 };

enum GkiId : uint32_t { kGkiRead = 6, kGkiWrite = 7, kGkiDetect = 30 };

// Serves as the default length, the upper limit and the size of the data buffer, so the three
// cannot drift apart.
const uint16_t kMaxRead = 4000;
const uint8_t kDetectFound = 0;
const uint8_t kDetectInvalidReader = 255;
const uint8_t kReadDone = 0;
// Set by read() itself when the byte count is wrong; the other result values come from the reply.
const uint8_t kReadWrongSize = 3;

// Stores the low byte first whatever the host's byte order: 4000 (0x0fa0) becomes a0 0f.
void putLe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

ValidationResult tooShort() { return {BRDT_STATUS_FAILURE, nullptr}; }

class SimDetectData : public HandlerData {
 public:
  using HandlerData::HandlerData;
  bool ValidateHandlerData(ValidationResult* result) override {
    if (!m_request->has(2)) {
      *result = tooShort();
      return false;
    }
    cardId = m_request->readU8();
    // The second byte must be present but its value is dropped: parameters 05 00 give card id 5.
    m_request->readU8();
    return true;
  }
  uint8_t cardId = 0;
};

// Card, file, record, offset and length, as the read and the write share.
class SimFileData : public HandlerData {
 public:
  using HandlerData::HandlerData;
  bool ValidateHandlerData(ValidationResult* result) override {
    // Three single bytes and two 16-bit values make 7, checked once so that the reads below need
    // no checks of their own.
    if (!m_request->has(7)) {
      *result = tooShort();
      return false;
    }
    cardId = m_request->readU8();
    fileId = m_request->readU8();
    record = m_request->readU8();
    offset = m_request->readU16();
    length = m_request->readU16();
    return true;
  }
  // The 8 bytes of the GKI payload that describe the transfer.
  void fillPayload(uint8_t* p) const {
    p[0] = cardId;
    p[1] = fileId;
    // The record is one byte in the request but two in the payload: 07 goes out as 07 00.
    putLe16(p + 2, record);
    putLe16(p + 4, offset);
    putLe16(p + 6, length);
  }
  uint8_t cardId = 0;
  uint8_t fileId = 0;
  uint8_t record = 0;
  uint16_t offset = 0;
  uint16_t length = 0;
  uint8_t result = 3;
};

class SimReadData : public SimFileData {
 public:
  using SimFileData::SimFileData;
  bool ValidateHandlerData(ValidationResult* result) override {
    if (!SimFileData::ValidateHandlerData(result)) return false;
    // Must come before the range check and fillPayload: a request for 0 then sends 4000 and also
    // expects 4000 bytes back.
    if (length == 0) length = kMaxRead;
    // The data lands in a buffer of kMaxRead bytes.
    if (length > kMaxRead) {
      *result = {BRDT_STATUS_INVALID_PARAMETER, nullptr};
      return false;
    }
    return true;
  }
  uint8_t data[kMaxRead];
};

class SimWriteData : public SimFileData {
 public:
  using SimFileData::SimFileData;
  bool ValidateHandlerData(ValidationResult* result) override {
    if (!SimFileData::ValidateHandlerData(result)) return false;
    // Unlike a read, a write has no default length, so 0 is refused. Requiring length bytes here
    // keeps the advance below and the memcpy in write() inside the body.
    if (length == 0 || !m_request->has(length)) {
      *result = tooShort();
      return false;
    }
    bytes = m_request->current();
    m_request->advance(length);
    return true;
  }
  // Points at the request's own bytes and owns nothing, so it must not be used after the request
  // is gone.
  const uint8_t* bytes = nullptr;
};

class SimHandler : public ActionHandler {
 public:
  SimHandler() : ActionHandler("", "Invalid action in BRDT req") {}

  bool validateAndParseBody() override {
    // Looks at the action byte without consuming it, so the base class still finds it. Action 3 is
    // the first one refused here; an empty body falls through to the base class.
    if (m_request->has(1) && m_request->current() && m_request->current()[0] > kSimDetect) {
      m_response->setStatusAndText(BRDT_STATUS_INVALID_PARAMETER, "Invalid action in BRDT req");
      return false;
    }
    return ActionHandler::validateAndParseBody();
  }

 protected:
  bool acceptsAction(uint8_t a) const override { return a <= kSimDetect; }
  // With std::nothrow a failed allocation leaves null in *data, and the method still returns true.
  bool createData(uint8_t action, HandlerData** data, const char** className) override {
    switch (action) {
      case kSimRead:
        *data = new (std::nothrow) SimReadData(m_request);
        *className = "SimReadData";
        break;
      case kSimWrite:
        *data = new (std::nothrow) SimWriteData(m_request);
        *className = "SimWriteData";
        break;
      default:
        *data = new (std::nothrow) SimDetectData(m_request);
        *className = "SimDetectData";
        break;
    }
    return true;
  }
  void execute() override {
    switch (m_action) {
      case kSimRead: read(static_cast<SimReadData*>(m_data)); break;
      case kSimWrite: write(static_cast<SimWriteData*>(m_data)); break;
      default: detect(static_cast<SimDetectData*>(m_data)); break;
    }
  }

 private:
  void detect(SimDetectData* d) {
    GkiClient gki(m_response, 1);
    const uint8_t* reply = gki.exchange(kGkiDetect, 1, &d->cardId);
    // The client was given m_response and has reported the failure there, so nothing is added.
    if (!reply) return;
    uint8_t status = reply[0];
    if (status == kDetectFound) {
      sl::out::printf(" SCIM detect FOUND SIM card, rsp_payload.status = %d ", status);
      m_response->writeU8(1);
    } else if (status == kDetectInvalidReader) {
      sl::out::printf(" SCIM detect INVALID READER card ID, response = %d  ", status);
      m_response->setStatusAndFormattedText(BRDT_STATUS_DRIVER_ERROR,
                                            "smart card detect status failure, err: %d, detect_status: %d",
                                            0, status);
    } else {
      // Every status other than 0 and 255 counts as no card: a reply of 7 is a successful answer
      // of 0.
      sl::out::printf(" SCIM detect NO SIM card, response = %d  ", status);
      m_response->writeU8(0);
    }
  }

  void read(SimReadData* d) {
    sl::out::printf("SIM card read req, card id = 0x%x, file id = 0x%x, record num = 0x%x", d->cardId,
                    d->fileId, d->record);
    sl::out::printf("Record offset = 0x%x, data length = 0x%x", d->offset, d->length);
    uint8_t payload[8];
    d->fillPayload(payload);
    uint32_t size = 0;
    // A read reply has no fixed size, so -1 replaces the expected size, the real one comes back in
    // size, and the limit is 4001: the status byte plus 4000 data bytes.
    GkiClient gki(m_response, -1, &size, kMaxRead + 1u);
    const uint8_t* reply = gki.exchange(kGkiRead, sizeof payload, payload);
    if (!reply) return;
    d->result = reply[0];
    if (d->result == kReadDone) {
      // The status byte is not data: a payload of 4001 bytes carries 4000.
      uint32_t got = size - 1;
      sl::out::printf("GKI SIM card read length = %d", static_cast<int>(got));
      // Equality also bounds the copy below, since validation kept length within the buffer.
      if (got != d->length) {
        m_response->setStatusAndFormattedText(BRDT_STATUS_SIZE_MISMATCH,
                                              "GKI response incorrect size, received %d bytes, expected %d",
                                              static_cast<int>(got), d->length);
        d->result = kReadWrongSize;
      } else {
        std::memcpy(d->data, reply + 1, got);
      }
    }
    // Written on a mismatch too, so that answer holds the error text followed by the byte 3.
    m_response->writeU8(d->result);
  }

  void write(SimWriteData* d) {
    // Cannot overflow: length is 16 bits wide, so the sum is at most 65543.
    uint32_t size = 8u + d->length;
    uint8_t* payload = static_cast<uint8_t*>(malloc(size));
    if (!payload) {
      m_response->setStatusAndFormattedText(BRDT_STATUS_FILE_NOT_PRESENT,
                                            "Failed to allocated payload of %d bytes", static_cast<int>(size));
      return;
    }
    d->fillPayload(payload);
    std::memcpy(payload + 8, d->bytes, d->length);
    GkiClient gki(m_response, 1);
    const uint8_t* reply = gki.exchange(kGkiWrite, size, payload);
    // Freed before the null check so that both outcomes release it.
    free(payload);
    if (!reply) return;
    sl::out::printf("GKI SCIM write status = %d", reply[0]);
    m_response->writeU8(reply[0]);
  }
};

}  // namespace

BRDT_REGISTER_HANDLER(0x03, SimHandler);
