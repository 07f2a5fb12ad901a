// A model file from the input: loaded as the language processor loads it,
// then its grammar walked, the G-classes of every G-class, stem list and
// G-rule taken as a stem's (their inflexions, texts and form values, and
// the values a stem's form merges from them), and every template rule's
// strings read as the template analysis reads them. Every damage must be a
// check error: an internal error is a finding.
#include <stdint.h>

#include "FuzzSupport.h"
#include "GrammarValue.h"
#include "LanguageModel.h"
#include "ModelClasses.h"
#include "MessageHandlers.h"
#include "ZentString.h"

namespace {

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

// What a stem of each G-class id reads of the model's classes.
void walkClasses(const Morphology::CMorphologicalLanguageModel& model) {
  using namespace Morphology;
  auto take = [&](DWORD id) {
    CStemGClassesList list(model, id);
    for (int k = 0; k < list.Size(); ++k) {
      list[k];
      list.GetGClassId(k);
    }
    list.GetPrimaryFormGClassIndex();
    Zent::CArray<CInflexionReference> inflexions;
    list.GetInflexions(inflexions);
    Zent::CArray<CGrammarValue> values;
    for (int k = 0; k < inflexions.GetSize() && k < 8; ++k) {
      if (!IsValidInflexionId(inflexions[k].id)) continue;
      model.GetInflexionText(inflexions[k].id);
      list.GetGrammarValues(inflexions[k].id, values);
    }
    // The value list of each G-class's forms.
    for (int k = 0; k < list.Size(); ++k) {
      for (DWORD f = 0, forms = ReadU32(list[k]); f < forms && f < 8; ++f) {
        model.getFormGrammarBits(list[k], static_cast<int>(f));
      }
    }
  };
  for (int i = 0; i < model.Storage(SectionGClasses).GetCount() && i < 0x8000; ++i) take(static_cast<DWORD>(i));
  for (int i = 0; i < model.Storage(SectionStemLists).GetCount() && i < 0x4000; ++i) take(0x8000u | i);
  const CMappedArray& rules = model.Array(SectionGRules);
  for (int i = 0; i < rules.GetCount(); ++i) {
    DWORD id = ReadU32(rules.GetItem(i) + 8);
    if (IsValidGClassId(id)) take(id);
  }
}

volatile unsigned g_sink;

// The strings of every list of every template rule, and the rule's value.
void walkTemplateRules(const Morphology::CMorphologicalLanguageModel& model) {
  using namespace Morphology;
  const CTemplateRuleTable& rules = model.GetTemplateRules();
  for (int i = 0; i < rules.GetCount(); ++i) {
    const CTemplateRule rule = rules.GetRule(i);
    const DWORD lists[] = {rule.suffixList, rule.prefixList, rule.symbolList};
    for (int k = 0; k < (rule.IsFixedForm() ? 1 : 3); ++k) {
      CGTemplateStringsList strings(model, lists[k]);
      for (int s = 0; s < strings.Size(); ++s) {
        const WORD* text = strings[s];
        for (int n = 0, length = strings.GetLength(s); n < length; ++n) g_sink = g_sink + text[n];
      }
    }
    GetGrammarValueDisplayText(CGrammarValue(&model.GetMasksTable(), rule.grammarLow, rule.grammarHigh));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZentFuzz::QuietMessages();
  const std::string path = ZentFuzz::WriteInputFile(data, size, "input.zmm");
  Morphology::CModelFile file;
  ZentFuzz::OnlyCheckErrors("load", [&] { file.Load(Zent::Utf8ToUnicode(path.c_str()), 1033); });
  if (!file.HasModel()) return 0;
  ZentFuzz::OnlyCheckErrors("grammar", [&] { walkGrammar(file.GetModel().GetMasksTable()); });
  ZentFuzz::OnlyCheckErrors("classes", [&] { walkClasses(file.GetModel()); });
  ZentFuzz::OnlyCheckErrors("template rules", [&] { walkTemplateRules(file.GetModel()); });
  return 0;
}
