// A user word list from the input, read by content in a Cyrillic code page
// and again after Reset; the first byte chooses plain reading or UTF-16.
#include <stdint.h>

#include "DictionaryTextFile.h"
#include "FuzzSupport.h"
#include "MessageHandlers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Zent::CEmptyMessageHandler silent;
  static Zent::CMessageHandlerSwitcher quiet(&silent);
  if (size == 0) return 0;
  const int mode = data[0] & 1 ? Morphology::TFM_Unicode : Morphology::TFM_ByContent;
  const std::string path = ZentFuzz::WriteInputFile(data + 1, size - 1, "words.txt");
  ZentFuzz::OnlyCheckErrors("word list", [&] {
    Morphology::CUserDictionaryTextFile file(Zent::Utf8ToUnicode(path.c_str()), mode, 1251);
    Morphology::CWordFormRecord form;
    for (int pass = 0; pass < 2; ++pass) {
      while (file.GetNextWordForm(form)) {
      }
      file.Reset();
    }
    file.Close();
  });
  return 0;
}
