// Whole texts through the code-page translations: long and short texts
// decode as their sequences do one at a time, the byte count of an encoding
// is the length of its bytes, and the Win32 calls answer the same with and
// without the default-character question.
#include <gtest/gtest.h>

#include <cerrno>
#include <thread>
#include <vector>

#include "CodePageSequences.h"
#include "CodePages.h"
#include "MultiByte.h"

namespace {

struct Rng {
  unsigned seed;
  unsigned operator()(unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return ((seed >> 8) & 0xFFFFFF) % n;
  }
};

// Every byte sequence of the page that decodes alone to one character.
std::vector<std::vector<unsigned char>> sequencesOf(unsigned codePage) {
  std::vector<std::vector<unsigned char>> result;
  for (int b = 1; b < 256; ++b) {
    unsigned char bytes[2] = {static_cast<unsigned char>(b), 0};
    wchar_t out[2];
    if (TranslateCharToUnicode(bytes, out, 1, codePage) == 1) {
      result.push_back({bytes[0]});
      continue;
    }
    for (int t = 1; t < 256; ++t) {
      bytes[1] = static_cast<unsigned char>(t);
      if (TranslateCharToUnicode(bytes, out, 2, codePage) == 1) result.push_back({bytes[0], bytes[1]});
    }
  }
  return result;
}

using LangInfoTest::OneSequenceAtATime;

const unsigned kPages[] = {932, 936, 949, 950, 1361, 10001, 1251, 1252, 866};

// First in the file, so that its pages' tables are made here: threads that
// meet a page's first long text at once all answer as the sequences do.
TEST(CodePageTexts, ThreadsMeetingAPageFirstAtOnce) {
  const unsigned page = 1361, encodePage = 10003;
  const std::vector<std::vector<unsigned char>> sequences = sequencesOf(page);
  Rng next{99};
  std::vector<unsigned char> bytes;
  while (bytes.size() < 5000) {
    const std::vector<unsigned char>& s = sequences[next(static_cast<unsigned>(sequences.size()))];
    bytes.insert(bytes.end(), s.begin(), s.end());
  }
  const std::vector<wchar_t> expected = OneSequenceAtATime(bytes, page);
  std::vector<wchar_t> text(3000);
  for (wchar_t& c : text) c = static_cast<wchar_t>(next(3) == 0 ? 0x3042 : 0x20 + next(0x60));
  std::vector<unsigned char> expectedBytes;
  for (wchar_t c : text) {
    unsigned char one[2];
    bool all = true;
    expectedBytes.insert(expectedBytes.end(), one, one + TranslateUnicodeToCharBytes(&c, 1, one, encodePage, &all));
  }
  const int count = static_cast<int>(bytes.size());
  const int length = static_cast<int>(text.size());
  std::vector<int> right(8, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      std::vector<wchar_t> out(count);
      std::vector<unsigned char> encoded(2 * length);
      bool all = true;
      const int n = TranslateCharToUnicode(bytes.data(), out.data(), count, page);
      const int m = TranslateUnicodeToCharBytes(text.data(), length, encoded.data(), encodePage, &all);
      right[t] = TranslateCharToUnicodeInto(bytes.data(), count, 0, page) == n &&
                 std::vector<wchar_t>(out.begin(), out.begin() + n) == expected &&
                 CountUnicodeToCharBytes(text.data(), length, encodePage, 0) == m &&
                 std::vector<unsigned char>(encoded.begin(), encoded.begin() + m) == expectedBytes;
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(std::vector<int>(8, 1), right);
}

TEST(CodePageTexts, DecodeAsTheirSequencesOneAtATime) {
  Rng next{2024};
  for (unsigned page : kPages) {
    SCOPED_TRACE(page);
    const std::vector<std::vector<unsigned char>> sequences = sequencesOf(page);
    ASSERT_FALSE(sequences.empty());
    // Lengths on both sides of the point where long texts take another way;
    // mostly valid sequences, then now and then any byte (which may end the
    // text, or be a lead byte whose trail comes next), some texts cut short
    // after a lead byte.
    for (int round = 0; round < 40; ++round) {
      const int length = round < 20 ? 1 + static_cast<int>(next(300)) : 200 + static_cast<int>(next(3000));
      const unsigned anyByteEvery = round % 4 == 0 ? 40 : 5000;
      std::vector<unsigned char> bytes;
      while (static_cast<int>(bytes.size()) < length) {
        if (next(anyByteEvery) == 0) {
          bytes.push_back(static_cast<unsigned char>(1 + next(255)));
          continue;
        }
        const std::vector<unsigned char>& s = sequences[next(static_cast<unsigned>(sequences.size()))];
        bytes.insert(bytes.end(), s.begin(), s.end());
      }
      if (round % 5 == 1) bytes.back() = sequences.back()[0];  // a lead byte last on double-byte pages
      if (round % 5 == 2) bytes.push_back('a');                  // one byte alone last
      const std::vector<wchar_t> expected = OneSequenceAtATime(bytes, page);
      const int count = static_cast<int>(bytes.size());

      EXPECT_EQ(static_cast<int>(expected.size()), TranslateCharToUnicodeInto(bytes.data(), count, 0, page));
      std::vector<wchar_t> out(count + 1, L'#');
      const int n = TranslateCharToUnicode(bytes.data(), out.data(), count, page);
      EXPECT_EQ(expected, std::vector<wchar_t>(out.begin(), out.begin() + n)) << "length " << count;
      EXPECT_EQ(L'#', out[n]) << "nothing written past the characters";

      // The Win32 calls: size query, then exactly that size; one less is refused.
      const char* source = reinterpret_cast<const char*>(bytes.data());
      const int size = MultiByteToWideChar(page, 0, source, count, 0, 0);
      ASSERT_EQ(static_cast<int>(expected.size()) + 1, size);
      std::vector<wchar_t> wide(size + 1, L'#');
      ASSERT_EQ(size - 1, MultiByteToWideChar(page, 0, source, count, wide.data(), size));
      EXPECT_EQ(expected, std::vector<wchar_t>(wide.begin(), wide.begin() + size - 1));
      EXPECT_EQ(0, wide[size - 1]);
      if (size > 1) {
        std::vector<wchar_t> small(size, L'#');
        errno = 0;
        EXPECT_EQ(0, MultiByteToWideChar(page, 0, source, count, small.data(), size - 1));
        EXPECT_EQ(7, errno);
        EXPECT_EQ(std::vector<wchar_t>(size, L'#'), small) << "a buffer too small is left as it was";
      }
    }
  }
}

// The bound of the characters of a text is their count when every byte
// decodes: runs of pairs whose trail bytes could lead too, across the 64-byte
// words at every offset; a damaged text or one cut after a lead byte never
// makes more characters than its bound.
TEST(CodePageTexts, TheCharacterBoundOfATextThatDecodesWholeIsItsCount) {
  Rng next{77};
  for (unsigned page : {932u, 936u, 949u, 950u, 1361u}) {
    SCOPED_TRACE(page);
    const std::vector<std::vector<unsigned char>> sequences = sequencesOf(page);
    std::vector<std::vector<unsigned char>> leadingTrails;
    for (const std::vector<unsigned char>& s : sequences) {
      wchar_t out[1];
      if (s.size() == 2 && TranslateCharToUnicode(&s[1], out, 1, page) == 0) leadingTrails.push_back(s);
    }
    ASSERT_FALSE(leadingTrails.empty());
    for (int round = 0; round < 60; ++round) {
      std::vector<unsigned char> bytes(round % 3, 'a');
      int characters = round % 3;
      const int length = 256 + static_cast<int>(next(700));
      while (static_cast<int>(bytes.size()) < length) {
        const std::vector<std::vector<unsigned char>>& from = round % 2 ? leadingTrails : sequences;
        const std::vector<unsigned char>& s = from[next(static_cast<unsigned>(from.size()))];
        bytes.insert(bytes.end(), s.begin(), s.end());
        ++characters;
      }
      if (round % 4 == 1) {
        bytes.push_back('a');
        ++characters;
      }
      const int count = static_cast<int>(bytes.size());
      ASSERT_EQ(characters, static_cast<int>(OneSequenceAtATime(bytes, page).size()));
      EXPECT_EQ(characters, CountCharToUnicodeAtMost(bytes.data(), count, page)) << "length " << count;

      std::vector<unsigned char> damaged = bytes;
      damaged[next(count)] = static_cast<unsigned char>(next(256));
      if (round % 5 == 0) damaged.push_back(leadingTrails[0][0]);
      EXPECT_LE(static_cast<int>(OneSequenceAtATime(damaged, page).size()),
                CountCharToUnicodeAtMost(damaged.data(), static_cast<int>(damaged.size()), page));
    }
  }
}

TEST(CodePageTexts, AnyByteBeforeANulEndsTheText) {
  // MultiByteToWideChar leaves the end of a counted text to the decoders.
  for (unsigned page : {932u, 936u, 949u, 950u, 1361u, 1251u, 1252u, 866u, 10001u}) {
    SCOPED_TRACE(page);
    for (int lead = 0x80; lead < 256; ++lead) {
      std::vector<unsigned char> bytes(300, 'a');
      bytes[290] = static_cast<unsigned char>(lead);
      bytes[291] = 0;
      const int expected = static_cast<int>(OneSequenceAtATime(bytes, page).size());
      EXPECT_GE(291, expected) << "nothing after the NUL";
      EXPECT_EQ(expected, TranslateCharToUnicodeInto(bytes.data(), 300, 0, page)) << lead;
      EXPECT_EQ(expected + 1, MultiByteToWideChar(page, 0, reinterpret_cast<const char*>(bytes.data()), 300, 0, 0));
    }
  }
}

// Characters of every kind a page meets: its own, other scripts, 0, values
// above the BMP and below 0; one more after the text, which is not part of it.
std::vector<wchar_t> mixedText(Rng& next, int length) {
  const unsigned ranges[][2] = {{0x20, 0x7E},     {0x80, 0xFF},     {0x0400, 0x045F}, {0x3000, 0x30FF},
                                {0x4E00, 0x9FFF}, {0xAC00, 0xD7A3}, {0xFF00, 0xFFFF}, {0x2000, 0x27FF},
                                {0xF8F0, 0xF8FF}, {0x0, 0x0},       {0x10000, 0x10FFFF}};
  std::vector<wchar_t> text(length + 1, L'x');
  for (int i = 0; i < length; ++i) {
    const unsigned r = next(50);
    const unsigned* range = ranges[r < 45 ? r % 9 : r < 48 ? (r % 2) * 2 : 9 + r % 2];
    text[i] = static_cast<wchar_t>(range[0] + next(range[1] - range[0] + 1));
    if (next(400) == 0) text[i] = static_cast<wchar_t>(-1 - static_cast<int>(next(1000)));
  }
  return text;
}

TEST(CodePageTexts, EncodeAsTheirCharactersOneAtATime) {
  Rng next{77};
  for (unsigned page : kPages) {
    SCOPED_TRACE(page);
    const bool oneByte = EncodesOneBytePerCharacter(page);
    EXPECT_EQ(GetMaxMultiByteLength(page) == 1, oneByte);
    for (int round = 0; round < 30; ++round) {
      const int length = round < 10 ? static_cast<int>(next(20)) : 1 + static_cast<int>(next(3000));
      const std::vector<wchar_t> text = mixedText(next, length);
      std::vector<unsigned char> expected;
      bool expectedAll = true;
      for (int i = 0; i < length; ++i) {
        const wchar_t c = text[i];
        unsigned char one[2];
        bool all = true;
        const int n = TranslateUnicodeToCharBytes(&c, 1, one, page, &all);
        expected.insert(expected.end(), one, one + n);
        expectedAll = expectedAll && all;
      }
      std::vector<unsigned char> out(2 * length + 4, 0xEE);
      bool all = !expectedAll;
      const int n = TranslateUnicodeToCharBytes(text.data(), length, out.data(), page, &all);
      EXPECT_EQ(expected, std::vector<unsigned char>(out.begin(), out.begin() + n));
      EXPECT_EQ(expectedAll, all);
      const int limit = oneByte ? length : 2 * length;
      for (int i = limit; i < static_cast<int>(out.size()); ++i) ASSERT_EQ(0xEE, out[i]) << "written at " << i;
      if (oneByte) {
        EXPECT_EQ(length, n);
      }

      bool counted = !expectedAll;
      EXPECT_EQ(n, CountUnicodeToCharBytes(text.data(), length, page, &counted));
      EXPECT_EQ(expectedAll, counted);
      EXPECT_EQ(n, CountUnicodeToCharBytes(text.data(), length, page, 0));
    }
  }
}

TEST(CodePageTexts, Win32EncodingAnswersTheSameWithoutTheDefaultQuestion) {
  Rng next{5};
  for (unsigned page : {0u, 1251u, 1252u, 932u, 936u, 1361u, 10001u}) {
    SCOPED_TRACE(page);
    for (int round = 0; round < 14; ++round) {
      const int length = round < 4 ? 1 + static_cast<int>(next(30)) : 500 + static_cast<int>(next(2500));
      std::vector<wchar_t> text = mixedText(next, length);
      for (wchar_t& c : text)
        if (c == 0) c = L' ';
      if (round >= 12) {
        // All encodable but the last: a refused buffer still answers for it.
        for (int i = 0; i < length; ++i) text[i] = static_cast<wchar_t>(L'a' + i % 26);
        text[length - 1] = static_cast<wchar_t>(round == 12 ? 0x1F600 : 0x2713);
      }
      const int size = WideCharToMultiByte(page, 0, text.data(), length, 0, 0, 0, 0);
      BOOL used = 5;
      ASSERT_EQ(size, WideCharToMultiByte(page, 0, text.data(), length, 0, 0, 0, &used));
      for (int outputSize : {size, size - 1, size / 2, 2 * length + 1, 1}) {
        if (outputSize <= 0) continue;
        std::vector<char> asked(outputSize + 1, '#'), silent(outputSize + 1, '#');
        BOOL usedNow = 5;
        errno = 0;
        const int withQuestion =
            WideCharToMultiByte(page, 0, text.data(), length, asked.data(), outputSize, 0, &usedNow);
        const int askedErrno = errno;
        errno = 0;
        const int without = WideCharToMultiByte(page, 0, text.data(), length, silent.data(), outputSize, 0, 0);
        EXPECT_EQ(withQuestion, without) << outputSize;
        EXPECT_EQ(askedErrno, errno) << outputSize;
        EXPECT_EQ(outputSize >= size ? size - 1 : 0, without) << outputSize;
        EXPECT_TRUE(asked == silent) << "buffer of " << outputSize;
        EXPECT_EQ(used, usedNow) << "the answer covers the whole text, also when refused";
      }
    }
  }
}

}  // namespace
