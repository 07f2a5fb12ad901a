// The key test through the daemon's socket, with FIFOs as event0-3.
#include <gtest/gtest.h>

#include <dirent.h>
#include <memory>
#include <unistd.h>
#include <string>

#include "brdt/sl_input.h"
#include "brdt/sl_out.h"
#include "brdtd_testutil.h"
#include "key_driver.h"

using namespace brdt_test;
using sl::input::Event;
using sl::input::EventFifo;

namespace {

Event key(int32_t sec, int32_t usec, uint16_t code, int32_t value, uint16_t type = 1) {
  Event e;
  e.sec = sec;
  e.usec = usec;
  e.type = type;
  e.code = code;
  e.value = value;
  return e;
}

class KeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KeyDriver::reset();
    for (int i = 0; i < KeyDriver::DEVICE_COUNT; ++i) makeDevice(i);
  }
  void TearDown() override {
    KeyDriver::reset();
    sl::out::stopRecording();
  }
  void makeDevice(int i) {
    devices[i].reset(new EventFifo(d.tree().path(("/dev/input/event" + std::to_string(i)).c_str())));
    ASSERT_TRUE(devices[i]->ok());
  }
  // Descriptors of this process open on the file.
  int opensOf(const char* device) const {
    std::string want = d.tree().path(device);
    int n = 0;
    DIR* dir = opendir("/proc/self/fd");
    while (struct dirent* e = dir ? readdir(dir) : nullptr) {
      char link[4096];
      std::string fd = std::string("/proc/self/fd/") + e->d_name;
      ssize_t len = readlink(fd.c_str(), link, sizeof link - 1);
      if (len > 0 && std::string(link, len) == want) ++n;
    }
    if (dir) closedir(dir);
    return n;
  }
  std::string ask() { return hex(d.send(0x0004, unhex("00")).raw); }

  TestDaemon d;
  std::unique_ptr<EventFifo> devices[KeyDriver::DEVICE_COUNT];
};

const std::string kAnswer = "0000020001000004";
}  // namespace

TEST_F(KeyTest, NoEventAnswersFFFF) {
  EXPECT_EQ(ask(), kAnswer + "ffff");
  // Events without a code (synchronisation reports) do not count.
  devices[0]->push(key(100, 0, 0, 0, 0));
  EXPECT_EQ(ask(), kAnswer + "ffff");
}

TEST_F(KeyTest, TheNewestEventWithACodeAnswers) {
  sl::out::startRecording();
  devices[1]->push(key(100, 5, 0x72, 1));
  devices[2]->push(key(100, 9, 0x73, 1));
  devices[0]->push(key(100, 7, 0x71, 0));
  EXPECT_EQ(ask(), kAnswer + "7300");
  // Devices are read in slot order: event0's event comes first.
  EXPECT_NE(sl::out::recorded().find("\nret: -1---lhs->time.tv_sec:100----rhs->time.tv_sec:100"
                                     "---lhs->time.tv_usec:5--rhs->time.tv_usec:7\n"),
            std::string::npos);
  EXPECT_NE(sl::out::recorded().find("\nret: 1---lhs->time.tv_sec:100----rhs->time.tv_sec:100"
                                     "---lhs->time.tv_usec:9--rhs->time.tv_usec:7\n"),
            std::string::npos);
  EXPECT_NE(sl::out::recorded().find("\n**************updating KeyDriver::updateLastEvent**********"),
            std::string::npos);

  // Each row: an event pushed on a device, and the answer after it.
  struct {
    int device;
    Event event;
    std::string answer;
  } steps[] = {
      {3, key(99, 999999, 0x74, 1), "7300"},   // older: ignored
      {0, key(100, 9, 0x75, 1), "7300"},       // same time: not later
      {1, key(200, 0, 0, 0, 0), "7300"},       // later, but no code
      {2, key(100, 10, 0x73, 0), "7301"},      // released
      {3, key(101, 0, 0x1AB, 1), "ab00"},      // the code's low byte
      {0, key(102, 0, 0x1AB, 2), "ab01"},      // auto-repeat is not "pressed"
  };
  for (const auto& s : steps) {
    devices[s.device]->push(s.event);
    EXPECT_EQ(ask(), kAnswer + s.answer) << s.event.sec << "." << s.event.usec;
  }
}

TEST_F(KeyTest, ADeviceThatCannotBeOpenedClosesTheOthersAndIsRetried) {
  devices[2].reset();
  devices[3]->push(key(50, 0, 0x66, 1));
  sl::out::startRecording();
  EXPECT_EQ(ask(), kAnswer + "ffff");
  EXPECT_NE(sl::out::recorded().find("failed to get event handlers"), std::string::npos);
  // Only the test's own ends of event0 and event1 are open.
  EXPECT_EQ(opensOf("/dev/input/event0"), 1);
  EXPECT_EQ(opensOf("/dev/input/event1"), 1);

  makeDevice(2);
  EXPECT_EQ(ask(), kAnswer + "6600");
}

TEST_F(KeyTest, KeyCodeFFFFIsInvalid) {
  devices[0]->push(key(10, 0, 0xFFFF, 1));
  EXPECT_EQ(ask(), reply(0x04, 18, "Invalid key code"));
}

TEST_F(KeyTest, ActionValidation) {
  struct {
    const char* body;
    std::string raw;
  } cases[] = {
      {"", reply(0x04, 8, "Action Parameter is not given")},
      {"01", reply(0x04, 2, "Wrong Action Parameter is given")},
      {"ff", reply(0x04, 2, "Wrong Action Parameter is given")},
  };
  for (const auto& c : cases) EXPECT_EQ(hex(d.send(0x0004, unhex(c.body)).raw), c.raw) << c.body;
}
