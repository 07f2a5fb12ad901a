// The writer's named model damages through what a user does with a model:
// opening it, looking words up, their paradigm pages and the new-word
// wizard. Each is refused by the model file's name; none reaches an
// assertion, and the sound model answers all of it.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "Exception.h"
#include "FixtureKit.h"
#include "Lemmatization.h"
#include "LanguageDictionaries.h"
#include "MessageHandlers.h"
#include "MiniMorph.h"
#include "ModelTestUtil.h"
#include "SettingsFolder.h"
#include "TempFolder.h"

using namespace Morphology;
using namespace MorphTest;

namespace {

// The model and the dictionary of a kit description in folder, the model
// with the damage (none for ""), used as the paradigm tool and the
// translator use them.
void useModel(IEngine& session, const std::string& description, const std::string& damage,
              const ZentTest::TempFolder& folder) {
  MiniMorphFiles files = MiniMorph(KitDescription(description));
  if (!damage.empty()) files.model = DamageModel(files.model, damage);
  Zent::CPtr<ILanguageProcessor> opened = OpenMiniMorph(session, files, folder);
  ASSERT_FALSE(opened.IsNull());
  CLanguageDictionaries* processor = static_cast<CLanguageDictionaries*>(opened.Get());
  for (const wchar_t* word : {L"walked", L"fishes", L"cities", L"cats", L"boxes"}) {
    CLexemeArray lexemes;
    CLemmatization(processor, 0).Lemmatize(CWideWord(word), lexemes);
    for (int i = 0; i < lexemes.GetSize(); ++i) {
      lexemes[i]->GetPrimaryFormText(0);
      lexemes[i]->GetParadigmAsHtml(0);
      lexemes[i]->GetParadigmAsHtml(1);
    }
  }
  // The wizard's first answer on each page that offers one.
  Zent::CPtr<IParadigmBuilder> wizard = processor->CreateParadigmBuilder(L"table");
  Zent::CUnicodeString page = wizard->GetFirstQuestion();
  for (int step = 0; step < 6 && page.Find(L"href=\"#0\"") >= 0; ++step) page = wizard->GetNextQuestion(L"0");
}

// The message log's text while alive.
class LogCapture {
 public:
  LogCapture() {
    s_text = &m_text;
    Zent::SetMessageLogWriter([](const wchar_t* text) { *s_text += Narrow(text) + "\n"; });
  }
  ~LogCapture() { Zent::SetMessageLogWriter(nullptr); }
  const std::string& Text() const { return m_text; }

 private:
  static std::string* s_text;
  std::string m_text;
};
std::string* LogCapture::s_text;

}  // namespace

TEST(ModelFileDamage, EveryNamedDamageIsRefusedByTheModelsName) {
  EngineSession session;
  ZentTest::SettingsFolder settings;
  for (const char* description : {"paradigms-en.txt", "toy-en.txt"}) {
    ZentTest::TempFolder folder;
    EXPECT_EQ("", DamageOutcome([&] { useModel(*session, description, "", folder); })) << description;
  }
  for (const MiniMorphDamage& damage : MiniMorphDamages()) {
    ZentTest::TempFolder folder;
    // The symbol table is the one part of the model its own error names.
    const std::string refused = std::string(damage.section == SymbolsAt ? "ERR_MX_INVALID_DICTIONARY_FILE "
                                                                       : "ERR_MX_INVALID_MODEL_FILE ") +
                                folder.Path() + "/toy.zmm";
    EXPECT_EQ(refused, DamageOutcome([&] { useModel(*session, damage.description, damage.name, folder); }))
        << damage.name << ": " << damage.breaks;
  }
}

// The user's message names the file only; the log says which check refused
// it: the source file of the reader and the line that raised.
TEST(ModelFileDamage, TheLogNamesTheCheckThatRefused) {
  EngineSession session;
  ZentTest::SettingsFolder settings;
  // The reader each damage stops at; folders left out, as files move.
  const std::map<std::string, std::string> checks = {
      {"repeated-symbol", "SymbolTable.cpp"},
      {"rules-moved-to-the-base", "ModelStorage.cpp"},
      {"paradigm-lists-moved-to-the-base", "ModelStorage.cpp"},
      {"paradigms-moved-to-the-base", "ModelStorage.cpp"},
      {"masks-row-of-no-merge", "GrammarValue.cpp"},
      {"aclass-without-primary-form", "DictionaryLexeme.cpp"},
      {"gclass-without-primary-form", "HTMLParadigmBuilder.cpp"},
      {"vparadigms-of-one-value", "VParadigms.cpp"},
      {"no-g-rules", "ModelStorage.cpp"},
      {"rule-of-no-g-class", "ModelClasses.cpp"},
      {"rule-lists-empty", "ModelStorage.cpp"},
      {"rule-list-past-the-block", "ModelStorage.cpp"},
      {"rule-index-past-the-rules", "ModelStorage.cpp"},
      {"paradigm-without-rules", "GParadigmModel.cpp"},
      {"value-names-lost", "GrammarCategories.cpp"},
      {"inflexion-of-symbol-zero", "ModelStorage.cpp"},
  };
  std::set<std::string> places;
  for (const MiniMorphDamage& damage : MiniMorphDamages()) {
    ZentTest::TempFolder folder;
    LogCapture log;
    DamageOutcome([&] { useModel(*session, damage.description, damage.name, folder); });
    // "<file>: refused at <source>:<line>"
    const std::string head = folder.Path() + "/toy.zmm: refused at ";
    const size_t at = log.Text().find(head);
    ASSERT_NE(std::string::npos, at) << damage.name << " logged:\n" << log.Text();
    std::smatch place;
    const std::string rest = log.Text().substr(at + head.size());
    ASSERT_TRUE(std::regex_search(rest, place, std::regex("^(Morphology/Src/[A-Za-z/]+\\.(cpp|h)):([0-9]+)\n")))
        << damage.name << " logged:\n" << log.Text();
    const std::string source = place[1], line = place[3];
    ASSERT_EQ(1u, checks.count(damage.name)) << damage.name;
    EXPECT_EQ(checks.at(damage.name), source.substr(source.rfind('/') + 1)) << damage.name;
    // The line is the refusal itself, not the helper that raises.
    EXPECT_NE(std::string::npos, SourceLine(source, std::stoi(line)).find("efuse"))
        << damage.name << ": " << source << ":" << line << " is no check";
    places.insert(source + ":" + line);
  }
  // Checks of one reader are told apart by their lines.
  EXPECT_GE(places.size(), 12u);
}
