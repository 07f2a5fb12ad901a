/*
 * Converts text between buffers the caller owns and has sized. JavaUnitCount and ToJavaUnits share
 * one test for supplementary characters, and must go on doing so, or the writer would overrun a
 * buffer sized by the count.
 */
#include "TextUnits.h"

namespace JniCppSupport {

namespace {

bool isSupplementary(wchar_t c) {
  unsigned int u = static_cast<unsigned int>(c);
  return u >= 0x10000 && u <= 0x10FFFF;
}

}  // namespace

int JavaUnitCount(const wchar_t* text, int length) {
  int n = length;
  for (int i = 0; i < length; ++i)
    if (isSupplementary(text[i])) ++n;
  return n;
}

int ToJavaUnits(const wchar_t* text, int length, unsigned short* out) {
  int n = 0;
  for (int i = 0; i < length; ++i) {
    unsigned int u = static_cast<unsigned int>(text[i]);
    if (isSupplementary(text[i])) {
      // For 0x1F600 the rest is 0xF600: its upper bits 0x3D give 0xD83D, its low ten bits 0x200
      // give 0xDE00.
      u -= 0x10000;
      out[n++] = static_cast<unsigned short>(0xD800 | (u >> 10));
      out[n++] = static_cast<unsigned short>(0xDC00 | (u & 0x3FF));
    } else {
      out[n++] = static_cast<unsigned short>(u & 0xFFFF);
    }
  }
  return n;
}

void FromJavaUnits(const unsigned short* units, int length, wchar_t* out) {
  for (int i = 0; i < length; ++i) out[i] = static_cast<wchar_t>(units[i]);
}

}  // namespace JniCppSupport
