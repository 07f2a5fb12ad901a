// The reference decoding of code-page texts for tests and fuzz targets.
#ifndef LANGINFO_TESTS_CODEPAGESEQUENCES_H
#define LANGINFO_TESTS_CODEPAGESEQUENCES_H

#include <vector>

#include "CodePages.h"

namespace LangInfoTest {

// One sequence at a time: a byte alone first, then with the byte after it;
// the first place where neither decodes ends the text.
inline std::vector<wchar_t> OneSequenceAtATime(const std::vector<unsigned char>& bytes, unsigned codePage) {
  std::vector<wchar_t> result;
  size_t i = 0;
  while (i < bytes.size()) {
    wchar_t out[2];
    if (TranslateCharToUnicode(&bytes[i], out, 1, codePage) == 1) {
      result.push_back(out[0]);
      i += 1;
    } else if (i + 1 < bytes.size() && TranslateCharToUnicode(&bytes[i], out, 2, codePage) == 1) {
      result.push_back(out[0]);
      i += 2;
    } else {
      break;
    }
  }
  return result;
}

}  // namespace LangInfoTest

#endif
