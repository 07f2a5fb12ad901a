// Recognition requests from the input over the toy lexicon in one or two
// languages with a cache: every pass and both recognitions must finish
// without an internal error, and every record must name a variant of the
// request.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "FuzzSupport.h"
#include "LexiconFixture.h"
#include "MessageHandlers.h"
#include "RecognitionRequestProcessor.h"
#include "RecognitionTestUtil.h"

namespace {

struct Setup {
  Setup() : processor(new Morphology::CRecognitionRequestProcessor(true)), german(1031) {
    english.extraSymbols = u"-'/";
    english.Part(Morphology::DT_Mixed) = {{u"paris", MorphTest::LG0, MorphTest::LPN}};
    english.Load();
    german.extraSymbols = u"-'/";
    german.Load();
    cache = processor->CreateCacheDictionary();
    cache->AddWord(L"Paris", 20, 1033);
    cache->AddWord(L"dogs", 10, 1031);
  }
  Zent::CPtr<Morphology::CRecognitionRequestProcessor> processor;
  MorphTest::Lexicon english;
  MorphTest::Lexicon german;
  Zent::CPtr<Morphology::ICacheDictionary> cache;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZentFuzz::QuietMessages();
  static Setup* setup = new Setup;
  if (size > 16384) return 0;
  DWORD flags = 0;
  std::vector<MorphTest::Positions> variants = MorphTest::VariantsFromBytes(data, size, flags);
  MorphTest::FakeLanguage en(setup->english.Get(), L"-"), de(setup->german.Get(), L"'");
  std::vector<Morphology::IRecognitionLanguage*> languages = {&en};
  if (flags & 4) languages.push_back(&de);
  MorphTest::Request request(languages, variants, flags & ~4u, setup->cache.Get());
  MorphTest::RecordingResult result;
  ZentFuzz::OnlyCheckErrors("recognize", [&] {
    setup->processor->RecognizeWord(&request.request, &result);
    setup->processor->RecognizeTwoWords(&request.request, &result);
  });
  for (const Morphology::CRecognitionVariant& r : result.records) {
    if (r.variantIndex < 0 || r.variantIndex >= static_cast<int>(variants.size())) {
      fprintf(stderr, "fuzz finding: a record of variant %d of %zu\n", r.variantIndex, variants.size());
      abort();
    }
  }
  return 0;
}
