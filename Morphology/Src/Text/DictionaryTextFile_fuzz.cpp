// A user word list or a portable dictionary from the input, read and read
// again after Reset; the first byte chooses the reader, how the file is taken
// (by its mark or content, as UTF-16, or in the code page) and the code page
// (Cyrillic, or Japanese with its lead bytes). A word list read twice gives
// the same words and rejected lines both times.
#include <stdint.h>

#include <string>
#include <vector>

#include "DictionaryTextFile.h"
#include "FuzzSupport.h"
#include "PortableDictionary.h"
#include "MessageHandlers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZentFuzz::QuietMessages();
  if (size == 0) return 0;
  const int mode = data[0] & 1 ? Morphology::TFM_Unicode
                                : (data[0] & 8 ? Morphology::TFM_CodePage : Morphology::TFM_ByContent);
  const UINT codePage = data[0] & 4 ? 932 : 1251;
  const std::string path = ZentFuzz::WriteInputFile(data + 1, size - 1, "words.txt");
  if (data[0] & 2) {
    Morphology::CPortableMorphologicalDictionary file(Zent::Utf8ToUnicode(path.c_str()), mode, codePage, L"Russian");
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
    Morphology::CUserDictionaryTextFile file(Zent::Utf8ToUnicode(path.c_str()), mode, codePage);
    Morphology::CWordFormRecord form;
    std::vector<std::wstring> words[2];
    int rejected[2] = {0, 0};
    for (int pass = 0; pass < 2; ++pass) {
      while (file.GetNextWordForm(form)) {
        ZentFuzz::Expect(!form.text.IsEmpty() && form.confidence >= 0, "a word is empty or its confidence negative");
        words[pass].push_back(std::wstring(form.text.GetText()) + L"/" + std::to_wstring(form.confidence));
      }
      rejected[pass] = file.GetRejectedLines().GetSize();
      file.Reset();
    }
    ZentFuzz::Expect(words[0] == words[1] && rejected[0] == rejected[1], "a second reading differs");
    file.Close();
  });
  return 0;
}
