// Typed text from the input searched for phrases over the toy lexicon with
// a grammar of noun phrases (SharedPhraseLexicon): every search ends with
// sorted, distinct phrases of at most ten words, within the output cap.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <vector>

#include "FuzzSupport.h"
#include "PhraseFixture.h"
#include "TavimoPhraseFinder.h"

namespace {

const wchar_t kFrequent[] = L"catsdogzebrafoxbwalked  '-.,;!?\xAB\xBB\x2028\t\xAC/01MDCLXVI\xFFFD";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<wchar_t> text = MorphTest::FuzzTypedText(data, size, 3 * 1024, kFrequent);
  if (text.empty()) return 0;
  ZentFuzz::OnlyCheckErrors("phrases", [&] {
    Morphology::CStringArray phrases;
    MorphTest::SharedPhraseLexicon()->FindPhrases(text.data(), 0, phrases);
    if (phrases.GetSize() > Morphology::PhraseMaxOutput) abort();
    for (int i = 0; i < phrases.GetSize(); ++i) {
      if (i > 0 && !(phrases[i - 1] < phrases[i])) abort();
      int words = 1;
      for (int k = 0; k < phrases[i].GetLength(); ++k) words += phrases[i][k] == L' ';
      if (words > Morphology::PhraseMaxWords) abort();
    }
  });
  return 0;
}
