// Code-page decoding and encoding of any bytes: long texts (through the pair
// tables) and short ones (through the nodes) decode as their sequences do one
// at a time, make no more characters than their bound and write nothing past
// the characters, the Win32 call keeps its buffer protocol, and the decoded
// text encodes as its characters do one at a time. The first byte picks the
// page.
#include <errno.h>
#include <stdint.h>

#include <algorithm>
#include <vector>

#include "../Tests/CodePageSequences.h"
#include "CodePages.h"
#include "FuzzSupport.h"
#include "MultiByte.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const unsigned kPages[] = {932, 936, 949, 950, 1361, 1251, 1252, 866};
  if (size < 1 || size > 16384) return 0;
  const unsigned page = kPages[data[0] % (sizeof kPages / sizeof kPages[0])];
  // Up to the first NUL, which ends every decoder's text.
  std::vector<unsigned char> bytes(data + 1, data + size);
  bytes.erase(std::find(bytes.begin(), bytes.end(), 0), bytes.end());
  if (bytes.empty()) return 0;
  const std::vector<wchar_t> expected = LangInfoTest::OneSequenceAtATime(bytes, page);
  const int count = static_cast<int>(bytes.size());
  const int length = static_cast<int>(expected.size());

  ZentFuzz::Expect(TranslateCharToUnicodeInto(bytes.data(), count, 0, page) == length, "count");
  ZentFuzz::Expect(CountCharToUnicodeAtMost(bytes.data(), count, page) >= length, "bound");
  std::vector<wchar_t> out(count + 1, L'#');
  const int n = TranslateCharToUnicode(bytes.data(), out.data(), count, page);
  ZentFuzz::Expect(n == length && std::equal(expected.begin(), expected.end(), out.begin()), "characters");
  ZentFuzz::Expect(std::all_of(out.begin() + n, out.end(), [](wchar_t c) { return c == L'#'; }),
         "nothing written past the characters");

  const char* source = reinterpret_cast<const char*>(bytes.data());
  const int query = MultiByteToWideChar(page, 0, source, count, 0, 0);
  ZentFuzz::Expect(query == length + 1, "size query");
  std::vector<wchar_t> wide(query + 1, L'#');
  ZentFuzz::Expect(MultiByteToWideChar(page, 0, source, count, wide.data(), query) == length, "conversion");
  ZentFuzz::Expect(std::equal(expected.begin(), expected.end(), wide.begin()) && wide[length] == 0 && wide[query] == L'#',
         "converted");
  if (length > 0) {
    std::vector<wchar_t> small(length + 1, L'#');
    errno = 0;
    ZentFuzz::Expect(MultiByteToWideChar(page, 0, source, count, small.data(), length) == 0 && errno == 7, "too small");
    ZentFuzz::Expect(std::all_of(small.begin(), small.end(), [](wchar_t c) { return c == L'#'; }),
           "a buffer too small is left as it was");
  }

  // The decoded text back, as its characters one at a time.
  if (length == 0) return 0;
  std::vector<unsigned char> one;
  bool oneAll = true;
  for (wchar_t c : expected) {
    unsigned char bytesOfOne[2];
    bool all = true;
    one.insert(one.end(), bytesOfOne, bytesOfOne + TranslateUnicodeToCharBytes(&c, 1, bytesOfOne, page, &all));
    oneAll = oneAll && all;
  }
  std::vector<unsigned char> encoded(2 * length + 4, 0xEE);
  bool all = true;
  const int m = TranslateUnicodeToCharBytes(expected.data(), length, encoded.data(), page, &all);
  ZentFuzz::Expect(m == static_cast<int>(one.size()) && std::equal(one.begin(), one.end(), encoded.begin()) && all == oneAll,
         "encoded");
  ZentFuzz::Expect(std::all_of(encoded.begin() + 2 * length, encoded.end(), [](unsigned char b) { return b == 0xEE; }),
         "nothing written past two bytes a character");
  bool counted = true;
  ZentFuzz::Expect(CountUnicodeToCharBytes(expected.data(), length, page, &counted) == m && counted == oneAll, "byte count");
  return 0;
}
