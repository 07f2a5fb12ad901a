// The phone is 32-bit ARMv7; the ARM build of the tests must really be that.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

TEST(Abi, WideCharIs32BitAndCharIsUnsigned) {
  EXPECT_EQ(sizeof(wchar_t), 4u);
  EXPECT_EQ(CHAR_MIN, 0);
}

#if defined(__arm__)
TEST(Abi, Armv7Has32BitPointers) {
  EXPECT_EQ(sizeof(void*), 4u);
  EXPECT_EQ(sizeof(long), 4u);
  EXPECT_EQ(sizeof(size_t), 4u);
}
#endif
