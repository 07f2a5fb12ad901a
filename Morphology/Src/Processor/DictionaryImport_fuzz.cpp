// A user's file imported into the toy lexicon's extension dictionary: the
// first byte chooses the word list or the portable dictionary, the rest is
// the file. Every line the import reads goes through the guessing of its
// lexeme and the rewrite of base.zme, which is cleared again after each run.
// The lexicon's files are made once; they, base.zme and the library's
// temporary files live in the input folder, in memory where it can be.
#include <stdint.h>

#include <fstream>

#include "FuzzSupport.h"
#include "LexiconFixture.h"
#include "MessageHandlers.h"
#include "TempFile.h"

namespace {

std::string copyOf(const MorphTest::Lexicon& lexicon, const std::string& extension) {
  const std::string path = ZentFuzz::InputFolderPath("English" + extension);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const std::string bytes = lexicon.File(extension);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) abort();
  return path;
}

Morphology::CLanguageDictionaries* open() {
  std::string model, main, extension;
  {
    // Gone before the library's own statics: its end resets the engine.
    MorphTest::Lexicon lexicon;
    lexicon.Part(Morphology::DT_Extension).push_back({u"zebu", MorphTest::LG0, MorphTest::LPN});
    lexicon.Load();
    model = copyOf(lexicon, ".zmm");
    main = copyOf(lexicon, ".zmd");
    extension = copyOf(lexicon, ".zme");
  }
  Zent::SetTemporaryFolder(Zent::Utf8ToUnicode(ZentFuzz::InputSubfolder("temp").c_str()));
  // The rewrites' lock file and the copies put in place beside base.zme.
  ZentFuzz::InputFolderPath("English.zml");
  static Zent::CPtr<Morphology::CLanguageDictionaries> processor(new Morphology::CLanguageDictionaries(
      Zent::Utf8ToUnicode(model.c_str()), Zent::Utf8ToUnicode(main.c_str()), Zent::Utf8ToUnicode(extension.c_str()),
      Morphology::AutomaticDictionaryType, false, 1033));
  processor->load();
  processor->SetNewWordGParadigm(MorphTest::LPN);
  return processor.Get();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZentFuzz::QuietMessages();
  static Morphology::CLanguageDictionaries* processor = open();
  if (size == 0) return 0;
  const int format = data[0] & 1;
  const std::string path = ZentFuzz::WriteInputFile(data + 1, size - 1, "import.txt");
  ZentFuzz::OnlyCheckErrors("import", [&] { processor->ImportDictionary(Zent::Utf8ToUnicode(path.c_str()), format); });
  ZentFuzz::OnlyCheckErrors("clear", [&] { processor->ClearExtDictionary(); });
  return 0;
}
