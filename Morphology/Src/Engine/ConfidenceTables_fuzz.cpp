// The three confidence tables from the input: the first byte chooses which
// file the rest becomes, the other two hold sound tables, and a processor is
// constructed over them. Damage leaves a table out; nothing may escape the
// construction, and every bonus stays within what a scale can give.
#include <stdint.h>

#include <string>

#include "FuzzSupport.h"
#include "LanguageData.h"
#include "MessageHandlers.h"
#include "ZentString.h"

namespace {

const char* const suffixes[] = {".confidence.txt", ".stem.confidence.txt", ".gclass.confidence.txt"};
const char* const sound[] = {"99\n", "1 50\n2 30\n", "3 30 40\n"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZentFuzz::QuietMessages();
  if (size == 0) return 0;
  const int chosen = data[0] % 3;
  std::string dictionary = ZentFuzz::InputFolderPath("tables.zmd");
  for (int i = 0; i < 3; ++i) {
    const std::string name = std::string("tables.zmd") + suffixes[i];
    if (i == chosen) {
      ZentFuzz::WriteInputFile(data + 1, size - 1, name);
    } else {
      ZentFuzz::WriteInputFile(reinterpret_cast<const uint8_t*>(sound[i]), std::string(sound[i]).size(), name);
    }
  }
  ZentFuzz::OnlyCheckErrors("confidence tables", [&] {
    Zent::CPtr<Morphology::CLanguageData> processor(new Morphology::CLanguageData(
        Zent::CUnicodeString(), Zent::Utf8ToUnicode(dictionary.c_str()), Zent::CUnicodeString(),
        Morphology::AutomaticDictionaryType, false, 1033));
    const int scale = processor->GetConfidenceScale();
    ZentFuzz::Expect(scale >= 0, "a negative scale was kept");
    for (DWORD stem = 0; stem < 4; ++stem) {
      for (DWORD column = 0; column < 3; ++column) {
        // Values within 0 and the scale give (s + g + 1) x 100 / (scale + 1),
        // at most 199.
        int bonus = processor->GetExternalConfidence(stem, 3, column);
        ZentFuzz::Expect(bonus >= 0 && bonus < 200, "a bonus no usable table gives");
      }
    }
  });
  return 0;
}
