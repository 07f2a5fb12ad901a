// Whole-table checks of the code pages: decoding of every byte and byte pair
// against the references of the machine (through codepages_oracle.py), and
// encoding as the exact inverse of decoding.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "CodePageData.h"
#include "CodePages.h"

namespace {

// Checks whole code pages by decoding each possible one-byte and two-byte sequence and using the
// result in two ways. The decoded pairs are written to a temporary file for an external Python
// script to compare, and they are also turned round to predict what the encoder must give for each
// character of the BMP. Sequences hold one or two bytes, with the second byte 0 when the length is
// 1. Page numbers come from the registry, so a newly registered page enters these checks without a
// change here.
struct Sequence {
  unsigned char bytes[2];
  int length;
};

// Every byte sequence that decodes to exactly one code point, with its code point.
std::vector<std::pair<Sequence, unsigned>> decodable(unsigned codePage) {
  std::vector<std::pair<Sequence, unsigned>> result;
  bool doubleByte = GetMaxMultiByteLength(codePage) == 2;
  // Byte 0 is left out as lead and as trail, so no sequence contains a NUL.
  for (int b = 1; b < 256; ++b) {
    unsigned char one[1] = {static_cast<unsigned char>(b)};
    wchar_t out[2] = {0, 0};
    if (TranslateCharToUnicode(one, out, 1, codePage) == 1) {
      result.push_back({{{one[0], 0}, 1}, static_cast<unsigned>(out[0])});
      // A byte that decodes alone is never tried as a lead byte, which keeps one-byte and two-byte
      // sequences from overlapping.
      continue;
    }
    if (!doubleByte) continue;
    for (int t = 1; t < 256; ++t) {
      unsigned char two[2] = {static_cast<unsigned char>(b), static_cast<unsigned char>(t)};
      if (TranslateCharToUnicode(two, out, 2, codePage) == 1)
        result.push_back({{{two[0], two[1]}, 2}, static_cast<unsigned>(out[0])});
    }
  }
  return result;
}

std::vector<unsigned> registeredPages() {
  std::vector<unsigned> pages;
  for (unsigned i = 0; i < CodePageData::g_RecordCount; ++i) pages.push_back(CodePageData::g_Records[i].CodePage);
  return pages;
}

// Pages 5000 to 5008, both ends included, are kept out of the comparison with the references.
bool standardPage(unsigned cp) { return cp < 5000 || cp > 5008; }

// Pages with no table on this machine: only their ASCII half is built.
bool asciiOnlyPage(unsigned cp) { return cp == 10001 || cp == 10002 || cp == 10003 || cp == 10008; }

TEST(CodePageTables, DecodingMatchesTheReferences) {
  char path[] = "/tmp/codepages_dumpXXXXXX";
  // mkstemp replaces the X characters in place, so the path must be a writable array, and the
  // final name is known only after this call.
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  FILE* dump = fdopen(fd, "w");
  ASSERT_TRUE(dump != 0);
  for (unsigned cp : registeredPages()) {
    if (!standardPage(cp) || asciiOnlyPage(cp)) continue;
    for (const auto& d : decodable(cp)) {
      // One line holds the page, the bytes and the code point, such as "932 8365 30c6"; the number
      // of hex digits tells the sequence length.
      if (d.first.length == 1)
        std::fprintf(dump, "%u %02x %x\n", cp, d.first.bytes[0], d.second);
      else
        std::fprintf(dump, "%u %02x%02x %x\n", cp, d.first.bytes[0], d.first.bytes[1], d.second);
    }
  }
  // Closing flushes the buffered lines, so it must come before the script reads the file. It also
  // closes the descriptor.
  std::fclose(dump);
  // Error output is merged into the report, so a script that cannot start explains itself in the
  // failure message.
  std::string command = std::string("python3 '") + ZENT_TEST_SOURCE_DIR + "/Tests/codepages_oracle.py' " + path + " 2>&1";
  FILE* oracle = popen(command.c_str(), "r");
  ASSERT_TRUE(oracle != 0);
  std::string report;
  char line[512];
  while (std::fgets(line, sizeof line, oracle)) report += line;
  // pclose waits for the script to end, so the file can be removed only after it.
  int status = pclose(oracle);
  unlink(path);
  EXPECT_EQ(0, status) << report;
  EXPECT_EQ("", report);
}

TEST(CodePageTables, PagesWithoutReferenceKeepTheirAsciiHalf) {
  for (unsigned cp : registeredPages()) {
    if (!asciiOnlyPage(cp)) continue;
    auto d = decodable(cp);
    // Bytes 1 to 127 make 127 sequences, so a single extra or missing one fails before the values
    // are compared.
    ASSERT_EQ(127u, d.size()) << cp;
    for (const auto& e : d) {
      EXPECT_EQ(1, e.first.length);
      EXPECT_EQ(e.first.bytes[0], e.second);
    }
  }
}

// Encoding picks of the system's own pages where they differ from the highest byte.
const std::map<unsigned, std::map<unsigned, unsigned>>& ownPicks() {
  static const std::map<unsigned, std::map<unsigned, unsigned>> picks = {
      {5002, {{0x20, 0x20}, {0x055A, 0xFE}}},
      {5003, {{0x055A, 0xFE}}},
      {5004, {{0x2014, 0x2D}, {0x2013, 0x5F}, {0x00AB, 0xAE}, {0x00BB, 0xAF}, {0x055A, 0xFE}}},
  };
  return picks;
}

TEST(CodePageTables, EncodingIsTheExactInverseWithTheHighestSequence) {
  for (unsigned cp : registeredPages()) {
    std::map<unsigned, unsigned> expected;  // code point -> sequence as lead << 8 | trail
    for (const auto& d : decodable(cp)) {
      unsigned value = d.first.length == 1 ? d.first.bytes[0] : (d.first.bytes[0] << 8 | d.first.bytes[1]);
      // A new slot starts at 0, below any real sequence, so the first one is always taken. A
      // two-byte value is at least 0x0101 and so outranks each single byte.
      unsigned& slot = expected[d.second];
      if (value > slot) slot = value;
    }
    auto picks = ownPicks().find(cp);
    // These picks replace the highest sequence just computed, so they must be applied after the
    // loop above.
    if (picks != ownPicks().end())
      for (const auto& p : picks->second) expected[p.first] = p.second;
    // The counter starts again for each page, so one broken page reports at most ten characters
    // and does not hide the others.
    int mismatches = 0;
    for (unsigned c = 1; c < 0x10000 && mismatches < 10; ++c) {
      wchar_t w = static_cast<wchar_t>(c);
      unsigned char bytes[2] = {0, 0};
      // The flag starts true, so an unencodable character passes only if the call clears it. The
      // '?' byte alone would not do, since a real question mark gives the same byte.
      bool ok = true;
      int n = TranslateUnicodeToCharBytes(&w, 1, bytes, cp, &ok);
      auto e = expected.find(c);
      if (e == expected.end()) {
        if (ok || n != 1 || bytes[0] != '?') {
          ADD_FAILURE() << cp << ": U+" << std::hex << c << " should not be encodable";
          ++mismatches;
        }
        continue;
      }
      unsigned value = n == 1 ? bytes[0] : (bytes[0] << 8 | bytes[1]);
      if (!ok || value != e->second) {
        ADD_FAILURE() << cp << ": U+" << std::hex << c << " gives " << value << ", expected " << e->second;
        ++mismatches;
      }
    }
  }
}

// For 0x2252 on page 932 both 0x81E0 and 0x8790 decode to it, and the encoder must give the
// larger, 0x8790.
TEST(CodePageTables, DuplicatesOfTheStandardPagesEncodeToTheHighestSequence) {
  struct Case {
    unsigned codePage, code, value;
  } cases[] = {
      {932, 0x2252, 0x8790},  // also 0x81E0
      {932, 0xFFE2, 0xFA54},  // also 0x81CA, 0xEEF9
      {5002, 0x2013, 0xAC},   // also 0x96
      {10005, 0x05B8, 0xDE},  // also 0xCB
  };
  for (const Case& c : cases) {
    wchar_t w = static_cast<wchar_t>(c.code);
    unsigned char bytes[2] = {0, 0};
    // Starting from false makes the check below prove that the call itself reports success.
    bool ok = false;
    int n = TranslateUnicodeToCharBytes(&w, 1, bytes, c.codePage, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(c.value, n == 1 ? bytes[0] : unsigned(bytes[0] << 8 | bytes[1])) << c.codePage;
  }
}

}  // namespace
