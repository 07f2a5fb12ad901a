// Article text from the input through the card builder, full and brief,
// then the transcription conversion. The first byte picks the options, the
// language pair and how often the article is repeated (bits 6-7: up to
// 4,096 times and 64 K characters, so that long runs come from small
// inputs); a byte 0x1F splits the DSL header from the article.
// Damaged markup may end in a check error or a card left unbuilt; an
// internal error, any other exception, or a card whose words and blocks
// disagree is a finding.
#include <stdint.h>

#include "CardDataBuilder.h"
#include "Exception.h"
#include "FuzzSupport.h"
#include "MessageHandlers.h"
#include "StringsCompare.h"
#include "Utils.h"
#include "ZentString.h"

using namespace TavimoNamespace;

namespace {

CCardDataBuilder& builder() {
  static CCardDataBuilder* instance = 0;
  if (!instance) {
    instance = new CCardDataBuilder;
    instance->Initialize();
  }
  return *instance;
}

template <class F>
void run(const char* what, F f) {
  ZentFuzz::OnlyCheckErrors(what, f);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitLanguageNames();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZentFuzz::QuietMessages();
  if (size == 0) return 0;
  const uint8_t options = data[0];
  Zent::CUnicodeString text;
  // Bytes as Latin-1 or as UTF-8, so that both raw and multi-byte text come.
  if (options & 8) {
    text = Zent::Utf8ToUnicode(Zent::CString(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1)));
  } else {
    for (size_t i = 1; i < size; ++i) text += static_cast<wchar_t>(data[i]);
  }
  Zent::CUnicodeString header, article = text;
  const int split = text.FindChar(0x1F);
  if (split >= 0) {
    header = text.Mid(0, split);
    article = text.Mid(split + 1, text.GetLength() - split - 1);
  }
  static const CLanguagePair pairs[] = {CLanguagePair(1033, 1049), CLanguagePair(1033, 2052),
                                        CLanguagePair(2052, 1033), CLanguagePair(1049, 1031)};
  const int repeats = 1 << (((options >> 6) & 3) * 4);
  if (repeats > 1 && !article.IsEmpty()) {
    const Zent::CUnicodeString once = article;
    for (int k = 1; k < repeats && article.GetLength() + once.GetLength() <= 64 * 1024; ++k) article += once;
  }
  const CLanguagePair pair = pairs[(options >> 4) & 3];
  const bool truncated = options & 1;
  for (int brief = 0; brief < 2; ++brief) {
    CCardData card;
    bool hasOptional = false;
    run("build", [&] {
      if (brief)
        builder().BuildBriefCardData(pair, header, article, card, hasOptional, truncated);
      else
        builder().BuildCardData(pair, header, article, card, hasOptional, truncated);
    });
    if (!card.IsConsistent()) ZentFuzz::Finding("words and blocks disagree", 0);
    if (options & 2) {
      run("transcriptions", [&] { card.ConvertTranscriptions(); });
      if (!card.IsConsistent()) ZentFuzz::Finding("words and blocks disagree after conversion", 0);
    }
  }
  if (GetSecondaryAttributesInUse() != 0) ZentFuzz::Finding("secondary attributes left in use", 0);
  return 0;
}
