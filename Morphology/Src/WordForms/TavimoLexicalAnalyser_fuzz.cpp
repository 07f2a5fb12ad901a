// Typed text from the input, cut chunk after chunk by the lexical analyser
// over the toy lexicon (with the processor's own word forms) as the phrase
// finder cuts it: tokens must tile each chunk in order (AnalyseAllChunks),
// and every chunk must move the reading on.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <vector>

#include "FuzzSupport.h"
#include "PhraseFixture.h"

namespace {

// Characters that make words and punctuation of the lexicon likely.
const wchar_t kFrequent[] = L"catdogsfoxwalkedingzebra '-.,;:!?()\"\xAB\xBB\x2028\t\xAC\x2014/0123MDCLXVI\xFFFD";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<wchar_t> text = MorphTest::FuzzTypedText(data, size, 3 * 4096, kFrequent);
  if (text.empty()) return 0;
  ZentFuzz::OnlyCheckErrors("analyse", [&] {
    std::string fault;
    if (MorphTest::AnalyseAllChunks(MorphTest::SharedPhraseLexicon(), text.data(), fault) < 0) {
      fprintf(stderr, "fuzz finding: %s\n", fault.c_str());
      abort();
    }
  });
  return 0;
}
