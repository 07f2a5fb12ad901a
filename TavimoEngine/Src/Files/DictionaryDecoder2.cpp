/*
 * Sorts the article codes of coding 2, so that the inherited GetArticle can decode them unchanged.
 */
#include "DictionaryDecoder2.h"

#include "Assert.h"

namespace TSDEncoding2 {

int CDictionaryDecoder2::classifyCode(unsigned int code, unsigned int& value) const {
  if (code < 0x40) {
    value = code + 3;
    return PhraseCopy;
  }
  if (code < 0x80) {
    value = code - 0x40 + 3;
    return SelfCopy;
  }
  if (code <= 0x1007F) {
    // The top code 0x1007F gives 0xFFFF.
    value = code - 0x80;
    return Character;
  }
  ZENT_ASSERT_FAIL_AT("GetArticle", "TavimoEngine/Src/DictionaryDecoder2", 20);
  return Skip;
}

}  // namespace TSDEncoding2
