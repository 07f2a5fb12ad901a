// A compiled dictionary from the input: opened, then a few words looked up
// with every walk a user can start from the heading found.
#include <stdint.h>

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
  const std::string path = ZentFuzz::WriteInputFile(data, size, "input.tsd");
  CDictionary* dictionary = 0;
  ZentFuzz::OnlyCheckErrors("open", [&] { CreateDictionary(Zent::Utf8ToUnicode(path.c_str()), dictionary); });
  if (!dictionary) return 0;
  for (const char* word : {"", "a", "apple", "m", "run", "zzz", "\xd0\xb4\xd0\xbe\xd0\xbc"}) {
    ZentFuzz::OnlyCheckErrors("lookup", [&] { ZentFuzz::ExploreDictionary(*dictionary, Zent::Utf8ToUnicode(word), true); });
  }
  ZentFuzz::OnlyCheckErrors("annotation", [&] {
    Zent::CUnicodeString annotation;
    dictionary->ReadAnnotation(annotation);
  });
  delete dictionary;
  return 0;
}
