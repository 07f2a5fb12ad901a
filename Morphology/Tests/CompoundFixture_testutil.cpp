#include "CompoundFixture.h"

#include "GrammarValue.h"
#include "LanguageModel.h"

namespace MorphTest {

std::vector<uint32_t> CompoundRule::Words() const {
  auto caseField = [](int type) { return static_cast<uint32_t>(type < 0 ? 7 : type); };
  uint32_t flags = static_cast<uint32_t>(major) | 7u << 4 | 7u << 7 | caseField(resultCase) << 10 |
                   static_cast<uint32_t>(confidenceRule) << 14;
  return {firstList,    secondList,  value, 0, firstPrimary, 0, secondPrimary, 0, 0xFFFFFFFF, 0xFFFFFFFF,
          static_cast<uint32_t>(agreement), static_cast<uint32_t>(agreement >> 32), flags, percentage, separator};
}

FormsModelOptions CompoundModelOptions(const std::vector<CompoundRule>& rules, const std::vector<std::u16string>& names) {
  FormsModelOptions options;
  options.edit = [rules, names](ModelWriter& w) {
    // The classes model's lists at 0, 24 and 40, then those of the rules.
    w.sections[kGrammarValues] =
        Block(GrammarValueList({{kNoun, 0}, {kNounPl, 0}}) + GrammarValueList({{kNoun, 0}}) +
              GrammarValueList({{kVerb, 0}}) + GrammarValueList({{kNoun, 0}, {kVerb, 0}}) +
              GrammarValueList({{kNounSg, 0}}) + GrammarValueList({{kNounPl, 0}}));
    std::string records;
    for (const CompoundRule& rule : rules) records += CompositeRuleRecord(rule.Words());
    w.sections[kCompositeRules] = Array(static_cast<uint32_t>(rules.size()), records);
    std::vector<std::pair<int32_t, std::u16string>> map;
    for (size_t i = 0; i < names.size(); ++i) map.push_back({static_cast<int32_t>(i), names[i]});
    w.sections[kRuleNames] = NameMap(map);
  };
  return options;
}

StubForm::StubForm(Morphology::CLanguageDictionaries* processor, const wchar_t* text, int bonus, uint32_t value,
                   Morphology::ILexeme* lexeme)
    : CInternalForm(Morphology::FormKindTemplate, processor, 0, 0), m_text(text), m_bonus(bonus), m_lexeme(lexeme) {
  // Spelt as the dictionaries spell: kept as written.
  SetBody(text, m_language, true);
  SetGrammarValue(Morphology::CGrammarValue(&processor->GetModel()->GetMasksTable(), value));
}

Zent::CPtr<Morphology::CInternalForm> StubForm::Clone() {
  StubForm* copy = new StubForm(m_processor.Get(), m_text.c_str(), m_bonus, GetGrammarValue().GetLow(), m_lexeme);
  copy->extraProperties = extraProperties;
  return Zent::CPtr<Morphology::CInternalForm>(copy);
}

void StubForm::GetBodyInDictionaryFormat(Morphology::CDictWord& word) {
  word = Morphology::CreateDictWord(GetBody().GetText());
}

void StubForm::InitializeCaseInfo() { m_caseInfo.InitByWordText(m_text.c_str(), true); }

StubLexeme::StubLexeme(Morphology::CLanguageDictionaries* processor,
                       const std::vector<std::pair<std::wstring, uint32_t>>& forms, int primary, int paradigmIndex,
                       DWORD paradigmFlags)
    : CLexeme(processor), m_entries(forms), m_primary(primary), m_paradigmIndex(paradigmIndex),
      m_paradigmFlags(paradigmFlags) {}

Zent::CPtr<Morphology::IGrammarValue> StubLexeme::GetClassifyingGrammarValue() {
  return Zent::CPtr<Morphology::IGrammarValue>(
      new Morphology::CGrammarValueImpl(Morphology::CGrammarValue(&m_processor->GetModel()->GetMasksTable())));
}

void StubLexeme::InitializeFormsArray() {
  ++initializations;
  m_forms.RemoveAll();
  for (const auto& entry : m_entries)
    m_forms.Add(Zent::CPtr<Morphology::CInternalForm>(new StubForm(m_processor.Get(), entry.first.c_str(), 50,
                                                                   entry.second, this)));
  m_primaryFormIndex = m_primary;
  m_formsInitialized = 1;
}

Morphology::CInternalForm* StubLexeme::Form(int i) {
  ensureFormsArray();
  return m_forms[i].Get();
}

std::vector<std::wstring> Texts(const Morphology::CInternalFormArray& forms) {
  std::vector<std::wstring> texts;
  for (int i = 0; i < forms.GetSize(); ++i) texts.push_back(Wide(forms[i]->GetText(Morphology::CaseTypeAsStored)));
  return texts;
}

}  // namespace MorphTest
