// MultiByteToWideChar and WideCharToMultiByte over the code-page registry,
// UTF-32, and the string classes' code-page conversions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "AssertionProbe.h"
#include "CodePages.h"
#include "MultiByte.h"
#include "UnicodeString.h"
#include "ZentString.h"

namespace {

std::vector<unsigned> toWide(UINT codePage, const std::vector<unsigned char>& bytes, int count) {
  const char* source = reinterpret_cast<const char*>(bytes.data());
  int size = MultiByteToWideChar(codePage, 0, source, count, 0, 0);
  std::vector<wchar_t> out(size + 1, L'#');
  int n = MultiByteToWideChar(codePage, 0, source, count, out.data(), size);
  EXPECT_EQ(size - 1, n);
  EXPECT_EQ(0, out[n]) << "terminator";
  return std::vector<unsigned>(out.begin(), out.begin() + n);
}

std::vector<unsigned char> toBytes(UINT codePage, const std::vector<unsigned>& chars, int count, BOOL* used) {
  std::vector<wchar_t> in(chars.begin(), chars.end());
  in.push_back(0);
  int size = WideCharToMultiByte(codePage, 0, in.data(), count, 0, 0, 0, used);
  std::vector<char> out(size + 1, '#');
  int n = WideCharToMultiByte(codePage, 0, in.data(), count, out.data(), size, 0, used);
  EXPECT_EQ(size - 1, n);
  EXPECT_EQ(0, out[n]) << "terminator";
  return std::vector<unsigned char>(out.begin(), out.begin() + n);
}

struct ToWideCase {
  UINT codePage;
  std::vector<unsigned char> bytes;
  int count;
  std::vector<unsigned> expected;
};

TEST(CodePageConversion, MultiByteToWideCharThroughTheRegistry) {
  const ToWideCase cases[] = {
      {0, {0xC0, 0}, -1, {0x0410}},  // the ANSI code page of these calls is 1251
      {1251, {0xC0, 0xC1, 0}, -1, {0x0410, 0x0411}},
      {1252, {0xC0, 0x80, 0}, -1, {0x00C0, 0x20AC}},
      {1252, {0x41, 0x00, 0x42}, 3, {0x41}},  // ends at an embedded NUL
      {1252, {0x41, 0x42, 0x43}, 2, {0x41, 0x42}},
      {932, {0x83, 0x65, 0x83, 0x58, 0x83}, 5, {0x30C6, 0x30B9}},
      {5002, {0xA5, 0xB2, 0xB3, 0}, -1, {0x28, 0x0531, 0x0561}},
      {1252, {0x81, 0x8D}, 2, {0x81, 0x8D}},
      {1253, {0x41, 0xAA, 0x42}, 3, {0x41}},  // stops at an undefined byte
      // A lead byte before a NUL, or at the end, starts no character: the
      // text ends before it, counted or not.
      {936, {0x41, 0x81, 0x00, 0x42}, 4, {0x41}},
      {936, {0x41, 0x81, 0x00}, -1, {0x41}},
      {936, {0x81}, 1, {}},
      {950, {0xA4, 0x00, 0xA4, 0x40}, 4, {}},
      {950, {0xA4, 0x40, 0xA4}, 3, {0x4E00}},
      {932, {0x83, 0x00, 0x41}, 3, {}},
      {932, {0x41, 0x83}, 2, {0x41}},
      {949, {0xB0, 0x00, 0xB0, 0xA1}, 4, {}},
  };
  for (const ToWideCase& c : cases) EXPECT_EQ(c.expected, toWide(c.codePage, c.bytes, c.count)) << c.codePage;
}

struct ToBytesCase {
  UINT codePage;
  std::vector<unsigned> chars;
  int count;
  std::vector<unsigned char> expected;
  bool usedDefault;
};

TEST(CodePageConversion, WideCharToMultiByteThroughTheRegistry) {
  const ToBytesCase cases[] = {
      {1251, {0x61, 0x0416, 0x20AC}, -1, {0x61, 0xC6, 0x88}, false},
      {1251, {0x61, 0x2713}, -1, {0x61, 0x3F}, true},
      {0, {0x0410, 0x00E9}, -1, {0xC0, 0x3F}, true},  // 1251 as well
      {1252, {0x00E9, 0x20AC, 0x41}, 2, {0xE9, 0x80}, false},
      {1252, {0x41, 0x00, 0x42}, 3, {0x41}, false},  // ends at a 0 character
      {932, {0x3042, 0x41}, -1, {0x82, 0xA0, 0x41}, false},
      {936, {0x4E2D, 0x6587}, -1, {0xD6, 0xD0, 0xCE, 0xC4}, false},
      {5002, {0x28, 0x20, 0x2026}, -1, {0xA5, 0x20, 0xAE}, false},
      {1252, {0x1F600}, -1, {0x3F}, true},
  };
  for (const ToBytesCase& c : cases) {
    const BOOL untouched = 5;
    BOOL used = untouched;
    EXPECT_EQ(c.expected, toBytes(c.codePage, c.chars, c.count, &used)) << c.codePage;
    EXPECT_EQ(c.usedDefault ? TRUE : untouched, used) << c.codePage;
  }
}

TEST(CodePageConversion, OutputProtocolOfTheRegistryPath) {
  // Size query, exact fit, too small; the output buffer is zero-filled first.
  const wchar_t text[] = {0x0410, 0x0411, 0x2713, 0};
  char out[8];
  BOOL used = FALSE;
  EXPECT_EQ(4, WideCharToMultiByte(1251, 0, text, -1, 0, 0, 0, &used));
  EXPECT_EQ(TRUE, used) << "set also by the size query";
  std::memset(out, 0x55, sizeof out);
  EXPECT_EQ(3, WideCharToMultiByte(1251, 0, text, -1, out, 8, 0, 0));
  EXPECT_EQ(std::string("\xC0\xC1?\0\0\0\0\0", 8), std::string(out, 8));
  std::memset(out, 0x55, sizeof out);
  errno = 0;
  EXPECT_EQ(0, WideCharToMultiByte(1251, 0, text, -1, out, 3, 0, 0));
  EXPECT_EQ(7, errno);
  EXPECT_EQ(std::string("\0\0\0\x55", 4), std::string(out, 4)) << "zero-filled up to the given size";

  const char bytes[] = "\xC0\xC1\xC2";
  wchar_t wide[4] = {L'#', L'#', L'#', L'#'};
  EXPECT_EQ(4, MultiByteToWideChar(1251, 0, bytes, -1, 0, 0));
  EXPECT_EQ(3, MultiByteToWideChar(1251, 0, bytes, -1, wide, 4));
  EXPECT_EQ(0x0412, wide[2]);
  EXPECT_EQ(0, wide[3]);
  errno = 0;
  EXPECT_EQ(0, MultiByteToWideChar(1251, 0, bytes, -1, wide, 3));
  EXPECT_EQ(7, errno);
}

// The calls write straight into the caller's buffer; they answer what the
// string forms of the registry give, with the output protocol on top (the
// decoded buffer untouched past the terminator and on failure, the encoded
// one zero-filled up to its size), for texts longer than the pieces the
// encoder works in and every kind of buffer size.
TEST(CodePageConversion, BufferCallsAnswerAsTheStringForms) {
  const UINT pages[] = {0, 866, 1250, 1251, 1252, 1253, 1255, 932, 936, 949, 950, 1361, 5002};
  unsigned seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  for (UINT page : pages) {
    SCOPED_TRACE(page);
    for (int round = 0; round < 6; ++round) {
      const int length = round < 3 ? 1 + static_cast<int>(next() % 40) : 600 + static_cast<int>(next() % 900);
      // Bytes: mostly decodable ones (a decode stops at the first that is not).
      std::vector<char> bytes(length + 1, 0);
      for (int i = 0; i < length; ++i) bytes[i] = static_cast<char>(0x20 + next() % 0xDF);
      Zent::CUnicodeString expected;
      const UINT registry = page == 0 ? 1251 : page;
      Zent::RegistryMultiByteToUnicode(registry, reinterpret_cast<const unsigned char*>(bytes.data()), length,
                                       expected);
      const int n = expected.GetLength();
      EXPECT_EQ(n + 1, MultiByteToWideChar(page, 0, bytes.data(), length, 0, 0));
      for (int size : {n + 1, n, length + 1, 2 * length + 3}) {
        if (size == 0) continue;  // that is the size query
        std::vector<wchar_t> out(size + 2, L'#');
        errno = 0;
        const int got = MultiByteToWideChar(page, 0, bytes.data(), length, out.data(), size);
        std::vector<wchar_t> want(size + 2, L'#');
        if (size > n) {
          std::copy(expected.GetText(), expected.GetText() + n, want.begin());
          want[n] = 0;
        }
        EXPECT_EQ(size > n ? n : 0, got) << size;
        EXPECT_EQ(size > n ? 0 : 7, errno) << size;
        EXPECT_TRUE(want == out) << "buffer of " << size;
      }

      // Characters: letters of the page's scripts, some that it cannot encode.
      std::vector<wchar_t> text(length + 1, 0);
      const unsigned ranges[][2] = {{0x20, 0x7E}, {0x0410, 0x044F}, {0x3041, 0x3093}, {0x4E00, 0x4FFF},
                                    {0x00C0, 0x00FF}, {0x2713, 0x2716}};
      for (int i = 0; i < length; ++i) {
        const unsigned* r = ranges[next() % 6];
        text[i] = static_cast<wchar_t>(r[0] + next() % (r[1] - r[0] + 1));
      }
      Zent::CString encoded;
      bool usedDefault = false;
      Zent::RegistryUnicodeToMultiByte(registry, text.data(), length, encoded, usedDefault);
      const int m = encoded.GetLength();
      BOOL used = 5;
      EXPECT_EQ(m + 1, WideCharToMultiByte(page, 0, text.data(), length, 0, 0, 0, &used));
      EXPECT_EQ(usedDefault ? TRUE : 5, used);
      for (int size : {m + 1, m, m / 2, 2 * length, 2 * length + 1}) {
        if (size == 0) continue;
        std::vector<char> out(size + 2, '#');
        used = 5;
        errno = 0;
        const int got = WideCharToMultiByte(page, 0, text.data(), length, out.data(), size, 0, &used);
        std::vector<char> want(size + 2, '#');
        std::fill(want.begin(), want.begin() + size, 0);
        if (size > m) std::copy(encoded.GetText(), encoded.GetText() + m, want.begin());
        EXPECT_EQ(size > m ? m : 0, got) << size;
        EXPECT_EQ(size > m ? 0 : 7, errno) << size;
        EXPECT_EQ(usedDefault ? TRUE : 5, used) << size;
        EXPECT_TRUE(want == out) << "buffer of " << size;
      }
    }
  }
}

// Long texts of two-byte characters (the decoders' table path) end at a NUL
// byte inside the count, also one that follows a lead byte, and before a lead
// byte that ends the count; so does the size query.
TEST(CodePageConversion, LongDoubleByteTextsEndAtANulOrALoneLead) {
  const struct {
    UINT page;
    unsigned char lead, trail;
    unsigned code;
  } pages[] = {{936, 0xD6, 0xD0, 0x4E2D}, {950, 0xA4, 0x40, 0x4E00}, {932, 0x83, 0x65, 0x30C6}};
  const struct {
    int nulAt;  // -1: none
    int count;  // of the bytes; -1: up to the NUL
    int characters;
  } cases[] = {{281, 600, 140}, {280, 600, 140}, {281, -1, 140}, {-1, 599, 299}, {-1, 600, 300}, {520, 600, 260}};
  for (const auto& p : pages)
    for (const auto& c : cases) {
      std::vector<unsigned char> bytes(601, 0);
      for (int i = 0; i < 600; i += 2) {
        bytes[i] = p.lead;
        bytes[i + 1] = p.trail;
      }
      if (c.nulAt >= 0) bytes[c.nulAt] = 0;
      EXPECT_EQ(std::vector<unsigned>(c.characters, p.code), toWide(p.page, bytes, c.count))
          << p.page << " NUL at " << c.nulAt << " count " << c.count;
    }
}

// A buffer refused early still answers whether any character of the whole
// text became '?': the only one stands last, far past the place where the
// buffer ran out, on a page of one byte and on one of two bytes a character.
TEST(CodePageConversion, DefaultCharacterAnswerCoversTheWholeTextOnARefusal) {
  const struct {
    UINT page;
    wchar_t letter;  // encodable on the page
    int bytesPerLetter;
  } pages[] = {{1251, 0x0416, 1}, {1252, L'e', 1}, {936, 0x4E2D, 2}, {950, 0x4E00, 2}};
  for (const auto& p : pages) {
    for (bool lastUnencodable : {false, true}) {
      SCOPED_TRACE(testing::Message() << p.page << (lastUnencodable ? " with" : " without") << " a last '?'");
      const int length = 1500;
      std::vector<wchar_t> text(length + 1, p.letter);
      text[length] = 0;
      if (lastUnencodable) text[length - 1] = 0x2713;
      const int bytes = (length - 1) * p.bytesPerLetter + (lastUnencodable ? 1 : p.bytesPerLetter);
      BOOL used = 5;
      EXPECT_EQ(bytes + 1, WideCharToMultiByte(p.page, 0, text.data(), length, 0, 0, 0, &used));
      EXPECT_EQ(lastUnencodable ? TRUE : 5, used);
      for (int size : {1, 10, 600, bytes}) {
        std::vector<char> out(size + 1, '#');
        used = 5;
        errno = 0;
        EXPECT_EQ(0, WideCharToMultiByte(p.page, 0, text.data(), length, out.data(), size, 0, &used)) << size;
        EXPECT_EQ(7, errno) << size;
        EXPECT_EQ(lastUnencodable ? TRUE : 5, used) << size;
        EXPECT_EQ(std::vector<char>(size, 0), std::vector<char>(out.begin(), out.begin() + size)) << size;
        EXPECT_EQ('#', out[size]) << size;
      }
      std::vector<char> out(bytes + 1, '#');
      used = 5;
      EXPECT_EQ(bytes, WideCharToMultiByte(p.page, 0, text.data(), length, out.data(), bytes + 1, 0, &used));
      EXPECT_EQ(lastUnencodable ? TRUE : 5, used);
      EXPECT_EQ(lastUnencodable ? '?' : static_cast<char>(0), lastUnencodable ? out[bytes - 1] : out[bytes]);
    }
  }
}

TEST(CodePageConversion, UnregisteredCodePagesAreAssertions) {
  const char bytes[] = "a";
  const wchar_t text[] = L"a";
  wchar_t wide[4];
  char out[4];
  for (UINT cp : {1u, 2u, 1350u, 65000u}) {
    SCOPED_TRACE(cp);
    EXPECT_ASSERTION_AT(MultiByteToWideChar(cp, 0, bytes, -1, wide, 4), L"LangInfo/SRC/Unicode", 334);
    EXPECT_ASSERTION_AT(WideCharToMultiByte(cp, 0, text, -1, out, 4, 0, 0), L"LangInfo/SRC/Unicode", 250);
  }
}

std::vector<unsigned> fromUtf32(UINT codePage, const std::vector<unsigned char>& bytes) {
  return toWide(codePage, bytes, static_cast<int>(bytes.size()));
}

TEST(CodePageConversion, Utf32BothByteOrders) {
  EXPECT_EQ((std::vector<unsigned>{0x41, 0x1F600, 0x0416}),
            fromUtf32(12000, {0x41, 0, 0, 0, 0x00, 0xF6, 0x01, 0x00, 0x16, 0x04, 0, 0}));
  EXPECT_EQ((std::vector<unsigned>{0x41, 0x1F600}), fromUtf32(12001, {0, 0, 0, 0x41, 0x00, 0x01, 0xF6, 0x00}));
  // Stops at a unit that is no scalar value; a partial unit at the end is dropped.
  EXPECT_EQ((std::vector<unsigned>{0x41}), fromUtf32(12000, {0x41, 0, 0, 0, 0x00, 0xD8, 0, 0, 0x42, 0, 0, 0}));
  EXPECT_EQ((std::vector<unsigned>{0x41}), fromUtf32(12000, {0x41, 0, 0, 0, 0, 0, 0x11, 0}));
  EXPECT_EQ((std::vector<unsigned>{0x41}), fromUtf32(12000, {0x41, 0, 0, 0, 0x42, 0}));
  BOOL used = 5;
  EXPECT_EQ((std::vector<unsigned char>{0x41, 0, 0, 0, 0x00, 0xF6, 0x01, 0x00}),
            toBytes(12000, {0x41, 0x1F600}, -1, &used));
  EXPECT_EQ((std::vector<unsigned char>{0, 0, 0, 0x41, 0x00, 0x01, 0xF6, 0x00}),
            toBytes(12001, {0x41, 0x1F600}, 2, &used));
  EXPECT_EQ(5, used);
}

TEST(CodePageConversion, StringFormsOfTheTranslations) {
  const unsigned char bytes[] = {0x83, 0x65, 0x41, 0x83};
  Zent::CUnicodeString wide = TranslateCharToUnicode(bytes, 4, 932);
  ASSERT_EQ(2, wide.GetLength());
  EXPECT_EQ(0x30C6, wide.GetText()[0]);
  EXPECT_EQ(0x41, wide.GetText()[1]);
  EXPECT_EQ(0, TranslateCharToUnicode(bytes, 0, 932).GetLength());
  EXPECT_EQ(1, TranslateCharStringToUnicode(Zent::CString("\xC0"), 1251).GetLength());

  Zent::CString out;
  const wchar_t text[] = {0x3042, 0x41, 0x0416, 0};
  EXPECT_TRUE(TranslateUnicodeToChar(Zent::CUnicodeString(text), out, 932));
  EXPECT_EQ(std::string("\x82\xA0" "A" "\x84\x47"), std::string(out.GetText(), out.GetLength()));
  const wchar_t cyrillic[] = {0x0416, 0x2713, 0};
  EXPECT_FALSE(TranslateUnicodeToChar(Zent::CUnicodeString(cyrillic), out, 1251));
  EXPECT_EQ(std::string("\xC6?"), std::string(out.GetText(), out.GetLength()));

  EXPECT_ASSERTION_AT(TranslateCharToUnicode(0, 1, 1252), L"LangInfo/SRC/Unicode", 332);
  EXPECT_ASSERTION_AT(TranslateCharToUnicode(bytes, -1, 1252), L"LangInfo/SRC/Unicode", 333);
  EXPECT_ASSERTION_AT(TranslateCharToUnicode(bytes, 1, 1), L"LangInfo/SRC/Unicode", 334);
  EXPECT_ASSERTION_AT(TranslateUnicodeToChar(Zent::CUnicodeString(text), out, 12000), L"LangInfo/SRC/Unicode", 250);
}

TEST(CodePageConversion, StringClassesConvertThroughTheRegistry) {
  const wchar_t text[] = {0x00E9, 0x20AC, 0x41, 0};
  Zent::CString latin = Zent::CString::CreateFromUnicode(text, 3, 1252);
  EXPECT_EQ(std::string("\xE9\x80" "A"), std::string(latin.GetText(), latin.GetLength()));
  Zent::CUnicodeString back = latin.ToUnicode(1252);
  EXPECT_EQ(std::wstring(text), std::wstring(back.GetText(), back.GetLength()));
  const wchar_t russian[] = {0x0416, 0x0451, 0};
  Zent::CString cyr = Zent::CString::CreateFromUnicode(russian, 2, 1251);
  EXPECT_EQ(std::string("\xC6\xB8"), std::string(cyr.GetText(), cyr.GetLength()));
  // The strings' ANSI and OEM code page is 1252, unlike the conversion calls' 0.
  for (UINT cp : {0u, 1u}) {
    Zent::CString ansi = Zent::CString::CreateFromUnicode(text, 3, cp);
    EXPECT_EQ(std::string("\xE9\x80" "A"), std::string(ansi.GetText(), ansi.GetLength())) << cp;
  }
  Zent::CUnicodeString wide("\x83\x65\x83\x58", 4, 932);
  EXPECT_EQ(2, wide.GetLength());
  EXPECT_EQ(0x30B9, wide.GetText()[1]);
}

}  // namespace
