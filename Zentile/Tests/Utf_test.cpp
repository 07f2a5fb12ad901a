// UTF-8 and UTF-16 forms of scalar values, and the multi-byte calls over them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <random>
#include <vector>

#include "Array.h"
#include "AssertionProbe.h"
#include "MultiByte.h"
#include "UnicodeString.h"
#include "UtfConvertor.h"
#include "ZentString.h"

namespace {

struct Utf8Case {
  std::vector<unsigned char> bytes;
  bool ok;
  unsigned int scalar;
  int count;
};

TEST(Utf8Scalar, DecodesWellFormedSequencesAndEncodedSurrogates) {
  const Utf8Case cases[] = {
      {{0x41}, true, 0x41, 1},
      {{0xC3, 0xA9}, true, 0xE9, 2},
      {{0xE2, 0x82, 0xAC}, true, 0x20AC, 3},
      {{0xED, 0xA0, 0x80}, true, 0xD800, 3},
      {{0xF0, 0x9F, 0x98, 0x80}, true, 0x1F600, 4},
      {{0xF4, 0x8F, 0xBF, 0xBF}, true, 0x10FFFF, 4},
      {{0xC0, 0x80}, false, 0, 0},              // overlong
      {{0xF5, 0x80, 0x80, 0x80}, false, 0, 0},  // not a lead byte
      {{0x80}, false, 0, 0},
      {{0xE0, 0x80, 0x80}, false, 0, 0},        // second byte out of range
      {{0xF0, 0x8F, 0x80, 0x80}, false, 0, 0},
      {{0xF4, 0x90, 0x80, 0x80}, false, 0, 0},
      {{0xF0, 0x9F, 0x98}, false, 0, 0},        // truncated
      {{0xC3, 0x28}, false, 0, 0},
  };
  for (const Utf8Case& c : cases) {
    int count = static_cast<int>(c.bytes.size());
    unsigned int scalar = 0;
    bool ok = Zent::convertUtf8ToScalarValue(c.bytes.data(), count, scalar);
    SCOPED_TRACE(testing::Message() << "first byte " << std::hex << int(c.bytes[0]) << " length " << c.bytes.size());
    EXPECT_EQ(ok, c.ok);
    if (c.ok) {
      EXPECT_EQ(scalar, c.scalar);
      EXPECT_EQ(count, c.count);
    }
  }
}

TEST(Utf8Scalar, EncodesEveryRangeAndAssertsAboveTheLastScalar) {
  struct {
    unsigned int scalar;
    std::vector<unsigned char> bytes;
  } cases[] = {
      {0x7F, {0x7F}}, {0x80, {0xC2, 0x80}}, {0x7FF, {0xDF, 0xBF}}, {0xD800, {0xED, 0xA0, 0x80}},
      {0xFFFF, {0xEF, 0xBF, 0xBF}}, {0x1F600, {0xF0, 0x9F, 0x98, 0x80}},
  };
  for (auto& c : cases) {
    Zent::CString out("x");
    Zent::convertScalarValueToUtf8(c.scalar, out);
    ASSERT_EQ(out.GetLength(), 1 + static_cast<int>(c.bytes.size()));
    EXPECT_EQ(std::memcmp(out.GetText() + 1, c.bytes.data(), c.bytes.size()), 0) << c.scalar;
  }
  Zent::CString out;
  EXPECT_EQ(ZentTest::FailedAssertion([&] { Zent::convertScalarValueToUtf8(0x110000, out); }),
            "convertScalarValueToUtf8 (LangInfo/SRC/UtfConvertor:458)");
  const unsigned char one = 0x41;
  int zero = 0;
  unsigned int scalar;
  EXPECT_EQ(ZentTest::FailedAssertion([&] { Zent::convertUtf8ToScalarValue(&one, zero, scalar); }),
            "convertUtf8ToScalarValue (LangInfo/SRC/UtfConvertor:312)");
}

TEST(Utf16Scalar, CombinesPairsAndPassesLoneSurrogatesOnEncoding) {
  Zent::CUtf16Array units;
  Zent::convertScalarValueToUtf16(0x1F600, units);
  Zent::convertScalarValueToUtf16(0xD800, units);
  Zent::convertScalarValueToUtf16(0x41, units);
  ASSERT_EQ(units.GetSize(), 4);
  EXPECT_EQ(units[0], 0xD83D);
  EXPECT_EQ(units[1], 0xDE00);
  EXPECT_EQ(units[2], 0xD800);
  EXPECT_EQ(units[3], 0x41);
  EXPECT_EQ(ZentTest::FailedAssertion([&] { Zent::convertScalarValueToUtf16(0x110000, units); }),
            "convertScalarValueToUtf16 (LangInfo/SRC/UtfConvertor:554)");

  struct {
    std::vector<unsigned short> units;
    bool ok;
    unsigned int scalar;
    int count;
  } cases[] = {
      {{0xD83D, 0xDE00}, true, 0x1F600, 2}, {{0x41, 0xDE00}, true, 0x41, 1},
      {{0xD83D, 0x0041}, false, 0, 0},       {{0xD83D}, false, 0, 0},
      {{0xDE00}, false, 0, 0},               {{0xDBFF, 0xDFFF}, true, 0x10FFFF, 2},
  };
  for (auto& c : cases) {
    int count = static_cast<int>(c.units.size());
    unsigned int scalar = 0;
    EXPECT_EQ(Zent::convertUtf16ToScalarValue(c.units.data(), count, scalar), c.ok) << c.units[0];
    if (c.ok) {
      EXPECT_EQ(scalar, c.scalar);
      EXPECT_EQ(count, c.count);
    }
  }
}

TEST(UtfStrings, DecodingStopsSilentlyAndEncodingStopsAtZero) {
  Zent::CUnicodeString out(L"old");
  EXPECT_EQ(Zent::ConvertUtf8ToUnicode(Zent::CString("ab\xFF" "c"), out), 2);
  EXPECT_EQ(out, L"ab");
  const unsigned char withZero[] = {0x61, 0x00, 0x62};
  EXPECT_EQ(Zent::ConvertUtf8ToUnicode(withZero, 3, out), 3);
  EXPECT_EQ(out.GetLength(), 3) << "a zero byte is a character like any other";

  Zent::CUnicodeString text;
  wchar_t* b = text.GetBuffer(3);
  b[0] = L'a', b[1] = 0, b[2] = L'b';
  text.SetLength(3);
  Zent::CString utf8("junk");
  EXPECT_EQ(Zent::ConvertUnicodeToUtf8(text, utf8), 1);
  EXPECT_EQ(utf8, "a");

  const wchar_t emoji[] = {0x1F600, L'x', 0};
  Zent::CUtf16Array units;
  EXPECT_EQ(Zent::ConvertUnicodeToUtf16(Zent::CUnicodeString(emoji), units), 2);
  EXPECT_EQ(units.GetSize(), 3);
  EXPECT_EQ(Zent::ConvertUtf16ToUnicode(units, out), 3);
  EXPECT_EQ(out, emoji);
  const unsigned short broken[] = {0x41, 0xDE00, 0x42};
  EXPECT_EQ(Zent::ConvertUtf16ToUnicode(broken, 3, out), 1);
  EXPECT_EQ(Zent::Utf16ToUnicodeString(broken, 1), L"A");
  const unsigned short stopped[] = {0x41, 0, 0x42};
  EXPECT_EQ(Zent::Utf16ToUnicodeString(stopped, 3), L"A");

  EXPECT_EQ(Zent::UnicodeToUtf8(Zent::CUnicodeString(emoji)), "\xF0\x9F\x98\x80x");
  EXPECT_EQ(Zent::Utf8ToUnicode("\xD0\x96"), Zent::CUnicodeString(wchar_t(0x416), 1));
}

TEST(UtfStrings, ByteOrderReversesInsideEachUnit) {
  unsigned char bytes[] = {0x12, 0x34, 0x56, 0x78};
  Zent::changeStringByteOrder(bytes, 4, 2);
  const unsigned char expected[] = {0x34, 0x12, 0x78, 0x56};
  EXPECT_EQ(std::memcmp(bytes, expected, 4), 0);
  EXPECT_EQ(ZentTest::FailedAssertion([&] { Zent::changeStringByteOrder(bytes, 3, 2); }),
            "changeStringByteOrder (LangInfo/SRC/UtfConvertor:669)");

  Zent::CUnicodeString s(L"AB");
  Zent::SwapUnicodeStringByteOrder(s);
  EXPECT_EQ(s.GetLength(), 2);
  EXPECT_EQ(static_cast<unsigned int>(s[0]), 0x41000000u);
  Zent::CUnicodeString shared(s);
  Zent::SwapUnicodeStringByteOrder(s);
  EXPECT_EQ(s, L"AB");
  EXPECT_EQ(static_cast<unsigned int>(shared[0]), 0x41000000u) << "a copy keeps its text";
}

// A decoder written from the definition of well-formed UTF-8 (with encoded
// surrogates allowed), independent of the lead-byte table.
int referenceDecode(const std::vector<unsigned char>& b, std::vector<unsigned int>& out) {
  size_t i = 0;
  while (i < b.size()) {
    unsigned int c = b[i];
    int n;
    unsigned int v, min;
    if (c < 0x80) n = 1, v = c, min = 0;
    else if ((c & 0xE0) == 0xC0) n = 2, v = c & 0x1F, min = 0x80;
    else if ((c & 0xF0) == 0xE0) n = 3, v = c & 0x0F, min = 0x800;
    else if ((c & 0xF8) == 0xF0) n = 4, v = c & 0x07, min = 0x10000;
    else break;
    if (i + n > b.size()) break;
    bool ok = true;
    for (int k = 1; k < n; ++k) {
      if ((b[i + k] & 0xC0) != 0x80) ok = false;
      v = v << 6 | (b[i + k] & 0x3F);
    }
    if (!ok || v < min || v > 0x10FFFF) break;
    out.push_back(v);
    i += n;
  }
  return static_cast<int>(i);
}

TEST(UtfStrings, DecoderAgreesWithAnIndependentDecoderOnRandomBytes) {
  std::mt19937 random(20261219);
  // Bytes biased towards sequences that are almost well formed.
  const unsigned char pool[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2,
                                0xDF, 0xE0, 0xE1, 0xED, 0xEF, 0xF0, 0xF1, 0xF4, 0xF5, 0xFF};
  for (int round = 0; round < 100000; ++round) {
    std::vector<unsigned char> bytes(random() % 12);
    for (unsigned char& b : bytes)
      b = random() % 3 == 0 ? static_cast<unsigned char>(random()) : pool[random() % sizeof pool];
    std::vector<unsigned int> expected;
    int consumed = referenceDecode(bytes, expected);
    Zent::CUnicodeString out;
    ASSERT_EQ(Zent::ConvertUtf8ToUnicode(bytes.data(), static_cast<int>(bytes.size()), out), consumed);
    ASSERT_EQ(out.GetLength(), static_cast<int>(expected.size()));
    for (size_t k = 0; k < expected.size(); ++k) ASSERT_EQ(static_cast<unsigned int>(out[k]), expected[k]);
  }
}

struct OracleCase {
  std::string hex;
  std::vector<unsigned char> bytes;
  int consumed;
  std::vector<unsigned int> scalars;
};

// Lines of <bytes in hex> <bytes consumed> <scalars in hex>.
std::vector<OracleCase> readDecoderOracle(const std::string& name) {
  std::ifstream in(std::string(ZENT_TEST_SOURCE_DIR) + "/Tests/data/" + name);
  EXPECT_TRUE(in.good()) << name;
  std::vector<OracleCase> cases;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    OracleCase c;
    fields >> c.hex >> c.consumed;
    for (size_t i = 0; i + 1 < c.hex.size(); i += 2)
      c.bytes.push_back(static_cast<unsigned char>(std::stoul(c.hex.substr(i, 2), nullptr, 16)));
    std::string scalar;
    while (fields >> scalar) c.scalars.push_back(static_cast<unsigned int>(std::stoul(scalar, nullptr, 16)));
    cases.push_back(c);
  }
  return cases;
}

// Cases written by Python's own decoder (gen_utf8_oracle.py, with encoded
// surrogates let through): the bytes, how many of them decode before the
// first error, and the scalars.
TEST(UtfStrings, DecoderAgreesWithPythonsDecoderUpToTheFirstError) {
  std::vector<OracleCase> cases = readDecoderOracle("utf8_oracle.txt");
  for (const OracleCase& c : cases) {
    Zent::CUnicodeString out;
    ASSERT_EQ(Zent::ConvertUtf8ToUnicode(c.bytes.data(), static_cast<int>(c.bytes.size()), out), c.consumed) << c.hex;
    ASSERT_EQ(out.GetLength(), static_cast<int>(c.scalars.size())) << c.hex;
    for (size_t k = 0; k < c.scalars.size(); ++k) ASSERT_EQ(static_cast<unsigned int>(out[k]), c.scalars[k]) << c.hex;
  }
  EXPECT_EQ(cases.size(), 1000u);
}

// Decodes through DecodeUtf8 into a buffer with guard characters, through the
// string form and through the Win32 calls (size query, a buffer of that size,
// one of a character per byte, one character less refused and left as it
// was); all must give want and stop where it stops.
void expectDecodes(const std::vector<unsigned char>& bytes, const std::vector<wchar_t>& want, int consumed) {
  const int count = static_cast<int>(bytes.size());
  const int n = static_cast<int>(want.size());
  std::vector<wchar_t> out(count + 8, L'#');
  int at = -1;
  ASSERT_EQ(Zent::DecodeUtf8(bytes.data(), count, out.data(), &at), n);
  EXPECT_EQ(at, consumed);
  EXPECT_EQ(std::vector<wchar_t>(out.begin(), out.begin() + n), want);
  EXPECT_EQ(std::count(out.begin() + n, out.end(), L'#'), count + 8 - n) << "written past the characters";
  at = -1;
  EXPECT_EQ(Zent::DecodeUtf8(bytes.data(), count, nullptr, &at), n);
  EXPECT_EQ(at, consumed);
  Zent::CUnicodeString text;
  EXPECT_EQ(Zent::ConvertUtf8ToUnicode(bytes.data(), count, text), consumed);
  EXPECT_EQ(std::vector<wchar_t>(text.GetText(), text.GetText() + text.GetLength()), want);
  if (std::find(bytes.begin(), bytes.end(), 0) != bytes.end()) return;
  const char* source = reinterpret_cast<const char*>(bytes.data());
  ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, source, count, nullptr, 0), n + 1);
  std::vector<wchar_t> exact(n + 2, L'#');
  ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, source, count, exact.data(), n + 1), n);
  EXPECT_EQ(std::vector<wchar_t>(exact.begin(), exact.begin() + n), want);
  EXPECT_EQ(exact[n], 0);
  EXPECT_EQ(exact[n + 1], L'#');
  // Room for a character per byte: written without counting first.
  std::vector<wchar_t> roomy(count + 1, L'#');
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, source, count, roomy.data(), count + 1), n);
  EXPECT_EQ(std::vector<wchar_t>(roomy.begin(), roomy.begin() + n), want);
  EXPECT_EQ(roomy[n], 0);
  if (n == 0) return;
  std::vector<wchar_t> small(n, L'#');
  errno = 0;
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, source, count, small.data(), n), 0);
  EXPECT_EQ(errno, 7);
  EXPECT_EQ(std::count(small.begin(), small.end(), L'#'), n) << "a buffer too small is left as it was";
}

// Texts of 16 to 300 bytes in runs of one length class, most of them
// damaged at one place, with what Python's decoder makes of them
// (gen_utf8_text_oracle.py).
TEST(UtfStrings, DecoderAgreesWithPythonsDecoderOnDamagedTexts) {
  std::vector<OracleCase> cases = readDecoderOracle("utf8_text_oracle.txt");
  for (const OracleCase& c : cases) {
    SCOPED_TRACE(c.hex);
    expectDecodes(c.bytes, std::vector<wchar_t>(c.scalars.begin(), c.scalars.end()), c.consumed);
  }
  EXPECT_EQ(cases.size(), 150u);
}

// The whole text encoded: the size query, the conversion into a buffer of
// that size, and one byte less refused with the buffer left as it was.
void expectEncodedThroughTheBufferProtocol(const std::vector<wchar_t>& text, const std::string& want) {
  const int count = static_cast<int>(text.size()), bytes = static_cast<int>(want.size());
  ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, text.data(), count, nullptr, 0, nullptr, nullptr), bytes + 1);
  std::string out(bytes + 2, '#');
  ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, text.data(), count, &out[0], bytes + 1, nullptr, nullptr), bytes);
  EXPECT_EQ(out.substr(0, bytes), want);
  EXPECT_EQ(out[bytes], 0);
  EXPECT_EQ(out[bytes + 1], '#');
  if (bytes == 0) return;  // a buffer of 0 bytes asks for the size
  std::string small(bytes, '#');
  errno = 0;
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text.data(), count, &small[0], bytes, nullptr, nullptr), 0);
  EXPECT_EQ(errno, 7);
  EXPECT_EQ(small, std::string(bytes, '#'));
}

// Texts from every length class (surrogates too) and the bytes Python's
// encoder makes of them (gen_utf8_encode_oracle.py): the size query, the
// conversion into a buffer of that size, and one byte less refused with the
// buffer left as it was.
TEST(MultiByte, Utf8EncoderAgreesWithPythonsEncoder) {
  std::ifstream in(std::string(ZENT_TEST_SOURCE_DIR) + "/Tests/data/utf8_encode_oracle.txt");
  ASSERT_TRUE(in.good());
  std::string line;
  int cases = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string scalars, hex;
    fields >> scalars >> hex;
    std::vector<wchar_t> text;
    std::istringstream list(scalars);
    for (std::string s; std::getline(list, s, ',');) text.push_back(static_cast<wchar_t>(std::stoul(s, nullptr, 16)));
    std::string want;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) want.push_back(static_cast<char>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    const int count = static_cast<int>(text.size()), bytes = static_cast<int>(want.size());
    SCOPED_TRACE(scalars);
    expectEncodedThroughTheBufferProtocol(text, want);
    // Counted up to a NUL in the text.
    text.push_back(0);
    text.push_back(L'x');
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text.data(), count + 2, nullptr, 0, nullptr, nullptr), bytes + 1);
    ++cases;
  }
  EXPECT_EQ(cases, 300);
}

// Long texts in runs of every length class, against one character at a
// time: the measuring pass runs in vector steps of several widths, so a NUL
// that ends a counted text sooner is put at every place of the first 40 and
// at random places further on.
TEST(MultiByte, Utf8EncoderOnLongTextsAsOneCharacterAtATime) {
  auto oneAtATime = [](const std::vector<wchar_t>& text, size_t n) {
    std::string out;
    for (size_t i = 0; i < n && text[i] != 0; ++i) {
      unsigned int v = static_cast<unsigned int>(text[i]);
      if (v < 0x80) {
        out += static_cast<char>(v);
      } else if (v < 0x800) {
        out += static_cast<char>(0xC0 | v >> 6);
        out += static_cast<char>(0x80 | (v & 0x3F));
      } else if (v < 0x10000) {
        out += static_cast<char>(0xE0 | v >> 12);
        out += static_cast<char>(0x80 | (v >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (v & 0x3F));
      } else {
        out += static_cast<char>(0xF0 | v >> 18);
        out += static_cast<char>(0x80 | (v >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (v >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (v & 0x3F));
      }
    }
    return out;
  };
  std::mt19937 random(2812);
  const unsigned int low[] = {0x01, 0x80, 0x800, 0x10000}, high[] = {0x7F, 0x7FF, 0xFFFF, 0x10FFFF};
  for (int round = 0; round < 400; ++round) {
    std::vector<wchar_t> text;
    const size_t length = round < 40 ? 40 : random() % 3000;
    while (text.size() < length) {
      const int form = random() % 4, run = 1 + random() % 40;
      for (int k = 0; k < run && text.size() < length; ++k)
        text.push_back(static_cast<wchar_t>(low[form] + random() % (high[form] - low[form] + 1)));
    }
    if (round < 40)
      text[round] = 0;
    else if (round % 3 == 0 && length > 0)
      text[random() % length] = 0;
    const int count = static_cast<int>(text.size());
    const std::string want = oneAtATime(text, text.size());
    const int bytes = static_cast<int>(want.size());
    SCOPED_TRACE(testing::Message() << "round " << round << ", " << count << " values");
    expectEncodedThroughTheBufferProtocol(text, want);
    // Up to the terminator, as a counted text shorter than the whole.
    text.push_back(0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text.data(), -1, nullptr, 0, nullptr, nullptr), bytes + 1);
    const int part = count / 2;
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text.data(), part, nullptr, 0, nullptr, nullptr),
              static_cast<int>(oneAtATime(text, part).size()) + 1);
  }
}

TEST(MultiByte, Utf32KeepsItsZeroBytes) {
  // A code page whose units hold zero bytes is not cut at the first NUL.
  const char units[] = {0x41, 0, 0, 0, 0x42, 0, 0, 0};
  wchar_t out[4];
  EXPECT_EQ(MultiByteToWideChar(12000, 0, units, 8, out, 4), 2);
  EXPECT_EQ(out[0], L'A');
  EXPECT_EQ(out[1], L'B');
}

TEST(MultiByte, Utf8FollowsTheSizeQueryProtocol) {
  const char text[] = "h\xC3\xA9";
  wchar_t out[4] = {9, 9, 9, 9};
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0), 3);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, out, 3), 2);
  EXPECT_EQ(out[0], L'h');
  EXPECT_EQ(out[1], 0xE9);
  EXPECT_EQ(out[2], 0);
  errno = 0;
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, out, 2), 0);
  EXPECT_EQ(errno, 7);
  out[0] = 9;
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, out, 2), 0);
  EXPECT_EQ(out[0], 9) << "a buffer too small is left as it was";
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a\xC3(", -1, out, 4), 1);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab\0cd", 5, out, 4), 2) << "ends at a NUL";

  char bytes[8];
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"h\xE9", -1, nullptr, 0, nullptr, nullptr), 4);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"h\xE9", -1, bytes, 4, nullptr, nullptr), 3);
  EXPECT_STREQ(bytes, "h\xC3\xA9");
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"abcdef", 2, bytes, 8, nullptr, nullptr), 2);
  EXPECT_STREQ(bytes, "ab");

  EXPECT_EQ(ZentTest::FailedAssertion([] { MultiByteToWideChar(CP_UTF8, 0, nullptr, 1, nullptr, 0); }),
            "MultiByteToWideChar (Zentile/Src/posix/MByteToWcharImplStatic:144)");
  EXPECT_EQ(ZentTest::FailedAssertion([] { MultiByteToWideChar(CP_UTF8, 0, "a", 0, nullptr, 0); }),
            "MultiByteToWideChar (Zentile/Src/posix/MByteToWcharImplStatic:145)");
}

TEST(MultiByte, Utf16InBothByteOrdersAndSurrogatePairsOut) {
  wchar_t out[4];
  EXPECT_EQ(MultiByteToWideChar(1200, 0, "\x3D\xD8\x00\xDE", 4, out, 4), 1);
  EXPECT_EQ(out[0], 0x1F600);
  EXPECT_EQ(MultiByteToWideChar(1200, 0, "\x00\xDC", 2, out, 4), 0);
  EXPECT_EQ(MultiByteToWideChar(1200, 0, "\x00\xDC", 2, nullptr, 0), 1) << "empty result";
  EXPECT_EQ(MultiByteToWideChar(1201, 0, "\x00\x41", 2, out, 4), 1);
  EXPECT_EQ(out[0], L'A');
  EXPECT_EQ(MultiByteToWideChar(1200, 0, "A\0B\0", 4, out, 4), 2) << "zero units are kept";
  EXPECT_EQ(ZentTest::FailedAssertion([] {
              wchar_t w[2];
              Zent::ConvertUtf16ToUtf32(reinterpret_cast<const BYTE*>("abc"), 3, w, 2, 1200);
            }),
            "ConvertUtf16ToUtf32 (Zentile/Src/posix/MByteToWcharImplStatic:71)");

  // Characters above U+FFFF become surrogate pairs; sizes count units.
  const wchar_t emoji[] = {0x1F600, 0};
  unsigned char bytes[8] = {};
  EXPECT_EQ(WideCharToMultiByte(1200, 0, emoji, 1, nullptr, 0, nullptr, nullptr), 6);
  EXPECT_EQ(WideCharToMultiByte(1200, 0, emoji, 1, reinterpret_cast<char*>(bytes), 8, nullptr, nullptr), 4);
  const unsigned char pair[] = {0x3D, 0xD8, 0x00, 0xDE};
  EXPECT_EQ(std::memcmp(bytes, pair, 4), 0);
  EXPECT_EQ(WideCharToMultiByte(1200, 0, L"abc", 3, nullptr, 0, nullptr, nullptr), 8);
  EXPECT_EQ(WideCharToMultiByte(1200, 0, L"abcdef", 2, reinterpret_cast<char*>(bytes), 8, nullptr, nullptr), 4);
  EXPECT_EQ(WideCharToMultiByte(1200, 0, L"", 0, nullptr, 0, nullptr, nullptr), 2);
  errno = 0;
  EXPECT_EQ(WideCharToMultiByte(1200, 0, emoji, 1, reinterpret_cast<char*>(bytes), 3, nullptr, nullptr), 0);
  EXPECT_EQ(errno, 7);
  EXPECT_EQ(ZentTest::FailedAssertion([&] {
              WideCharToMultiByte(1201, 0, L"a", 1, reinterpret_cast<char*>(bytes), 8, nullptr, nullptr);
            }),
            "WideCharToMultiByte (Zentile/Src/posix/MByteToWcharImplStatic:212)");

  // Round trip of a non-BMP character through the 1200 writer and reader.
  const wchar_t mixed[] = {L'a', 0x20000, 0x1F600, L'z', 0};
  unsigned char utf16[16];
  int n = WideCharToMultiByte(1200, 0, mixed, 4, reinterpret_cast<char*>(utf16), 16, nullptr, nullptr);
  ASSERT_EQ(n, 12);
  wchar_t back[8];
  EXPECT_EQ(MultiByteToWideChar(1200, 0, reinterpret_cast<char*>(utf16), n, back, 8), 4);
  EXPECT_EQ(std::wstring(back), std::wstring(mixed));
}

// Random bytes rich in lead and continuation bytes: the decoder with its
// shortcuts gives the characters and the stop of the one-sequence-at-a-time
// decoding, and the Win32 form agrees with both.
TEST(Utf8, DecoderShortcutsAgreeWithSequenceBySequenceDecoding) {
  std::mt19937 random(11);
  const unsigned char pool[] = {0x41, 0x7F, 0x80, 0x9F, 0xA0, 0xBF, 0xC1, 0xC2, 0xD0, 0xDF, 0xE0, 0xE1,
                                0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF4, 0xF5, 0x20};
  for (int round = 0; round < 3000; ++round) {
    std::vector<unsigned char> bytes(1 + random() % 12);
    for (unsigned char& b : bytes) b = pool[random() % sizeof pool];
    const int count = static_cast<int>(bytes.size());
    std::vector<wchar_t> want;
    int at = 0;
    while (at < count) {
      int n = count - at;
      unsigned int scalar;
      if (!Zent::convertUtf8ToScalarValue(bytes.data() + at, n, scalar)) break;
      want.push_back(static_cast<wchar_t>(scalar));
      at += n;
    }
    SCOPED_TRACE(testing::Message() << "round " << round);
    expectDecodes(bytes, want, at);
  }
}

// The UTF-8 form of a scalar, written out here.
void appendUtf8(std::vector<unsigned char>& bytes, unsigned int v) {
  if (v < 0x80) {
    bytes.push_back(static_cast<unsigned char>(v));
  } else if (v < 0x800) {
    bytes.push_back(static_cast<unsigned char>(0xC0 | v >> 6));
    bytes.push_back(static_cast<unsigned char>(0x80 | (v & 0x3F)));
  } else if (v < 0x10000) {
    bytes.push_back(static_cast<unsigned char>(0xE0 | v >> 12));
    bytes.push_back(static_cast<unsigned char>(0x80 | (v >> 6 & 0x3F)));
    bytes.push_back(static_cast<unsigned char>(0x80 | (v & 0x3F)));
  } else {
    bytes.push_back(static_cast<unsigned char>(0xF0 | v >> 18));
    bytes.push_back(static_cast<unsigned char>(0x80 | (v >> 12 & 0x3F)));
    bytes.push_back(static_cast<unsigned char>(0x80 | (v >> 6 & 0x3F)));
    bytes.push_back(static_cast<unsigned char>(0x80 | (v & 0x3F)));
  }
}

// Texts as real ones are, in runs of one length class, from a few bytes to
// some thousands (long runs of ASCII and of two-byte forms, three-byte forms
// from E0 on, encoded surrogates, four-byte forms), cut anywhere, a byte
// dropped or a damaging byte put in: the decoder, its count and the Win32
// calls agree with the independent decoder.
TEST(Utf8, TextsInRunsDecodeAsTheIndependentDecoder) {
  std::mt19937 random(20261219);
  const unsigned int ranges[][2] = {{0x20, 0x7E}, {0x01, 0x7F}, {0x80, 0x7FF}, {0x400, 0x44F}, {0x800, 0xFFF},
                                    {0x1000, 0xFFFF}, {0xD800, 0xDFFF}, {0x10000, 0x10FFFF}};
  const int weights[] = {6, 1, 1, 6, 1, 2, 1, 1};
  std::discrete_distribution<int> pick(std::begin(weights), std::end(weights));
  const unsigned char damage[] = {0x80, 0xBF, 0xC0, 0xC1, 0xC2, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF, 0x9F, 0x00};
  for (int round = 0; round < 1500; ++round) {
    const size_t size = round % 10 == 9 ? 1000 + random() % 8000 : 1 + random() % 300;
    std::vector<unsigned char> bytes;
    while (bytes.size() < size) {
      const unsigned int* range = ranges[pick(random)];
      for (int k = 1 + random() % 40; k > 0; --k) appendUtf8(bytes, range[0] + random() % (range[1] - range[0] + 1));
    }
    bytes.resize(size);
    const size_t at = random() % size;
    switch (random() % 4) {
      case 0: break;
      case 1: bytes.erase(bytes.begin() + at); break;
      default: bytes.insert(bytes.begin() + at, damage[random() % sizeof damage]); break;
    }
    if (bytes.empty()) continue;
    std::vector<unsigned int> scalars;
    int consumed = referenceDecode(bytes, scalars);
    SCOPED_TRACE(testing::Message() << "round " << round);
    expectDecodes(bytes, std::vector<wchar_t>(scalars.begin(), scalars.end()), consumed);
    if (HasFatalFailure()) return;
  }
}

// Sequences that only their own lead refuses, that are cut short, or that
// need the bytes around them, at every place of the first 48 bytes of a text
// of two-byte or of three-byte forms: each falls at every place of a block of
// 16 bytes and across its end.
TEST(Utf8, EdgeSequencesAtEveryPlaceOfAText) {
  const std::vector<std::vector<unsigned char>> pieces = {
      {0xE0, 0xA0, 0x80}, {0xE0, 0x9F, 0xBF}, {0xE0, 0x80, 0x80}, {0xED, 0xA0, 0x80}, {0xED, 0xBF, 0xBF},
      {0xEF, 0xBF, 0xBF}, {0xE1, 0x80, 0x80}, {0xC2, 0x80}, {0xDF, 0xBF}, {0xC0, 0x80}, {0xC1, 0xBF},
      {0x80}, {0xBF}, {0xF0, 0x90, 0x80, 0x80}, {0xF0, 0x8F, 0xBF, 0xBF}, {0xF4, 0x8F, 0xBF, 0xBF},
      {0xF4, 0x90, 0x80, 0x80}, {0xF5, 0x80, 0x80, 0x80}, {0xFF}, {0xC2}, {0xE1, 0x80}, {0xE0},
      {0xF0, 0x90, 0x80}, {0x41}, {0x00},
  };
  for (unsigned int scalar : {0x436u, 0x65E5u}) {  // two bytes, three bytes
    std::vector<unsigned char> form;
    appendUtf8(form, scalar);
    const size_t width = form.size();
    for (const std::vector<unsigned char>& piece : pieces) {
      for (size_t before = 0; before < 48; ++before) {
        // ASCII letters make up the bytes the forms cannot.
        std::vector<unsigned char> bytes(before % width, 'a');
        for (size_t k = 0; k < before / width; ++k) bytes.insert(bytes.end(), form.begin(), form.end());
        bytes.insert(bytes.end(), piece.begin(), piece.end());
        for (int k = 0; k < 20; ++k) bytes.insert(bytes.end(), form.begin(), form.end());
        std::vector<unsigned int> scalars;
        int consumed = referenceDecode(bytes, scalars);
        SCOPED_TRACE(testing::Message() << std::hex << scalar << " piece " << int(piece[0]) << " after "
                                        << std::dec << before << " bytes");
        expectDecodes(bytes, std::vector<wchar_t>(scalars.begin(), scalars.end()), consumed);
        if (HasFatalFailure()) return;
      }
    }
  }
}

// Long texts of one form: the counts of a byte place over thousands of
// blocks, and the last blocks.
TEST(Utf8, LongTextsOfOneForm) {
  const std::vector<unsigned int> forms[] = {{0x436}, {L'a', 0x436}, {0x65E5}, {L'x'}, {0x436, 0x65E5, L' '}};
  for (const std::vector<unsigned int>& form : forms) {
    for (size_t size : {4095u, 4096u, 4097u, 20000u, 65537u}) {
      std::vector<unsigned char> bytes;
      for (size_t k = 0; bytes.size() < size; ++k) appendUtf8(bytes, form[k % form.size()]);
      std::vector<unsigned int> scalars;
      int consumed = referenceDecode(bytes, scalars);
      SCOPED_TRACE(testing::Message() << std::hex << form[0] << " " << std::dec << bytes.size() << " bytes");
      expectDecodes(bytes, std::vector<wchar_t>(scalars.begin(), scalars.end()), consumed);
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
