// A user's file imported into the toy lexicon's extension dictionary: the
// first byte chooses the word list or the portable dictionary, the rest is
// the file. Every line the import reads goes through the guessing of its
// lexeme and the rewrite of base.zme, which is cleared again after each run.
#include <stdint.h>

#include "FuzzSupport.h"
#include "LexiconFixture.h"
#include "MessageHandlers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Zent::CEmptyMessageHandler silent;
  static Zent::CMessageHandlerSwitcher quiet(&silent);
  static MorphTest::Lexicon* lexicon = 0;
  static Morphology::CLanguageDictionaries* processor = 0;
  if (!lexicon) {
    lexicon = new MorphTest::Lexicon;
    lexicon->Part(Morphology::DT_Extension).push_back({u"zebu", MorphTest::LG0, MorphTest::LPN});
    processor = lexicon->Load();
    processor->SetNewWordGParadigm(MorphTest::LPN);
  }
  if (size == 0) return 0;
  const int format = data[0] & 1;
  const std::string path = ZentFuzz::WriteInputFile(data + 1, size - 1, "import.txt");
  ZentFuzz::OnlyCheckErrors("import", [&] { processor->ImportDictionary(Zent::Utf8ToUnicode(path.c_str()), format); });
  ZentFuzz::OnlyCheckErrors("clear", [&] { processor->ClearExtDictionary(); });
  return 0;
}
