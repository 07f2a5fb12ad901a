// Typed text from the input, cut chunk after chunk by the lexical analyser
// over the toy lexicon as the phrase finder cuts it: tokens must tile each
// chunk in order (AnalyseAllChunks), and every chunk must move the reading on.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <vector>

#include "FuzzSupport.h"
#include "MessageHandlers.h"
#include "PhraseFixture.h"

namespace {

// Characters that make words and punctuation of the lexicon likely.
const wchar_t kFrequent[] = L"catdogsfoxwalkedingzebra '-.,;:!?()\"\xAB\xBB\x2028\t\xAC\x2014/0123MDCLXVI\xFFFD";

// Three bytes a character: a frequent one when the top bit of the third is
// set, else any code point below U+200000 (surrogates and non-characters
// included); 0 ends nothing, it stands for a blank.
std::vector<wchar_t> textOf(const uint8_t* data, size_t size) {
  std::vector<wchar_t> text;
  for (size_t i = 0; i + 3 <= size; i += 3) {
    uint32_t c;
    if (data[i + 2] & 0x80) {
      c = kFrequent[data[i] % (sizeof(kFrequent) / sizeof(wchar_t) - 1)];
    } else {
      c = data[i] | data[i + 1] << 8 | (data[i + 2] & 0x1F) << 16;
    }
    text.push_back(c == 0 ? L' ' : static_cast<wchar_t>(c));
  }
  text.push_back(0);
  return text;
}

Morphology::CLanguageDictionaries* processor() {
  static MorphTest::Lexicon* lexicon = [] {
    MorphTest::Lexicon* l = new MorphTest::Lexicon;
    l->extraSymbols = u"'-";
    l->Load();
    return l;
  }();
  return lexicon->Get();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Zent::CEmptyMessageHandler silent;
  static Zent::CMessageHandlerSwitcher quiet(&silent);
  static MorphTest::AnalysedFormsGuard forms;
  if (size > 3 * 4096) return 0;
  std::vector<wchar_t> text = textOf(data, size);
  ZentFuzz::OnlyCheckErrors("analyse", [&] {
    std::string fault;
    if (MorphTest::AnalyseAllChunks(processor(), text.data(), fault) < 0) {
      fprintf(stderr, "fuzz finding: %s\n", fault.c_str());
      abort();
    }
  });
  return 0;
}
