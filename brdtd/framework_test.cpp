// Handlers through the daemon's real socket: the factory's table, the
// common validation and the server's answers to odd requests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include "brdt/sl_out.h"
#include "brdtd_testutil.h"
#include "handler.h"

using namespace brdt_test;

namespace {
// Follows the common pattern: actions 0..2, action 1 takes a u16 that must
// be below 100, action 2 answers two bytes.
class LimitData : public HandlerData {
 public:
  using HandlerData::HandlerData;
  // Gives the two kinds of refusal that the socket tests tell apart: a missing value sets a status
  // alone, a value of 100 or more sets a status and a text.
  bool ValidateHandlerData(ValidationResult* result) override {
    if (!m_request->has(2)) {
      result->status = BRDT_STATUS_FAILURE;
      return false;
    }
    value = m_request->readU16();
    if (value >= 100) {
      result->status = BRDT_STATUS_INVALID_PARAMETER;
      result->text = "Invalid Parameter";
      return false;
    }
    return true;
  }
  uint16_t value = 0;
};

// Counts constructions of CountedData across the whole process, so a test that checks it must set
// it to zero first.
int g_dataObjects = 0;
class CountedData : public LimitData {
 public:
  explicit CountedData(CommandRequest* r) : LimitData(r) { ++g_dataObjects; }
};

class PatternHandler : public ActionHandler {
 public:
  PatternHandler() : ActionHandler("Action Parameter is not given", "Wrong Action Parameter is given") {}
  bool acceptsAction(uint8_t a) const override { return a <= 2; }
  bool createData(uint8_t a, HandlerData** data, const char** name) override {
    if (a != 1) return false;
    *data = new CountedData(m_request);
    *name = "LimitData";
    return true;
  }
  void execute() override {
    // The cast relies on createData having made a CountedData for this action, and on validation
    // having filled in the value.
    if (m_action == 1) m_response->writeU16(static_cast<LimitData*>(m_data)->value);
    if (m_action == 2) m_response->writeBytes("\x01\x02", 2);
  }
};
CommandHandler* makePattern() { return new PatternHandler; }
}  // namespace

TEST(Factory, TableHasHandlersOnlyWhereAssigned) {
  for (int op = 0; op <= 0x30; ++op) {
    // The opcodes that must have no handler; the others up to 0x26 must have one. A new command
    // inside a gap needs this expression changed as well.
    bool gap = op == 0 || (op >= 0x0A && op <= 0x0F) || op == 0x16 || op == 0x23 ||
               (op >= 0x19 && op <= 0x1F) || op > 0x26;
    EXPECT_EQ(HandlerFactory::isAssigned(static_cast<uint16_t>(op)), !gap) << std::hex << op;
  }
  EXPECT_FALSE(HandlerFactory::isAssigned(0xFFFF));
  // An unassigned opcode cannot be claimed by registering a handler for it; add refuses.
  EXPECT_FALSE(HandlerFactory::instance().add(0x16, makePattern));
  EXPECT_EQ(HandlerFactory::instance().create(0xFFFF), nullptr);
  EXPECT_EQ(HandlerFactory::instance().create(0x0A), nullptr);
}

// A request header is eight bytes, with the opcode in the first two and the body length in the
// last four. The reply repeats the opcode in its last two header bytes, or ffff when the request
// was too short to be a header. A body sent to an unknown opcode does not change the answer.
TEST(Server, UnknownAndTruncatedRequestsGetStatusThree) {
  TestDaemon d;
  struct Case {
    Bytes sent;
    std::string reply;
  } cases[] = {
      {unhex("0016000000000000"), "0300000000000016"},
      {unhex("0027000000000000"), "0300000000000027"},
      {unhex("0027000000000003aabbcc"), "0300000000000027"},
      {Bytes(), "030000000000ffff"},
      {unhex("001300"), "030000000000ffff"},
  };
  for (const Case& c : cases) EXPECT_EQ(hex(d.sendRaw(c.sent).raw), c.reply) << hex(c.sent);
}

TEST(Server, CommonValidationAnswersThroughTheSocket) {
  TestDaemon d;
  ScopedHandler h(0x0004, makePattern);
  g_dataObjects = 0;
  auto text = [](const char* t) { return hex(Bytes(t, t + strlen(t))); };
  // In the replies the first byte is the status and the third the data length: 1d is 29, the
  // length of the first text. The parameter cases sit on both sides of the limit, 0x64 being 100
  // and refused, 0x63 being 99 and echoed.
  struct Case {
    std::string body;
    std::string reply;
  } cases[] = {
      {"", "08001d0001000004" + text("Action Parameter is not given")},
      {"03", "02001f0001000004" + text("Wrong Action Parameter is given")},
      {"ff", "02001f0001000004" + text("Wrong Action Parameter is given")},
      {"01", "0100000000000004"},
      {"010064", "1300110001000004" + text("Invalid Parameter")},
      {"010063", "0000020001000004" "0063"},
      {"00", "0000000000000004"},
      {"02", "0000020001000004" "0102"},
  };
  for (const Case& c : cases) EXPECT_EQ(hex(d.send(0x0004, unhex(c.body)).raw), c.reply) << c.body;
  // The bodies "01", "010064" and "010063" each make one, even where validation then fails. A
  // refused action byte makes none, nor do actions 0 and 2.
  EXPECT_EQ(g_dataObjects, 3);  // only action 1 makes one
}

TEST(Server, OverlongLengthIsRefusedBeforeAnyBodyIsRead) {
  TestDaemon d;
  ScopedHandler h(0x0004, makePattern);
  const std::string refused = reply(0x0004, 1, "Invalid Request Length");
  EXPECT_EQ(hex(d.sendRaw(unhex("00040000ffffffff02")).raw), refused);
  // Declares 0x00010008, or 65544, bytes and sends none, so the refusal must come from the header
  // alone.
  EXPECT_EQ(hex(d.sendRaw(unhex("0004000000010008")).raw), refused);
  // The largest legal length is read whole and reaches the handler.
  Bytes largest(BRDT_MAX_BODY, 0xEE);
  // Selects action 2, which ignores the 0xEE bytes after it.
  largest[0] = 2;
  EXPECT_EQ(hex(d.send(0x0004, largest).raw), "0000020001000004" "0102");
}

// A body that stops before its declared length, by the client's close or
// the request's deadline, runs no handler: its missing bytes would be read
// as parameters.
TEST(Server, BodyCutShortIsAnInvalidLengthAndReachesNoHandler) {
  ServerLimits limits;
  // Short, so that the last case, where the client stays connected, ends soon.
  limits.receiveTimeoutMs = 200;
  TestDaemon d(limits);
  ScopedHandler h(0x0004, makePattern);
  const std::string refused4 = reply(0x0004, 1, "Invalid Request Length");
  struct Case {
    std::string sent;
    std::string reply;
  } cases[] = {
      {"00040000000000030100", refused4},  // the u16 cut after one byte
      {"000400000000000301", refused4},    // action only
      {"0004000000000001", refused4},      // a key request with no byte at all
      {"00270000000000050102", reply(0x0027, 1, "Invalid Request Length")},  // no handler either
  };
  // Another test in the same process may have left a count behind.
  g_dataObjects = 0;
  for (const Case& c : cases) EXPECT_EQ(hex(d.sendRaw(unhex(c.sent)).raw), c.reply) << c.sent;
  // The same when the client keeps its side open and the deadline ends it.
  int s = d.connect();
  ASSERT_GE(s, 0);
  // Declares three body bytes and sends two: action 1 and half of its u16.
  Bytes cut = unhex("00040000000000030100");
  ASSERT_EQ(::send(s, cut.data(), cut.size(), MSG_NOSIGNAL), static_cast<ssize_t>(cut.size()));
  EXPECT_EQ(hex(readReply(s).raw), refused4);
  ::close(s);
  // Two of the cut bodies name action 1, so a handler that had been run on them would have made a
  // data object.
  EXPECT_EQ(g_dataObjects, 0);
}

TEST(Server, ProgressTextsOfARequest) {
  TestDaemon d;
  ScopedHandler h(0x0004, makePattern);
  sl::out::clearRecorded();
  sl::out::startRecording();
  // The first request is answered by the pattern handler, the second goes to an opcode without
  // one, so both progress texts must appear in the recording.
  d.send(0x0004, unhex("02"));
  d.send(0x0027, Bytes());
  sl::out::stopRecording();
  std::string out = sl::out::recorded();
  EXPECT_NE(out.find("\nSent response to client"), std::string::npos) << out;
  EXPECT_NE(out.find("\nCommand handler not found for the given request..."), std::string::npos);
}

TEST(Helpers, FullPathKeepsAbsoluteNamesAndPlacesOthersInTheDefaultFolder) {
  struct Case {
    std::string name;
    std::string path;
  } cases[] = {
      {"/persist/imei", "/persist/imei"},
      {"pic.jpg", "/data/local/brdt/pic.jpg"},
      {"", "/data/local/brdt/"},
  };
  sl::out::clearRecorded();
  sl::out::startRecording();
  for (const Case& c : cases) {
    // The name is passed as bytes with a length, and the result is a heap string that the caller
    // frees.
    char* p = fullPathFromName(reinterpret_cast<const uint8_t*>(c.name.data()),
                               static_cast<uint32_t>(c.name.size()));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(p), c.path);
    free(p);
  }
  sl::out::stopRecording();
  // The printed size is 18 because it counts the terminating zero after the 17 characters of the
  // folder.
  EXPECT_NE(sl::out::recorded().find("\nSize of defaultPathAscii:=18\nName of defaultPathAscii:=/data/local/brdt/"),
            std::string::npos);
  EXPECT_EQ(fullPathFromName(nullptr, 3), nullptr);
}

TEST(Helpers, AllocationFailureIsReportedInTheResponse) {
  CommandResponse r(0x13);
  void* ok = allocOrReport(16, &r);
  EXPECT_NE(ok, nullptr);
  free(ok);
  EXPECT_EQ(r.status(), 0);
  // The largest size_t cannot be allocated, which forces the failure path without using up memory.
  EXPECT_EQ(allocOrReport(static_cast<size_t>(-1), &r), nullptr);
  EXPECT_EQ(r.status(), BRDT_STATUS_NO_MEMORY);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data()), r.dataLength()),
            "Memory allocation failed");
}
