// The phone's event record layout and the fake input device's answers.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <linux/input.h>
#include <memory>

#include "brdt/sl_dev.h"
#include "brdt/sl_input.h"

using sl::input::Event;

// The byte values differ between fields, so a swapped field or wrong offset shows up. The value -2
// also checks that the sign survives the round trip.
TEST(InputRecord, SixteenBytesOfSecondsMicrosecondsTypeCodeValue) {
  Event e;
  e.sec = 0x01020304;
  e.usec = 0x05060708;
  e.type = 0x0A09;
  e.code = 0x0C0B;
  e.value = -2;
  std::vector<uint8_t> b = sl::input::bytesOf(e);
  ASSERT_EQ(b.size(), 16u);
  // The phone and the hosts are little-endian.
  EXPECT_EQ(b, (std::vector<uint8_t>{4, 3, 2, 1, 8, 7, 6, 5, 9, 10, 11, 12, 0xFE, 0xFF, 0xFF, 0xFF}));
  Event back = sl::input::decode(b.data());
  EXPECT_EQ(back.sec, e.sec);
  EXPECT_EQ(back.usec, e.usec);
  EXPECT_EQ(back.type, e.type);
  EXPECT_EQ(back.code, e.code);
  EXPECT_EQ(back.value, e.value);
}

// Goes through sl::dev descriptors instead of calling the device directly, which also covers how
// its negative results become -1 with errno set.
TEST(FakeInputDevice, AnswersNameAndAxesAndIsReadableOnlyWithRecordsQueued) {
  auto dev = std::make_shared<sl::input::FakeInputDevice>(
      "virtual_ts_touch", std::vector<uint16_t>{ABS_MT_POSITION_X, ABS_MT_POSITION_Y});
  sl::dev::ScopedFake f("/dev/input/event7", dev);
  int fd = sl::dev::open("/dev/input/event7", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(fd, 0);

  // Eight bytes are fewer than the 16-character name needs, which forces the truncating path.
  char name[8];
  EXPECT_EQ(sl::dev::ioctl(fd, EVIOCGNAME(sizeof name), name), 8);
  EXPECT_STREQ(name, "virtual");  // cut to the buffer, still terminated
  uint8_t bits[ABS_MAX / 8 + 1] = {};
  EXPECT_GT(sl::dev::ioctl(fd, EVIOCGBIT(EV_ABS, sizeof bits), bits), 0);
  EXPECT_TRUE(bits[ABS_MT_POSITION_X / 8] & (1 << (ABS_MT_POSITION_X % 8)));
  EXPECT_TRUE(bits[ABS_MT_POSITION_Y / 8] & (1 << (ABS_MT_POSITION_Y % 8)));
  // ABS_X is code 0 and not among the device's axes, so its bit must stay clear.
  EXPECT_FALSE(bits[ABS_X / 8] & 1);

  struct pollfd p = {fd, POLLIN, 0};
  // With nothing queued, poll reports no ready descriptor and the read fails instead of waiting.
  EXPECT_EQ(sl::dev::poll(&p, 1, 0), 0);
  uint8_t record[16];
  EXPECT_EQ(sl::dev::read(fd, record, sizeof record), -1);
  EXPECT_EQ(errno, EAGAIN);

  Event e;
  e.type = EV_ABS;
  e.code = ABS_MT_POSITION_X;
  e.value = 321;
  dev->push(e);
  // A chunk of 10 splits the 16-byte record, so one read gets 10 bytes and 6 stay queued.
  dev->setReadChunk(10);
  EXPECT_EQ(sl::dev::poll(&p, 1, 0), 1);
  EXPECT_EQ(sl::dev::read(fd, record, sizeof record), 10);
  EXPECT_EQ(dev->queued(), 6u);
  sl::dev::close(fd);
}
