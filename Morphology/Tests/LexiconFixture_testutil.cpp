/*
 * Builds the toy model and dictionaries in memory, writes them to a folder and loads a processor
 * over them. LexiconModel fills the sections of a model writer, whose records refer to each other
 * by index or byte offset, so a change in one table usually needs a matching change in others.
 * BuildLexiconPart has the dictionary builder write a temporary file and cuts a single part out of
 * it; Load and InitUniversalWithKilo put such parts into a file layout. Tests change stems,
 * symbols or the edit hooks before calling Load, which reads them once.
 */
#include "LexiconFixture.h"

#include <algorithm>

#include "DictionaryBuilder.h"
#include "MorphoLanguages.h"

namespace MorphTest {

namespace {

// A-class of the full format: its own value is empty; entries {low, flag}.
std::string AClass(int32_t primary, const std::vector<std::pair<uint32_t, unsigned>>& entries) {
  // A primary of -1 stands for an A-class without a primary form; otherwise it is an index into
  // the entries. Each entry takes 12 bytes: low word, high word, flag byte and three bytes of
  // zeros.
  Bytes b;
  b.u32(1).u32(0).u32(0).i32(primary);
  for (const auto& e : entries) b.u32(e.first).u32(0).u8(e.second).u8(0).u16(0);
  return b.str();
}

// With the top bit set, rules is an offset into the rule lists, otherwise the index of one rule:
// 0x80000000 is the list at offset 0, while 4 is rule 4.
std::string Paradigm(uint32_t low, int32_t number, uint32_t rules) {
  return Bytes().u32(low).u32(0).i32(number).u32(rules).u32(0xFFFFFFFF).u32(0xFFFFFFFF).str();
}

// Reads a little-endian word from its highest byte down. The cast keeps bytes from 0x80 up from
// being sign-extended into the rest of the value.
uint32_t u32At(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

}  // namespace

ModelWriter LexiconModel(uint16_t language) {
  ModelWriter w = ToyModel();
  w.language = language;
  const uint32_t noun = kNoun, verb = kVerb;
  // Singular and present share one bit pattern, as do plural and past; the part of speech combined
  // with them tells them apart.
  const uint32_t sg = 1u << 10, pl = 2u << 10, present = 1u << 10, past = 2u << 10, third = 1u << 12;
  w.sections[kInflexions] = Storage({TextElement(u""), TextElement(u"s"), TextElement(u"ed"), TextElement(u"ing"),
                                     TextElement(u"es"), TextElement(u"s")});
  w.sections[kComplexInflexions] = Storage({CountedList({1, 4, 5})});
  w.sections[kAClasses] = Storage({
      AClass(0, {{noun | sg, 1}, {noun | pl, 1}}),
      AClass(0, {{verb, 1}, {verb | past, 1}, {verb, 0}, {verb | present | third, 1}}),
      AClass(0, {{noun | sg, 1}}),
      AClass(-1, {{noun | pl, 1}}),
      AClass(0, {{noun | sg, 1}, {noun | pl, 1}, {noun | pl, 0}}),
      AClass(0, {{noun | sg, 1}, {verb, 1}, {noun | sg, 1}}),
      AClass(0, {{noun | sg, 0}, {noun | pl, 0}}),
  });
  // Two grammar-value lists: {Verb Past} at 0 and {Verb} at 16.
  w.sections[kGrammarValues] = Block(GrammarValueList({{verb | past, 0}}) + GrammarValueList({{verb, 0}}));
  // The last argument is the A-class, whose entries match the inflexions by position. Among the
  // inflexions, 0x70000000 is complex inflexion 0, 0x7FFFFFFF is no inflexion, and the top bit
  // marks a rare one, so 0x80000001 is a rare "s".
  w.sections[kGClasses] = Storage({
      GClassRecord({0, 1}, noun, 0),
      GClassRecord({0, 2, 3, 1}, verb, 1),
      GClassRecord({0}, noun, 2),
      GClassRecord({4}, noun, 3),
      GClassRecord({0, 0x70000000}, noun, 0),
      GClassRecord({0, 1, 5}, noun, 4),
      GClassRecord({0, 0x80000001u}, noun, 0),
      GClassRecord({0x70000000, 1}, noun, 0),
      GClassRecord({0x7FFFFFFF, 1}, noun, 6),
      GClassRecord({0, 1, 4}, 0, 5),
  });
  w.sections[kStemLists] = Storage({StemListRecord(0, {0, 5})});
  // The G-classes and stem lists of each inflexion, ascending.
  w.sections[kInflexionLists] = Storage({CountedList({0, 1, 2, 4, 5, 6, 9, 0x8000}),
                                         CountedList({0, 1, 4, 5, 6, 7, 8, 9, 0x8000}), CountedList({1}),
                                         CountedList({1}), CountedList({3, 4, 7, 9}), CountedList({4, 5, 7, 0x8000})});
  // One assembler serves both function sections, and its operand sections are taken only after the
  // last program is assembled. Function 1 turns "carry" into "carri", and its reverse turns
  // "carri" back.
  GAssembler a;
  w.sections[kGFunctions] = Storage({a.Function(""), a.Function("cutstringbackwards \"y\"; affix \"i\"")});
  w.sections[kReverseGFunctions] = Storage({a.Function(""), a.Function("cutstringbackwards \"i\"; affix \"y\"")});
  w.sections[kStringGOperands] = a.StringsSection();
  w.sections[kGOperandLists] = a.ListsSection();
  w.sections[kNumberGOperands] = a.NumbersSection();
  const uint32_t none = 0xFFFFFFFF;
  // Rule numbers differ from G-class numbers after rule 3: rules 4, 5 and 6 build G5, G6 and G4.
  // Only rule 3 uses function 1, the y to i change.
  w.sections[kGRules] = Array(10, GRuleRecord(0, none, 0) + GRuleRecord(0, none, 1) + GRuleRecord(0, none, 2) +
                                      GRuleRecord(1, none, 3) + GRuleRecord(0, none, 5) + GRuleRecord(0, none, 6) +
                                      GRuleRecord(0, none, 4) + GRuleRecord(0, none, 7) + GRuleRecord(0, none, 8) +
                                      GRuleRecord(0, none, 9));
  w.sections[kGRuleLists] = Block(CountedList({2, 3}));
  w.sections[kGParadigms] =
      Array(9, Paradigm(noun, 10, 0) + Paradigm(verb, 20, 1) + Paradigm(noun, 5, 0x80000000u) + Paradigm(noun, 1, 4) +
                   Paradigm(noun, 3, 5) + Paradigm(noun, 0, 6) + Paradigm(noun, 0, 7) + Paradigm(noun, 0, 8) +
                   Paradigm(0, 0, 9));
  w.sections[kGParadigmIds] = IdentifierMap(
      {{"N", 0}, {"V", 1}, {"NY", 2}, {"N5", 3}, {"NR", 4}, {"NC", 5}, {"NX", 6}, {"NI", 7}});
  w.sections[kGParadigmLists] = Block(CountedList({0}) + CountedList({1}) + CountedList({2}) + CountedList({3}) +
                                      CountedList({4}) + CountedList({5}));
  // Byte offsets into the paradigm lists above, each of which takes 8 bytes: G4 has 40, the sixth
  // list, which holds paradigm 5 (LPNC). G2 and G3 share offset 16 since both belong to LPNY.
  w.sections[kGClassParadigms] = Array(10, WordList({0, 8, 16, 16, 40, 24, 32, none, none, none}));
  w.sections[kGClassListParadigms] = Array(1, WordList({none}));
  return w;
}

std::string BuildLexiconPart(const std::vector<Morphology::CStem>& stems, int kind, uint16_t language) {
  std::vector<Morphology::CStem> sorted(stems);
  // Stems are added in the builder's own order, which lets callers pass them in any.
  std::sort(sorted.begin(), sorted.end(), [](const Morphology::CStem& x, const Morphology::CStem& y) {
    return Morphology::CDictionaryBuilder::Compare(x, y) < 0;
  });
  ZentTest::TempFolder folder;
  Morphology::CDictionaryBuilder builder;
  for (const Morphology::CStem& s : sorted) builder.AddStem(s);
  Zent::CPagedBitSet<> symbols;
  builder.WriteToFile(folder.Wide("part.zmd"), kind, 7, 0, language, symbols, 1);
  const std::string file = folder.Read("part.zmd");
  // A directory entry is 8 bytes, offset then size: for kind 3 they are read at 8236 and 8240.
  const size_t entry = 8212 + 8 * static_cast<size_t>(kind);
  return file.substr(u32At(file, entry), u32At(file, entry + 4));
}

std::string LexiconInflexionsPart(int kind, uint16_t language) {
  // The empty inflexion is left out, and "s" appears twice so that both ids can be found from the
  // same text.
  const std::pair<std::u16string, uint32_t> endings[] = {{u"s", 1}, {u"ed", 2}, {u"ing", 3}, {u"es", 4}, {u"s", 5}};
  std::vector<Morphology::CStem> inflexions;
  for (const auto& e : endings) {
    Morphology::CStemAttributes a;
    a.id0 = e.second;
    a.id1 = 0;
    a.id2 = 0xFFFFFFFF;
    std::u16string text = e.first;
    // "ing" is stored as "gni".
    if (kind == Morphology::DT_ReverseInflexions) std::reverse(text.begin(), text.end());
    inflexions.push_back(Morphology::CStem(
        Morphology::CGString(reinterpret_cast<const WORD*>(text.data()), static_cast<int>(text.size())), a));
  }
  return BuildLexiconPart(inflexions, kind, language);
}

void InitUniversalWithKilo(MorphoFolder& universal) {
  ModelWriter model = LexiconModel(0);
  universal.Write(".zmm", model.Build());
  DictionaryFileLayout layout;
  layout.language = Morphology::UniversalLanguageId;
  layout.modelId = model.modelId;
  Morphology::CStemAttributes kilo;
  kilo.gClass = LG0;
  kilo.recordValue = LPN;
  layout.parts[Morphology::DT_Core1] =
      BuildLexiconPart({Morphology::CStem(Morphology::CGString(reinterpret_cast<const WORD*>(u"kilo"), 4), kilo)},
                       Morphology::DT_Core1, Morphology::UniversalLanguageId);
  universal.Write(".zmd", DictionaryFile(layout));
  Zent::CArray<Zent::CUnicodeString> folders;
  folders.Add(universal.WideFolder());
  Morphology::CLanguageDictionaries::Init(folders);
}

Lexicon::Lexicon(uint16_t language) : m_language(language) {
  m_parts[Morphology::DT_Core1] = {{u"cat", LG0, LPN},   {u"walk", LG1, LPV},  {u"carry", LG2, LPNY},
                                   {u"carri", LG3, LPNY}, {u"dog", LG5, LPN5},  {u"fox", LG4, LPNC},
                                   {u"nato", LG0, LPN, 2}, {u"box", LL0, LPN}};
  m_parts[Morphology::DT_Periphery] = {{u"zebra", LG0, LPN}};
}

Morphology::CLanguageDictionaries* Lexicon::Load() {
  Morphology::InitMorphoLanguages();
  ModelWriter model = LexiconModel(m_language);
  // Runs before the model id is copied into the layout, so an id changed by the hook reaches the
  // dictionaries as well.
  if (editModel) editModel(model);
  m_files.Write(".zmm", model.Build());
  DictionaryFileLayout layout;
  layout.language = m_language;
  layout.modelId = model.modelId;
  for (char16_t c = u'a'; c <= u'z'; ++c) layout.symbols.push_back(c);
  for (char16_t c : extraSymbols) layout.symbols.push_back(c);
  std::sort(layout.symbols.begin(), layout.symbols.end());
  layout.parts[Morphology::DT_ReverseInflexions] = LexiconInflexionsPart(Morphology::DT_ReverseInflexions, m_language);
  // Copied before any stems are added, so the extension shares the language, model id and symbols
  // of the main dictionary but none of its parts.
  DictionaryFileLayout extension = layout;
  extension.parts.clear();
  for (const auto& part : m_parts) {
    // Part() creates an empty entry for a kind it has not seen, and a test may clear a default
    // list; neither yields a part.
    if (part.second.empty()) continue;
    std::vector<Morphology::CStem> stems;
    for (const LexiconStem& s : part.second) {
      Morphology::CStemAttributes a;
      a.gClass = s.gClass;
      a.recordValue = s.paradigm;
      a.recordForm = static_cast<DWORD>(s.caseType);
      a.confidenceClass = static_cast<short>(s.confidence);
      if (s.ownLow || s.ownHigh) {
        a.flags[1] = true;
        a.pair.first = s.ownLow;
        a.pair.second = s.ownHigh;
      }
      stems.push_back(Morphology::CStem(
          Morphology::CGString(reinterpret_cast<const WORD*>(s.text.data()), static_cast<int>(s.text.size())), a));
    }
    // The extension's stems go into a file of their own beside the main one.
    DictionaryFileLayout& file = part.first == Morphology::DT_Extension ? extension : layout;
    // Assignment replaces what is there: stems given for the reverse inflexion kind would displace
    // the part built above.
    file.parts[part.first] = BuildLexiconPart(stems, part.first, m_language);
  }
  // The hook sees finished parts, and emptying or filling the extension's parts here decides
  // whether a .zme is written.
  if (editFiles) editFiles(layout, extension);
  m_files.Write(".zmd", DictionaryFile(layout));
  Zent::CUnicodeString extensionPath;
  if (!extension.parts.empty()) {
    m_files.Write(".zme", DictionaryFile(extension));
    extensionPath = m_files.Wide(".zme");
  }
  // A file switched off is passed as an empty path. The fixture holds the processor, and another
  // Load replaces it, so callers should not keep the earlier raw pointer.
  m_processor = new Morphology::CLanguageDictionaries(
      withModel ? m_files.Wide(".zmm") : Zent::CUnicodeString(),
      withMainDictionary ? m_files.Wide(".zmd") : Zent::CUnicodeString(), extensionPath,
      Morphology::AutomaticDictionaryType, false, m_language);
  m_processor->load();
  return m_processor.Get();
}

}  // namespace MorphTest
