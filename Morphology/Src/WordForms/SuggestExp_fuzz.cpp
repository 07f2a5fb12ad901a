// Typed text from the input, asked for multi-word suggestions through the
// processor over a toy dictionary: any text and count must give an answer or
// nothing, every reading within the cost limit, cheapest first, at most the
// count asked for.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <vector>

#include "FuzzSupport.h"
#include "FuzzyTestUtil.h"
#include "MessageHandlers.h"
#include "LanguageProcessor.h"

namespace {

// Characters that make words and separators of the dictionary likely.
const wchar_t kFrequent[] = L"catdogfoxwalkbxs -\x2013\x2014_.,:;!?'\xAC\t\x2028\xD800\xFFFD";

// The first byte is the count asked for (-2 to 21); then three bytes a
// character: a frequent one when the top bit of the third is set, else any
// code point below U+200000 (surrogates and non-characters included).
std::vector<wchar_t> textOf(const uint8_t* data, size_t size) {
  std::vector<wchar_t> text;
  for (size_t i = 1; i + 3 <= size; i += 3) {
    uint32_t c;
    if (data[i + 2] & 0x80) c = kFrequent[data[i] % (sizeof(kFrequent) / sizeof(wchar_t) - 1)];
    else c = data[i] | data[i + 1] << 8 | (data[i + 2] & 0x1F) << 16;
    text.push_back(c == 0 ? L' ' : static_cast<wchar_t>(c));
  }
  text.push_back(0);
  return text;
}

Morphology::ILanguageProcessor* processor() {
  static MorphTest::FuzzyLexicon* lexicon = new MorphTest::FuzzyLexicon(
      {{u"cat", MorphTest::LG0}, {u"dog", MorphTest::LG0}, {u"fox", MorphTest::LG2}, {u"walk", MorphTest::LG1},
       {u"box", MorphTest::LG2}, {u"nato", MorphTest::LG2, true, 2}});
  return lexicon->Get();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZentFuzz::QuietMessages();
  if (size == 0 || size > 1 + 3 * 4096) return 0;
  int maximum = static_cast<int>(data[0] % 24) - 2;
  std::vector<wchar_t> text = textOf(data, size);
  ZentFuzz::OnlyCheckErrors("suggest", [&] {
    Morphology::CStringArray texts;
    Zent::CArray<int> weights;
    processor()->SuggestExp(text.data(), 0, maximum, texts, &weights);
    bool bad = texts.GetSize() != weights.GetSize() || texts.GetSize() > (maximum < 0 ? 0 : maximum);
    for (int i = 0; i < weights.GetSize() && !bad; ++i)
      bad = weights[i] < 0 || weights[i] > 140 || (i > 0 && weights[i] < weights[i - 1]);
    if (bad) {
      fprintf(stderr, "fuzz finding: %d readings out of order or beyond the limits\n", texts.GetSize());
      abort();
    }
  });
  return 0;
}
