// The request and response objects, byte by byte.
#include <gtest/gtest.h>

#include <string>

#include "brdtd_testutil.h"
#include "protocol.h"

using brdt_test::Bytes;
using brdt_test::hex;

namespace {
// The complete message as a client would receive it, header included, for comparison as hex.
Bytes wire(const CommandResponse& r) {
  Bytes b(r.wireSize());
  r.serialize(b.data(), static_cast<uint32_t>(b.size()));
  return b;
}
}  // namespace

TEST(Response, HeaderCarriesHostOrderLengthBesideBigEndianOpcode) {
  CommandResponse r(0x0013);
  EXPECT_EQ(hex(wire(r)), "0000000000000013");
  ASSERT_TRUE(r.writeU16(0xABCD));
  // Little-endian host: length 02 00, then flag 01, then 00 13.
  uint16_t probe = 1;
  if (*reinterpret_cast<uint8_t*>(&probe) == 1) {
    EXPECT_EQ(hex(wire(r)), "0000020001000013abcd");
  }
}

TEST(Response, WritersAppendBigEndian) {
  CommandResponse r(1);
  r.writeU8(0x01);
  r.writeU16(0x0203);
  r.writeU32(0x04050607);
  r.writeU64(0x08090A0B0C0D0E0FULL);
  r.writeBytes("\x10\x11", 2);
  EXPECT_FALSE(r.writeBytes(nullptr, 3));
  EXPECT_EQ(hex(Bytes(r.data(), r.data() + r.dataLength())), "0102030405060708090a0b0c0d0e0f1011");
  // 1 + 2 + 4 + 8 + 2 bytes; the refused null write adds nothing.
  EXPECT_EQ(r.dataLength(), 17);
  EXPECT_EQ(r.dataPresent(), 1);
}

TEST(Response, BufferGrowsInStepsOfFifty) {
  struct Case {
    std::vector<uint32_t> writes;
    uint32_t capacity;
  } cases[] = {
      {{8}, 50}, {{60}, 100}, {{48, 8}, 100}, {{50}, 100}, {{49}, 50}, {{0}, 0}, {{101}, 150},
  };
  // From an empty buffer, 49 bytes leave 0 whole fifties and give 50, while 101 leave two and give
  // 150. A write of 0 succeeds without allocating.
  for (const Case& c : cases) {
    CommandResponse r(1);
    for (uint32_t n : c.writes) ASSERT_TRUE(r.writeBytes(std::string(n, 'x').data(), n));
    EXPECT_EQ(r.capacity(), c.capacity) << c.writes.size() << " writes, first " << c.writes[0];
  }
  CommandResponse r(1);
  std::vector<uint32_t> seen;
  // Bytes 1 to 50 fit the first buffer and the 51st forces the second, so the closing loop proves
  // that growing kept the earlier contents.
  for (int i = 0; i < 51; ++i) {
    r.writeU8(static_cast<uint8_t>(i));
    if (seen.empty() || seen.back() != r.capacity()) seen.push_back(r.capacity());
  }
  EXPECT_EQ(seen, (std::vector<uint32_t>{50, 100}));
  for (int i = 0; i < 51; ++i) ASSERT_EQ(r.data()[i], i);
}

TEST(Response, TextsSetStatusAndAppend) {
  CommandResponse empty(1);
  // An empty text writes no byte at all, so the data flag stays 0 just as with a null text.
  empty.setStatusAndText(BRDT_STATUS_WRONG_ACTION, "");
  EXPECT_EQ(empty.status(), 2);
  EXPECT_EQ(empty.dataPresent(), 0);
  EXPECT_EQ(empty.dataLength(), 0);

  CommandResponse none(1);
  none.setStatusAndText(BRDT_STATUS_ERROR, nullptr);
  EXPECT_EQ(hex(wire(none)), "0300000000000001");

  CommandResponse after(1);
  after.writeU8(0xAA);
  after.setStatusAndFormattedText(BRDT_STATUS_DRIVER_ERROR, "err %d", 5);
  EXPECT_EQ(after.status(), 18);
  // The literal is split because the e of err is a hex digit and would otherwise be taken into the
  // \x escape.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(after.data()), after.dataLength()),
            "\xAA" "err 5");

  CommandResponse longText(1);
  longText.setStatusAndFormattedText(BRDT_STATUS_FAILURE, "%s", std::string(200, 'a').c_str());
  // The format buffer holds 128 bytes, one of them for the NUL.
  EXPECT_EQ(longText.dataLength(), 127);
}

TEST(Response, RefusesToGrowPastTheSixteenBitLength) {
  CommandResponse r(1);
  std::string big(65535, 'z');
  ASSERT_TRUE(r.writeBytes(big.data(), 65535));
  // One more byte would make 65,536, which the 16-bit length would carry as 0. The refusal must
  // leave the length as it was.
  EXPECT_FALSE(r.writeU8(1));
  EXPECT_EQ(r.dataLength(), 65535);
}

TEST(Request, ReadersTakeBigEndianValuesAndHasCountsRemaining) {
  CommandRequest q;
  EXPECT_EQ(q.opcode(), 0xFFFF);
  // has(0) holds even without a body, so a check for an empty parameter list never fails.
  EXPECT_TRUE(q.has(0));
  EXPECT_FALSE(q.has(1));
  const uint8_t body[] = {1, 2, 3, 4, 5, 6, 7};
  q.assign(0x22, body, sizeof body);
  EXPECT_TRUE(q.has(7));
  EXPECT_FALSE(q.has(8));
  // 1 + 2 + 4 bytes use up the seven-byte body exactly, each reader starting where the last one
  // ended.
  EXPECT_EQ(q.readU8(), 1);
  EXPECT_EQ(q.readU16(), 0x0203);
  EXPECT_EQ(q.readU32(), 0x04050607u);
  EXPECT_EQ(q.remaining(), 0u);
  EXPECT_TRUE(q.has(0));
  EXPECT_FALSE(q.has(1));
}
