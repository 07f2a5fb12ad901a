// Article text through the brief view of a card document kept as text: the
// optional zones and the margin lines they empty are removed. Every input
// must end and never grow; a margin line stripped of
// its tags fails only on brackets out of place.
#include <stdint.h>

#include "CardDocument.h"
#include "ErrorBoundary.h"
#include "Exception.h"
#include "FuzzSupport.h"
#include "MessageHandlers.h"
#include "ZentString.h"

using namespace TavimoNamespace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZentFuzz::QuietMessages();
  if (size == 0) return 0;
  Zent::CUnicodeString text;
  // Bytes as Latin-1 or as UTF-8, so that both raw and multi-byte text come.
  if (data[0] & 1) {
    text = Zent::Utf8ToUnicode(Zent::CString(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1)));
  } else {
    for (size_t i = 1; i < size; ++i) text += static_cast<wchar_t>(data[i]);
  }
  Zent::CatchErrorsWith(
      [&] {
        Zent::CUnicodeString brief(text);
        removeOptionalZones(brief);
        if (brief.GetLength() > text.GetLength()) ZentFuzz::Finding("the brief text grew", 0);
        Zent::CUnicodeString lines(text);
        removeDslEmptyLines(lines);
        if (lines.GetLength() > text.GetLength()) ZentFuzz::Finding("dropping empty lines grew the text", 0);
      },
      [](Zent::CException& error) { ZentFuzz::Finding("brief text", &error); });
  // An internal error says the brackets are out of place.
  Zent::CatchErrorsWith([&] { Zent::CatchErrors<Zent::CInternalError>([&] { getTextWithoutDlsTags(text); }); },
                        [](Zent::CException& error) { ZentFuzz::Finding("text without tags", &error); });
  return 0;
}
