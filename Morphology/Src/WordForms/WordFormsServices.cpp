/*
 * Gathers the word-form services into one constant table of function pointers, through which a
 * language processor reaches them. Each service written here makes its worker object on the
 * processor it is given, then either runs it at once or hands it back in a counted pointer. No
 * state is kept between calls.
 */
#include "WordFormsServices.h"

#include "MachineInterfaceImpl.h"
#include "ParadigmBuilder.h"
#include "SuggestGenerator.h"
#include "SuggestGeneratorExp.h"
#include "TavimoPhraseFinder.h"
#include "TrigrammGenerator.h"

namespace Morphology {

namespace {

Zent::CPtr<IMachine> createMachine(CLanguageData& processor, DWORD machineId, bool unknownSymbolMode) {
  return Zent::CPtr<IMachine>(new CMachineImpl(processor, machineId, unknownSymbolMode));
}

void generateTrigrams(CLanguageData& processor, ITrigramReceiver* receiver) {
  CTrigrammGenerator generator(processor, receiver);
  generator.Generate();
}

Zent::CPtr<IParadigmBuilder> createParadigmBuilder(CLanguageData& processor, const wchar_t* word,
                                                   const IGrammarValue* preset, BYTE primaryForm) {
  return Zent::CPtr<IParadigmBuilder>(new CParadigmBuilder(&processor, word, preset, primaryForm != 0));
}

// Texts beyond what the fuzzy prefix search reads, and counts below 1,
// have no readings.
void suggestExp(CLanguageData& processor, const wchar_t* word, DWORD flags, int maximum,
                Zent::CArray<CSuggestResult>& results) {
  // An early return here or below leaves results as the caller passed it.
  if (!word || maximum < 1) return;
  CWideWord text(word);
  if (text.GetTextLength() > SuggestExpMaxLength) return;
  CSuggestGeneratorExp generator(processor, text, flags, results);
  generator.Generate(maximum);
}

void findPhrases(CLanguageData& processor, const wchar_t* text, CStringArray& phrases) {
  // The extra parentheses matter: without them the line would declare a function named finder.
  CPhraseFinder finder((Zent::CPtr<CLanguageData>(&processor)));
  finder.Find(text, phrases);
}

}  // namespace

const CWordServices& WordFormsServices() {
  // The entries are matched to the fields of CWordServices by position, so both orders must change
  // together.
  static const CWordServices services = {
      SuggestWords,  // suggest
      suggestExp,
      findPhrases,
      createParadigmBuilder,
      createMachine,
      generateTrigrams};
  return services;
}

}  // namespace Morphology
