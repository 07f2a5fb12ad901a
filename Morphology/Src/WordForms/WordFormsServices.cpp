#include "WordFormsServices.h"

#include "MachineInterfaceImpl.h"
#include "TrigrammGenerator.h"

namespace Morphology {

namespace {

Zent::CPtr<IMachine> createMachine(CLanguageDictionaries& processor, DWORD machineId, bool unknownSymbolMode) {
  return Zent::CPtr<IMachine>(new CMachineImpl(processor, machineId, unknownSymbolMode));
}

void generateTrigrams(CLanguageDictionaries& processor, ITrigramReceiver* receiver) {
  CTrigrammGenerator generator(processor, receiver);
  generator.Generate();
}

// Installed while the library loads, unless a caller installed its own.
struct CInstaller {
  CInstaller() {
    if (!GetWordServices()) SetWordServices(&WordFormsServices());
  }
} installer;

}  // namespace

const CWordServices& WordFormsServices() {
  static const CWordServices services = {0, 0, 0, 0, createMachine, generateTrigrams};
  return services;
}

}  // namespace Morphology
