// The SIM opcode through the daemon's socket, against a fake radio daemon
// listening on its real test socket under $ROOT.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "brdt/fake_rild.h"
#include "brdt/sl_clock.h"
#include "brdt/sl_out.h"
#include "brdtd_testutil.h"

using namespace brdt_test;
using brdt::FakeRadioDaemon;

namespace {

// Queues replies on a fake radio daemon, sends request bodies through a test daemon, and compares
// the raw answer or its status and text. Replies must be queued before send(), because the
// handler's exchange takes place during that call. Several tests then look at what the fake
// received, or count its connections, to check the outgoing side. Output is recorded for the whole
// of each test, so log lines can be checked as well.
class SimTest : public testing::Test {
 protected:
  void SetUp() override {
    sl::out::startRecording();
    rild = std::make_unique<FakeRadioDaemon>(daemon.tree().path("/dev/socket/rild_brdt"));
  }
  void TearDown() override {
    rild.reset();
    sl::out::stopRecording();
    // Restores the normal clock for the next test, even if this one stopped before its own reset.
    sl::clock::setScale(1);
  }
  Reply send(const std::string& body) { return daemon.send(0x03, unhex(body)); }
  // Polls up to 5000 times with a 1 ms sleep between. It also returns when that runs out, without
  // failing the test.
  void waitIdle() {
    for (int i = 0; i < 5000 && daemon.server().activeConnections() != 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  Reply send(const Bytes& body) { return daemon.send(0x03, body); }
  // Puts the error last so that it can default to 0; FakeRadioDaemon::reply takes it before the
  // payload.
  static Bytes reply(uint32_t id, const std::string& payload, uint32_t error = 0) {
    return FakeRadioDaemon::reply(id, error, unhex(payload));
  }

  // Declared before rild, so it is built first and destroyed last; SetUp needs its tree for the
  // socket path.
  TestDaemon daemon;
  std::unique_ptr<FakeRadioDaemon> rild;
};

TEST_F(SimTest, DetectSendsTheCardIdAndMapsTheReply) {
  // Answers are hex of the whole reply. The first byte is the status, and the byte after the eight
  // leading ones is the handler's result.
  struct Case {
    const char* reply;
    const char* answer;
  } cases[] = {
      {"07", "0000010001000003" "00"},
      {"00", "0000010001000003" "01"},
      {"01", "0000010001000003" "00"},
  };
  for (const Case& c : cases) {
    rild->queueReply(reply(30, c.reply));
    EXPECT_EQ(c.answer, hex(send("020500").raw)) << c.reply;
  }
  // 255 is the one detect status that becomes an error, so it is checked by status and text
  // instead of in the table.
  rild->queueReply(reply(30, "ff"));
  Reply r = send("020500");
  EXPECT_EQ(18, r.status);
  EXPECT_EQ("smart card detect status failure, err: 0, detect_status: 255", r.text());

  auto got = rild->received();
  ASSERT_EQ(4u, got.size());
  for (const auto& m : got) {
    EXPECT_EQ(30u, m.id);
    EXPECT_EQ(0x5A616300u, m.magic);
    EXPECT_EQ(1u, m.size);
    EXPECT_EQ("05", hex(m.payload));
  }
  // One connection carries each exchange.
  EXPECT_EQ(4, rild->connections());
  EXPECT_NE(std::string::npos, sl::out::recorded().find(" SCIM detect NO SIM card, response = 7  "));
}

TEST_F(SimTest, ReadAndWritePayloads) {
  // Read: length 0 asks for the largest read; the reply carries the data.
  rild->queueReply(reply(6, "00" + std::string(8000, 'a')));
  EXPECT_EQ("0000010001000003" "00", hex(send("00016f0701020000").raw));
  // A short read is answered 160 with result 3.
  rild->queueReply(reply(6, "00aabb"));
  Reply r = send("00016f0701020003");
  EXPECT_EQ(160, r.status);
  // The trailing \x03 is the result byte, which read() writes after the error text.
  EXPECT_EQ("GKI response incorrect size, received 2 bytes, expected 3\x03", r.text());
  // A failed read's result byte is passed on.
  rild->queueReply(reply(6, "09"));
  EXPECT_EQ("0000010001000003" "09", hex(send("00016f0701020010").raw));

  // Write of three bytes: 8 + 3 bytes of payload.
  rild->queueReply(reply(7, "00"));
  EXPECT_EQ("0000010001000003" "00", hex(send("01026f0803040003aabbcc").raw));
  rild->queueReply(reply(7, "04"));
  EXPECT_EQ("0000010001000003" "04", hex(send("01026f0803040003aabbcc").raw));

  auto got = rild->received();
  // Three reads and two writes; the indexing below needs all five, so a wrong count stops the
  // test.
  ASSERT_EQ(5u, got.size());
  EXPECT_EQ(6u, got[0].id);
  EXPECT_EQ(8u, got[0].size);
  // The offset changes byte order on the way: 01 02 in the request, 02 01 in the payload.
  EXPECT_EQ("016f0700" "0201" "a00f", hex(got[0].payload));  // 4000 = 0x0fa0
  EXPECT_EQ("016f0700" "0201" "0300", hex(got[1].payload));
  EXPECT_EQ(7u, got[3].id);
  EXPECT_EQ(0x5A616300u, got[3].magic);
  EXPECT_EQ(11u, got[3].size);
  EXPECT_EQ("026f0800" "0403" "0300" "aabbcc", hex(got[3].payload));
}

TEST_F(SimTest, RequestsRefusedBeforeAnyExchange) {
  struct Case {
    const char* body;
    const char* answer;
  } cases[] = {
      {"", "0800000000000003"},
      {"02", "0100000000000003"},
      {"0205", "0100000000000003"},
      {"00016f07010200", "0100000000000003"},
      {"00016f070102" "0fa1", "1300000000000003"},  // beyond the 4,000-byte buffer
      {"00016f070102" "ffff", "1300000000000003"},
      {"01026f0803040000", "0100000000000003"},     // length 0
      {"01026f0803040003aabb", "0100000000000003"},  // fewer data bytes than the length
  };
  for (const Case& c : cases) EXPECT_EQ(c.answer, hex(send(c.body).raw)) << c.body;
  Reply r = send("03");
  EXPECT_EQ(19, r.status);
  EXPECT_EQ("Invalid action in BRDT req", r.text());
  // No connection at all shows that each refusal came before the radio daemon was contacted.
  EXPECT_EQ(0, rild->connections());
}

TEST_F(SimTest, DiscardedRepliesAndSplitReplies) {
  // A reply to another message and one of the wrong size are dropped; the
  // good one after them is answered cleanly.
  Bytes bytes = reply(6, "0102");
  Bytes wrongSize = reply(30, "0000");
  Bytes good = reply(30, "00");
  bytes.insert(bytes.end(), wrongSize.begin(), wrongSize.end());
  bytes.insert(bytes.end(), good.begin(), good.end());
  rild->queueReply(bytes);
  EXPECT_EQ("0000010001000003" "01", hex(send("020000").raw));
  const std::string out = sl::out::recorded();
  EXPECT_NE(std::string::npos, out.find("Expected GKI id 30, received 6. Delete message"));
  EXPECT_NE(std::string::npos, out.find("Expected GKI msg payload size 1, received 2. Delete message"));

  // The reply in pieces: header cut in two, payload apart.
  Bytes r = reply(6, "00aabbcc");
  // The 12 header bytes arrive as 5 and 7, then the 4 payload bytes. The client must keep reading
  // until each part is complete.
  rild->queue({{Bytes(r.begin(), r.begin() + 5), Bytes(r.begin() + 5, r.begin() + 12),
                Bytes(r.begin() + 12, r.end())},
               20});
  EXPECT_EQ("0000010001000003" "00", hex(send("00016f0701020003").raw));
}

// The expected texts are joined without separators because each level adds its own message to the
// one before.
TEST_F(SimTest, TransportFailuresAreStatus3WithTheirTexts) {
  struct Case {
    FakeRadioDaemon::Exchange exchange;
    const char* text;
  } cases[] = {
      {{}, "Connection broken!Failed to read GKI response headerFailed to read GKI response"},
      {{{FakeRadioDaemon::header(30, 0, 0)}},
       "This API can not be used for 0 sized payloadsFailed to read GKI response"},
      {{{reply(30, "00", 5)}}, "GKI message header error, error code = 5Failed to read GKI response"},
      {{{Bytes{0x1e, 0, 0}}},
       "Length mismatch between expected and received message sizes. Expected = 12, Recv'd = 3"
       "Failed to read GKI response headerFailed to read GKI response"},
      {{{FakeRadioDaemon::header(30, 0, 1)}},
       "Connection broken!Failed to read GKI response payload of size 1 bytesFailed to read GKI response"},
      // A peer announcing more than the reply may hold is not believed.
      {{{FakeRadioDaemon::header(6, 0, 0x7FFFFFF0)}, 0, 100},
       "Failed to allocate 2147483632 bytes for GKI message payloadFailed to read GKI response"},
  };
  int i = 0;
  for (const Case& c : cases) {
    rild->queue(c.exchange);
    // Case 5 has to be a read: its header carries id 6, and only a read leaves the reply size
    // open. A detect would expect id 30 and one byte.
    Reply r = send(i == 5 ? "00016f0701020003" : "020000");
    EXPECT_EQ(3, r.status) << i;
    EXPECT_EQ(c.text, r.text()) << i;
    ++i;
  }
}

TEST_F(SimTest, SilentPeerTimesOutAndMissingPeerFailsPromptly) {
  // Eight seconds, scaled down.
  sl::clock::setScale(0.02);
  rild->queue({{}, 0, 2000});
  auto start = std::chrono::steady_clock::now();
  Reply r = send("020000");
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(3, r.status);
  EXPECT_EQ("Read GKI response timeout occurred!Failed to read GKI response headerFailed to read GKI response",
            r.text());
  EXPECT_LT(ms, 1500);
  sl::clock::setScale(1);

  // With the fake gone nothing accepts the connection, so the failure must come from connecting
  // and not from the timeout.
  rild.reset();
  start = std::chrono::steady_clock::now();
  r = send("020000");
  ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(3, r.status);
  EXPECT_EQ("Failed to connect to client, ret = -1", r.text());
  EXPECT_LT(ms, 1000);
  waitIdle();
  // Counted only once the server is idle, so that connections still closing do not blur the
  // comparison. Twenty failed connects must then leave the number of descriptors unchanged.
  int before = openDescriptors();
  for (int k = 0; k < 20; ++k) send("020000");
  waitIdle();
  EXPECT_EQ(before, openDescriptors());
}

}  // namespace
