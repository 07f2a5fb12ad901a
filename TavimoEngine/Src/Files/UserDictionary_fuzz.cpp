// A user dictionary from the input: its index file (.tud) behind its length
// (32 bits, little-endian), then its contents file (.zdx); opened and looked
// up like a compiled one.
#include <stdint.h>
#include <string.h>

#include "DictionaryWalks_fuzz.h"
#include "FuzzSupport.h"
#include "MessageHandlers.h"
#include "StringsCompare.h"
#include "TavimoDictionary.h"
#include "ZentString.h"

using namespace TavimoNamespace;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitStringsCompare();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZentFuzz::QuietMessages();
  size_t index = size;
  if (size >= 4) {
    uint32_t length;
    memcpy(&length, data, 4);
    data += 4;
    size -= 4;
    index = length < size ? length : size;
  }
  const std::string path = ZentFuzz::WriteInputFile(data, index, "input.tud");
  ZentFuzz::WriteInputFile(data + index, size - index, "input.zdx");
  CDictionary* dictionary = 0;
  ZentFuzz::OnlyCheckErrors("open", [&] { CreateDictionary(Zent::Utf8ToUnicode(path.c_str()), dictionary); });
  if (!dictionary) return 0;
  for (const char* word : {"", "a", "apple", "m", "mate", "run", "zzz"}) {
    ZentFuzz::OnlyCheckErrors("lookup", [&] { ZentFuzz::ExploreDictionary(*dictionary, Zent::Utf8ToUnicode(word), false); });
  }
  delete dictionary;
  return 0;
}
