// The client against a daemon on its real socket: what it sends and prints.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "brdtd_testutil.h"
#include "client.h"

using namespace brdt_test;

namespace {
// Runs the client in this process and returns what it printed. The arguments are taken by value
// because argv needs writable strings that live until the call returns.
std::string run(std::vector<std::string> args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>("brdtcli"));
  for (std::string& a : args) argv.push_back(&a[0]);
  char* text = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&text, &size);
  EXPECT_EQ(brdtcliRun(static_cast<int>(argv.size()), argv.data(), out), 0);
  // Closing flushes the stream and settles text and size; the buffer is then ours to free.
  fclose(out);
  std::string s(text, size);
  free(text);
  return s;
}

// Written by the handler and read by the tests. They read it once run has returned, which is after
// the client got its answer or gave up.
Bytes g_lastBody;
// Records its body and answers as the body's first byte asks: 0 no data,
// 1 the bytes 01 02, 2 status 19 with a text, anything else status 2.
class EchoHandler : public CommandHandler {
 public:
  bool validateAndParseBody() override {
    g_lastBody.assign(m_request->current(), m_request->current() + m_request->remaining());
    return true;
  }
  void execute() override {
    uint8_t a = g_lastBody.empty() ? 0 : g_lastBody[0];
    if (a == 1) m_response->writeBytes("\x01\x02", 2);
    if (a == 2) m_response->setStatusAndText(BRDT_STATUS_INVALID_PARAMETER, "Invalid Parameter");
    if (a > 2) m_response->setStatus(BRDT_STATUS_WRONG_ACTION);
  }
};
CommandHandler* makeEcho() { return new EchoHandler; }
}  // namespace

TEST(Client, PrintsEachKindOfAnswer) {
  TestDaemon d;
  // Stands in for the daemon's own handler of this opcode while the test runs; the last test sees
  // that one's answers.
  ScopedHandler h(0x0025, makeEcho);
  // 0027 has no handler here and is answered with status 3. The others choose their answer by the
  // body byte. Codes are printed in hexadecimal, so status 19 shows as 13.
  struct Case {
    std::string arg;
    std::string out;
  } cases[] = {
      {"0027", "\nBRDT Error  : Opcode = 0x0027, Error Code : 03 \n\n"},
      {"002500", "\nBRDT success: Opcode = 0x0025, Status code : 00 \n\n"},
      {"002501", "\nBRDT success: Opcode = 0x0025, Status code : 00 \n\n"
                 "\nData length = 0002, Data received -> 01 02 \n\n"},
      {"002502", "\nBRDT Error : Opcode = 0x0025, Error Code : 13, Error message : Invalid Parameter \n\n"},
      {"002503", "\nBRDT Error  : Opcode = 0x0025, Error Code : 02 \n\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(run({c.arg}), c.out) << c.arg;
}

TEST(Client, SendsTheBodyItParsed) {
  TestDaemon d;
  ScopedHandler h(0x0025, makeEcho);
  struct Case {
    std::string arg;
    std::string body;
  } cases[] = {
      {"0025", ""}, {"00250", "00"}, {"0025ff", "ff"}, {"0025FfA", "ff0a"}, {"00250102030", "01020300"},
  };
  for (const Case& c : cases) {
    // A marker no case sends: without it the empty body of "0025" would look the same as a handler
    // that did not run.
    g_lastBody = {0xEE};
    run({c.arg});
    EXPECT_EQ(hex(g_lastBody), c.body) << c.arg;
  }
  g_lastBody.clear();
  // 2048 digits are exactly the 1024-byte limit; the next test goes one digit further.
  std::string longest = "0025" + std::string(2048, '0');
  run({longest});
  EXPECT_EQ(g_lastBody.size(), 1024u);
}

TEST(Client, RefusesBadArgumentsWithoutSending) {
  TestDaemon d;
  ScopedHandler h(0x0025, makeEcho);
  // Two newlines at the end: one from the text, one from putLine.
  const std::string valid = "\nPlease enter valid parameters !!\n\n";
  EXPECT_EQ(run({}), valid);
  EXPECT_EQ(run({"00"}), "\nPlease enter minimum required parameters !!\n\n");
  // The marker has to survive the loop, which shows that no refused argument reached the handler.
  g_lastBody = {0xEE};
  // Bad digits in the body and in the opcode, a space, and 2049 body digits, which would make 1025
  // bytes.
  for (const std::string& bad : {std::string("0025zz"), std::string("00g5"), std::string("0025 1"),
                                 "0025" + std::string(2049, '1')})
    EXPECT_EQ(run({bad}), valid) << bad;
  EXPECT_EQ(hex(g_lastBody), "ee");
}

TEST(Client, ReportsAMissingServer) {
  // No daemon is started under this root, so connecting fails. This message has no newline at its
  // end.
  TempRoot root;
  EXPECT_EQ(run({"0027"}), "\nCould not connect to server..");
}

TEST(Client, ParsesOpcodeAndPairs) {
  uint16_t op = 0;
  Bytes body;
  // Three digits are the shortest argument brdtcliRun lets through to the parser.
  ASSERT_TRUE(brdtcliParse("001", &op, &body));
  EXPECT_EQ(op, 0x001);
  EXPECT_TRUE(body.empty());
  ASSERT_TRUE(brdtcliParse("abcd12", &op, &body));
  EXPECT_EQ(op, 0xABCD);
  EXPECT_EQ(hex(body), "12");
}

// No ScopedHandler here: the answers come from the handlers the daemon registers itself. They
// cover success with and without data, and errors with and without a text.
TEST(Client, AnswersOfTheDaemonsOwnHandlers) {
  TestDaemon d;
  EXPECT_EQ(run({"002502"}), "\nBRDT success: Opcode = 0x0025, Status code : 00 \n\n");
  EXPECT_EQ(run({"0025"}), "\nBRDT Error  : Opcode = 0x0025, Error Code : 08 \n\n");
  EXPECT_EQ(run({"00061500"}), "\nBRDT success: Opcode = 0x0006, Status code : 00 \n\n"
                               "\nData length = 0004, Data received -> 00 00 00 05 \n\n");
  EXPECT_EQ(run({"0006"}),
            "\nBRDT Error : Opcode = 0x0006, Error Code : 08, Error message : Action Parameter is not given \n\n");
}
