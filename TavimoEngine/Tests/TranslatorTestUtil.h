// The fixture of the translator tests: one test's engine with its
// collection, the recording callback, a counting busy indicator and the
// scripted morphology in the translator's holder.
#ifndef TAVIMOENGINE_TRANSLATORTESTUTIL_H
#define TAVIMOENGINE_TRANSLATORTESTUTIL_H

#include <string>
#include <vector>

#include "CollectionTestUtil.h"
#include "DictionariesWordList.h"
#include "FakeMorphology.h"
#include "Translator.h"
#include "Utils.h"

namespace EngineTest {

class TranslatorTest : public CollectionTest {
 protected:
  TranslatorTest() : morphology(new FakeMorphology) {
    // Messages name languages; the application starts the names at start-up.
    static const bool names = (InitLanguageNames(), true);
    (void)names;
    real = Holder().GetEngine();
    Holder().Replace(Zent::CPtr<Morphology::IEngine>(morphology.Get()));
    Translator().SetCallback(&ui, &busy);
    UseMorphology(true);
  }
  ~TranslatorTest() override {
    Translator().SetCallback(0, 0);
    Holder().Replace(real);
  }

  static TavimoNamespace::CTranslator& Translator() { return *TavimoNamespace::GetTavimoEngine()->GetTranslator(); }
  static MorphologyEngineHolder& Holder() { return Translator().MorphologyHolder(); }
  static TavimoNamespace::CDictionariesWordListEx& Window() {
    return *TavimoNamespace::GetTavimoEngine()->GetWindowWordList();
  }
  void UseMorphology(bool on) {
    TavimoNamespace::TranslationOptions options = Translator().Options();
    options.UseMorphology = on;
    Translator().SetOptions(options);
  }
  // The collection fixtures (names without ".tsd") in one folder, loaded.
  void Install(const std::vector<std::string>& fixtures) {
    for (size_t i = 0; i < fixtures.size(); ++i) Put(fixtures[i] + ".tsd", "d/" + fixtures[i] + ".tsd");
    Load({"d"});
  }
  // The text in the edit line, as the application sets it.
  static void Type(const std::wstring& text) { Window().SetSearchString(text.c_str()); }
  std::vector<std::wstring> Headings() const {
    std::vector<std::wstring> headings;
    for (size_t i = 0; i < ui.results.size(); ++i) headings.push_back(ui.results[i].Heading.GetText());
    return headings;
  }
  std::vector<std::wstring> MessageTexts() const {
    std::vector<std::wstring> texts;
    for (size_t i = 0; i < messages.Shown().size(); ++i) texts.push_back(messages.Shown()[i].text);
    return texts;
  }

  Zent::CPtr<FakeMorphology> morphology;
  Zent::CPtr<Morphology::IEngine> real;
  RecordingTranslationCallback ui;
  CountingBusyIndicator busy;
};

}  // namespace EngineTest

#endif
