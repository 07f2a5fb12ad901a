/*
 * Converts UTF-8 to UTF-16 code units on construction and back again in toUtf8(), using surrogate
 * pairs for code points from 0x10000 up.
 */
#include "utils/String16.h"

#include <cstdint>

namespace android {

String16::String16(const char* utf8) {
  if (!utf8) return;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
  while (*p) {
    uint32_t c = *p++;
    int more = 0;
    // The lead byte gives its payload bits and the number of bytes to follow. E2 82 AC starts as 2
    // with two more, then becomes 0x82 and finally 0x20AC.
    if (c >= 0xF0) { c &= 0x07; more = 3; }
    else if (c >= 0xE0) { c &= 0x0F; more = 2; }
    else if (c >= 0xC0) { c &= 0x1F; more = 1; }
    // Stops at the first byte that is not a continuation byte. The terminating zero is one, so a
    // cut-off sequence cannot run past the end.
    for (; more > 0 && (*p & 0xC0) == 0x80; --more) c = (c << 6) | (*p++ & 0x3F);
    if (c >= 0x10000) {
      // For 0x1F600 the remainder is 0xF600, which splits into D83D and DE00.
      c -= 0x10000;
      s_.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      s_.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      s_.push_back(static_cast<char16_t>(c));
    }
  }
}

std::string String16::toUtf8() const {
  std::string out;
  for (size_t i = 0; i < s_.size(); ++i) {
    uint32_t c = s_[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s_.size()) {
      // Takes the second unit of the pair as well, hence the ++i.
      c = 0x10000 + ((c - 0xD800) << 10) + (s_[++i] - 0xDC00);
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace android
