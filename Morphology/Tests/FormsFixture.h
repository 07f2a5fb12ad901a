// Processors and stems for the tests of forms and lexemes: the classes
// model of the test model writer (ModelWriter.h) with a few changes that
// the form tests need, loaded by a real processor.
#ifndef MORPHOLOGY_TESTS_FORMSFIXTURE_H
#define MORPHOLOGY_TESTS_FORMSFIXTURE_H

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "FixtureKit.h"
#include "LanguageDictionaries.h"
#include "MorphoDictionary.h"

namespace MorphTest {

// The classes model, with G6 = {"s", "s" marked} (one inflexion at two
// positions, the second with the mark bit).
struct FormsModelOptions {
  bool simple = false;
  // Noun plural is a grammeme of compound parts only.
  bool pluralPartOnly = false;
  uint16_t language = 1033;
  // Frequency and confidence tables {suffix, text} beside a main dictionary
  // (written only when there are tables).
  std::vector<std::pair<std::string, std::string>> tables;
  // Last changes to the model before it is written.
  std::function<void(ModelWriter&)> edit;
};
ModelWriter FormsModel(const FormsModelOptions& options = FormsModelOptions());
// The toy masks in which the noun plural is a grammeme of compound parts
// only.
std::string PluralPartOnlyMasks();

// A loaded processor over a model (or none) and optional tables beside a
// main dictionary; the folder lives as long as the fixture.
class FormsProcessor {
 public:
  explicit FormsProcessor(const FormsModelOptions& options = FormsModelOptions(), bool withModel = true,
                          bool noDictionary = false);
  Morphology::CLanguageDictionaries* operator->() const { return m_processor.Get(); }
  Morphology::CLanguageDictionaries* Get() const { return m_processor.Get(); }
  const Morphology::CMorphologicalLanguageModel& Model() const { return *m_processor->GetModel(); }

 private:
  EngineStateGuard m_guard;
  MorphoFolder m_files;
  Zent::CPtr<Morphology::CLanguageDictionaries> m_processor;
};

// A stem from text with the attributes of a main-dictionary stem: its G-class
// list id, case type, confidence class and G-paradigm index.
Morphology::CStem MakeStem(const std::u16string& text, uint32_t gClass, int caseType = 0, int confidence = 0,
                           uint32_t paradigm = 32767);

std::wstring Wide(const Zent::CUnicodeString& text);

// The function name of the assertion that body failed, "" when none.
std::string FailedIn(const std::function<void()>& body);

}  // namespace MorphTest

#endif
