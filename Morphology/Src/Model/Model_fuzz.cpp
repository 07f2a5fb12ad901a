// A model file from the input: loaded as the language processor loads it,
// then its grammar walked. Two broken invariants are assertions by design of
// the format (a repeated symbol, a value name in two categories); every other
// damage must be a check error.
#include <stdint.h>

#include <cstring>

#include "FuzzSupport.h"
#include "GrammarValue.h"
#include "LanguageModel.h"
#include "MessageHandlers.h"
#include "ZentString.h"

namespace {

bool isDeclaredAssertion(Zent::CInternalError* error) {
  const wchar_t* source = error->GetSourceFile();
  return source && (std::wcsstr(source, L"SymbolTable.cpp") || std::wcsstr(source, L"GrammarCategories.cpp"));
}

void walkGrammar(const Morphology::CGrammarCategoriesMasksTable& table) {
  for (DWORD key = 0; key < Morphology::GrammarKeyCount; key += 37) {
    Morphology::CGrammarValue value(&table, key | 0x5400, 0x11);
    Morphology::GetGrammarValueText(value);
    Morphology::GetGrammarValueDisplayText(value);
    Morphology::CGrammarValue other(&table, (key * 7) & Morphology::GrammarKeyMask);
    value.Includes(other);
    value.IsCompatible(other);
    value.IsCompositePartOnly();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Zent::CEmptyMessageHandler silent;
  static Zent::CMessageHandlerSwitcher quiet(&silent);
  const std::string path = ZentFuzz::WriteInputFile(data, size, "input.zmm");
  Morphology::CModelFile file;
  try {
    file.Load(Zent::Utf8ToUnicode(path.c_str()), 1033);
  } catch (Zent::CCheckException* error) {
    error->Delete();
  } catch (Zent::CInternalError* error) {
    if (!isDeclaredAssertion(error)) ZentFuzz::Finding("load", error);
    error->Delete();
  } catch (Zent::CException* error) {
    ZentFuzz::Finding("load", error);
  }
  if (file.HasModel()) ZentFuzz::OnlyCheckErrors("grammar", [&] { walkGrammar(file.GetModel().GetMasksTable()); });
  return 0;
}
