#include <cstdio>

#include "Assert.h"
#include "ZentTime.h"

namespace Zent {

// The decimal point of the C library's number formatting (it follows the
// locale): the character after the first "0" that is followed by a non-"0".
wchar_t getDecimalPoint() {
  char text[32];
  snprintf(text, sizeof(text), "%f", 0.1);
  for (int i = 0; i < 29 && text[i] && text[i + 1]; ++i)
    if (text[i] == '0' && text[i + 1] != '0') return static_cast<unsigned char>(text[i + 1]);
  ZENT_ASSERT_FAIL_AT("getDecimalPoint", "Zentile/Src/android/gcvt", 24);
}

}  // namespace Zent
