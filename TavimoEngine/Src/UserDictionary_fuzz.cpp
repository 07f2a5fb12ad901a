// A user dictionary from the input: its index file (.tud) behind its length
// (32 bits, little-endian), then its contents file (.zdx); opened and looked
// up like a compiled one.
#include <stdint.h>
#include <string.h>

#include "Array.h"
#include "FuzzSupport.h"
#include "MessageHandlers.h"
#include "StringsCompare.h"
#include "TavimoDictionary.h"
#include "ZentString.h"

using namespace TavimoNamespace;

namespace {

// Only the heading that GetBestMatch returns is used for the further calls, so neighbours,
// homonyms and article text are asked for a heading the dictionary itself gave. The results are
// dropped: the calls alone matter.
void explore(CDictionary& dictionary, const Zent::CUnicodeString& word) {
  Zent::CUnicodeString heading = dictionary.GetBestMatch(word);
  if (heading.IsEmpty()) return;
  Zent::CArray<Zent::CUnicodeString> before, after, homonyms, words;
  dictionary.GetPrevBlock(heading, 3, before);
  dictionary.GetNextBlock(heading, 3, after);
  dictionary.GetPrevName(heading);
  dictionary.GetNextName(heading);
  words.Add(heading);
  dictionary.GetHomonyms(words, homonyms, false);
  Zent::CUnicodeString text, displayed;
  dictionary.GetArticleText(heading, text, displayed, 0);
}

}  // namespace

// libFuzzer calls this once, before the first input, so the string comparison tables are ready for
// every lookup.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitStringsCompare();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Zent::CEmptyMessageHandler silent;
  static Zent::CMessageHandlerSwitcher quiet(&silent);
  // An input under 4 bytes has no length field: all of it becomes the index file and the contents
  // file is empty.
  size_t index = size;
  if (size >= 4) {
    uint32_t length;
    memcpy(&length, data, 4);
    data += 4;
    size -= 4;
    // The length is capped by what is left. Of 10 bytes, a length of 2 gives 2 index and 4
    // contents bytes; a length of 100 gives 6 and 0.
    index = length < size ? length : size;
  }
  const std::string path = ZentFuzz::WriteInputFile(data, index, "input.tud");
  ZentFuzz::WriteInputFile(data + index, size - index, "input.zdx");
  CDictionary* dictionary = 0;
  ZentFuzz::OnlyCheckErrors("open", [&] { CreateDictionary(Zent::Utf8ToUnicode(path.c_str()), dictionary); });
  // The pointer stays null when the open produced no dictionary, and there is nothing to look up
  // or delete.
  if (!dictionary) return 0;
  for (const char* word : {"", "a", "apple", "m", "mate", "run", "zzz"}) {
    ZentFuzz::OnlyCheckErrors("lookup", [&] { explore(*dictionary, Zent::Utf8ToUnicode(word)); });
  }
  delete dictionary;
  return 0;
}
