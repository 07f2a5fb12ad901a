// The 8-bit string, its conversions and its number parsers.
#include <gtest/gtest.h>

#include "UnicodeString.h"
#include "ZentString.h"

namespace {

using Zent::CString;

// Capacity includes 13 bytes on top of the length. Small requests are rounded up: 19 + 13 is
// exactly 32, and one more character asks for 33 and gets 64. The 600-character string gets
// exactly 613, and appending to it gives 733, which is 600 plus a fifth plus 13.
TEST(EightBitString, SharesBuffersAndGrowsByTheRules) {
  CString empty;
  EXPECT_EQ(empty.GetData(), CString::GetEmptyData());
  EXPECT_EQ(empty.GetCapacity(), 1);
  CString s("abc");
  EXPECT_EQ(s.GetCapacity(), 32) << "3 + 13 bytes asked";
  CString t(s);
  EXPECT_EQ(t.GetData(), s.GetData());
  EXPECT_EQ(s.GetData()->count, 2);
  // The buffer has two holders at this point, so the write must go to a copy of its own or s would
  // change too.
  t.SetAt(0, 'x');
  EXPECT_EQ(s, "abc");
  EXPECT_EQ(t, "xbc");
  CString edge(std::string(19, 'a').c_str());
  EXPECT_EQ(edge.GetCapacity(), 32);
  edge += "b";
  EXPECT_EQ(edge.GetCapacity(), 64);
  CString big(std::string(600, 'a').c_str());
  EXPECT_EQ(big.GetCapacity(), 613);
  big += "b";
  EXPECT_EQ(big.GetCapacity(), 720 + 13);
  // Source and target are the same string, so the append must still read the old 601 characters if
  // it moves to a larger buffer.
  big += big;
  EXPECT_EQ(big.GetLength(), 1202);
}

TEST(EightBitString, EditingAndBytes) {
  CString s(" \t path/to\\file \r\n");
  s.Trim();
  EXPECT_EQ(s, "path/to\\file");
  s.Replace('\\', '/');
  EXPECT_EQ(s, "path/to/file");
  s.DeleteAt(0, 5);
  EXPECT_EQ(s, "to/file");
  EXPECT_EQ(s.Mid(3, 4), "file");
  EXPECT_EQ(CString("ab") + "cd", "abcd");
  EXPECT_EQ(CString::FromUInt(4294967295u), "4294967295");
  EXPECT_EQ(CString::FromUInt(255, 16), "FF");
  EXPECT_EQ(CString(true), "true");
  EXPECT_EQ(CString(false), "false");
  // The explicit length keeps the zero in the middle; a terminated read would stop after one
  // character.
  CString zeros("a\0b", 3);
  EXPECT_EQ(zeros.GetLength(), 3);
}

TEST(EightBitString, Int64ParserTable) {
  struct {
    const char* text;
    int radix;
    bool ok;
    long long value;
    // Whether the output is written, which is separate from success: "12 x" fails but still stores
    // 12, while "12x" fails and stores nothing.
    bool stored;
  } cases[] = {
      {"-9223372036854775808", 10, true, -9223372036854775807ll - 1, true},
      {"9223372036854775807", 10, true, 9223372036854775807ll, true},
      {"9223372036854775808", 10, false, 0, false},
      {"-9223372036854775809", 10, false, 0, false},
      {"18446744073709551616", 10, false, 0, false},
      {" 12 ", 10, true, 12, true},
      {"12x", 10, false, 0, false},
      {"12 x", 10, false, 12, true},
      {"0x1F", 0, true, 31, true},
      {"0x1f", 16, true, 31, true},
      {"1f", 16, true, 31, true},
      {"017", 0, true, 15, true},
      {"19", 8, false, 0, false},
      {"+7", 10, true, 7, true},
      {"- 7", 10, false, 0, false},
      {"", 10, false, 0, false},
      {"zz", 36, true, 35 * 36 + 35, true},
  };
  for (auto& c : cases) {
    // A value that no row parses to, so an untouched output can be recognised.
    LONGLONG value = 4242;
    EXPECT_EQ(CString(c.text).ToInt64(value, c.radix), c.ok) << c.text;
    EXPECT_EQ(value, c.stored ? c.value : 4242) << c.text;
  }
}

TEST(EightBitString, DoubleParserAcceptsBothPoints) {
  struct {
    const char* text;
    bool ok;
    double value;
  } cases[] = {{"1,5", true, 1.5},  {"1.5", true, 1.5},  {" -2.25 ", true, -2.25}, {"1e3", true, 1000},
               {"1.5x", false, 0},  {"", false, 0},      {"1e999", false, 0}};
  for (auto& c : cases) {
    double value = 0;
    EXPECT_EQ(CString(c.text).ToDouble(value), c.ok) << c.text;
    // Rows that fail, such as 1e999, which is too large for a double, make no claim about the
    // output.
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(EightBitString, FormatKeepsLongResultsWhole) {
  CString s;
  s.Format("%s-%d-%u", "a", -3, 7u);
  EXPECT_EQ(s, "a--3-7");
  std::string text256(256, 'k');
  s.Format("%s", text256.c_str());
  EXPECT_EQ(s.GetLength(), 256);
  EXPECT_EQ(s, text256.c_str());
  const wchar_t wide[] = {0x0416, 0};
  s.Format("%ls", wide);
  EXPECT_EQ(s, "\xD0\x96") << "wide arguments are written as UTF-8";
}

TEST(EightBitString, ConversionsThroughCodePages) {
  const wchar_t text[] = {L'h', 0xE9, 0x1F600, 0};
  // A length of -1 means up to the terminator. The three characters become 1, 2 and 4 bytes.
  CString utf8 = CString::CreateFromUnicode(text, -1, CP_UTF8);
  EXPECT_EQ(utf8, "h\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(utf8.ToUnicode(CP_UTF8), text);
  // With an explicit length only that many units are converted, here just the 'h'.
  EXPECT_EQ(CString::CreateFromUnicode(text, 1, CP_UTF8), "h");
  EXPECT_TRUE(CString::CreateFromUnicode(L"", -1, CP_UTF8).IsEmpty());
  EXPECT_EQ(CString::CreateFromUnicode(L"plain", -1, CP_ACP), "plain");
  EXPECT_EQ(Zent::UnicodeToUtf8(L"/sdcard/\x00E9"), "/sdcard/\xC3\xA9");
  EXPECT_EQ(Zent::Utf8ToUnicode(CString("/sdcard/\xC3\xA9")), L"/sdcard/\x00E9");
}

}  // namespace
