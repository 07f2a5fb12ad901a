// A V-paradigm record and its view template from the input, in the kit's
// paradigm morphology: the record's value count, view and short view from
// the first twelve bytes, the template from the rest (one character a byte,
// line ends and '#' read as blanks). The verb's pages in both views and a
// wizard walk over them: a page, or the model's check error.
// The input changes only the model: the dictionary is made and written once
// (the first input checks that it is the one its description makes), the
// model is written for each input into the input folder, in memory where it
// can be.
#include <stdint.h>

#include <fstream>

#include <string>

#include "DictionaryLexeme.h"
#include "FuzzSupport.h"
#include "HTMLParadigmBuilder.h"
#include "LanguageDictionaries.h"
#include "Lemmatization.h"
#include "MessageHandlers.h"
#include "MiniMorph.h"
#include "MorphoLanguages.h"
#include "MorphoSession.h"

namespace {

uint32_t word(const uint8_t* data) {
  return static_cast<uint32_t>(data[0]) | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24;
}

const std::string& kitDescription() {
  static const std::string text = MorphTest::KitDescription("paradigms-en.txt");
  return text;
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) abort();
}

// The description with the verb's record and view taken from the input.
std::string description(const uint8_t* data, size_t size) {
  std::string view = "x";
  for (size_t i = 12; i < size; ++i) {
    const uint8_t c = data[i];
    if (c >= 0x80) {
      // The description is UTF-8: bytes above ASCII are U+0080-U+00FF.
      view += static_cast<char>(0xC0 | c >> 6);
      view += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      view += c == '\n' || c == '\r' || c == '#' || c == '\0' ? ' ' : static_cast<char>(c);
    }
  }
  std::string d = kitDescription();
  const std::string record = "vparadigm Verb verb verbshort Verb+Present Verb+Past Verb+Past+Plural";
  d.replace(d.find(record), record.size(),
            "vparadigm Verb @" + std::to_string(word(data + 4) % 8) + " @" + std::to_string(word(data + 8) % 8) +
                " Verb+Present Verb+Past Verb+Past+Plural count=" + std::to_string(word(data)));
  d.replace(d.find("view verb "), 0, "view fuzzed " + view + "\n");
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZentFuzz::QuietMessages();
  static bool ready = (Morphology::InitMorphoLanguages(), true);
  (void)ready;
  static const std::string modelPath = ZentFuzz::InputFolderPath("fuzz.zmm");
  static const std::string dictionaryPath = ZentFuzz::InputFolderPath("fuzz.zmd");
  static const std::string dictionary = [] {
    const MorphTest::MiniMorphFiles files = MorphTest::MiniMorph(kitDescription());
    ZentFuzz::Expect(files.tables.empty() && files.extension.empty(), "a dictionary of one file");
    writeFile(dictionaryPath, files.dictionary);
    return files.dictionary;
  }();
  static Zent::CPtr<Morphology::IEngine> session(new Morphology::CMorphoSession);
  if (size < 12 || size > 4096) return 0;
  const std::string text = description(data, size);
  static const bool sameDictionary = MorphTest::MiniMorph(text).dictionary == dictionary;
  ZentFuzz::Expect(sameDictionary, "the input changes only the model");
  writeFile(modelPath, MorphTest::MiniMorphModel(text));
  Zent::CPtr<Morphology::ILanguageProcessor> opened;
  if (!ZentFuzz::OnlyCheckErrors("load", [&] {
        opened = session->CreateLanguageProcessorForFiles(1033, Zent::Utf8ToUnicode(modelPath.c_str()),
                                                          Zent::Utf8ToUnicode(dictionaryPath.c_str()),
                                                          Zent::CUnicodeString());
      }) ||
      opened.IsNull())
    return 0;
  Morphology::CLanguageDictionaries* processor = static_cast<Morphology::CLanguageDictionaries*>(opened.Get());
  Morphology::CLexemeArray lexemes;
  Morphology::CLemmatization(processor, 0).Lemmatize(Morphology::CWideWord(L"walked"), lexemes);
  for (int i = 0; i < lexemes.GetSize(); ++i) {
    for (int shortView = 0; shortView < 2; ++shortView)
      ZentFuzz::OnlyCheckErrors("page", [&] { lexemes[i]->GetParadigmAsHtml(shortView); });
  }
  ZentFuzz::OnlyCheckErrors("wizard", [&] {
    Zent::CPtr<Morphology::IParadigmBuilder> wizard = processor->CreateParadigmBuilder(L"walk");
    wizard->GetFirstQuestion();
    for (const wchar_t* answer : {L"1", L"0", L"0", L"0"}) {
      if (wizard->CanGetLexeme()) break;
      wizard->GetNextQuestion(answer);
    }
  });
  return 0;
}
