/*
 * Makes processors and stems for the tests of forms out of a model that is written to a temporary
 * folder and read back by load(). FormsModel sets the language and the G-class lists, then applies
 * the options, and FormsProcessor writes the result and loads it in its constructor. Without a
 * model or tables the matching path stays empty. FailedIn runs a body and names the function whose
 * assertion stopped it.
 */
#include "FormsFixture.h"

#include "AssertionProbe.h"
#include "MorphoLanguages.h"

namespace MorphTest {

ModelWriter FormsModel(const FormsModelOptions& options) {
  ModelWriter w = ClassesModel(options.simple ? ClassesSimple : ClassesFull);
  w.language = options.language;
  const uint32_t noun = kNoun, verb = kVerb;
  // A record's index is its list id. In record 6, 0x80000001 is inflexion 1 with the mark in the
  // top bit.
  w.sections[kGClasses] = Storage({
      GClassRecord({0, 1}, noun, 0),
      GClassRecord({0, 2}, noun, 0, 0),
      GClassRecord({0, 3, 4}, verb, 1),
      GClassRecord({0}, noun, 2),
      GClassRecord({2}, noun, 3),
      GClassRecord({1, 0}, noun, 0),
      GClassRecord({1, 0x80000001u}, noun, 0),
      GClassRecord({0, 0x70000000}, noun, 0),
  });
  if (options.pluralPartOnly) w.sections[kMasks] = PluralPartOnlyMasks();
  // Runs last, so that a test's own change can replace any section set above, the masks included.
  if (options.edit) options.edit(w);
  return w;
}

std::string PluralPartOnlyMasks() {
  // The masks section ends with the count of part-only items (0): one item,
  // category 2 (Number) with value 2 (Pl).
  std::string masks = ToyMasks();
  // Cuts off the four-byte count of 0, so that the new count of 1 takes its place.
  masks.resize(masks.size() - 4);
  Bytes item;
  // The count, the category and the first of eight mask words: 1 << 2 = 4 is value 2. The loop
  // adds the other seven words, 40 bytes in all.
  item.u32(1).u32(2).u32(1u << 2);
  for (int i = 1; i < 8; ++i) item.u32(0);
  return masks + item.str();
}

FormsProcessor::FormsProcessor(const FormsModelOptions& options, bool withModel, bool noDictionary) {
  Morphology::InitMorphoLanguages();
  Zent::CUnicodeString model;
  if (withModel) {
    m_files.Write(".zmm", FormsModel(options).Build());
    model = m_files.Wide(".zmm");
  }
  Zent::CUnicodeString dictionary;
  if (!options.tables.empty()) {
    m_files.Write(".zmd", DictionaryFile(MainDictionary(options.language)));
    for (const auto& table : options.tables) m_files.Write(".zmd" + table.first, table.second);
    dictionary = m_files.Wide(".zmd");
  }
  m_processor = new Morphology::CLanguageDictionaries(model, dictionary, Zent::CUnicodeString(),
                                                      Morphology::AutomaticDictionaryType, noDictionary,
                                                      options.language);
  m_processor->load();
}

Morphology::CStem MakeStem(const std::u16string& text, uint32_t gClass, int caseType, int confidence,
                           uint32_t paradigm) {
  Morphology::CStemAttributes a;
  a.gClass = gClass;
  a.recordForm = static_cast<DWORD>(caseType);
  a.confidenceClass = static_cast<short>(confidence);
  a.recordValue = paradigm;
  std::basic_string<WORD> units(text.begin(), text.end());
  return Morphology::CStem(Morphology::CGString(units.c_str(), static_cast<int>(units.size())), a);
}

std::wstring Wide(const Zent::CUnicodeString& text) { return std::wstring(text.GetText(), text.GetLength()); }

std::string FailedIn(const std::function<void()>& body) {
  std::string report = ZentTest::FailedAssertion(body);
  // Without a space find gives npos and substr returns the whole report, so an empty report stays
  // empty.
  return report.substr(0, report.find(' '));
}

}  // namespace MorphTest
