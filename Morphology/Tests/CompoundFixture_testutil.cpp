/*
 * Turns compound rules into the binary sections of a test model and supplies forms and lexemes
 * with hand-set contents. Rules become word records, which an edit callback writes into the model
 * together with the grammar-value lists their offsets point into; the callback is only stored
 * here. The stub lexeme creates its stub forms when the forms array is built, and each form points
 * back to it without owning it.
 */
#include "CompoundFixture.h"

#include "GrammarValue.h"
#include "LanguageModel.h"

namespace MorphTest {

// The order of the fifteen words is the record layout. The 64-bit agreement set is split low word
// first, and the value and both primaries get a zero high word.
std::vector<uint32_t> CompoundRule::Words() const {
  // A case type takes three bits, with 7 for -1 (any or none). A default rule thus gives 0x70 +
  // 0x380 + 0x1C00 = 0x1FF0, and major = 1 makes it 0x1FF1.
  auto caseField = [](int type) { return static_cast<uint32_t>(type < 0 ? 7 : type); };
  uint32_t flags = static_cast<uint32_t>(major) | caseField(firstCase) << 4 | caseField(secondCase) << 7 |
                   caseField(resultCase) << 10 | (separatedParts ? 1u : 0u) << 13 |
                   static_cast<uint32_t>(confidenceRule) << 14;
  return {firstList,    secondList,  value, 0, firstPrimary, 0, secondPrimary, 0, firstTemplates, secondTemplates,
          static_cast<uint32_t>(agreement), static_cast<uint32_t>(agreement >> 32), flags, percentage, separator};
}

namespace {

// The classes model's lists at 0, 24 and 40, then those of the rules.
std::string CompoundGrammarValues() {
  // The kList constants are offsets into this block, so order and lengths must match them: a list
  // of one value takes 16, a list of two takes 24, giving 0, 24, 40, 56, 80 and 96.
  return Block(GrammarValueList({{kNoun, 0}, {kNounPl, 0}}) + GrammarValueList({{kNoun, 0}}) +
               GrammarValueList({{kVerb, 0}}) + GrammarValueList({{kNoun, 0}, {kVerb, 0}}) +
               GrammarValueList({{kNounSg, 0}}) + GrammarValueList({{kNounPl, 0}}));
}

std::string CompoundRules(const std::vector<CompoundRule>& rules) {
  std::string records;
  for (const CompoundRule& rule : rules) records += CompositeRuleRecord(rule.Words());
  return Array(static_cast<uint32_t>(rules.size()), records);
}

}  // namespace

FormsModelOptions CompoundModelOptions(const std::vector<CompoundRule>& rules, const std::vector<std::u16string>& names) {
  FormsModelOptions options;
  // Captured by copy, because the callback outlives this call and its reference parameters.
  options.edit = [rules, names](ModelWriter& w) {
    w.sections[kGrammarValues] = CompoundGrammarValues();
    w.sections[kCompositeRules] = CompoundRules(rules);
    std::vector<std::pair<int32_t, std::u16string>> map;
    for (size_t i = 0; i < names.size(); ++i) map.push_back({static_cast<int32_t>(i), names[i]});
    w.sections[kRuleNames] = NameMap(map);
  };
  return options;
}

void UseCompoundLexicon(Lexicon& lexicon, const std::vector<CompoundRule>& rules, const std::u16string& separators,
                        bool pluralPartOnly) {
  // Replaces any edit set on the lexicon before; the nouns below are appended to the part instead.
  lexicon.editModel = [=](ModelWriter& w) {
    w.sections[kGrammarValues] = CompoundGrammarValues();
    w.sections[kCompositeRules] = CompoundRules(rules);
    Bytes symbols;
    for (char16_t c : separators) symbols.u16(c);
    w.sections[kSeparators] = Array(static_cast<uint32_t>(separators.size()), symbols.str());
    // T0: any prefix and any ending; T1: no prefix list, exactly "ost".
    w.sections[kTemplateStrings] = Storage({TextElement(u""), TextElement(u"ost")});
    // The order of the two records fixes the indexes kAnyTextTemplate (0) and kOstTextTemplate
    // (1).
    w.sections[kGTemplates] = Array(2, WordList({0, 0, 0x80000000u, 1}));
    if (pluralPartOnly) w.sections[kMasks] = PluralPartOnlyMasks();
  };
  for (const char16_t* noun : {u"nord", u"ost", u"wind", u"a", u"b", u"c"})
    lexicon.Part(Morphology::DT_Core1).push_back({noun, LG0, LPN});
}

StubForm::StubForm(Morphology::CLanguageData* processor, const wchar_t* text, int bonus, uint32_t value,
                   Morphology::ILexeme* lexeme)
    : CInternalForm(Morphology::FormKindTemplate, processor, 0, 0), m_text(text), m_bonus(bonus), m_lexeme(lexeme) {
  // Spelt as the dictionaries spell: kept as written.
  SetBody(text, m_language, true);
  SetGrammarValue(Morphology::CGrammarValue(&processor->GetModel()->GetMasksTable(), value));
}

Zent::CPtr<Morphology::CInternalForm> StubForm::Clone() {
  // Rebuilds from the written text but takes the grammar value the form has now; extraProperties
  // is no constructor argument and is copied separately.
  StubForm* copy = new StubForm(m_processor.Get(), m_text.c_str(), m_bonus, GetGrammarValue().GetLow(), m_lexeme);
  copy->extraProperties = extraProperties;
  return Zent::CPtr<Morphology::CInternalForm>(copy);
}

void StubForm::GetBodyInDictionaryFormat(Morphology::CDictWord& word) {
  word = Morphology::CreateDictWord(GetBody().GetText());
}

// Uses the text as the test wrote it, not the body held by the base class.
void StubForm::InitializeCaseInfo() { m_caseInfo.InitByWordText(m_text.c_str(), true); }

StubLexeme::StubLexeme(Morphology::CLanguageData* processor,
                       const std::vector<std::pair<std::wstring, uint32_t>>& forms, int primary, int paradigmIndex,
                       DWORD paradigmFlags)
    : CLexeme(processor), m_entries(forms), m_primary(primary), m_paradigmIndex(paradigmIndex),
      m_paradigmFlags(paradigmFlags) {}

// A fresh value without grammemes on each call, whatever the forms hold.
Zent::CPtr<Morphology::IGrammarValue> StubLexeme::GetClassifyingGrammarValue() {
  return Zent::CPtr<Morphology::IGrammarValue>(
      new Morphology::CGrammarValueImpl(Morphology::CGrammarValue(&m_processor->GetModel()->GetMasksTable())));
}

void StubLexeme::InitializeFormsArray() {
  ++initializations;
  // A repeated build replaces the forms rather than doubling them.
  m_forms.RemoveAll();
  for (const auto& entry : m_entries)
    m_forms.Add(Zent::CPtr<Morphology::CInternalForm>(new StubForm(m_processor.Get(), entry.first.c_str(), 50,
                                                                   entry.second, this)));
  // Taken unchecked from the test, so it must be -1 or an index into the entries.
  m_primaryFormIndex = m_primary;
  m_formsInitialized = 1;
}

// The array keeps ownership: the pointer is good only while the lexeme lives and its forms are not
// rebuilt, unless the caller takes a reference.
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
