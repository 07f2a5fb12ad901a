// A user word list or a portable dictionary from the input, read in a
// Cyrillic code page and again after Reset; the first byte chooses the
// reader and whether the file is taken by content or as UTF-16.
#include <stdint.h>

#include "DictionaryTextFile.h"
#include "FuzzSupport.h"
#include "PortableDictionary.h"
#include "MessageHandlers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Zent::CEmptyMessageHandler silent;
  static Zent::CMessageHandlerSwitcher quiet(&silent);
  if (size == 0) return 0;
  const int mode = data[0] & 1 ? Morphology::TFM_Unicode : Morphology::TFM_ByContent;
  const std::string path = ZentFuzz::WriteInputFile(data + 1, size - 1, "words.txt");
  if (data[0] & 2) {
    Morphology::CPortableMorphologicalDictionary file(Zent::Utf8ToUnicode(path.c_str()), mode, 1251, L"Russian");
    Morphology::CWordFormRecord form;
    bool more = true;
    // A file that fails to open fails again on every call (each time through a
    // fresh temporary copy), so a few errors are enough.
    int errors = 0;
    for (int line = 0; more && line < 10000 && errors < 8; ++line)
      if (!ZentFuzz::OnlyCheckErrors("portable line", [&] { more = file.GetNextWordForm(form); })) ++errors;
    ZentFuzz::OnlyCheckErrors("close", [&] { file.Close(); });
    return 0;
  }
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
