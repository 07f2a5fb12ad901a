// The flash-card product's exchange file as input: every input is read in
// full, refused with a foundation exception, or leaves the cards held as
// they were; what was read is written and read back to the same records.
#include <stdint.h>

#include "ErrorBoundary.h"
#include "Exception.h"
#include "FuzzSupport.h"
#include "MemoryFile.h"
#include "MessageHandlers.h"
#include "Utils.h"
#include "VokariCommunicator.h"

using namespace TavimoNamespace;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitLanguageNames();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZentFuzz::QuietMessages();
  Zent::CMemoryFile input;
  input.Write(data, static_cast<int>(size));
  input.Seek(0, 0);
  Zent::CArray<HistoryCardRecord> cards;
  HistoryCardRecord held;
  held.Heading = L"held";
  cards.Add(held);
  if (!Zent::CatchErrors([&] { CVokariCommunicator::ReadCards(input, cards); })) {
    if (cards.GetSize() != 1 || cards[0].Heading != L"held") ZentFuzz::Finding("a refused file changed the cards", 0);
    return 0;
  }
  Zent::CMemoryFile output;
  Zent::CatchErrorsWith([&] { CVokariCommunicator::WriteCards(output, cards); },
                        [](Zent::CException& error) { ZentFuzz::Finding("writing back", &error); });
  // The same records come back from what was written.
  output.Seek(0, 0);
  Zent::CArray<HistoryCardRecord> again;
  Zent::CatchErrorsWith([&] { CVokariCommunicator::ReadCards(output, again); },
                        [](Zent::CException& error) { ZentFuzz::Finding("reading back", &error); });
  if (again.GetSize() != cards.GetSize()) ZentFuzz::Finding("another count read back", 0);
  for (int i = 0; i < cards.GetSize(); ++i) {
    if (again[i].Heading != cards[i].Heading || again[i].Key != cards[i].Key ||
        again[i].Languages != cards[i].Languages || again[i].Texts[5] != cards[i].Texts[5])
      ZentFuzz::Finding("another record read back", 0);
  }
  return 0;
}
